// The drop-down list window of the virtual combo edit.
#include "uikit/ovVirtualComboEdit_DropDownForm.h"

#include "uikit/ovScaleUtils.h"
#include "uikit/ovShadowWindow.h"
#include "uikit/ovSlideAnimation.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSizeGrip>
#include <QWindow>

namespace {

// The least height the user can drag the window to (pixels, not scaled).
constexpr int MinimumSizedHeight = 150;
constexpr int DesignGripSize = 16;

// Posted by mouseReleaseEvent and turned into DropDownUserSized by event(), so the signal is
// raised after the release has been handled. The number is registered once, at first use.
QEvent::Type UserSizedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

// Splits the text for DrawListItem at every match, whatever its case; the pieces joined give the
// text again. "Abracadabra" with "abr" gives bold "Abr", plain "acad", bold "abr", plain "a". An
// empty text gives one empty plain piece.
std::vector<TovTextPiece> BoldPieces(const QString &text, const QString &bold)
{
    std::vector<TovTextPiece> pieces;
    qsizetype from = 0;
    if (!bold.isEmpty()) {
        for (qsizetype at = text.indexOf(bold, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(bold, from, Qt::CaseInsensitive)) {
            if (at > from)
                pieces.push_back({text.mid(from, at - from), false});
            pieces.push_back({text.mid(at, bold.size()), true});
            from = at + bold.size();
        }
    }
    if (from < text.size() || pieces.empty())
        pieces.push_back({text.mid(from), false});
    return pieces;
}

int TovVCEListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FCount;
}

// Row text is fetched when asked for and not stored here, so a repaint is enough to show changed
// text.
QVariant TovVCEListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !OnData)
        return QVariant();
    ++FDataRequests;
    return OnData(index.row());
}

// Resets even when the count is unchanged, which clears the list box's active and hovered row; a
// negative count is taken as 0.
void TovVCEListModel::SetCount(int count)
{
    beginResetModel();
    FCount = std::max(count, 0);
    endResetModel();
}

TovVCEListBox::TovVCEListBox(TovFormVCEDropDown *owner) : QListView(owner), FModel(new TovVCEListModel(this))
{
    setModel(FModel);
    setUniformItemSizes(true);
    // The active row is FItemIndex, painted by the delegate, and not a Qt selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Makes the scroll bar's value a row number, on which TopIndex and SetTopIndex rest.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setItemDelegate(new TovVCEItemDelegate(owner));
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        FItemIndex = -1;
        FHoveringItem = -1;
    });
}

int TovVCEListBox::ItemIndex() const
{
    return FItemIndex;
}

void TovVCEListBox::SetItemIndex(int index)
{
    // After a model reset the layout is still pending; without this call visualRect and scrollTo
    // below could work from stale geometry.
    executeDelayedItemsLayout();
    const int old = FItemIndex;
    FItemIndex = index >= 0 && index < Count() ? index : -1;
    InvalidateRow(old);
    InvalidateRow(FItemIndex);
    if (FItemIndex >= 0)
        scrollTo(FModel->index(FItemIndex), QAbstractItemView::EnsureVisible);
}

int TovVCEListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TovVCEListBox::SetTopIndex(int index)
{
    // The scroll bar's range is set by the layout; without this a value could be clamped to the
    // range of the former count.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(std::max(index, 0));
}

void TovVCEListBox::SetItemHeight(int height)
{
    if (height == FItemHeight)
        return;
    // VisibleRows divides by this height, so it must not reach 0.
    FItemHeight = std::max(height, 1);
    // Uniform sizes are measured once: a new height needs a new layout.
    doItemsLayout();
}

int TovVCEListBox::VisibleRows() const
{
    return viewport()->height() / FItemHeight;
}

void TovVCEListBox::ClearHover()
{
    const int old = FHoveringItem;
    FHoveringItem = -1;
    InvalidateRow(old);
}

