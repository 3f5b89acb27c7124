// The module chooser window "Select Library Module": every open module in three collapsible categories, filtered as
// the user types; a click opens the module, Shift-click toggles its library tab, and a context menu reaches its module
// information, module sets and user-module commands.
#pragma once

#include "library/LXModules.h"
#include "uikit/ovFormBase.h"

#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class TButtonCategory;
class TButtonItem;
class TModuleShortcutKeyFilter;
class TovCategoryButtons;

enum TResourceKind { rkAll, rkBibles, rkBooks, rkCommentaries, rkUser };

// One instance for the program's life, made on first use and hidden between uses; modal while shown. Main thread
// only.
class TFormResourceChooser : public TovForm_Base
{
    Q_OBJECT

public:
    // The three categories, in this order.
    enum TCategoryIndex { ciBibles, ciBooks, ciCommentaries };

    explicit TFormResourceChooser(QWidget *owner = nullptr);
    ~TFormResourceChooser() override;

    // Makes the window on first use, opens the categories of the kind (rkUser: only writable books and commentaries)
    // and shows it modally over the window that is active; nothing while it is showing already.
    static void Execute(TResourceKind resourceKind);
    // Starts the showing window over (empty filter, lists rebuilt) after the module lists changed.
    static void ReInitGlobalFormIfVisible();
    // While False the "User Module Options" submenu stays hidden: its rename, delete, print and maintenance commands
    // are not all in the program yet.
    static bool UserModuleCommandsShown;

    // Empty filter, no hot item, the caption for the kind of listing, the lists rebuilt.
    void Reset();
    // Rebuilds the three lists from the module lists and the filter.
    void BuildLists();
    const QString &FilterText() const { return FFilterText; }
    void SetFilterText(const QString &value);
    bool OnlyUserModules() const { return FOnlyUserModules; }
    void SetKind(TResourceKind resourceKind);
    // Placed beside the main window's top-left corner on its screen's work area (390 wide, up to 800 high).
    void PlaceBeside(QWidget *mainWindow);

    static TLXModuleRef ItemModule(const TButtonItem *item);
    TButtonItem *FindItem(TLXModuleRef module) const;
    // The hint of an item: HTML with the module's data escaped.
    QString ItemHint(TLXModuleRef module) const;
    // Opens the module (FocusToModule) and closes, or with Shift toggles its tab.
    void ClickItem(TButtonItem *item, bool shift);
    // Shift-click and "Toggle Tab": in or out of the set that controls the tabs, else the module's own tab flag; the
    // reference Bible always keeps its tab.
    void ToggleTab(TButtonItem *item);
    // Prepares the context menu for item (captions, enabled and visible items); False when there is no item.
    bool PreparePopupMenu(TButtonItem *item);

    TovCategoryButtons *CategoryButtons1;
    QLabel *StatusBar1;
    QMenu *PopupMenuItem;
    QAction *PUOpenItem;
    QAction *PUModInfo;
    QAction *PUToggleTab;
    QAction *PUIncludeInRefSets;
    QMenu *PUUserModItems;
    QAction *RenameModule1;
    QAction *DeleteModule1;
    QAction *PrintEntireModule1;
    QAction *ModuleMaintenance1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void HighContrastChanged() override;
    void ScaleChanged(int m, int d) override;

private:
    void BuildMenu();
    void SetColors();
    void UpdateButtonHeight();
    void UpdateStatusText();
    bool FilterKey(QKeyEvent *event);
    bool PanEvent(QEvent *event);
    void ShowItemMenu(const QPoint &pos);
    void SelectedItemChanged(TButtonItem *item);
    void DrawItemIcons(TButtonItem *item, QPainter &canvas, const QRect &rect, int &textOffset) const;
    void DrawItemText(TButtonItem *item, QPainter &canvas, const QRect &rect, int state) const;
    void OpenModule(TLXModuleRef module);
    void RunUserModuleCommand(int command);
    TLXModuleRef PopupModule() const;
    bool ModuleInExpandedCategory(TLXModuleRef module) const;

    QString FFilterText;
    bool FOnlyUserModules = false;
    TButtonItem *FHotButton = nullptr;
    TButtonItem *FPopupMenuButton = nullptr;
    TModuleShortcutKeyFilter *FShortcutKeys;
};

// The chooser while it exists; freed by FreeResourceChooser in the main window's shut-down, before the modules.
extern TFormResourceChooser *FormResourceChooser;
void FreeResourceChooser();
