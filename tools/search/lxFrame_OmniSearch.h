// The omni search box of the main window's toolbar: one line read as a link, a verse or search words, with a
// drop-down of every action that fits, live search suggestions with their hit counts and matching modules.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "tools/search/lxOmniSearchRules.h"
#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovEasing.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QPainter;
class QTimer;
class TFormProgressBar;
class TLeadingEdgeThrottle;
class TLXBibleGetSuggestionThread;
class TLXBibleModule;
class TLXBibleSearchThread;
class TModuleListBuildThread;
class TPngImageList;
class TThread;
class TovVirtualComboEdit;

// The tools that rows of the list reach beyond ILXMain. Each is set by the part of the program that owns the tool;
// the rows of a tool that is not set are not offered.
struct TOmniSearchTools
{
    std::function<void(const QString &text)> InitTopicGuide;
    // The word tree of a phrase over the Bible's whole text (empty scope), or with no phrase over a passage.
    std::function<void(const QString &phrase, TLXBibleModule *bible, const TVerseRangeList &scope)> ShowWordTree;
    std::function<void(TLXBibleModule *bible, const TVerseRangeList &vrl)> ShowRelatedVerseSearch;
    std::function<void(TLXBibleModule *bible, const TVerseRangeList &vrl)> ShowPassageStats;
    std::function<void(TLXBibleModule *bible, const TVerseRangeList &vrl)> ShowPassageCloud;
};

// Everything it does ends in a call on MainFormIntf or a tool above. Its background searches run on worker threads
// whose results come back through their end handlers on the main thread; each handler holds a guarded pointer to the
// frame, so a frame destroyed meanwhile is never touched. Main thread only.
class TFrameOmniSearch : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    // The tooltip of the box and the main window's search icon, its lines separated by carriage returns.
    static const QString HintText;
    // The longest text the box takes, and the part of a drop that is read.
    static constexpr int MaxTextLength = 200;
    static constexpr int MaxDropTextLength = 100000;

    explicit TFrameOmniSearch(QWidget *owner = nullptr);
    ~TFrameOmniSearch() override;

    // Nothing when the frame is hidden or the box cannot take the focus; else focuses the box, puts setText in it
    // with the caret after it (empty: the whole text selected), rebuilds the list and with animate fades the box's
    // colour from the highlight colour.
    void DoFocus(bool animate, const QString &setText);
    // The default action for a text (Enter with no row chosen); totalSilent suppresses the no-hits dialogs.
    void ProcessDefault(const QString &searchText, bool totalSilent);
    // Text dropped on the box (read from its first MaxDropTextLength characters).
    void HandleDropText(const QString &dropText);
    // Shows the text, all selected, unless the box has the focus (the user may be typing).
    void UpdateText(const QString &newText);
    // Ends every background search and the module filter, clears the module part and hides the progress window.
    void CancelAllThreads();
    // The main window's search icon, which shows the box's tooltip too.
    void SetPaintBoxForHint(QWidget *paintBox);

    TOmniSearchTools Tools;

    TovVirtualComboEdit *vcEdit;
    QAction *ActionESC;
    // Brings the tooltip back 2 s after typing; shows the progress window; the focus fade's frames.
    QTimer *Timer1;
    QTimer *TimerShowProgress;
    QTimer *TimerAnimateFocus;
    // Coalesces list rebuilds into drop-down requests (25 ms).
    TLeadingEdgeThrottle *TimerInvalidate;
    TFormProgressBar *ProgressForm() const { return FProgressForm; }

    // The list: the default actions, the suggestions and the modules; null outside it.
    int RowCount() const;
    const TOmniSearchListItem *Row(int index) const;
    TOmniRowDisplay RowDisplay(int index) const;
    // The text as the user last typed it.
    const QString &LastEnteredText() const { return FLastEnteredText; }
    // No background work that the progress window reports runs (or the list is closed).
    bool AllThreadsIdle() const;
    // Background work of any kind runs (tests wait for its end).
    bool BackgroundWorkRunning() const;
    int SuggestionSearchesRunning() const { return int(FSuggestionSearchThreads.size()); }

    // Test seam: starts each thread the box makes (default: Start). A test may hold a thread and start it later.
    std::function<void(TThread *thread)> StartThread;

