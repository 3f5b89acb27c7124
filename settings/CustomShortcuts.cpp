// The user's module shortcuts.
#include "settings/CustomShortcuts.h"

#include "engine/bible/LX5Bible.h"
#include "platform/RzRegIniFile.h"
#include "platform/SysUtils.h"
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovShortcutList.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

TlxCustomShortcutManager GlobalCustomShortcuts;

namespace {

constexpr int CommentaryIconIndex = 33;
constexpr int BookIconIndex = 31;
constexpr int BibleIconIndex = 29;

// Virtual key codes of the keys a custom shortcut refuses.
constexpr uint8_t VkTab = 9;
constexpr uint8_t VkF4 = 115;

uint8_t VirtualKey(TShortCut shortcut)
{
    return uint8_t(shortcut & 0xFF);
}

bool StandardKey(uint8_t key)
{
    return (key >= 48 && key <= 90) || (key >= 96 && key <= 135) || (key >= 186 && key <= 223);
}

} // namespace

// --- one shortcut

void TlxCustomShortcut::ResolveModule()
{
    if (FModule || FSavedModuleAbbreviation.isEmpty())
        return;
    FModule = FindModuleByShortTitle(FSavedModuleAbbreviation);
    if (FModule)
        FSavedModuleAbbreviation.clear();
}

TLXModuleRef TlxCustomShortcut::Module()
{
    ResolveModule();
    return FModule;
}

void TlxCustomShortcut::SetModule(TLXModuleRef module)
{
    FModule = module;
    FSavedModuleAbbreviation.clear();
}

void TlxCustomShortcut::SetModuleAbbreviation(const QString &text)
{
    FModule = TLXModuleRef();
    FSavedModuleAbbreviation = text;
}

QString TlxCustomShortcut::ModuleAbbreviation()
{
    ResolveModule();
    if (FModule && IsOpenModule(FModule))
        return ModuleShortTitle(FModule);
    return FSavedModuleAbbreviation;
}

QString TlxCustomShortcut::Caption()
{
    if (ShortcutAction != csaModule)
        return {};
    ResolveModule();
    if (FModule)
        return ModuleDisplayName(FModule);
    return u'[' + FSavedModuleAbbreviation + QStringLiteral("] (module not found)");
}

QString TlxCustomShortcut::ShortcutCaption() const
{
    return ShortCutToText(Shortcut);
}

int TlxCustomShortcut::GlobalIconIndex()
{
    if (ShortcutAction != csaModule)
        return -1;
    ResolveModule();
    if (FModule.Commentary())
        return CommentaryIconIndex;
    if (FModule.Library())
        return BookIconIndex;
    if (FModule.Bible())
        return BibleIconIndex;
    return -1;
}

// --- the list

bool TlxCustomShortcutManager::ValidCustomShortcutKey(TShortCut shortcutKey, QString &error)
{
    error.clear();
    if ((shortcutKey & (scCtrl | scAlt)) == 0)
        error = QStringLiteral("A keyboard shortcut must contain either CTRL or ALT.");
    else if (!StandardKey(VirtualKey(shortcutKey)))
        error = QStringLiteral("A keyboard shortcut must contain one standard key.");
    else if (shortcutKey == TShortCut(scAlt | VkF4) || shortcutKey == TShortCut(scCtrl | 'C') ||
             shortcutKey == TShortCut(scCtrl | 'V') || shortcutKey == TShortCut(scAlt | VkTab))
        error = QStringLiteral("This key cannot be used as a custom keyboard shortcut.");
    return error.isEmpty();
}

bool TlxCustomShortcutManager::ShortcutInAppShortcuts(TShortCut shortcutKey,
                                                      const TovShortcutList &applicationShortcuts, QString &collisions)
{
    QStringList lines;
    for (int i = 0; i < applicationShortcuts.Count(); ++i) {
        const TShortCut key = KeySequenceToShortCut(applicationShortcuts.Shortcut(i));
        if (key != scNone && key == shortcutKey)
            lines << applicationShortcuts.Line(i);
    }
    collisions = lines.join(u'\n');
    return !lines.isEmpty();
}

void TlxCustomShortcutManager::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw ECustomShortcutError(QStringLiteral("Index out of bounds"));
}

