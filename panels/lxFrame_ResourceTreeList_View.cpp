// The module tree frame's controls: keys and clicks, cell texts, icons and drawing, columns, sorting and menus.
#include "panels/lxFrame_ResourceTreeList.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/SysUtils.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

QIcon SetIcon(TovPngImageListSize *set, int index)
{
    return set ? GlobalIcon(set, index) : QIcon();
}

bool Listed(const std::vector<TLXModuleRef> *modules, TLXModuleRef module)
{
    return modules && std::find(modules->begin(), modules->end(), module) != modules->end();
}

} // namespace

// --- the tree

TResourceTreeView::TResourceTreeView(TFrameResourceTreeList *frame) : TovVirtualStringTree(frame), FFrame(frame)
{
    setObjectName(QStringLiteral("VirtualStringTree1"));
}

void TResourceTreeView::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    RunGuarded("module tree key", [&] { FFrame->TreeKey(event, handled); });
    if (handled) {
        event->accept();
        return;
    }
    TovVirtualStringTree::keyPressEvent(event);
}

void TResourceTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    TResourceNode *node = FFrame->Model()->NodeOf(index);
    bool handled = false;
    // The returns in this lambda leave only the lambda: with handled still False the event goes on
    // to the base class. The check-list view toggles the module's box, the selection view picks
    // the module.
    RunGuarded("module tree double click", [&] {
        if (!node || event->button() != Qt::LeftButton)
            return;
        if (FFrame->ViewType() == vtModuleType) {
            if (FFrame->DoubleClickTogglesCheck(index, event->position().toPoint())) {
                FFrame->ToggleByDoubleClick(*node);
                handled = true;
            }
            return;
        }
        if (!node->IsKind) {
            FFrame->SelectCurrent(false);
            handled = true;
        }
    });
    if (handled) {
        event->accept();
        return;
    }
    TovVirtualStringTree::mouseDoubleClickEvent(event);
}

// True for a double click on an enabled module row with a box, outside the branch area and the box
// itself. Both position tests concern column 0 alone, so in the title and shortcut columns the
// whole cell counts.
bool TFrameResourceTreeList::DoubleClickTogglesCheck(const QModelIndex &index, const QPoint &pos) const
{
    const TResourceNode *node = FModel->NodeOf(index);
    if (!node || node->IsKind || !node->Enabled || !node->HasCheckBox)
        return false;
    const QRect cell = VirtualStringTree1->visualRect(index.siblingAtColumn(0));
    // Left of the cell lie the branch lines and the expand button.
    if (index.column() == 0 && pos.x() < cell.left())
        return false;
    QStyleOptionViewItem option;
    option.initFrom(VirtualStringTree1);
    option.rect = cell;
    // The style reserves room for the box only when told that the cell has one; without the check
    // indicator flag the rectangle would come back empty.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box =
        VirtualStringTree1->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, VirtualStringTree1);
    // The box is widened by 2 pixels on each side: one from x 20 to 32 covers 18 to 34. Double
    // clicks there are left to the base class.
    return !(index.column() == 0 && box.adjusted(-2, -2, 2, 2).contains(pos));
}

