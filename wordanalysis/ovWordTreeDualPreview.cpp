// A preview tile: the words before a word (its reverse tree) on the left and after it (its forward tree) on the right,
// both built in background tasks that can be abandoned at any time.
#include "wordanalysis/ovWordTreeDualPreview.h"

#include "uikit/ovScaleUtils.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QThreadPool>

#include <algorithm>
#include <exception>

// Shows two word trees side by side around a caption and builds them on the thread pool. Init
// abandons earlier builds, stores the new input and clears the viewers; Load then starts one build
// for each half. A finished build stores its tree under FTreeLock and queues TreeReady, which
// hands the tree to its viewer on the widget's own thread. The abort flag and the generation
// together keep results of abandoned builds from being shown. Clicks on the viewers and the
// caption meet in RouteClick, and the mouse position colours the whole tile.
TovWordTreeDualPreview::TovWordTreeDualPreview(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    FColdColor = palette().color(QPalette::Window);
    FTileColor = FColdColor;
    FCaptionLabel = new QLabel(this);
    FCaptionLabel->setObjectName(QStringLiteral("SubCaptionLabel"));
    FCaptionLabel->setAlignment(Qt::AlignCenter);
    FCaptionLabel->setVisible(false);
    FCaptionLabel->installEventFilter(this);
    FViewerLeft = new TovWordTreeViewer(this);
    FViewerLeft->setObjectName(QStringLiteral("SubViewerLeft"));
    FViewerRight = new TovWordTreeViewer(this);
    FViewerRight->setObjectName(QStringLiteral("SubViewerRight"));
    for (TovWordTreeViewer *viewer : {FViewerLeft, FViewerRight}) {
        viewer->SetSuppressAnimation(true);
        viewer->SetInteractive(false);
        viewer->SetLoadingCaption(QStringLiteral("Loading preview..."));
        // pointSize is -1 for a font sized in pixels, hence the lower bound: 9 points give 18, a
        // pixel-sized font gives 2.
        viewer->SetMaxFontSize(2 * std::max(font().pointSize(), 1));
    }
    connect(FViewerLeft, &TovWordTreeViewer::NonInteractiveClick, this, [this] { RouteClick(ctReverse); });
    connect(FViewerRight, &TovWordTreeViewer::NonInteractiveClick, this, [this] { RouteClick(ctForward); });
}

TovWordTreeDualPreview::~TovWordTreeDualPreview()
{
    // The builds use this and its counters, so they must have ended before the members are
    // destroyed.
    AbortPreviewBuilds(true);
}

void TovWordTreeDualPreview::SetShowCaption(bool value)
{
    FShowCaption = value;
    ArrangeControls();
}

bool TovWordTreeDualPreview::Building() const
{
    return FBuildLeftTreeDone.Busy() || FBuildRightTreeDone.Busy();
}

bool TovWordTreeDualPreview::BuildingDeep() const
{
    // A build raises FPendingResults before it ends its counter, so a finished tree is counted by
    // one or the other until TreeReady takes it.
    return Building() || FPendingResults.load() > 0 || FViewerLeft->Building() || FViewerRight->Building();
}

void TovWordTreeDualPreview::Init(const std::shared_ptr<IovImmutableWordTokenContent> &content,
                                  const TWordTokenList &rootWordTokens, bool rtl, bool loadLater)
{
    // The wait must come before the flag goes back to 0, or a build still running would read 0 and
    // store its old tree. Results already queued by then are dropped by the generation, which is
    // raised after the wait.
    AbortPreviewBuilds(true);
    FAbortFlag = 0;
    FRTL = rtl;
    FContent = content;
    {
        const std::lock_guard lock(FTreeLock);
        FLeftTree.reset();
        FRightTree.reset();
    }
    FRootWordTokens = rootWordTokens;
    // The reverse tree reads the phrase backwards: tokens {3, 7} become {7, 3}.
    FRootWordTokensReversed.assign(rootWordTokens.rbegin(), rootWordTokens.rend());
    FCaptionText = content ? WordTokenListToText(rootWordTokens, *content->GetWordTokenDictionary()) : QString();
    ArrangeControls();
    FViewerLeft->Clear(true);
    FViewerRight->Clear(true);
    FLoaded = false;
    if (!loadLater)
        Load();
}

void TovWordTreeDualPreview::Load()
{
    if (FLoaded || !FContent)
        return;
    FLoaded = true;
    StartTreeBuild(1);
    StartTreeBuild(2);
}

void TovWordTreeDualPreview::StartTreeBuild(int treeLR)
{
    const bool reverse = treeLR == 1;
    TovWorkCounter &done = reverse ? FBuildLeftTreeDone : FBuildRightTreeDone;
    const std::shared_ptr<IovImmutableWordTokenContent> content = FContent;
    const TWordTokenList tokens = reverse ? FRootWordTokensReversed : FRootWordTokens;
    const int64_t generation = FGeneration;
    // Counted before the task is queued, so that Building is already true while the task still
    // waits for a pool thread.
    done.Begin();
    QThreadPool::globalInstance()->start([this, &done, content, tokens, reverse, generation, treeLR] {
        try {
            if (FBuildGateForTesting)
                FBuildGateForTesting();
            auto tree = NewWordTokenTree(content, tokens, reverse, FAbortFlag);
            // An abandoned build stores and queues nothing, yet it still reaches done.End, on
            // which the waits depend.
            if (FAbortFlag.load() == 0) {
                tree->Prune(FPruneFactor);
                tree->Sort(FSortMethod);
                {
                    const std::lock_guard lock(FTreeLock);
                    (reverse ? FLeftTree : FRightTree) = tree;
                }
                ++FPendingResults;
                QMetaObject::invokeMethod(
                    this, [this, generation, treeLR] { TreeReady(generation, treeLR); }, Qt::QueuedConnection);
            }
        } catch (const std::exception &e) {
            qWarning("Word tree preview, build: %s", e.what());
        }
        done.End();
    });
}

