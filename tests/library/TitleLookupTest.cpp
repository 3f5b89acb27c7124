// Entry title lookup: exact titles in any case, plurals, stems, similar spellings and the fallback position.
#include "library/LXDictionaryModule.h"
#include "tests/support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<TLXDictionaryModule> OpenTitles(const TTestFolder &folder, const QStringList &titles, bool stems,
                                                const QString &name)
{
    TLibraryFixture fixture;
    fixture.WriteStemmedHashes = stems;
    for (const QString &title : titles)
        fixture.Entries.push_back(FixtureEntryWithoutText(title));
    return std::make_unique<TLXDictionaryModule>(WriteLibraryFixture(folder, fixture, name), false);
}

struct TLookup
{
    int32_t Entry;
    bool Good;
    friend bool operator==(const TLookup &, const TLookup &) = default;
};

void PrintTo(const TLookup &l, std::ostream *out)
{
    *out << l.Entry << (l.Good ? " good" : " not good");
}

TLookup Lookup(const TLXDictionaryModule &module, const QString &text)
{
    bool good = true;
    const int32_t entry = module.GetBestMatchingEntry(text, good);
    return {entry, good};
}

const QStringList Titles{u"Aaron"_qs,     u"Abraham"_qs,        u"Angel"_qs,      u"Bos"_qs,
                         u"Cross"_qs,     u"Jerusalem"_qs,      u"Lamb"_qs,       u"Love"_qs,
                         u"Sacrifice"_qs, u"Sanctification"_qs, u"Tabernacle"_qs, u"Zion"_qs};

} // namespace

TEST(TitleLookup, RulesInOrder)
{
    TTestFolder folder;
    for (const bool stems : {false, true}) {
        const auto module = OpenTitles(folder, Titles, stems, stems ? u"Stems.lx5book"_qs : u"Plain.lx5book"_qs);
        ASSERT_EQ(module->EntryTitles(), Titles);
        struct TCase
        {
            QString Text;
            TLookup Expected;
        };
        const TCase cases[] = {
            {u"jerusalem"_qs, {5, true}},
            {u"ZION"_qs, {11, true}},
            // One trailing s goes: Angels is Angel, Boss is Bos, Crosss is Cross.
            {u"Angels"_qs, {2, true}},
            {u"Boss"_qs, {3, true}},
            {u"Crosss"_qs, {4, true}},
            // Close spellings near the sorted position.
            {u"Jerusalam"_qs, {5, true}},
            {u"Tabernacles"_qs, {10, true}},
            // A title that begins the text and is at most four characters shorter.
            {u"Lambkin"_qs, {6, true}},
            {u"Sacrificed"_qs, {8, true}},
            // Hyphens and "'s" are dropped for a second try.
            {u"Abra-ham's"_qs, {1, true}},
            // No title starts like the text: the sorted position, not good.
            {u"Mammon"_qs, {8, false}},
            {u"Zzz"_qs, {11, false}},
            {u"Quail"_qs, {8, false}},
        };
        for (const TCase &c : cases)
            EXPECT_EQ(Lookup(*module, c.Text), c.Expected) << qPrintable(c.Text) << (stems ? " (stored stems)" : "");
    }
}

TEST(TitleLookup, EmptyModuleAndEmptyText)
{
    TTestFolder folder;
    const auto empty = OpenTitles(folder, {}, false, u"Empty.lx5book"_qs);
    EXPECT_EQ(Lookup(*empty, u"anything"_qs), (TLookup{0, false}));
    const auto module = OpenTitles(folder, Titles, false, u"Full.lx5book"_qs);
    EXPECT_EQ(Lookup(*module, QString()), (TLookup{0, false}));
}

