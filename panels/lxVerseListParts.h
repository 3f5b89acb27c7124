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

    // --- audio: reading the lines aloud
    // The verse of a line; -1 outside the lines.
    virtual int LineVerse(int line) = 0;
    // The selected line, else the first visible one; -1 without lines.
    virtual int SelectedOrFirstVisibleLine() = 0;
    // Marks the line being read (-1: no mark).
    virtual void SetAudioLine(int line) = 0;
    virtual int AudioLine() = 0;
    // Brings the verse's first line to the middle of the view without selecting it.
    virtual void CenterVerse(int verse) = 0;
    // The lines carry play widgets (with "ConcordanceViewIncludeWidgets", "IncludePlayButtonOnVerseBibleView", a
    // play handler and an audio Bible with verse timing); the next Init builds them as the settings are then.
    virtual bool HasPlayWidgets() = 0;
    // A line's play widget was clicked (shift: this line only).
    virtual void SetPlayWidgetHandler(std::function<void(int line, bool shiftClicked)> handler) = 0;

    // A right click on a line (-1 below the lines), after the line was selected.
    virtual void SetLineRightClickHandler(std::function<void(int line)> handler) = 0;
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