int TovVCEListBox::RowAt(const QPoint &point) const
{
    if (!viewport()->rect().contains(point))
        return -1;
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void TovVCEListBox::InvalidateRow(int row)
{
    if (row < 0 || row >= Count())
        return;
    viewport()->update(visualRect(FModel->index(row)));
}

void TovVCEListBox::UpdateHoverItem(const QPoint &point)
{
    const int row = RowAt(point);
    if (row == FHoveringItem)
        return;
    const int old = FHoveringItem;
    FHoveringItem = row;
    InvalidateRow(old);
    InvalidateRow(row);
}

void TovVCEListBox::mousePressEvent(QMouseEvent *event)
{
    // Only a row under the left button becomes active; nothing closes the list on a press inside it.
    if (event->button() == Qt::LeftButton) {
        const int row = RowAt(event->position().toPoint());
        if (row >= 0)
            SetItemIndex(row);
    }
    event->accept();
}

void TovVCEListBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release off the rows chooses nothing, though the row pressed on stays active.
    if (event->button() != Qt::LeftButton || RowAt(event->position().toPoint()) < 0)
        return;
    // The row pressed on, which need not be the one released on.
    Q_EMIT ItemSelect(FItemIndex, {});
}

void TovVCEListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void TovVCEListBox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    // Moves repeated without motion change nothing.
    if (global == FLastMousePos)
        return;
    FLastMousePos = global;
    UpdateHoverItem(event->position().toPoint());
}

void TovVCEListBox::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    ClearHover();
}

void TovVCEListBox::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // The rows move under a resting pointer, so the hovered row is looked up again. This also
    // happens when the keys scroll the list, which is why the Select methods call ClearHover last.
    UpdateHoverItem(viewport()->mapFromGlobal(QCursor::pos()));
}

// A frameless tool-tip window that takes neither activation nor focus, so the edit keeps the
// keyboard and drives the list through the Select methods, while the mouse works here directly.
// owner is the Qt parent too, and its width is the least the user can drag the list to. A mouse
// choice leaves through ItemSelect, a cancelled list through CancelListAt.
TovFormVCEDropDown::TovFormVCEDropDown(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), FOwner(owner),
      FvListBox(new TovVCEListBox(this)), FAnimation(new TovSlideAnimation(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("ovFormVCEDropDown"));
    connect(FvListBox, &TovVCEListBox::ItemSelect, this, &TovFormVCEDropDown::ItemSelect);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TovFormVCEDropDown::ApplicationStateChanged);
    if (owner)
        setFont(owner->font());
    UpdateColors();
    SetListItemHeight(-1);
    ApplyLayout();
}

TovFormVCEDropDown::~TovFormVCEDropDown()
{
    if (FWatching)
        qApp->removeEventFilter(this);
}

int TovFormVCEDropDown::ActiveSelection() const
{
    // Once hidden, the list answers with the last choice: ItemSelect stores it before hiding,
    // CancelListAt stores -1.
    return isVisible() ? FvListBox->ItemIndex() : FLastItemSelect;
}

void TovFormVCEDropDown::SetActiveSelection(int value)
{
    FvListBox->SetItemIndex(value);
    if (value >= 0)
        FvListBox->SetTopIndex(value);
    FLastItemSelect = value;
}

void TovFormVCEDropDown::SetListItemHeight(int value)
{
    // Kept as given, so that a negative value goes on meaning a height taken from the font and
    // changeEvent can work it out again. A font 16 pixels high gives rows of 18 at 96 DPI.
    FListItemHeight = value;
    const int height = value >= 0 ? value : fontMetrics().height() + ScaleForControl(2, this);
    FvListBox->SetItemHeight(height);
}

void TovFormVCEDropDown::SetCustomDrawItem(TovVCEDrawItemEvent handler)
{
    FCustomDrawItem = std::move(handler);
    if (isVisible())
        FvListBox->viewport()->update();
}

void TovFormVCEDropDown::SetSizable(bool value)
{
    if (value == FSizeable)
        return;
    FSizeable = value;
    // Switched on it applies at once; switched off at the next showing.
    if (value || !isVisible())
        ApplyLayout();
}

