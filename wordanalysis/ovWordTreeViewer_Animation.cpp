// Animations of the word-tree viewer: fade-in, selection changes and resizes, a frame per vertical blank rendered
// on the viewer's own vertical-blank thread.
#include "wordanalysis/ovWordTreeViewer.h"

#include "platform/SysUtils.h"
#include "uikit/ovEasing.h"
#include "uikit/ovWinHelpers.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// Length of each fade stage of a selection change.
constexpr int FadeStageMs = 175;

// Eases from first to last as phase goes from 0 to 1 and rounds to a whole number; here last is
// the end value itself, not the distance to it.
int Eased(double phase, int first, int last, TEasingType easing)
{
    return int(Round(EaseValue(phase, first, last, easing)));
}

// Nodes of one layout that the other one holds too.
TWTVNodeSet NodesAlsoIn(const IovWordTokenTreeLayout &layout, const IovWordTokenTreeLayout &other)
{
    // The result serves as the list of nodes to leave out when TransitionPicture draws the others.
    TWTVNodeSet nodes;
    for (const auto &[node, box] : layout.NodeLayouts())
        if (other.NodeLayouts().Contains(node))
            nodes.insert(node);
    return nodes;
}

// The nodes of layout that other lacks, drawn with their links; a null picture when there are none.
QImage TransitionPicture(const IovWordTokenTreeLayout &layout, const IovWordTokenTreeLayout &other, int dx,
                         const TWTVDrawStyle &style)
{
    // When every node of layout is in other as well, the counts match and the null picture tells
    // StartAnimation to leave that fade stage out.
    const TWTVNodeSet staying = NodesAlsoIn(layout, other);
    if (staying.size() == layout.NodeLayouts().Count())
        return QImage();
    QImage picture = NewPicture(layout.Extents().Width(), layout.Extents().Height());
    DrawLinks(layout, picture, dx, 1, &staying, 255, style);
    DrawNodeTexts(layout, picture, dx, &staying, style);
    return picture;
}

} // namespace

// Hands the shown layout, picture and reverse offset over as the starting side of the next
// animation. It empties FCurrentBitmap, so CaptureBeforeResizeBuffer has to run before it:
// afterwards that method finds no picture and returns. FCurrentLayout stays set.
void TovWordTreeViewer::KeepCurrentAsAnimFrom()
{
    const std::lock_guard lock(FPictureLock);
    FAnimFromLayout = FCurrentLayout;
    FAnimFromBitmap = FCurrentBitmap;
    FAnimFromReverseOffset = FLastReverseOffset;
    FCurrentBitmap = QImage();
}

// Paints the old picture, at its old place on the screen, into a buffer of the widget's present
// size. An empty tree or a missing picture leaves FBeforeResizeAnimationBuffer as it was.
void TovWordTreeViewer::CaptureBeforeResizeBuffer()
{
    if (Empty())
        return;
    const std::lock_guard lock(FPictureLock);
    if (FCurrentBitmap.isNull())
        return;
    QImage buffer = NewPicture(width(), height());
    QPainter painter(&buffer);
    painter.setBrush(FColor);
    painter.setPen(Qt::NoPen);
    int x = FAnimFromScreenOriginOffset.x() - FScrollOffset;
    // A reversed tree hangs from the right edge of the previous client width. With no origin
    // shift, a width of 800, a scroll offset of -50 and a reverse offset of 1000, x is 800 + 50 -
    // 1000 = -150.
    if (VisualReverse())
        x = FAnimFromScreenOriginOffset.x() + FPreviousPaintClientWidth - FScrollOffset - FLastReverseOffset;
    const QRect target(QPoint(x, FAnimFromScreenOriginOffset.y()), FCurrentBitmap.size());
    FillRectFrame(painter, buffer.rect(), target.intersected(buffer.rect()));
    painter.drawImage(target.topLeft(), FCurrentBitmap);
    painter.end();
    FBeforeResizeAnimationBuffer = std::move(buffer);
}

