// The word-tree viewer: tree and layout, build tasks, hit testing, pointer input, hints, scrolling and sizing.
#include "wordanalysis/ovWordTreeViewer.h"

#include "platform/SysUtils.h"
#include "uikit/ovEasing.h"
#include "uikit/ovScaleUtils.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>

#include <exception>

namespace {

// Hint delays while the mouse is over a node: the first hint, and the next one while a hint shows.
constexpr int HintPauseMs = 500;
constexpr int HintShortPauseMs = 250;

// Callers catch std::exception and pass it here, because an exception must not leave a Qt event
// handler or a pool task. The failed step is logged and dropped.
void ReportFailure(const char *where, const std::exception &e)
{
    qWarning("Word tree viewer, %s: %s", where, e.what());
}

} // namespace

const TWTVColorStyleColors &WordTreeColorStyleColors(TWTVColorStyle style)
{
    static const TWTVColorStyleColors styles[] = {
        {QColor(253, 253, 253), QColor(253, 231, 231), QColor(0, 0, 0), QColor(255, 0, 0), QColor(128, 128, 128), 89},
        {QColor(46, 42, 30), QColor(80, 73, 52), QColor(191, 190, 172), QColor(249, 249, 247), QColor(164, 158, 131),
         75},
        {QColor(12, 42, 68), QColor(90, 42, 5), QColor(200, 230, 255), QColor(255, 226, 213), QColor(186, 214, 237),
         75},
        {QColor(25, 25, 25), QColor(88, 26, 14), QColor(192, 192, 192), QColor(255, 255, 255), QColor(192, 192, 192),
         54},
    };
    const int index = int(style);
    // An index outside 0 to 3, such as 7, falls back to row 1 instead of reading past the table.
    // The table is static, so the returned reference stays valid.
    return styles[index >= 0 && index < 4 ? index : 1];
}

// Stored value 1 and each unknown one, such as 9, give csMustang, so a damaged setting still
// yields a usable style.
TWTVColorStyle WordTreeColorStyleFromSetting(uint8_t value)
{
    switch (value) {
    case 0:
        return csLight;
    case 2:
        return csDark;
    case 3:
        return csRiver;
    default:
        return csMustang;
    }
}

void TWTVAnimationProgress::Init(uint32_t aDuration, TWTVAnimationPurpose aPurpose, TWTVAnimationStage aStage)
{
    _Stopwatch = TovTimer::StartNew();
    Duration = aDuration;
    Purpose = aPurpose;
    Stage = aStage;
    Stages = 0;
    _StagePhase = 0;
}

// Runs from 0 to 1 and stays there: 150 elapsed of 300 gives 0.5, and 450 gives 1.0. A zero
// duration counts as finished, which also avoids dividing by zero.
double TWTVAnimationProgress::Phase() const
{
    return Duration == 0 ? 1.0 : std::min(1.0, double(Elapsed()) / double(Duration));
}

double TWTVAnimationProgress::EasedValue(int first, int last, int easingType) const
{
    return EaseValue(Phase(), first, last, TEasingType(easingType));
}

TovWordTreeViewer::TovWordTreeViewer(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background before painting, so the paint code must cover every pixel
    // it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held, and no node would become
    // hot by hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(10);
    FHintTimer = new QTimer(this);
    FHintTimer->setSingleShot(true);
    connect(FHintTimer, &QTimer::timeout, this, [this] { ShowNodeHint(); });
}

TovWordTreeViewer::~TovWordTreeViewer()
{
    // Build tasks and frames use this object: wait for them before anything goes. Stopping the vertical-blank thread
    // waits for a frame being rendered and drops one still queued; a frame's queued follow-up goes with the object.
    FBuildWork.WaitIdle();
    FAnimationThread.reset();
}

// --- properties

void TovWordTreeViewer::SetMaxFontSize(int value)
{
    FMaxFontSize = value;
    // The font size takes part in measuring the captions, so the nodes must be laid out again and
    // not just redrawn.
    LayoutChanged();
}