Q_SIGNALS:
    // A background result reached the list (default search, suggestions, their counts or modules).
    void ListUpdated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void ScaleChanged(int m, int d) override;
    void HighContrastChanged() override;

private:
    struct TSuggestionSearch
    {
        uint64_t Id = 0;
        TLXBibleSearchThread *Thread = nullptr;
    };

    // --- list and actions (lxFrame_OmniSearch.cpp)
    void RefreshList();
    void BuildDefaultActions(const QString &text);
    void ExecuteListItem(int index);
    void RunDefaultSearchNow(const QString &text, bool totalSilent);
    void RunSuggestionSearchNow(const TOmniSearchListItem &item);
    void LoadSearchResults(const TLXBibleSearchDataStruct &request, const TVerseList &hits);
    void SetBoxText(const QString &text, bool selectAll);
    void TreatAsTyped(const QString &text);
    void HandleLongDrop(const QString &dropText);
    QString ReadableRef(const TVerseRangeList &vrl) const;
    TLXBibleModule *CurrentBible() const;
    int CurrentVerse() const;
    bool RowAvailable(TOmniSearchListAction kind) const;
    TOmniSearchListItem *MutableRow(int index);

    // --- box events
    void vcEditChange();
    void vcEditEnter();
    void vcEditExit();
    void vcEditCancelingDropDown();
    void vcEditItemSelect(int itemIndex);
    void vcEditItemCursorHilightChange();
    void ActionESCExecute();
    void SuppressToolTip();
    void RestoreToolTip();
    void StartFocusFade();
    void TimerAnimateFocusTimer();
    void UpdateColors();

    // --- background work (lxFrame_OmniSearch_Threads.cpp)
    void StartDefaultSearch(TOmniSearchListItem &row);
    void StartSuggestionThreads(const QString &text);
    void StartSuggestionSearches();
    void TerminateSuggestionSearches();
    void TerminateModuleFilter();
    void TerminateWordSuggestions();
    void TerminateDefaultSearch();
    void DefaultSearchDone(TLXBibleSearchThread *thread, uint64_t id);
    void SuggestionsDone(TLXBibleGetSuggestionThread *thread);
    void SuggestionSearchDone(TLXBibleSearchThread *thread, uint64_t id);
    void ModuleListDone(TModuleListBuildThread *thread);
    void Start(TThread *thread);
    void UpdateProgress();
    void TimerShowProgressTimer();
    void RequestDropDown();

    // --- drawing (lxFrame_OmniSearch_Draw.cpp)
    void vcEditCustomDrawItem(QPainter &canvas, const QRect &rect, int state, int index);
    int ListItemHeight();
    TPngImageList *IconList();

    TOmniVerseRecognizers FRecognizers;
    bool FIgnoreChange = false;
    QString FLastEnteredText;
    TOmniSearchRequest FLastDefBibleSearchData;
    TVerseList FLastDefBibleSearchResults;
    TOmniSearchListItemArray FDefaultActions;
    TOmniSearchListItemArray FCurrentBibleSearchSuggestions;
    TOmniSearchListItemArray FCurrentModuleSuggestions;

    uint64_t FNextSearchId = 1;
    TLXBibleSearchThread *FCurrentDefBibleSearchThread = nullptr;
    TLXBibleGetSuggestionThread *FActiveSuggestBibleSearchThread = nullptr;
    TModuleListBuildThread *FCurrentSuggestModuleThread = nullptr;
    std::vector<TSuggestionSearch> FSuggestionSearchThreads;

    TLXEasedProgress FAnimateFocusEasing;
    QColor FMainColor;
    QColor FFocusAnimateColor;
    int FListFontSize = -1;
    int FListItemHeight = -1;
    TFormProgressBar *FProgressForm;
    QPointer<QWidget> FPaintBoxForHint;
    bool FToolTipSuppressed = false;
};