void TlxCustomShortcutManager::CheckUnused(TShortCut shortcut) const
{
    const bool used = std::any_of(FList.begin(), FList.end(),
                                  [&](const TlxCustomShortcut &record) { return record.Shortcut == shortcut; });
    if (used)
        throw ECustomShortcutError(QStringLiteral("Shortcut already exists in custom list"));
}

void TlxCustomShortcutManager::Sort()
{
    // The keys are computed once; comparing resolves modules, which changes the records.
    struct TKeyed
    {
        QString Abbreviation;
        QString Caption;
        TlxCustomShortcut Record;
    };
    std::vector<TKeyed> keyed;
    for (TlxCustomShortcut &record : FList)
        keyed.push_back({record.ModuleAbbreviation(), record.ShortcutCaption(), record});
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed &a, const TKeyed &b) {
        if (const int order = a.Abbreviation.compare(b.Abbreviation); order != 0)
            return order < 0;
        if (a.Record.ShortcutAction != b.Record.ShortcutAction)
            return a.Record.ShortcutAction < b.Record.ShortcutAction;
        return a.Caption.compare(b.Caption) < 0;
    });
    FList.clear();
    for (TKeyed &entry : keyed)
        FList.push_back(entry.Record);
}

TlxCustomShortcut TlxCustomShortcutManager::GetItem(int index) const
{
    CheckIndex(index);
    return FList[size_t(index)];
}

TShortCut TlxCustomShortcutManager::GetShortcutKey(int index) const
{
    CheckIndex(index);
    return FList[size_t(index)].Shortcut;
}

void TlxCustomShortcutManager::Add(TShortCut shortcut, TlxCustomShortcutAction shortcutAction,
                                   TLXModuleRef shortcutModule)
{
    CheckUnused(shortcut);
    TlxCustomShortcut record;
    record.Shortcut = shortcut;
    record.ShortcutAction = shortcutAction;
    record.SetModule(shortcutModule);
    FList.push_back(record);
    Sort();
}

void TlxCustomShortcutManager::_Add_ByAbbreviation(TShortCut shortcut, TlxCustomShortcutAction shortcutAction,
                                                   const QString &shortcutModuleAbbreviation, bool validateNow)
{
    CheckUnused(shortcut);
    TlxCustomShortcut record;
    record.Shortcut = shortcut;
    record.ShortcutAction = shortcutAction;
    record.SetModuleAbbreviation(shortcutModuleAbbreviation);
    if (validateNow)
        record.Module();
    FList.push_back(record);
    Sort();
}

void TlxCustomShortcutManager::Delete(int index)
{
    CheckIndex(index);
    FList.erase(FList.begin() + index);
}

void TlxCustomShortcutManager::SetShortcutKey(int index, TShortCut value)
{
    CheckIndex(index);
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].Shortcut == value) {
            if (int(i) == index)
                return;
            throw ECustomShortcutError(QStringLiteral("Shortcut is used by a different custom shortcut"));
        }
    }
    FList[size_t(index)].Shortcut = value;
}

void TlxCustomShortcutManager::Assign(const TlxCustomShortcutManager &source)
{
    FList = source.FList;
    ValidateAllModules();
}

int TlxCustomShortcutManager::GetIndexOfShortcut(TShortCut shortcut, bool onlyValidModule)
{
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].Shortcut == shortcut)
            return !onlyValidModule || FList[i].Module() ? int(i) : -1;
    }
    return -1;
}

bool TlxCustomShortcutManager::Find(TShortCut shortcut, bool onlyValidModule, int &index)
{
    index = GetIndexOfShortcut(shortcut, onlyValidModule);
    return index >= 0;
}

bool TlxCustomShortcutManager::Find(TlxCustomShortcutAction shortcutAction, TLXModuleRef shortcutModule, int &index)
{
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].ShortcutAction == shortcutAction && FList[i].Module() == shortcutModule) {
            index = int(i);
            return true;
        }
    }
    index = -1;
    return false;
}

bool TlxCustomShortcutManager::ShortcutInfo(TShortCut shortcut, bool onlyValidModule, TlxCustomShortcut &customShortcut)
{
    const int index = GetIndexOfShortcut(shortcut, onlyValidModule);
    if (index < 0)
        return false;
    customShortcut = FList[size_t(index)];
    return true;
}

