// The two parts of the verse-list panel that come from the concordance tools: the concordance view (one line per
// search match) and the result map (one bar per book). The panel reaches them through these interfaces and makes
// them with the factories below; while a factory is unset the panel has no such part and hides its buttons.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <functional>
#include <memory>

class QWidget;
class TLXBibleModule;
struct TLXBibleSearchDataStruct;

class ILXVerseListConcordanceView
{
public:
    virtual ~ILXVerseListConcordanceView() = default;
    virtual QWidget *Widget() = 0;
    // Builds the lines of the search's matches.
    virtual void Init(const TLXBibleSearchDataStruct &searchData) = 0;
    // Scrolls to the first line whose verse is at or after verse (the last line when none is), selects it and puts it
    // at the top; False when the view has no lines.
    virtual bool FocusVerse(int verse) = 0;
    // The verse of the selected line, else of the first visible line; 0 without lines.
    virtual int SelectedOrFirstVisibleVerse() = 0;
    virtual int LineCount() = 0;
};

class ILXVerseListResultMap
{
public:
    virtual ~ILXVerseListResultMap() = default;
    virtual QWidget *Widget() = 0;
    // One bar per book of the verses.
    virtual void Init(TLXBibleModule *bible, const TVerseList &verses) = 0;
    // A book bar was clicked.
    std::function<void(int book)> OnBookClick;
};

using TVerseListConcordanceViewFactory = std::function<std::unique_ptr<ILXVerseListConcordanceView>(QWidget *parent)>;
using TVerseListResultMapFactory = std::function<std::unique_ptr<ILXVerseListResultMap>(QWidget *parent)>;
// Installed by the program (and by tests) before panels are made; unset: panels have no such part.
extern TVerseListConcordanceViewFactory VerseListConcordanceViewFactory;
extern TVerseListResultMapFactory VerseListResultMapFactory;