// Handles the keys in order of precedence: picking, Escape, then typing. Handled stays False for
// the rest, including Escape in an unfiltered check list, so that the base class sees them.
void TFrameResourceTreeList::TreeKey(QKeyEvent *event, bool &handled)
{
    const int key = event->key();
    const bool selectionView = FViewType == vtModuleSelection;
    if (selectionView && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        handled = true;
        SelectCurrent(false);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Escape works in two steps in the selection view: the first press drops the text filter,
        // the next one leaves the list.
        if (!FFilterText.isEmpty()) {
            handled = true;
            ClearTextFilter();
        } else if (selectionView) {
            handled = true;
            Q_EMIT ExitSelection();
        }
        return;
    }
    const QString text = event->text();
    // Blank and control characters stay with the tree, which lets Space reach a check box in the
    // check-list view. Ctrl and Alt combinations are left out so that shortcuts do not end up as
    // filter text.
    if (text.isEmpty() || text[0].unicode() <= 32 || !text[0].isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    if (TrySetFocus(FFilterEdit)) {
        handled = true;
        SetFilterText(text);
    }
}

void TFrameResourceTreeList::TreeClicked(const QModelIndex &index)
{
    Q_EMIT Change();
    const TResourceNode *node = FModel->NodeOf(index);
    // True marks a pick by single click; Enter, Space and double clicks pass False. Change has
    // gone out before, so listeners hear of the click ahead of a pick.
    if (FViewType == vtModuleSelection && node && !node->IsKind)
        SelectCurrent(true);
}

// --- the filter box

TResourceFilterEdit::TResourceFilterEdit(TFrameResourceTreeList *frame) : QLineEdit(frame), FFrame(frame)
{
    setObjectName(QStringLiteral("ButtonedEditFilter"));
    setPlaceholderText(QStringLiteral("Type text here to filter items"));
    setMaxLength(100);
    auto *clear = new QAction(this);
    clear->setObjectName(QStringLiteral("ActionClearFilter"));
    clear->setToolTip(QStringLiteral("Clear the text filter"));
    addAction(clear, QLineEdit::TrailingPosition);
    connect(clear, &QAction::triggered, this,
            [this] { RunGuarded("module tree filter clear", [this] { FFrame->ClearTextFilter(); }); });
}

void TResourceFilterEdit::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    RunGuarded("module tree filter key", [&] { FFrame->FilterEditKey(event, handled); });
    if (handled) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFrameResourceTreeList::FilterEditKey(QKeyEvent *event, bool &handled)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        handled = true;
        // FFilterText is trimmed, so a box with only blanks counts as unfiltered here. The
        // check-list view clears it all the same, having no selection to leave.
        if (!FFilterText.isEmpty() || FViewType == vtModuleType)
            ClearTextFilter();
        else
            Q_EMIT ExitSelection();
        return;
    case Qt::Key_Down:
        handled = true;
        TrySetFocus(VirtualStringTree1);
        return;
    case Qt::Key_Up:
        handled = true;
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        handled = true;
        // With a single row left Enter picks at once. Otherwise it only moves to the tree, where
        // the selection view picks on the next Enter.
        if (FViewType == vtModuleSelection && VisibleModuleCount() == 1)
            SelectCurrent(false);
        else
            TrySetFocus(VirtualStringTree1);
        return;
    default:
        return;
    }
}

// --- drawing

TResourceTreeDelegate::TResourceTreeDelegate(TResourceTreeView *tree, TFrameResourceTreeList *frame)
    : TovVirtualTreeDelegate(tree), FTreeView(tree), FFrame(frame)
{
}

void TResourceTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TResourceNode *node = FFrame->Model()->NodeOf(index);
    if (!node) {
        TovVirtualTreeDelegate::paint(painter, option, index);
        return;
    }
    if (index.column() == TResourceTreeModel::colShortcut) {
        QStyleOptionViewItem italic(option);
        italic.font.setItalic(true);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const bool hot = option.state.testFlag(QStyle::State_MouseOver);
        // The disabled text colour is used on the plain background alone; on a selected or hovered
        // row it could be hard to read.
        if (!selected && !hot)
            italic.palette.setColor(QPalette::Text, option.palette.color(QPalette::Disabled, QPalette::Text));
        TovVirtualTreeDelegate::paint(painter, italic, index);
        return;
    }
    const bool bold = !node->IsKind && index.column() == TResourceTreeModel::colAbbreviation && FFrame->BoldModule() &&
                      node->Module == FFrame->BoldModule();
    const bool matches =
        !node->IsKind && !FFrame->FilterText().isEmpty() && index.column() <= TResourceTreeModel::colTitle;
    if (!bold && !matches) {
        TovVirtualTreeDelegate::paint(painter, option, index);
        return;
    }
    PaintSpans(painter, option, index, bold);
}