void TovFormVCEDropDown::SetCount(int count)
{
    FvListBox->Model()->SetCount(count);
}

void TovFormVCEDropDown::SetOnData(std::function<QString(int)> handler)
{
    FvListBox->Model()->OnData = std::move(handler);
}

int TovFormVCEDropDown::GripSize() const
{
    return MulDiv(DesignGripSize, GetControlDPI(FvListBox), LayoutPixelsPerInch);
}

QRect TovFormVCEDropDown::GripRect() const
{
    const int side = GripSize() + 1;
    return QRect(width() - side, height() - side, side, side);
}

QRect TovFormVCEDropDown::BandRect() const
{
    // At 96 DPI a sizable window of 300 by 200 has the list at 1 to 182, so the band starts at 183
    // and is 17 high, the side of the grip.
    const int top = FvListBox->geometry().bottom() + 1;
    return QRect(0, top, width(), height() - top);
}

int TovFormVCEDropDown::ChromeHeight() const
{
    // The frame above the list, and below it the frame or the band with the grip.
    return 1 + (FSizeable ? GripSize() + 1 : 1);
}

void TovFormVCEDropDown::ApplyLayout()
{
    FvListBox->setGeometry(QRect(1, 1, std::max(width() - 2, 0), std::max(height() - ChromeHeight(), 0)));
    update();
}

int TovFormVCEDropDown::AdjustHeight(int maxHeight)
{
    if (FSizeable)
        return maxHeight;
    PreAdjustHeight(maxHeight, Count());
    return height();
}

// For rows 18 high, a frame of 2 and maxHeight 200, five rows give 92, while twenty would need 362
// and are held to 200. An empty list keeps room for one row. The product is taken in long long, as
// a large count could overflow int.
void TovFormVCEDropDown::PreAdjustHeight(int maxHeight, int count)
{
    // maxHeight bounds the whole window, frame included.
    const long long rows = static_cast<long long>(FvListBox->ItemHeight()) * std::max(count, 1);
    const int chrome = ChromeHeight();
    resize(width(), static_cast<int>(std::min<long long>(std::max(maxHeight - chrome, 1), rows)) + chrome);
}

// Without an active row it starts at the first visible one, and past the last row it wraps to 0.
// On an empty list SetItemIndex turns the 0 into -1.
void TovFormVCEDropDown::SelectDown()
{
    const int i = FvListBox->ItemIndex();
    int target = i < 0 ? FvListBox->TopIndex() : i + 1;
    if (target >= Count())
        target = 0;
    FvListBox->SetItemIndex(target);
    FvListBox->ClearHover();
}

// With five rows, both no active row and row 0 lead to row 4.
void TovFormVCEDropDown::SelectUp()
{
    const int i = FvListBox->ItemIndex();
    int target = (i < 0 ? Count() : i) - 1;
    if (target < 0)
        target = Count() - 1;
    FvListBox->SetItemIndex(target);
    FvListBox->ClearHover();
}

// A page is one row less than fit: with 11 visible rows and row 3 at the top, 3 leads to 13, the
// last in sight. It stops at the last row instead of wrapping; on an empty list the target is -1
// and nothing is set.
void TovFormVCEDropDown::SelectPageDown()
{
    const int i = FvListBox->ItemIndex();
    const int page = FvListBox->VisibleRows();
    const int target = std::min(i < 0 ? FvListBox->TopIndex() : i + page - 1, Count() - 1);
    if (target >= 0)
        FvListBox->SetItemIndex(target);
    FvListBox->ClearHover();
}

// The mirror of SelectPageDown: with 11 visible rows, 13 leads to 3, and 4 would give -6 and stops
// at 0.
void TovFormVCEDropDown::SelectPageUp()
{
    const int i = FvListBox->ItemIndex();
    const int page = FvListBox->VisibleRows();
    const int target = std::max(i < 0 ? FvListBox->TopIndex() : i - page + 1, 0);
    if (target < Count())
        FvListBox->SetItemIndex(target);
    FvListBox->ClearHover();
}

