// The word-tree viewer (a laid-out tree drawn anti-aliased, with hot path, hints, selection and animations) and the
// scrolling viewer that holds one over a horizontal scroll bar.
#pragma once

#include "uikit/ovTimer.h"
#include "uikit/ovWinVsync.h"
#include "wordanalysis/ovWordTokenTreeLayout.h"
#include "wordanalysis/ovWordTreeDrawing.h"
#include "wordanalysis/ovWorkCounter.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QMenu;
class QTimer;
class QTouchEvent;
class TovScrollingWordTreeViewer;

enum TWTVColorStyle { csLight, csMustang, csRiver, csDark };

// The colours of one style, shared by the viewers, the preview tiles and their list.
struct TWTVColorStyleColors
{
    QColor Background;
    QColor HotTileBackground;
    QColor Text;
    QColor HotText;
    QColor Lines;
    int LineGamma = 100;
};
const TWTVColorStyleColors &WordTreeColorStyleColors(TWTVColorStyle style);
// The style that the stored colour byte of the word trees names: 0 light, 1 mustang, 2 dark, 3 river, any other
// value mustang.
TWTVColorStyle WordTreeColorStyleFromSetting(uint8_t value);

enum TWTVAnimationPurpose { wtvapResize, wtvapChangeSelection, wtvapFadeIn };
enum TWTVAnimationStage { wtvasPre, wtvasNodesHiding, wtvasNodesMoving, wtvasNodesAppearing, wtvasNoStages };
// A set of stages, bit n for the stage of value n.
using TWTVAnimationStages = unsigned;
constexpr TWTVAnimationStages StageBit(TWTVAnimationStage stage)
{
    return 1u << unsigned(stage);
}

// One running animation: its clock, length, purpose and stages.
struct TWTVAnimationProgress
{
    TovTimer _Stopwatch;
    uint32_t Duration = 0;
    TWTVAnimationPurpose Purpose = wtvapFadeIn;
    TWTVAnimationStage Stage = wtvasPre;
    TWTVAnimationStages Stages = 0;
    double _StagePhase = 0;

    void Init(uint32_t aDuration, TWTVAnimationPurpose aPurpose, TWTVAnimationStage aStage);
    int64_t Elapsed() const { return _Stopwatch.ElapsedMilliseconds(); }
    bool Finished() const { return Elapsed() >= int64_t(Duration); }
    // Elapsed over Duration, at most 1.
    double Phase() const;
    double EasedValue(int first, int last, int easingType) const;
};

// The last mouse-down: which button, what was held.
struct TWTVMouseDownInfo
{
    Qt::MouseButton Button = Qt::NoButton;
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Shift;
    int X = 0;
    int Y = 0;
};

// One word tree as its layout places it, for the tree's whole height. Layout and rendering run in pool tasks; a
// finished build comes back by a queued call carrying the build generation, so that nothing stale is shown. Moving
// from one layout to the next is animated on the viewer's own vertical-blank thread.
class TovWordTreeViewer : public QWidget
{
    Q_OBJECT

public:
    explicit TovWordTreeViewer(QWidget *parent = nullptr);
    ~TovWordTreeViewer() override;

