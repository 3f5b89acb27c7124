// The preferences pages "Visible Tabs" and "Margin Links": module check lists, or the module set that controls them,
// the module-set menu and the buttons around them.
#include "shell/prefs/lxDlg_Prefs.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "panels/lxDlg_UserSets.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "settings/LXSettingsSaveFailure.h"
#include "shell/prefs/PrefsPageWidgets.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Runs two preferences pages that each hold a pair of panels, one for control by a module set and
// one with a check list, and shows one of the pair at a time. FLocalGlobalRefSetTabs and
// FLocalGlobalRefSetLinks hold the set chosen on each page, a null id meaning none, and may differ
// from the main form until the choice is passed on. ReadModuleSetControl copies the main form's
// state into the pages, and ApplyMarginLinksAndTabs carries the ticks back into the modules. The
// pages have to be built first, Visible Tabs before Margin Links because it creates the shared
// menu, then InitModuleCheckLists, then ReadModuleSetControl.
QLabel *BoldInfo(QVBoxLayout *layout)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    // The label later shows a module set's name; as plain text, characters such as < or & in that
    // name appear as typed.
    label->setTextFormat(Qt::PlainText);
    // font() gives a copy to work on, so the bold setting takes effect only through setFont.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    return label;
}

// Takes the base layout type so that it serves both the vertical panels and the horizontal button
// rows. A button in a row gets its parent widget once the row is added to the panel's layout.
QPushButton *Button(QBoxLayout *layout, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}

// The name counts only if the lookup also delivered a set; for an id without one the result is an
// empty string. The index is there because the lookup needs a place to put it.
QString SetName(const QUuid &guid)
{
    QString name;
    int index = -1;
    TLXReferenceSet *refSet = nullptr;
    GlobalReferenceSets->ReferenceSetInfoByGuid(guid, name, index, refSet);
    return refSet ? name : QString();
}

} // namespace

void TDlgPrefs::BuildVisibleTabsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppVisibleTabs, QStringLiteral("Visible Tabs"), 1560));
    // Created here but used by both pages, and owned by the dialog. It stays empty until
    // BuildModuleSetMenu fills it.
    PopupMenuRefSets = new QMenu(this);
    PopupMenuRefSets->setObjectName(QStringLiteral("PopupMenuRefSets"));

    RzPanelVisibleTabsByModuleSet = new QWidget;
    RzPanelVisibleTabsByModuleSet->setObjectName(QStringLiteral("RzPanelVisibleTabsByModuleSet"));
    auto *bySet = new QVBoxLayout(RzPanelVisibleTabsByModuleSet);
    PrefsText(bySet, QStringLiteral("Regardless of these settings, you can always open a module (Bible, Book, or "
                                    "Commentary) using the Select Library Module on the main File menu."));
    LabelVisibleTabsSetInfo = BoldInfo(bySet);
    PrefsText(bySet, QStringLiteral("To choose the visible tabs module by module instead, stop controlling them with a "
                                    "module set."));
    connect(Button(bySet, "ButtonStopTabsSet", QStringLiteral("Stop Controlling Visible Tabs with a Module Set")),
            &QPushButton::clicked, this, [this] {
                // A null id stands for no set. The update that follows swaps the check list in,
                // while the main form is not told at this point.
                FLocalGlobalRefSetTabs = QUuid();
                UpdateModuleSetPanels();
            });
    PrefsText(bySet, QStringLiteral("Module sets are edited in the module set editor."));
    connect(Button(bySet, "ButtonConfigureTabsSets", QStringLiteral("Configure Module Sets")), &QPushButton::clicked,
            this, [this] { ConfigureModuleSets(true); });
    bySet->addStretch();
    page->addWidget(RzPanelVisibleTabsByModuleSet);

    PanelVisibleTabsFull = new QWidget;
    PanelVisibleTabsFull->setObjectName(QStringLiteral("PanelVisibleTabsFull"));
    auto *full = new QVBoxLayout(PanelVisibleTabsFull);
    PrefsText(full, QStringLiteral("Unchecked modules get no tab when Lectrix starts, but you can still open them from "
                                   "the menus and module choosers."));
    FrameResourceTreeListTabs = new TFrameResourceTreeList;
    FrameResourceTreeListTabs->setObjectName(QStringLiteral("FrameResourceTreeListTabs"));
    FrameResourceTreeListTabs->setMinimumHeight(320);
    full->addWidget(FrameResourceTreeListTabs, 1);
    auto *buttons = new QHBoxLayout;
    connect(Button(buttons, "ButtonTabsCheckAll", QStringLiteral("Check All")), &QPushButton::clicked, this,
            [this] { FrameResourceTreeListTabs->CheckAll(false); });
    connect(Button(buttons, "ButtonTabsUncheckAll", QStringLiteral("Uncheck All")), &QPushButton::clicked, this,
            [this] {
                FrameResourceTreeListTabs->UnCheckAll(false);
                // The reference Bible is ticked again after the clearing, since its tick would
                // otherwise be gone; the test covers the case that there is no reference Bible.
                if (ReferenceBible)
                    FrameResourceTreeListTabs->SetChecked(ReferenceBible, true);
            });
    connect(Button(buttons, "ButtonTabsSaveSet", QStringLiteral("Save as a Module Set...")), &QPushButton::clicked,
            this, [this] { SaveAsModuleSet(true); });
    auto *useSet = new QToolButton;
    useSet->setObjectName(QStringLiteral("ButtonTabsUseSet"));
    useSet->setText(QStringLiteral("Use a Module Set"));
    // The button has no action of its own, so one click opens the menu at once.
    useSet->setPopupMode(QToolButton::InstantPopup);
    // The tool button does not take ownership of the menu, which is why the button on the other
    // page can share it. ModuleSetChosen tells the two apart by the active page.
    useSet->setMenu(PopupMenuRefSets);
    buttons->addWidget(useSet);
    buttons->addStretch();
    full->addLayout(buttons);
    page->addWidget(PanelVisibleTabsFull, 1);
}

