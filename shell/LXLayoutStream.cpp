// Encoding and checking the stored docking layout.
#include "shell/LXLayoutStream.h"

#include <QtEndian>

#include <cstdint>

namespace {

// Wraps the docking state in a 16-byte header and unwraps it again: the magic at offset 0, the
// version at 4, the state's length at 8 and its checksum at 12. The writer's order of appends and
// the reader's offsets must change together.
constexpr char Magic[4] = {'L', 'X', 'L', 'Y'};
constexpr int HeaderSize = 16;

// FNV-1a over the state: any changed, dropped or added byte shows.
uint32_t Checksum(const QByteArray &bytes)
{
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        // Without the cast a signed char of 0x80 or more would be sign-extended and alter the
        // upper hash bits too.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

void AppendUInt32(QByteArray &out, uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

uint32_t ReadUInt32(const QByteArray &in, int offset)
{
    return qFromLittleEndian<uint32_t>(in.constData() + offset);
}

} // namespace

QByteArray EncodeLayoutStream(const QByteArray &state)
{
    QByteArray out;
    out.reserve(HeaderSize + state.size());
    out.append(Magic, 4);
    AppendUInt32(out, LayoutStateVersion);
    AppendUInt32(out, static_cast<uint32_t>(state.size()));
    AppendUInt32(out, Checksum(state));
    out.append(state);
    return out;
}

bool DecodeLayoutStream(const QByteArray &stream, QByteArray &state)
{
    state.clear();
    // Comes first, so that the header reads below stay inside the stream.
    if (stream.size() < HeaderSize || stream.size() > MaxLayoutStreamSize)
        return false;
    if (!stream.startsWith(QByteArray::fromRawData(Magic, 4)) || ReadUInt32(stream, 4) != LayoutStateVersion)
        return false;
    const uint32_t length = ReadUInt32(stream, 8);
    if (static_cast<qint64>(length) != stream.size() - HeaderSize)
        return false;
    QByteArray inner = stream.mid(HeaderSize);
    if (Checksum(inner) != ReadUInt32(stream, 12))
        return false;
    // Handed over only after every check passed; until then state stays empty.
    state = std::move(inner);
    return true;
}
