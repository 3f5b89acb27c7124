// The program's guide: the copy compiled into the program against its source folder, the links and pictures of every
// section, one section per help context, the search and its order, and the document of the printed manual.
#include "shell/windows/LXGuide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

// The macro is a string literal that the compiler joins with the rest of the path, so the tests
// read the source tree whatever the working directory is.
const QString SourceFolder = QStringLiteral(LECTRIX_SOURCE_DIR "/resources/guide");

// Returns what the first capture group caught in each match, in text order, so a pattern needs one
// group. With href="lxhelp:([^"]*)" a link to lxhelp:verse-format yields "verse-format".
QStringList Matches(const QString &text, const QString &pattern)
{
    QStringList found;
    const QRegularExpression expression(pattern);
    for (QRegularExpressionMatchIterator it = expression.globalMatch(text); it.hasNext();)
        found.append(it.next().captured(1));
    return found;
}

// A file that cannot be opened gives an empty string rather than an error, so callers must check
// that they got something.
QString ReadSource(const QString &name)
{
    QFile file(SourceFolder + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Counts the sections straight from contents.json, without TLXGuide, to give the tests a number
// the class did not produce itself. Unreadable or invalid JSON counts as 0.
int SectionsInContents()
{
    const QJsonDocument contents = QJsonDocument::fromJson(ReadSource(QStringLiteral("contents.json")).toUtf8());
    int count = 0;
    for (const QJsonValue &chapter : contents[QStringLiteral("chapters")].toArray())
        count += int(chapter[QStringLiteral("sections")].toArray().size());
    return count;
}

} // namespace

TEST(Guide, CompiledGuideHoldsEverySectionOfTheSourceFolder)
{
    // The same class reads both copies, once from the program's resources and once from the
    // folder, so a difference points to the data and not to the reading.
    const TLXGuide &compiled = TLXGuide::Instance();
    const TLXGuide source(SourceFolder);
    // Guards the comparison below: if contents.json could not be read, 0 would equal 0 and an
    // empty guide would pass.
    ASSERT_GT(SectionsInContents(), 40);
    // A page missing from the resource list (or from the folder) would leave its section out.
    EXPECT_EQ(int(compiled.Sections().size()), SectionsInContents());
    // The loop uses one index for both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(compiled.Sections().size(), source.Sections().size());
    for (size_t i = 0; i < source.Sections().size(); ++i) {
        EXPECT_EQ(compiled.Sections()[i].Id, source.Sections()[i].Id);
        EXPECT_EQ(compiled.Sections()[i].Contexts, source.Sections()[i].Contexts);
        // Compares the finished pages, so a stale section text or picture in the program shows up
        // as well.
        EXPECT_EQ(compiled.SectionPage(int(i)), source.SectionPage(int(i))) << source.Sections()[i].Id.toStdString();
    }
    EXPECT_EQ(compiled.Title(), QStringLiteral("Lectrix User's Guide"));
}

TEST(Guide, EveryLinkAndPictureLeadsSomewhereAndEveryPictureIsUsed)
{
    const TLXGuide &guide = TLXGuide::Instance();
    // Collects the pictures that sections refer to; the folder is held against it after the loop.
    std::set<QString> used;
    for (size_t i = 0; i < guide.Sections().size(); ++i) {
        const QString id = guide.Sections()[i].Id;
        // The source text is searched because the finished page no longer contains the picture
        // references.
        const QString raw = ReadSource(QStringLiteral("sections/") + id + QStringLiteral(".html"));
        EXPECT_FALSE(guide.SectionText(int(i)).isEmpty()) << id.toStdString();
        // A link names a section id, and SectionIndex gives a negative number for an id it does
        // not know.
        for (const QString &target : Matches(raw, QStringLiteral("href=\"lxhelp:([^\"]*)\"")))
            EXPECT_GE(guide.SectionIndex(target), 0) << id.toStdString() << " links to " << target.toStdString();
        for (const QString &picture : Matches(raw, QStringLiteral("src=\"guide-picture:([^\"]*)\""))) {
            EXPECT_TRUE(QFileInfo::exists(SourceFolder + QStringLiteral("/pictures/") + picture))
                << picture.toStdString();
            used.insert(picture);
        }
        // The page shows pictures inlined: nothing outside the page is asked for.
        const QString page = guide.SectionPage(int(i));
        EXPECT_FALSE(page.contains(QStringLiteral("guide-picture:"))) << id.toStdString();
        // With equal counts, each picture in the source has become inline PNG data; a picture left
        // out or in another format would make the page's count smaller.
        EXPECT_EQ(page.count(QStringLiteral("src=\"data:image/png;base64,")), raw.count(QStringLiteral("<img")));
    }
    // The opposite direction: a file in the folder that no section refers to is reported as
    // unused.
    for (const QString &file : QDir(SourceFolder + QStringLiteral("/pictures")).entryList(QDir::Files))
        EXPECT_TRUE(used.count(file)) << "unused picture " << file.toStdString();
}

TEST(Guide, EachHelpContextHasOneSection)
{
    const TLXGuide &guide = TLXGuide::Instance();
    std::set<int> contexts;
    for (const TLXGuideSection &section : guide.Sections())
        for (int context : section.Contexts) {
            // insert reports false in second when the number is already there, so a context
            // claimed twice, even within one section, fails.
            EXPECT_TRUE(contexts.insert(context).second) << context;
            // Goes from the context back to its section, which must be the one that lists it.
            EXPECT_EQ(guide.Sections()[size_t(guide.SectionForContext(context))].Id, section.Id);
        }
    // The contexts of the program's windows, each with its section.
    for (int context :
         {1020, 1240, 1250, 1270, 1280, 1290, 1300, 1320, 1330, 1350, 1360, 1370, 1390, 1400, 1410, 1420, 1440, 1460,
          1470, 1480, 1510, 1520, 1530, 1540, 1550, 1560, 1570, 1590, 1600, 1610, 1650, 1701, 1702, 1704, 1705, 1713,
          1714, 1716, 1720, 1721, 1722, 1723, 1724, 1726, 1727, 1728, 1729, 1731, 1732, 1733, 1734, 1737, 1738, 1740})
        EXPECT_GE(guide.SectionForContext(context), 0) << context;
    // Contexts no section lists, 0 among them, give -1 and not some default section.
    EXPECT_EQ(guide.SectionForContext(0), -1);
    EXPECT_EQ(guide.SectionForContext(4242), -1);
    EXPECT_EQ(guide.SectionIndex(QStringLiteral("no-such-section")), -1);
}

TEST(Guide, SearchFindsSectionsByTheWordsOfTheirText)
{
    const TLXGuide &guide = TLXGuide::Instance();
    // Turns the found indexes into ids and keeps their order, since the order of the results is
    // tested too.
    const auto ids = [&guide](const QString &query) {
        QStringList found;
        for (int index : guide.Search(query))
            found.append(guide.Sections()[size_t(index)].Id);
        return found;
    };
    // A word only one section holds; case is ignored.
    EXPECT_EQ(ids(QStringLiteral("TUBALCAIN")), QStringList{QStringLiteral("prefs-additional-options")});
    // Every word must be there; punctuation only separates.
    EXPECT_EQ(ids(QStringLiteral("tubalcain, kjv")), QStringList{QStringLiteral("prefs-additional-options")});
    // One unknown word is enough to empty the result, although the other word alone finds a
    // section.
    EXPECT_TRUE(ids(QStringLiteral("tubalcain zzzyx")).isEmpty());
    // A word matches the start of longer words: "print" finds "Printing Verses" first, as its title holds the word.
    const QStringList printing = ids(QStringLiteral("print"));
    // Stops here if the list is too short, because front() below needs an entry.
    ASSERT_GE(printing.size(), 3);
    // Either of these two may come first; the test leaves the order between them open.
    EXPECT_TRUE(printing.front() == QStringLiteral("print-verses") ||
                printing.front() == QStringLiteral("print-book-range"));
    // Further down the list, sections are found by their text as well as by their title.
    EXPECT_TRUE(printing.contains(QStringLiteral("schedule-manager")));
    // Only word starts count: "rint" is inside words, never at their start.
    EXPECT_TRUE(ids(QStringLiteral("rint")).isEmpty());
    // A query without a single word finds nothing, rather than matching every section.
    EXPECT_TRUE(ids(QStringLiteral("  ,;  ")).isEmpty());
    EXPECT_TRUE(ids(QString()).isEmpty());
}

TEST(Guide, ManualHasEveryChapterOnANewPageAndLinksWithinItself)
{
    const TLXGuide &guide = TLXGuide::Instance();
    const QString manual = guide.ManualDocument();
    // Takes the heading texts of the chapters whatever their class is, even an empty one; a
    // heading with a tag inside would not match and would make the count too small.
    const QStringList chapters = Matches(manual, QStringLiteral("<h1 class=\"[^\"]*\">([^<]*)</h1>"));
    ASSERT_EQ(chapters.size(), qsizetype(guide.Chapters().size()));
    // The style below starts a new page before each h1; exactly one heading carries the class that
    // sets the first chapter apart.
    EXPECT_EQ(manual.count(QStringLiteral("<h1 class=\"lxguide-first\">")), 1);
    EXPECT_TRUE(manual.contains(QStringLiteral("h1 { font-size: 18pt; page-break-before: always;")));
    EXPECT_TRUE(manual.indexOf(guide.Title()) < manual.indexOf(chapters.front()));
    // These ids are the targets of the manual's internal links, so each section needs its own
    // heading with its id.
    for (const TLXGuideSection &section : guide.Sections())
        EXPECT_TRUE(manual.contains(QStringLiteral("<h2 id=\"%1\">").arg(section.Id))) << section.Id.toStdString();
    // In one document the program's own link scheme leads nowhere, so links have to become
    // fragments such as #verse-format, checked below.
    EXPECT_FALSE(manual.contains(TLXGuide::LinkScheme));
    EXPECT_FALSE(manual.contains(QStringLiteral("guide-picture:")));
    EXPECT_TRUE(manual.contains(QStringLiteral("href=\"#verse-format\"")));
}

TEST(Guide, UnreadableContentsGiveAnEmptyGuide)
{
    // Construction with a missing folder must not throw. It leaves empty lists, and a search over
    // them has to cope.
    const TLXGuide missing(QStringLiteral("/nonexistent/guide"));
    EXPECT_TRUE(missing.Sections().empty());
    EXPECT_TRUE(missing.Chapters().empty());
    EXPECT_TRUE(missing.Search(QStringLiteral("bible")).empty());
}
