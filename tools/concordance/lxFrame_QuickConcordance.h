// One tab of the quick concordance: a search box searched again on every keystroke in a pool task, its hits as
// keyword-in-context lines under a result map, a status text, suggestions for a word not found, and the result menu.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "tools/concordance/lxQuickConcordanceSearch.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TFrameConcordanceView;
class TFrameMatchGraph;
class TLXBibleGetSuggestionThread;
class TLXBibleModule;
class TLXModuleSelectButton;
class TlxPassageSelector;

class TFrameQuickConcordance : public TovDPIAwareFrame_Base, public IlxToolWindow
{
    Q_OBJECT

public:
    explicit TFrameQuickConcordance(QWidget *owner = nullptr);
    ~TFrameQuickConcordance() override;

    TLXBibleModule *SearchBibleModule() const;
    void SetSearchBibleModule(TLXBibleModule *value);
    TVerseRangeList Scope() const;
    void SetScope(const TVerseRangeList &value);
    QString CurrentSearchText() const { return FCurrentSearchData.Text; }
    void SetCurrentSearchText(const QString &value);
    QString StatusCaption() const;
    // The verse of the selected line, else of the first visible one; -1 without lines.
    int ActiveVerse() const;
    // The edit is empty and the scope is the entire Bible.
    bool IsEmpty() const;
    const TLXBibleSearchDataStruct &CurrentSearchData() const { return FCurrentSearchData; }
    const TVerseList &CurrentVerses() const { return FCurrentVerses; }
    bool SearchRunning() const { return FState->SearchRunning.load() > 0; }
    // Text dropped on the search box: its first 50 characters, trimmed, become the search when not empty.
    void DropTextOnEdit(const QString &text);

    // Raised whenever the status text may have changed.
    std::function<void(TFrameQuickConcordance *sender)> OnChange;

    // The milliseconds since an arbitrary start; tests set it.
    std::function<qint64()> Clock;
    // Shows the suggestions dialog and returns the choice; tests answer it.
    static std::function<QString(QWidget *owner, const QStringList &suggestions,
                                 const TLXBibleSearchDataStruct &searchData)> &
    SuggestionDialog();

    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override {}
    void NotifyAppBeforeChangeColorMode() override {}

    QLineEdit *EditSearch;
    QToolButton *RzToolButtonOT;
    QToolButton *RzToolButtonNT;
    QToolButton *RzToolButtonAll;
    TlxPassageSelector *lxPassageSelector1;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QToolButton *RzToolButtonVerseList;
    TFrameMatchGraph *FrameMatchGraph;
    TFrameConcordanceView *FFrameConcordanceView;
    QTimer TimerSuggestionCaption;
    QMenu *PopupMenuQuickConcordanceResults;
    QMenu *PassageAnalysis1;
    QAction *ActionLoadVerseList;
    QAction *ActionCopyVerse;
    QAction *ActionCopyAllVerses;
    QAction *ActionCopyAllRefs;
    QAction *ActionSendVerseLinkToEditor;
    QAction *ActionShareVerse;
    QAction *ActionVerseGuide;
    QAction *ActionRelatedVerseSearch;
    QAction *ActionRelatedVersesAll;
    QAction *ActionWordCloud;
    QAction *ActionPassageAnalysisVerse;
    QAction *ActionPassageAnalysisAll;
    QAction *ActionClonePanelVerse;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildControls();
    void BuildActions();
    void BuildMenu();
    void UpdateVerseActions();
    void UpdateScopeButtons();
    void ScopeButtonClick(int tag);
    void StartSearch(const QString &text);
    void StartSearchTask(const TLXBibleSearchDataStruct &request);
    void ApplyResult(const std::shared_ptr<TQuickConcordanceResult> &result);
    void ApplyFailure(int64_t id, const QString &message);
    void StartSuggestionsThread(const QString &text, TLXBibleModule *bible);
    void SuggestionsDone(TLXBibleGetSuggestionThread *thread);
    void DetachSuggestionsThread();
    void ReleaseSuggestionsThread(TLXBibleGetSuggestionThread *thread);
    void RunSuggestionPrompt();
    // After Enter, once the result on display is the newest: reports the hits its search could not read.
    void ReportUncheckedHits();
    void Changed();
    void ApplyMapColor();
    TVerseRangeList ResultRanges() const;
    TLXBibleModule *SearchBible() const;

    std::shared_ptr<TQuickConcordanceSearchState> FState;
    TLXBibleSearchDataStruct FCurrentSearchData;
    QStringList FMatchedStringsDetails;
    TVerseList FCurrentVerses;
    int64_t FLoadedSearchID = 0;
    int64_t FErrorSearchID = -1;
    QString FSearchError;
    TLXBibleModule *FSelectedModule = nullptr;
    // The tab's suggestion threads until each has ended: the current one (FSuggestionsThread, null once it delivered)
    // and those it superseded, told to stop. The tab stops and waits for all of them when it goes, so none reads its
    // Bible afterwards.
    std::vector<std::unique_ptr<TLXBibleGetSuggestionThread>> FSuggestionThreads;
    TLXBibleGetSuggestionThread *FSuggestionsThread = nullptr;
    QStringList FSearchSuggestions;
    bool FWantSuggestionsPrompt = false;
    // Enter was pressed: report the unchecked hits of the newest result once it is on display.
    bool FWantUncheckedReport = false;
    bool FMatchesExcludedByScope = false;
    qint64 FSuggestionsThreadTimeStart = 0;
    QElapsedTimer FClockStart;
};
