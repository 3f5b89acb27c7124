// The category buttons' geometry (metrics, extents, rectangles, hit-testing) and painting (background, category
// bands, buttons, the drag image).
#include "uikit/ovCategoryButtonsFork.h"

#include "uikit/PngImageList.h"
#include "uikit/ovCategoryButtonsFork_Rects.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovStyleSupport.h"

#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>

using CategoryButtonRects::Bottom;
using CategoryButtonRects::LTRB;
using CategoryButtonRects::Right;

namespace {

// Rounds the quotient up, so 7 buttons in 3 columns need (7 + 2) / 3 = 3 rows. A divisor of zero
// or less gives 0 rather than a division fault.
int CeilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

// Draws a one-pixel frame that lies wholly inside r. Right and Bottom are exclusive edges, hence
// the - 1 on the far sides; an empty or inverted rectangle draws nothing.
void FrameRect(QPainter &canvas, const QRect &r, const QColor &color)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    canvas.fillRect(LTRB(r.left(), r.top(), Right(r), r.top() + 1), color);
    canvas.fillRect(LTRB(r.left(), Bottom(r) - 1, Right(r), Bottom(r)), color);
    canvas.fillRect(LTRB(r.left(), r.top(), r.left() + 1, Bottom(r)), color);
    canvas.fillRect(LTRB(Right(r) - 1, r.top(), Right(r), Bottom(r)), color);
}