QString TlxCustomShortcutManager::GetShortcutTextForModule(TLXModuleRef module, TlxCustomShortcutAction shortcutAction)
{
    QStringList texts;
    for (TlxCustomShortcut &record : FList) {
        if (record.ShortcutAction == shortcutAction && record.Module() == module)
            texts << record.ShortcutCaption();
    }
    return texts.join(QStringLiteral("; "));
}

void TlxCustomShortcutManager::SetupPopupmenu(QMenu *popupMenu, const std::function<void(TLXModuleRef module)> &onClick,
                                              QObject *owner, TlxCustomShortcutAction shortcutAction,
                                              const TlxCustomShortcutPopupPopulatorFilterCallback &filterCallback)
{
    for (TlxCustomShortcut &record : FList) {
        if (record.ShortcutAction != shortcutAction)
            continue;
        const TLXModuleRef module = record.Module();
        if (filterCallback && !filterCallback(module))
            continue;
        auto *action = new QAction(record.Caption(), owner ? owner : popupMenu);
        action->setShortcut(ShortCutToKeySequence(record.Shortcut));
        QObject::connect(action, &QAction::triggered, action, [onClick, module] {
            if (onClick)
                onClick(module);
        });
        popupMenu->addAction(action);
    }
}

void TlxCustomShortcutManager::DeleteShortcutsForModule(TLXModuleRef module)
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (FList[size_t(i)].Module() == module)
            FList.erase(FList.begin() + i);
    }
}

void TlxCustomShortcutManager::UpdateModuleAbbreviation(const QString &oldAbbreviation, const QString &newAbbreviation)
{
    for (TlxCustomShortcut &record : FList) {
        if (AnsiSameText(record.ModuleAbbreviation(), oldAbbreviation)) {
            record.SetModuleAbbreviation(newAbbreviation);
            record.Module();
        }
    }
    Sort();
}

void TlxCustomShortcutManager::ValidateAllModules()
{
    for (int i = Count() - 1; i >= 0; --i) {
        try {
            FList[size_t(i)].Module();
        } catch (const Exception &) {
            FList.erase(FList.begin() + i);
        }
    }
}

void TlxCustomShortcutManager::ReadFromRegIni(const TRzRegIniFile &rzRegIni, const QString &section)
{
    FList.clear();
    if (!rzRegIni.SectionExists(section))
        return;
    // Record i is made of the values "Hotkey<i>", "Action<i>" and "Module<i>": a section cannot hold more records than
    // it holds values, whatever its Count says.
    const qsizetype values = rzRegIni.ReadSection(section).size();
    const int count = int(std::min<qsizetype>(rzRegIni.ReadInteger(section, QStringLiteral("Count"), 0), values));
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(i);
        TlxCustomShortcut record;
        record.Shortcut = TShortCut(rzRegIni.ReadInteger(section, QStringLiteral("Hotkey") + number, 0));
        if (rzRegIni.ReadInteger(section, QStringLiteral("Action") + number, -1) == csaModule)
            record.ShortcutAction = csaModule;
        record.SetModuleAbbreviation(rzRegIni.ReadString(section, QStringLiteral("Module") + number, QString()));
        QString error;
        if (record.Shortcut != scNone && !record.ModuleAbbreviation().isEmpty() &&
            ValidCustomShortcutKey(record.Shortcut, error))
            FList.push_back(record);
    }
    Sort();
}

void TlxCustomShortcutManager::WriteToRegIni(TRzRegIniFile &rzRegIni, const QString &section)
{
    rzRegIni.EraseSection(section);
    rzRegIni.WriteInteger(section, QStringLiteral("Count"), Count());
    for (int i = 0; i < Count(); ++i) {
        TlxCustomShortcut &record = FList[size_t(i)];
        const QString number = QString::number(i);
        rzRegIni.WriteInteger(section, QStringLiteral("Hotkey") + number, int32_t(record.Shortcut));
        rzRegIni.WriteInteger(section, QStringLiteral("Action") + number, int32_t(record.ShortcutAction));
        rzRegIni.WriteString(section, QStringLiteral("Module") + number, record.ModuleAbbreviation());
    }
}