void TovWordTreeViewer::SetNodeSpacing(int value)
{
    FNodeSpacing = value;
    LayoutChanged();
}

void TovWordTreeViewer::SetLineColor(const QColor &value)
{
    FLineColor = value;
    LayoutChanged();
}

void TovWordTreeViewer::SetLineWidth(double value)
{
    FLineWidth = value;
    LayoutChanged();
}

void TovWordTreeViewer::SetHotColor(const QColor &value)
{
    FHotColor = value;
    // The stored picture is left alone; only the screen area of the hot path is asked to repaint.
    InvalidateNodePath(FContextHotNode != nullptr ? FContextHotNode : FHotNode);
}

void TovWordTreeViewer::SetTreeMargin(int value)
{
    FTreeMargin = value;
    RebuildLayoutAnimate(300, wtvapResize);
}

void TovWordTreeViewer::SetLineGamma(int value)
{
    FLineGamma = value;
    // Gamma moves no node, so drawing the existing layout again is enough. During a build or
    // animation the value is only stored, for the next CaptureDrawStyle to pick up.
    if (FLoaded && !Animating() && !Building()) {
        RebuildLayoutOnMainThread(true);
        update();
    }
}

void TovWordTreeViewer::SetTextColor(const QColor &value)
{
    FTextColor = value;
    if (FLoaded && !Animating() && !Building()) {
        RebuildLayoutOnMainThread(true);
        update();
    }
}

void TovWordTreeViewer::SetColor(const QColor &value)
{
    FColor = value;
    RefreshDisplay();
}

void TovWordTreeViewer::SetSuppressAnimation(bool value)
{
    FSuppressAnimation = value;
    if (value) {
        // The animation is stopped before its thread is released. From then on AnimationRequested
        // repaints at once instead of animating.
        StopAnimation();
        FAnimationThread.reset();
    }
}

void TovWordTreeViewer::SetPopupMenu(QMenu *value)
{
    FPopupMenu = value;
}

QMenu *TovWordTreeViewer::PopupMenu() const
{
    return FPopupMenu;
}

void TovWordTreeViewer::SetNoContentCaption(const QString &value)
{
    FNoContentCaption = value;
    if (NoContent())
        update();
}

void TovWordTreeViewer::SetColorStyle(TWTVColorStyle value)
{
    const TWTVColorStyleColors &colors = WordTreeColorStyleColors(value);
    // The fields are set directly because the setters would each start their own redraw;
    // RefreshDisplay then draws once with the full set.
    FTextColor = colors.Text;
    FHotColor = colors.HotText;
    FLineColor = colors.Lines;
    FLineGamma = colors.LineGamma;
    FColor = colors.Background;
    RefreshDisplay();
}

// --- state

bool TovWordTreeViewer::Empty() const
{
    // FLoaded turns true only when the first build has finished, so a tree that is set but not yet
    // laid out still counts as empty.
    return !FLoaded || !FWordTree || FWordTree->IsEmpty();
}

bool TovWordTreeViewer::Building() const
{
    // A build counts until its queued AnimationRequested has run on the main thread. Hit testing,
    // scrolling and copying are refused until then.
    return FBuildWork.Busy() || FPendingAnimationRequests.load(std::memory_order_acquire) > 0;
}

// Gathers on the main thread all that a build needs from the widget, such as font, height and DPI.
// The pool task then works from this snapshot and need not read widget state that may change
// meanwhile.
TovWordTreeViewer::TRenderParams TovWordTreeViewer::CaptureRenderParams() const
{
    TRenderParams params;
    params.Tree = FWordTree;
    params.Style = CaptureDrawStyle();
    params.Height = height();
    params.SizeLow = QFontMetrics(font()).height();
    QFont large = font();
    large.setPointSize(FMaxFontSize);
    params.SizeHigh = QFontMetrics(large).height();
    // Spacing is kept in 96 DPI units: 40 at 144 DPI becomes 60 pixels.
    params.HorizSpacing = MulDiv(FNodeSpacing, DPI(), 96);
    params.Margin = GetScaledTreeMargin();
    params.MinNodeHeight = MulDiv(2, DPI(), 96);
    params.RTL = FRTL;
    return params;
}

