// libFuzzer target: the library module reader over arbitrary file bytes, reading every entry, title, word and
// verse link of what opens.
#include "engine/bible/LX5BibleFormat.h"
#include "library/LXDictionaryModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *Folder = nullptr;

void ReadEverything(const TLXDictionaryModule &module)
{
    for (int32_t i = 0; i < module.EntryCount(); ++i) {
        module.GetEntryText(i);
        module.GetEntryUncompressedLength(i);
    }
    for (const QString &title : module.EntryTitles())
        static_cast<void>(title.size());
    const TLXResourceWordListPtr words = module.IndexedWordList();
    for (qsizetype i = 0; words && i < words->size(); ++i)
        module.WordEntries(i);
    for (int32_t v = -1; v <= BibleVerseCount; ++v)
        module.GetVerseLinks(v);
    module.AllReferencedVerses();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    Folder = new QTemporaryDir;
    return 0;
}

// The first byte picks whether the header checksum is made valid (so that damage reaches past the header check)
// and under which start value; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QByteArray file(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const uint8_t options = data[0];
    if ((options & 1) && file.size() >= LXResourceHeader::Size) {
        const uint32_t starts[] = {LXModuleHashStartOfficial, LXModuleHashStartUserModule, LXModuleHashStartUserBuild};
        TLXResourceInfo header = TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(file.constData()));
        header.StampHash(starts[(options >> 1) % 3]);
        file.replace(0, LXResourceHeader::Size, header.ToBytes());
    }
    const QString name = Folder->filePath(QStringLiteral("fuzz.lx8book"));
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        std::abort();
    out.close();
    try {
        const TLXDictionaryModule module(name, false);
        ReadEverything(module);
    } catch (const Exception &) {
        // Damaged files are refused with a message; only crashes and sanitizer reports are findings.
    }
    return 0;
}