// Call it only while no frame is in flight, since the frame thread reads these members.
// FAnimationBuffer is kept, so StartAnimation can reuse it when the size has not changed.
void TovWordTreeViewer::ReleaseAnimationPictures()
{
    FAnimFromLayout.reset();
    FAnimFromBitmap = QImage();
    FAnimHidingNodesBitmap = QImage();
    FAnimAppearingNodesBitmap = QImage();
    FAnimationBufferLayout.reset();
    FBeforeResizeAnimationBuffer = QImage();
}

// Blocks the main thread until the build and the frame in flight are done, and only then drops
// what they use. Raising the generation makes queued results of earlier builds stale.
void TovWordTreeViewer::StopAnimation()
{
    // Read before FAnimating is cleared; without a running animation, FAnimateToScrollOffset may
    // belong to an earlier one and must not be applied.
    const bool ran = Animating();
    FBuildWork.WaitIdle();
    FAnimating = false;
    FFrameWork.WaitIdle();
    FlushPendingMessages();
    ReleaseAnimationPictures();
    if (ran) {
        // An animation stopped half way still ends at its target offset, as if it had run to the
        // end.
        FScrollOffset = FAnimateToScrollOffset;
        if (isVisible())
            repaint();
    }
}

// Sets up everything the frame thread will read, then asks for the first frame. Stages and total
// duration depend on which nodes the old and new layouts share, so the transition layout and
// pictures are made before the clock starts.
void TovWordTreeViewer::StartAnimation(int duration, TWTVAnimationPurpose purpose)
{
    HideHint();
    FAnimateFromScrollOffset = FScrollOffset;
    FAnimateToScrollOffset = ClampScrollOffset(FScrollOffset);
    // The members set below are read by the frame thread without a lock of their own, so a frame
    // still running must finish first.
    FFrameWork.WaitIdle();
    FAnimationColor = FColor;
    FAnimationStyle = CaptureDrawStyle();
    FHotNode = nullptr;
    TWTVAnimationStages stages = 0;
    {
        const std::lock_guard lock(FFrameLock);
        if (FAnimationBuffer.size() != size())
            FAnimationBuffer = NewPicture(width(), height());
        if (purpose != wtvapFadeIn && FAnimFromLayout) {
            stages = StageBit(wtvasNodesMoving);
            BuildAnimationBufferLayout();
            // Each fade lengthens the animation instead of shortening the move. A change of 400 ms
            // with nodes both leaving and arriving lasts 400 + 175 + 175 = 750 ms: hiding until
            // 175, moving until 575, appearing until 750. A resize has the moving stage only.
            if (purpose == wtvapChangeSelection) {
                InitAnimationTransitionNodesBitmaps();
                if (!FAnimHidingNodesBitmap.isNull()) {
                    stages |= StageBit(wtvasNodesHiding);
                    duration += FadeStageMs;
                }
                if (!FAnimAppearingNodesBitmap.isNull()) {
                    stages |= StageBit(wtvasNodesAppearing);
                    duration += FadeStageMs;
                }
            }
        } else {
            FAnimationBuffer.fill(FColor);
        }
    }
    FAnimationProgress.Init(uint32_t(duration), purpose, wtvasPre);
    FAnimationProgress.Stages = stages;
    // Must be set before UpdateAnimationLow, which otherwise takes the animation for a stopped one
    // and calls StopAnimation.
    FAnimating = true;
    UpdateAnimationLow();
}

// Collects the nodes that both layouts hold, with blank boxes that InterpolateBufferLayout fills
// later. FAnimFromLayout must be set; without a current layout the result stays empty.
void TovWordTreeViewer::BuildAnimationBufferLayout()
{
    const std::shared_ptr<IovWordTokenTreeLayout> current = CurrentLayout();
    FAnimationBufferLayout = NewEmptyWordTokenTreeLayout(FWordTree);
    if (!current)
        return;
    for (const auto &[node, box] : current->NodeLayouts())
        if (FAnimFromLayout->NodeLayouts().Contains(node))
            FAnimationBufferLayout->NodeLayouts().Add(node, TovTreeNodeLayout());
}