TWTVDrawStyle TovWordTreeViewer::CaptureDrawStyle() const
{
    TWTVDrawStyle style;
    style.Font = font();
    style.Color = FColor;
    style.LineColor = FLineColor;
    style.TextColor = FTextColor;
    style.LineWidth = FLineWidth * DPI() / 96.0;
    style.LineGamma = FLineGamma;
    style.VisualReverse = VisualReverse();
    return style;
}

TovWordTokenTreeNode *TovWordTreeViewer::HotNode() const
{
    // While a context menu is open its node takes precedence, so moving the mouse does not change
    // which node the menu acts on.
    return FContextHotNode != nullptr ? FContextHotNode : FHotNode;
}

QString TovWordTreeViewer::HotNodeCaption() const
{
    const TovWordTokenTreeNode *node = HotNode();
    return node != nullptr ? node->Caption() : QString();
}

bool TovWordTreeViewer::VisualReverse() const
{
    // The tree is mirrored when exactly one of the two flags is set. A reverse tree of a
    // right-to-left word therefore has the same direction as a forward tree of a left-to-right
    // one.
    return FWordTree && (FWordTree->Reverse() != FRTL);
}

bool TovWordTreeViewer::CanCopy() const
{
    if (Building() || Empty())
        return false;
    // A build on a pool thread may replace the picture at any moment, so even this test needs the
    // lock.
    const std::lock_guard lock(FPictureLock);
    return !FCurrentBitmap.isNull() && !FCurrentBitmap.size().isEmpty();
}

bool TovWordTreeViewer::NoContent() const
{
    // While something is loading, building or animating, content may still be on its way, so the
    // viewer does not yet count as having none.
    if (FLoadingAnimation.load() != 0 || Building() || Animating())
        return false;
    return !FWordTree || FWordTree->IsEmpty();
}

int TovWordTreeViewer::DPI() const
{
    return GetControlDPI(this);
}

int TovWordTreeViewer::GetScaledTreeMargin() const
{
    return MulDiv(FTreeMargin, DPI(), 96);
}

std::shared_ptr<IovWordTokenTreeLayout> TovWordTreeViewer::CurrentLayout() const
{
    // The returned pointer shares ownership, so the caller can go on using the layout after the
    // lock is released, even if a build replaces it.
    const std::lock_guard lock(FPictureLock);
    return FCurrentLayout;
}

int TovWordTreeViewer::PictureHeight() const
{
    const std::lock_guard lock(FPictureLock);
    return FCurrentBitmap.isNull() ? 0 : FCurrentBitmap.height();
}

// --- tree and builds

void TovWordTreeViewer::SetWordTree(const std::shared_ptr<IovImmutableWordTokenTree> &value, bool rtl)
{
    // Clear must come before the assignments, since it resets FWordTree. It shows the loading
    // state only when there is something to build.
    Clear(value && !value->IsEmpty());
    FRTL = rtl;
    FWordTree = value;
    if (!value || value->IsEmpty())
        return;
    // Recorded before the build starts, so that CheckSizeChange later reports a change only if the
    // widget was resized in the meantime.
    FLastSize = size();
    StartBuildTask(true, 250, wtvapFadeIn);
}

void TovWordTreeViewer::Clear(bool loading)
{
    StopAnimation();
    FLoaded = false;
    FScrollOffset = 0;
    FCurrentLayoutWidth = 10;
    // Both pointers refer to nodes of the tree released below, so they must not outlive it.
    FHotNode = nullptr;
    FContextHotNode = nullptr;
    {
        const std::lock_guard lock(FPictureLock);
        FCurrentLayout.reset();
        FCurrentBitmap = QImage();
        FLastReverseOffset = 0;
    }
    FWordTree.reset();
    HideHint();
    if (loading) {
        // A second Clear(true) keeps the bar's clock, so that it runs on smoothly.
        if (FLoadingAnimation.exchange(1) == 0)
            FLoadingStartTime = TovTimer::StartNew();
    } else {
        FLoadingAnimation = 0;
    }
    if (isVisible())
        repaint();
}