void TovFormVCEDropDown::ShowAt(const QRect &bounds, bool animate)
{
    // The list is a window of its own, with its own palette: a colour mode changed while it was hidden reaches it here.
    UpdateColors();
    setGeometry(bounds);
    // The window may already have this size and send no resize, while a SetSizable(false) made
    // when it was shown still waits for its layout.
    ApplyLayout();
    show();
    if (animate)
        FAnimation->Start(TovSlideDirection::TopToBottom);
}

void TovFormVCEDropDown::CancelList(bool mouseOutside)
{
    CancelListAt(mouseOutside, QCursor::pos());
}

// Asks the owner, then hides, then moves the focus; the owner can veto the hiding or ask for the
// clicked widget to get the focus. Hiding first means the edit's loss of focus finds the list
// closed already.
void TovFormVCEDropDown::CancelListAt(bool mouseOutside, const QPoint &globalPos)
{
    unsetCursor();
    QWidget *clicked = mouseOutside ? QApplication::widgetAt(globalPos) : nullptr;
    bool shouldHideList = true;
    bool forwardFocus = false;
    if (OnDropDownCancelled)
        OnDropDownCancelled(mouseOutside, clicked, shouldHideList, forwardFocus);
    if (!shouldHideList)
        return;
    FLastItemSelect = -1;
    hide();
    if (forwardFocus && clicked && clicked->focusPolicy() != Qt::NoFocus)
        TrySetFocus(clicked);
}

void TovFormVCEDropDown::ItemSelect(int itemIndex, Qt::KeyboardModifiers shift)
{
    FLastItemSelect = itemIndex;
    hide();
    Q_EMIT ItemSelected(itemIndex, shift);
}

void TovFormVCEDropDown::UpdateColors()
{
    const QPalette p = QApplication::palette();
    const bool highContrast = IsHighContrast();
    LIST_WINDOWCOLOR = p.color(QPalette::Active, QPalette::Base);
    LIST_TEXTCOLOR = p.color(QPalette::Active, QPalette::Text);
    LIST_SELECTEDBGCOLOR = p.color(QPalette::Active, QPalette::Highlight);
    LIST_TEXTHIGHLIGHTCOLOR = p.color(QPalette::Active, QPalette::HighlightedText);
    // In high contrast FUseTheme is false and DrawListItem underlines the hovered row, so it stays
    // distinct from the active one, whose colours these would equal.
    LIST_HOTBGCOLOR = highContrast ? LIST_SELECTEDBGCOLOR : TovStyleSupport::GetListItemColor(liBackgroundHot);
    LIST_HOTTEXTCOLOR = highContrast ? LIST_TEXTHIGHLIGHTCOLOR : LIST_TEXTCOLOR;
    FUseTheme = !highContrast;
    // The window's own palette colours what DrawListItem does not paint, such as the space below
    // the last row. setPalette raises PaletteChange, which changeEvent leaves out, so there is no
    // loop.
    QPalette own = palette();
    own.setColor(QPalette::Base, LIST_WINDOWCOLOR);
    own.setColor(QPalette::Window, LIST_WINDOWCOLOR);
    setPalette(own);
    update();
}

