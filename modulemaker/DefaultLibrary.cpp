// The default library's build: exports, conversion, writing and reading back.
#include "modulemaker/DefaultLibrary.h"

#include "engine/bible/LX5Bible.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/LibraryModules.h"
#include "modulemaker/StrongsDataWriter.h"
#include "modulemaker/SwordExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace {

TLXBibleModuleDescription BibleDescription(const TConvertedBible &bible)
{
    TLXBibleModuleDescription d;
    d.Notice = QByteArrayLiteral("Public domain text.");
    d.LongBooks = BibleLongBookNames();
    d.ShortBooks = BibleShortBookNames();
    d.Verses = bible.Verses;
    d.EncodeUTF8 = true;
    d.StrongsAvailable = true;
    d.HasFootnotes = true;
    d.RedLetter = true;
    return d;
}

QString FileSizeLine(const QString &fileName, const QElapsedTimer &timer)
{
    return QStringLiteral("%1: %2 bytes (%3 s)")
        .arg(fileName)
        .arg(QFileInfo(fileName).size())
        .arg(timer.elapsed() / 1000.0, 0, 'f', 1);
}

} // namespace

TLXBibleModuleDescription KJVDescription(const TConvertedBible &bible)
{
    TLXBibleModuleDescription d = BibleDescription(bible);
    d.Title = QStringLiteral("King James Version");
    d.ShortTitle = QStringLiteral("KJV");
    d.HasItalics = true;
    d.Directives = QStringLiteral("[SpecHyphen]");
    d.AuthorDetail = QStringLiteral("The King James Version (1769 text) with Strong's numbers, public domain.");
    return d;
}

TLXBibleModuleDescription WEBDescription(const TConvertedBible &bible)
{
    TLXBibleModuleDescription d = BibleDescription(bible);
    d.Title = QStringLiteral("World English Bible");
    d.ShortTitle = QStringLiteral("WEB");
    d.AuthorDetail = QStringLiteral("The World English Bible with Strong's numbers, public domain.");
    return d;
}

void VerifyBibleModule(const QString &fileName, const TLXBibleModuleDescription &description)
{
    auto fail = [&](const QString &what) { throw EModuleVerifyError(QStringLiteral("%1: %2").arg(fileName, what)); };
    TLXBibleModule bible(fileName);
    if (bible.ModuleBuildType() != description.BuildType)
        fail(QStringLiteral("the header checksum gives another build type"));
    if (bible.NumberOfVerses() != int32_t(description.Verses.size()))
        fail(QStringLiteral("%1 verse records").arg(bible.NumberOfVerses()));
    for (int32_t v = 1; v <= bible.NumberOfVerses(); ++v) {
        const auto &want = description.Verses[v - 1];
        int32_t book = 0, chapter = 0, verse = 0;
        bible.GetReference(v, book, chapter, verse);
        if (book != want.Book || chapter != want.Chapter || verse != want.Verse)
            fail(QStringLiteral("verse %1 stands at %2 %3:%4").arg(v).arg(book).arg(chapter).arg(verse));
        const QString text = bible.GetVerseText(v, true, true, true);
        if (text != (want.HasText ? want.Text : QStringLiteral("-")))
            fail(QStringLiteral("verse %1 reads back differently").arg(v));
    }
    // The reader keeps the Strong's list sorted by its own rule; the index records must pair with it.
    const auto strongs = bible.IndexedStrongsNumbersList();
    const TLXBibleWordIndexes written = ComputeWordIndexes(description);
    const auto &expected = description.StrongsNumbers ? *description.StrongsNumbers : written.StrongsNumbers;
    for (int32_t i = 0; i < int32_t(expected.size()); ++i)
        if (strongs->value(i) != expected[i].Item || bible.StrongsNumberVerses(i) != expected[i].Verses)
            fail(QStringLiteral("Strong's item %1 (%2) does not pair with its verses").arg(i).arg(expected[i].Item));
}

