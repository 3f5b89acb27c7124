// The scope previews: a scrolling list of preview tiles for the most frequent words of a content, made in pages.
#include "wordanalysis/ovWordTreePreviewList.h"

#include "uikit/ovScaleUtils.h"
#include "uikit/ovWinLoadingAnimationControl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

// Retired tiles are freed on this beat, once no tile of the list is still building.
constexpr int CleanupIntervalMs = 1000;

int BottomOf(const QWidget *control)
{
    // The first row below the control: y 10 and height 20 give 30, where QRect::bottom would give
    // 29.
    return control->y() + control->height();
}

} // namespace

TovWordTreePreviewList::TovWordTreePreviewList(QWidget *parent) : TovScrollBox(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area leaves the size of FTiles alone, so UpdateContentHeight has to set it
    // whenever tiles are added, removed or moved.
    setWidgetResizable(false);
    FTiles = new QWidget;
    FTiles->setAutoFillBackground(true);
    setWidget(FTiles);
    FHiddenPanelCleanupTimer = new QTimer(this);
    FHiddenPanelCleanupTimer->setInterval(CleanupIntervalMs);
    connect(FHiddenPanelCleanupTimer, &QTimer::timeout, this, [this] { CleanupHiddenPanels(); });
    FLoadingAnimation = new TovLoadingAnimation(FTiles);
    FLoadingAnimation->hide();
    FMoreLabel = new QLabel(QStringLiteral("Load more previews..."), FTiles);
    FMoreLabel->setAlignment(Qt::AlignCenter);
    FMoreLabel->setCursor(Qt::PointingHandCursor);
    QFont labelFont = font();
    labelFont.setBold(true);
    labelFont.setUnderline(true);
    FMoreLabel->setFont(labelFont);
    FMoreLabel->hide();
    FMoreLabel->installEventFilter(this);
}

TovWordTreePreviewList::~TovWordTreePreviewList()
{
    // The tiles, retired ones included, are children of FTiles and go with it; each one waits in
    // its destructor for its own builds.
    FHiddenPanelCleanupTimer->stop();
}

int TovWordTreePreviewList::Scaled(int value) const
{
    // Sizes are given for 96 DPI: a value of 2 becomes 3 at 144 DPI.
    return MulDiv(value, GetControlDPI(this), 96);
}

bool TovWordTreePreviewList::Working() const
{
    // BuildingDeep also counts trees still on their way to a viewer. Retired tiles are asked as
    // well, since their abandoned builds may not have ended yet.
    const auto working = [](const TovWordTreeDualPreview *tile) { return tile->BuildingDeep(); };
    return std::any_of(FPreviewPanels.begin(), FPreviewPanels.end(), working) ||
           std::any_of(FHiddenPreviewPanels.begin(), FHiddenPreviewPanels.end(), working);
}

void TovWordTreePreviewList::PreviewContent(const std::shared_ptr<IovImmutableWordTokenContent> &content)
{
    // This must come before the content is stored, because Clear drops FContent and the word list.
    Clear(false);
    FContent = content;
    if (!FContent)
        return;
    CollectWordTokens();
    LoadMorePreviews();
}

void TovWordTreePreviewList::CollectWordTokens()
{
    FContent->CopyWordTokensUsed(FWordTokenList, true);
    if (!OnIncludeToken)
        return;
    // Walking from the back keeps the indexes still to be visited valid, since an erase moves only
    // the entries behind it. The remaining words keep their order.
    for (auto i = FWordTokenList.size(); i-- > 0;) {
        // A callback that leaves the flag alone keeps the word.
        bool include = true;
        OnIncludeToken(FWordTokenList[i], include);
        if (!include)
            FWordTokenList.erase(FWordTokenList.begin() + qsizetype(i));
    }
}

void TovWordTreePreviewList::LoadMorePreviews()
{
    if (!FContent || FPreviewPanels.size() >= FWordTokenList.size())
        return;
    // Tile i always shows word i, so the number of tiles is also the next word to load. With 10
    // tiles, a page of 10, 25 words and a limit of 15, end is min(20, 25, 15) = 15: five tiles are
    // added and the label is hidden.
    const int start = int(FPreviewPanels.size());
    const int end = std::min({start + FMaxPreviewLoad, int(FWordTokenList.size()), FMaxPreviews});
    FTiles->setUpdatesEnabled(false);
    for (int index = start; index < end; ++index)
        AddPreview(index);
    if (end < FMaxPreviews && end < int(FWordTokenList.size())) {
        const int textHeight = QFontMetrics(FMoreLabel->font()).height();
        PlaceControl(FMoreLabel, BottomOf(FPreviewPanels.back()) + FPadding.bottom(),
                     2 * FPadding.bottom() + textHeight + FPreviewHeight / 2);
        FMoreLabel->show();
    } else {
        FMoreLabel->hide();
    }
    FTiles->setUpdatesEnabled(true);
    UpdateContentHeight();
    // The new tiles show their loading bars before their builds start.
    FTiles->repaint();
    // The size is tested again on each turn, so the loop stops if the list has become shorter
    // since the tiles were added.
    for (int index = start; index < end && size_t(index) < FPreviewPanels.size(); ++index)
        FPreviewPanels[size_t(index)]->Load();
}

