// Verses found by their position rather than their text: every Nth verse, the Nth verse of each book or chapter, a
// chapter and verse in every book, the last verses of chapters or books, and random verses, inside a scope.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <functional>

class TLXBibleModule;

// The patterns, in the dialog's order.
enum TReferencePattern {
    rpEveryNthVerse,
    rpNthVerse,
    rpNthVerseOfEachBook,
    rpEveryNthVerseOfEachBook,
    rpNthVerseOfEachChapter,
    rpEveryNthVerseOfEachChapter,
    rpChapterVerseOfEachBook,
    rpLastVerseOfEachChapter,
    rpLastVerseOfEachBook,
    rpRandomVerses
};

// What a pattern asks for: N, or the chapter and verse of rpChapterVerseOfEachBook.
struct TReferencePatternValues
{
    int N = 1;
    int Chapter = 1;
    int Verse = 1;
};

// The verses of a pattern in bible's numbering within scope, ascending. The patterns that take every Nth verse stop
// at the first verse that leaves the book, the chapter or the scope. rpRandomVerses chooses N distinct verses of
// the scope with random (a number from 0 to its argument - 1): a position taken already gives the next free one; it
// gives nothing when the scope has fewer than N verses.
TVerseList FindReferencePattern(TReferencePattern pattern, const TLXBibleModule &bible, const TVerseRangeList &scope,
                                const TReferencePatternValues &values,
                                const std::function<int(int bound)> &random = {});
// The description of a found list ("Every 2nd verse of Genesis-Revelation."); scopeText is the scope's readable
// reference.
QString ReferencePatternDescription(TReferencePattern pattern, const TReferencePatternValues &values,
                                    const QString &scopeText);
// The readable reference of the scope (long names, compact books, book on each chapter).
QString ReferencePatternScopeText(const TLXBibleModule &bible, const TVerseRangeList &scope);
// The scope button's caption: "Entire Bible", "Old Testament", "New Testament", else the scope's reference.
QString ReferencePatternScopeCaption(const TLXBibleModule &bible, const TVerseRangeList &scope);
// The number of distinct verses in the scope.
int ScopeVerseCount(const TVerseRangeList &scope);