// The style draws a cell's text in a single font, so this works in two steps: the style draws the
// cell without its text, then the text follows run by run, with matches bold and underlined.
// AllBold takes effect only when there is no match to show; then the whole text is one strong run.
void TResourceTreeDelegate::PaintSpans(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                       bool allBold) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    const bool hot = cell.state.testFlag(QStyle::State_MouseOver);
    // The dark style's unfocused selection, as the tree's own delegate draws it.
    const bool darkUnfocused = selected && !FTreeView->hasFocus() && !hot && IsDarkTheme();
    // Without the selected flag the style leaves out its highlight, and the pen below becomes the
    // normal text colour that suits this lighter fill.
    if (darkUnfocused) {
        cell.state &= ~QStyle::State_Selected;
        painter->fillRect(cell.rect, LightenLuminance(cell.palette.color(QPalette::Base), 15));
    }
    QStyle *style = FTreeView->style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, FTreeView);
    // The same padding Qt's common style puts around item text, so that these cells line up with
    // those the base class draws.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FTreeView) + 1;
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &cell, FTreeView).adjusted(margin, 0, -margin, 0);
    // Searched in the text as shown, while the filter looked at the stored title. With "the holy"
    // the module "The Holy Bible" passes, but shown as "Holy Bible, The" it has no span and stays
    // plain.
    std::vector<TMatchSpan> spans = FilterMatchSpans(text, FFrame->FilterText());
    if (spans.empty() && allBold)
        spans.push_back({0, int(text.size())});
    const QPalette::ColorGroup group =
        cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setPen(cell.palette.color(group, cell.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                          : QPalette::Text));
    int x = area.left();
    int at = 0;
    // Draws one run at x and moves x on by its width. Empty runs, as before a match at the start,
    // and runs past the right edge draw nothing.
    auto drawRun = [&](int start, int length, bool strong) {
        if (length <= 0 || x > area.right())
            return;
        QFont font = cell.font;
        font.setBold(strong);
        font.setUnderline(strong);
        const QFontMetrics metrics(font);
        QString run = text.mid(start, length);
        // QRect::right() is the last pixel inside, hence the + 1: an area from 10 to 59 has room
        // for 50 pixels at x 10.
        const int room = area.right() + 1 - x;
        if (metrics.horizontalAdvance(run) > room)
            run = metrics.elidedText(run, Qt::ElideRight, room);
        painter->setFont(font);
        painter->drawText(QRect(x, area.top(), room, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run);
        x += metrics.horizontalAdvance(run);
    };
    // Each span draws the plain text before it, then itself; the tail follows after the loop. For
    // "Holy Bible" with the filter "ib" the span is {6, 2} and the runs are "Holy B", "ib" and
    // "le".
    for (const TMatchSpan &span : spans) {
        drawRun(at, span.Start - at, false);
        drawRun(span.Start, span.Length, true);
        at = span.Start + span.Length;
    }
    drawRun(at, int(text.size()) - at, false);
    painter->restore();
}

// --- texts and icons

QString TFrameResourceTreeList::DisplayTitle(TLXModuleRef module) const
{
    const QString title = ModuleTitle(module);
    return FAdjustTitlesForAThe ? AdjustTitleForAThe(title) : title;
}

// Cells, sorting and the width of the shortcut column all take their text from here, so a change
// shows in each of them. A kind has no title text; its caption stands in column 0.
QString TFrameResourceTreeList::NodeText(const TResourceNode &node, int column) const
{
    switch (column) {
    case TResourceTreeModel::colAbbreviation:
        return node.IsKind ? KindCaption(node) : ModuleShortTitle(node.Module);
    case TResourceTreeModel::colTitle:
        return node.IsKind ? QString() : DisplayTitle(node.Module);
    case TResourceTreeModel::colShortcut:
        if (node.IsKind || !FAllowModuleShortcuts)
            return {};
        return GlobalCustomShortcuts.GetShortcutTextForModule(node.Module, csaModule);
    default:
        return {};
    }
}

