// Library module file layout: header fields, text-block decoding, comma text and stemmed title hashes.
#include "library/LXResourceFormat.h"

#include "engine/core/LXAdler.h"
#include "engine/core/ovFNV.h"
#include "engine/text/LXPorterStem.h"
#include "platform/CodePage1252.h"
#include "platform/StringLists.h"

#include <algorithm>
#include <cstring>

// Keeps a module's header as one block of raw bytes with fields at fixed offsets, so bytes that no
// setter touches survive a round trip through Read and ToBytes. Read copies the full block, and
// its caller must supply that many bytes. Text fields are a length byte followed by zero-padded
// characters. StampHash belongs after the last setter, because a later change to the hashed bytes
// leaves the stored hash stale. The free functions decode text blocks, convert comma lists and
// compute the stem hashes by which titles are matched.
TLXResourceInfo TLXResourceInfo::Read(const uint8_t *p)
{
    TLXResourceInfo info;
    std::memcpy(info.FBytes.data(), p, info.FBytes.size());
    return info;
}

QByteArray TLXResourceInfo::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(FBytes.data()), static_cast<qsizetype>(FBytes.size()));
}

uint32_t TLXResourceInfo::ComputeHash(uint32_t start) const
{
    uint32_t value = start;
    Adler32Update(value, FBytes.data(), LXResourceHeader::HashedLength);
    return value;
}

// Expects the length byte, "LX", one digit and "RSC": "LX7RSC" gives 7. Digits below 5 and
// malformed ids give 0.
int TLXResourceInfo::MinLXVersion() const
{
    const uint8_t *id = At(LXResourceHeader::LXid);
    if (id[0] != LXResourceHeader::LXidCapacity || std::memcmp(id + 1, "LX", 2) != 0 ||
        std::memcmp(id + 4, "RSC", 3) != 0)
        return 0;
    const int version = id[3] - '0';
    return version >= 5 && version <= 9 ? version : 0;
}

// The version must be a single digit; a second one would shift "RSC" by a byte and MinLXVersion
// would return 0.
void TLXResourceInfo::SetLXid(int version)
{
    SetShortString(LXResourceHeader::LXid, LXResourceHeader::LXidCapacity,
                   QByteArrayLiteral("LX") + QByteArray::number(version) + QByteArrayLiteral("RSC"));
}

void TLXResourceInfo::SetTitle(const QString &value)
{
    // The capacity counts UTF-8 bytes. Cutting at a character boundary first keeps SetShortString
    // from splitting a character.
    SetShortString(LXResourceHeader::Title, LXResourceHeader::TitleCapacity,
                   Utf8CutAtCharBoundary(value, LXResourceHeader::TitleCapacity));
}

void TLXResourceInfo::SetShortTitle(const QString &value)
{
    SetShortString(LXResourceHeader::ShortTitle, LXResourceHeader::ShortTitleCapacity,
                   Utf8CutAtCharBoundary(value, LXResourceHeader::ShortTitleCapacity));
}

void TLXResourceInfo::SetInternalID(const QString &value)
{
    SetShortString(LXResourceHeader::InternalID, LXResourceHeader::InternalIDCapacity,
                   Utf8CutAtCharBoundary(value, LXResourceHeader::InternalIDCapacity));
}

// This field has no length byte. Shorter notices are padded with zeros, and one that fills the
// field has no zero at its end.
void TLXResourceInfo::SetNotice(const QByteArray &value)
{
    uint8_t *notice = At(LXResourceHeader::Notice);
    std::memset(notice, 0, LXResourceHeader::NoticeFieldSize);
    std::memcpy(notice, value.constData(), std::min<size_t>(value.size(), LXResourceHeader::NoticeFieldSize));
}

void TLXResourceInfo::SetEntryCount(int32_t count, bool use32Bit)
{
    // One field carries the count and the other is zero. The word holds at most 65535: 70000
    // without use32Bit would be stored as 4464.
    WriteLE16(At(LXResourceHeader::NumberOfEntriesWord), use32Bit ? 0 : static_cast<uint16_t>(count));
    WriteLE32(At(LXResourceHeader::NumberOfEntriesInt), use32Bit ? static_cast<uint32_t>(count) : 0);
}

