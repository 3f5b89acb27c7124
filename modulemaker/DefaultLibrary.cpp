// The default library's build: exports, conversion, writing and reading back.
#include "modulemaker/DefaultLibrary.h"

#include "engine/LX5BibleFormat.h"
#include "engine/ovZDecompress.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/StrongsDataWriter.h"
#include "modulemaker/SwordExport.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

void WriteFile(const QString &FileName, const QByteArray &Bytes)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
        throw EBibleModuleWriteError(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()));
}

QByteArray ReadFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EModuleVerifyError(QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString()));
    return file.readAll();
}

TLXBibleModuleDescription BibleDescription(const TConvertedBible &Bible)
{
    TLXBibleModuleDescription d;
    d.Notice = QByteArrayLiteral("Public domain text.");
    d.LongBooks = BibleLongBookNames();
    d.ShortBooks = BibleShortBookNames();
    d.Verses = Bible.Verses;
    d.EncodeUTF8 = true;
    d.StrongsAvailable = true;
    d.HasFootnotes = true;
    d.RedLetter = true;
    return d;
}

QString FileSizeLine(const QString &FileName)
{
    return QStringLiteral("%1: %2 bytes").arg(FileName).arg(QFileInfo(FileName).size());
}

} // namespace

TLXBibleModuleDescription KJVDescription(const TConvertedBible &Bible)
{
    TLXBibleModuleDescription d = BibleDescription(Bible);
    d.Title = QStringLiteral("King James Version");
    d.ShortTitle = QStringLiteral("KJV");
    d.HasItalics = true;
    d.Directives = QStringLiteral("[SpecHyphen]");
    d.AuthorDetail = QStringLiteral("The King James Version (1769 text) with Strong's numbers, public domain.");
    return d;
}

TLXBibleModuleDescription WEBDescription(const TConvertedBible &Bible)
{
    TLXBibleModuleDescription d = BibleDescription(Bible);
    d.Title = QStringLiteral("World English Bible");
    d.ShortTitle = QStringLiteral("WEB");
    d.AuthorDetail = QStringLiteral("The World English Bible with Strong's numbers, public domain.");
    return d;
}

void VerifyBibleModule(const QString &FileName, const TLXBibleModuleDescription &Description)
{
    const QByteArray file = ReadFile(FileName);
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.constData());
    auto fail = [&](const QString &What) { throw EModuleVerifyError(QStringLiteral("%1: %2").arg(FileName, What)); };
    if (file.size() < LXBibleHeader::Size)
        fail(QStringLiteral("shorter than its header"));
    const TLXBInfo info = TLXBInfo::Read(bytes);
    const uint32_t start = Description.BuildType == TModuleBuildType::mbtUserBuild ? LXModuleHashStartUserBuild
                                                                                   : LXModuleHashStartOfficial;
    if (ComputeBibleHeaderHash(bytes, start) != info.ModuleHash)
        fail(QStringLiteral("header checksum does not match"));
    if (info.NumberOfVerses != Description.Verses.size())
        fail(QStringLiteral("%1 verse records").arg(info.NumberOfVerses));
    for (size_t i = 0; i < Description.Verses.size(); ++i) {
        const auto &want = Description.Verses[i];
        const auto record = TLXBibleVerseData::Read(bytes + info.OffsetVerseDataArray + i * LXBibleVerseRecord::Size);
        if (record.Book != want.Book || record.Chapter != want.Chapter || record.Verse != want.Verse)
            fail(QStringLiteral("record %1 has the wrong place").arg(i + 1));
        if ((record.TextOffset != 0) != want.HasText)
            fail(QStringLiteral("verse %1 has text where it should not, or none").arg(i + 1));
        if (record.TextOffset == 0)
            continue;
        const QByteArray text = ZDecompressBuffer(bytes + record.TextOffset, record.TextCompressedLength,
                                                  record.TextUncompressedLength, FileName);
        if (QString::fromUtf8(text) != want.Text)
            fail(QStringLiteral("verse %1 reads back differently").arg(i + 1));
    }
}

QStringList BuildDefaultLibrary(const QString &OutputFolder, const TDefaultLibrarySources &Sources)
{
    QStringList log;
    const QDir out(OutputFolder);
    if (!out.mkpath(QStringLiteral("Modules")))
        throw EBibleModuleWriteError(QStringLiteral("Cannot create %1/Modules").arg(OutputFolder));

    auto exportModule = [&](const QString &Module) { return ExportSwordModule(Module, Sources.Mod2Imp); };
    QFuture<std::vector<TSwordEntry>> kjvExport = QtConcurrent::run(exportModule, Sources.KJV);
    QFuture<std::vector<TSwordEntry>> webExport = QtConcurrent::run(exportModule, Sources.WEB);
    QFuture<std::vector<TSwordEntry>> greekExport = QtConcurrent::run(exportModule, Sources.StrongsGreek);
    QFuture<std::vector<TSwordEntry>> hebrewExport = QtConcurrent::run(exportModule, Sources.StrongsHebrew);

    const std::vector<TSwordEntry> kjvEntries = kjvExport.result();
    const QStringList books = SwordBookNames(kjvEntries);
    const TConvertedBible kjv = ConvertSwordBible(kjvEntries, books, true);
    const TLXBibleModuleDescription kjvModule = KJVDescription(kjv);
    const QString kjvFile = out.filePath(QStringLiteral("Modules/KJV.lx8bible"));
    WriteBibleModuleFile(kjvModule, kjvFile);
    VerifyBibleModule(kjvFile, kjvModule);
    log << FileSizeLine(kjvFile);

    const QString pmapFile = out.filePath(QStringLiteral("pmap.dat"));
    WriteFile(pmapFile, kjv.ParagraphMap);
    log << FileSizeLine(pmapFile);

    const TConvertedBible web = ConvertSwordBible(webExport.result(), books, false);
    const TLXBibleModuleDescription webModule = WEBDescription(web);
    const QString webFile = out.filePath(QStringLiteral("Modules/WEB.lx8bible"));
    WriteBibleModuleFile(webModule, webFile);
    VerifyBibleModule(webFile, webModule);
    log << web.Remarks << FileSizeLine(webFile);

    const QString strongsFile = out.filePath(QStringLiteral("stgdat.lx8"));
    WriteFile(strongsFile, WriteStrongsData(ConvertStrongsDictionary(greekExport.result(), false),
                                            ConvertStrongsDictionary(hebrewExport.result(), true)));
    log << FileSizeLine(strongsFile);
    return log;
}
