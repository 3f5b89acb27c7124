// Module shortcuts: the key checks, duplicates, modules that are not open, their section in the settings, and the
// table between stored keys and Qt's keys for every standard key.
#include "settings/CustomShortcuts.h"
#include "platform/RzRegIniFile.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/doubles/OpenModules.h"
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovShortcutList.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr TShortCut Ctrl(char16_t key)
{
    return TShortCut(scCtrl | key);
}

QString Check(TShortCut key)
{
    QString error;
    const bool valid = TlxCustomShortcutManager::ValidCustomShortcutKey(key, error);
    EXPECT_EQ(valid, error.isEmpty());
    return error;
}

const QString ShortcutsSection = QStringLiteral("Module Shortcuts");

} // namespace

TEST(CustomShortcutKeys, OnlyCtrlOrAltWithOneStandardKey)
{
    constexpr uint8_t f4 = 115, f5 = 116, home = 36, tab = 9;
    EXPECT_EQ(Check(TShortCut(scCtrl | scShift | f5)), QString());
    EXPECT_EQ(Check(TShortCut(scAlt | 'B')), QString());
    EXPECT_EQ(Check(TShortCut(scShift | f5)), QStringLiteral("A keyboard shortcut must contain either CTRL or ALT."));
    EXPECT_EQ(Check(TShortCut('B')), QStringLiteral("A keyboard shortcut must contain either CTRL or ALT."));
    EXPECT_EQ(Check(TShortCut(scCtrl | home)), QStringLiteral("A keyboard shortcut must contain one standard key."));
    EXPECT_EQ(Check(TShortCut(scAlt | tab)), QStringLiteral("A keyboard shortcut must contain one standard key."));
    for (TShortCut refused : {Ctrl('C'), Ctrl('V'), TShortCut(scAlt | f4)})
        EXPECT_EQ(Check(refused), QStringLiteral("This key cannot be used as a custom keyboard shortcut."));
    EXPECT_EQ(Check(TShortCut(scCtrl | scShift | 'C')), QString());
}

TEST(CustomShortcutKeys, EveryStandardKeyGoesThroughTheQtTable)
{
    // Standard codes that name no key on any keyboard (58-64, 108, most of 193-218, 223) have no Qt key: a stored
    // shortcut may hold them, but no one can type them here.
    auto typeable = [](int key) {
        return (key >= 48 && key <= 57) || (key >= 65 && key <= 90) || (key >= 96 && key <= 135 && key != 108) ||
               (key >= 186 && key <= 192) || (key >= 219 && key <= 222);
    };
    int checked = 0;
    for (int key = 0; key < 256; ++key) {
        const TShortCut shortcut = TShortCut(scCtrl | scAlt | key);
        QString error;
        if (!TlxCustomShortcutManager::ValidCustomShortcutKey(shortcut, error) || !typeable(key))
            continue;
        const QKeySequence sequence = ShortCutToKeySequence(shortcut);
        EXPECT_EQ(KeySequenceToShortCut(sequence), shortcut) << key;
        TlxCustomShortcut record;
        record.Shortcut = shortcut;
        EXPECT_TRUE(record.ShortcutCaption().startsWith(QStringLiteral("Ctrl+Alt+"))) << key;
        ++checked;
    }
    EXPECT_EQ(checked, 10 + 26 + 39 + 7 + 4);
    TlxCustomShortcut record;
    record.Shortcut = TShortCut(scCtrl | scAlt | 'B');
    EXPECT_EQ(record.ShortcutCaption(), QStringLiteral("Ctrl+Alt+B"));
}

TEST(CustomShortcutKeys, CollisionsWithTheProgramsOwnShortcuts)
{
    TovShortcutList list;
    list.Add(QStringLiteral("Main: Find (Ctrl+F)"), QKeySequence(QStringLiteral("Ctrl+F")));
    list.Add(QStringLiteral("Main: Search (Ctrl+F)"), QKeySequence(QStringLiteral("Ctrl+F")));
    list.Add(QStringLiteral("Main: Nothing"), QKeySequence());
    QString collisions;
    EXPECT_TRUE(TlxCustomShortcutManager::ShortcutInAppShortcuts(Ctrl('F'), list, collisions));
    EXPECT_EQ(collisions, QStringLiteral("Main: Find (Ctrl+F)\nMain: Search (Ctrl+F)"));
    EXPECT_FALSE(TlxCustomShortcutManager::ShortcutInAppShortcuts(Ctrl('G'), list, collisions));
    EXPECT_TRUE(collisions.isEmpty());
}

using CustomShortcuts = TSettingsTest;

