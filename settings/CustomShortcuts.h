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
    void SetModule(TLXModuleRef module);
    void SetModuleAbbreviation(const QString &text);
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
using TlxCustomShortcutPopupPopulatorFilterCallback = std::function<bool(TLXModuleRef module)>;

// The list of shortcuts, sorted by module short title (ordinal), action and key text. Index arguments outside
// 0..Count-1 raise ECustomShortcutError "Index out of bounds". Main thread only.
class TlxCustomShortcutManager
{
public:
    // True with an empty error for a combination of Ctrl or Alt with one standard key (codes 48-90, 96-135 and
    // 186-223) that is not Alt+F4, Ctrl+C, Ctrl+V or Alt+Tab; else False with the reason.
    static bool ValidCustomShortcutKey(TShortCut shortcutKey, QString &error);
    // True when the program's own shortcuts use the combination; collisions lists their lines, one a line.
    static bool ShortcutInAppShortcuts(TShortCut shortcutKey, const TovShortcutList &applicationShortcuts,
                                       QString &collisions);

    int Count() const { return int(FList.size()); }
    // A copy.
    TlxCustomShortcut GetItem(int index) const;
    TShortCut GetShortcutKey(int index) const;

    // Raises "Shortcut already exists in custom list" when the combination is bound already (also to a module that
    // is not open).
    void Add(TShortCut shortcut, TlxCustomShortcutAction shortcutAction, TLXModuleRef shortcutModule);
    void _Add_ByAbbreviation(TShortCut shortcut, TlxCustomShortcutAction shortcutAction,
                             const QString &shortcutModuleAbbreviation, bool validateNow);
    void Delete(int index);
    // Raises "Shortcut is used by a different custom shortcut" when another record has value; the list is not sorted
    // again.
    void SetShortcutKey(int index, TShortCut value);
    // Copies of source's records, then ValidateAllModules.
    void Assign(const TlxCustomShortcutManager &source);

    // The first record of the combination, -1 when none (or, with onlyValidModule, when its module is not open).
    int GetIndexOfShortcut(TShortCut shortcut, bool onlyValidModule);
    bool Find(TShortCut shortcut, bool onlyValidModule, int &index);
    // The first record of that action and (resolved) module.
    bool Find(TlxCustomShortcutAction shortcutAction, TLXModuleRef shortcutModule, int &index);
    bool ShortcutInfo(TShortCut shortcut, bool onlyValidModule, TlxCustomShortcut &customShortcut);
    // The key texts of the module's shortcuts in list order, joined with "; ".
    QString GetShortcutTextForModule(TLXModuleRef module, TlxCustomShortcutAction shortcutAction);
    // Appends one action per shortcut of the action kind (those the filter lets through), captioned with the
    // shortcut's caption and carrying its key; triggering it calls onClick with the module. owner owns the actions
    // (the menu when null).
    void SetupPopupmenu(QMenu *popupMenu, const std::function<void(TLXModuleRef module)> &onClick, QObject *owner,
                        TlxCustomShortcutAction shortcutAction,
                        const TlxCustomShortcutPopupPopulatorFilterCallback &filterCallback);
    // Deletes every record of the module (a module that is removed).
    void DeleteShortcutsForModule(TLXModuleRef module);
    // Every record saved under oldAbbreviation (ignoring case) moves to newAbbreviation and is resolved again.
    void UpdateModuleAbbreviation(const QString &oldAbbreviation, const QString &newAbbreviation);
    // Resolves every record; a record whose resolution fails is deleted, one whose module is not open stays.
    void ValidateAllModules();

    // Empties the list, then reads "Count" records of "Hotkey", "Action" and "Module" i (never more records than the
    // section holds values); records without a key, a module or a valid combination are dropped.
    void ReadFromRegIni(const TRzRegIniFile &rzRegIni, const QString &section);
    // Erases the section, then writes "Count" and every record in list order.
    void WriteToRegIni(TRzRegIniFile &rzRegIni, const QString &section);

private:
    void CheckIndex(int index) const;
    void CheckUnused(TShortCut shortcut) const;
    void Sort();

    std::vector<TlxCustomShortcut> FList;
};

// The user's shortcuts, read with the settings (group lxssModuleShortcuts).
extern TlxCustomShortcutManager GlobalCustomShortcuts;