void TLXResourceInfo::StampHash(uint32_t start)
{
    WriteLE32(At(LXResourceHeader::ModuleHash), ComputeHash(start));
}

QByteArray TLXResourceInfo::ShortString(int offset, int capacity) const
{
    // The length byte comes from the file and may exceed the field; the limit keeps the read
    // inside it.
    const int length = std::min<int>(FBytes[offset], capacity);
    return QByteArray(reinterpret_cast<const char *>(At(offset + 1)), length);
}

void TLXResourceInfo::SetShortString(int offset, int capacity, const QByteArray &value)
{
    const int length = std::min<int>(static_cast<int>(value.size()), capacity);
    // Clears the length byte and the whole field, so a shorter value leaves nothing of the old one
    // behind.
    std::memset(At(offset), 0, static_cast<size_t>(capacity) + 1);
    FBytes[offset] = static_cast<uint8_t>(length);
    std::memcpy(At(offset + 1), value.constData(), static_cast<size_t>(length));
}

QByteArray Utf8CutAtCharBoundary(const QString &text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would be split.
    qsizetype cut = maxBytes;
    // bytes[cut] is the first byte to be dropped. For "aé" and a limit of 2 it is the second byte
    // of "é", so cut goes back to 1 and "a" remains.
    while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

namespace {

bool StartsWithUpper(const QByteArray &upper, const char *prefix)
{
    return upper.startsWith(prefix);
}

// Whether the bytes (after the skipped blanks) are an HTML document that declares UTF-8.
bool IsUtf8HtmlDocument(const QByteArray &bytes)
{
    if (bytes.size() <= 13)
        return false;
    const QByteArray head = bytes.left(9).toUpper();
    if (!StartsWithUpper(head, "<!DOCTYPE") && !StartsWithUpper(head, "<HTML") && !StartsWithUpper(head, "<HEAD"))
        return false;
    return bytes.toUpper().indexOf("CHARSET=UTF-8", 4) >= 0;
}

} // namespace

// A byte order mark decides first, then an HTML head that declares UTF-8; everything else is read
// as code page 1252.
QString DecodeResourceText(const QByteArray &bytes)
{
    if (bytes.size() > 3 && bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    qsizetype skip = 0;
    // Stops before the last byte, so a text of blanks keeps one. For empty input the signed bound
    // is -1 and the loop does not run.
    while (skip < bytes.size() - 1 && static_cast<uint8_t>(bytes[skip]) <= 32)
        ++skip;
    const QByteArray rest = bytes.mid(skip);
    if (IsUtf8HtmlDocument(rest))
        return QString::fromUtf8(rest);
    return CP1252Decode(rest);
}

QString JoinResourceCommaText(const QStringList &items)
{
    return JoinDelimitedText(items, u',', u'"', true);
}

QStringList SplitResourceCommaText(const QString &text)
{
    if (text.isEmpty())
        return {};
    return SplitDelimitedText(text, u',', u'"', true);
}

// Hyphens are skipped and any other non-letter ends the word: "Beth-el (2)" gives "Bethel", "2
// Kings" gives an empty text.
QString LeadingLetters(const QString &title)
{
    QString letters;
    for (const QChar c : title) {
        if (c == u'-')
            continue;
        if (!c.isLetter())
            break;
        letters += c;
    }
    return letters;
}

QString StemmedLeadingLetters(const QString &title)
{
    return PorterStem(LeadingLetters(title).toLower());
}

// GetBestMatchingEntry compares this hash of the typed text with the module's table, so a change
// to the letters, the stemming or the hash would stop it matching tables built by the old rule.
uint32_t StemmedTitleHash(const QString &title)
{
    if (title.contains(u' '))
        return 0;
    const QString stem = StemmedLeadingLetters(title);
    return stem.isEmpty() ? 0 : FNV1a32String(stem);
}
