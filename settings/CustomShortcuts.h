// The user's module shortcuts: key combinations bound to modules, their checks, the modules they name, and their
// section "Module Shortcuts" in the settings.
#pragma once

#include "library/LXModules.h"
#include "platform/Exception.h"
#include "platform/ShortCut.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QMenu;
class QObject;
class TRzRegIniFile;
class TovShortcutList;

// "Shortcut already exists in custom list", "Shortcut is used by a different custom shortcut", "Index out of bounds".
LX_DECLARE_EXCEPTION(ECustomShortcutError, Exception);

enum TlxCustomShortcutAction : uint8_t {
    // The shortcut brings up a module.
    csaModule,
};

// One binding. The module is resolved from its saved short title when first asked for, so a shortcut of a module that
// is not open keeps its short title and is written back unchanged.
class TlxCustomShortcut
{
public:
    // The module, resolved first; none while no open module has the saved short title.
    TLXModuleRef Module();
    void SetModule(TLXModuleRef Module);
    void SetModuleAbbreviation(const QString &Text);
    // The module's short title while it is open, else the saved one.
    QString ModuleAbbreviation();
    // "[short title] title" of the module, or "[<saved short title>] (module not found)".
    QString Caption();
    // The key combination as the program shows it, e.g. "Ctrl+Alt+B".
    QString ShortcutCaption() const;
    // The global icon of the module's kind: 33 commentary, 31 book, 29 Bible; -1 for none.
    int GlobalIconIndex();

    TShortCut Shortcut = scNone;
    TlxCustomShortcutAction ShortcutAction = csaModule;

private:
    void ResolveModule();

    TLXModuleRef FModule;
    QString FSavedModuleAbbreviation;
};

// Decides, for a module, whether its shortcut goes into a menu (SetupPopupmenu).
using TlxCustomShortcutPopupPopulatorFilterCallback = std::function<bool(TLXModuleRef Module)>;

// The list of shortcuts, sorted by module short title (ordinal), action and key text. Index arguments outside
// 0..Count-1 raise ECustomShortcutError "Index out of bounds". Main thread only.
class TlxCustomShortcutManager
{
public:
    // True with an empty Error for a combination of Ctrl or Alt with one standard key (codes 48-90, 96-135 and
    // 186-223) that is not Alt+F4, Ctrl+C, Ctrl+V or Alt+Tab; else False with the reason.
    static bool ValidCustomShortcutKey(TShortCut ShortcutKey, QString &Error);
    // True when the program's own shortcuts use the combination; Collisions lists their lines, one a line.
    static bool ShortcutInAppShortcuts(TShortCut ShortcutKey, const TovShortcutList &ApplicationShortcuts,
                                       QString &Collisions);

    int Count() const { return int(FList.size()); }
    // A copy.
    TlxCustomShortcut GetItem(int Index) const;
    TShortCut GetShortcutKey(int Index) const;

    // Raises "Shortcut already exists in custom list" when the combination is bound already (also to a module that
    // is not open).
    void Add(TShortCut Shortcut, TlxCustomShortcutAction ShortcutAction, TLXModuleRef ShortcutModule);
    void _Add_ByAbbreviation(TShortCut Shortcut, TlxCustomShortcutAction ShortcutAction,
                             const QString &ShortcutModuleAbbreviation, bool ValidateNow);
    void Delete(int Index);
    // Raises "Shortcut is used by a different custom shortcut" when another record has Value; the list is not sorted
    // again.
    void SetShortcutKey(int Index, TShortCut Value);
    // Copies of Source's records, then ValidateAllModules.
    void Assign(const TlxCustomShortcutManager &Source);

    // The first record of the combination, -1 when none (or, with OnlyValidModule, when its module is not open).
    int GetIndexOfShortcut(TShortCut Shortcut, bool OnlyValidModule);
    bool Find(TShortCut Shortcut, bool OnlyValidModule, int &Index);
    // The first record of that action and (resolved) module.
    bool Find(TlxCustomShortcutAction ShortcutAction, TLXModuleRef ShortcutModule, int &Index);
    bool ShortcutInfo(TShortCut Shortcut, bool OnlyValidModule, TlxCustomShortcut &CustomShortcut);
    // The key texts of the module's shortcuts in list order, joined with "; ".
    QString GetShortcutTextForModule(TLXModuleRef Module, TlxCustomShortcutAction ShortcutAction);
    // Appends one action per shortcut of the action kind (those the filter lets through), captioned with the
    // shortcut's caption and carrying its key; triggering it calls OnClick with the module. Owner owns the actions
    // (the menu when null).
    void SetupPopupmenu(QMenu *PopupMenu, const std::function<void(TLXModuleRef Module)> &OnClick, QObject *Owner,
                        TlxCustomShortcutAction ShortcutAction,
                        const TlxCustomShortcutPopupPopulatorFilterCallback &FilterCallback);
    // Deletes every record of the module (a module that is removed).
    void DeleteShortcutsForModule(TLXModuleRef Module);
    // Every record saved under OldAbbreviation (ignoring case) moves to NewAbbreviation and is resolved again.
    void UpdateModuleAbbreviation(const QString &OldAbbreviation, const QString &NewAbbreviation);
    // Resolves every record; a record whose resolution fails is deleted, one whose module is not open stays.
    void ValidateAllModules();

    // Empties the list, then reads "Count" records of "Hotkey", "Action" and "Module" i; records without a key, a
    // module or a valid combination are dropped.
    void ReadFromRegIni(const TRzRegIniFile &RzRegIni, const QString &Section);
    // Erases the section, then writes "Count" and every record in list order.
    void WriteToRegIni(TRzRegIniFile &RzRegIni, const QString &Section);

private:
    void CheckIndex(int Index) const;
    void CheckUnused(TShortCut Shortcut) const;
    void Sort();

    std::vector<TlxCustomShortcut> FList;
};

// The user's shortcuts, read with the settings (group lxssModuleShortcuts).
extern TlxCustomShortcutManager GlobalCustomShortcuts;
