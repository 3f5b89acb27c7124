// The built-in chapter index of the fixed versification: last verse of each chapter, chapters per book.
#pragma once

#include <cstdint>

// Entry k is the global number of the last verse of the (k+1)-th chapter in canonical order (ascending).
extern const uint16_t ChapterLastVerses[1189];
// Number of chapters of each of the 66 books in canonical order.
extern const uint8_t BookChapterCount[66];

// 0-based chapter index (0 to 1188) of a global verse number. Only the low 16 bits of verseNum count;
// numbers past the last verse give the last chapter and 0 gives the first.
int VerseToChapterIndex(int verseNum);
// True when the verse (low 16 bits of verseNum) is the last one of its chapter.
bool IsLastVerseOfChapter(int verseNum);