void TovWordTreePreviewList::AddPreview(int index)
{
    // PlaceControl adds the top padding to this, so neighbouring tiles lie both paddings apart.
    // With 4 and 4, a tile ending at 104 gives top 108, and the next one starts at 112.
    const int top = FPreviewPanels.empty() ? FPadding.bottom() : BottomOf(FPreviewPanels.back()) + FPadding.bottom();
    auto *tile = new TovWordTreeDualPreview(FTiles);
    tile->setCursor(Qt::PointingHandCursor);
    tile->SetColorStyle(FColorStyle);
    tile->SetPruneFactor(0.005);
    tile->SetBuildGateForTesting(FBuildGateForTesting);
    connect(tile, &TovWordTreeDualPreview::Clicked, this, [this, tile] { TileClicked(tile); });
    const uint32_t token = FWordTokenList[size_t(index)];
    bool rtl = false;
    if (OnIsRTLToken)
        OnIsRTLToken(token, rtl);
    PlaceControl(tile, top, Scaled(FPreviewHeight));
    // The last argument holds the builds back until LoadMorePreviews calls Load, after the whole
    // page has been placed and painted.
    tile->Init(FContent, {token}, rtl, true);
    tile->show();
    FPreviewPanels.push_back(tile);
}

void TovWordTreePreviewList::Clear(bool loading)
{
    FTiles->setUpdatesEnabled(false);
    FMoreLabel->move(FMoreLabel->x(), 0);
    FMoreLabel->hide();
    // Deleting a tile would wait for its builds and block the interface. The tiles are therefore
    // only abandoned and hidden here, then kept in FHiddenPreviewPanels until the timer frees
    // them.
    for (auto it = FPreviewPanels.rbegin(); it != FPreviewPanels.rend(); ++it) {
        (*it)->AbortPreviewBuilds(false);
        (*it)->hide();
        FHiddenPreviewPanels.push_back(*it);
    }
    FPreviewPanels.clear();
    FWordTokenList.clear();
    // Starting a running timer begins its interval anew, so each further Clear with retired tiles
    // puts the cleanup off again.
    if (!FHiddenPreviewPanels.empty())
        FHiddenPanelCleanupTimer->start();
    if (loading) {
        PlaceLoadingAnimation();
        FLoadingAnimation->show();
        FLoadingAnimation->SetLoadingAnimation(true);
    } else {
        FLoadingAnimation->move(FLoadingAnimation->x(), 0);
        FLoadingAnimation->hide();
        FLoadingAnimation->SetLoadingAnimation(false);
    }
    FTiles->setUpdatesEnabled(true);
    verticalScrollBar()->setValue(0);
    FContent.reset();
    UpdateContentHeight();
}

void TovWordTreePreviewList::CleanupHiddenPanels()
{
    // One busy tile, visible or retired, puts the whole cleanup off to the next beat. Once none is
    // busy, the wait in a tile's destructor has no running build to wait for.
    if (Working())
        return;
    for (auto i = FHiddenPreviewPanels.size(); i-- > 0;) {
        TovWordTreeDualPreview *tile = FHiddenPreviewPanels[i];
        if (tile->Building())
            continue;
        FHiddenPreviewPanels.erase(FHiddenPreviewPanels.begin() + qsizetype(i));
        delete tile;
    }
    if (FHiddenPreviewPanels.empty())
        FHiddenPanelCleanupTimer->stop();
}

void TovWordTreePreviewList::TileClicked(TovWordTreeDualPreview *tile)
{
    if (!OnSelect)
        return;
    std::shared_ptr<IovImmutableWordTokenTree> reverseTree;
    std::shared_ptr<IovImmutableWordTokenTree> forwardTree;
    // A tree is null here when its build failed, so OnSelect has to cope with either one missing.
    tile->GetTrees(reverseTree, forwardTree);
    // This is valid only during the tile's Clicked signal, in which this method runs. A click on
    // the caption reports ctNone and is passed on as plctBoth.
    const TovWordTreeDualPreviewClickingTree half = tile->ClickingTree();
    const TovWordTreePreviewListClickedTree clicked =
        half == ctReverse ? plctReverse : (half == ctForward ? plctForward : plctBoth);
    // If the handler clears the list, the tile is only retired, not deleted. It has to outlive
    // this call, because RouteClick still resets its FClickingTree afterwards.
    OnSelect(tile->RootWordTokens(), clicked, reverseTree, forwardTree);
}

