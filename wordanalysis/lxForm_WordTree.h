// The "Word Trees" tool window: the trees of the words that precede (above) and follow (below) a phrase in a Bible
// passage, previews of the passage's most common words, and the commands on branches of the trees.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "contracts/lxIntf_WordTree.h"
#include "uikit/ovFormBase.h"
#include "wordanalysis/ovWordTreePreviewList.h"
#include "wordanalysis/ovWordTreeViewer.h"
#include "wordanalysis/ovWorkCounter.h"

#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class IlxBibleSelectButton;
class IlxPassageSelector;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class TLXBibleModule;
class TRzMRUComboBox;

// All heavy work runs in the background: the passage's contents (with and without case distinction) in one task, the
// two trees in a second task that runs two more on the window's own pool. Each result comes back by a queued call
// carrying the build's generation; a new request stops the build in progress (its abort counter), waits for it and
// raises the generation, so that no superseded result is ever shown. Main thread only, but for the build tasks.
class TDlgWordTrees : public TovForm_Base, public IlxToolWindow, public IlxWordTreeForm
{
    Q_OBJECT

public:
    explicit TDlgWordTrees(QWidget *owner = nullptr);
    ~TDlgWordTrees() override;

    // --- IlxWordTreeForm
    void ForceShow(bool wantActivate) override;
    bool IsShowing() const override;
    void InitTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl, bool caseSensitive,
                  bool fromVerseList) override;

    // --- IlxToolWindow
    // pcDefault: the previews are cleared and the content shown again (fonts, previews, trees).
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int) override {}
    // Keeps the window's place when it is showing, and stops the builds: the modules they read go next.
    void NotifyAppClosing() override;
    // Keeps the window's place when it is showing; a hidden window takes the colours again when next shown.
    void NotifyAppBeforeChangeColorMode() override;

    // --- state
    bool PreviewsShowing() const;
    bool PhraseShowing() const;
    bool CaseMatching() const { return FCaseMatching; }
    // Shows or hides the case-matching icon; a changed flag shows the previews and trees of the other content.
    void SetCaseMatching(bool value);
    // The content with case distinction while case matching is on, else the one without.
    std::shared_ptr<IovImmutableWordTokenContent> CurrentContent() const;
    std::shared_ptr<IovImmutableWordTokenTree> WordTreeTop() const;
    std::shared_ptr<IovImmutableWordTokenTree> WordTreeBottom() const;
    QString SearchText() const { return FSearchText; }
    TLXBibleModule *Module() const { return FModule; }
    TVerseRangeList Passage() const;
    bool FromVerseList() const { return FFromVerseList; }
    // A content or tree build is running.
    bool Building() const;
    bool ContentBuilding() const { return FInitContentDone.Busy(); }
    bool TreesBuilding() const { return FBuildTreesDone.Busy(); }
    // The node of the last hint, hover or click; null when none.
    TovWordTokenTreeNode *LastEventNode() const { return FLastEventNode; }
    // The inner viewer whose context menu opened last.
    TovWordTreeViewer *ContextViewer() const { return FContextViewer; }
    // The upper pane's share of the splitter, 10 to 90 percent.
    double SplitterPercent() const { return FSplitterPercent; }
    void SetSplitterPercent(double value);

    // --- commands
    // Keeps node when it belongs to one of the shown trees (else none) and updates the node commands.
    void SetLastEventNode(TovWordTokenTreeNode *node);
    // Enables and checks the actions as the state says; menus call it before they open.
    void UpdateActions();
    void RefreshTrees();
    // The colour style of the stored setting on the window, the previews and the viewers.
    void ApplyWordTreeColorStyle();
    // The tab bar as wide as both tabs, whichever is selected.
    void FitTabBar();
    // Widens the window to the width its header needs (the tabs, the scope, the Bible and the phrase side by side);
    // True when it was narrower.
    bool FitHeaderWidth();

    // --- controls
    QTabBar *RzTabControlCard = nullptr;
    QLabel *Label1;
    IlxPassageSelector *PassageSelector;
    // Null when the program offers no Bible button: the window uses the Bible it is given.
    IlxBibleSelectButton *LXModuleSelectButton1 = nullptr;
    TRzMRUComboBox *RzMRUComboBoxPhrase;
    QLabel *PaintBoxInfo;
    QStackedWidget *CardPanel1;
    QWidget *CardPhrase;
    QWidget *CardScope;
    QSplitter *RzSplitter1;
    TovScrollingWordTreeViewer *ViewerTop;
    TovScrollingWordTreeViewer *ViewerBottom;
    QWidget *PanelPreviews;
    QLabel *LabelPreviewInfo;
    TovWordTreePreviewList *Previews;
    QMenu *PopupMenuViewers;
    QMenu *PopupMenuPreviews;

    QAction *ActionLoadNodeVerses;
    QAction *ActionBibleView;
    QAction *ActionResetTreeText;
    QAction *ActionCaseSensitive;
    QAction *ActionWordTreeHelp;
    QAction *ActionColorLight;
    QAction *ActionColorMustang;
    QAction *ActionColorRiver;
    QAction *ActionColorDark;
    QAction *ActionCopyViewer;
    QAction *ActionSaveViewer;
    QAction *ActionSendLinkToEditor;

    // --- seams for tests
    // Run at the start of every content build and every tree build, on the pool thread.
    void SetContentBuildGateForTesting(std::function<void()> gate) { FContentBuildGate = std::move(gate); }
    void SetTreeBuildGateForTesting(std::function<void()> gate) { FTreeBuildGate = std::move(gate); }
    // Runs on the main thread when a running build has been told to stop, just before the window waits for it.
    void SetBeforeBuildWaitForTesting(std::function<void()> hook) { FBeforeBuildWait = std::move(hook); }
    // Content builds started so far.
    int ContentBuildCount() const { return FContentBuildCount; }
    // Trees handed to the viewers so far (built ones and those of a clicked preview).
    int TreesShownCount() const { return FTreesShownCount; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ScaleChanged(int m, int d) override;

private:
    // --- construction and pipeline (lxForm_WordTree.cpp)
    void CreateControls();
    QWidget *CreateHeader();
    void CreatePhrasePage();
    void CreateScopePage();
    void ConfigureViewer(TovScrollingWordTreeViewer *viewer);
    void ShowPhrase();
    void ShowPreviews(bool allowLoadContent);
    void TabChanged(int index);
    void InitContent();
    void StartContentBuild(TLXBibleModule *module, const TVerseRangeList &passage);
    void ContentReady(int64_t generation);
    void ContentReadyNow();
    void UpdatePreviewInfo();
    QString PassageText(bool longTitle) const;
    void BuildTrees(const QString &phrase);
    void BuildTreesLow(const std::shared_ptr<IovImmutableWordTokenContent> &content, const QString &searchText);
    void RunTreeBuild(const std::shared_ptr<IovImmutableWordTokenContent> &content, const QString &searchText,
                      int64_t generation);
    void PostTreesReady();
    void TreesReady(int64_t generation);
    bool PhraseReadsRightToLeft(const std::shared_ptr<IovImmutableWordTokenTree> &reverseTree) const;
    void WaitForContentBuild();
    void WaitForTreeBuild();
    void PassageSelectorPassageChanged();
    void LXModuleSelectButton1ModuleSelected(TLXBibleModule *bible);
    void ApplyViewerFonts();
    void ApplySplitterPercent();
    void SaveFormState();

    // --- commands (lxForm_WordTree_Commands.cpp)
    void CreateActions();
    void CreateMenus();
    QAction *NewAction(const QString &name, const QString &caption, int icon, void (TDlgWordTrees::*handler)());
    void ChooseColorStyle(uint8_t value);
    void OnViewerNodeClick(Qt::KeyboardModifiers shift, TovWordTokenTreeNode *node, bool &doDefault);
    void OnViewerGetNodeHint(TovWordTokenTreeNode *node, const std::shared_ptr<IovImmutableWordTokenTree> &tree,
                             QString &hintText);
    void LoadNodeVerses();
    void GoToFirstVerse();
    void ResetTreeText();
    void PhraseEnteredByUser();
    void RequestPhraseEntered();
    void SetPhraseBoxText(const QString &phrase);
    void CopyViewerPicture();
    void SaveViewerPicture();
    void SendLinkToEditor();
    void PreviewsIncludeToken(uint32_t wordToken, bool &includeToken);
    void PreviewsIsRTLToken(uint32_t wordToken, bool &isRTL);
    void PreviewsSelect(const TWordTokenList &wordTokens, TovWordTreePreviewListClickedTree treeClicked,
                        const std::shared_ptr<IovImmutableWordTokenTree> &reverseTree,
                        const std::shared_ptr<IovImmutableWordTokenTree> &forwardTree);

    bool FFixTheme = false;
    TovWordTreeViewer *FContextViewer = nullptr;
    bool FRTL = false;
    bool FFilterEnglishCommonWords = false;
    bool FIgnoreUIChange = false;
    double FPruneFactor = 0.005;
    // Re-entrant, as the handlers take them nested. Content first when both are taken.
    mutable QRecursiveMutex FContentLock; // guards FContent, FContentCaseSensitive, FBibleModulePassage
    mutable QRecursiveMutex FTreeLock;    // guards FWordTreeTop, FWordTreeBottom
    TovWorkCounter FInitContentDone;
    std::atomic<int64_t> FInitContentAbort{0};
    TovWorkCounter FBuildTreesDone;
    std::atomic<int64_t> FBuildTreesTaskAbort{0};
    // Raised to drop every queued result of earlier builds (main thread).
    int64_t FContentGeneration = 0;
    int64_t FTreeGeneration = 0;
    QString FSearchText;
    TLXBibleModule *FModule = nullptr;
    bool FFromVerseList = false;
    TVerseRangeList FBibleModulePassage;
    std::shared_ptr<IovImmutableWordTokenContent> FContent;
    std::shared_ptr<IovImmutableWordTokenContent> FContentCaseSensitive;
    std::shared_ptr<IovImmutableWordTokenTree> FWordTreeTop;
    std::shared_ptr<IovImmutableWordTokenTree> FWordTreeBottom;
    // The last event node and the tree that holds it, kept alive while the node is remembered.
    TovWordTokenTreeNode *FLastEventNode = nullptr;
    std::shared_ptr<IovImmutableWordTokenTree> FLastEventTree;
    bool FCaseMatching = false;
    double FSplitterPercent = -1;
    bool FStateRestored = false;
    bool FStyleQueued = false;
    bool FPhraseEnteredPending = false;
    int FContentBuildCount = 0;
    int FTreesShownCount = 0;
    std::function<void()> FContentBuildGate;
    std::function<void()> FTreeBuildGate;
    std::function<void()> FBeforeBuildWait;
    // The two tree builds of a request; the coordinating task waits on the default pool.
    QThreadPool FWordTreeThreadPool;
};

// Registers the getter that makes the one window on first use (parentless, with its own taskbar entry; freed when
// the application quits).
void RegisterWordTreeForm();
// The window when it has been made; null otherwise.
TDlgWordTrees *WordTreeFormIfMade();
// Frees the window now (the program's end, and tests).
void FreeWordTreeForm();
