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

// Decodes the whole file as UTF-8. A file that cannot be opened raises ELibrarySourceError with
// the system's reason, so callers never mistake it for an empty one.
QString ReadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ELibrarySourceError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// verseIndex is the global verse number counted from 1. MhccModule writes its titles with this
// function and VerifyCommentary builds its expected titles with it, so both must keep using the
// same spelling.
QString VerseTitle(const TLXBibleModule &kjv, int32_t verseIndex)
{
    int32_t book = 0, chapter = 0, verse = 0;
    kjv.GetReference(verseIndex, book, chapter, verse);
    return QStringLiteral("%1 %2:%3").arg(kjv.GetShortBookTitleNoOverride(book)).arg(chapter).arg(verse);
}

// Topic references to existing titles.
class TTopicResolver
{
public:
    // Prepares three ways to find a title: a hash by exact spelling, a hash by case-folded
    // spelling, and a real module file holding the titles for the fuzzy lookup.
    TTopicResolver(const QStringList &titles, const TLXBibleModule &kjv) : FTitles(titles)
    {
        for (const QString &title : titles) {
            FExact.insert(title, title);
            // Titles that differ only in case share one folded key, and the one inserted last is
            // found. The exact hash is asked first, so this matters only for targets spelled in
            // yet another way.
            FFolded.insert(title.toCaseFolded(), title);
        }
        // The program's own title lookup, over a book of the titles alone.
        TLXBuildEntryList entries;
        // The entries carry no text because only their titles take part in the lookup.
        for (const QString &title : titles)
            entries.push_back({title, std::nullopt});
        QByteArray image;
        BuildResourceModule(nullptr, {}, false, entries, QStringLiteral("Topics"), QStringLiteral("TOPICS"),
                            QStringLiteral("TOPICS"), QString(), true, LXModuleHashStartOfficial, image, kjv, nullptr,
                            8, true, false);
        // TLXDictionaryModule is opened from a file name, so the image has to be on disk before
        // FLookup is made.
        const QString file = FFolder.filePath(QStringLiteral("Topics.lx8book"));
        WriteModuleFile(file, image);
        FLookup = std::make_unique<TLXDictionaryModule>(file, false);
    }