TEST_F(CustomShortcuts, ModulesResolveByShortTitleWhenOpen)
{
    TOpenModules modules;
    TLXCommentaryModule *mhcc = modules.AddCommentary(QStringLiteral("Matthew Henry"), QStringLiteral("MHCC"));
    TLXDictionaryModule *nave = modules.AddBook(QStringLiteral("Nave's Topical Bible"), QStringLiteral("Nave"));
    TlxCustomShortcutManager shortcuts;
    shortcuts._Add_ByAbbreviation(Ctrl('M'), csaModule, QStringLiteral("MHCC"), false);
    shortcuts._Add_ByAbbreviation(Ctrl('X'), csaModule, QStringLiteral("Gone"), true);
    shortcuts.Add(Ctrl('N'), csaModule, nave);

    ASSERT_EQ(shortcuts.Count(), 3);
    EXPECT_EQ(shortcuts.GetItem(0).Shortcut, Ctrl('X'));
    TlxCustomShortcut gone = shortcuts.GetItem(0);
    EXPECT_EQ(gone.Caption(), QStringLiteral("[Gone] (module not found)"));
    EXPECT_EQ(gone.GlobalIconIndex(), -1);
    TlxCustomShortcut commentary = shortcuts.GetItem(1);
    EXPECT_EQ(commentary.Module(), TLXModuleRef(mhcc));
    EXPECT_EQ(commentary.Caption(), QStringLiteral("[MHCC] Matthew Henry"));
    EXPECT_EQ(commentary.GlobalIconIndex(), 33);
    EXPECT_EQ(shortcuts.GetItem(2).GlobalIconIndex(), 31);

    TlxCustomShortcut found;
    EXPECT_TRUE(shortcuts.ShortcutInfo(Ctrl('N'), true, found));
    EXPECT_EQ(found.Module(), TLXModuleRef(nave));
    EXPECT_FALSE(shortcuts.ShortcutInfo(Ctrl('X'), true, found));
    EXPECT_EQ(shortcuts.GetIndexOfShortcut(Ctrl('X'), false), 0);
    int index = -1;
    EXPECT_TRUE(shortcuts.Find(csaModule, TLXModuleRef(nave), index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(shortcuts.GetShortcutTextForModule(mhcc, csaModule), QStringLiteral("Ctrl+M"));
}

TEST_F(CustomShortcuts, TakenCombinationsAreRefusedAlsoForModulesNotOpen)
{
    TlxCustomShortcutManager shortcuts;
    shortcuts._Add_ByAbbreviation(Ctrl('M'), csaModule, QStringLiteral("NotInstalled"), true);
    try {
        shortcuts.Add(Ctrl('M'), csaModule, TLXModuleRef());
        FAIL();
    } catch (const ECustomShortcutError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Shortcut already exists in custom list"));
    }
    shortcuts._Add_ByAbbreviation(Ctrl('N'), csaModule, QStringLiteral("Other"), false);
    try {
        shortcuts.SetShortcutKey(1, Ctrl('M'));
        FAIL();
    } catch (const ECustomShortcutError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Shortcut is used by a different custom shortcut"));
    }
    shortcuts.SetShortcutKey(0, Ctrl('M'));
    shortcuts.SetShortcutKey(1, Ctrl('Q'));
    EXPECT_EQ(shortcuts.GetShortcutKey(1), Ctrl('Q'));
    EXPECT_THROW(shortcuts.GetItem(2), ECustomShortcutError);
    EXPECT_THROW(shortcuts.Delete(-1), ECustomShortcutError);
}

TEST_F(CustomShortcuts, RenamedModulesKeepTheirShortcutsWhateverTheCase)
{
    TlxCustomShortcutManager shortcuts;
    shortcuts._Add_ByAbbreviation(Ctrl('A'), csaModule, QStringLiteral("mynotes"), false);
    shortcuts._Add_ByAbbreviation(Ctrl('B'), csaModule, QStringLiteral("MyNotes"), false);
    shortcuts._Add_ByAbbreviation(Ctrl('C') | scShift, csaModule, QStringLiteral("Other"), false);
    shortcuts.UpdateModuleAbbreviation(QStringLiteral("MYNOTES"), QStringLiteral("Study"));
    QStringList abbreviations;
    for (int i = 0; i < shortcuts.Count(); ++i)
        abbreviations << shortcuts.GetItem(i).ModuleAbbreviation();
    EXPECT_EQ(abbreviations, QStringList({"Other", "Study", "Study"}));
}

TEST_F(CustomShortcuts, DeletedModulesLoseTheirShortcuts)
{
    TOpenModules modules;
    TLXDictionaryModule *nave = modules.AddBook(QStringLiteral("Nave's Topical Bible"), QStringLiteral("Nave"));
    TlxCustomShortcutManager shortcuts;
    shortcuts.Add(Ctrl('N'), csaModule, nave);
    shortcuts._Add_ByAbbreviation(Ctrl('M'), csaModule, QStringLiteral("Nave"), false);
    shortcuts._Add_ByAbbreviation(Ctrl('O'), csaModule, QStringLiteral("Other"), false);
    shortcuts.DeleteShortcutsForModule(nave);
    ASSERT_EQ(shortcuts.Count(), 1);
    EXPECT_EQ(shortcuts.GetItem(0).ModuleAbbreviation(), QStringLiteral("Other"));
}

TEST_F(CustomShortcuts, SectionRoundTripDropsInvalidEntriesAndRenumbers)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    ini.SetIniStrings({"[Module Shortcuts]", "Count=4", QStringLiteral("Hotkey0=%1").arg(Ctrl('K')), "Action0=0",
                       "Module0=KJV", "Hotkey1=0", "Action1=0", "Module1=MHCC",
                       QStringLiteral("Hotkey2=%1").arg(int(Ctrl('C'))), "Action2=0", "Module2=Nave",
                       QStringLiteral("Hotkey3=%1").arg(int(TShortCut(scAlt | 'Z'))), "Action3=5",
                       "Module3=NotInstalled"});
    TlxCustomShortcutManager shortcuts;
    shortcuts.ReadFromRegIni(ini, ShortcutsSection);
    ASSERT_EQ(shortcuts.Count(), 2);
    EXPECT_EQ(shortcuts.GetItem(0).ModuleAbbreviation(), QStringLiteral("KJV"));
    TlxCustomShortcut missing = shortcuts.GetItem(1);
    EXPECT_EQ(missing.Caption(), QStringLiteral("[NotInstalled] (module not found)"));
    EXPECT_FALSE(shortcuts.ShortcutInfo(TShortCut(scAlt | 'Z'), true, missing));

    shortcuts.WriteToRegIni(ini, ShortcutsSection);
    EXPECT_EQ(ini.ReadSectionValues(ShortcutsSection),
              QStringList({"Count=2", QStringLiteral("Hotkey0=%1").arg(Ctrl('K')), "Action0=0", "Module0=KJV",
                           QStringLiteral("Hotkey1=%1").arg(int(TShortCut(scAlt | 'Z'))), "Action1=0",
                           "Module1=NotInstalled"}));
}

TEST_F(CustomShortcuts, AMissingSectionLeavesNoShortcutsAndAHighKeyStaysUnsigned)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    TlxCustomShortcutManager shortcuts;
    shortcuts._Add_ByAbbreviation(Ctrl('A'), csaModule, QStringLiteral("KJV"), false);
    shortcuts.ReadFromRegIni(ini, ShortcutsSection);
    EXPECT_EQ(shortcuts.Count(), 0);
    shortcuts._Add_ByAbbreviation(TShortCut(scAlt | scCtrl | 'Q'), csaModule, QStringLiteral("KJV"), false);
    shortcuts.WriteToRegIni(ini, ShortcutsSection);
    EXPECT_EQ(ini.ReadInteger(ShortcutsSection, QStringLiteral("Hotkey0"), 0), int(scAlt | scCtrl | 'Q'));
    TlxCustomShortcutManager again;
    again.ReadFromRegIni(ini, ShortcutsSection);
    EXPECT_EQ(again.GetShortcutKey(0), TShortCut(scAlt | scCtrl | 'Q'));
}

