// The default library's commentary, topical book and lexicons: SWORD exports to entry lists, module files, checks.
#include "modulemaker/LibraryModules.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/refs/VerseRefStringParser.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "modulemaker/DefaultLibrary.h"
#include "modulemaker/OsisLibraryText.h"
#include "modulemaker/SwordBibleConversion.h"
#include "platform/Collation.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Every how many entries the read-back compares a text.
constexpr int SampleStep = 97;

QString ReadFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ELibrarySourceError(QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

QString VerseTitle(const TLXBibleModule &KJV, int32_t Verse)
{
    int32_t book = 0, chapter = 0, verse = 0;
    KJV.GetReference(Verse, book, chapter, verse);
    return QStringLiteral("%1 %2:%3").arg(KJV.GetShortBookTitleNoOverride(book)).arg(chapter).arg(verse);
}

// Topic references to existing titles.
class TTopicResolver
{
public:
    TTopicResolver(const QStringList &Titles, const TLXBibleModule &KJV) : FTitles(Titles)
    {
        for (const QString &title : Titles) {
            FExact.insert(title, title);
            FFolded.insert(title.toCaseFolded(), title);
        }
        // The program's own title lookup, over a book of the titles alone.
        TLXBuildEntryList entries;
        for (const QString &title : Titles)
            entries.push_back({title, std::nullopt});
        QByteArray image;
        BuildResourceModule(nullptr, {}, false, entries, QStringLiteral("Topics"), QStringLiteral("TOPICS"),
                            QStringLiteral("TOPICS"), QString(), true, LXModuleHashStartOfficial, image, KJV, nullptr,
                            8, true, false);
        const QString file = FFolder.filePath(QStringLiteral("Topics.lx8book"));
        WriteModuleFile(file, image);
        FLookup = std::make_unique<TLXDictionaryModule>(file, false);
    }

    // The existing title Target names, or empty.
    QString Resolve(const QString &Target)
    {
        const QString key = Target.simplified();
        if (const auto it = FResolved.constFind(key); it != FResolved.constEnd())
            return *it;
        QString title = Find(key);
        FResolved.insert(key, title);
        if (title.isEmpty())
            ++FUnresolved;
        return title;
    }
    int Unresolved() const { return FUnresolved; }

private:
    QString Find(const QString &Key) const
    {
        if (FExact.contains(Key))
            return FExact.value(Key);
        if (FFolded.contains(Key.toCaseFolded()))
            return FFolded.value(Key.toCaseFolded());
        for (const QString &title : FTitles)
            if (title.startsWith(Key + QStringLiteral(", ")) || title.startsWith(Key + QStringLiteral(" (")))
                return title;
        QStringList forms{Key + u'S', Key + QStringLiteral("ES")};
        if (Key.endsWith(u'S'))
            forms << Key.chopped(1);
        if (Key.endsWith(QStringLiteral("ES")))
            forms << Key.chopped(2);
        if (Key.endsWith(QStringLiteral("IES")))
            forms << Key.chopped(3) + u'Y';
        for (const QString &form : forms)
            if (FExact.contains(form))
                return FExact.value(form);
        bool good = false;
        const int32_t entry = FLookup->GetBestMatchingEntry(Key, good);
        return good ? FLookup->EntryTitles().value(entry) : QString();
    }

    QStringList FTitles;
    QHash<QString, QString> FExact;
    QHash<QString, QString> FFolded;
    QHash<QString, QString> FResolved;
    int FUnresolved = 0;
    QTemporaryDir FFolder;
    std::unique_ptr<TLXDictionaryModule> FLookup;
};

[[noreturn]] void VerifyFailed(const QString &File, const QString &What)
{
    throw EModuleVerifyError(QStringLiteral("%1: %2").arg(File, What));
}

// The verses named by the vrl tags of a text.
std::vector<int32_t> VrlFirstVerses(const QString &Text)
{
    static const QRegularExpression tag(QStringLiteral("<vrl:([0-9A-F+,]+)>"));
    std::vector<int32_t> verses;
    for (auto it = tag.globalMatch(Text); it.hasNext();)
        for (const QString &item : it.next().captured(1).split(u','))
            verses.push_back(item.section(u'+', 0, 0).toInt(nullptr, 16));
    return verses;
}

// What the reader gives back for a text: text stored as 7-bit bytes loses its leading blanks and line breaks.
QString ReadBack(const QString &Text)
{
    if (std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        return Text;
    qsizetype skip = 0;
    while (skip < Text.size() - 1 && Text[skip].unicode() <= 32)
        ++skip;
    return Text.mid(skip);
}

void VerifyEntry(const TLXDictionaryModule &Module, int32_t Entry, const QString &Expected, const QString &File)
{
    const QString text = Module.GetEntryText(Entry);
    if (text != ReadBack(Expected))
        VerifyFailed(File, QStringLiteral("entry %1 reads back differently").arg(Entry));
    for (const int32_t verse : VrlFirstVerses(text)) {
        const TEntryIndexArray links = Module.GetVerseLinks(verse - 1);
        if (std::find(links.begin(), links.end(), Entry) == links.end())
            VerifyFailed(File, QStringLiteral("entry %1 is not linked from verse %2").arg(Entry).arg(verse));
    }
}

void VerifyCommentary(const TLibraryModuleSpec &Spec, const TLXBibleModule &KJV, const QString &File)
{
    const TLXCommentaryModule module(File, false);
    if (module.ModuleBuildType() != TModuleBuildType::mbtOfficial || module.EntryCount() != BibleVerseCount)
        VerifyFailed(File, QStringLiteral("not an official commentary of %1 verses").arg(BibleVerseCount));
    std::map<int32_t, QString> expected;
    QStringList titles;
    const std::shared_ptr<IVerseRefStringParser> parser = NewVerseRefStringParser(KJV, false);
    for (const TLXBuildEntry &entry : Spec.Entries) {
        const TVerseRangeList ranges = parser->ParseString(entry.Title, true, true);
        if (ranges.empty())
            VerifyFailed(File, QStringLiteral("title %1 is no verse").arg(entry.Title));
        expected[ranges.front().First] = entry.Text();
    }
    for (const auto &[verse, text] : expected)
        titles << VerseTitle(KJV, verse);
    if (module.RealEntryCount() != static_cast<int32_t>(expected.size()) || module.EntryTitles() != titles)
        VerifyFailed(File,
                     QStringLiteral("%1 comments instead of %2").arg(module.RealEntryCount()).arg(expected.size()));
    int n = 0;
    for (const auto &[verse, text] : expected)
        if (n++ % SampleStep == 0)
            VerifyEntry(module, verse - 1, text, File);
}

void VerifyBook(const TLibraryModuleSpec &Spec, const QString &File)
{
    const TLXDictionaryModule module(File, false);
    if (module.ModuleBuildType() != TModuleBuildType::mbtOfficial ||
        module.EntryCount() != static_cast<int32_t>(Spec.Entries.size()))
        VerifyFailed(File,
                     QStringLiteral("%1 entries instead of %2").arg(module.EntryCount()).arg(Spec.Entries.size()));
    QStringList titles;
    QHash<QString, int> uses;
    for (const TLXBuildEntry &entry : Spec.Entries) {
        titles << entry.Title;
        ++uses[entry.Title];
    }
    QStringList stored = module.EntryTitles();
    CollationSort(titles);
    CollationSort(stored);
    if (stored != titles)
        VerifyFailed(File, QStringLiteral("the titles differ from the export"));
    for (size_t i = 0; i < Spec.Entries.size(); i += SampleStep) {
        const TLXBuildEntry &entry = Spec.Entries[i];
        if (uses.value(entry.Title) != 1)
            continue;
        VerifyEntry(module, static_cast<int32_t>(module.EntryTitles().indexOf(entry.Title)), entry.Text(), File);
    }
}

} // namespace

std::vector<TSwordEntry> ExportMhcc(const QString &SwordFolder, const QString &Mod2Imp)
{
    const QString conf = ReadFile(SwordFolder + QStringLiteral("/mods.d/mhcc.conf"));
    static const QRegularExpression driver(QStringLiteral("^ModDrv=.*$"), QRegularExpression::MultilineOption);
    static const QRegularExpression dataPath(QStringLiteral("^DataPath=\\./(.*?)/?$"),
                                             QRegularExpression::MultilineOption);
    const QString path = dataPath.match(conf).captured(1);
    if (path.isEmpty())
        throw ELibrarySourceError(QStringLiteral("mhcc.conf names no data path"));
    QTemporaryDir privateFolder;
    const QDir folder(privateFolder.path());
    if (!folder.mkpath(QStringLiteral("mods.d")) || !folder.mkpath(QFileInfo(folder.filePath(path)).path()))
        throw ELibrarySourceError(QStringLiteral("Cannot make a SWORD folder in %1").arg(folder.path()));
    QString fixed = conf;
    fixed.replace(driver, QStringLiteral("ModDrv=zCom"));
    WriteModuleFile(folder.filePath(QStringLiteral("mods.d/mhcc.conf")), fixed.toUtf8());
    if (!QFile::link(SwordFolder + u'/' + path, folder.filePath(path)))
        throw ELibrarySourceError(QStringLiteral("Cannot link the MHCC data into %1").arg(folder.path()));
    return ExportSwordModule(QStringLiteral("MHCC"), Mod2Imp, folder.path());
}

TLibraryModuleSpec MhccModule(const std::vector<TSwordEntry> &Export, const TLXBibleModule &KJV)
{
    if (static_cast<int>(Export.size()) != MhccExpectedKeys)
        throw ELibrarySourceError(QStringLiteral("The MHCC export has %1 keys instead of %2: the module's driver or "
                                                 "data is not what the maker expects")
                                      .arg(Export.size())
                                      .arg(MhccExpectedKeys));
    const QStringList books = SwordBookNames(Export);
    if (books.size() != BibleBookCount)
        throw ELibrarySourceError(QStringLiteral("The MHCC export names %1 books").arg(books.size()));
    // Text per verse; introductions gathered per chapter, put before that chapter's verse 1.
    std::map<int32_t, QString> verses;
    std::map<int32_t, QString> introductions;
    for (const TSwordEntry &entry : Export) {
        TSwordVerseKey key;
        if (!ParseSwordVerseKey(entry.Key, key))
            continue;
        const int book = static_cast<int>(books.indexOf(key.Book)) + 1;
        const QString html = MhccEntryToHtml(entry.Text);
        if (!HtmlHasText(html))
            continue;
        if (key.Verse == 0) {
            const int32_t first = FixedVerseNumber(book, std::max(key.Chapter, 1), 1);
            if (first == 0)
                throw ELibrarySourceError(QStringLiteral("MHCC key %1 names no chapter").arg(entry.Key));
            introductions[first] += html;
            continue;
        }
        const int32_t verse = FixedVerseNumber(book, key.Chapter, key.Verse);
        if (verse == 0)
            throw ELibrarySourceError(QStringLiteral("MHCC key %1 names no verse").arg(entry.Key));
        verses[verse] += html;
    }
    for (const auto &[verse, html] : introductions)
        verses[verse] = html + verses[verse];
    TLibraryModuleSpec spec;
    spec.FileName = QStringLiteral("MHCC.lx8cmty");
    spec.Title = QStringLiteral("Matthew Henry's Concise Commentary");
    spec.ShortTitle = QStringLiteral("MHCC");
    spec.AuthorDetail = QStringLiteral("Matthew Henry's Concise Commentary on the Whole Bible. Public domain.");
    spec.IsCommentary = true;
    for (const auto &[verse, html] : verses)
        spec.Entries.push_back({VerseTitle(KJV, verse), QStringList{html}});
    return spec;
}

TLibraryModuleSpec NaveModule(const std::vector<TSwordEntry> &Export, const TLXBibleModule &KJV, int *UnresolvedLinks)
{
    QStringList titles;
    for (const TSwordEntry &entry : Export)
        titles << entry.Key;
    TTopicResolver resolver(titles, KJV);
    TLibraryModuleSpec spec;
    spec.FileName = QStringLiteral("Nave.lx8book");
    spec.Title = QStringLiteral("Nave's Topical Bible");
    spec.ShortTitle = QStringLiteral("Nave");
    spec.AuthorDetail = QStringLiteral("Orville J. Nave, Nave's Topical Bible. Public domain.");
    spec.WriteStemmedHashes = true;
    for (const TSwordEntry &entry : Export) {
        const QString html =
            NaveEntryToHtml(entry.Text, [&](const QString &Target) { return resolver.Resolve(Target); });
        spec.Entries.push_back({entry.Key, QStringList{html}});
    }
    if (UnresolvedLinks)
        *UnresolvedLinks = resolver.Unresolved();
    return spec;
}

TLibraryModuleSpec StrongsLexiconModule(const std::vector<TSwordEntry> &Export, bool Hebrew)
{
    std::vector<QString> texts;
    std::vector<bool> seen;
    for (const TSwordEntry &entry : Export) {
        bool ok = false;
        const int number = entry.Key.toInt(&ok, 10);
        if (!ok || number < 1 || number > 99999)
            continue;
        if (number > static_cast<int>(texts.size())) {
            texts.resize(static_cast<size_t>(number));
            seen.resize(static_cast<size_t>(number), false);
        }
        if (seen[static_cast<size_t>(number - 1)])
            continue;
        seen[static_cast<size_t>(number - 1)] = true;
        texts[static_cast<size_t>(number - 1)] = entry.Text;
    }
    TLibraryModuleSpec spec;
    spec.ShortTitle = Hebrew ? QStringLiteral("StrHeb") : QStringLiteral("StrGrk");
    spec.FileName = spec.ShortTitle + QStringLiteral(".lx8book");
    spec.Title = Hebrew ? QStringLiteral("Strong's Hebrew Lexicon") : QStringLiteral("Strong's Greek Lexicon");
    spec.AuthorDetail = QStringLiteral("James Strong, Dictionary of the %1 words. Public domain.")
                            .arg(Hebrew ? QStringLiteral("Hebrew and Chaldee") : QStringLiteral("Greek"));
    const QChar letter = Hebrew ? u'H' : u'G';
    for (size_t i = 0; i < texts.size(); ++i) {
        const QString title = QStringLiteral("%1%2").arg(letter).arg(i + 1, 4, 10, QChar(u'0'));
        if (seen[i])
            spec.Entries.push_back({title, StrongsLexiconEntryLines(texts[i], Hebrew)});
        else
            spec.Entries.push_back({title, std::nullopt});
    }
    return spec;
}

QString WriteLibraryModule(const TLibraryModuleSpec &Spec, const TLXBibleModule &KJV, const QString &Folder)
{
    QByteArray image;
    BuildResourceModule(nullptr, {}, Spec.IsCommentary, Spec.Entries, Spec.Title, Spec.ShortTitle, Spec.ShortTitle,
                        Spec.AuthorDetail, true, LXModuleHashStartOfficial, image, KJV, nullptr, 8,
                        Spec.WriteStemmedHashes, false);
    const QString file = QDir(Folder).filePath(Spec.FileName);
    WriteModuleFile(file, image);
    if (Spec.IsCommentary)
        VerifyCommentary(Spec, KJV, file);
    else
        VerifyBook(Spec, file);
    return QStringLiteral("%1: %2 bytes, %3 entries").arg(file).arg(image.size()).arg(Spec.Entries.size());
}
