// The module chooser's items: the lists and their filter, the hints, the drawing, clicks, tab toggling and the
// context menu's commands.
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxFrame_ResourceTreeList_Model.h"
#include "panels/lxIntf_ModuleRefSetList.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovCategoryButtonsFork.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Fills the chooser's three categories and acts on their items. BuildLists turns the global module
// lists into sorted, filtered items, each carrying its module reference in InterfaceData;
// ItemModule reads it back for clicks, hints, drawing and menu commands. Whether a module's tab
// counts as shown depends on the module set that controls the tabs, if there is one, and otherwise
// on the module's ShowTab flag, so hints, menu captions and toggling ask SetControllingTabs first.
QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// An action's caption shows "&" itself rather than a mnemonic.
QString MenuText(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A non-null result also proves that MainFormIntf is set, which ToggleTab relies on.
TLXReferenceSet *SetControllingTabs()
{
    return MainFormIntf ? MainFormIntf->GetRefSetControllingTabs() : nullptr;
}

// Empty when the set is not in GlobalReferenceSets or that list does not exist.
QString SetName(const TLXReferenceSet *set)
{
    const int index = GlobalReferenceSets ? GlobalReferenceSets->IndexOf(set) : -1;
    return index >= 0 ? GlobalReferenceSets->GetReferenceSetName(index) : QString();
}

// An empty reference, with neither a Bible nor a library module, counts as showing no tab.
bool ModuleShowsTab(TLXModuleRef module)
{
    if (module.Bible())
        return module.Bible()->ShowTab;
    return module.Library() && module.Library()->ShowTab;
}

} // namespace

TLXModuleRef TFormResourceChooser::ItemModule(const TButtonItem *item)
{
    if (!item || !item->InterfaceData)
        return {};
    // InterfaceData is read back without a type check, so nothing but a TLXModuleRef may be stored
    // there; BuildLists fills it.
    return *static_cast<const TLXModuleRef *>(item->InterfaceData.get());
}

// Searches the items as they are now, so a module that the filter has removed gives null.
TButtonItem *TFormResourceChooser::FindItem(TLXModuleRef module) const
{
    auto &categories = CategoryButtons1->Categories();
    for (int c = 0; c < categories.Count(); ++c) {
        TButtonCollection &items = categories.Items(c)->Items();
        for (int i = 0; i < items.Count(); ++i) {
            if (ItemModule(items.Items(i)) == module)
                return items.Items(i);
        }
    }
    return nullptr;
}

bool TFormResourceChooser::ModuleInExpandedCategory(TLXModuleRef module) const
{
    const TButtonItem *item = module ? FindItem(module) : nullptr;
    return item && !item->Category()->Collapsed();
}

TLXModuleRef TFormResourceChooser::PopupModule() const
{
    return ItemModule(FPopupMenuButton);
}

