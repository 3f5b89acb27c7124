// The tagged fixture Bible of the study-tool tests.
#include "tests/tools/study/StudyTestSupport.h"

#include "engine/bible/LXStrongs.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/TestSupport.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Opens the default library and the Strong's lexicon once for the whole process, and builds the
// small tagged Bible for tests that need known verses. The suites borrow the shared modules
// through plain pointers, while each test gets its own fake main window and dialog answers.
// OpenStudyLibrary has to succeed before StudyLibrary returns anything but null. The modules are
// released by a routine that runs as the application object is destroyed.
std::unique_ptr<TPanelsLibrary> OpenedLibrary;
std::unique_ptr<TLXStrongsDataModule> OpenedStrongs;

} // namespace

void TStudyTestMain::LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms,
                                              const QString &searchModule, const QString &searchVerb,
                                              TLXBibleSearchDataStruct &searchData)
{
    TFakeMain::LoadBibleSearchVerseList(verses, searchTerms, searchModule, searchVerb, searchData);
    // Stores a copy after the base class has logged the call, so a test can look at the search
    // data once the caller's own structure is gone.
    BibleSearches.push_back(searchData);
}

bool OpenStudyLibrary()
{
    // The static's initializer runs this block on the first call alone. The modules are opened
    // outside it, under their own null checks, so a missing lexicon file is looked for again on
    // the next call.
    static bool once = [] {
        InitSettingsDefaults();
        TLXColorProfile::ApplyStartupDefaultColors();
        if (!FormGlobalImageLists)
            new TFormGlobalImageLists(nullptr);
        // The modules go while the application and the search threads still exist, not among the static objects.
        qAddPostRoutine([] {
            // The global pointer is cleared before its owner, so it does not dangle while the
            // modules are torn down.
            GlobalStrongsData = nullptr;
            OpenedStrongs.reset();
            OpenedLibrary.reset();
        });
        return true;
    }();
    Q_UNUSED(once);
    if (!OpenedLibrary)
        OpenedLibrary = std::make_unique<TPanelsLibrary>();
    const QString strongs = BuiltProgramFolder() + QStringLiteral("/stgdat.lx8");
    if (!OpenedStrongs && QFile::exists(strongs)) {
        OpenedStrongs = std::make_unique<TLXStrongsDataModule>(strongs);
        GlobalStrongsData = OpenedStrongs.get();
    }
    return OpenedLibrary->Complete() && GlobalStrongsData;
}

TPanelsLibrary *StudyLibrary()
{
    return OpenedLibrary.get();
}

void TStudyKJVTest::SetUpTestSuite()
{
    // A failure returns before Library is set, and the null check in SetUp then fails each test of
    // the suite.
    ASSERT_TRUE(OpenStudyLibrary()) << "the default library is missing from "
                                    << TPanelsLibrary::ModulesFolder().toStdString();
    Library = StudyLibrary();
}

void TStudyKJVTest::TearDownTestSuite()
{
    // Drops the borrowed pointer alone; the modules stay open for the next suite.
    Library = nullptr;
}

void TStudyKJVTest::SetUp()
{
    ASSERT_NE(Library, nullptr);
    Main = std::make_unique<TStudyTestMain>();
    Answers = std::make_unique<TDialogAnswers>();
}

void TStudyKJVTest::TearDown()
{
    Answers.reset();
    Main.reset();
}

TLXBibleModuleDescription TaggedFixtureBible()
{
    auto g = [](const char *number) { return G + QString::fromLatin1(number); };
    auto h = [](const char *number) { return H + QString::fromLatin1(number); };
    // A tag follows its word directly, and its hexadecimal digits are the Strong's number: $001A
    // is 26, so G26. The rows vary what a collation meets: bracketed words, two numbers on one
    // word, the same number twice on one word, repeats within a verse, an ampersand and a
    // possessive.
    TLXBibleModuleDescription d = WholeBibleFixture({
        {10, QStringLiteral("Love") + h("$1D32") + " is here."},
        {11, QStringLiteral("my love") + h("$06C2") + " and love" + h("$00A0") + "."},
        {12, QStringLiteral("[the] love") + g("$001A") + g("$0E04") + " of God" + g("$090C") + "."},
        {40, QStringLiteral("love") + g("$001A") + ", love" + g("$0019") + " and love" + g("$14F8") + "; I love" +
                 g("$001A") + "."},
        {80, QStringLiteral("God") + g("$090C") + " is" + g("$081C") + " love" + g("$001A") + "."},
        {120, QStringLiteral("Zeal love") + g("$001A") + "; abide love" + g("$001A") + "."},
        {160, QStringLiteral("love") + h("$01AE") + h("$01AE") + h("$0002") + "."},
        {200, QStringLiteral("R&D love") + g("$0026") + "; love's" + h("$1D32") + "."},
    });
    d.StrongsAvailable = true;
    return d;
}

void TStudyFixtureBibleTest::SetUpTestSuite()
{
    // The Bible is a file inside the folder, so the folder comes first and, in the teardown, goes
    // last.
    Folder = new TTestFolder;
    Bible = new TLXBibleModule(WriteBibleFixture(*Folder, TaggedFixtureBible()));
}

void TStudyFixtureBibleTest::TearDownTestSuite()
{
    delete Bible;
    Bible = nullptr;
    delete Folder;
    Folder = nullptr;
}

std::unique_ptr<TLXEsiIndex> TStudyFixtureBibleTest::Collated(const QString &text, const TVerseRangeList &ranges)
{
    auto index = std::make_unique<TLXEsiIndex>();
    index->Collate(*Bible, ranges, {}, text, 1, nullptr);
    return index;
}
