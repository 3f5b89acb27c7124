// The "English-Strong's Indexer" tool window: an English word or expression, or Strong's numbers, indexed over the
// Bible with Strong's links on a pool task and shown as a page of collapsible headings whose items load Bible
// searches.
#pragma once

#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "contracts/lxIntf_ToolWindow.h"
#include "settings/LXSettingsRecords.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovFormBase.h"

#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QThreadPool;
class QToolButton;
class TFormProgressBar;
class TFrameResourceView;
class TLXEsiIndex;
class TLXBibleModule;
class TLXEsiIndexDoc;
class TlxPassageSelector;
struct TLXLinkElement;

// What the window and its search tasks share. The tasks hold it by shared_ptr, so it outlives a window that stops
// waiting for them; they never read the window itself.
struct TEsiSearchState
{
    // The newest search; every new search and the window's destruction increment it.
    std::atomic<int64_t> CurrentSearch{1};
    std::atomic<int64_t> SearchesRunning{0};
    // Guards Window; Finished is signalled under it whenever a task ends.
    QMutex Lock;
    QWaitCondition Finished;
    // The window the results are queued to; cleared when it is destroyed.
    QObject *Window = nullptr;
};

class TFormESI2 : public TovForm_Base, public IlxToolWindow, public ILXEnglishStrongsIndexer
{
    Q_OBJECT

public:
    // More headings than this show the size message instead of a document.
    static constexpr int MaxHeadings = 400;
    // A build taking longer than this shows the busy bar over the page; tests set 0.
    static inline int BusyDelayMs = 500;
    // The pool the search tasks run on; null: the default pool. Tests hold a pool of their own to keep a search
    // waiting.
    static inline QThreadPool *TaskPool = nullptr;

    explicit TFormESI2(QWidget *owner = nullptr);
    ~TFormESI2() override;

    // ILXEnglishStrongsIndexer
    void InitESI(const QString &text) override;
    void InitESIWithVRL(const QString &text, const TVerseRangeList &vrl) override;
    void ForceShow(bool wantActivate) override;

    // IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // Starts a search of text: the page empties, the running search is abandoned, the task starts.
    void ExecuteSearch(const QString &text);
    // Text dropped on the search box: its first 50 characters, trimmed, go into the box and run when not empty.
    void DropText(const QString &text);
    const TVerseRangeList &Scope() const;
    // Shows the passage, updates the scope buttons and runs the last search again.
    void SetScope(const TVerseRangeList &value);

    // The index and document shown (null before the first result and while a search runs), and the page's HTML.
    const TLXEsiIndex *ActiveIndex() const { return FActiveIndex.get(); }
    const QString &LoadedDoc() const { return FLoadedDoc; }
    const QString &LastSearch() const { return FLastSearch; }
    const QString &MenuItemLink() const { return FMenuItemLink; }
    QString StatusText() const;
    // The page's title for the matched strings: "English-Strong's Index: " and the strings joined by ", ", cut
    // after 100 characters with ", …".
    static QString IndexTitle(const QStringList &matchedStrings);
    // "1 heading; 117 matches in 106 verses."
    static QString SummaryText(int headings, int matches, int verses);
    const std::shared_ptr<TEsiSearchState> &SearchState() const { return FState; }
    // The queued result of search searchId (main thread); dropped unless that search is still the newest.
    void ReceiveResult(int64_t searchId, const QString &html, std::shared_ptr<TLXEsiIndex> index,
                       std::shared_ptr<TLXEsiIndexDoc> doc);

    TRzMRUComboBox *RzMRUComboBoxWord2;
    QToolButton *RzToolButtonSearch;
    TlxPassageSelector *lxPassageSelector1;
    QToolButton *RzToolButtonOT;
    QToolButton *RzToolButtonNT;
    QToolButton *RzToolButtonAll;
    QToolButton *RzToolButtonSettings;
    QWidget *RzPanel1;
    TFrameResourceView *FrameResourceView;
    QStatusBar *StatusBar;
    QTimer TimerReady;
    QTimer TimerBusy;
    TFormProgressBar *BusyBar = nullptr;

    QAction *ActionClose;
    QAction *ActionSettings;
    QAction *ActionHelp;
    QAction *ActionSelectAll;
    QAction *ActionCopy;
    QAction *ActionPrint;
    QAction *ActionVerseListAllKJV;
    QAction *ActionVerseListAllKJVSL;
    QAction *ActionLoadItemKJV;
    QAction *ActionLoadItemKJVSL;
    QAction *ActionLoadStrongsHeadingKJV;
    QAction *ActionLoadStrongsHeadingKJVSL;
    QMenu *PopupMenuMain;
    QMenu *PopupMenuItem;

Q_SIGNALS:
    // A result was shown and its page has loaded: the summary is in the status bar.
    void ResultReady();
    // The item menu is about to open at a point of the screen; tests answer it instead of the user.
    void ItemMenuRequested(const QPoint &at);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void FixAlignment() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BuildActions();
    void BuildMenus();
    void ConnectView();
    void RunSearchText();
    void SetStatus(const QString &text);
    void ShowResult();
    void CheckReady();
    void UpdateScopeButtons();
    void ScopeButtonClicked(int passage);
    void UpdateActions();
    void ShowBusyBar();
    void HideBusyBar();
    void ShowEmptyPage();
    void SaveFormState();
    void DoSettings();
    void LinkClicked(const QString &link, bool &done);
    void LoadAll(bool strongsLinked);
    void LoadItem(bool strongsLinked);
    void LoadStrongsHeading(bool strongsLinked);
    bool ClickedItem(int &heading, int &item) const;
    TLXBibleModule *TargetBible(bool strongsLinked) const;

    std::shared_ptr<TEsiSearchState> FState = std::make_shared<TEsiSearchState>();
    bool FDestroying = false;
    QString FLastSearch;
    std::shared_ptr<TLXEsiIndex> FActiveIndex;
    QString FLoadedDoc;
    std::shared_ptr<TLXEsiIndexDoc> FActiveDoc;
    bool FHasBeenShown = false;
    bool FCheckReadyStatus = false;
    QString FMenuItemLink;
    int FLoadedColorProfile = 0;
    // A search started and its result is not shown yet.
    bool FSearchPending = false;
    bool FSearchMade = false;
};

// The one indexer window, made on the first call (no owner: a window of its own on the task bar).
TFormESI2 *GetESIWindow();
// Destroys the window when it exists (program end, tests).
void FreeESIWindow();