void TovFormVCEDropDown::DrawListItem(QPainter &painter, const QRect &rect, TovOwnerDrawState state, int index) const
{
    if (FCustomDrawItem) {
        FCustomDrawItem(painter, rect, state, index);
        return;
    }
    const bool hot = state.testFlag(odHotLight);
    QColor background = LIST_WINDOWCOLOR, foreground = LIST_TEXTCOLOR;
    bool underline = false;
    // The active row's colours win when the pointer is over that same row.
    if (state.testFlag(odSelected)) {
        background = LIST_SELECTEDBGCOLOR;
        foreground = LIST_TEXTHIGHLIGHTCOLOR;
    } else if (hot && FUseTheme) {
        background = LIST_HOTBGCOLOR;
        foreground = LIST_HOTTEXTCOLOR;
    } else if (hot) {
        underline = true;
    }
    painter.fillRect(rect, background);
    const QString text = FvListBox->Model()->data(FvListBox->Model()->index(index), Qt::DisplayRole).toString();
    QFont normal = painter.font();
    normal.setUnderline(underline);
    QFont bold = normal;
    bold.setBold(true);
    painter.setPen(foreground);
    int x = rect.left() + 2;
    const int baseline = rect.top() + 1 + QFontMetrics(normal).ascent();
    // Each piece starts where the last one ended, measured in its own font as bold runs wider; the
    // baseline comes from the normal font for both.
    for (const TovTextPiece &piece : BoldPieces(text, FBoldText)) {
        const QFont &font = piece.Bold ? bold : normal;
        painter.setFont(font);
        painter.drawText(QPoint(x, baseline), piece.Text);
        x += QFontMetrics(font).horizontalAdvance(piece.Text);
    }
    painter.setFont(normal);
}

bool TovFormVCEDropDown::IsInside(QObject *object) const
{
    // A mouse event reaches the application first for the window under the mouse, then for the widget; a press
    // stopped at the window never moves the focus.
    if (auto *window = qobject_cast<QWindow *>(object))
        return window == windowHandle();
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && (widget == this || isAncestorOf(widget));
}

// Installed on the application only while the list shows, or until the release of a swallowed
// press has come. It is needed because a window without focus or mouse grab is not told of clicks
// elsewhere. An outside press closes the list and goes no further, so the control below does not
// react to it.
bool TovFormVCEDropDown::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        // A window manager raises the window it activates, over this unmanaged one: it goes back on top.
        if (isVisible() && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            raise();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!isVisible() || IsInside(watched))
            return false;
        // Set before CancelListAt, because hideEvent reads it to keep the filter on until the
        // release arrives.
        FSwallowRelease = true;
        FvListBox->ClearHover();
        CancelListAt(true, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (!FSwallowRelease || IsInside(watched))
            return false;
        // The release of a swallowed press is swallowed too (the first copy that arrives); the list may have
        // closed on the press, and then stops watching here.
        FSwallowRelease = false;
        if (!isVisible())
            StopWatching();
        return true;
    default:
        return false;
    }
}

void TovFormVCEDropDown::StopWatching()
{
    if (!FWatching)
        return;
    qApp->removeEventFilter(this);
    FWatching = false;
}

void TovFormVCEDropDown::ApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive && isVisible())
        CancelList(false);
}

bool TovFormVCEDropDown::event(QEvent *event)
{
    if (event->type() == UserSizedEvent()) {
        if (!QCoreApplication::closingDown())
            Q_EMIT DropDownUserSized(width(), height());
        return true;
    }
    return QWidget::event(event);
}

void TovFormVCEDropDown::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FvListBox->setFont(font());
    FSwallowRelease = false;
    // The filter can still be on from the last showing, if that closed on a press whose release
    // has not come.
    if (!FWatching) {
        qApp->installEventFilter(this);
        FWatching = true;
    }
    UpdateShadow();
}

void TovFormVCEDropDown::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    unsetCursor();
    // Still watching for the release of the press that closed the list.
    if (!FSwallowRelease)
        StopWatching();
    // Hiding in the middle of a drag ends it without posting the sized event, so the edit keeps
    // the size it had stored.
    FSizing = false;
    FSizingPart = spNone;
    FAnimation->Stop();
    UpdateShadow();
    Q_EMIT DropDownHidden();
}

void TovFormVCEDropDown::UpdateShadow()
{
    if (!FShadow && isVisible() && TovShadowWindow::ShadowsAvailable()) {
        FShadow = std::make_unique<TovShadowWindow>(this);
        FShadow->SetNoDelay();
    }
    if (FShadow)
        FShadow->UpdateShadow(swaActive);
}

void TovFormVCEDropDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
    if (FShadow)
        FShadow->UpdateShadow(swaNoChange);
}

void TovFormVCEDropDown::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (FShadow)
        FShadow->UpdateShadow(swaNoChange);
}

