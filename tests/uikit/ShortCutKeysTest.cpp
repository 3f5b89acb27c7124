// Tests of the table between stored shortcuts and Qt keys, their text and the characters keys type.
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovWinHelpers.h"

#include <gtest/gtest.h>

#include <vector>

// Checks the translation between stored shortcuts, which are modifier bits combined with a virtual
// key code, and Qt's key combinations, sequences and text. The first test runs a table through the
// conversions in both directions, so its rows have to be reversible. The second holds the
// conversions that lose something or find no key, and the third checks which characters a virtual
// key types under given modifiers.
TEST(ShortCutKeys, StoredShortcutsBecomeQtKeysAndText)
{
    struct TCase
    {
        int ShortCut;
        QKeyCombination Combination;
        const char *Text;
    };
    // Letters and digits are stored as their own character code. Keypad keys keep KeypadModifier
    // and a "Num+" text, so 0x65 does not become the same shortcut as the digit '5', nor Ctrl+0x6B
    // the same as Ctrl+0xBB.
    const std::vector<TCase> cases = {
        {scCtrl | scAlt | 'B', Qt::CTRL | Qt::ALT | Qt::Key_B, "Ctrl+Alt+B"},
        {scShift | 0x76, Qt::SHIFT | Qt::Key_F7, "Shift+F7"},
        {0x76, QKeyCombination(Qt::Key_F7), "F7"},
        {scCtrl | 'F', Qt::CTRL | Qt::Key_F, "Ctrl+F"},
        {0x87, QKeyCombination(Qt::Key_F24), "F24"},
        {scCtrl | '0', Qt::CTRL | Qt::Key_0, "Ctrl+0"},
        {0x65, Qt::KeypadModifier | Qt::Key_5, "Num+5"},
        {scCtrl | 0x6B, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus), "Ctrl+Num++"},
        {scCtrl | 0xBB, Qt::CTRL | Qt::Key_Equal, "Ctrl+="},
        {scAlt | 0x25, Qt::ALT | Qt::Key_Left, "Alt+Left"},
        {0x2E, QKeyCombination(Qt::Key_Delete), "Del"},
        {0x21, QKeyCombination(Qt::Key_PageUp), "PgUp"},
        {0x0D, QKeyCombination(Qt::Key_Return), "Return"},
        {0xDE, QKeyCombination(Qt::Key_Apostrophe), "'"},
    };
    for (const TCase &c : cases) {
        const auto shortCut = static_cast<TShortCut>(c.ShortCut);
        EXPECT_EQ(ShortCutToKeyCombination(shortCut), c.Combination) << c.Text;
        EXPECT_EQ(KeyCombinationToShortCut(c.Combination), shortCut) << c.Text;
        EXPECT_EQ(ShortCutToText(shortCut), QLatin1String(c.Text));
        EXPECT_EQ(TextToShortCut(QLatin1String(c.Text)), shortCut) << c.Text;
        // Checked as a round trip, since the sequence in between has no expected value in the
        // table.
        EXPECT_EQ(KeySequenceToShortCut(ShortCutToKeySequence(shortCut)), shortCut) << c.Text;
    }
}

TEST(ShortCutKeys, KeyEventsOfShiftedSymbolsAndUnknownKeys)
{
    // A key event names the symbol typed, not the key: Shift with '+' has to lead back to 0xBB,
    // the key that is '=' without Shift, and '!' back to the key '1'.
    EXPECT_EQ(KeyCombinationToShortCut(Qt::SHIFT | Qt::Key_Plus), TShortCut(scShift | 0xBB));
    EXPECT_EQ(KeyCombinationToShortCut(Qt::SHIFT | Qt::Key_Exclam), TShortCut(scShift | '1'));
    EXPECT_EQ(KeyCombinationToShortCut(Qt::SHIFT | Qt::Key_Question), TShortCut(scShift | 0xBF));
    // The keypad's Enter shares 0x0D with Return, so it comes back as Return and cannot stand in
    // the reversible table.
    EXPECT_EQ(KeyCombinationToShortCut(QKeyCombination(Qt::Key_Enter)), TShortCut(0x0D));
    // Meta has no place in a stored shortcut and is dropped, leaving the plain letter.
    EXPECT_EQ(KeyCombinationToShortCut(Qt::META | Qt::Key_A), TShortCut('A'));
    // A modifier pressed alone is no shortcut yet.
    EXPECT_EQ(KeyCombinationToShortCut(QKeyCombination(Qt::Key_Shift)), scNone);
    EXPECT_EQ(ShortCutToText(scNone), QString());
    EXPECT_EQ(ShortCutToText(TShortCut(0x07)), QString()) << "a virtual key without a Qt key";
    EXPECT_EQ(TextToShortCut(QStringLiteral("no such key")), scNone);
}

TEST(ShortCutKeys, CharactersAKeyTypes)
{
    struct TCase
    {
        uint8_t Key;
        Qt::KeyboardModifiers Modifiers;
        const char *Typed;
    };
    // An empty text means the key types nothing, as with F1, Return, Shift or a letter held with
    // Ctrl. The keypad's 0x63 types "3" like the digit key.
    const std::vector<TCase> cases = {
        {'A', {}, "a"},
        {'A', Qt::ShiftModifier, "A"},
        {'7', {}, "7"},
        {'7', Qt::ShiftModifier, "&"},
        {0xDE, Qt::ShiftModifier, "\""},
        {0xBF, Qt::ShiftModifier, "?"},
        {0x20, {}, " "},
        {0x63, {}, "3"},
        {0x70, {}, ""},
        {0x0D, {}, ""},
        {0x10, {}, ""},
        {'A', Qt::ControlModifier, ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(VirtualKeyCharacters(c.Key, c.Modifiers), QLatin1String(c.Typed)) << int(c.Key);
    // Lowered first, so the test accepts the key's name in either letter case.
    EXPECT_EQ(VirtualKeyToText('Q').toLower(), QStringLiteral("q"));
}