    // The existing title that target names, or empty.
    QString Resolve(const QString &target)
    {
        // Blanks and line breaks inside a target are reduced to single blanks, so a reference
        // wrapped over two lines still equals its title and shares its place in the cache.
        const QString key = target.simplified();
        // Failures are cached as well, as empty titles. A target that names nothing is therefore
        // searched for once and counted once in FUnresolved, however often the entries repeat it.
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
    // Goes from the strictest match to the loosest and stops at the first hit. The order matters:
    // a looser step placed earlier could take a target away from the title that equals it.
    QString Find(const QString &key) const
    {
        if (FExact.contains(key))
            return FExact.value(key);
        if (FFolded.contains(key.toCaseFolded()))
            return FFolded.value(key.toCaseFolded());
        // The separators keep a title that merely begins with the same letters from matching:
        // "ARK" finds "ARK, X" or "ARK (X)" but not "ARKITE". With several candidates the first in
        // the order of the export wins.
        for (const QString &title : FTitles)
            if (title.startsWith(key + QStringLiteral(", ")) || title.startsWith(key + QStringLiteral(" (")))
                return title;
        // Tries plurals of the key, then singulars. "BERRIES" gives "BERRIESS", "BERRIESES",
        // "BERRIE", "BERRI" and "BERRY", in that order. The endings are capitals and the lookup is
        // exact, so this step is for keys and titles in capitals.
        QStringList forms{key + u'S', key + QStringLiteral("ES")};
        if (key.endsWith(u'S'))
            forms << key.chopped(1);
        if (key.endsWith(QStringLiteral("ES")))
            forms << key.chopped(2);
        if (key.endsWith(QStringLiteral("IES")))
            forms << key.chopped(3) + u'Y';
        for (const QString &form : forms)
            if (FExact.contains(form))
                return FExact.value(form);
        // The lookup may return an entry that is only near the key, so its number counts only when
        // good is set. Otherwise the empty title tells Resolve that nothing was found.
        bool good = false;
        const int32_t entry = FLookup->GetBestMatchingEntry(key, good);
        return good ? FLookup->EntryTitles().value(entry) : QString();
    }

    QStringList FTitles;
    QHash<QString, QString> FExact;
    QHash<QString, QString> FFolded;
    QHash<QString, QString> FResolved;
    int FUnresolved = 0;
    // Declared before FLookup on purpose of lifetime: members are destroyed in reverse order, so
    // the module is closed before its folder is deleted.
    QTemporaryDir FFolder;
    std::unique_ptr<TLXDictionaryModule> FLookup;
};

[[noreturn]] void VerifyFailed(const QString &file, const QString &what)
{
    throw EModuleVerifyError(QStringLiteral("%1: %2").arg(file, what));
}

// The verses named by the vrl tags of a text.
std::vector<int32_t> VrlFirstVerses(const QString &text)
{
    // Items are hexadecimal and separated by commas, and whatever follows a plus is dropped:
    // "<vrl:1F+2,3A>" gives 31 and 58.
    static const QRegularExpression tag(QStringLiteral("<vrl:([0-9A-F+,]+)>"));
    std::vector<int32_t> verses;
    for (auto it = tag.globalMatch(text); it.hasNext();)
        for (const QString &item : it.next().captured(1).split(u','))
            verses.push_back(item.section(u'+', 0, 0).toInt(nullptr, 16));
    return verses;
}

// What the reader gives back for a text: text stored as 7-bit bytes loses its leading blanks and line breaks.
QString ReadBack(const QString &text)
{
    // One character from 0x80 up is enough for the text to be expected back unchanged. The
    // trimming below applies to texts that are ASCII throughout.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        return text;
    qsizetype skip = 0;
    // Stops before the last character, so a text of blanks alone keeps one of them. For an empty
    // text the bound is -1 and the loop does not run.
    while (skip < text.size() - 1 && text[skip].unicode() <= 32)
        ++skip;
    return text.mid(skip);
}

// Compares one stored text with the specification and then checks the links the other way round:
// each verse its vrl tags begin with must list this entry. The later verses of a range are not
// looked up.
void VerifyEntry(const TLXDictionaryModule &module, int32_t entry, const QString &expected, const QString &file)
{
    const QString text = module.GetEntryText(entry);
    if (text != ReadBack(expected))
        VerifyFailed(file, QStringLiteral("entry %1 reads back differently").arg(entry));
    for (const int32_t verse : VrlFirstVerses(text)) {
        // The tags count verses from 1 while GetVerseLinks is asked with a number one lower, so
        // verse 1 of the tag is index 0 here.
        const TEntryIndexArray links = module.GetVerseLinks(verse - 1);
        if (std::find(links.begin(), links.end(), entry) == links.end())
            VerifyFailed(file, QStringLiteral("entry %1 is not linked from verse %2").arg(entry).arg(verse));
    }
}

void VerifyCommentary(const TLibraryModuleSpec &spec, const TLXBibleModule &kjv, const QString &file)
{
    const TLXCommentaryModule module(file, false);
    // A commentary has an entry slot for every verse of the Bible, commented or not. The comments
    // themselves are counted by RealEntryCount below.
    if (module.ModuleBuildType() != TModuleBuildType::mbtOfficial || module.EntryCount() != BibleVerseCount)
        VerifyFailed(file, QStringLiteral("not an official commentary of %1 verses").arg(BibleVerseCount));
    // Keyed by global verse number, so walking the map gives Bible order whatever the order of
    // spec.Entries. The titles read from the module are compared in that order.
    std::map<int32_t, QString> expected;
    QStringList titles;
    const std::shared_ptr<IVerseRefStringParser> parser = NewVerseRefStringParser(kjv, false);
    for (const TLXBuildEntry &entry : spec.Entries) {
        // Parsing each title back into a verse proves that it can be read as a reference, and
        // gives the key under which its text is expected.
        const TVerseRangeList ranges = parser->ParseString(entry.Title, true, true);
        if (ranges.empty())
            VerifyFailed(file, QStringLiteral("title %1 is no verse").arg(entry.Title));
        expected[ranges.front().First] = entry.Text();
    }
    for (const auto &[verse, text] : expected)
        titles << VerseTitle(kjv, verse);
    if (module.RealEntryCount() != static_cast<int32_t>(expected.size()) || module.EntryTitles() != titles)
        VerifyFailed(file,
                     QStringLiteral("%1 comments instead of %2").arg(module.RealEntryCount()).arg(expected.size()));
    int n = 0;
    // With a step of 97 the comments at positions 0, 97, 194 and so on are compared. The entry
    // number of a comment is its verse number less one.
    for (const auto &[verse, text] : expected)
        if (n++ % SampleStep == 0)
            VerifyEntry(module, verse - 1, text, file);
}

void VerifyBook(const TLibraryModuleSpec &spec, const QString &file)
{
    const TLXDictionaryModule module(file, false);
    if (module.ModuleBuildType() != TModuleBuildType::mbtOfficial ||
        module.EntryCount() != static_cast<int32_t>(spec.Entries.size()))
        VerifyFailed(file,
                     QStringLiteral("%1 entries instead of %2").arg(module.EntryCount()).arg(spec.Entries.size()));
    QStringList titles;
    QHash<QString, int> uses;
    // Counts how often each title occurs, because a text can be looked up by title only when the
    // title is unique.
    for (const TLXBuildEntry &entry : spec.Entries) {
        titles << entry.Title;
        ++uses[entry.Title];
    }
    QStringList stored = module.EntryTitles();
    // The module may keep its entries in another order than the export, so both lists are sorted
    // the same way. The comparison then still notices a missing, added or changed title, repeated
    // ones included.
    CollationSort(titles);
    CollationSort(stored);
    if (stored != titles)
        VerifyFailed(file, QStringLiteral("the titles differ from the export"));
    for (size_t i = 0; i < spec.Entries.size(); i += SampleStep) {
        const TLXBuildEntry &entry = spec.Entries[i];
        // indexOf would find just the first of several equal titles and could compare the wrong
        // text. Such a sample is passed over, not replaced by a neighbour.
        if (uses.value(entry.Title) != 1)
            continue;
        VerifyEntry(module, static_cast<int32_t>(module.EntryTitles().indexOf(entry.Title)), entry.Text(), file);
    }
}

} // namespace