void TovWordTreeViewer::InitAnimationTransitionNodesBitmaps()
{
    const std::shared_ptr<IovWordTokenTreeLayout> current = CurrentLayout();
    if (!current)
        return;
    const bool reverse = VisualReverse();
    // The boxes of a reversed tree are measured from its right edge, so the layout's width is
    // added to bring them into the picture: in a layout 900 wide, a box at -120 is drawn at 780.
    const int hidingOffset = reverse ? FAnimFromLayout->Extents().Width() : 0;
    const int appearingOffset = reverse ? current->Extents().Width() : 0;
    const TWTVDrawStyle style = FAnimationStyle;
    const std::shared_ptr<IovWordTokenTreeLayout> from = FAnimFromLayout;
    // Both pictures are drawn at once on the pool; the main thread waits for the pair.
    QFuture<QImage> hiding = QtConcurrent::run(
        [from, current, hidingOffset, style] { return TransitionPicture(*from, *current, hidingOffset, style); });
    QFuture<QImage> appearing = QtConcurrent::run(
        [from, current, appearingOffset, style] { return TransitionPicture(*current, *from, appearingOffset, style); });
    FAnimHidingNodesBitmap = hiding.result();
    FAnimAppearingNodesBitmap = appearing.result();
}

// Main-thread step of the animation: either ends it or prepares the next frame. Each finished
// frame leads back here through AfterFrame until the duration is over.
void TovWordTreeViewer::UpdateAnimationLow()
{
    if (FFrameWork.Busy())
        return;
    const TWTVAnimationPurpose purpose = FAnimationProgress.Purpose;
    if ((purpose != wtvapFadeIn && !FAnimationBufferLayout) || !Animating() || FAnimationProgress.Finished()) {
        StopAnimation();
        return;
    }
    if (!FAnimationThread)
        FAnimationThread = std::make_unique<TovVsyncProcThread>(FFrameWaitForTesting);
    // Changed before the frame is handed over, because RenderTransitionFrame reads the offset on
    // the frame thread.
    FScrollOffset =
        int(Round(FAnimationProgress.EasedValue(FAnimateFromScrollOffset, FAnimateToScrollOffset, etCubicEaseInOut)));
    // Counted before the hand-over, as the frame could otherwise reach its End before this Begin.
    FFrameWork.Begin();
    try {
        FAnimationThread->ProcOnNextVsync([this] { RenderFrame(); }, false);
    } catch (const std::exception &e) {
        qWarning("Word tree viewer, frame: %s", e.what());
        // A frame that was never queued cannot end itself; without this, the next
        // FFrameWork.WaitIdle would wait forever.
        FFrameWork.End();
    }
}

// Runs on the vertical-blank thread and holds FFrameLock while it draws into FAnimationBuffer.
void TovWordTreeViewer::RenderFrame()
{
    bool rendered = false;
    try {
        const std::lock_guard lock(FFrameLock);
        if (FAnimationProgress.Purpose == wtvapFadeIn) {
            RenderFadeInFrame();
        } else {
            AdvanceAnimationStage();
            const TWTVAnimationStage stage = FAnimationProgress.Stage;
            // While nodes hide or appear, the staying boxes stand still; AdvanceAnimationStage has
            // placed them once on entering the stage.
            if (stage == wtvasNodesMoving || stage == wtvasNoStages)
                InterpolateBufferLayout();
            RenderTransitionFrame();
        }
        rendered = true;
    } catch (const std::exception &e) {
        qWarning("Word tree viewer, frame: %s", e.what());
    }
    // Has to come before the queued call: if AfterFrame ran while the work still counted as busy,
    // UpdateAnimationLow would return without asking for another frame.
    FFrameWork.End();
    // The next frame is asked for from the main thread only, so that one frame at most is in flight. The call is
    // dropped with the viewer, whose destruction waits for this thread first.
    if (rendered)
        QMetaObject::invokeMethod(
            this, [this] { AfterFrame(); }, Qt::QueuedConnection);
}

void TovWordTreeViewer::AfterFrame()
{
    FBeforeResizeAnimationBuffer = QImage();
    // Painting at once shows this frame before the next one can be rendered over it in the same
    // buffer.
    if (isVisible())
        repaint();
    UpdateAnimationLow();
}

