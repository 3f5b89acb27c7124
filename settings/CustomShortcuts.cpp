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

uint8_t VirtualKey(TShortCut Shortcut)
{
    return uint8_t(Shortcut & 0xFF);
}

bool StandardKey(uint8_t Key)
{
    return (Key >= 48 && Key <= 90) || (Key >= 96 && Key <= 135) || (Key >= 186 && Key <= 223);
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

void TlxCustomShortcut::SetModule(TLXModuleRef Module)
{
    FModule = Module;
    FSavedModuleAbbreviation.clear();
}

void TlxCustomShortcut::SetModuleAbbreviation(const QString &Text)
{
    FModule = TLXModuleRef();
    FSavedModuleAbbreviation = Text;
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

bool TlxCustomShortcutManager::ValidCustomShortcutKey(TShortCut ShortcutKey, QString &Error)
{
    Error.clear();
    if ((ShortcutKey & (scCtrl | scAlt)) == 0)
        Error = QStringLiteral("A keyboard shortcut must contain either CTRL or ALT.");
    else if (!StandardKey(VirtualKey(ShortcutKey)))
        Error = QStringLiteral("A keyboard shortcut must contain one standard key.");
    else if (ShortcutKey == TShortCut(scAlt | VkF4) || ShortcutKey == TShortCut(scCtrl | 'C') ||
             ShortcutKey == TShortCut(scCtrl | 'V') || ShortcutKey == TShortCut(scAlt | VkTab))
        Error = QStringLiteral("This key cannot be used as a custom keyboard shortcut.");
    return Error.isEmpty();
}

bool TlxCustomShortcutManager::ShortcutInAppShortcuts(TShortCut ShortcutKey,
                                                      const TovShortcutList &ApplicationShortcuts, QString &Collisions)
{
    QStringList lines;
    for (int i = 0; i < ApplicationShortcuts.Count(); ++i) {
        const TShortCut key = KeySequenceToShortCut(ApplicationShortcuts.Shortcut(i));
        if (key != scNone && key == ShortcutKey)
            lines << ApplicationShortcuts.Line(i);
    }
    Collisions = lines.join(u'\n');
    return !lines.isEmpty();
}

void TlxCustomShortcutManager::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ECustomShortcutError(QStringLiteral("Index out of bounds"));
}

void TlxCustomShortcutManager::CheckUnused(TShortCut Shortcut) const
{
    const bool used = std::any_of(FList.begin(), FList.end(),
                                  [&](const TlxCustomShortcut &record) { return record.Shortcut == Shortcut; });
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
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed &A, const TKeyed &B) {
        if (const int order = A.Abbreviation.compare(B.Abbreviation); order != 0)
            return order < 0;
        if (A.Record.ShortcutAction != B.Record.ShortcutAction)
            return A.Record.ShortcutAction < B.Record.ShortcutAction;
        return A.Caption.compare(B.Caption) < 0;
    });
    FList.clear();
    for (TKeyed &entry : keyed)
        FList.push_back(entry.Record);
}

TlxCustomShortcut TlxCustomShortcutManager::GetItem(int Index) const
{
    CheckIndex(Index);
    return FList[size_t(Index)];
}

TShortCut TlxCustomShortcutManager::GetShortcutKey(int Index) const
{
    CheckIndex(Index);
    return FList[size_t(Index)].Shortcut;
}

void TlxCustomShortcutManager::Add(TShortCut Shortcut, TlxCustomShortcutAction ShortcutAction,
                                   TLXModuleRef ShortcutModule)
{
    CheckUnused(Shortcut);
    TlxCustomShortcut record;
    record.Shortcut = Shortcut;
    record.ShortcutAction = ShortcutAction;
    record.SetModule(ShortcutModule);
    FList.push_back(record);
    Sort();
}

void TlxCustomShortcutManager::_Add_ByAbbreviation(TShortCut Shortcut, TlxCustomShortcutAction ShortcutAction,
                                                   const QString &ShortcutModuleAbbreviation, bool ValidateNow)
{
    CheckUnused(Shortcut);
    TlxCustomShortcut record;
    record.Shortcut = Shortcut;
    record.ShortcutAction = ShortcutAction;
    record.SetModuleAbbreviation(ShortcutModuleAbbreviation);
    if (ValidateNow)
        record.Module();
    FList.push_back(record);
    Sort();
}

void TlxCustomShortcutManager::Delete(int Index)
{
    CheckIndex(Index);
    FList.erase(FList.begin() + Index);
}

void TlxCustomShortcutManager::SetShortcutKey(int Index, TShortCut Value)
{
    CheckIndex(Index);
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].Shortcut == Value) {
            if (int(i) == Index)
                return;
            throw ECustomShortcutError(QStringLiteral("Shortcut is used by a different custom shortcut"));
        }
    }
    FList[size_t(Index)].Shortcut = Value;
}

void TlxCustomShortcutManager::Assign(const TlxCustomShortcutManager &Source)
{
    FList = Source.FList;
    ValidateAllModules();
}