// Mirrors the tabs page, but its list deals only with books and commentaries. PopupMenuRefSets
// must already exist, because this page attaches it to its own button.
void TDlgPrefs::BuildMarginLinksPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppMarginLinks, QStringLiteral("Margin Links"), 1570));
    RzPanelMarginLinksByModuleSet = new QWidget;
    RzPanelMarginLinksByModuleSet->setObjectName(QStringLiteral("RzPanelMarginLinksByModuleSet"));
    auto *bySet = new QVBoxLayout(RzPanelMarginLinksByModuleSet);
    PrefsText(bySet,
              QStringLiteral("Also, the Bible panel contains toolbar buttons to toggle display of specific types "
                             "of library modules (books or commentaries)."));
    LabelMarginLinksSetInfo = BoldInfo(bySet);
    PrefsText(bySet, QStringLiteral("To choose the margin links module by module instead, stop controlling them with a "
                                    "module set."));
    connect(Button(bySet, "ButtonStopLinksSet", QStringLiteral("Stop Controlling Margin Links with a Module Set")),
            &QPushButton::clicked, this, [this] {
                FLocalGlobalRefSetLinks = QUuid();
                UpdateModuleSetPanels();
            });
    PrefsText(bySet, QStringLiteral("Module sets are edited in the module set editor."));
    connect(Button(bySet, "ButtonConfigureLinksSets", QStringLiteral("Configure Module Sets")), &QPushButton::clicked,
            this, [this] { ConfigureModuleSets(false); });
    bySet->addStretch();
    page->addWidget(RzPanelMarginLinksByModuleSet);

    PanelMarginLinksFull = new QWidget;
    PanelMarginLinksFull->setObjectName(QStringLiteral("PanelMarginLinksFull"));
    auto *full = new QVBoxLayout(PanelMarginLinksFull);
    PrefsText(full, QStringLiteral("Here you may select which library resources are included in the Bible margin links "
                                   "in Bible and Verse List panels."));
    PrefsText(full, QStringLiteral("Library items with checkmarks beside them will be included. Unchecked resources "
                                   "will be excluded from Bible margin links. You will still be able to access "
                                   "excluded resources using the various menus and tabs in the program."));
    FrameResourceTreeListMarginLinks = new TFrameResourceTreeList;
    FrameResourceTreeListMarginLinks->setObjectName(QStringLiteral("FrameResourceTreeListMarginLinks"));
    FrameResourceTreeListMarginLinks->setMinimumHeight(300);
    full->addWidget(FrameResourceTreeListMarginLinks, 1);
    auto *buttons = new QHBoxLayout;
    connect(Button(buttons, "ButtonLinksCheckAll", QStringLiteral("Check All")), &QPushButton::clicked, this,
            [this] { FrameResourceTreeListMarginLinks->CheckAll(false); });
    connect(Button(buttons, "ButtonLinksUncheckAll", QStringLiteral("Uncheck All")), &QPushButton::clicked, this,
            [this] { FrameResourceTreeListMarginLinks->UnCheckAll(false); });
    ButtonCheckUserEditable =
        Button(buttons, "ButtonCheckUserEditable", QStringLiteral("Check Only User-Editable Resources"));
    connect(ButtonCheckUserEditable, &QPushButton::clicked, this, [this] {
        // The begin and end calls bracket the many single changes as one update; they have to stay
        // paired.
        FrameResourceTreeListMarginLinks->BeginCheckBoxesUpdate();
        // Every book and commentary is set one way or the other: a writable one is ticked and a
        // read-only one is unticked, so earlier ticks do not add to the result.
        for (TLXDictionaryModule *book : BookModules)
            FrameResourceTreeListMarginLinks->SetChecked(book, !book->IsReadOnly());
        for (TLXCommentaryModule *commentary : CommentaryModules)
            FrameResourceTreeListMarginLinks->SetChecked(commentary, !commentary->IsReadOnly());
        FrameResourceTreeListMarginLinks->EndCheckBoxesUpdate();
    });
    connect(Button(buttons, "ButtonLinksSaveSet", QStringLiteral("Save as a Module Set...")), &QPushButton::clicked,
            this, [this] { SaveAsModuleSet(false); });
    auto *useSet = new QToolButton;
    useSet->setObjectName(QStringLiteral("ButtonLinksUseSet"));
    useSet->setText(QStringLiteral("Use a Module Set"));
    useSet->setPopupMode(QToolButton::InstantPopup);
    useSet->setMenu(PopupMenuRefSets);
    buttons->addWidget(useSet);
    buttons->addStretch();
    full->addLayout(buttons);
    page->addWidget(PanelMarginLinksFull, 1);
}

