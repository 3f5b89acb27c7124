// Shared pieces of the study-tool tests: a fixture Bible whose verses carry Strong's tags as the default KJV writes
// them ("$" and four hexadecimal digits), and collations over it.
#pragma once

#include "engine/bible/LX5Bible.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "tests/support/BibleFixture.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeMain.h"
#include "tools/study/LXEsiIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Global verse numbers of the tagged verses: 10 to 12 in Genesis 1, 40 in Genesis 2, 80 in Genesis 3, 120 in
// Genesis 5, 160 in Genesis 6, 200 in Genesis 8.
TLXBibleModuleDescription TaggedFixtureBible();

class TPanelsLibrary;

// The fake main window that also keeps the Bible and the search data of each Bible search it is handed.
class TStudyTestMain : public TFakeMain
{
public:
    void LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms, const QString &searchModule,
                                  const QString &searchVerb, TLXBibleSearchDataStruct &searchData) override;

    std::vector<TLXBibleSearchDataStruct> BibleSearches;
};

// Tests over the default library (KJV, WEB, KJVSL, lexicons) opened once, with the settings at their defaults, a fake
// main window and answered dialogs per test.
class TStudyKJVTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static inline TPanelsLibrary *Library = nullptr;
    std::unique_ptr<TStudyTestMain> Main;
    std::unique_ptr<TDialogAnswers> Answers;
};

// Opens the default library and loads the settings defaults once per process; false when the library is missing.
bool OpenStudyLibrary();
TPanelsLibrary *StudyLibrary();

class TStudyFixtureBibleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // A completed collation of text over the fixture (stemming off) within ranges.
    static std::unique_ptr<TLXEsiIndex> Collated(const QString &text, const TVerseRangeList &ranges = {});
    static std::vector<int> ListOf(const TVerseList &verses) { return std::vector<int>(verses.begin(), verses.end()); }

    static inline TTestFolder *Folder = nullptr;
    static inline TLXBibleModule *Bible = nullptr;
};
