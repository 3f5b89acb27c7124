// libFuzzer target: the readers of 3.x note sets and 4.x user modules over arbitrary files, and the conversion of
// packed verse links over arbitrary entry text. The first byte picks the reader; the rest is the file.
#include "authoring/LXOldModuleImport.h"
#include "engine/bible/LX5Bible.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/LXBibleModuleWriter.h"
#include "platform/Exception.h"

#include "FuzzSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Feeds arbitrary bytes to the old-format readers and aborts when a result breaks a checked rule.
// Setup writes a Bible module to a temporary folder once and leaves it open in World, which the
// link conversions need. Each input then takes one of four paths by its first byte modulo 4:
// commentary, book, note set or bare packed links. An Exception counts as a refusal and ends the
// input quietly.
struct TFuzzWorld
{
    QTemporaryDir Folder;
    std::unique_ptr<TLXBibleModule> Bible;
};

TFuzzWorld *World = nullptr;

void CheckRanges(const TVerseRangeList &ranges)
{
    // A range passes when 1 <= First <= Last <= OldFormatVerseCount: 5 to 5 is accepted, while 0
    // to 3 and 5 to 4 abort.
    for (const TVerseRange &range : ranges)
        if (range.First < 1 || range.Last < range.First || range.Last > OldFormatVerseCount)
            std::abort();
}

void ReadCommentary(const QString &file)
{
    const TLX4xCommentaryModule module(file);
    for (int32_t i = 0; i < module.EntryCount(); ++i) {
        // Caught per entry, so one refused entry does not keep the later ones from being
        // converted. A throw from the constructor above goes to the caller instead.
        try {
            ConvertPackedVerseLinks(module.GetEntryText(i), *World->Bible);
        } catch (const Exception &) {
        }
    }
}

void ReadBook(const QString &file)
{
    const TLX4xDictionaryModule module(file);
    // 3 titles with 4 entries abort; 3 titles with no entries pass.
    if (module.EntryTitles().size() != module.EntryCount() && module.EntryCount() != 0)
        std::abort();
    for (int32_t i = 0; i < module.EntryCount(); ++i) {
        try {
            ConvertPackedVerseLinks(module.GetEntryText(i), *World->Bible);
        } catch (const Exception &) {
        }
    }
}

void ReadNoteSet(const QByteArray &text)
{
    const QString nmd = WriteFuzzInput(QStringLiteral("fuzz.NMD"), reinterpret_cast<const uint8_t *>(text.constData()),
                                       size_t(text.size()));
    QByteArray index;
    for (int32_t i = 0; i < OldFormatVerseCount; ++i) {
        // Offsets range from -32 to the text size + 31, so some fall outside the text at either
        // end. With 100 bytes the modulus is 164: i = 0 gives -32, 1 gives 99, 2 gives 66. The
        // added 64 also keeps the modulus above zero for an empty text.
        const int64_t offset = (int64_t(i) * 131) % (text.size() + 64) - 32;
        // Stored lowest byte first: -32 is 0xFFFFFFE0 and becomes E0 FF FF FF.
        for (int shift = 0; shift < 32; shift += 8)
            index.append(char((uint32_t(offset) >> shift) & 0xFF));
    }
    const QString nmi = WriteFuzzInput(QStringLiteral("fuzz.NMI"), reinterpret_cast<const uint8_t *>(index.constData()),
                                       size_t(index.size()));
    if (nmd.isEmpty() || nmi.isEmpty())
        return;
    const TLX3xNoteSetModule noteSet(nmi);
    // Starts one below the first verse and ends one past the last, to try both edges.
    for (int32_t verse = 0; verse <= OldFormatVerseCount + 1; ++verse)
        noteSet.GetNoteText(verse);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    World = new TFuzzWorld;
    TLXBibleModuleDescription description;
    description.Title = QStringLiteral("Fuzz Bible");
    description.ShortTitle = QStringLiteral("FZB");
    description.LongBooks = BibleLongBookNames();
    description.ShortBooks = BibleShortBookNames();
    description.Verses = WholeBibleVerses();
    const QString fileName = World->Folder.filePath(QStringLiteral("FZB.lx8bible"));
    WriteBibleModuleFile(description, fileName);
    World->Bible = std::make_unique<TLXBibleModule>(fileName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 4) {
        case 0:
            ReadCommentary(WriteFuzzInput(QStringLiteral("fuzz.lxc"), data + 1, size - 1));
            break;
        case 1:
            ReadBook(WriteFuzzInput(QStringLiteral("fuzz.lxk"), data + 1, size - 1));
            break;
        case 2:
            ReadNoteSet(rest);
            break;
        default:
            CheckRanges(DecodePackedVerseList(rest));
            ConvertPackedVerseLinks(rest, *World->Bible);
            break;
        }
    } catch (const Exception &) {
    }
    return 0;
}