// Needs both pages built, as it works on their lists, on ButtonCheckUserEditable and on the page
// widget. It prepares the lists but sets no ticks; LoadModuleCheckMarks does that.
void TDlgPrefs::InitModuleCheckLists()
{
    FrameResourceTreeListTabs->Init(vtModuleType, true, true, true, false, true, true, false, false, false, false);
    FrameResourceTreeListMarginLinks->Init(vtModuleType, false, true, true, false, true, false, false, false, false,
                                           false);
    // One module that is not read-only is enough: with three read-only books and one writable
    // commentary the result is true. With no books or commentaries it stays false and the button
    // is disabled.
    bool editable = false;
    for (TLXDictionaryModule *book : BookModules)
        editable = editable || !book->IsReadOnly();
    for (TLXCommentaryModule *commentary : CommentaryModules)
        editable = editable || !commentary->IsReadOnly();
    ButtonCheckUserEditable->setEnabled(editable);
    // The page constant serves directly as the index in PageControl, so the pages must sit there
    // in the order of those constants. Without any book or commentary the whole page is disabled.
    PageControl->widget(ppMarginLinks)->setEnabled(!BookModules.empty() || !CommentaryModules.empty());
}

// With refresh false both lists are reloaded. With refresh true a list is reloaded only if its
// controlling set differs from the one the page held, which keeps ticks the user has not applied
// yet. If the page held set A for tabs and the main form now reports B, while links are the same,
// the tab ticks are reloaded and the link ticks stay.
void TDlgPrefs::ReadModuleSetControl(bool refresh)
{
    // No controlling set becomes a null id, so "none" can be compared and stored like any other
    // choice.
    auto guidOf = [](TLXReferenceSet *refSet) { return refSet ? refSet->Guid() : QUuid(); };
    const QUuid tabs = guidOf(MainFormIntf->GetRefSetControllingTabs());
    const QUuid links = guidOf(MainFormIntf->GetRefSetControllingLinks());
    // Both comparisons must come before the assignments below, which overwrite the old ids they
    // look at.
    const bool reloadTabs = !refresh || tabs != FLocalGlobalRefSetTabs;
    const bool reloadLinks = !refresh || links != FLocalGlobalRefSetLinks;
    FLocalGlobalRefSetTabs = tabs;
    FLocalGlobalRefSetLinks = links;
    UpdateModuleSetPanels();
    LoadModuleCheckMarks(reloadTabs, reloadLinks);
}