std::vector<TSwordEntry> ExportMhcc(const QString &swordFolder, const QString &mod2Imp)
{
    const QString conf = ReadFile(swordFolder + QStringLiteral("/mods.d/mhcc.conf"));
    // The multiline option lets the anchors match at each line of the configuration instead of at
    // the ends of the whole text.
    static const QRegularExpression driver(QStringLiteral("^ModDrv=.*$"), QRegularExpression::MultilineOption);
    // Captures the path without the leading "./" and without a closing slash: "DataPath=./a/b/"
    // gives "a/b". With the slash kept, the parent folder taken below would be "a/b" itself, the
    // very name the link needs.
    static const QRegularExpression dataPath(QStringLiteral("^DataPath=\\./(.*?)/?$"),
                                             QRegularExpression::MultilineOption);
    const QString path = dataPath.match(conf).captured(1);
    if (path.isEmpty())
        throw ELibrarySourceError(QStringLiteral("mhcc.conf names no data path"));
    // The folder lives until this function returns, which covers the export at the end. The
    // entries are returned by value and do not depend on it.
    QTemporaryDir privateFolder;
    const QDir folder(privateFolder.path());
    // Makes only the parent of the data path. The last part has to stay free because the link is
    // created under that name.
    if (!folder.mkpath(QStringLiteral("mods.d")) || !folder.mkpath(QFileInfo(folder.filePath(path)).path()))
        throw ELibrarySourceError(QStringLiteral("Cannot make a SWORD folder in %1").arg(folder.path()));
    QString fixed = conf;
    fixed.replace(driver, QStringLiteral("ModDrv=zCom"));
    WriteModuleFile(folder.filePath(QStringLiteral("mods.d/mhcc.conf")), fixed.toUtf8());
    if (!QFile::link(swordFolder + u'/' + path, folder.filePath(path)))
        throw ELibrarySourceError(QStringLiteral("Cannot link the MHCC data into %1").arg(folder.path()));
    return ExportSwordModule(QStringLiteral("MHCC"), mod2Imp, folder.path());
}

