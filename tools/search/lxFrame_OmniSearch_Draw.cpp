// Drawing the omni search box's rows: state colours, icon, text pieces, the grey note and the Enter mark.
#include "tools/search/lxFrame_OmniSearch.h"

#include "uikit/PngImageList.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Paints the omni search list one row at a time. The draw handler fetches a row by its index,
// fills the background for the row's state, and then lays it out from both ends: the icon cell on
// the left, the Enter mark on the right, and the text pieces and grey note in what remains between
// them. Texts and icon numbers come from RowDisplay. Colours come from the style, or largely from
// the application palette in high contrast. The row height is measured once and kept in the frame.
QColor OmniTextColor(const TOmniSearchListItem &item, bool highContrast)
{
    // High contrast overrides the row kind, so an invalid verse row keeps the full text colour
    // there.
    if (highContrast)
        return QApplication::palette().color(QPalette::Text);
    switch (item.ListAction) {
    case osliGoToVerse:
    case osliDefBibleSearch:
        return TovStyleSupport::GetListItemColor(item.Valid ? liText : liTextDisabled);
    case osliModule:
        return TovStyleSupport::GetListItemColor(liTextSuggest2);
    case osliBibleSearchSuggestion:
    case osliBibleSearchWordForms:
        return TovStyleSupport::GetListItemColor(liTextSuggest1);
    default:
        return TovStyleSupport::GetListItemColor(liText);
    }
}

// The text colour moved 30 luminance steps towards the background of the style.
QColor OmniInfoColor(const QColor &text)
{
    return TovStyleSupport::AdjustForTheme(text, 30);
}

} // namespace

TPngImageList *TFrameOmniSearch::IconList()
{
    // Callers must expect null while no global icon set exists; a row then keeps its empty icon
    // cell.
    if (!GlobalIconSet)
        return nullptr;
    return GetGlobalImageListAtSize(GlobalIconSet, ScaleForControl(16, this));
}

int TFrameOmniSearch::ListItemHeight()
{
    // A negative height means not measured yet. A later change of font or scale takes effect here
    // only once the field is negative again.
    if (FListItemHeight < 0) {
        const QFontMetrics metrics(font());
        const int iconHeight = ScaleForControl(16, this);
        // With unscaled sizes and a bar 15 pixels high this gives max(15 + 1, 16) + 11 = 27.
        FListItemHeight = std::max(metrics.boundingRect(QStringLiteral("|")).height() + 1, iconHeight) +
                          ScaleForControl(4 + 4 + 1 + 2, this);
        // pixelSize() is -1 for a font set in points, so the stored number can be in either unit.
        FListFontSize = font().pixelSize() > 0 ? font().pixelSize() : font().pointSize();
    }
    return FListItemHeight;
}