TEST_F(CustomShortcuts, MenusListTheShortcutsTheFilterLetsThrough)
{
    TOpenModules modules;
    TLXCommentaryModule *mhcc = modules.AddCommentary(QStringLiteral("Matthew Henry"), QStringLiteral("MHCC"));
    TLXDictionaryModule *nave = modules.AddBook(QStringLiteral("Nave's Topical Bible"), QStringLiteral("Nave"));
    TlxCustomShortcutManager shortcuts;
    shortcuts.Add(Ctrl('M'), csaModule, TLXModuleRef(mhcc));
    shortcuts.Add(Ctrl('N'), csaModule, nave);
    QMenu menu;
    TLXModuleRef clicked;
    shortcuts.SetupPopupmenu(
        &menu, [&](TLXModuleRef module) { clicked = module; }, nullptr, csaModule,
        [](TLXModuleRef module) { return module.Commentary() == nullptr; });
    ASSERT_EQ(menu.actions().size(), 1);
    QAction *action = menu.actions().first();
    EXPECT_EQ(action->text(), QStringLiteral("[Nave] Nave's Topical Bible"));
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    action->trigger();
    EXPECT_EQ(clicked, TLXModuleRef(nave));
}

TEST_F(CustomShortcuts, AssignCopiesAndValidates)
{
    TlxCustomShortcutManager source, copy;
    source._Add_ByAbbreviation(Ctrl('A'), csaModule, QStringLiteral("KJV"), false);
    copy.Assign(source);
    EXPECT_EQ(copy.Count(), 1);
    copy.Delete(0);
    EXPECT_EQ(source.Count(), 1);
}