TLibraryModuleSpec MhccModule(const std::vector<TSwordEntry> &entries, const TLXBibleModule &kjv)
{
    // Checked before any conversion, so an export with missing or repeated keys stops here instead
    // of producing a plausible but wrong module.
    if (static_cast<int>(entries.size()) != MhccExpectedKeys)
        throw ELibrarySourceError(QStringLiteral("The MHCC export has %1 keys instead of %2: the module's driver or "
                                                 "data is not what the maker expects")
                                      .arg(entries.size())
                                      .arg(MhccExpectedKeys));
    // The place of a name in this list plus one is used as the book number, so the list must be
    // complete: one missing name would shift the books after it.
    const QStringList books = SwordBookNames(entries);
    if (books.size() != BibleBookCount)
        throw ELibrarySourceError(QStringLiteral("The MHCC export names %1 books").arg(books.size()));
    // Text per verse; introductions gathered per chapter, put before that chapter's verse 1.
    std::map<int32_t, QString> verses;
    std::map<int32_t, QString> introductions;
    for (const TSwordEntry &entry : entries) {
        TSwordVerseKey key;
        if (!ParseSwordVerseKey(entry.Key, key))
            continue;
        // A name that is not in the list gives -1 + 1 = 0. FixedVerseNumber answers 0 for book 0,
        // and the entry is then refused below.
        const int book = static_cast<int>(books.indexOf(key.Book)) + 1;
        const QString html = MhccEntryToHtml(entry.Text);
        // Entries without visible text are dropped before their verse is checked, so an empty
        // entry under an odd key does no harm.
        if (!HtmlHasText(html))
            continue;
        if (key.Verse == 0) {
            // Chapter 0 is a book's introduction and is raised to 1. The introductions of the book
            // and of its first chapter thus meet under one verse and are joined in the order of
            // the export.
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
    // Runs after all entries are read, since an introduction must come before the whole text of
    // its verse. Indexing creates an empty text where verse 1 has no comment, so the introduction
    // still gets an entry.
    for (const auto &[verse, html] : introductions)
        verses[verse] = html + verses[verse];
    TLibraryModuleSpec spec;
    spec.FileName = QStringLiteral("MHCC.lx8cmty");
    spec.Title = QStringLiteral("Matthew Henry's Concise Commentary");
    spec.ShortTitle = QStringLiteral("MHCC");
    spec.AuthorDetail = QStringLiteral("Matthew Henry's Concise Commentary on the Whole Bible. Public domain.");
    spec.IsCommentary = true;
    for (const auto &[verse, html] : verses)
        spec.Entries.push_back({VerseTitle(kjv, verse), QStringList{html}});
    return spec;
}

TLibraryModuleSpec NaveModule(const std::vector<TSwordEntry> &entries, const TLXBibleModule &kjv, int *unresolvedLinks)
{
    // All titles are gathered before any text is converted, because a topic may refer to one that
    // comes later in the export.
    QStringList titles;
    for (const TSwordEntry &entry : entries)
        titles << entry.Key;
    TTopicResolver resolver(titles, kjv);
    TLibraryModuleSpec spec;
    spec.FileName = QStringLiteral("Nave.lx8book");
    spec.Title = QStringLiteral("Nave's Topical Bible");
    spec.ShortTitle = QStringLiteral("Nave");
    spec.AuthorDetail = QStringLiteral("Orville J. Nave, Nave's Topical Bible. Public domain.");
    spec.WriteStemmedHashes = true;
    for (const TSwordEntry &entry : entries) {
        const QString html =
            NaveEntryToHtml(entry.Text, [&](const QString &target) { return resolver.Resolve(target); });
        spec.Entries.push_back({entry.Key, QStringList{html}});
    }
    // Read after the loop, when the count is complete. It counts distinct targets, so one missing
    // topic named by ten entries adds one.
    if (unresolvedLinks)
        *unresolvedLinks = resolver.Unresolved();
    return spec;
}

TLibraryModuleSpec StrongsLexiconModule(const std::vector<TSwordEntry> &entries, bool hebrew)
{
    std::vector<QString> texts;
    std::vector<bool> seen;
    for (const TSwordEntry &entry : entries) {
        bool ok = false;
        const int number = entry.Key.toInt(&ok, 10);
        // Keys that are not numbers are skipped. The upper limit also bounds the two tables, which
        // grow to the highest number seen.
        if (!ok || number < 1 || number > 99999)
            continue;
        // Growing to the number itself leaves the numbers in between unseen: after 3 and then 7,
        // the places for 4 to 6 stay empty until their keys arrive.
        if (number > static_cast<int>(texts.size())) {
            texts.resize(static_cast<size_t>(number));
            seen.resize(static_cast<size_t>(number), false);
        }
        // The first text of a number is kept. Keys are compared as numbers, so "0430" and "430"
        // count as the same one.
        if (seen[static_cast<size_t>(number - 1)])
            continue;
        seen[static_cast<size_t>(number - 1)] = true;
        texts[static_cast<size_t>(number - 1)] = entry.Text;
    }
    TLibraryModuleSpec spec;
    spec.ShortTitle = hebrew ? QStringLiteral("StrHeb") : QStringLiteral("StrGrk");
    spec.FileName = spec.ShortTitle + QStringLiteral(".lx8book");
    spec.Title = hebrew ? QStringLiteral("Strong's Hebrew Lexicon") : QStringLiteral("Strong's Greek Lexicon");
    spec.AuthorDetail = QStringLiteral("James Strong, Dictionary of the %1 words. Public domain.")
                            .arg(hebrew ? QStringLiteral("Hebrew and Chaldee") : QStringLiteral("Greek"));
    const QChar letter = hebrew ? u'H' : u'G';
    for (size_t i = 0; i < texts.size(); ++i) {
        // Pads to at least four digits: 430 becomes "H0430", while a five-digit number keeps all
        // its digits.
        const QString title = QStringLiteral("%1%2").arg(letter).arg(i + 1, 4, 10, QChar(u'0'));
        // A number without a key still gets its title, without text, so the entry at position i
        // stays number i + 1.
        if (seen[i])
            spec.Entries.push_back({title, StrongsLexiconEntryLines(texts[i], hebrew)});
        else
            spec.Entries.push_back({title, std::nullopt});
    }
    return spec;
}

QString WriteLibraryModule(const TLibraryModuleSpec &spec, const TLXBibleModule &kjv, const QString &folder)
{
    QByteArray image;
    BuildResourceModule(nullptr, {}, spec.IsCommentary, spec.Entries, spec.Title, spec.ShortTitle, spec.ShortTitle,
                        spec.AuthorDetail, true, LXModuleHashStartOfficial, image, kjv, nullptr, 8,
                        spec.WriteStemmedHashes, false);
    const QString file = QDir(folder).filePath(spec.FileName);
    // The checks below open the finished file, so it has to be written first. When they raise, the
    // file stays in the folder.
    WriteModuleFile(file, image);
    if (spec.IsCommentary)
        VerifyCommentary(spec, kjv, file);
    else
        VerifyBook(spec, file);
    return QStringLiteral("%1: %2 bytes, %3 entries").arg(file).arg(image.size()).arg(spec.Entries.size());
}
