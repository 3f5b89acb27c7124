// make-reading-times: writes the letter counts of the KJV verses as the C++ source the audio Bible compiles in.
#include "modulemaker/DefaultLibrary.h"
#include "modulemaker/ReadingTimeLetters.h"

#include "engine/bible/LX5Bible.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The KJV made from the SWORD export the way the default library makes it, written into folder.
QString KJVFromExport(const QTemporaryDir &folder)
{
    const TDefaultLibrarySources sources;
    const std::vector<TSwordEntry> entries = ExportSwordModule(sources.KJV, sources.Mod2Imp);
    const TConvertedBible bible = ConvertSwordBible(entries, SwordBookNames(entries), true);
    const QString file = folder.filePath(QStringLiteral("KJV.lx8bible"));
    WriteBibleModuleFile(KJVDescription(bible), file);
    return file;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: make-reading-times <output .cpp> [KJV module file]\n"
                             "Without a module file the KJV is exported from the installed SWORD module.\n");
        return 2;
    }
    try {
        QTemporaryDir folder;
        const QString module = args.size() == 3 ? args[2] : KJVFromExport(folder);
        const TLXBibleModule kjv(module);
        QSaveFile out(args[1]);
        if (!out.open(QIODevice::WriteOnly) || out.write(ReadingTimeLettersSource(VerseLetterCounts(kjv))) < 0 ||
            !out.commit()) {
            std::fprintf(stderr, "make-reading-times: cannot write %s: %s\n", qPrintable(args[1]),
                         qPrintable(out.errorString()));
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make-reading-times: %s\n", e.what());
        return 1;
    }
    return 0;
}