// Runs on a pool thread for builds and on the main thread for plain redraws. It takes tree, sizes
// and style from params; with renderOnly it draws the current layout again and does nothing if
// there is none.
void TovWordTreeViewer::RebuildLayout(const TRenderParams &params, bool renderOnly, int64_t generation)
{
    if (!params.Tree)
        return;
    std::shared_ptr<IovWordTokenTreeLayout> layout;
    if (renderOnly) {
        layout = CurrentLayout();
        if (!layout)
            return;
    } else {
        TCaptionMeasurer measurer(params.Style.Font);
        layout = NewWordTokenTreeLayout(params.Tree, params.Height, params.SizeHigh, params.SizeLow,
                                        params.HorizSpacing, params.Margin, params.MinNodeHeight, params.RTL,
                                        [&measurer](const IovWordTokenTreeLayout *, const QString &text,
                                                    int32_t textHeight, const TovWordTokenTreeNode *node) {
                                            return measurer.Measure(text, textHeight, !node->IsLeaf());
                                        });
        ++FLayoutCount;
    }
    const TovRect extents = layout->Extents();
    const int reverseOffset = params.Style.VisualReverse ? extents.Width() : 0;
    QImage picture = NewPicture(extents.Width(), extents.Height());
    DrawLinks(*layout, picture, reverseOffset, 1, nullptr, 255, params.Style);
    DrawNodeTexts(*layout, picture, reverseOffset, nullptr, params.Style);
    {
        // Layout, picture and offset are swapped together, so a reader holding the lock never
        // pairs a new layout with an old picture. Drawing is done before the lock is taken, which
        // keeps the wait short.
        const std::lock_guard lock(FPictureLock);
        FCurrentLayout = layout;
        FCurrentBitmap = std::move(picture);
        FLastReverseOffset = reverseOffset;
    }
    PostLayoutWidth(generation, extents.Width());
}

// Blocks the main thread until the picture is drawn. If layout or drawing throws, the previous
// layout and picture stay in place, because they are replaced only after both succeed.
void TovWordTreeViewer::RebuildLayoutOnMainThread(bool renderOnly)
{
    try {
        RebuildLayout(CaptureRenderParams(), renderOnly, FGeneration);
    } catch (const std::exception &e) {
        ReportFailure("layout", e);
    }
}

void TovWordTreeViewer::StartBuildTask(bool markLoaded, int duration, TWTVAnimationPurpose purpose)
{
    const TRenderParams params = CaptureRenderParams();
    // Copied so that the results, which arrive later through the event queue, can be matched
    // against the generation then in force.
    const int64_t generation = FGeneration;
    // Begin comes before the task is queued: Building is true at once, and the destructor also
    // waits for a task that has not started yet.
    FBuildWork.Begin();
    QThreadPool::globalInstance()->start([this, params, generation, markLoaded, duration, purpose] {
        bool rendered = false;
        try {
            if (FBuildGateForTesting)
                FBuildGateForTesting();
            // Must finish before FLoaded is set, as other methods take that flag to mean that a
            // layout is ready.
            RebuildLayout(params, false, generation);
            if (markLoaded)
                FLoaded = true;
            rendered = true;
        } catch (const std::exception &e) {
            ReportFailure("build", e);
        }
        if (rendered) {
            // Counted before the build ends, so that Building never drops between the build and its animation.
            FLoadingAnimation = 0;
            ++FPendingAnimationRequests;
            QMetaObject::invokeMethod(
                this, [this, generation, duration, purpose] { AnimationRequested(generation, duration, purpose); },
                Qt::QueuedConnection);
        }
        // The last use of this object in the task. Once End is called the destructor's WaitIdle
        // may return and the viewer may be gone.
        FBuildWork.End();
    });
}

