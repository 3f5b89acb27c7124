// The module tree's pure rules: the title adjustment for "A, An, The", the bold match spans, the count label, and
// which modules the text and property filters hide.
#include "panels/lxFrame_ResourceTreeList_Model.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/panels/choosers/ChoosersTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TTitleCase
{
    const char *Title;
    const char *Shown;
};

TEST(ResourceTreeRules, TitlesMoveTheirArticleToTheEnd)
{
    const TTitleCase cases[] = {
        {"The Holy Bible", "Holy Bible, The"},
        {"An Exposition", "Exposition, An"},
        {"A Commentary on Romans", "Commentary on Romans, A"},
        {"THE BIBLE", "BIBLE, THE"},
        {"the  Gospel , ", "Gospel, the"},
        {"A 12", "12, A"},
        {"A _x", "_x, A"},
        // One character after the article is not enough; the first must be an ASCII word character.
        {"A B", "A B"},
        {"A \xC3\xA9"
         "clair",
         "A \xC3\xA9"
         "clair"},
        {"A -dash", "A -dash"},
        {"Theology of Paul", "Theology of Paul"},
        {"Another Book", "Another Book"},
        {"", ""},
    };
    for (const TTitleCase &c : cases)
        EXPECT_EQ(AdjustTitleForAThe(QString::fromUtf8(c.Title)), QString::fromUtf8(c.Shown)) << c.Title;
}

struct TSpanCase
{
    const char16_t *Text;
    const char16_t *Filter;
    std::vector<TMatchSpan> Spans;
};

TEST(ResourceTreeRules, MatchSpansFindEveryOccurrenceIgnoringCase)
{
    const TSpanCase cases[] = {
        {u"KJV", u"kj", {{0, 2}}},
        {u"King James Version (Kjv)", u"KJ", {{20, 2}}},
        {u"Kjv and kjv", u"KJ", {{0, 2}, {8, 2}}},
        // The search resumes after the previous match.
        {u"aaaa", u"aa", {{0, 2}, {2, 2}}},
        {u"aaa", u"aa", {{0, 2}}},
        {u"Nave", u"x", {}},
        {u"Nave", u"", {}},
        // Lower-casing that changes the length (dotted capital I) draws nothing bold.
        {u"\u0130stanbul", u"stan", {}},
    };
    for (const TSpanCase &c : cases) {
        EXPECT_EQ(FilterMatchSpans(QString::fromUtf16(c.Text), QString::fromUtf16(c.Filter)), c.Spans)
            << QString::fromUtf16(c.Text).toStdString();
    }
}

TEST(ResourceTreeRules, CountLabelWording)
{
    EXPECT_EQ(MatchingItemsText(0), QStringLiteral("No matching items."));
    EXPECT_EQ(MatchingItemsText(1), QStringLiteral("1 matching item."));
    EXPECT_EQ(MatchingItemsText(2), QStringLiteral("2 matching items."));
    EXPECT_EQ(MatchingItemsText(117), QStringLiteral("117 matching items."));
}

class ResourceTreeHiding : public TChoosersTest
{
protected:
    void SetUp() override
    {
        TChoosersTest::SetUp();
        Notes = Modules.AddBook(QStringLiteral("My Kjv Notes"), QStringLiteral("NOTES"), true);
        Remarks = Modules.AddCommentary(QStringLiteral("Remarks"), QStringLiteral("REM"), true);
    }

    TFixtureModules Modules;
    TLXDictionaryModule *Notes = nullptr;
    TLXCommentaryModule *Remarks = nullptr;
};

TEST_F(ResourceTreeHiding, TextMatchesShortTitleOrStoredTitle)
{
    ASSERT_FALSE(Notes->IsReadOnly());
    EXPECT_FALSE(ModuleHiddenByText(Library->KJV, QStringLiteral("kj")));
    EXPECT_FALSE(ModuleHiddenByText(Notes, QStringLiteral("kj")));
    EXPECT_TRUE(ModuleHiddenByText(Library->MHCC, QStringLiteral("kj")));
    EXPECT_FALSE(ModuleHiddenByText(Library->MHCC, QString()));
    EXPECT_FALSE(ModuleHiddenByText(Library->Nave, QStringLiteral("NAVE")));
}

TEST_F(ResourceTreeHiding, SuperFilters)
{
    TLXReferenceSet *stored = GlobalReferenceSets->New(QStringLiteral("Greek"));
    stored->AddModule(Library->StrGrk);
    TLXReferenceSetCollection working;
    working.Assign(*GlobalReferenceSets, true);
    TLXReferenceSet *copy = working.New(QStringLiteral("Copy of Greek"));
    copy->Assign(*stored, false);
    TLXReferenceSet *unrelated = working.New(QStringLiteral("New"));
    const std::vector<TLXModuleRef> visibleTabs = {Library->KJV, Library->MHCC};

    struct TCase
    {
        TResourceSuperFilter Filter;
        const TLXReferenceSet *Working;
        const std::vector<TLXModuleRef> *Tabs;
        TLXModuleRef Module;
        bool Hidden;
    };
    const TCase cases[] = {
        {sfAll, nullptr, nullptr, Library->KJV, false},
        {sfOnlyEditable, nullptr, nullptr, Library->KJV, true},
        {sfOnlyEditable, nullptr, nullptr, Library->Nave, true},
        {sfOnlyEditable, nullptr, nullptr, Notes, false},
        {sfOnlyEditable, nullptr, nullptr, Remarks, false},
        {sfExcludedFromSets, nullptr, nullptr, Library->StrGrk, true},
        {sfExcludedFromSets, nullptr, nullptr, Library->StrHeb, false},
        // Without the list of visible tabs nothing is hidden.
        {sfOnlyTabsVisible, nullptr, nullptr, Library->WEB, false},
        {sfOnlyTabsVisible, nullptr, &visibleTabs, Library->WEB, true},
        {sfOnlyTabsVisible, nullptr, &visibleTabs, Library->MHCC, false},
        // The working copy compares with the stored set of its GUID, or of the GUID it was copied from.
        {sfInOriginalSet, working.GetReferenceSet(0), nullptr, Library->StrGrk, false},
        {sfInOriginalSet, working.GetReferenceSet(0), nullptr, Library->StrHeb, true},
        {sfNotInOriginalSet, working.GetReferenceSet(0), nullptr, Library->StrGrk, true},
        {sfInOriginalSet, copy, nullptr, Library->StrHeb, true},
        {sfNotInOriginalSet, copy, nullptr, Library->StrHeb, false},
        {sfInOriginalSet, unrelated, nullptr, Library->StrHeb, false},
        {sfInOriginalSet, nullptr, nullptr, Library->StrHeb, false},
    };
    int row = 0;
    for (const TCase &c : cases) {
        TResourceFilterContext context;
        context.SuperFilter = c.Filter;
        context.WorkingRefSet = c.Working;
        context.ModulesWithVisibleTabs = c.Tabs;
        context.Sets = GlobalReferenceSets.get();
        EXPECT_EQ(ModuleHiddenBySuperFilter(c.Module, context), c.Hidden) << "row " << row;
        ++row;
    }
}

} // namespace
