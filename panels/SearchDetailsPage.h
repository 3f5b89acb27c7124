// The search details page of a verse-list panel: the search, its options and scope, its totals, the matched strings,
// the spread over verses and chapters, and five views of the spread over the books, as one HTML page.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>
#include <QStringList>

struct TLXBibleSearchDataStruct;
class TMatchedWordList;

// What the page is made from: the panel's search record (hits counted), the list as handed in, the matched words
// and phrases with their counts, and the list's description.
struct TSearchDetailsSource
{
    const TLXBibleSearchDataStruct *SearchData = nullptr;
    const TVerseList *AllVerses = nullptr;
    const TMatchedWordList *MatchedStrings = nullptr;
    QString Description;
    // The estimated time to read every verse aloud, 0 for none; not of the reference Bible's text when
    // ReadTimeOfOtherBible.
    int64_t TotalReadTimeMS = 0;
    bool ReadTimeOfOtherBible = false;
};

// The page's headings in page order (heading i has the element id "srihid" + i).
struct TSearchDetailsHeadings
{
    QStringList Headings;
    // The index of "Search Result Locations by Book".
    int ResultMapHeading = -1;
};

inline const QString SearchDetailsHeadingId = QStringLiteral("srihid");

// The page; empty (and no headings) when the record holds no search text or no Bible.
QString BuildSearchDetailsPage(const TSearchDetailsSource &source, TSearchDetailsHeadings &headings);