void TovWordTreePreviewList::SetColorStyle(TWTVColorStyle value)
{
    FColorStyle = value;
    const TWTVColorStyleColors &colors = WordTreeColorStyleColors(value);
    // The scroll box, its viewport and the tile surface each have a palette of their own, so all
    // three are set.
    for (QWidget *surface : {static_cast<QWidget *>(this), viewport(), FTiles}) {
        QPalette surfaceColors = surface->palette();
        surfaceColors.setColor(QPalette::Window, colors.Background);
        surfaceColors.setColor(QPalette::WindowText, colors.Text);
        surface->setPalette(surfaceColors);
    }
    QPalette labelColors = FMoreLabel->palette();
    labelColors.setColor(QPalette::WindowText, colors.Text);
    FMoreLabel->setPalette(labelColors);
    FLoadingAnimation->SetLineColor(colors.Lines);
    QPalette barColors = FLoadingAnimation->palette();
    barColors.setColor(QPalette::Window, colors.Background);
    FLoadingAnimation->setPalette(barColors);
    // Retired tiles are hidden and keep their old colours; tiles added later take FColorStyle in
    // AddPreview.
    for (TovWordTreeDualPreview *tile : FPreviewPanels)
        tile->SetColorStyle(value);
    update();
}

void TovWordTreePreviewList::SetPreviewHeight(int value)
{
    if (value == FPreviewHeight)
        return;
    FPreviewHeight = value;
    int position = FPadding.bottom();
    for (TovWordTreeDualPreview *tile : FPreviewPanels) {
        PlaceControl(tile, position, tile->height());
        position += tile->height() + FPadding.bottom();
    }
    if (!FPreviewPanels.empty() && !FMoreLabel->isHidden())
        PlaceControl(FMoreLabel, position, FMoreLabel->height());
    UpdateContentHeight();
}

void TovWordTreePreviewList::DoScrollPastMax()
{
    // Scrolling beyond the end loads the next page, just as a click on the label does. Once every
    // word has a tile the call returns at once.
    LoadMorePreviews();
    TovScrollBox::DoScrollPastMax();
}

void TovWordTreePreviewList::resizeEvent(QResizeEvent *event)
{
    TovScrollBox::resizeEvent(event);
    // isHidden asks about the control's own state, whereas isVisible would also be false while the
    // list itself is not shown. While the bar shows, only the bar is placed again, as Clear has
    // already retired the tiles.
    if (!FLoadingAnimation->isHidden()) {
        PlaceLoadingAnimation();
    } else {
        for (TovWordTreeDualPreview *tile : FPreviewPanels)
            tile->resize(AvailableWidth(), tile->height());
        if (!FMoreLabel->isHidden())
            FMoreLabel->resize(AvailableWidth(), FMoreLabel->height());
    }
    UpdateContentHeight();
}

bool TovWordTreePreviewList::eventFilter(QObject *watched, QEvent *event)
{
    // A QLabel has no click signal, so the release of the left button is caught here and consumed.
    if (watched == FMoreLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        LoadMorePreviews();
        return true;
    }
    return TovScrollBox::eventFilter(watched, event);
}

void TovWordTreePreviewList::PlaceControl(QWidget *control, int top, int height)
{
    control->setGeometry(FPadding.left(), top + FPadding.top(), AvailableWidth(), height);
}

void TovWordTreePreviewList::PlaceLoadingAnimation()
{
    const int barHeight = Scaled(2);
    PlaceControl(FLoadingAnimation, height() / 2 - barHeight / 2, barHeight);
}

// At width 300 with paddings of 4 and 4 and a scroll bar of 17, the controls get 275. A very
// narrow list still gives 1, never a negative width.
int TovWordTreePreviewList::AvailableWidth() const
{
    // Room for the vertical bar is always kept, so that the tiles do not change width when it appears.
    return std::max(width() - FPadding.left() - FPadding.right() -
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this),
                    1);
}

void TovWordTreePreviewList::UpdateContentHeight()
{
    int bottom = 0;
    for (const TovWordTreeDualPreview *tile : FPreviewPanels)
        bottom = std::max(bottom, BottomOf(tile));
    if (!FMoreLabel->isHidden())
        bottom = std::max(bottom, BottomOf(FMoreLabel));
    // The surface is at least as high as the viewport, so its background fills the view even with
    // few tiles or none. With the last tile ending at 500, a bottom padding of 4 and a viewport of
    // 300 it becomes 504, which leaves 204 to scroll.
    FTiles->resize(viewport()->width(), std::max(bottom + FPadding.bottom(), viewport()->height()));
}
