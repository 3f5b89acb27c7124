// Library module file layout: header fields, text-block decoding, comma text and stemmed title hashes.
#include "library/LXResourceFormat.h"

#include "engine/core/LXAdler.h"
#include "engine/core/ovFNV.h"
#include "engine/text/LXPorterStem.h"
#include "platform/CodePage1252.h"
#include "platform/StringLists.h"

#include <algorithm>
#include <cstring>

TLXResourceInfo TLXResourceInfo::Read(const uint8_t *P)
{
    TLXResourceInfo info;
    std::memcpy(info.FBytes.data(), P, info.FBytes.size());
    return info;
}

QByteArray TLXResourceInfo::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(FBytes.data()), static_cast<qsizetype>(FBytes.size()));
}

uint32_t TLXResourceInfo::ComputeHash(uint32_t Start) const
{
    uint32_t value = Start;
    Adler32Update(value, FBytes.data(), LXResourceHeader::HashedLength);
    return value;
}

int TLXResourceInfo::MinLXVersion() const
{
    const uint8_t *id = At(LXResourceHeader::LXid);
    if (id[0] != LXResourceHeader::LXidCapacity || std::memcmp(id + 1, "LX", 2) != 0 ||
        std::memcmp(id + 4, "RSC", 3) != 0)
        return 0;
    const int version = id[3] - '0';
    return version >= 5 && version <= 9 ? version : 0;
}

void TLXResourceInfo::SetLXid(int Version)
{
    SetShortString(LXResourceHeader::LXid, LXResourceHeader::LXidCapacity,
                   QByteArrayLiteral("LX") + QByteArray::number(Version) + QByteArrayLiteral("RSC"));
}

void TLXResourceInfo::SetTitle(const QString &Value)
{
    SetShortString(LXResourceHeader::Title, LXResourceHeader::TitleCapacity,
                   Utf8CutAtCharBoundary(Value, LXResourceHeader::TitleCapacity));
}

void TLXResourceInfo::SetShortTitle(const QString &Value)
{
    SetShortString(LXResourceHeader::ShortTitle, LXResourceHeader::ShortTitleCapacity,
                   Utf8CutAtCharBoundary(Value, LXResourceHeader::ShortTitleCapacity));
}

void TLXResourceInfo::SetInternalID(const QString &Value)
{
    SetShortString(LXResourceHeader::InternalID, LXResourceHeader::InternalIDCapacity,
                   Utf8CutAtCharBoundary(Value, LXResourceHeader::InternalIDCapacity));
}

void TLXResourceInfo::SetNotice(const QByteArray &Value)
{
    uint8_t *notice = At(LXResourceHeader::Notice);
    std::memset(notice, 0, LXResourceHeader::NoticeFieldSize);
    std::memcpy(notice, Value.constData(), std::min<size_t>(Value.size(), LXResourceHeader::NoticeFieldSize));
}

void TLXResourceInfo::SetEntryCount(int32_t Count, bool Use32Bit)
{
    WriteLE16(At(LXResourceHeader::NumberOfEntriesWord), Use32Bit ? 0 : static_cast<uint16_t>(Count));
    WriteLE32(At(LXResourceHeader::NumberOfEntriesInt), Use32Bit ? static_cast<uint32_t>(Count) : 0);
}

void TLXResourceInfo::StampHash(uint32_t Start)
{
    WriteLE32(At(LXResourceHeader::ModuleHash), ComputeHash(Start));
}

QByteArray TLXResourceInfo::ShortString(int Offset, int Capacity) const
{
    const int length = std::min<int>(FBytes[Offset], Capacity);
    return QByteArray(reinterpret_cast<const char *>(At(Offset + 1)), length);
}

void TLXResourceInfo::SetShortString(int Offset, int Capacity, const QByteArray &Value)
{
    const int length = std::min<int>(static_cast<int>(Value.size()), Capacity);
    std::memset(At(Offset), 0, static_cast<size_t>(Capacity) + 1);
    FBytes[Offset] = static_cast<uint8_t>(length);
    std::memcpy(At(Offset + 1), Value.constData(), static_cast<size_t>(length));
}

QByteArray Utf8CutAtCharBoundary(const QString &Text, int MaxBytes)
{
    QByteArray bytes = Text.toUtf8();
    if (bytes.size() <= MaxBytes)
        return bytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would be split.
    qsizetype cut = MaxBytes;
    while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

namespace {

bool StartsWithUpper(const QByteArray &Upper, const char *Prefix)
{
    return Upper.startsWith(Prefix);
}

// Whether the bytes (after the skipped blanks) are an HTML document that declares UTF-8.
bool IsUtf8HtmlDocument(const QByteArray &Bytes)
{
    if (Bytes.size() <= 13)
        return false;
    const QByteArray head = Bytes.left(9).toUpper();
    if (!StartsWithUpper(head, "<!DOCTYPE") && !StartsWithUpper(head, "<HTML") && !StartsWithUpper(head, "<HEAD"))
        return false;
    return Bytes.toUpper().indexOf("CHARSET=UTF-8", 4) >= 0;
}

} // namespace

QString DecodeResourceText(const QByteArray &Bytes)
{
    if (Bytes.size() > 3 && Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
    qsizetype skip = 0;
    while (skip < Bytes.size() - 1 && static_cast<uint8_t>(Bytes[skip]) <= 32)
        ++skip;
    const QByteArray rest = Bytes.mid(skip);
    if (IsUtf8HtmlDocument(rest))
        return QString::fromUtf8(rest);
    return CP1252Decode(rest);
}

QString JoinResourceCommaText(const QStringList &Items)
{
    return JoinDelimitedText(Items, u',', u'"', true);
}

QStringList SplitResourceCommaText(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    return SplitDelimitedText(Text, u',', u'"', true);
}

QString LeadingLetters(const QString &Title)
{
    QString letters;
    for (const QChar c : Title) {
        if (c == u'-')
            continue;
        if (!c.isLetter())
            break;
        letters += c;
    }
    return letters;
}

QString StemmedLeadingLetters(const QString &Title)
{
    return PorterStem(LeadingLetters(Title).toLower());
}

uint32_t StemmedTitleHash(const QString &Title)
{
    if (Title.contains(u' '))
        return 0;
    const QString stem = StemmedLeadingLetters(Title);
    return stem.isEmpty() ? 0 : FNV1a32String(stem);
}