// The counterpart of ApplyMarginLinksAndTabs: it reads ShowTab and Link from the modules and
// discards whatever ticks the chosen list had.
void TDlgPrefs::LoadModuleCheckMarks(bool tabs, bool links)
{
    if (tabs) {
        FrameResourceTreeListTabs->BeginCheckBoxesUpdate();
        // The reference Bible is shown ticked whatever its ShowTab says. ApplyMarginLinksAndTabs
        // skips that Bible, so the forced tick does not find its way into the flag.
        for (TLXBibleModule *bible : BibleModules)
            FrameResourceTreeListTabs->SetChecked(bible, bible == ReferenceBible || bible->ShowTab);
        for (TLXDictionaryModule *book : BookModules)
            FrameResourceTreeListTabs->SetChecked(book, book->ShowTab);
        for (TLXCommentaryModule *commentary : CommentaryModules)
            FrameResourceTreeListTabs->SetChecked(commentary, commentary->ShowTab);
        FrameResourceTreeListTabs->EndCheckBoxesUpdate();
    }
    if (links) {
        FrameResourceTreeListMarginLinks->BeginCheckBoxesUpdate();
        for (TLXDictionaryModule *book : BookModules)
            FrameResourceTreeListMarginLinks->SetChecked(book, book->Link);
        for (TLXCommentaryModule *commentary : CommentaryModules)
            FrameResourceTreeListMarginLinks->SetChecked(commentary, commentary->Link);
        FrameResourceTreeListMarginLinks->EndCheckBoxesUpdate();
    }
}

void TDlgPrefs::UpdateModuleSetPanels()
{
    const QString tabsSet = SetName(FLocalGlobalRefSetTabs);
    // A set counts as controlling only if its id is not null and the set still exists. If it was
    // deleted in the editor, the id finds nothing and the page falls back to the check list.
    const bool tabsControlled = GlobalReferenceSets->GetReferenceSetByGUID(FLocalGlobalRefSetTabs) != nullptr &&
                                !FLocalGlobalRefSetTabs.isNull();
    // The two panels get opposite values, so exactly one of them is shown and enabled; changing
    // one condition alone would show both or neither.
    RzPanelVisibleTabsByModuleSet->setVisible(tabsControlled);
    RzPanelVisibleTabsByModuleSet->setEnabled(tabsControlled);
    PanelVisibleTabsFull->setVisible(!tabsControlled);
    PanelVisibleTabsFull->setEnabled(!tabsControlled);
    // The text is set even while its panel is hidden; the name is then empty if no set was found.
    LabelVisibleTabsSetInfo->setText(
        QStringLiteral("Visible library tabs are currently controlled by the module set \"%1\".").arg(tabsSet));
    const QString linksSet = SetName(FLocalGlobalRefSetLinks);
    const bool linksControlled = GlobalReferenceSets->GetReferenceSetByGUID(FLocalGlobalRefSetLinks) != nullptr &&
                                 !FLocalGlobalRefSetLinks.isNull();
    RzPanelMarginLinksByModuleSet->setVisible(linksControlled);
    RzPanelMarginLinksByModuleSet->setEnabled(linksControlled);
    PanelMarginLinksFull->setVisible(!linksControlled);
    PanelMarginLinksFull->setEnabled(!linksControlled);
    LabelMarginLinksSetInfo->setText(
        QStringLiteral("Bible margin links are currently controlled by the module set \"%1\".").arg(linksSet));
}