TEST(TitleLookup, StoredStemsFindEntriesWhereTheFirstLetterRuleFails)
{
    // "-loving" sorts before every title and starts like none, but its stem is that of Love.
    TTestFolder folder;
    const QStringList titles{u"Angel"_qs, u"Love"_qs, u"Zeal"_qs};
    const auto plain = OpenTitles(folder, titles, false, u"Plain.lx5book"_qs);
    const auto stems = OpenTitles(folder, titles, true, u"Stems.lx5book"_qs);
    EXPECT_EQ(Lookup(*stems, u"-loving"_qs), (TLookup{1, true}));
    EXPECT_EQ(Lookup(*plain, u"-loving"_qs), (TLookup{0, false}));
    // Stored and computed hashes agree.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(stems->GetStemmedEntryTitleHash(i), plain->GetStemmedEntryTitleHash(i));
    EXPECT_EQ(plain->GetStemmedEntryTitleHash(1), StemmedTitleHash(u"loving"_qs));
    EXPECT_EQ(plain->GetStemmedEntryTitleHash(-1), 0u);
    EXPECT_EQ(plain->GetStemmedEntryTitleHash(3), 0u);
    // A text with a blank has no stem, so the stem pass does not run.
    EXPECT_EQ(Lookup(*stems, u"-loving kindness"_qs), (TLookup{0, false}));
}

TEST(TitleLookup, AStemMatchOfAVeryLongTitleIsNotGoodByItsScore)
{
    // Titles of 40 characters or more score below 0.96 from the stem rule.
    TTestFolder folder;
    const QString longTitle = u"Loveeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"_qs.left(2) + QString(38, u'-') + u"ve"_qs;
    ASSERT_GE(longTitle.size(), 40);
    ASSERT_EQ(StemmedTitleHash(longTitle), StemmedTitleHash(u"loves"_qs));
    const QStringList titles{u"Lamb"_qs, longTitle, u"Luke"_qs};
    const auto plain = OpenTitles(folder, titles, false, u"Plain.lx5book"_qs);
    const auto stems = OpenTitles(folder, titles, true, u"Stems.lx5book"_qs);
    const int32_t at = static_cast<int32_t>(plain->EntryTitles().indexOf(longTitle));
    EXPECT_FALSE(Lookup(*plain, u"loves"_qs).Good);
    // With stored stems the stem pass still names the entry as a good match.
    EXPECT_EQ(Lookup(*stems, u"loves"_qs), (TLookup{at, true}));
}

TEST(TitleLookup, RaisesWhileTheFileIsReplaced)
{
    class TReplacing : public TLXDictionaryModule
    {
    public:
        using TLXDictionaryModule::TLXDictionaryModule;
        void SetReplacing(bool value) { FModifying = value; }
    };
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.Entries = {FixtureEntryWithoutText(u"Aaron"_qs)};
    TReplacing module(WriteLibraryFixture(folder, fixture, u"Busy.lx5book"_qs), false);
    module.SetReplacing(true);
    bool good = false;
    EXPECT_THROW(module.GetBestMatchingEntry(u"Aaron"_qs, good), Exception);
}

TEST(TitleLookup, ConcurrentLookupsAgree)
{
    TTestFolder folder;
    const auto module = OpenTitles(folder, Titles, true, u"Threads.lx5book"_qs);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                bool good = false;
                if (module->GetBestMatchingEntry(u"Jerusalam"_qs, good) != 5 || !good)
                    ++wrong;
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TitleLookup, AnyTextGivesAnEntryOfTheModule)
{
    TTestFolder folder;
    for (const bool stems : {false, true}) {
        const auto module = OpenTitles(folder, Titles, stems, stems ? u"Stems.lx5book"_qs : u"Plain.lx5book"_qs);
        const int32_t count = module->EntryCount();
        // Texts that shrink to nothing on the second try, blanks, marks, characters outside the BMP and a very long
        // text all end at an entry of the module.
        const QString odd[] = {u"s"_qs,
                               u"'s"_qs,
                               u"-"_qs,
                               u"--'s-"_qs,
                               u"'s's"_qs,
                               u" "_qs,
                               u"\u00A0"_qs,
                               u"*"_qs,
                               u"?"_qs,
                               u"\U0001F600"_qs,
                               u"\u05D0\u05DC"_qs,
                               u"zz zz"_qs,
                               u"Zions"_qs,
                               QString(20000, u'a'),
                               QString(5000, u's')};
        for (const QString &text : odd) {
            const TLookup found = Lookup(*module, text);
            EXPECT_GE(found.Entry, 0) << qPrintable(text.left(20));
            EXPECT_LT(found.Entry, count) << qPrintable(text.left(20));
        }
        // Past the last title the fallback is the last entry, not one beyond it.
        EXPECT_EQ(Lookup(*module, u"zzzz"_qs), (TLookup{count - 1, false}));
        EXPECT_EQ(Lookup(*module, u"s"_qs), (TLookup{8, false}));
    }
}
