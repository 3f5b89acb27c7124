// Reading and writing the values of plan and schedule streams.
#include "readingplans/ReadingPlanStream.h"

#include "engine/core/LXBinaryReading.h"

#include <algorithm>

namespace {

[[noreturn]] void ReadFailed()
{
    throw EReadError(QStringLiteral("Stream read error"));
}

} // namespace

void TPlanStreamReader::Need(int64_t count) const
{
    // The count is compared with what is left rather than added to the position, so a huge count
    // cannot overflow the sum. A negative one is refused too, as it would move the position
    // backwards.
    if (count < 0 || count > Left())
        ReadFailed();
}

const uint8_t *TPlanStreamReader::Take(int64_t count)
{
    // The check comes before the pointer is formed and the position moved, so a failed read leaves
    // the reader where it was.
    Need(count);
    const auto *at = reinterpret_cast<const uint8_t *>(FBytes.data()) + FPosition;
    FPosition += count;
    return at;
}

uint8_t TPlanStreamReader::ReadByte()
{
    return *Take(1);
}

int32_t TPlanStreamReader::ReadInt32()
{
    return ReadLE32Signed(Take(4));
}

int64_t TPlanStreamReader::ReadInt64()
{
    return static_cast<int64_t>(ReadLE64(Take(8)));
}

QString TPlanStreamReader::ReadString(const QString &invalidMessage)
{
    // Seven bits a byte, low-order group first; five bytes at most, and the count must fit a signed 32-bit integer.
    uint64_t count = 0;
    // The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300 bytes, which is 150 characters. A
    // fifth byte is read at shift 28; if it still announces another, the next round raises.
    for (int shift = 0;; shift += 7) {
        if (shift > 28)
            throw Exception(invalidMessage);
        const uint8_t byte = ReadByte();
        count |= uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    // Five groups can hold 35 bits, so the size is checked here; an odd count would cut a two-byte
    // code unit in half.
    if (count > INT32_MAX || count % 2 != 0)
        throw Exception(invalidMessage);
    // Taken before the string is created, so a false count raises instead of allocating memory for
    // text that is not there.
    const uint8_t *bytes = Take(static_cast<int64_t>(count));
    QString text(static_cast<qsizetype>(count / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(ReadLE16(bytes + 2 * i));
    return text;
}

void TPlanStreamWriter::Reserve(int64_t count)
{
    const qsizetype needed = FBytes.size() + static_cast<qsizetype>(count);
    // At least doubled, so that many reservations in a row cost linear time.
    if (needed > FBytes.capacity())
        FBytes.reserve(std::max(needed, 2 * FBytes.capacity()));
}

void TPlanStreamWriter::WriteInt32(int32_t value)
{
    uint8_t bytes[4];
    WriteLE32(bytes, static_cast<uint32_t>(value));
    FBytes.append(reinterpret_cast<const char *>(bytes), 4);
}

void TPlanStreamWriter::WriteInt64(int64_t value)
{
    uint8_t bytes[8];
    WriteLE64(bytes, static_cast<uint64_t>(value));
    FBytes.append(reinterpret_cast<const char *>(bytes), 8);
}

void TPlanStreamWriter::WriteString(const QString &text)
{
    // The count is in bytes, two per code unit. The loop runs at least once, so empty text is
    // written as a single zero byte, which ReadString reads back as an empty string.
    uint64_t count = uint64_t(text.size()) * 2;
    do {
        uint8_t byte = count & 0x7F;
        count >>= 7;
        if (count != 0)
            byte |= 0x80;
        WriteByte(byte);
    } while (count != 0);
    const qsizetype at = FBytes.size();
    FBytes.resize(at + 2 * text.size());
    // The pointer is fetched after the resize, because growing may move the array.
    auto *bytes = reinterpret_cast<uint8_t *>(FBytes.data() + at);
    for (qsizetype i = 0; i < text.size(); ++i)
        WriteLE16(bytes + 2 * i, text[i].unicode());
}