int TlxCustomShortcutManager::GetIndexOfShortcut(TShortCut Shortcut, bool OnlyValidModule)
{
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].Shortcut == Shortcut)
            return !OnlyValidModule || FList[i].Module() ? int(i) : -1;
    }
    return -1;
}

bool TlxCustomShortcutManager::Find(TShortCut Shortcut, bool OnlyValidModule, int &Index)
{
    Index = GetIndexOfShortcut(Shortcut, OnlyValidModule);
    return Index >= 0;
}

bool TlxCustomShortcutManager::Find(TlxCustomShortcutAction ShortcutAction, TLXModuleRef ShortcutModule, int &Index)
{
    for (size_t i = 0; i < FList.size(); ++i) {
        if (FList[i].ShortcutAction == ShortcutAction && FList[i].Module() == ShortcutModule) {
            Index = int(i);
            return true;
        }
    }
    Index = -1;
    return false;
}

bool TlxCustomShortcutManager::ShortcutInfo(TShortCut Shortcut, bool OnlyValidModule, TlxCustomShortcut &CustomShortcut)
{
    const int index = GetIndexOfShortcut(Shortcut, OnlyValidModule);
    if (index < 0)
        return false;
    CustomShortcut = FList[size_t(index)];
    return true;
}

QString TlxCustomShortcutManager::GetShortcutTextForModule(TLXModuleRef Module, TlxCustomShortcutAction ShortcutAction)
{
    QStringList texts;
    for (TlxCustomShortcut &record : FList) {
        if (record.ShortcutAction == ShortcutAction && record.Module() == Module)
            texts << record.ShortcutCaption();
    }
    return texts.join(QStringLiteral("; "));
}

void TlxCustomShortcutManager::SetupPopupmenu(QMenu *PopupMenu, const std::function<void(TLXModuleRef Module)> &OnClick,
                                              QObject *Owner, TlxCustomShortcutAction ShortcutAction,
                                              const TlxCustomShortcutPopupPopulatorFilterCallback &FilterCallback)
{
    for (TlxCustomShortcut &record : FList) {
        if (record.ShortcutAction != ShortcutAction)
            continue;
        const TLXModuleRef module = record.Module();
        if (FilterCallback && !FilterCallback(module))
            continue;
        auto *action = new QAction(record.Caption(), Owner ? Owner : PopupMenu);
        action->setShortcut(ShortCutToKeySequence(record.Shortcut));
        QObject::connect(action, &QAction::triggered, action, [OnClick, module] {
            if (OnClick)
                OnClick(module);
        });
        PopupMenu->addAction(action);
    }
}

void TlxCustomShortcutManager::DeleteShortcutsForModule(TLXModuleRef Module)
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (FList[size_t(i)].Module() == Module)
            FList.erase(FList.begin() + i);
    }
}

void TlxCustomShortcutManager::UpdateModuleAbbreviation(const QString &OldAbbreviation, const QString &NewAbbreviation)
{
    for (TlxCustomShortcut &record : FList) {
        if (AnsiSameText(record.ModuleAbbreviation(), OldAbbreviation)) {
            record.SetModuleAbbreviation(NewAbbreviation);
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

void TlxCustomShortcutManager::ReadFromRegIni(const TRzRegIniFile &RzRegIni, const QString &Section)
{
    FList.clear();
    if (!RzRegIni.SectionExists(Section))
        return;
    const int count = RzRegIni.ReadInteger(Section, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(i);
        TlxCustomShortcut record;
        record.Shortcut = TShortCut(RzRegIni.ReadInteger(Section, QStringLiteral("Hotkey") + number, 0));
        if (RzRegIni.ReadInteger(Section, QStringLiteral("Action") + number, -1) == csaModule)
            record.ShortcutAction = csaModule;
        record.SetModuleAbbreviation(RzRegIni.ReadString(Section, QStringLiteral("Module") + number, QString()));
        QString error;
        if (record.Shortcut != scNone && !record.ModuleAbbreviation().isEmpty() &&
            ValidCustomShortcutKey(record.Shortcut, error))
            FList.push_back(record);
    }
    Sort();
}

void TlxCustomShortcutManager::WriteToRegIni(TRzRegIniFile &RzRegIni, const QString &Section)
{
    RzRegIni.EraseSection(Section);
    RzRegIni.WriteInteger(Section, QStringLiteral("Count"), Count());
    for (int i = 0; i < Count(); ++i) {
        TlxCustomShortcut &record = FList[size_t(i)];
        const QString number = QString::number(i);
        RzRegIni.WriteInteger(Section, QStringLiteral("Hotkey") + number, int32_t(record.Shortcut));
        RzRegIni.WriteInteger(Section, QStringLiteral("Action") + number, int32_t(record.ShortcutAction));
        RzRegIni.WriteString(Section, QStringLiteral("Module") + number, record.ModuleAbbreviation());
    }
}