void TFrameOmniSearch::vcEditCustomDrawItem(QPainter &canvas, const QRect &rect, int state, int index)
{
    const TOmniSearchListItem *item = Row(index);
    const QColor window = TovStyleSupport::GetListItemColor(liWindow);
    canvas.save();
    canvas.fillRect(rect, window);
    // An index without a row still gets the plain background, and the early return must undo
    // save().
    if (!item) {
        canvas.restore();
        return;
    }
    const bool highContrast = HighContrast();
    const int active = vcEdit->DroppedActiveItemIndex();
    QRect inner = rect;
    if (item->Divider) {
        canvas.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1),
                        highContrast ? QApplication::palette().color(QPalette::Disabled, QPalette::Text)
                                     : TovStyleSupport::GetListItemColor(liDivider));
        // The divider takes the top pixel line; the fill and border of the state start below it
        // and cannot paint over it.
        inner.setTop(rect.top() + 1);
    }
    QColor background = window;
    QColor border;
    // The order decides: selected beats hot, and hot beats the default mark, which appears only
    // while no row is active.
    if (state & odSelected) {
        background = highContrast ? QApplication::palette().color(QPalette::Highlight)
                                  : TovStyleSupport::GetListItemColor(liBackgroundSelected);
        border = highContrast ? background : TovStyleSupport::GetListItemColor(liBorderSelected);
    } else if (state & odHotLight) {
        background = TovStyleSupport::GetListItemColor(liBackgroundHot);
        border = TovStyleSupport::GetListItemColor(liBorderHot);
    } else if (item->Bold && active < 0) {
        background = TovStyleSupport::GetListItemColor(liBackgroundDefault);
    }
    if (background != window)
        canvas.fillRect(inner, background);
    // A default-constructed QColor is invalid, so rows that are neither selected nor hot get no
    // border.
    if (border.isValid()) {
        canvas.setPen(border);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1.
        canvas.drawRect(inner.adjusted(0, 0, -1, -1));
    }

    const TOmniRowDisplay display = RowDisplay(index);
    const int iconSize = ScaleForControl(16, this);
    const int cell = iconSize + ScaleForControl(8, this);
    // A negative icon number means no icon. The text start does not depend on it, so the rows stay
    // aligned.
    if (display.Icon >= 0) {
        if (TPngImageList *icons = IconList())
            icons->Draw(canvas, inner.left() + (cell - icons->Width()) / 2,
                        inner.top() + (inner.height() - icons->Height()) / 2, display.Icon, item->Valid);
    }
    QColor text = OmniTextColor(*item, highContrast);
    if (highContrast && (state & odSelected))
        text = QApplication::palette().color(QPalette::HighlightedText);
    QFont font = vcEdit->font();
    font.setBold(item->Bold);
    // Unscaled, the text starts 24 + 8 - 4 = 28 pixels from the left edge.
    int left = inner.left() + cell + ScaleForControl(8, this) - ScaleForControl(4, this);
    int right = inner.right() - ScaleForControl(4, this);
    // The active row runs on Enter; with none active it is the bold one, the same test that gives
    // the default background.
    const bool runsOnEnter = index == active || (active < 0 && item->Bold);
    if (runsOnEnter) {
        QFont enterFont = vcEdit->font();
        canvas.setFont(enterFont);
        canvas.setPen(OmniInfoColor(text));
        const QString enter = QStringLiteral(" Enter");
        const int width = QFontMetrics(enterFont).horizontalAdvance(enter);
        canvas.drawText(QRect(right - width, inner.top(), width, inner.height()), Qt::AlignVCenter | Qt::AlignRight,
                        enter);
        // The mark is placed first and its width taken off, so that long text is shortened before
        // it instead of running under it.
        right -= width + ScaleForControl(4, this);
    }
    for (const TOmniTextPiece &piece : display.Pieces) {
        if (left >= right)
            break;
        QFont pieceFont = font;
        // Each piece starts from a fresh copy of the row font, so bold or underline does not carry
        // over to the next.
        pieceFont.setBold(item->Bold || piece.Bold);
        pieceFont.setUnderline(piece.Underline);
        const QFontMetrics metrics(pieceFont);
        const QString shown = metrics.elidedText(piece.Text, Qt::ElideRight, right - left);
        canvas.setFont(pieceFont);
        canvas.setPen(text);
        canvas.drawText(QRect(left, inner.top(), right - left, inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        shown);
        left += metrics.horizontalAdvance(shown);
        // A shortened piece has used up the row: moving left to right ends the loop and also keeps
        // the note from being drawn.
        if (shown != piece.Text)
            left = right;
    }
    if (!display.Info.isEmpty() && left < right) {
        QFont infoFont = vcEdit->font();
        const QFontMetrics metrics(infoFont);
        const QString shown = metrics.elidedText(u' ' + display.Info, Qt::ElideRight, right - left);
        canvas.setFont(infoFont);
        canvas.setPen(OmniInfoColor(text));
        canvas.drawText(QRect(left, inner.top(), right - left, inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        shown);
    }
    canvas.restore();
}
