// The rules of the main window's search commands that need no window: the search button a drop lands on, and what
// the Topic Guide command does with a selected text.
#pragma once

#include <QString>

#include <vector>

// The search tool bar's buttons, left to right.
enum TSearchButton {
    sbBibleSearch,
    sbQuickConcordance,
    sbLibrarySearch,
    sbTopicGuide,
    sbEnglishStrongsIndexer,
    sbWordTree,
    sbScanText,
};
struct TSearchButtonEdge
{
    TSearchButton Button;
    int Left;
};
// The button a drop at x lands on: the last of the shown buttons (left to right) whose left edge is at or before x;
// the first one for a point left of all of them.
TSearchButton SearchButtonAt(const std::vector<TSearchButtonEdge> &shownButtons, int x);
// The Topic Guide command runs the guide for a selected text of 1 to 24 characters; otherwise it only shows the
// window.
bool TopicGuideTakesSelection(const QString &trimmedSelection);