// Picks the stage from the elapsed time and sets its phase. The checks follow one another without
// else, so a late frame can pass several stages in one call: with 750 ms and both fades, a first
// frame at 600 ms goes straight to appearing, at phase (600 - 575) / 175, about 0.14.
void TovWordTreeViewer::AdvanceAnimationStage()
{
    TWTVAnimationProgress &progress = FAnimationProgress;
    const int64_t elapsed = progress.Elapsed();
    const bool hides = (progress.Stages & StageBit(wtvasNodesHiding)) != 0;
    const bool appears = (progress.Stages & StageBit(wtvasNodesAppearing)) != 0;
    if (progress.Stage == wtvasPre) {
        if (hides) {
            // Phase 0 puts the staying nodes at their old places, where they remain until the
            // hiding is over.
            progress._StagePhase = 0;
            InterpolateBufferLayout();
            progress.Stage = wtvasNodesHiding;
        } else {
            progress.Stage = (progress.Stages & StageBit(wtvasNodesMoving)) != 0 ? wtvasNodesMoving : wtvasNoStages;
        }
    }
    if (progress.Stage == wtvasNodesHiding && elapsed >= FadeStageMs)
        progress.Stage = wtvasNodesMoving;
    if (progress.Stage == wtvasNodesMoving && appears && elapsed >= int64_t(progress.Duration) - FadeStageMs) {
        // Phase 1 puts the staying nodes exactly at their new places, even if the last moving
        // frame stopped short of them.
        progress._StagePhase = 1;
        InterpolateBufferLayout();
        progress.Stage = wtvasNodesAppearing;
    }
    double phase = 0;
    switch (progress.Stage) {
    case wtvasNodesHiding:
        phase = double(elapsed) / FadeStageMs;
        break;
    case wtvasNodesMoving: {
        const int hidden = hides ? FadeStageMs : 0;
        const int appearing = appears ? FadeStageMs : 0;
        const double span = double(progress.Duration) - appearing - hidden;
        // The move fills what the fades leave: at 375 of 750 ms with both fades, (375 - 175) / 400
        // = 0.5. A span of zero counts as finished and avoids the division.
        phase = span > 0 ? double(elapsed - hidden) / span : 1.0;
        break;
    }
    case wtvasNodesAppearing:
        phase = double(elapsed - (int64_t(progress.Duration) - FadeStageMs)) / FadeStageMs;
        break;
    default:
        phase = progress.Duration > 0 ? double(elapsed) / progress.Duration : 1.0;
        break;
    }
    // A frame may be rendered after the duration has passed, which would give a phase above 1.
    progress._StagePhase = std::clamp(phase, 0.0, 1.0);
}

void TovWordTreeViewer::InterpolateBufferLayout()
{
    if (!FAnimationBufferLayout || !FAnimFromLayout)
        return;
    const std::shared_ptr<IovWordTokenTreeLayout> current = CurrentLayout();
    if (!current)
        return;
    const TEasingFunction curve = TAnimateEasing::GetEasingFunc(etCubicEaseInOut);
    const double phase = FAnimationProgress._StagePhase;
    const QPoint shift = FAnimFromScreenOriginOffset;
    // The easing function takes the distance, not the end value. The origin shift is part of the
    // start only, so it fades out with the move: from 40 with a shift of 10 to 100, a box starts
    // at 50 and covers 50.
    const auto at = [&](int start, int end) { return int(Round(curve(phase, start, end - start))); };
    for (auto &[node, box] : FAnimationBufferLayout->NodeLayouts().Entries()) {
        const TovTreeNodeLayout &from = FAnimFromLayout->NodeLayouts().Value(node);
        const TovTreeNodeLayout &to = current->NodeLayouts().Value(node);
        box.Left = at(from.Left + shift.x(), to.Left);
        box.Top = at(from.Top + shift.y(), to.Top);
        box.Width = at(from.Width, to.Width);
        box.Height = at(from.Height, to.Height);
    }
}

