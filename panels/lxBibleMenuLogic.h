// The decisions behind the Bible panel's context and markup menus that need no widgets: which verses a right-click
// acts on, the Strong's number of a link, the text offered to word trees, the "Copy From" items, the markup menu's
// verse caption and the bookmark captions.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "settings/LXSettingsRecords.h"

#include <QString>

#include <vector>

// What the panel knows at a right-click. Selection is the first selected verse range, (-1, -1) without one.
struct TBibleRightClickInput
{
    int ClickedVerse = 0;
    int NumberOfVerses = 0;
    int PanelVerse = 0;
    TVerseRange Selection{-1, -1};
    bool ViewHasSelection = false;
};

// The verses the commands act on: Clicked is the verse C of the captions, Copy the verses of the verse commands,
// MarkupWork the verse the markup's verse clearing acts on ((0, 0) for a click outside the verses).
struct TBibleRightClickRanges
{
    int Clicked = 0;
    TVerseRange Copy;
    TVerseRange MarkupWork;
    bool SelectionUsed = false;
    bool QuickConcordanceEnabled = false;
};

TBibleRightClickRanges RightClickRanges(const TBibleRightClickInput &input);

// The Strong's number of a link whose URL holds "strongs/" (any case): the lower-cased letter after it and the rest
// as a decimal number. Found is false without such a part; Valid is false when the number is not a decimal integer
// (the Strong's items are then hidden and the menu still opens).
struct TStrongsLinkNumber
{
    bool Found = false;
    bool Valid = false;
    QChar Letter;
    QString NumberText;
    int Number = 0;
};
TStrongsLinkNumber StrongsLinkNumber(const QString &url);

// The text offered to word trees: the trimmed selection, the clicked word when nothing is selected or the selection
// is longer than 40 characters; a single punctuation character gives nothing.
QString WordTreeText(const QString &selectedText, const QString &clickedWord);

// One item of the "Copy From" submenu: its caption (the verse number), the last global verse it copies, and whether
// it starts a new column.
struct TCopyFromItem
{
    QString Caption;
    int LastVerse = 0;
    bool ColumnBreak = false;
};
// The items for a click on global verse clicked, verse number verseInChapter of a chapter whose last verse number is
// lastInChapter; none when the click is on the last verse.
std::vector<TCopyFromItem> CopyFromItems(int clicked, int verseInChapter, int lastInChapter);

// The caption of "Clear Markup From Verse" for verse numbers first and last within their chapters.
QString ClearMarkupVerseCaption(int firstInChapter, int lastInChapter);

// The caption of bookmark action n (0 to 9) for its slot and title.
QString BookmarkCaption(int n, const TBookmark &bookmark, const QString &title);

// A menu caption that shows text as it stands: every "&" doubled.
QString MenuCaptionText(const QString &text);

// The verses of a legacy verse link "vr:LIST" or "vrl:LIST" (LIST: hexadecimal first verses, each optionally with "+"
// and a hexadecimal distance of which the first 4 digits count), read as the commentary and book menus read them:
// at most the first 101 pieces; a distance past the Bible's last verse leaves the first verse alone. A piece that is
// not hexadecimal, or whose first verse is 0 or past the Bible, is skipped. "vr" keeps the range of the last piece
// read, "vrl" every range, with one "Go to Bible Passage" verse each.
struct TLegacyLinkVerses
{
    bool IsVerseLink = false;
    bool IsList = false;
    TVerseRangeList Ranges;
};
TLegacyLinkVerses LegacyLinkVerses(const QString &url, int numberOfVerses);
// The most pieces of a legacy link that are read.
inline constexpr int LegacyLinkPieceLimit = 101;
// Items per column of the "Go to Bible Passage" submenu.
inline constexpr int GoToPassageColumnLength = 25;