QIcon TFrameResourceTreeList::NodeIcon(const TResourceNode &node, int column) const
{
    if (node.IsKind) {
        // Indexed by TResourceTreeKind, so the entries have to stay in the order Bibles, books,
        // commentaries.
        static const int kindIcons[] = {29, 31, 33};
        return column == TResourceTreeModel::colAbbreviation ? SetIcon(GlobalIconSet, kindIcons[node.Kind]) : QIcon();
    }
    // The blank icons depend on the other modules, so a module cell may look through the whole
    // list. Hidden modules do not count: once a filter hides the last module with an icon, the
    // blanks go too.
    const std::vector<TResourceNode *> modules = FModel->ModuleNodes();
    auto anyShown = [&](auto predicate) {
        return std::any_of(modules.begin(), modules.end(),
                           [&](const TResourceNode *other) { return !other->Hidden && predicate(*other); });
    };
    if (column == TResourceTreeModel::colAbbreviation) {
        if (!FShowEditableIcons)
            return {};
        if (IsWritableLibraryModule(node.Module))
            return SetIcon(GlobalTabIconSet, 0);
        // A blank of the same size keeps the abbreviations lined up.
        if (anyShown([](const TResourceNode &other) { return IsWritableLibraryModule(other.Module); }))
            return SetIcon(GlobalTabIconSet, 1);
        return {};
    }
    if (column == TResourceTreeModel::colTitle && FModulesWithInfoIcon) {
        if (Listed(FModulesWithInfoIcon, node.Module))
            return SetIcon(GlobalTabIconSet, 2);
        if (anyShown([this](const TResourceNode &other) { return Listed(FModulesWithInfoIcon, other.Module); }))
            return SetIcon(GlobalTabIconSet, 1);
    }
    return {};
}

// --- sorting and columns