void TovWordTreeDualPreview::TreeReady(int64_t generation, int treeLR)
{
    // Counted down before the checks, so that a dropped result leaves the count too.
    --FPendingResults;
    // The generation catches results from before an Init, which has since set the flag back to 0.
    // The flag catches an abandon without waiting, which leaves the generation as it was.
    if (generation != FGeneration || FAbortFlag.load() > 0)
        return;
    if (!Building())
        UpdateHotState();
    std::shared_ptr<IovImmutableWordTokenTree> tree;
    {
        const std::lock_guard lock(FTreeLock);
        tree = treeLR == 1 ? FLeftTree : FRightTree;
    }
    (treeLR == 1 ? FViewerLeft : FViewerRight)->SetWordTree(tree, FRTL);
}

void TovWordTreeDualPreview::AbortPreviewBuilds(bool waitReturn)
{
    ++FAbortFlag;
    // Builds start only with a content, and Init replaces the content only after waiting, so
    // without one there is nothing to wait for.
    if (!waitReturn || !FContent)
        return;
    FBuildLeftTreeDone.WaitIdle();
    FBuildRightTreeDone.WaitIdle();
    ++FGeneration;
}

void TovWordTreeDualPreview::GetTrees(std::shared_ptr<IovImmutableWordTokenTree> &reverseTree,
                                      std::shared_ptr<IovImmutableWordTokenTree> &forwardTree)
{
    // Blocks the caller until both builds have ended; RouteClick lets a click through only when
    // none is running.
    FBuildLeftTreeDone.WaitIdle();
    FBuildRightTreeDone.WaitIdle();
    const std::lock_guard lock(FTreeLock);
    reverseTree = FLeftTree;
    forwardTree = FRightTree;
}

void TovWordTreeDualPreview::SetColorStyle(TWTVColorStyle value)
{
    const TWTVColorStyleColors &colors = WordTreeColorStyleColors(value);
    FColdColor = colors.Background;
    FHotColor = colors.HotTileBackground;
    QPalette labelColors = FCaptionLabel->palette();
    labelColors.setColor(QPalette::WindowText, colors.Text);
    FCaptionLabel->setPalette(labelColors);
    FViewerLeft->SetColorStyle(value);
    FViewerRight->SetColorStyle(value);
    // The viewers now carry the style's background; the tile's own colour follows the mouse.
    FTileColor = QColor();
    if (!Building())
        UpdateHotState();
}

void TovWordTreeDualPreview::RouteClick(TovWordTreeDualPreviewClickingTree half)
{
    // Set only while Clicked is being emitted, so a receiver has to read ClickingTree inside a
    // directly connected handler. A click on the caption passes ctNone.
    FClickingTree = half;
    if (FAbortFlag.load() == 0 && !Building())
        Q_EMIT Clicked();
    FClickingTree = ctNone;
}

bool TovWordTreeDualPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FCaptionLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        RouteClick(ctNone);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TovWordTreeDualPreview::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    FMouseIn = true;
    if (!Building())
        UpdateHotState();
}

void TovWordTreeDualPreview::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    FMouseIn = false;
    if (!Building())
        UpdateHotState();
}

void TovWordTreeDualPreview::UpdateHotState()
{
    const QColor wanted = FMouseIn ? FHotColor : FColdColor;
    if (FTileColor == wanted && FViewerLeft->Color() == wanted && FViewerRight->Color() == wanted)
        return;
    // Updates are held back so that the tile and both viewers change colour in one repaint.
    setUpdatesEnabled(false);
    SetTileColor(wanted);
    FViewerLeft->SetColor(wanted);
    FViewerRight->SetColor(wanted);
    setUpdatesEnabled(true);
    update();
}

void TovWordTreeDualPreview::SetTileColor(const QColor &color)
{
    FTileColor = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
}

void TovWordTreeDualPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void TovWordTreeDualPreview::ArrangeControls()
{
    // At width 900 and 96 DPI with the caption shown, the caption gets 100 and the gap is 2,
    // leaving (900 - 100 - 2) / 2 = 399 for each viewer. The label then runs from 401 to 501, just
    // where the right viewer starts. Without the caption a narrower strip of 45 stays free between
    // them.
    const int captionWidth = FShowCaption ? width() / 9 : width() / 20;
    const int gap = MulDiv(2, GetControlDPI(this), 96);
    const int textHeight = QFontMetrics(FCaptionLabel->font()).height();
    const int viewerWidth = std::max((width() - captionWidth - gap) / 2, 0);
    FViewerLeft->setGeometry(0, 0, viewerWidth, height());
    FViewerRight->setGeometry(width() - viewerWidth, 0, viewerWidth, height());
    FCaptionLabel->setGeometry(viewerWidth + gap, height() / 2 - textHeight / 2, captionWidth, textHeight);
    FCaptionLabel->setText(QFontMetrics(FCaptionLabel->font()).elidedText(FCaptionText, Qt::ElideRight, captionWidth));
    FCaptionLabel->setVisible(FShowCaption);
}