void TovWordTreeViewer::PostLayoutWidth(int64_t generation, int width)
{
    // Queued because the scroll bar may be touched only on the main thread, while this is also
    // called from pool threads.
    QMetaObject::invokeMethod(
        this, [this, generation, width] { LayoutWidthArrived(generation, width); }, Qt::QueuedConnection);
}

void TovWordTreeViewer::LayoutWidthArrived(int64_t generation, int width)
{
    // The tree or its state has moved on since this width was posted, so it would give the scroll
    // bar a wrong range.
    if (generation != FGeneration)
        return;
    FCurrentLayoutWidth = width;
    if (FScrollingOwner != nullptr)
        FScrollingOwner->UpdateScrollBar();
}

void TovWordTreeViewer::AnimationRequested(int64_t generation, int duration, TWTVAnimationPurpose purpose)
{
    // Counted down before the generation check, or an outdated request would leave Building true
    // for good. CheckSizeChange below also starts no rebuild while Building is true.
    --FPendingAnimationRequests;
    if (generation != FGeneration)
        return;
    try {
        // A size change while building starts its own rebuild, which asks again.
        if (CheckSizeChange())
            return;
        if (FSuppressAnimation)
            repaint();
        else
            StartAnimation(duration, purpose);
    } catch (const std::exception &e) {
        ReportFailure("animation", e);
    }
}

void TovWordTreeViewer::RebuildLayoutAnimate(int duration, TWTVAnimationPurpose purpose)
{
    StopAnimation();
    if (!FWordTree)
        return;
    FAnimateFromWidth = FPreviousPaintClientWidth;
    FAnimFromScreenOriginOffset = QPoint();
    if (FExtraResizeAnimation && purpose == wtvapResize && isVisible()) {
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        if (origin != FLastScreenOrigin) {
            // Holds how far the widget moved on screen, old minus new: from x 100 to x 80 gives
            // 20, as when the left edge of a window is dragged.
            FAnimFromScreenOriginOffset = FLastScreenOrigin - origin;
            CaptureBeforeResizeBuffer();
            update();
        }
        FLastScreenOrigin = origin;
    }
    // The old state must be kept before the build starts, since the build replaces the layout and
    // picture that the animation starts from.
    KeepCurrentAsAnimFrom();
    StartBuildTask(false, duration, purpose);
}

// Lays out and draws at once on the main thread, without animation. Before the first build has
// finished it does nothing, because that build's result is not there to be replaced.
void TovWordTreeViewer::LayoutChanged()
{
    if (!FLoaded || !FWordTree)
        return;
    StopAnimation();
    FHotNode = nullptr;
    RebuildLayoutOnMainThread(false);
    update();
}

void TovWordTreeViewer::RefreshDisplay()
{
    if (Animating() || Building())
        StopAnimation();
    // Colours do not move nodes, so the existing layout is only drawn again. Without content a
    // repaint is enough.
    if (!NoContent())
        RebuildLayoutOnMainThread(true);
    update();
}

void TovWordTreeViewer::SelectNode(TovWordTokenTreeNode *node)
{
    if (!FLoaded || Empty())
        return;
    // Selecting the last selected node again steps back to its parent: with a > b > c selected,
    // choosing c selects b. A node directly below the root has no step back, so nothing changes. A
    // null node clears the selection.
    if (node != nullptr && node == FWordTree->LastSelectedNode()) {
        node = node->Parent();
        if (node == FWordTree->RootNode())
            return;
    }
    if (node != nullptr)
        node->MakeLastSelected();
    else
        FWordTree->ClearSelection();
    RebuildLayoutAnimate(400, wtvapChangeSelection);
}

// --- geometry

void TovWordTreeViewer::AdjustNodeRectToBufferRect(QRect &nodeRect) const
{
    // A mirrored layout is measured from the right edge, so its x values are shifted by the view
    // width: -120 in a view 500 wide becomes 380.
    if (FLoaded && VisualReverse())
        nodeRect.translate(width(), 0);
}