void TFormResourceChooser::BuildLists()
{
    // The items are about to be deleted, and both pointers would be left dangling.
    FHotButton = nullptr;
    FPopupMenuButton = nullptr;
    TButtonCategories &categories = CategoryButtons1->Categories();
    // Pairs with EndUpdate at the end, so no path in between may return early.
    categories.BeginUpdate();
    static const QString names[] = {QStringLiteral("Bibles"), QStringLiteral("Books and Dictionaries"),
                                    QStringLiteral("Commentaries")};
    for (int c = 0; c < 3; ++c) {
        categories.Items(c)->Items().Clear();
        // Sets the plain caption back, because an earlier filter may have added a count to it.
        categories.Items(c)->SetCaption(names[c]);
    }
    CategoryButtons1->ScrollIntoView(categories.Items(0));

    // Sorted by caption, case-sensitively; modules with equal captions are all listed.
    std::vector<std::pair<QString, TLXModuleRef>> entries[3];
    if (!FOnlyUserModules) {
        for (TLXBibleModule *bible : BibleModules)
            entries[ciBibles].emplace_back(QString(), bible);
    }
    for (TLXDictionaryModule *book : BookModules) {
        if (!FOnlyUserModules || !book->IsReadOnly())
            entries[ciBooks].emplace_back(QString(), book);
    }
    for (TLXCommentaryModule *commentary : CommentaryModules) {
        if (!FOnlyUserModules || !commentary->IsReadOnly())
            entries[ciCommentaries].emplace_back(QString(), commentary);
    }
    for (int c = 0; c < 3; ++c) {
        for (auto &[caption, module] : entries[c]) {
            QString title, shortTitle;
            GetModuleTitles(module, title, shortTitle);
            // One arg call with both values fills the marks in a single pass, so a title that
            // itself contains "%2" stays intact.
            caption = QStringLiteral("%1 [%2]").arg(title, shortTitle);
        }
        // The stable sort keeps modules with equal captions in the order of the module list.
        // Shortcuts are appended later and do not affect the order.
        std::stable_sort(entries[c].begin(), entries[c].end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[caption, module] : entries[c]) {
            TButtonItem *item = categories.Items(c)->Items().Add();
            const QString shortcuts = GlobalCustomShortcuts.GetShortcutTextForModule(module, csaModule);
            item->SetCaption(shortcuts.isEmpty() ? caption : caption + QStringLiteral(" (") + shortcuts + u')');
            item->InterfaceData = std::make_shared<TLXModuleRef>(module);
            item->SetHint(ItemHint(module));
        }
    }

    // The filter looks at the whole item caption, so it also finds the short title in brackets and
    // the shortcut text: "[kj" matches "King James [KJV]".
    if (!FFilterText.isEmpty()) {
        const QString filter = FFilterText.toLower();
        TButtonItem *first = nullptr;
        for (int c = 0; c < 3; ++c) {
            TButtonCollection &items = categories.Items(c)->Items();
            // Counts down because a deletion moves up the items after it; counting up would skip
            // the next one.
            for (int i = items.Count() - 1; i >= 0; --i) {
                if (!items.Items(i)->Caption().toLower().contains(filter))
                    items.Delete(i);
            }
            categories.Items(c)->SetCaption(QStringLiteral("%1 (%2)").arg(names[c]).arg(items.Count()));
            // Only an open category supplies the selected item: selecting one in a collapsed
            // category would make SelectedItemChanged open it.
            if (!first && !categories.Items(c)->Collapsed() && items.Count() > 0)
                first = items.Items(0);
        }
        if (first)
            CategoryButtons1->SetSelectedItem(first);
    }
    categories.EndUpdate();
    CategoryButtons1->viewport()->update();
}

// The hint holds the tab state as text, so code that changes this state must set the hint again,
// as ToggleTab and RunUserModuleCommand do.
QString TFormResourceChooser::ItemHint(TLXModuleRef module) const
{
    QString title, shortTitle;
    GetModuleTitles(module, title, shortTitle);
    const bool bible = module.Bible() != nullptr;
    const bool commentary = module.Commentary() != nullptr;
    const bool reference = bible && module.Bible() == ReferenceBible;
    QStringList lines;
    lines << QStringLiteral("<b>") + Escaped(title) + QStringLiteral("</b>");
    const QString panel = bible        ? QStringLiteral("Bible panel tab: <b>")
                          : commentary ? QStringLiteral("Commentary panel tab: <b>")
                                       : QStringLiteral("Books and Dictionaries panel tab: <b>");
    lines << panel + Escaped(shortTitle) + QStringLiteral("</b>");
    const QString shortcuts = GlobalCustomShortcuts.GetShortcutTextForModule(module, csaModule);
    if (!shortcuts.isEmpty())
        lines << QStringLiteral("Shortcut: <b>") + Escaped(shortcuts) + QStringLiteral("</b>");
    // The font tags are list entries of their own, and all entries are joined with a line break at
    // the end; an empty entry makes a blank line.
    lines << QStringLiteral("<font size=1>");
    const QString always = QStringLiteral("This module always shows its library tab in the Bible panel.");
    // The controlling set takes precedence, and the module's own flag is mentioned only without
    // one.
    if (const TLXReferenceSet *set = SetControllingTabs()) {
        lines << (set->ModuleInSet(module) ? QStringLiteral("This module is included in the active tabs Module Set (")
                                           : QStringLiteral("This module is not included in the active tabs Module "
                                                            "Set (")) +
                     Escaped(SetName(set)) + QStringLiteral("). (Shift-click to toggle.)");
        if (reference)
            lines << always;
    } else if (reference) {
        lines << always;
    } else {
        const QString where = bible        ? QStringLiteral("Bible")
                              : commentary ? QStringLiteral("Commentary")
                                           : QStringLiteral("Books");
        lines << (ModuleShowsTab(module) ? QStringLiteral("This module shows its tab in the %1 panel by default. "
                                                          "(Shift-click to toggle.)")
                                         : QStringLiteral("This module does not show its tab in the %1 panel by "
                                                          "default. (Shift-click to toggle.)"))
                     .arg(where);
    }
    if (IsWritableLibraryModule(module))
        lines << QString() << QStringLiteral("This is a user-editable module.");
    const QString opens = bible        ? QStringLiteral("the Bible panel")
                          : commentary ? QStringLiteral("the Commentary panel")
                                       : QStringLiteral("the Books and Dictionaries panel");
    lines << QString() << QStringLiteral("Click this item to open it in %1. Right-click for more options.").arg(opens);
    lines << QStringLiteral("</font>");
    return lines.join(QStringLiteral("<br>"));
}