// An invalid QColor stands for "not set" and gives way to the fallback.
QColor Resolve(const QColor &color, const QColor &fallback)
{
    return color.isValid() ? color : fallback;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Geometry

int TovCategoryButtons::ColumnCount() const
{
    // Full-size buttons take the whole row, so the width plays no part.
    if (FButtonOptions.testFlag(boFullSize))
        return 1;
    // Never less than 1, because callers divide and take remainders by it. A 210 pixel viewport
    // with a side buffer of 10 and 50 pixel buttons gives 4 columns.
    return std::max((viewport()->width() - FSideBufferSize) / FButtonWidth, 1);
}

int TovCategoryButtons::RowCount() const
{
    return std::max((viewport()->height() - FSideBufferSize) / FButtonHeight, 1);
}

// Extent of a category along the scroll axis in vertical flow. With 7 buttons in 3 columns, a
// button height of 24 and a gutter of 20 it is 3 * 24 + 5 + 20 = 97. A collapsed or empty category
// takes just the caption strip.
int TovCategoryButtons::CategoryHeight(const TButtonCategory *category, int columns) const
{
    const int n = category->Items().Count();
    if (category->Collapsed() || n == 0)
        return FCollapsedHeight + 5;
    return CeilDiv(n, columns) * FButtonHeight + 5 +
           (FButtonOptions.testFlag(boVerticalCategoryCaptions) ? 0 : FGutterSize);
}

// The horizontal counterpart of CategoryHeight: buttons fill a fixed number of rows and the
// category grows in width. The gutter counts here only with vertical captions, since a horizontal
// caption sits above the buttons and adds no width.
int TovCategoryButtons::CategoryWidth(const TButtonCategory *category, int rows) const
{
    const int n = category->Items().Count();
    if (category->Collapsed() || n == 0)
        return FCollapsedHeight + 5;
    return CeilDiv(n, rows) * FButtonWidth + 5 +
           (FButtonOptions.testFlag(boVerticalCategoryCaptions) ? FGutterSize : 0);
}

// The results are in the coordinates of startingPos: callers pass FStart minus the scroll offset
// for viewport positions, or plain FStart for content positions. For a collapsed category
// buttonBounds is left untouched, so callers hand in a default QRect and test isNull to learn that
// there are no buttons.
void TovCategoryButtons::GetCategoryBounds(const TButtonCategory *category, int startingPos, QRect &categoryBounds,
                                           QRect &buttonBounds) const
{
    const int clientWidth = viewport()->width(), clientHeight = viewport()->height();
    const bool verticalCaptions = FButtonOptions.testFlag(boVerticalCategoryCaptions);
    const int n = category->Items().Count();
    if (FButtonFlow == cbfVertical) {
        const int h = CategoryHeight(category, ColumnCount());
        int bottom = startingPos + h - 1;
        categoryBounds = LTRB(2, startingPos + 1, clientWidth - 2, bottom);
        if (category->Collapsed())
            return;
        // The band reaches 3 pixels further here: for a category at 0 with height 97 the exclusive
        // bottom moves from 96 to 99. Collapsed categories have returned already and keep the
        // shorter band.
        if (FButtonOptions.testFlag(boCaptionOnlyBorder)) {
            bottom += 3;
            categoryBounds = LTRB(2, startingPos + 1, clientWidth - 2, bottom);
        }
        const int left = verticalCaptions ? FGutterSize + 7 : 4;
        // A horizontal caption pushes the buttons down by the gutter. With startingPos 0, gutter
        // 20 and three rows of 24, base is 22 and the buttons span 25 to 94.
        const int base = verticalCaptions ? startingPos : startingPos + FGutterSize + 2;
        buttonBounds = LTRB(left, base + 3, clientWidth - 3, base + CeilDiv(n, ColumnCount()) * FButtonHeight);
        return;
    }
    const int w = CategoryWidth(category, RowCount());
    categoryBounds = LTRB(startingPos + 1, 2, startingPos + w - 1, clientHeight - 3);
    if (category->Collapsed())
        return;
    int left = startingPos + 3;
    int top = FGutterSize + 3;
    if (verticalCaptions) {
        top = 4;
        left += FGutterSize;
    }
    // The width is an exact multiple of FButtonWidth, which lets GetButtonRect and GetButtonAt
    // recover the column count by dividing it.
    buttonBounds = LTRB(left, top, left + CeilDiv(n, RowCount()) * FButtonWidth, clientHeight - 4);
}

// Narrows a category's band to its caption strip. A collapsed or empty category is left alone
// because its whole band is the caption. In horizontal flow the band is also kept whole unless
// always is set.
void TovCategoryButtons::AdjustCaptionBounds(const TButtonCategory *category, QRect &r, bool always) const
{
    if ((!always && FButtonFlow == cbfHorizontal) || category->Collapsed() || category->Items().Count() == 0)
        return;
    if (FButtonOptions.testFlag(boVerticalCategoryCaptions))
        r = LTRB(r.left(), r.top(), r.left() + FCollapsedHeight + 5, Bottom(r) - 3);
    else
        r = LTRB(r.left(), r.top(), Right(r), r.top() + FCollapsedHeight + 3);
}

// Answers in viewport coordinates. Despite its name, buttonOnly narrows the result to the caption
// strip through AdjustCaptionBounds, so it has no effect in horizontal flow.
QRect TovCategoryButtons::GetCategoryRect(const TButtonCategory *category, bool buttonOnly) const
{
    QRect categoryBounds, buttonBounds;
    GetCategoryBounds(category, category->FStart - ScrollOffset(), categoryBounds, buttonBounds);
    if (buttonOnly)
        AdjustCaptionBounds(category, categoryBounds, false);
    return categoryBounds;
}

QRect TovCategoryButtons::GetButtonRect(const TBaseItem *item) const
{
    // Items that are not buttons report their own bounds, and a null item gives a null rectangle.
    const auto *button = dynamic_cast<const TButtonItem *>(item);
    if (!button)
        return item ? item->GetBounds() : QRect();
    const TButtonCategory *category = button->Category();
    QRect categoryBounds, bounds;
    GetCategoryBounds(category, category->FStart - ScrollOffset(), categoryBounds, bounds);
    // Still null means the category is collapsed, so the button has no place on screen.
    if (bounds.isNull())
        return QRect();
    // This column rule must stay the same as in GetButtonAt, or a click would find another button
    // than the one at that place.
    const int cols = FButtonFlow == cbfHorizontal ? std::max(bounds.width() / FButtonWidth, 1) : ColumnCount();
    const int index = button->Index();
    // Buttons run across first, then down: with 3 columns, index 7 lands in row 2, column 1, both
    // counted from 0.
    const int top = (index / cols) * FButtonHeight + bounds.top();
    if (FButtonFlow == cbfVertical && FButtonOptions.testFlag(boFullSize))
        return LTRB(bounds.left(), top, Right(bounds), top + FButtonHeight);
    const int left = (index % cols) * FButtonWidth + bounds.left();
    return LTRB(left, top, left + FButtonWidth, top + FButtonHeight);
}

// Takes viewport coordinates and relies on the FStart and FEnd values last set by
// LayoutCategories. A point outside the viewport, or past the last category, gives null.
TButtonCategory *TovCategoryButtons::GetCategoryAt(int x, int y) const
{
    if (x < 0 || x >= viewport()->width() || y < 0 || y >= viewport()->height())
        return nullptr;
    const int along = (FButtonFlow == cbfVertical ? y : x) + ScrollOffset();
    for (int i = 0; i < FButtonCategories->Count(); ++i) {
        TButtonCategory *category = FButtonCategories->Items(i);
        // Categories lie end to end in ascending order, so the first one whose end reaches the
        // point is the hit. With ends at 97 and 150, position 97 belongs to the first and 98 to
        // the second.
        if (category->FEnd >= along)
            return category;
    }
    return nullptr;
}

// Takes viewport coordinates. A null category is looked up from the point; a given one saves that
// search, but the point must still fall within its button area.
TButtonItem *TovCategoryButtons::GetButtonAt(int x, int y, TButtonCategory *category) const
{
    if (!category)
        category = GetCategoryAt(x, y);
    if (!category)
        return nullptr;
    // The point moves into content coordinates along the scroll axis only, to match the unscrolled
    // FStart used below.
    if (FButtonFlow == cbfVertical)
        y += ScrollOffset();
    else
        x += ScrollOffset();
    QRect categoryBounds, bounds;
    GetCategoryBounds(category, category->FStart, categoryBounds, bounds);
    if (bounds.isNull() || x < bounds.left() || x > Right(bounds) || y < bounds.top() || y > Bottom(bounds))
        return nullptr;
    const int row = (y - bounds.top()) / FButtonHeight;
    int col = 0;
    if (!(FButtonFlow == cbfVertical && FButtonOptions.testFlag(boFullSize))) {
        col = (x - bounds.left()) / FButtonWidth;
        // A partial column at the right edge holds no button.
        if (bounds.left() + FButtonWidth * (col + 1) > Right(bounds))
            return nullptr;
    }
    const int cols = FButtonFlow == cbfHorizontal ? std::max(bounds.width() / FButtonWidth, 1) : ColumnCount();
    const int index = col + row * cols;
    return category->Items().Items(index);
}

// Finds where painting starts. A category that ends exactly at the scroll offset still counts; -1
// means that there are no categories or all of them end before the offset.
int TovCategoryButtons::FirstVisibleCategory() const
{
    for (int i = 0; i < FButtonCategories->Count(); ++i) {
        if (FButtonCategories->Items(i)->FEnd >= ScrollOffset())
            return i;
    }
    return -1;
}

// The box for the expand mark, offset from the band's corner p. Both offset and size scale with
// the DPI: at twice LayoutPixelsPerInch the 2 and 13 become 4 and 26.
QRect TovCategoryButtons::GetGlyphRect(const QPoint &p) const
{
    const int dpi = GetControlDPI(viewport());
    const auto s = [dpi](int v) { return MulDiv(v, dpi, LayoutPixelsPerInch); };
    return QRect(p.x() + s(2), p.y() + s(2), s(13), s(13));
}

// Tells whether the caption is drawn rotated. A collapsed or empty category is a flat bar in
// vertical flow, so its caption stays horizontal whatever the option says; in horizontal flow it
// is a narrow column, so its caption must be rotated.
bool TovCategoryButtons::HasVerticalCaption(const TButtonCategory *category) const
{
    const bool verticalCaptions = FButtonOptions.testFlag(boVerticalCategoryCaptions);
    const bool empty = category->Collapsed() || category->Items().Count() == 0;
    if (FButtonFlow == cbfVertical)
        return verticalCaptions && !empty;
    return verticalCaptions || empty;
}

// Places the categories end to end in content coordinates, then fits the scroll bar to their
// total. Hit-testing and painting read the FStart and FEnd set here, so it must run again after a
// change to the size, the items or their collapsed state.
void TovCategoryButtons::LayoutCategories()
{
    // With a zero gutter nothing is laid out, and the earlier positions and scroll bar state stay.
    if (FGutterSize == 0)
        return;
    int total = 0;
    for (int i = 0; i < FButtonCategories->Count(); ++i) {
        TButtonCategory *category = FButtonCategories->Items(i);
        category->FStart = total;
        total +=
            FButtonFlow == cbfVertical ? CategoryHeight(category, ColumnCount()) : CategoryWidth(category, RowCount());
        category->FEnd = total;
    }
    const int visible = FButtonFlow == cbfVertical ? viewport()->height() : viewport()->width();
    QScrollBar *bar = FButtonFlow == cbfVertical ? verticalScrollBar() : horizontalScrollBar();
    // The flag is up while this method changes the bar; the scope guard lowers it on both exits,
    // including the early return below.
    FSettingScrollBar = true;
    const auto done = qScopeGuard([this] { FSettingScrollBar = false; });
    // Everything fits, so the position goes back to 0; an old offset would otherwise leave the
    // content shifted with no bar to bring it back.
    if (visible >= total) {
        FScrollBarPos = 0;
        FScrollBarMax = 0;
        bar->setRange(0, 0);
        SetScrollBarShown(false);
        return;
    }
    // The bar counts steps of FScrollSize pixels. A total of 1000, a viewport of 300 and a step of
    // 20 give max 50, page 15 and a top position of 36. The extra 1 makes up for the remainders
    // lost in the divisions, which could otherwise keep the last pixels out of reach.
    const int max = total / FScrollSize;
    FPageAmount = std::min(visible / FScrollSize, max);
    FScrollBarMax = max - FPageAmount + 1;
    // Collapsing or removing items can shrink the range, so an old position may lie past the new
    // end.
    FScrollBarPos = std::min(FScrollBarPos, FScrollBarMax);
    // The range goes first, because QScrollBar clamps a value to the range it has at that moment.
    bar->setRange(0, FScrollBarMax);
    bar->setPageStep(std::max(FPageAmount, 1));
    bar->setValue(FScrollBarPos);
    SetScrollBarShown(true);
}

// Changing a policy can resize the viewport, which leads through resizeEvent back into
// LayoutCategories. The early return for an unchanged state ends that round trip.
void TovCategoryButtons::SetScrollBarShown(bool shown)
{
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const bool vertical = FButtonFlow == cbfVertical;
    // The bar of the other flow never shows.
    if (vertical && horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!vertical && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The flag alone is not enough: after a change of flow it may still be true for the other bar
    // while this one is off.
    if (shown == FScrollBarShown && (vertical ? verticalScrollBarPolicy() : horizontalScrollBarPolicy()) == policy)
        return;
    FScrollBarShown = shown;
    if (vertical)
        setVerticalScrollBarPolicy(policy);
    else
        setHorizontalScrollBarPolicy(policy);
}

void TovCategoryButtons::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's size decides the column and row counts, and with them each category's extent
    // and the scroll range.
    LayoutCategories();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

void TovCategoryButtons::paintEvent(QPaintEvent *)
{
    QPainter canvas(viewport());
    const QRect client = viewport()->rect();
    // The background is a gradient only when its second colour is set; otherwise it is plain
    // FColor.
    if (!FBackgroundGradientColor.isValid()) {
        canvas.fillRect(client, FColor);
    } else {
        QLinearGradient gradient(client.topLeft(),
                                 BackgroundGradientDirection == gdHorizontal ? client.topRight() : client.bottomLeft());
        gradient.setColorAt(0, FColor);
        gradient.setColorAt(1, FBackgroundGradientColor);
        canvas.fillRect(client, gradient);
    }
    const int first = FirstVisibleCategory();
    if (first < 0)
        return;
    const int limit = FButtonFlow == cbfVertical ? client.height() : client.width();
    // Negative when the first category is partly scrolled out: a start of 97 at offset 120 gives
    // -23.
    int pos = FButtonCategories->Items(first)->FStart - ScrollOffset();
    for (int i = first; i < FButtonCategories->Count(); ++i) {
        TButtonCategory *category = FButtonCategories->Items(i);
        PaintCategory(category, canvas, pos);
        // Advances by the laid-out extent, not the painted bounds, which are inset or extended by
        // a few pixels.
        pos += category->FEnd - category->FStart;
        if (pos > limit)
            break;
    }
}

// Paints from back to front: band, frames, expand mark, caption, then buttons. startingPos is a
// position on the canvas, so the same code serves the viewport and the drag image.
void TovCategoryButtons::PaintCategory(TButtonCategory *category, QPainter &canvas, int startingPos)
{
    const int d = CategoryButtonsDarkSign();
    const int dpi = GetControlDPI(viewport());
    const auto s = [dpi](int v) { return MulDiv(v, dpi, LayoutPixelsPerInch); };
    QRect cb, bb;
    GetCategoryBounds(category, startingPos, cb, bb);
    const bool selected = FSelectedItem == category;
    QColor band =
        selected && FSelectedButtonColor.isValid() ? FSelectedButtonColor : Resolve(category->Color(), FColor);
    QRect cp = cb;
    AdjustCaptionBounds(category, cp, false);
    // With boCaptionOnlyBorder the fill and frame cover just the caption strip, and the buttons
    // stand on the control's background.
    QRect f = FButtonOptions.testFlag(boCaptionOnlyBorder) ? cp : cb;

    // A selected category is filled flat, even with boGradientFill set.
    if (!selected && FButtonOptions.testFlag(boGradientFill)) {
        QLinearGradient gradient(f.topLeft(), GradientDirection == gdHorizontal ? QPoint(Right(f), f.top())
                                                                                : QPoint(f.left(), Bottom(f)));
        gradient.setColorAt(0, band);
        gradient.setColorAt(1, Resolve(category->GradientColor(), FColor));
        canvas.fillRect(f, gradient);
    } else {
        canvas.fillRect(f, band);
    }
    f.setWidth(f.width() - 1);
    FrameRect(canvas, f, ShiftLuminance(band, d * 10));

    // The cast gives null when nothing or a category is selected. A collapsed category takes the
    // selection frame on behalf of a selected button inside it, as that button is not painted.
    auto *selectedButton = dynamic_cast<TButtonItem *>(FSelectedItem);
    if (selected || (category->Collapsed() && selectedButton && selectedButton->Category() == category))
        FrameRect(canvas, LTRB(cp.left() + 1, cp.top() + 1, Right(cp), Bottom(cp)), ShiftLuminance(band, d * 75));

    if (category->Items().Count() > 0)
        PaintExpandGlyph(canvas, category, f.topLeft());

    const bool vertical = HasVerticalCaption(category);
    QFont font = canvas.font();
    font.setBold(FButtonOptions.testFlag(boBoldCaptions));
    canvas.setFont(font);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(category->Caption());
    // Room for the caption along its reading direction, less the expand mark and a margin.
    const int avail = vertical ? cb.height() - s(3) - s(13) : cb.width() - s(2) - s(13);
    // Centres a rotated caption: at normal scale, room of 84 and a text width of 40 give 22. A
    // text of 90 would give -3, so the small margin is used and the text is elided. Horizontal
    // captions ignore this and start right after the mark.
    int off = (avail - textWidth) / 2;
    if (off < 2)
        off = s(2);
    canvas.setPen(category->TextColor());
    const QString caption = metrics.elidedText(category->Caption(), Qt::ElideRight, std::max(avail, 0));
    if (vertical) {
        // Reads from bottom to top, its glyphs' tops towards the band's left edge.
        canvas.save();
        // After the move and quarter turn, the painter's x runs up the band and its y runs right
        // from the left edge, so the text rectangle's width measures height on screen. The restore
        // keeps the buttons from being rotated too.
        canvas.translate(cb.left() + 1, Bottom(cb) - off);
        canvas.rotate(-90);
        canvas.drawText(QRect(0, 0, avail, metrics.height()), Qt::AlignLeft | Qt::AlignTop, caption);
        canvas.restore();
    } else {
        const int left = cb.left() + s(4) + s(13);
        canvas.drawText(LTRB(left, cb.top() + 1, left + avail, cb.top() + 1 + s(4) + s(13)),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
    // Buttons are painted with the same canvas, so bold must end here or their captions would come
    // out wider than PaintButton measures with the widget's font.
    font.setBold(false);
    canvas.setFont(font);

    // GetCategoryBounds has set no button bounds in this case, so the loop below must not run.
    if (category->Collapsed())
        return;
    const int bw = FButtonFlow == cbfHorizontal          ? FButtonWidth
                   : FButtonOptions.testFlag(boFullSize) ? viewport()->width() - FSideBufferSize
                                                         : FButtonWidth;
    int x = bb.left(), y = bb.top();
    for (int i = 0; i < category->Items().Count(); ++i) {
        TButtonItem *button = category->Items().Items(i);
        // Later buttons lie lower still in vertical flow, so the loop can stop.
        if (FButtonFlow == cbfVertical && y > viewport()->height())
            break;
        int right = x + bw;
        if (vertical && !FButtonOptions.testFlag(boCaptionOnlyBorder))
            right -= s(3);
        // Buttons above or left of the canvas are skipped, but x and y still advance so that the
        // later ones land in their places.
        if (y + FButtonHeight >= 0 && right >= 0) {
            TButtonDrawState state;
            if (button == FHotButton) {
                state |= bdsHot;
                // The pressed look needs the pointer over the button too; a pressed button that is
                // no longer hot is drawn raised.
                if (button == FDownButton)
                    state |= bdsDown;
            }
            // Selection hides the focus mark, and focus is not shown while any button is held
            // down.
            if (button == FSelectedItem)
                state |= bdsSelected;
            else if (button == FFocusedItem && hasFocus() && !FDownButton)
                state |= bdsFocused;
            // At most one insertion mark is set per button, checked in this order.
            if (button == FInsertTop)
                state |= bdsInsertTop;
            else if (button == FInsertBottom)
                state |= bdsInsertBottom;
            else if (button == FInsertRight)
                state |= bdsInsertRight;
            else if (button == FInsertLeft)
                state |= bdsInsertLeft;
            PaintButton(button, canvas, LTRB(x, y, right, y + FButtonHeight), state);
        }
        x += bw;
        // Wraps when another whole button would pass the right edge. With left 4, width 50 and
        // right edge 207, x is 204 after the fourth button and 254 > 207 starts a new row.
        if (x + bw > Right(bb)) {
            x = bb.left();
            y += FButtonHeight;
        }
    }
}

void TovCategoryButtons::PaintExpandGlyph(QPainter &canvas, const TButtonCategory *category, const QPoint &origin)
{
    const QRect glyph = GetGlyphRect(origin);
    const int dpi = GetControlDPI(viewport());
    const auto s = [dpi](int v) { return MulDiv(v, dpi, LayoutPixelsPerInch); };
    const QPalette &p = palette();
    canvas.save();
    if (FButtonOptions.testFlag(boUsePlusMinus)) {
        // At normal scale the box is 11 pixels wide and half is 5, so each stroke runs from 2 to 9
        // with its line at 5. The minus is always drawn; the upright stroke turns it into a plus
        // when collapsed.
        const int x = glyph.x() + s(2), y = glyph.y() + s(2), z = s(13) - s(2);
        canvas.fillRect(LTRB(x, y, x + z, y + z), p.color(QPalette::Base));
        FrameRect(canvas, LTRB(x, y, x + z, y + z), p.color(QPalette::Mid));
        const int half = z / 2;
        canvas.fillRect(LTRB(x + 2, y + half, x + z - 2, y + half + 1), p.color(QPalette::Text));
        if (category->Collapsed())
            canvas.fillRect(LTRB(x + half, y + 2, x + half + 1, y + z - 2), p.color(QPalette::Text));
    } else {
        // A filled arrow: down when expanded, right when collapsed.
        const int half = s(13) / 2, size = s(3);
        const QPoint at = category->Collapsed() ? QPoint(glyph.x() + half, glyph.y() + half - 3)
                                                : QPoint(glyph.x() + half - 2, glyph.y() + half - 1);
        QPolygon arrow;
        if (category->Collapsed())
            arrow << at << QPoint(at.x() + size, at.y() + size) << QPoint(at.x(), at.y() + 2 * size);
        else
            arrow << at << QPoint(at.x() + 2 * size, at.y()) << QPoint(at.x() + size, at.y() + size);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(p.color(QPalette::Mid));
        canvas.drawPolygon(arrow);
    }
    // Drops the antialiasing, pen and brush set for the arrow, so that they don't affect the
    // caption and buttons painted next.
    canvas.restore();
}

void TovCategoryButtons::PaintButton(TButtonItem *button, QPainter &canvas, const QRect &rect, TButtonDrawState state)
{
    // This handler replaces the whole painting, so none of the other draw handlers runs for the
    // button.
    if (OnDrawButton) {
        OnDrawButton(button, canvas, rect, state);
        return;
    }
    if (OnBeforeDrawButton)
        OnBeforeDrawButton(button, canvas, rect, state);
    const int d = CategoryButtonsDarkSign();
    // The inset leaves a gap between neighbouring buttons, where the side insertion marks are
    // drawn.
    QRect r = rect.adjusted(1, 1, -1, -1);
    const QColor textColor = palette().color(QPalette::Text);
    QColor fill, border;
    // Hot wins over selected for the fill; a button that is both gets a slightly shifted hot
    // colour.
    if (state.testFlag(bdsHot)) {
        fill = state.testFlag(bdsSelected) ? ShiftLuminance(FHotButtonColor, d * 10) : FHotButtonColor;
        border = ShiftLuminance(fill, d * 49);
    } else if (state.testFlag(bdsSelected)) {
        fill = FSelectedButtonColor;
        border = ShiftLuminance(fill, d * 49);
    } else {
        fill = FRegularButtonColor;
        border = ShiftLuminance(state.testFlag(bdsFocused) ? FSelectedButtonColor : fill, d * 49);
    }
    // Without a valid colour neither fill nor border is drawn, and what lies behind the button
    // shows through.
    if (fill.isValid()) {
        canvas.fillRect(r, fill);
        FrameRect(canvas, r, border);
    }
    // A second frame inside the first marks focus. It shrinks r, so the text and icon also move in
    // by a pixel.
    if (state.testFlag(bdsFocused)) {
        r.adjust(1, 1, -1, -1);
        FrameRect(canvas, r, border);
    }
    const int full = FButtonOptions.testFlag(boFullSize) ? 4 : 0;
    int tx = r.left() + 4 + full;
    // Centres the text line, but keeps it from starting above the button when the font is taller.
    int ty = std::max(r.top() + (r.height() - fontMetrics().height()) / 2, r.top());
    if (state.testFlag(bdsDown)) {
        ++tx;
        ++ty;
    }
    int textOffset = 0;
    if (OnDrawIcon) {
        // The image index is checked at both ends, so -1 or an index past the list means no
        // picture and no caption offset.
        OnDrawIcon(button, canvas, rect, state, textOffset);
    } else if (FImages && button->ImageIndex() >= 0 && button->ImageIndex() < FImages->Count()) {
        int iy = std::max(r.top() + (r.height() - FImages->Height()) / 2, r.top());
        if (state.testFlag(bdsDown))
            ++iy;
        FImages->Draw(canvas, tx - 1, iy, button->ImageIndex(), isEnabled());
        textOffset = FImages->Width() + 1;
    }
    const QColor mark = ShiftLuminance(border, d * 49);
    if (state.testFlag(bdsInsertLeft))
        canvas.fillRect(LTRB(r.left() - 2, r.top(), r.left(), Bottom(r)), mark);
    else if (state.testFlag(bdsInsertTop))
        canvas.fillRect(LTRB(r.left(), r.top() - 1, Right(r), r.top() + 1), mark);
    else if (state.testFlag(bdsInsertRight))
        canvas.fillRect(LTRB(Right(r), r.top(), Right(r) + 2, Bottom(r)), mark);
    else if (state.testFlag(bdsInsertBottom))
        canvas.fillRect(LTRB(r.left(), Bottom(r) - 1, Right(r), Bottom(r) + 1), mark);
    if (FButtonOptions.testFlag(boShowCaptions)) {
        const QRect t = LTRB(tx + textOffset, ty, Right(r) - 2, Bottom(r) - 2);
        if (OnDrawText) {
            OnDrawText(button, canvas, t, state);
        } else {
            canvas.setPen(textColor);
            canvas.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                            fontMetrics().elidedText(button->Caption(), Qt::ElideRight, std::max(t.width(), 0)));
        }
    }
    // Runs after custom icon and text drawing as well, but not when OnDrawButton has taken over.
    if (OnAfterDrawButton)
        OnAfterDrawButton(button, canvas, rect, state);
}

// Renders the dragged button or category with the ordinary paint methods, so it looks as it does
// in the control. A dragged button takes precedence over a category; with neither, the pixmap is
// null.
QPixmap TovCategoryButtons::GenerateDragImage()
{
    QPixmap image;
    const QColor face = GetButtonFaceColor();
    if (FDragButton) {
        const QRect r = GetButtonRect(FDragButton);
        // At least one pixel each way, since a painter can't open on a null pixmap and a button in
        // a collapsed category has an empty rectangle.
        image = QPixmap(std::max(r.width(), 1), std::max(r.height(), 1));
        image.fill(face);
        QPainter painter(&image);
        // A painter on a pixmap doesn't take over the widget's font, yet PaintButton measures with
        // it.
        painter.setFont(font());
        TButtonDrawState state = bdsDragged;
        if (FDragButton == FSelectedItem)
            state |= bdsSelected;
        PaintButton(FDragButton, painter, QRect(QPoint(0, 0), r.size()), state);
    } else if (FDragCategory) {
        const QRect r = GetCategoryRect(FDragCategory, false);
        // PaintCategory insets the band by 1 or 2 pixels from the origin, so the image is larger
        // than the rectangle to keep the far edges from being cut off.
        image = QPixmap(std::max(r.width() + 3, 1), std::max(r.height() + 2, 1));
        image.fill(face);
        QPainter painter(&image);
        painter.setFont(font());
        PaintCategory(FDragCategory, painter, 0);
    }
    return image;
}