void TFrameResourceTreeList::Resort()
{
    const int column = FSortColumn;
    // Compares the texts as displayed, so titles sort in their adjusted form. Kinds compare as
    // equal and keep their order.
    FModel->Sort([this, column](const TResourceNode &a, const TResourceNode &b) {
        if (a.IsKind || b.IsKind)
            return false;
        return CompareText(NodeText(a, column), NodeText(b, column)) < 0;
    });
    VirtualStringTree1->header()->setSortIndicator(FSortColumn, Qt::AscendingOrder);
    const QModelIndex current = VirtualStringTree1->currentIndex();
    if (current.isValid())
        VirtualStringTree1->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TFrameResourceTreeList::SetSortColumn(int column)
{
    if (column == FSortColumn) {
        // Nothing to sort, but the arrow is set again: a click on this header may have turned it
        // to descending, and the list sorts ascending only.
        VirtualStringTree1->header()->setSortIndicator(FSortColumn, Qt::AscendingOrder);
        return;
    }
    FSortColumn = column;
    if (FInitialized)
        Resort();
    else
        VirtualStringTree1->header()->setSortIndicator(FSortColumn, Qt::AscendingOrder);
}

void TFrameResourceTreeList::SetAdjustTitlesForAThe(bool value)
{
    if (value == FAdjustTitlesForAThe)
        return;
    FAdjustTitlesForAThe = value;
    if (!FInitialized)
        return;
    // The adjusted titles are the sort keys of the title column: "The Holy Bible" moves from T to
    // H. The repaint is asked for separately, as sorting does not report changed texts.
    Resort();
    FModel->AllChanged();
}

void TFrameResourceTreeList::UpdateShortcutColumn()
{
    QHeaderView *header = VirtualStringTree1->header();
    int widest = 0;
    if (FAllowModuleShortcuts) {
        // Measured in italics, because the delegate draws this column so. Modules hidden by a
        // filter count too, which keeps the width steady while filtering.
        QFont italic = VirtualStringTree1->font();
        italic.setItalic(true);
        const QFontMetrics metrics(italic);
        for (const TResourceNode *node : FModel->ModuleNodes()) {
            const QString text = NodeText(*node, TResourceTreeModel::colShortcut);
            if (!text.isEmpty())
                widest = std::max(widest, metrics.horizontalAdvance(text) + 2 * VirtualStringTree1->TextMargin());
        }
    }
    header->setSectionHidden(TResourceTreeModel::colShortcut, widest == 0);
    // At 96 DPI the width stays between 60 and 110: a text of 40 pixels gets 60, one of 150 gets
    // 110.
    if (widest > 0)
        header->resizeSection(TResourceTreeModel::colShortcut, std::clamp(widest, FColumn2Min, FColumn2Max));
}

void TFrameResourceTreeList::FitColumn0()
{
    FAutofittingColumns = true;
    QStyleOptionViewItem option;
    option.initFrom(VirtualStringTree1);
    // Bold, as the bold module and the filter's matches are drawn.
    option.font = VirtualStringTree1->font();
    option.font.setBold(true);
    option.fontMetrics = QFontMetrics(option.font);
    // Steps of indentation in front of a module: none for the flat list itself, one below a kind,
    // and one more when the root is decorated. Nested and decorated at 20 pixels a step makes 40.
    const int levels = (FModel->Flat() ? 0 : 1) + (VirtualStringTree1->rootIsDecorated() ? 1 : 0);
    const int indent = VirtualStringTree1->indentation() * levels;
    int widest = 0;
    // Kind rows count as nothing: they span every column.
    for (const TResourceNode *node : FModel->ModuleNodes()) {
        const QModelIndex index = FModel->IndexOf(node);
        if (index.isValid())
            widest = std::max(widest, indent + VirtualStringTree1->itemDelegate()->sizeHint(option, index).width());
    }
    VirtualStringTree1->header()->resizeSection(TResourceTreeModel::colAbbreviation,
                                                std::clamp(widest, FColumn0Min, FColumn0Max));
    FAutofittingColumns = false;
}

void TFrameResourceTreeList::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    RescaleOwnedImageLists(this, m, d);
    // The limits are scaled from their current values, so each change has to arrive exactly once.
    // With m 144 and d 96 they go from 96 and 200 to 144 and 300, and from 60 and 110 to 90 and
    // 165. The column widths follow in FixAlignment.
    FColumn0Min = MulDiv(FColumn0Min, m, d);
    FColumn0Max = MulDiv(FColumn0Max, m, d);
    FColumn2Min = MulDiv(FColumn2Min, m, d);
    FColumn2Max = MulDiv(FColumn2Max, m, d);
    VirtualStringTree1->ResetHeights(0);
    // Icons are drawn from the lists of the new size.
    FModel->AllChanged();
    UpdateFilterButton();
}

void TFrameResourceTreeList::FixAlignment()
{
    VirtualStringTree1->ResetHeights(0);
    UpdateShortcutColumn();
    FitColumn0();
}

// --- frame events

void TFrameResourceTreeList::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        LabelFilterInfo->clear();
}

bool TFrameResourceTreeList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        Q_EMIT Change();
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}

void TFrameResourceTreeList::FocusMoved(QWidget *old, QWidget *now)
{
    // Moves between the filter box and the tree stay inside and send nothing. Old or now is null
    // when the focus comes from or goes to no widget of the program, as on switching to another
    // application; that counts as outside.
    const bool wasInside = old && isAncestorOf(old);
    const bool isInside = now && isAncestorOf(now);
    if (!wasInside && isInside)
        Q_EMIT Enter();
    else if (wasInside && !isInside)
        Q_EMIT Exit();
}

// --- menus