void TovFormVCEDropDown::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        FvListBox->setFont(font());
        SetListItemHeight(FListItemHeight);
        break;
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
        UpdateColors();
        ApplyLayout();
        break;
    default:
        break;
    }
}

void TovFormVCEDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), LIST_WINDOWCOLOR);
    const QColor border = QApplication::palette().color(QPalette::Active, FUseTheme ? QPalette::Mid : QPalette::Shadow);
    if (FSizeable) {
        const QRect band = BandRect();
        painter.fillRect(band, QApplication::palette().color(QPalette::Active, QPalette::Window));
        painter.setPen(border);
        painter.drawLine(band.left() + 1, band.top(), band.right(), band.top());
        QStyleOptionSizeGrip grip;
        grip.initFrom(this);
        grip.rect = GripRect().adjusted(0, 0, -1, -1);
        grip.corner = Qt::BottomRightCorner;
        style()->drawControl(QStyle::CE_SizeGrip, &grip, &painter, this);
    }
    painter.setPen(border);
    // An outline reaches one pixel past the rectangle's width and height, hence the smaller
    // rectangle. Drawn last, the frame lies over the band and the grip.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TovFormVCEDropDown::TSizingPart TovFormVCEDropDown::PartAt(const QPoint &point) const
{
    if (!FSizeable || !rect().contains(point))
        return spNone;
    // The grip lies inside the band, so it must be tested first.
    if (GripRect().contains(point))
        return spGrip;
    if (BandRect().contains(point))
        return spBand;
    return spNone;
}

int TovFormVCEDropDown::MinimumWidth() const
{
    return FOwner ? FOwner->width() : 0;
}

void TovFormVCEDropDown::mousePressEvent(QMouseEvent *event)
{
    const TSizingPart part = PartAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || part == spNone) {
        QWidget::mousePressEvent(event);
        return;
    }
    // While this is set the edit's focusOutEvent does not close the list.
    FSizing = true;
    FSizingPart = part;
    FSizingStart = event->globalPosition().toPoint();
    FSizingStartGeometry = geometry();
    event->accept();
}

// Without a drag only the cursor shape follows the pointer; with one the window is resized. Sizes
// are reckoned from the start, not from the previous move, so the limits leave no error: from 200,
// a drag of -80 gives 150, and back at -20 it gives 180.
void TovFormVCEDropDown::mouseMoveEvent(QMouseEvent *event)
{
    if (FSizingPart == spNone) {
        switch (PartAt(event->position().toPoint())) {
        case spGrip:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case spBand:
            setCursor(Qt::SizeVerCursor);
            break;
        default:
            unsetCursor();
            break;
        }
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - FSizingStart;
    QRect g = FSizingStartGeometry;
    g.setHeight(std::max(g.height() + delta.y(), MinimumSizedHeight));
    // The band changes the height alone; the grip also the width, down to the edit's own.
    if (FSizingPart == spGrip)
        g.setWidth(std::max(g.width() + delta.x(), MinimumWidth()));
    setGeometry(g);
    event->accept();
}

void TovFormVCEDropDown::mouseReleaseEvent(QMouseEvent *event)
{
    if (FSizingPart == spNone) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    FSizingPart = spNone;
    FSizing = false;
    event->accept();
    QCoreApplication::postEvent(this, new QEvent(UserSizedEvent()));
}

void TovVCEItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *list = FForm->vListBox();
    TovOwnerDrawState state;
    if (index.row() == list->ItemIndex())
        state |= odSelected | odFocused;
    if (index.row() == list->HoverItemIndex())
        state |= odHotLight;
    // The painter may go to the owner's handler, so what that changes must not reach the next row.
    painter->save();
    painter->setFont(option.font);
    FForm->DrawListItem(*painter, option.rect, state, index.row());
    painter->restore();
}

QSize TovVCEItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The view lays the rows out over its full width, so only the height counts.
    return QSize(1, FForm->vListBox()->ItemHeight());
}