void TovWordTreeViewer::AdjustNodeRectToDisplayRect(QRect &nodeRect) const
{
    AdjustNodeRectToBufferRect(nodeRect);
    // Scrolling moves the content the opposite way: x 300 at offset 120 shows at 180. In a
    // mirrored tree the offset is negative, so x -700 in a view 500 wide at offset -250 shows at
    // 50.
    if (FLoaded)
        nodeRect.translate(-FScrollOffset, 0);
}

QRect TovWordTreeViewer::GetNodeBufferRect(const TovWordTokenTreeNode *node) const
{
    const std::shared_ptr<IovWordTokenTreeLayout> layout = CurrentLayout();
    const TovTreeNodeLayout *box = node != nullptr && FLoaded && layout ? layout->NodeLayouts().Find(node) : nullptr;
    // The result for a null or unplaced node is a null rectangle, which GetNodeDisplayRect
    // recognises and leaves unshifted.
    if (box == nullptr)
        return QRect(0, 0, 0, 0);
    QRect rect = box->Rect();
    AdjustNodeRectToBufferRect(rect);
    return rect;
}

QRect TovWordTreeViewer::GetNodeDisplayRect(const TovWordTokenTreeNode *node) const
{
    QRect rect = GetNodeBufferRect(node);
    if (!rect.isNull())
        rect.translate(-FScrollOffset, 0);
    return rect;
}

TovWordTokenTreeNode *TovWordTreeViewer::GetNodeAtPos(int x, int y) const
{
    if (!FLoaded || Animating() || Building())
        return nullptr;
    const std::shared_ptr<IovWordTokenTreeLayout> layout = CurrentLayout();
    if (!layout)
        return nullptr;
    // The unscaled spacing, as the reach beside a caption has always been.
    const int reach = FNodeSpacing / 4;
    // The first box that contains the point wins. With a spacing of 40 a box reaches 10 pixels
    // further on both its left and right.
    for (const auto &[node, box] : layout->NodeLayouts()) {
        QRect rect = box.Rect();
        AdjustNodeRectToDisplayRect(rect);
        if (rect.adjusted(-reach, 0, reach, 0).contains(x, y))
            return const_cast<TovWordTokenTreeNode *>(node);
    }
    return nullptr;
}

// Offset 0 is the resting position. A normal tree scrolls from 0 up to the room, a mirrored one
// from 0 down to minus the room. With a layout 800 wide in a view of 500 the room is 300, so 450
// becomes 300, and -450 becomes -300 when mirrored. A value of the wrong sign gives 0.
int TovWordTreeViewer::ClampScrollOffset(int value) const
{
    const std::shared_ptr<IovWordTokenTreeLayout> layout = CurrentLayout();
    if (!FWordTree || !layout)
        return 0;
    const bool reverse = VisualReverse();
    if ((!reverse && value < 0) || (reverse && value > 0))
        return 0;
    const int room = layout->Extents().Width() - width();
    if (room < 0)
        return 0;
    const int magnitude = std::min(std::abs(value), room);
    return reverse ? -magnitude : magnitude;
}

void TovWordTreeViewer::SetScrollOffset(int value)
{
    const int clamped = ClampScrollOffset(value);
    if (clamped == FScrollOffset || Building() || Animating())
        return;
    FScrollOffset = clamped;
    // The width is unchanged; posting it again makes the scrolling owner update its bar for the
    // new offset.
    PostLayoutWidth(FGeneration, FCurrentLayoutWidth);
    update();
}

// --- pointer input and hints

void TovWordTreeViewer::InvalidateNodePath(const TovWordTokenTreeNode *node)
{
    if (Animating() || Building() || Empty())
        return;
    const std::shared_ptr<IovWordTokenTreeLayout> layout = CurrentLayout();
    if (!layout)
        return;
    const TovWordTokenTreeNode *root = FWordTree->RootNode();
    // Walks from the node up through its ancestors and stops before the root, or at the first node
    // that has no box in the current layout.
    for (; node != nullptr && node != root && layout->NodeLayouts().Contains(node); node = node->Parent())
        update(GetNodeDisplayRect(node).adjusted(-2, -2, 2, 2));
}