QMenu *TFrameResourceTreeList::BuildContextMenu()
{
    auto *menu = new QMenu(this);
    // The menu deletes itself when closed, so a caller must not use it afterwards.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const QString &caption, bool enabled, auto action) {
        QAction *item = menu->addAction(caption);
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, [action] { RunGuarded("module tree menu", action); });
        return item;
    };
    const TResourceNode *focused = FModel->NodeOf(VirtualStringTree1->currentIndex());
    const bool moduleFullyVisible = focused && !focused->IsKind &&
                                    VirtualStringTree1->viewport()->rect().contains(
                                        VirtualStringTree1->visualRect(VirtualStringTree1->currentIndex()));
    const TLXModuleRef module = focused ? focused->Module : TLXModuleRef();
    add(QStringLiteral("Module Information"), moduleFullyVisible, [module] {
        if (MainFormIntf)
            MainFormIntf->ShowModuleInfo(module);
    });
    menu->addSeparator();
    // False leaves out modules hidden by a filter, both in the test and in the action. CheckAll
    // does not notify, so the user action does it afterwards.
    add(QStringLiteral("Check All"), !AllChecked(false), [this] {
        CheckAll(false);
        NotifyCheckStateChanged();
    });
    add(QStringLiteral("Uncheck All"), !NoneChecked(false), [this] {
        UnCheckAll(false);
        NotifyCheckStateChanged();
    });
    menu->addSeparator();
    bool anyCollapsed = false, anyExpanded = false;
    for (const auto &kind : FModel->Kinds()) {
        // A kind without modules cannot expand, so it would otherwise keep Expand All enabled for
        // good.
        if (kind->Children.empty())
            continue;
        const bool expanded = VirtualStringTree1->isExpanded(FModel->IndexOf(kind.get()));
        (expanded ? anyExpanded : anyCollapsed) = true;
    }
    add(QStringLiteral("Expand All"), anyCollapsed, [this] {
        for (const auto &kind : FModel->Kinds()) {
            if (kind->Enabled)
                VirtualStringTree1->expand(FModel->IndexOf(kind.get()));
        }
    });
    add(QStringLiteral("Collapse All"), anyExpanded, [this] { VirtualStringTree1->collapseAll(); });
    menu->addSeparator();
    QAction *byAbbreviation = add(QStringLiteral("Sort by Abbreviation"), true,
                                  [this] { SetSortColumn(TResourceTreeModel::colAbbreviation); });
    byAbbreviation->setCheckable(true);
    byAbbreviation->setChecked(FSortColumn == TResourceTreeModel::colAbbreviation);
    QAction *byTitle =
        add(QStringLiteral("Sort by Title"), true, [this] { SetSortColumn(TResourceTreeModel::colTitle); });
    byTitle->setCheckable(true);
    byTitle->setChecked(FSortColumn == TResourceTreeModel::colTitle);
    menu->addSeparator();
    QAction *adjust = add(QStringLiteral("Adjust Titles (A, An, The)"), true,
                          [this] { SetAdjustTitlesForAThe(!FAdjustTitlesForAThe); });
    adjust->setCheckable(true);
    adjust->setChecked(FAdjustTitlesForAThe);
    return menu;
}

void TFrameResourceTreeList::BuildFilterMenu()
{
    FFilterMenu->clear();
    const bool anySets = GlobalReferenceSets && GlobalReferenceSets->Count() > 0;
    auto *group = new QActionGroup(FFilterMenu);
    auto add = [&](const QString &caption, TResourceSuperFilter filter, bool enabled) {
        QAction *item = FFilterMenu->addAction(caption);
        item->setCheckable(true);
        // The mark follows the filter in force; sfOnlyTabsVisible has no entry here and leaves all
        // unmarked.
        item->setChecked(FSuperFilter == filter);
        item->setEnabled(enabled);
        group->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, filter] { RunGuarded("module tree super filter", [&] { SelectSuperFilter(filter); }); });
    };
    add(QStringLiteral("Show all modules"), sfAll, true);
    FFilterMenu->addSeparator();
    add(QStringLiteral("Show only user-editable modules"), sfOnlyEditable, true);
    add(QStringLiteral("Show only modules that are not currently in any module set"), sfExcludedFromSets, anySets);
    FFilterMenu->addSeparator();
    add(QStringLiteral("Show only modules that are currently in the selected module set"), sfInOriginalSet, anySets);
    add(QStringLiteral("Show only modules that are not currently in the selected module set"), sfNotInOriginalSet,
        anySets);
}