void TDlgPrefs::BuildModuleSetMenu()
{
    // Clearing first lets the menu be rebuilt after sets are added or edited without entries
    // piling up.
    PopupMenuRefSets->clear();
    for (int index = 0; index < GlobalReferenceSets->Count(); ++index) {
        // The entry remembers the set's id rather than its index or pointer, since the list of
        // sets may change between building the menu and the click. ModuleSetChosen looks the id up
        // again.
        const QUuid guid = GlobalReferenceSets->ReferenceSets(index)->Guid();
        QAction *item = PopupMenuRefSets->addAction(GlobalReferenceSets->ReferenceSetNames(index));
        connect(item, &QAction::triggered, this, [this, guid] { ModuleSetChosen(guid); });
    }
    QAction *none = PopupMenuRefSets->addAction(QStringLiteral("(No module sets configured.)"));
    none->setEnabled(false);
    // The greyed placeholder is created each time but shows only when the list is empty.
    none->setVisible(GlobalReferenceSets->Count() == 0);
    PopupMenuRefSets->addSeparator();
    QAction *configure = PopupMenuRefSets->addAction(QStringLiteral("Configure Module Sets..."));
    connect(configure, &QAction::triggered, this, [this] {
        TFormUserSets *editor = FormUserSetsInstance();
        // The menu serves both pages, so the editor opens without a preselected set, unlike in
        // ConfigureModuleSets.
        editor->SetSelectedSet(nullptr);
        editor->Execute(false);
        if (editor->ChangesApplied()) {
            BuildModuleSetMenu();
            ReadModuleSetControl(true);
        }
    });
}

// Puts the chosen set in control of the page on view, as far as this dialog goes. The ticks are
// aligned with the set's members as well, so the hidden check list already matches if the user
// later stops the control.
void TDlgPrefs::ModuleSetChosen(const QUuid &setId)
{
    TLXReferenceSet *refSet = GlobalReferenceSets->GetReferenceSetByGUID(setId);
    // The set may have been removed since the menu was built; the page then stays as it is.
    if (!refSet)
        return;
    // Both pages use the same menu, so the active page decides whether tabs or links are meant. On
    // any other page no choice is stored.
    if (ActivePage() == ppVisibleTabs) {
        FrameResourceTreeListTabs->BeginCheckBoxesUpdate();
        // The reference Bible stays ticked even when the set does not contain it.
        for (TLXBibleModule *bible : BibleModules)
            FrameResourceTreeListTabs->SetChecked(bible, bible == ReferenceBible || refSet->ModuleInSet(bible));
        for (TLXDictionaryModule *book : BookModules)
            FrameResourceTreeListTabs->SetChecked(book, refSet->ModuleInSet(book));
        for (TLXCommentaryModule *commentary : CommentaryModules)
            FrameResourceTreeListTabs->SetChecked(commentary, refSet->ModuleInSet(commentary));
        FrameResourceTreeListTabs->EndCheckBoxesUpdate();
        FLocalGlobalRefSetTabs = setId;
        // Records that the main form has not yet been given this choice. ConfigureModuleSets
        // resets it when it passes the choice on early.
        UpdateRefSetTabsOnApply = true;
    } else if (ActivePage() == ppMarginLinks) {
        FrameResourceTreeListMarginLinks->BeginCheckBoxesUpdate();
        // Bibles are left out here, as in the other loops over the margin link list.
        for (TLXDictionaryModule *book : BookModules)
            FrameResourceTreeListMarginLinks->SetChecked(book, refSet->ModuleInSet(book));
        for (TLXCommentaryModule *commentary : CommentaryModules)
            FrameResourceTreeListMarginLinks->SetChecked(commentary, refSet->ModuleInSet(commentary));
        FrameResourceTreeListMarginLinks->EndCheckBoxesUpdate();
        FLocalGlobalRefSetLinks = setId;
        UpdateRefSetLinksOnApply = true;
    }
    UpdateModuleSetPanels();
}

// Stores the ticks of one page as a new set. The page's controlling set stays as it was, so the
// new set takes over only when it is picked from the menu.
void TDlgPrefs::SaveAsModuleSet(bool tabs)
{
    TLXReferenceSet *refSet = TFormUserSets::NewRefSetPrompt(*GlobalReferenceSets);
    // Without a new set there is nothing to fill, and neither the settings nor the menu are
    // touched.
    if (!refSet)
        return;
    (tabs ? FrameResourceTreeListTabs : FrameResourceTreeListMarginLinks)->SaveChecklistToRefset(*refSet);
    // Must come after the check list has been copied into the set, or the set would be written
    // without its members. Only the module set section is passed for writing.
    WriteSettingsTellingOnce(*MainFormIntf->GetRzRegIniFilePrefs(), TLXSettingsSections{lxssModuleSets});
    // The rebuilt menu offers the new set on both pages.
    BuildModuleSetMenu();
}