    // --- properties (sizes in pixels at 96 DPI)
    int MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(int value);
    int NodeSpacing() const { return FNodeSpacing; }
    void SetNodeSpacing(int value);
    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor &value);
    QColor HotColor() const { return FHotColor; }
    void SetHotColor(const QColor &value);
    int TreeMargin() const { return FTreeMargin; }
    void SetTreeMargin(int value);
    int LineGamma() const { return FLineGamma; }
    void SetLineGamma(int value);
    QColor TextColor() const { return FTextColor; }
    void SetTextColor(const QColor &value);
    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double value);
    // The background.
    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);
    bool Interactive() const { return FInteractive; }
    void SetInteractive(bool value) { FInteractive = value; }
    bool AnimateLoading() const { return FAnimateLoading; }
    void SetAnimateLoading(bool value) { FAnimateLoading = value; }
    bool SuppressAnimation() const { return FSuppressAnimation; }
    // Switching it on frees the viewer's vertical-blank thread.
    void SetSuppressAnimation(bool value);
    bool ExtraResizeAnimation() const { return FExtraResizeAnimation; }
    void SetExtraResizeAnimation(bool value) { FExtraResizeAnimation = value; }
    QString LoadingCaption() const { return FLoadingCaption; }
    void SetLoadingCaption(const QString &value) { FLoadingCaption = value; }
    QString NoContentCaption() const { return FNoContentCaption; }
    void SetNoContentCaption(const QString &value);
    // Opened on a right click while not busy; the window owns it.
    void SetPopupMenu(QMenu *value);
    QMenu *PopupMenu() const;

    // --- state
    std::shared_ptr<IovImmutableWordTokenTree> WordTree() const { return FWordTree; }
    // Not loaded, or the tree has no nodes.
    bool Empty() const;
    // A build task runs, or its result waits to be shown.
    bool Building() const;
    bool Animating() const { return FAnimating.load(std::memory_order_acquire); }
    // The context node while a context menu is open, else the node under the mouse.
    TovWordTokenTreeNode *HotNode() const;
    QString HotNodeCaption() const;
    int CurrentLayoutWidth() const { return FCurrentLayoutWidth; }
    int ScrollOffset() const { return FScrollOffset; }
    void SetScrollOffset(int value);
    // The offset cut to what the current layout can scroll (never positive for a reversed tree, never negative
    // otherwise).
    int ClampScrollOffset(int value) const;
    // The tree reads visually right to left (a reverse tree in left-to-right text, or a forward one in RTL text).
    bool VisualReverse() const;
    bool CanCopy() const;
    // Nothing to show: neither loading, building nor animating, and no tree with nodes.
    bool NoContent() const;

    // --- operations
    void SetWordTree(const std::shared_ptr<IovImmutableWordTokenTree> &value, bool rtl);
    void Clear(bool loading);
    // Narrows the tree to node's branch, or widens it one level when node is the selection's end.
    void SelectNode(TovWordTokenTreeNode *node);
    void SetColorStyle(TWTVColorStyle value);
    TovWordTokenTreeNode *GetNodeAtPos(int x, int y) const;
    QRect GetNodeBufferRect(const TovWordTokenTreeNode *node) const;
    QRect GetNodeDisplayRect(const TovWordTokenTreeNode *node) const;
    void AdjustNodeRectToBufferRect(QRect &nodeRect) const;
    void AdjustNodeRectToDisplayRect(QRect &nodeRect) const;
    int GetScaledTreeMargin() const;
    // The rendered tree (links and captions, no hot path) as large as the layout; clipboard failures are ignored.
    void CopyToClipboard();
    // Raises "Cannot copy at this time." unless CanCopy.
    QImage CopyToBitmap() const;
    // Holds back size handling while the host rearranges; the last unlock handles the change once.
    void LockResize();
    void UnlockResize();
    void ForceOriginUpdate();
    // What the hint timer runs: asks OnGetNodeHint for the node under the mouse and shows the answer over its box.
    // False when no hint shows (busy, non-interactive, a context menu open, no handler or an empty answer).
    bool ShowNodeHint();

    // --- events
    // A node was clicked: doDefault comes in true; left true, the viewer selects the node.
    std::function<void(Qt::KeyboardModifiers shift, TovWordTokenTreeNode *node, bool &doDefault)> OnNodeClick;
    // The hint of a node of tree; shift is that of the last mouse-down; an empty text shows no hint.
    std::function<void(Qt::KeyboardModifiers shift, TovWordTokenTreeNode *node,
                       const std::shared_ptr<IovImmutableWordTokenTree> &tree, QString &hintText)>
        OnGetNodeHint;

    // --- seams for tests
    // The frame wait of the viewer's vertical-blank thread (made at the next animation frame).
    void SetFrameWaitForTesting(std::function<void()> frameWait) { FFrameWaitForTesting = std::move(frameWait); }
    // Runs at the start of every build task, on the pool thread.
    void SetBuildGateForTesting(std::function<void()> gate) { FBuildGateForTesting = std::move(gate); }
    // The running (or last) animation.
    TWTVAnimationProgress AnimationProgress() const { return FAnimationProgress; }
    // Layouts made so far (each size, selection or tree change makes one).
    int LayoutCount() const { return FLayoutCount.load(); }

