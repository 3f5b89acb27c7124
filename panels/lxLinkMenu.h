// The link part of the commentary and book panels' context menus: which verses a right-clicked link points to, and
// the "Go to Bible Passage" grid of a verse-list link.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <utility>
#include <vector>

class QMenu;
class TLXDictionaryModule;

// "Book chapter:verse" of the reference Bible with its short book name; empty for no such verse.
QString ShortVerseRef(int verse);

// What a link offers the menu: whether "Copy Linked Verses" acts (CanCopy), the verses it links to, and one "Go to
// Bible Passage" item (caption, first verse) per verse range of a list link.
struct TLinkMenuVerses
{
    bool CanCopy = false;
    TVerseRangeList Ranges;
    std::vector<std::pair<QString, int>> GoTo;
};

// The verses of url, a link in module's text: a "bible" or "verselist" link, else a legacy "vr:"/"vrl:" link read
// against the Bible panel's Bible. compactBooks chooses how the captions of a verse list write their book names.
TLinkMenuVerses LinkMenuVerses(const QString &url, TLXDictionaryModule *module, bool compactBooks);

// Adds the grid of goTo to menu, GoToPassageColumnLength items a column; choosing an item sets the Bible panel to
// its verse. Nothing is added for no items; returns whether the grid was added.
bool AddGoToPassageGrid(QMenu *menu, const std::vector<std::pair<QString, int>> &goTo);
