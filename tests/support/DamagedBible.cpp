// Damaged copies of Bible and library module files.
#include "tests/support/DamagedBible.h"

#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXResourceFormat.h"

#include <QFile>

namespace {

// Damages module images in memory by finding the record of one verse or entry through the header
// and then overwriting either the stored block or a field of the record. The Bible variant can
// also go from file to file. A separate recorder swaps itself in as the program's error reporter
// for its lifetime and keeps the messages that arrive.
void WriteLE32At(QByteArray &image, qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[at + i] = char((value >> (8 * i)) & 0xFF);
}

// After the two bytes of the zlib header: a final block of the reserved type.
void RejectedByZlib(QByteArray &image, uint32_t offset, uint32_t compressedLength)
{
    // The lowest three bits of 0xFF are the final-block flag and block type 3, which deflate
    // reserves. The block keeps its length, so its record still fits.
    for (uint32_t i = 2; i < compressedLength; ++i)
        image[qsizetype(offset + i)] = '\xFF';
}

} // namespace

const char *BibleDamageName(TBibleDamage damage)
{
    switch (damage) {
    case TBibleDamage::ZlibRejects:
        return "zlib rejects the block";
    case TBibleDamage::PointerPastEnd:
        return "block pointer past the end";
    case TBibleDamage::InflatesPastLength:
        return "block inflates past its length";
    case TBibleDamage::Truncated:
        return "file truncated";
    }
    return "";
}

QByteArray DamagedBibleImage(QByteArray image, int32_t verse, TBibleDamage damage)
{
    // Handled before any record is looked up, since the cut needs no verse: 300 bytes become 200.
    if (damage == TBibleDamage::Truncated) {
        image.truncate(image.size() * 2 / 3);
        return image;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.constData());
    const uint32_t record =
        ReadLE32(bytes + LXBibleHeader::OffsetVerseDataArray) + uint32_t(verse - 1) * LXBibleVerseRecord::Size;
    // Copied out before the first write: writing may detach the array, after which bytes no longer
    // points into image.
    const TLXBibleVerseData data = TLXBibleVerseData::Read(bytes + record);
    switch (damage) {
    case TBibleDamage::ZlibRejects:
        RejectedByZlib(image, data.TextOffset, data.TextCompressedLength);
        break;
    case TBibleDamage::PointerPastEnd:
        WriteLE32At(image, record + LXBibleVerseRecord::TextOffset, uint32_t(image.size()) + 16);
        break;
    case TBibleDamage::InflatesPastLength:
        // The record states half the length the block inflates to.
        image[record + LXBibleVerseRecord::TextUncompressedLength] = char((data.TextUncompressedLength / 2) & 0xFF);
        // The length is stored in two bytes, low byte first: 1000 is halved to 500 and written as
        // F4 01.
        image[record + LXBibleVerseRecord::TextUncompressedLength + 1] = char((data.TextUncompressedLength / 2) >> 8);
        break;
    case TBibleDamage::Truncated:
        break;
    }
    return image;
}

QByteArray DamagedLibraryImage(QByteArray image, int32_t entry)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.constData());
    const TLXResourceInfo header = TLXResourceInfo::Read(bytes);
    // Entries count from 0, so unlike the verse above nothing is subtracted.
    const TCompressedStringData record = TCompressedStringData::Read(
        bytes + header.Offset(LXResourceHeader::OffsetEntryDataArray) + entry * TCompressedStringData::Size);
    RejectedByZlib(image, record.Offset, record.CompressedLength);
    return image;
}

bool WriteDamagedBible(const QString &source, const QString &target, int32_t verse, TBibleDamage damage)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray image = DamagedBibleImage(in.readAll(), verse, damage);
    QFile out(target);
    // A short write also returns false, as write gives the number of bytes it took.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(image) == image.size();
}

TErrorReports::TErrorReports()
{
    // The reporter captures this, so the object must stay where it is until the destructor puts
    // the previous reporter back.
    FPrevious = SetErrorReporter([this](const char *, const std::exception_ptr &error) {
        try {
            // Rethrowing is how the type behind the exception_ptr is found.
            std::rethrow_exception(error);
        } catch (const EDamagedData &damaged) {
            Messages.append(damaged.Message());
            if (Shown)
                damaged.MarkShown();
        } catch (...) {
            Messages.append(QStringLiteral("(another error)"));
        }
    });
}

TErrorReports::~TErrorReports()
{
    // Recorders that overlap must end in reverse order, or an ended one is installed again.
    SetErrorReporter(FPrevious);
}
