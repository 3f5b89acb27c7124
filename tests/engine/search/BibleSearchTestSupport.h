// A small marked-up Bible module shared by the search tests, and helpers that turn verse sets into lists.
#pragma once

#include "engine/search/LX5BibleSearchInternal.h"
#include "engine/search/LX5BibleSuggestions.h"
#include "tests/engine/bible/BibleModuleTestSupport.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

// Global verse numbers of the search fixture's texts (the first verse of Genesis 2 is 32).
inline TLXBibleModuleDescription SearchFixture()
{
    const QChar h(2);
    const QChar g(3);
    TLXBibleModuleDescription d = WholeBibleFixture({
        {1, QStringLiteral("In the beginning God") + h + "00430 created the heaven and the earth."},
        {2, QStringLiteral("The LORD") + h + "03068 is my light; the Lord's house is kind."},
        {3, QStringLiteral("the beginning in the end, lord of kindness")},
        {4, QStringLiteral("My Lordship and his might by day{Or, to-day love}")},
        {5, QStringLiteral("Today and to-day he loved and was loving; abcbc")},
        {6, QStringLiteral("Jerusalem, Jerusalem, which killest the prophets.")},
        {7, QStringLiteral("+r/I love you-r/ said the loving Lord, and [brought] light.")},
        {8, QStringLiteral("God's love") + g + "00026 is kind; love" + g + "05368 not hate."},
        {9, QStringLiteral("hate and strife, aaaa")},
        {10, QStringLiteral("faith hope charity")},
        {11, QStringLiteral("faith alone")},
        {12, QStringLiteral("hope alone")},
        {13, QStringLiteral("beginning of God")},
        {14, QStringLiteral("Love, love and LOVE")},
        {20, QString(60, u'x') + u'!'},
        {32, QStringLiteral("in the beginning was the Word")},
    });
    d.StrongsAvailable = true;
    d.HasFootnotes = true;
    d.HasItalics = true;
    d.RedLetter = true;
    return d;
}

// A key node of one entry per word; each word may list its forms separated by "|".
inline TLXSearchKeyNode NodeOf(std::initializer_list<const char *> words)
{
    TLXSearchKeyNode node;
    for (const char *word : words) {
        node.GrowSequence();
        for (const QString &form : QString::fromUtf8(word).split(u'|'))
            node.MatchSequence.back().AddWord(form);
    }
    return node;
}

inline std::vector<int> SetVerses(const TBooleanArray &set)
{
    std::vector<int> verses;
    for (int32_t i = 0; i < set.Count(); ++i)
        if (set.GetItemValue(i))
            verses.push_back(i + 1);
    return verses;
}

inline std::vector<int> SetVerses(const TVerseSet &set)
{
    return set ? SetVerses(*set) : std::vector<int>{};
}

inline std::vector<int> ListVerses(const TVerseList &list)
{
    return std::vector<int>(list.begin(), list.end());
}

// A fixture whose tests share one open search fixture module, written once per test suite.
class TSearchFixtureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Module = OpenFixture(*Folder, SearchFixture()).release(); }
    static void TearDownTestSuite()
    {
        delete Module;
        Module = nullptr;
    }

    // Never freed: suites write their module into it one after another, and a failed run keeps it to look at.
    static inline TTestFolder *Folder = new TTestFolder;
    static inline const TLXBibleModule *Module = nullptr;
};

// The texts of a suggestion list, in order.
inline QStringList Texts(const TLXSuggestionList &list)
{
    QStringList result;
    for (const TLXSuggestionItem &item : list)
        result.append(item.Text);
    return result;
}