void TovWordTreeViewer::SetHotNode(TovWordTokenTreeNode *node)
{
    // Moves within the same node end here, so they neither restart the hint timer nor repaint.
    if (node == FHotNode)
        return;
    // The old path is invalidated before FHotNode changes and the new one after, so that both the
    // fading and the appearing highlight are repainted.
    InvalidateNodePath(FContextHotNode != nullptr ? FContextHotNode : FHotNode);
    FHotNode = node;
    InvalidateNodePath(node);
    Q_EMIT HotNodeChanged();
    if (node != nullptr && OnGetNodeHint) {
        FHintTimer->start(QToolTip::isVisible() ? HintShortPauseMs : HintPauseMs);
    } else {
        FHintTimer->stop();
        HideHint();
    }
}

void TovWordTreeViewer::HideHint()
{
    FHintTimer->stop();
    // The tooltip is shared by the whole application, so it is hidden only when it shows this
    // widget's text. The comparison must come before the text is cleared below.
    if (QToolTip::isVisible() && QToolTip::text() == toolTip())
        QToolTip::hideText();
    setToolTip(QString());
}

bool TovWordTreeViewer::ShowNodeHint()
{
    TovWordTokenTreeNode *node = FHotNode;
    if (Animating() || Building() || !FInteractive || node == nullptr || FContextHotNode != nullptr || !OnGetNodeHint)
        return false;
    QString hint;
    try {
        OnGetNodeHint(FLastMouseDown.Shift, node, node->WordTree()->shared_from_this(), hint);
    } catch (const std::exception &e) {
        ReportFailure("hint", e);
        return false;
    }
    // The handler may have changed the hot node while it ran; its text would then describe the
    // wrong node.
    if (hint.isEmpty() || node != FHotNode)
        return false;
    setToolTip(hint);
    // With the node's rectangle given, Qt hides the tooltip once the mouse leaves that area.
    QToolTip::showText(QCursor::pos(), hint, this, GetNodeDisplayRect(node));
    return true;
}

void TovWordTreeViewer::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Kept for the release: Click looks up the node at the press position, with the buttons and
    // modifiers held at that time.
    FLastMouseDown = {event->button(), event->buttons(), event->modifiers(), pos.x(), pos.y()};
    event->accept();
}

void TovWordTreeViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (FLoaded && FInteractive && !Animating() && !Building()) {
        const QPoint pos = event->position().toPoint();
        SetHotNode(GetNodeAtPos(pos.x(), pos.y()));
    }
    event->accept();
}

void TovWordTreeViewer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only a left press followed by a left release inside the widget counts as a click.
    if (event->button() == Qt::LeftButton && FLastMouseDown.Button == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        Click();
}

void TovWordTreeViewer::leaveEvent(QEvent *event)
{
    SetHotNode(nullptr);
    QWidget::leaveEvent(event);
}

void TovWordTreeViewer::Click()
{
    if (!FInteractive) {
        Q_EMIT NonInteractiveClick();
        return;
    }
    if (!FLoaded || Animating() || Building())
        return;
    TovWordTokenTreeNode *node = GetNodeAtPos(FLastMouseDown.X, FLastMouseDown.Y);
    if (node == nullptr)
        return;
    SetHotNode(node);
    // A left press made while the right button was down makes the node hot but does not select it.
    if (!FLastMouseDown.Buttons.testFlag(Qt::RightButton))
        DoNodeClick(node, FLastMouseDown.Shift);
}

void TovWordTreeViewer::DoNodeClick(TovWordTokenTreeNode *node, Qt::KeyboardModifiers shift)
{
    bool doDefault = true;
    // Keeps the tree, and with it the node, alive while the handler runs. It also lets the code
    // below notice that the handler put another tree in place, in which case the node must not be
    // selected.
    const std::shared_ptr<IovImmutableWordTokenTree> tree = FWordTree;
    try {
        if (OnNodeClick)
            OnNodeClick(shift, node, doDefault);
        if (!doDefault)
            return;
        if (FWordTree != tree) {
            qWarning("Viewer tree changed during event handler.");
            return;
        }
        SelectNode(node);
    } catch (const std::exception &e) {
        ReportFailure("click", e);
    }
}