// Draws one frame in two layers: links and fading nodes first, then the staying captions over
// them.
void TovWordTreeViewer::RenderTransitionFrame()
{
    std::shared_ptr<IovWordTokenTreeLayout> current;
    QImage currentPicture;
    {
        // Taken while RenderFrame holds FFrameLock, so code needing both locks must take them in
        // this order or risk a deadlock. The copies keep layout and picture alive for the whole
        // frame.
        const std::lock_guard lock(FPictureLock);
        current = FCurrentLayout;
        currentPicture = FCurrentBitmap;
    }
    if (!current || !FWordTree || !FAnimationBufferLayout)
        return;
    const TWTVAnimationProgress &progress = FAnimationProgress;
    QImage &buffer = FAnimationBuffer;
    // The right edge from which a reversed tree is measured glides from the old width to the new
    // one; a forward tree is measured from 0.
    const bool reverse = FAnimationStyle.VisualReverse;
    const int right =
        reverse ? int(Round(progress.EasedValue(FAnimateFromWidth, buffer.width(), etCubicEaseInOut))) : 0;
    const auto fadeOver = [&](const QImage &picture, int extentsWidth, int opacity) {
        // The fading nodes under a veil of the background that thickens (or thins) with the stage.
        buffer.fill(FAnimationColor);
        QPainter painter(&buffer);
        const int x = reverse ? buffer.width() - FScrollOffset - extentsWidth : -FScrollOffset;
        painter.drawImage(x, 0, picture);
        painter.end();
        DrawLinks(*FAnimationBufferLayout, buffer, right - FScrollOffset, 3, nullptr, opacity, FAnimationStyle);
    };
    // The veil's opacity rises from 1 to 254 here, so leaving nodes sink into the background; for
    // appearing nodes it runs the other way.
    if (progress.Stage == wtvasNodesHiding) {
        fadeOver(FAnimHidingNodesBitmap, FAnimFromLayout->Extents().Width(),
                 Eased(progress._StagePhase, 1, 254, etCubicEaseOut));
    } else if (progress.Stage == wtvasNodesAppearing) {
        fadeOver(FAnimAppearingNodesBitmap, current->Extents().Width(),
                 Eased(progress._StagePhase, 254, 1, etCubicEaseIn));
    } else {
        DrawLinks(*FAnimationBufferLayout, buffer, right - FScrollOffset, 1, nullptr, 255, FAnimationStyle);
    }
    // The staying captions slide and scale as pictures, switching from the old rendering to the new half way.
    bool useNew = false;
    if (progress.Stage == wtvasNodesAppearing)
        useNew = true;
    else if (progress.Stage == wtvasNodesMoving)
        useNew = progress._StagePhase >= 0.5;
    else if (progress.Stage == wtvasNoStages)
        useNew = progress.Phase() > 0.5;
    // Layout and picture must come from the same side, since the boxes of the one say where the
    // captions lie in the other.
    const IovWordTokenTreeLayout &sourceLayout = useNew ? *current : *FAnimFromLayout;
    const QImage &source = useNew ? currentPicture : FAnimFromBitmap;
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto &[node, box] : FAnimationBufferLayout->NodeLayouts()) {
        QRect target = box.Rect();
        QRect from = sourceLayout.NodeLayouts().Value(node).Rect();
        // Target and source have different right edges: the moving one in the buffer and the
        // picture's own width.
        if (reverse) {
            target.translate(right, 0);
            from.translate(source.width(), 0);
        }
        target.translate(-FScrollOffset, 0);
        painter.drawImage(target, source, from);
    }
}

void TovWordTreeViewer::RenderFadeInFrame()
{
    QImage &buffer = FAnimationBuffer;
    QPainter painter(&buffer);
    painter.setBrush(FAnimationColor);
    painter.setPen(Qt::NoPen);
    DrawCurrentBitmap(painter, buffer.size());
    // StopAnimation clears FAnimating before it waits for the frame, so a frame caught at that
    // point can come out without a veil.
    if (Animating() && FAnimationProgress.Purpose == wtvapFadeIn) {
        QColor veil = FAnimationColor;
        // The veil thins slowly at first: half way the cubic curve has covered 0.125 of the
        // distance, so alpha is 254 - 253 * 0.125, about 222.
        veil.setAlpha(int(Round(FAnimationProgress.EasedValue(254, 1, etCubicEaseIn))));
        painter.fillRect(buffer.rect(), veil);
    }
}