void TFormResourceChooser::SelectedItemChanged(TButtonItem *item)
{
    if (!item)
        return;
    FHotButton = item;
    // An item of a collapsed category opens that category at its first item.
    TButtonCategory *category = item->Category();
    if (category->Collapsed() && category->Items().Count() > 0) {
        // Opened before the selection moves, so that a further call for the first item finds the
        // category open and stops there.
        category->SetCollapsed(false);
        CategoryButtons1->SetSelectedItem(category->Items().Items(0));
    }
}

void TFormResourceChooser::ClickItem(TButtonItem *item, bool shift)
{
    if (!item)
        return;
    if (shift)
        ToggleTab(item);
    else
        OpenModule(ItemModule(item));
}

void TFormResourceChooser::OpenModule(TLXModuleRef module)
{
    if (!module)
        return;
    // Without a main window nothing is focused, but the chooser still closes.
    if (MainFormIntf)
        MainFormIntf->FocusToModule(module);
    close();
}

void TFormResourceChooser::ToggleTab(TButtonItem *item)
{
    const TLXModuleRef module = ItemModule(item);
    if (!module)
        return;
    // With a controlling set this method changes the membership, even for the reference Bible, and
    // does not touch ShowTab itself.
    if (TLXReferenceSet *set = SetControllingTabs()) {
        if (set->ModuleInSet(module))
            set->ExcludeModule(module, BibleModules, BookModules, CommentaryModules);
        else
            set->AddModule(module);
        MainFormIntf->SetVisibleTabsFromRefSet(set);
    } else if (module.Bible() && module.Bible() == ReferenceBible) {
        QApplication::beep();
        return;
    } else if (module.Bible()) {
        module.Bible()->ShowTab = !module.Bible()->ShowTab;
        if (MainFormIntf && MainFormIntf->FrameBible())
            MainFormIntf->FrameBible()->ShowFavoriteTabs();
    } else if (module.Library()) {
        module.Library()->ShowTab = !module.Library()->ShowTab;
        ILXViewer *panel = nullptr;
        // A commentary is also a library module, so Commentary() decides which panel is meant. The
        // casts give both branches one type, and a null frame stays null.
        if (MainFormIntf)
            panel = module.Commentary() ? static_cast<ILXViewer *>(MainFormIntf->FrameComment())
                                        : static_cast<ILXViewer *>(MainFormIntf->FrameDict());
        if (panel)
            panel->ShowFavoriteTabs();
    }
    item->SetHint(ItemHint(module));
    CategoryButtons1->viewport()->update();
}

bool TFormResourceChooser::PreparePopupMenu(TButtonItem *item)
{
    const TLXModuleRef module = ItemModule(item);
    if (!module)
        return false;
    // Kept for the menu's handlers, which run after this method has returned.
    FPopupMenuButton = item;
    QString title, shortTitle;
    GetModuleTitles(module, title, shortTitle);
    PUOpenItem->setText(MenuText(QStringLiteral("Open ") + title));
    const bool reference = module.Bible() && module.Bible() == ReferenceBible;
    PUToggleTab->setEnabled(!reference);
    if (const TLXReferenceSet *set = SetControllingTabs()) {
        QString name = SetName(set);
        // Cut before MenuText doubles any "&", so the limit counts the name's own characters: a
        // name of 30 shows its first 25 and three dots.
        if (name.size() > 25)
            name = name.left(25) + QStringLiteral("...");
        PUToggleTab->setText(MenuText((set->ModuleInSet(module) ? QStringLiteral("Remove from Active Tabs Module Set (")
                                                                : QStringLiteral("Add to Active Tabs Module Set (")) +
                                      name + u')'));
    } else {
        PUToggleTab->setText(ModuleShowsTab(module) ? QStringLiteral("Remove from Visible Tabs List")
                                                    : QStringLiteral("Add to Visible Tabs List"));
    }
    // A submenu's line in its parent menu is shown or hidden through its menuAction, not through
    // the QMenu.
    PUUserModItems->menuAction()->setVisible(UserModuleCommandsShown && IsWritableLibraryModule(module));
    return true;
}