void TovWordTreeViewer::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (Animating() || Building())
        return;
    if (!FInteractive) {
        // Ignoring the event lets Qt offer it to the parent widget, which can show its own menu.
        event->ignore();
        return;
    }
    // The menu runs its own event loop, in which the tree may be replaced. Holding the old one
    // also ensures that no new tree can take its address and pass the comparison below.
    const std::shared_ptr<IovImmutableWordTokenTree> tree = FWordTree;
    FContextHotNode = FHotNode;
    HideHint();
    Q_EMIT ContextPopup(event->globalPos());
    if (FPopupMenu)
        FPopupMenu->exec(event->globalPos());
    // Read back after the menu closes, because a Clear in the meantime resets it to null.
    TovWordTokenTreeNode *contextNode = FContextHotNode;
    FContextHotNode = nullptr;
    if (FWordTree == tree)
        InvalidateNodePath(contextNode);
}

// --- sizes and copying

void TovWordTreeViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FScrollingOwner != nullptr)
        FScrollingOwner->UpdateScrollBar();
    if (!FLoaded || Empty())
        FPreviousPaintClientWidth = width();
    if (FLoaded && FLockResize.load() == 0)
        CheckSizeChange();
}

// Returns true only if it started a rebuild, so that AnimationRequested knows that another request
// will follow.
bool TovWordTreeViewer::CheckSizeChange()
{
    if (size() == FLastSize)
        return false;
    bool started = false;
    if (!Building() && !Empty()) {
        const bool sameHeight = PictureHeight() == height();
        // When only the width changes, say 600 to 800 at the same height, a normal tree keeps its
        // picture and just the scroll bar is updated. A mirrored tree is rebuilt unless animation
        // is suppressed, as it hangs on the right edge.
        const bool skip =
            (FSuppressAnimation && sameHeight) || (!FExtraResizeAnimation && sameHeight && !VisualReverse());
        if (skip) {
            PostLayoutWidth(FGeneration, FCurrentLayoutWidth);
        } else {
            FLastSize = size();
            RebuildLayoutAnimate(300, wtvapResize);
            started = true;
        }
    }
    if (Empty())
        PostLayoutWidth(FGeneration, FCurrentLayoutWidth);
    return started;
}

void TovWordTreeViewer::LockResize()
{
    // Locks are counted, so they may nest: two calls need two UnlockResize calls, and the last one
    // makes up for the resizes held back.
    ++FLockResize;
}

void TovWordTreeViewer::UnlockResize()
{
    if (--FLockResize == 0)
        CheckSizeChange();
}

void TovWordTreeViewer::ForceOriginUpdate()
{
    // After this the next resize rebuild sees no movement on screen, so a move of the window is
    // not animated.
    FLastScreenOrigin = mapToGlobal(QPoint(0, 0));
}

void TovWordTreeViewer::CopyToClipboard()
{
    if (!CanCopy())
        return;
    QImage picture;
    {
        const std::lock_guard lock(FPictureLock);
        // QImage shares its pixels, so this copy is quick and the clipboard is called without
        // holding the lock.
        picture = FCurrentBitmap;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(picture);
}

QImage TovWordTreeViewer::CopyToBitmap() const
{
    // Unlike CopyToClipboard, which quietly does nothing, this throws, so callers should ask
    // CanCopy first.
    if (!CanCopy())
        throw Exception(QStringLiteral("Cannot copy at this time."));
    const std::lock_guard lock(FPictureLock);
    // A deep copy, so the caller's image does not share pixels with the viewer's picture.
    return FCurrentBitmap.copy();
}

void TovWordTreeViewer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && NoContent())
        update();
}
