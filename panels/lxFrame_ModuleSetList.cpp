// The module-set check list.
#include "panels/lxFrame_ModuleSetList.h"

#include "contracts/lxIntf_MainForm.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The row's set and the two controlling sets drawn at its right edge: icon 0 for the margin links, icon 2 for the
// tabs (the stored choices, not an open editor's).
class TModuleSetListDelegate : public QStyledItemDelegate
{
public:
    explicit TModuleSetListDelegate(TFrameModuleSetList *frame) : QStyledItemDelegate(frame), FFrame(frame) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The taller of text and icon decides, plus 4 pixels of air: a 15 pixel font with a 16
        // pixel icon gives a row of 20.
        const int height = std::max(option.fontMetrics.height(), FFrame->ImageHeight()) + 4;
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const bool selected = cell.state.testFlag(QStyle::State_Selected);
        QStyle *style = cell.widget ? cell.widget->style() : FFrame->style();
        painter->save();
        painter->fillRect(cell.rect, cell.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        QStyleOptionViewItem box(cell);
        // The style supplies the box's place, the same one the base delegate uses to test clicks,
        // so the drawn box and the clickable one coincide.
        box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, cell.widget);
        box.state = box.state & ~QStyle::State_HasFocus;
        // The style draws the tick from these state flags, not from checkState, so the value has
        // to be carried over.
        box.state |= cell.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, cell.widget);

        // Rows and sets share one index because Fill adds them in order. A null set still gets its
        // text, just no icons.
        const TLXReferenceSet *set = FFrame->Set(index.row());
        const int size = FFrame->ImageHeight();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a row 200 wide
        // and 20 high starting at 0, a 16 pixel icon covers 182 to 197 across and starts 2 pixels
        // down.
        QRect icon(cell.rect.right() - 2 - size + 1, cell.rect.top() + (cell.rect.height() - size) / 2, size, size);
        int textRight = cell.rect.right() - 2;
        if (set && MainFormIntf && set == MainFormIntf->GetRefSetControllingLinks() && GlobalIconSet) {
            GlobalIcon(GlobalIconSet, 0).paint(painter, icon);
            textRight = icon.left() - 1;
            // Moves the slot one icon and one pixel left, from 182 to 165 in that row, so a set
            // controlling both links and tabs shows the icons side by side. A set controlling just
            // the tabs has its icon at the far right.
            icon.translate(-size - 1, 0);
        }
        if (set && MainFormIntf && set == MainFormIntf->GetRefSetControllingTabs() && GlobalIconSet) {
            GlobalIcon(GlobalIconSet, 2).paint(painter, icon);
            textRight = icon.left() - 1;
        }
        QFont font = cell.font;
        // The bold font is chosen before the text is measured, so the ellipsis is worked out with
        // the widths really drawn.
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int left = box.rect.right() + 1 + 2;
        const QRect text(left, cell.rect.top(), textRight - left, cell.rect.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(cell.text, Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    TFrameModuleSetList *FFrame;
};

} // namespace

TFrameModuleSetList::TFrameModuleSetList(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CheckListBoxSets = new QListWidget(this);
    CheckListBoxSets->setObjectName(QStringLiteral("CheckListBoxSets"));
    CheckListBoxSets->setItemDelegate(new TModuleSetListDelegate(this));
    CheckListBoxSets->setUniformItemSizes(true);
    // Item views receive mouse events on their viewport, so a filter on the list itself would miss
    // the double clicks.
    CheckListBoxSets->viewport()->installEventFilter(this);
    layout->addWidget(CheckListBoxSets);
}

// Rebuilds the rows from the global sets, discarding earlier ticks and the selection. The tick
// function is asked once per set; without one the rows start unticked. Clearing comes first, so
// the list ends up empty when there are no global sets.
void TFrameModuleSetList::Fill(const std::function<bool(const TLXReferenceSet &set)> &tick)
{
    CheckListBoxSets->clear();
    if (!GlobalReferenceSets)
        return;
    for (int i = 0; i < GlobalReferenceSets->Count(); ++i) {
        TLXReferenceSet *set = GlobalReferenceSets->GetReferenceSet(i);
        // Passing the list as parent appends the item and gives the list ownership, which makes
        // row i stand for set i.
        auto *item = new QListWidgetItem(GlobalReferenceSets->GetReferenceSetName(i), CheckListBoxSets);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(tick && tick(*set) ? Qt::Checked : Qt::Unchecked);
    }
}

int TFrameModuleSetList::Count() const
{
    return CheckListBoxSets->count();
}

// Looks in the global sets, not in the rows, so after sets are added, removed or reordered the
// list needs a new Fill before its indexes match again.
TLXReferenceSet *TFrameModuleSetList::Set(int index) const
{
    if (!GlobalReferenceSets || index < 0 || index >= GlobalReferenceSets->Count())
        return nullptr;
    return GlobalReferenceSets->GetReferenceSet(index);
}

bool TFrameModuleSetList::Ticked(int index) const
{
    // QListWidget returns null for a row out of range, which reads as unticked here and is ignored
    // by SetTicked.
    const QListWidgetItem *item = CheckListBoxSets->item(index);
    return item && item->checkState() == Qt::Checked;
}

void TFrameModuleSetList::SetTicked(int index, bool value)
{
    if (QListWidgetItem *item = CheckListBoxSets->item(index))
        item->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void TFrameModuleSetList::SetAllTicked(bool value)
{
    for (int i = 0; i < Count(); ++i)
        SetTicked(i, value);
}

void TFrameModuleSetList::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    // Computed from the base size of 16 rather than from the previous height, so rounding does not
    // build up over repeated changes. At one and a half times the layout resolution it gives 24.
    FImageHeight = MulDiv(16, CurrentPixelsPerInch(), LayoutPixelsPerInch);
    // The view keeps the row sizes it was given, so it has to lay out again before the delegate's
    // new height takes effect.
    CheckListBoxSets->doItemsLayout();
}

void TFrameModuleSetList::FixAlignment()
{
    CheckListBoxSets->doItemsLayout();
}

bool TFrameModuleSetList::eventFilter(QObject *watched, QEvent *event)
{
    // A double click beside the check box toggles the tick too.
    if (watched == CheckListBoxSets->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = CheckListBoxSets->indexAt(pos);
        // The first 20 pixels are left to the delegate, which handles clicks on the box itself;
        // toggling here as well would add an extra change.
        if (index.isValid() && pos.x() > 20) {
            SetTicked(index.row(), !Ticked(index.row()));
            // The view never sees a double click handled here, so it neither toggles again nor
            // emits its own double click signal.
            return true;
        }
    }
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}
