// The wrapping flow layout and the panel that sizes itself to it once per change instead of continuously.
#include "uikit/ovAutoSizeWrapFlowPanel.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

TovWrapFlowLayout::TovWrapFlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TovWrapFlowLayout::~TovWrapFlowLayout()
{
    for (QLayoutItem *item : FItems) {
        delete item;
    }
}

void TovWrapFlowLayout::SetAutoWrap(bool value)
{
    if (value != FAutoWrap) {
        FAutoWrap = value;
        invalidate();
    }
}

void TovWrapFlowLayout::addItem(QLayoutItem *item)
{
    FItems.push_back(item);
}

int TovWrapFlowLayout::count() const
{
    return static_cast<int>(FItems.size());
}

QLayoutItem *TovWrapFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? FItems[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem *TovWrapFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem *item = FItems[static_cast<size_t>(index)];
    FItems.erase(FItems.begin() + index);
    return item;
}

Qt::Orientations TovWrapFlowLayout::expandingDirections() const
{
    return {};
}

bool TovWrapFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TovWrapFlowLayout::heightForWidth(int width) const
{
    return DoLayout(QRect(0, 0, width, 0), false);
}

QSize TovWrapFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : FItems) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TovWrapFlowLayout::sizeHint() const
{
    // One row holding everything.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem *item : FItems) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        width += hint.width() + (first ? 0 : spacing());
        height = std::max(height, hint.height());
        first = false;
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void TovWrapFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, true);
}

QSize TovWrapFlowLayout::ItemSize(QLayoutItem *item, int rowWidth)
{
    QSize size = item->sizeHint();
    // An item wider than a whole row gets the row, never less than its minimum: a tool bar then folds what does not
    // fit into its menu instead of running past the edge, and the panel never asks its window for more width.
    if (size.width() > rowWidth && item->minimumSize().width() < size.width()) {
        size.setWidth(std::max(rowWidth, item->minimumSize().width()));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
    }
    return size;
}

int TovWrapFlowLayout::DoLayout(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int gap = std::max(spacing(), 0);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = ItemSize(item, area.width());
        // An item that does not fit starts a new row, unless it is the first of its row.
        if (FAutoWrap && x > area.x() && x + hint.width() > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x += hint.width() + gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + margins.bottom();
}

TovAutoSizeWrapFlowPanel::TovAutoSizeWrapFlowPanel(QWidget *parent) : QWidget(parent)
{
    FLayout = new TovWrapFlowLayout(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TovAutoSizeWrapFlowPanel::AutoSizeLow()
{
    FLayout->invalidate();
    FitHeight();
    FLayout->setGeometry(rect());
}

void TovAutoSizeWrapFlowPanel::FitHeight()
{
    const int height = FLayout->heightForWidth(width());
    if (height != this->height() || minimumHeight() != maximumHeight()) {
        setFixedHeight(height);
    }
}

bool TovAutoSizeWrapFlowPanel::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A child that appeared, went or changed its size has the layout placed again (before this handler) in the old
    // height: a row that now wraps further would lie below the panel's edge until the next resize.
    if (event->type() == QEvent::LayoutRequest) {
        FitHeight();
    }
    return handled;
}

void TovAutoSizeWrapFlowPanel::resizeEvent(QResizeEvent *event)
{
    Q_EMIT OnBeforeResize();
    QWidget::resizeEvent(event);
    Q_EMIT OnResize();
    AutoSizeLow();
}

void TovAutoSizeWrapFlowPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    AutoSizeLow();
}

void TovAutoSizeWrapFlowPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        update();
    }
}