void TFormResourceChooser::RunUserModuleCommand(int command)
{
    // Copied before any command runs: a rebuild of the lists meanwhile would delete the item and
    // clear FPopupMenuButton.
    const TLXModuleRef module = PopupModule();
    if (!module || !MainFormIntf)
        return;
    if (command < 0) {
        ShowModuleRefSetList(module, true);
        // Looked up again for the same reason; it is null if the module is no longer listed.
        if (TButtonItem *item = FindItem(module))
            item->SetHint(ItemHint(module));
        CategoryButtons1->viewport()->update();
        return;
    }
    // Maintenance is reached with any module, while the commands after the next test need a
    // writable one.
    if (command == 3) {
        MainFormIntf->ModuleMaintenance(module);
        ForceShow(true);
        return;
    }
    if (!IsWritableLibraryModule(module))
        return;
    // A commentary is a book module too: it is looked for among the commentaries first.
    if (TLXCommentaryModule *commentary = module.Commentary()) {
        // The main window's commands take a position in the module list, not the module, so it is
        // searched for here; a module that is not in the list ends the command.
        const auto it = std::find(CommentaryModules.begin(), CommentaryModules.end(), commentary);
        if (it == CommentaryModules.end())
            return;
        const int index = int(it - CommentaryModules.begin());
        if (command == 0)
            MainFormIntf->RenameUserCommentary(index);
        else if (command == 1)
            MainFormIntf->DeleteUserCommentary(index);
        else
            MainFormIntf->PrintUserCommentary(index);
    } else {
        const auto it = std::find(BookModules.begin(), BookModules.end(), module.Library());
        if (it == BookModules.end())
            return;
        const int index = int(it - BookModules.begin());
        if (command == 0)
            MainFormIntf->RenameUserBook(index);
        else if (command == 1)
            MainFormIntf->DeleteUserBook(index);
        else
            MainFormIntf->PrintUserBook(index);
    }
    ForceShow(true);
}

// --- drawing

void TFormResourceChooser::DrawItemIcons(TButtonItem *item, QPainter &canvas, const QRect &rect, int &textOffset) const
{
    const TLXModuleRef module = ItemModule(item);
    const int size = MulDiv(16, CurrentDPI(), LayoutPixelsPerInch);
    const int top = rect.top() + (rect.height() - size) / 2;
    const QRect first(rect.left() + 6, top, size, size);
    // Both icon slots keep their place even when empty, so the captions line up. With 16-pixel
    // icons and an item starting at 0 the slots begin at 6 and 24, and the offset below is (39 + 1
    // - 6) - 9 = 25.
    const QRect second(first.right() + 1 + 2, top, size, size);
    if (GlobalIconSet && ModuleShowsTab(module))
        GlobalIcon(GlobalIconSet, 79).paint(&canvas, first);
    if (GlobalIconSet && IsWritableLibraryModule(module))
        GlobalIcon(GlobalIconSet, 68).paint(&canvas, second);
    // The caption starts 6 pixels left of the second slot's right edge; the control puts it 9 pixels into the item.
    textOffset = (second.right() + 1 - 6) - (rect.left() + 9);
}

void TFormResourceChooser::DrawItemText(TButtonItem *item, QPainter &canvas, const QRect &rect, int state) const
{
    const TButtonDrawState drawState = TButtonDrawState::fromInt(state);
    QColor color = CategoryButtons1->palette().color(QPalette::Text);
    // These text colours must match the backgrounds that SetColors picks for high contrast. Hot is
    // tested before selected, so an item that is both gets the hot colour.
    if (HighContrast()) {
        if (drawState.testFlag(bdsHot))
            color = palette().color(QPalette::HighlightedText);
        else if (drawState.testFlag(bdsSelected))
            color = palette().color(QPalette::Window);
        else
            color = palette().color(QPalette::WindowText);
    }
    canvas.setPen(color);
    // A caption too long for the rectangle ends in an ellipsis; a negative width is taken as 0.
    canvas.drawText(
        rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        CategoryButtons1->fontMetrics().elidedText(item->Caption(), Qt::ElideRight, std::max(rect.width(), 0)));
}