// Opens the editor on the set that controls the given page. A choice still pending on that page
// goes to the main form first, so it takes effect without waiting for Apply.
void TDlgPrefs::ConfigureModuleSets(bool tabs)
{
    auto guidOf = [](TLXReferenceSet *refSet) { return refSet ? refSet->Guid() : QUuid(); };
    // If the page shows set B while the main form still uses A, B is handed over here and the
    // editor then opens on B. When both agree, the main form is left alone.
    if (tabs && FLocalGlobalRefSetTabs != guidOf(MainFormIntf->GetRefSetControllingTabs())) {
        MainFormIntf->SetRefSetControlTabs(FLocalGlobalRefSetTabs);
        // The main form now knows the choice, so it no longer counts as pending.
        UpdateRefSetTabsOnApply = false;
    }
    if (!tabs && FLocalGlobalRefSetLinks != guidOf(MainFormIntf->GetRefSetControllingLinks())) {
        MainFormIntf->SetRefSetControlLinks(FLocalGlobalRefSetLinks);
        UpdateRefSetLinksOnApply = false;
    }
    TFormUserSets *editor = FormUserSetsInstance();
    // The main form is asked again because the lines above may have changed its answer. If no set
    // is in control, this passes null.
    editor->SetSelectedSet(tabs ? MainFormIntf->GetRefSetControllingTabs() : MainFormIntf->GetRefSetControllingLinks());
    editor->Execute(false);
    // If nothing was applied in the editor, the page's ids, ticks and menu remain as they are.
    if (editor->ChangesApplied()) {
        // Edits may have changed which set is in control, so the ids are read back, and a list is
        // reloaded only where its id differs.
        ReadModuleSetControl(true);
        (tabs ? UpdateRefSetTabsOnApply : UpdateRefSetLinksOnApply) = false;
        BuildModuleSetMenu();
    }
}

// Bits are only added to marks, so those the caller has already collected are kept. A module whose
// flag already matches its tick adds none, which keeps an unchanged page from causing updates.
void TDlgPrefs::ApplyMarginLinksAndTabs(unsigned &marks)
{
    // The main form's set decides, not the id held by the page, so a new choice counts here only
    // once the main form has been told. While a set is in control, the ticks are ignored and each
    // module's Link stays as it was.
    if (!MainFormIntf->GetRefSetControllingLinks()) {
        // One helper serves both loops below, since a commentary can be passed as a
        // TLXDictionaryModule.
        auto apply = [this, &marks](TLXDictionaryModule *module) {
            const bool checked = FrameResourceTreeListMarginLinks->GetChecked(module);
            // A book with Link true and no tick gets Link false and adds pmBible and pmVerseList;
            // margin links appear in both kinds of panel. If tick and Link agree, nothing happens.
            if (module->Link != checked) {
                module->Link = checked;
                marks |= pmBible | pmVerseList;
            }
        };
        for (TLXDictionaryModule *book : BookModules)
            apply(book);
        for (TLXCommentaryModule *commentary : CommentaryModules)
            apply(commentary);
    }
    // Tested apart from the links, so a set may control one page while the other is applied tick
    // by tick.
    if (!MainFormIntf->GetRefSetControllingTabs()) {
        for (TLXBibleModule *bible : BibleModules) {
            const bool checked = FrameResourceTreeListTabs->GetChecked(bible);
            // The reference Bible's tick is forced on by the loading code, so copying it would
            // overwrite its own ShowTab.
            if (bible != ReferenceBible && bible->ShowTab != checked) {
                bible->ShowTab = checked;
                marks |= pmBibleTabs;
            }
        }
        for (TLXDictionaryModule *book : BookModules) {
            const bool checked = FrameResourceTreeListTabs->GetChecked(book);
            // Tabs have a separate bit for each kind of module, so a change to one book marks the
            // book tabs and leaves the Bible and commentary tabs unmarked.
            if (book->ShowTab != checked) {
                book->ShowTab = checked;
                marks |= pmBookTabs;
            }
        }
        for (TLXCommentaryModule *commentary : CommentaryModules) {
            const bool checked = FrameResourceTreeListTabs->GetChecked(commentary);
            if (commentary->ShowTab != checked) {
                commentary->ShowTab = checked;
                marks |= pmCommentaryTabs;
            }
        }
    }
}
