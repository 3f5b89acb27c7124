// The quick concordance: its search request and status text on tables, a tab searching the default library's KJV as
// the user types, and the window with its tabs, captions, closing and settings.
#include "contracts/lxIntf_QuickConcordance.h"
#include "tools/concordance/lxDlg_QuickConcordanceSettings.h"
#include "tools/concordance/lxForm_QuickConcordance.h"
#include "tools/concordance/lxFrame_QuickConcordance.h"
#include "tools/concordance/lxQuickConcordanceSearch.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/BibleFixture.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// --- the request

TEST(QuickConcordanceRequest, MethodsAndExpressions)
{
    struct TCase
    {
        int Method;
        const char *Text;
        bool Evaluate;
        bool Or;
    };
    const TCase cases[] = {
        {0, "faith hope", true, false},     {1, "faith hope", true, true},    {2, "faith hope", false, false},
        {3, "faith hope", true, false},     {7, "faith hope", false, false},  {2, "faith & hope", true, false},
        {2, "\"faith hope\"", true, false}, {1, "faith | hope", true, false}, {2, "!faith", true, false},
    };
    const bool stemming = QuickConcordanceSearchStemming;
    QuickConcordanceSearchStemming = false;
    for (const TCase &c : cases) {
        QuickConcordanceSearchDefault = c.Method;
        TLXBibleSearchDataStruct data;
        data.Options.Include(bsoCaseSensitive);
        InitQuickConcordanceSearchData(data, nullptr, TVerseRangeList{{1, 5}}, QString::fromUtf8(c.Text));
        EXPECT_EQ(data.Evaluate, c.Evaluate) << c.Method << c.Text;
        EXPECT_EQ(data.Options.Contains(bsoDefaultOR), c.Or) << c.Method << c.Text;
        EXPECT_FALSE(data.Options.Contains(bsoCaseSensitive)) << "every field is cleared first";
        EXPECT_EQ(data.Text, QString::fromUtf8(c.Text));
        EXPECT_EQ(data.Ranges, (TVerseRangeList{{1, 5}}));
    }
    QuickConcordanceSearchDefault = 2;
    QuickConcordanceSearchStemming = stemming;
}

} // namespace

// --- the status text

namespace {

TEST(QuickConcordanceStatus, CountsReferencesAndHints)
{
    TTestFolder folder;
    TLXBibleModule bible(WriteBibleFixture(folder, WholeBibleFixture()));
    TLXBibleSearchDataStruct data;
    data.Bible = &bible;
    data.Text = QStringLiteral("love");
    data.Ranges = {{1, BibleVerseCount}};
    TQuickConcordanceStatus status;
    status.Data = &data;
    data.SearchResultKeysData.SearchProperties.MatchCount = 2;
    status.VerseCount = 1;
    status.MatchedStrings = {QStringLiteral("love")};
    EXPECT_EQ(QuickConcordanceStatusCaption(status), QStringLiteral("2 matches in 1 verse, Gen-Rev. Found: love."));
    data.SearchResultKeysData.SearchProperties.MatchCount = 1;
    EXPECT_EQ(QuickConcordanceStatusCaption(status), QStringLiteral("1 match in 1 verse, Gen-Rev. Found: love."));
    // The matched strings stop once the text passed 200 characters.
    status.MatchedStrings.clear();
    for (int i = 0; i < 60; ++i)
        status.MatchedStrings << QStringLiteral("word%1").arg(i);
    const QString cut = QuickConcordanceStatusCaption(status);
    EXPECT_TRUE(cut.endsWith(QStringLiteral(" ") + QChar(0x2026) + u'.')) << cut.toStdString();
    EXPECT_GT(cut.size(), 200);
    EXPECT_LT(cut.size(), 220);
    // No match: the references, then the excluded-range note before the suggestions hint.
    data.SearchResultKeysData.SearchProperties.MatchCount = 0;
    data.Ranges = {{1, 23145}};
    status.VerseCount = 0;
    EXPECT_EQ(QuickConcordanceStatusCaption(status), QStringLiteral("No matches (Gen-Mal)."));
    status.HaveSuggestions = true;
    EXPECT_EQ(QuickConcordanceStatusCaption(status),
              QStringLiteral("No matches (Gen-Mal). Press Enter for suggested alternatives."));
    status.ExcludedByScope = true;
    EXPECT_EQ(QuickConcordanceStatusCaption(status),
              QStringLiteral("No matches (Gen-Mal). Matches were excluded by search range."));
    // Hits a damaged module did not let the search check are counted after the result, before the hints.
    data.SearchResultKeysData.SearchProperties.UnreadVerses = {{5, QStringLiteral("bad")}, {9, QStringLiteral("bad")}};
    status.ExcludedByScope = false;
    EXPECT_EQ(QuickConcordanceStatusCaption(status),
              QStringLiteral("No matches (Gen-Mal). 2 not checked (the module is damaged). Press Enter for suggested "
                             "alternatives."));
    data.SearchResultKeysData.SearchProperties.MatchCount = 1;
    // The verses counted are those the list shows: the unread ones are counted apart, one the word index found as a
    // match that cannot be shown.
    data.SearchResultKeysData.SearchProperties.UnreadVerses.back().Found = true;
    status.VerseCount =
        QuickConcordanceListedVerses({3, 5, 7, 9, 11}, data.SearchResultKeysData.SearchProperties.UnreadVerses);
    status.MatchedStrings = {QStringLiteral("love")};
    EXPECT_EQ(QuickConcordanceStatusCaption(status),
              QStringLiteral("1 match in 3 verses, Gen-Mal. Found: love. 1 not checked and 1 cannot be shown (the "
                             "module is damaged)."));
    EXPECT_EQ(QuickConcordanceListedVerses({5, 9}, data.SearchResultKeysData.SearchProperties.UnreadVerses), 0);
    EXPECT_EQ(QuickConcordanceListedVerses({1, 2}, data.SearchResultKeysData.SearchProperties.UnreadVerses), 2);
    data.SearchResultKeysData.SearchProperties.UnreadVerses.clear();
    data.SearchResultKeysData.SearchProperties.MatchCount = 0;
    status.VerseCount = 0;
    // References longer than 25 characters end in an ellipsis at the 25th.
    data.Ranges = {{1, 1}, {100, 100}, {2000, 2000}, {5000, 5000}, {9000, 9000}};
    const QString references = QuickConcordanceReferences(data);
    EXPECT_EQ(references.size(), 25);
    EXPECT_EQ(references.back(), QChar(0x2026));
    status.Searching = true;
    EXPECT_EQ(QuickConcordanceStatusCaption(status), QStringLiteral("Searching..."));
    status.Searching = false;
    data.Text.clear();
    EXPECT_EQ(QuickConcordanceStatusCaption(status), QString());
    status.Error = QStringLiteral("Bad pattern.");
    EXPECT_EQ(QuickConcordanceStatusCaption(status), QStringLiteral("Bad pattern."));
}

} // namespace