QStringList BuildDefaultLibrary(const QString &outputFolder, const TDefaultLibrarySources &sources)
{
    QStringList log;
    QElapsedTimer timer;
    timer.start();
    const QDir out(outputFolder);
    if (!out.mkpath(QStringLiteral("Modules")))
        throw EBibleModuleWriteError(QStringLiteral("Cannot create %1/Modules").arg(outputFolder));

    auto exportModule = [&](const QString &module) { return ExportSwordModule(module, sources.Mod2Imp); };
    QFuture<std::vector<TSwordEntry>> kjvExport = QtConcurrent::run(exportModule, sources.KJV);
    QFuture<std::vector<TSwordEntry>> webExport = QtConcurrent::run(exportModule, sources.WEB);
    QFuture<std::vector<TSwordEntry>> greekExport = QtConcurrent::run(exportModule, sources.StrongsGreek);
    QFuture<std::vector<TSwordEntry>> hebrewExport = QtConcurrent::run(exportModule, sources.StrongsHebrew);
    QFuture<std::vector<TSwordEntry>> naveExport = QtConcurrent::run(exportModule, sources.Nave);
    QFuture<std::vector<TSwordEntry>> mhccExport =
        QtConcurrent::run([&sources] { return ExportMhcc(sources.SwordFolder, sources.Mod2Imp); });

    const QStringList books = SwordBookNames(kjvExport.result());
    // The two Bibles are converted, written and read back side by side.
    auto makeBible = [&](QFuture<std::vector<TSwordEntry>> exported, bool isKjv) {
        const TConvertedBible bible = ConvertSwordBible(exported.result(), books, isKjv);
        const TLXBibleModuleDescription module = isKjv ? KJVDescription(bible) : WEBDescription(bible);
        const QString file =
            out.filePath(isKjv ? QStringLiteral("Modules/KJV.lx8bible") : QStringLiteral("Modules/WEB.lx8bible"));
        WriteBibleModuleFile(module, file);
        VerifyBibleModule(file, module);
        return std::make_pair(bible, file);
    };
    QFuture<std::pair<TConvertedBible, QString>> webBuild = QtConcurrent::run(makeBible, webExport, false);
    const auto [kjv, kjvFile] = makeBible(kjvExport, true);
    log << FileSizeLine(kjvFile, timer);

    const QString pmapFile = out.filePath(QStringLiteral("pmap.dat"));
    WriteModuleFile(pmapFile, kjv.ParagraphMap);
    log << FileSizeLine(pmapFile, timer);

    const auto [web, webFile] = webBuild.result();
    log << web.Remarks << FileSizeLine(webFile, timer);

    // The library modules use the KJV just written for book names and references.
    QElapsedTimer libraryTimer;
    libraryTimer.start();
    const TLXBibleModule kjvModule(kjvFile);
    const QString modules = out.filePath(QStringLiteral("Modules"));
    int unresolvedTopics = 0;
    // The exports are taken here, so no pool task waits for another.
    const std::vector<TSwordEntry> mhcc = mhccExport.result(), nave = naveExport.result(), greek = greekExport.result(),
                                   hebrew = hebrewExport.result();
    const std::vector<std::function<TLibraryModuleSpec()>> specs = {
        [&] { return MhccModule(mhcc, kjvModule); },
        [&] { return NaveModule(nave, kjvModule, &unresolvedTopics); },
        [&] { return StrongsLexiconModule(greek, false); },
        [&] { return StrongsLexiconModule(hebrew, true); },
    };
    // Failures come back as text: an exception of ours cannot pass through the pool with its message.
    const QStringList results =
        QtConcurrent::blockingMapped<QStringList>(specs, [&](const std::function<TLibraryModuleSpec()> &spec) {
            try {
                return WriteLibraryModule(spec(), kjvModule, modules);
            } catch (const std::exception &e) {
                return QStringLiteral("ERROR ") + QString::fromUtf8(e.what());
            }
        });
    for (const QString &line : results)
        if (line.startsWith(QStringLiteral("ERROR ")))
            throw EModuleVerifyError(line.mid(6));
    log << results;
    log << QStringLiteral("Nave's topic references without a topic of that name: %1").arg(unresolvedTopics);
    log << QStringLiteral("Library modules written and read back in %1 s")
               .arg(libraryTimer.elapsed() / 1000.0, 0, 'f', 1);

    const QString strongsFile = out.filePath(QStringLiteral("stgdat.lx8"));
    WriteModuleFile(strongsFile,
                    WriteStrongsData(ConvertStrongsDictionary(greek, false), ConvertStrongsDictionary(hebrew, true)));
    log << FileSizeLine(strongsFile, timer);
    return log;
}