Q_SIGNALS:
    void HotNodeChanged();
    void NonInteractiveClick();
    // A context menu is about to open at globalPos (while not busy).
    void ContextPopup(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TovScrollingWordTreeViewer;

    // --- building (ovWordTreeViewer.cpp)
    struct TRenderParams
    {
        std::shared_ptr<IovImmutableWordTokenTree> Tree;
        TWTVDrawStyle Style;
        int Height = 0;
        int SizeHigh = 0;
        int SizeLow = 0;
        int HorizSpacing = 0;
        int Margin = 0;
        int MinNodeHeight = 2;
        bool RTL = false;
    };
    TRenderParams CaptureRenderParams() const;
    TWTVDrawStyle CaptureDrawStyle() const;
    void RebuildLayout(const TRenderParams &params, bool renderOnly, int64_t generation);
    void RebuildLayoutOnMainThread(bool renderOnly);
    void StartBuildTask(bool markLoaded, int duration, TWTVAnimationPurpose purpose);
    void RebuildLayoutAnimate(int duration, TWTVAnimationPurpose purpose);
    void PostLayoutWidth(int64_t generation, int width);
    void LayoutWidthArrived(int64_t generation, int width);
    void AnimationRequested(int64_t generation, int duration, TWTVAnimationPurpose purpose);
    void FlushPendingMessages() { ++FGeneration; }
    bool CheckSizeChange();
    void LayoutChanged();
    void RefreshDisplay();
    void InvalidateNodePath(const TovWordTokenTreeNode *node);
    void SetHotNode(TovWordTokenTreeNode *node);
    void DoNodeClick(TovWordTokenTreeNode *node, Qt::KeyboardModifiers shift);
    void Click();
    void HideHint();
    int DPI() const;
    int PictureHeight() const;
    std::shared_ptr<IovWordTokenTreeLayout> CurrentLayout() const;

    // --- painting (ovWordTreeViewer_Paint.cpp)
    void PaintCaption(QPainter &painter, const QString &caption, const QColor &color);
    void PaintLoaded(QPainter &painter);
    void DrawCurrentBitmap(QPainter &painter, const QSize &size) const;
    void DrawHotPath(QPainter &painter) const;
    void InvalidateLoadingBar();

    // --- animation (ovWordTreeViewer_Animation.cpp)
    void StartAnimation(int duration, TWTVAnimationPurpose purpose);
    void StopAnimation();
    void UpdateAnimationLow();
    void RenderFrame();
    void AfterFrame();
    void KeepCurrentAsAnimFrom();
    void CaptureBeforeResizeBuffer();
    void BuildAnimationBufferLayout();
    void InitAnimationTransitionNodesBitmaps();
    void AdvanceAnimationStage();
    void InterpolateBufferLayout();
    void RenderTransitionFrame();
    void RenderFadeInFrame();
    void ReleaseAnimationPictures();

    // Properties.
    int FMaxFontSize = 30;
    int FNodeSpacing = 32;
    QColor FLineColor = Qt::black;
    QColor FHotColor = QColor(255, 0, 0);
    int FTreeMargin = 10;
    int FLineGamma = 100;
    QColor FTextColor = Qt::black;
    double FLineWidth = 0.75;
    QColor FColor = Qt::white;
    bool FInteractive = true;
    bool FAnimateLoading = true;
    bool FSuppressAnimation = false;
    bool FExtraResizeAnimation = false;
    QString FLoadingCaption = QStringLiteral("Loading...");
    QString FNoContentCaption;
    QPointer<QMenu> FPopupMenu;
    TovScrollingWordTreeViewer *FScrollingOwner = nullptr;

    // Tree and layout. The layout, picture and reverse offset are written by build tasks under FPictureLock; the
    // main thread reads them under it, and only while no build runs for anything but painting.
    std::shared_ptr<IovImmutableWordTokenTree> FWordTree;
    bool FRTL = false;
    mutable std::mutex FPictureLock; // guards FCurrentLayout, FCurrentBitmap, FLastReverseOffset
    std::shared_ptr<IovWordTokenTreeLayout> FCurrentLayout;
    QImage FCurrentBitmap;
    int FLastReverseOffset = 0;
    std::atomic<bool> FLoaded{false};
    int FCurrentLayoutWidth = 10;
    int FScrollOffset = 0;

    // Pointer state.
    TovWordTokenTreeNode *FHotNode = nullptr;
    TovWordTokenTreeNode *FContextHotNode = nullptr;
    TWTVMouseDownInfo FLastMouseDown;
    QTimer *FHintTimer = nullptr;

    // Work in flight. FGeneration (main thread) is raised to drop every queued result of earlier builds.
    TovWorkCounter FBuildWork;
    std::atomic<int64_t> FPendingAnimationRequests{0};
    int64_t FGeneration = 0;
    std::atomic<int64_t> FLoadingAnimation{0};
    TovTimer FLoadingStartTime;
    std::atomic<int64_t> FLockResize{0};
    std::atomic<int> FLayoutCount{0};

    // Geometry memory.
    QSize FLastSize;
    QSize FLastPaintSize;
    QPoint FLastScreenOrigin;
    int FPreviousPaintClientWidth = 0;

    // Animation. The frame thread renders into FAnimationBuffer under FFrameLock; the other pictures and layouts
    // change only on the main thread while no frame is in flight (FFrameWork idle).
    TWTVAnimationProgress FAnimationProgress;
    std::atomic<bool> FAnimating{false};
    QColor FAnimationColor;
    TWTVDrawStyle FAnimationStyle;
    std::unique_ptr<TovVsyncProcThread> FAnimationThread;
    std::function<void()> FFrameWaitForTesting;
    std::function<void()> FBuildGateForTesting;
    TovWorkCounter FFrameWork;
    mutable std::mutex FFrameLock; // guards FAnimationBuffer
    QImage FAnimationBuffer;
    std::shared_ptr<IovWordTokenTreeLayout> FAnimFromLayout;
    QImage FAnimFromBitmap;
    int FAnimFromReverseOffset = 0;
    std::shared_ptr<IovWordTokenTreeLayout> FAnimationBufferLayout;
    QImage FAnimHidingNodesBitmap;
    QImage FAnimAppearingNodesBitmap;
    QImage FBeforeResizeAnimationBuffer;
    int FAnimateFromWidth = 0;
    int FAnimateFromScrollOffset = 0;
    int FAnimateToScrollOffset = 0;
    QPoint FAnimFromScreenOriginOffset;
};

// A viewer over a horizontal scroll bar; the wheel (60 pixels a notch) and a one-finger pan scroll it too.
class TovScrollingWordTreeViewer : public QWidget
{
    Q_OBJECT

public:
    explicit TovScrollingWordTreeViewer(QWidget *parent = nullptr);

    TovWordTreeViewer *Viewer() const { return FViewer; }
    QScrollBar *HorizScrollBar() const { return FHorizScrollBar; }
    // The viewer's style, and the style's background for the panel.
    void SetColorStyle(TWTVColorStyle value);
    // Follows the viewer's layout width, size and offset.
    void UpdateScrollBar();

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ScrollBarMoved(int position);
    bool HandleTouch(QTouchEvent *event);

    TovWordTreeViewer *FViewer;
    QScrollBar *FHorizScrollBar;
    bool FUpdating = false;
    QPoint FPanPoint;
};
