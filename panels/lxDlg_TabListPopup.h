// The drop-down of a panel's tab strip: every module of the panel's kind in a filterable tree, the shown module in
// bold, the modules that have an entry for what the panel shows marked, and the picked module's tab shown and
// selected. TLXCustomRzTabList puts the menu button at the strip's end and opens the drop-down.
#pragma once

#include "library/LXModules.h"
#include "uikit/ovPopupFormBase.h"

#include <QObject>

#include <functional>
#include <vector>

class QCheckBox;
class QToolButton;
class TFrameResourceTreeList;
class TModuleShortcutKeyFilter;
class TlxModuleTabBar;

enum TLXCustomRzTabMenuModuleType { mtBibles, mtBooks, mtCommentaries };

// The module at index i of the kind's process-wide list; none outside it.
TLXModuleRef TabListModule(TLXCustomRzTabMenuModuleType moduleType, int index);
// The number of modules of the kind.
int TabListModuleCount(TLXCustomRzTabMenuModuleType moduleType);
// Whether module i of the kind has an entry for what the panel shows: the verse activeEntryNum for Bibles; for books
// the title of entry activeEntryNum of the active book, matched well; for commentaries the verse index
// activeEntryNum, or any verse of activeEntryNum..activeEntryThrough when that is a range. False without an active
// module or with a negative entry.
bool TabHasEntry(TLXCustomRzTabMenuModuleType moduleType, int index, TLXModuleRef activeModule, int activeEntryNum,
                 int activeEntryThrough);

// One opening of the drop-down; made for each press of the menu button and freed when it closes.
class TFormTabList : public TovPopupForm_Base
{
    Q_OBJECT

public:
    explicit TFormTabList(QWidget *owner = nullptr);
    ~TFormTabList() override;

    void Init(TlxModuleTabBar *tabControl, TLXCustomRzTabMenuModuleType moduleType, TLXModuleRef activeModule,
              int activeEntryNum, int activeEntryThrough, QToolButton *menuButton);
    // Sizes the drop-down (as the user last left it, scaled to the current DPI) and shows it under anchorControl;
    // returns when it closed.
    void ShowPos(QWidget *anchorControl);
    // Shows and selects the module's tab (when it is of the kind) and closes the drop-down.
    void SelectTabModule(TLXModuleRef module);

    const std::vector<TLXModuleRef> &ModulesWithEntries() const { return FModulesWithEntries; }
    const std::vector<TLXModuleRef> &ModulesWithVisibleTabs() const { return FModulesWithVisibleTabs; }
    TFrameResourceTreeList *FrameResourceTreeList1 = nullptr;
    QCheckBox *CheckBoxTabsOnly = nullptr;
    QToolButton *RzToolButton1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void FixAlignment() override;

private:
    void CollectModules();
    void ScrollToActiveModule();

    TlxModuleTabBar *FTabControl = nullptr;
    TLXCustomRzTabMenuModuleType FModuleType = mtBibles;
    TLXModuleRef FActiveModule;
    int FActiveEntryNum = -1;
    int FActiveEntryThrough = -1;
    QToolButton *FMenuButton = nullptr;
    std::vector<TLXModuleRef> FModulesWithEntries;
    std::vector<TLXModuleRef> FModulesWithVisibleTabs;
    bool FExecuteTabsConfigure = false;
    bool FIgnoreChanges = false;
    TModuleShortcutKeyFilter *FShortcutKeys = nullptr;
};

// The menu button of a panel's tab strip and the opening of its drop-down. Lives as long as its panel.
class TLXCustomRzTabList : public QObject
{
    Q_OBJECT

public:
    // What the panel shows: the entry (a verse, a verse index, an entry index), the last one of a range, and the
    // module shown.
    using TGetEntryNumber = std::function<void(int &entryNumber, int &entryNumberThrough, TLXModuleRef &activeModule)>;

    explicit TLXCustomRzTabList(QWidget *owner);
    // Puts the menu button at the end of the strip (the strip must sit in a layout) and remembers the kind.
    void Attach(TlxModuleTabBar *tabControl, TLXCustomRzTabMenuModuleType moduleType);
    // Opens the drop-down as a press of the menu button does; returns when it closed.
    void DisplayTabListMenu();
    QToolButton *MenuButton() const { return FMenuButton; }

    TGetEntryNumber OnGetEntryNumberForTabMenu;
    std::function<void()> OnDismissed;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TlxModuleTabBar *FTabControl = nullptr;
    TLXCustomRzTabMenuModuleType FModuleType = mtBibles;
    QToolButton *FMenuButton = nullptr;
};
