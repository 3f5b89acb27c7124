// What the search tool tests share.
#include "tests/tools/search/SearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseRefStringParser.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "settings/LXSettings.h"

void TSearchTestMain::LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms,
                                               const QString &searchModule, const QString &searchVerb,
                                               TLXBibleSearchDataStruct &searchData)
{
    // The base runs first. It gets searchData by reference and may change it, so the record holds
    // the state after the call.
    TPanelsTestMain::LoadBibleSearchVerseList(verses, searchTerms, searchModule, searchVerb, searchData);
    // Of the search keys just their number is kept.
    Searches.push_back({verses, searchTerms, searchModule, searchVerb, searchData.Options, searchData.Evaluate,
                        searchData.SearchResultKeysData.Count()});
}

void TSearchTestMain::LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                                    TLXBibleModule *bible)
{
    TPanelsTestMain::LoadVerseList(verses, panelCaption, desc, bible);
    VerseLists.push_back({verses, panelCaption, desc, bible});
}

void TSearchTest::SetUpTestSuite()
{
    Library = OpenSuiteLibrary();
    ASSERT_NE(Library, nullptr) << "the default library was not built";
}

void TSearchTest::TearDownTestSuite()
{
    // Cleared before the release, so that no pointer to a closed library remains.
    Library = nullptr;
    ReleaseSuiteLibrary();
}

void TSearchTest::SetUp()
{
    // Repeats the suite's check, so a missing library fails the test here before its KJV is read
    // below.
    ASSERT_NE(Library, nullptr);
    Main = std::make_unique<TSearchTestMain>();
    Answers = std::make_unique<TDialogAnswers>();
    BiblePanel = std::make_unique<TFakeBibleViewer>(Library->KJV);
    BiblePanel->SetVerse(KJVVerse(QStringLiteral("John 3:16")), false, false);
    // Main gets a plain pointer while the fixture owns the panel. TearDown therefore takes the
    // pointer back before it destroys the panel, and destroys Main last.
    Main->BiblePanel = BiblePanel.get();
}

void TSearchTest::TearDown()
{
    Main->BiblePanel = nullptr;
    BiblePanel.reset();
    Answers.reset();
    Main.reset();
}

int KJVVerse(const QString &reference)
{
    const TVerseRangeList ranges = NewVerseRefStringParser(*ReferenceBible, true)->ParseString(reference, true, true);
    // Takes the first verse of the first range, so "Matt 1-5" would give Matt 1:1. A reference
    // that yields no range gives 0.
    return ranges.empty() ? 0 : ranges.front().First;
}
