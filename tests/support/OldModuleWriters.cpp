// The writers of 3.x note sets and 4.x user modules for the import tests.
#include "tests/support/OldModuleWriters.h"

#include "platform/CodePage1252.h"

#include <zlib.h>

namespace {

// Writes the old file formats byte by byte, with little-endian integers and fixed header
// positions. Note sets become a text file plus an index of offsets into it; user modules become
// one image with a header, an offset table and zlib-packed blocks. Offsets are filled in as the
// blocks are appended, because their places are not known earlier.
void AppendInt32(QByteArray &bytes, int64_t value)
{
    const auto v = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((v >> shift) & 0xFF));
}

void PutInt32(QByteArray &bytes, qsizetype at, int64_t value)
{
    const auto v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A length-prefixed 8-bit string in a field of capacity + 1 bytes.
void PutShortString(QByteArray &bytes, qsizetype at, const QString &text, int capacity)
{
    // Cut to capacity, so the text cannot run into the next field.
    const QByteArray encoded = CP1252Encode(text).left(capacity);
    bytes[at] = char(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i)
        bytes[at + 1 + i] = encoded[i];
}

} // namespace

QByteArray Base205(int32_t value)
{
    QByteArray digits;
    do {
        // Digits are bytes 48 to 252, clear of the ',' and '+' that separate items. 1000 gives 4
        // and 180, stored as bytes 52 and 228; 0 still gives one digit. The value must not be
        // negative.
        digits.prepend(char(48 + value % 205));
        value /= 205;
    } while (value > 0);
    return digits;
}

QByteArray PackedVerseLink(const std::vector<std::pair<int32_t, int32_t>> &items)
{
    QByteArray link("\x05");
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            link += ',';
        link += Base205(items[i].first);
        // The second number is written only when above zero: {1, 0} and {210, 2} give "1,15+2"
        // between the bytes 5 and 8.
        if (items[i].second > 0)
            link += '+' + Base205(items[i].second);
    }
    return link + '\x08';
}

QByteArray NoteSetIndexBytes(const std::vector<int32_t> &offsets)
{
    QByteArray bytes;
    // The index has 31,102 places whatever is passed in; those without an offset hold -1.
    for (size_t i = 0; i < 31102; ++i)
        AppendInt32(bytes, i < offsets.size() ? offsets[i] : -1);
    return bytes;
}

QString WriteNoteSet(const TTestFolder &folder, const QString &baseName, const std::map<int32_t, QByteArray> &notes)
{
    std::vector<int32_t> offsets(31102, -1);
    QByteArray text;
    for (const auto &[verse, note] : notes) {
        // The offset is taken before the note is appended. Notes "ab" for verse 1 and "c" for
        // verse 3 get 0 and 3, as each note ends with a zero byte. Verses must be 1 to 31102.
        offsets[size_t(verse - 1)] = int32_t(text.size());
        text += note + '\0';
    }
    folder.write(baseName + QStringLiteral(".NMD"), text);
    return folder.write(baseName + QStringLiteral(".NMI"), NoteSetIndexBytes(offsets));
}

QByteArray ZlibBytes(const QByteArray &bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
              uLong(bytes.size()), 9);
    // compress2 has replaced the upper bound in size with the length really used.
    out.truncate(qsizetype(size));
    return out;
}

QByteArray Old4xModuleBytes(const TOld4xModule &module)
{
    const qsizetype headerSize = module.Book ? 111 : 105;
    QByteArray bytes(headerSize, '\0');
    PutShortString(bytes, 0, module.Title, 50);
    PutShortString(bytes, 51, module.ShortTitle, 10);
    // A count of zero or more overrides the real one in the header only; the table still follows
    // Entries.
    const int64_t count = module.DeclaredEntryCount >= 0 ? module.DeclaredEntryCount : int64_t(module.Entries.size());
    PutInt32(bytes, 62, count);
    PutShortString(bytes, module.Book ? 82 : 74, module.InternalID, 7);
    bytes[module.Book ? 101 : 82] = module.ReadOnly ? 1 : 0;
    const QString tag = !module.Tag.isEmpty() ? module.Tag
                        : module.Book         ? QStringLiteral("LXDICT")
                                              : QStringLiteral("LXCOMMENT");
    // The tag fills the header exactly to its end: 104 + 1 + 6 is 111, and 95 + 1 + 9 is 105.
    PutShortString(bytes, module.Book ? 104 : 95, tag, module.Book ? 6 : 9);

    const qsizetype table = bytes.size();
    PutInt32(bytes, 70, table);
    // The whole table is reserved before any block: with two entries in a book it starts at 111
    // and the first block at 119.
    bytes.append(QByteArray(module.Entries.size() * 4, '\0'));
    for (size_t i = 0; i < module.Entries.size(); ++i) {
        if (!module.Entries[i]) {
            PutInt32(bytes, table + qsizetype(i) * 4, -1);
            continue;
        }
        PutInt32(bytes, table + qsizetype(i) * 4, bytes.size());
        const QByteArray packed = ZlibBytes(*module.Entries[i]);
        // The length prefix has two bytes, so a packed entry must stay below 65,536 bytes.
        bytes.append(char(packed.size() & 0xFF));
        bytes.append(char((packed.size() >> 8) & 0xFF));
        bytes.append(packed);
    }
    if (!module.Titles.isEmpty()) {
        // Without titles this header field stays 0. Unlike the entries, the titles block has a
        // four-byte length.
        PutInt32(bytes, 66, bytes.size());
        const QByteArray packed = ZlibBytes(CP1252Encode(module.Titles.join(QStringLiteral("\r\n")) + "\r\n"));
        AppendInt32(bytes, packed.size());
        bytes.append(packed);
    }
    return bytes;
}
