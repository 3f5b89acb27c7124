// The one table between stored keyboard shortcuts (Windows virtual keys) and Qt's keys, with their text.
#include "uikit/ovShortCutKeys.h"

#include <array>

namespace {

// Translates both ways between stored shortcut values, whose low byte is a virtual key, and Qt key
// combinations, sequences and text. Letters, digits, keypad digits and function keys are computed
// from their ranges; the rest is looked up in KeyTable, and ShiftedTable leads shifted symbols
// back to the key that types them. The sequence and text functions are layers over the two
// combination functions. VirtualKeyCharacters stands apart: it relies on TypedCharacters, a
// separate mapping that has to agree with the tables when a key is added.
struct TKeyEntry
{
    uint8_t VirtualKey;
    Qt::Key Key;
    // Tells apart virtual keys that share a Qt key: Key_Minus is 0x6D on the keypad and 0xBD on
    // the main keyboard.
    bool Keypad;
};

// Keys other than letters, digits and function keys, which follow in ranges.
constexpr std::array<TKeyEntry, 49> KeyTable = {{
    {0x08, Qt::Key_Backspace, false},   {0x09, Qt::Key_Tab, false},       {0x0C, Qt::Key_Clear, false},
    {0x0D, Qt::Key_Return, false},      {0x13, Qt::Key_Pause, false},     {0x14, Qt::Key_CapsLock, false},
    {0x1B, Qt::Key_Escape, false},      {0x20, Qt::Key_Space, false},     {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},    {0x23, Qt::Key_End, false},       {0x24, Qt::Key_Home, false},
    {0x25, Qt::Key_Left, false},        {0x26, Qt::Key_Up, false},        {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},        {0x2C, Qt::Key_Print, false},     {0x2D, Qt::Key_Insert, false},
    {0x2E, Qt::Key_Delete, false},      {0x2F, Qt::Key_Help, false},      {0x5D, Qt::Key_Menu, false},
    {0x6A, Qt::Key_Asterisk, true},     {0x6B, Qt::Key_Plus, true},       {0x6D, Qt::Key_Minus, true},
    {0x6E, Qt::Key_Period, true},       {0x6F, Qt::Key_Slash, true},      {0x90, Qt::Key_NumLock, false},
    {0x91, Qt::Key_ScrollLock, false},  {0xA6, Qt::Key_Back, false},      {0xA7, Qt::Key_Forward, false},
    {0xA8, Qt::Key_Refresh, false},     {0xA9, Qt::Key_Stop, false},      {0xAA, Qt::Key_Search, false},
    {0xAB, Qt::Key_Favorites, false},   {0xAC, Qt::Key_HomePage, false},  {0xAD, Qt::Key_VolumeMute, false},
    {0xAE, Qt::Key_VolumeDown, false},  {0xAF, Qt::Key_VolumeUp, false},  {0xBA, Qt::Key_Semicolon, false},
    {0xBB, Qt::Key_Equal, false},       {0xBC, Qt::Key_Comma, false},     {0xBD, Qt::Key_Minus, false},
    {0xBE, Qt::Key_Period, false},      {0xBF, Qt::Key_Slash, false},     {0xC0, Qt::Key_QuoteLeft, false},
    {0xDB, Qt::Key_BracketLeft, false}, {0xDC, Qt::Key_Backslash, false}, {0xDD, Qt::Key_BracketRight, false},
    {0xDE, Qt::Key_Apostrophe, false},
}};

// What Shift makes of the digit and punctuation keys on a US keyboard, as Qt reports the shifted key.
struct TShiftedEntry
{
    Qt::Key Shifted;
    Qt::Key Base;
};
// Each Base is a digit or a KeyTable entry with Keypad false, so VirtualKeyOf, which calls itself
// with it, goes one level deep at most.
constexpr std::array<TShiftedEntry, 21> ShiftedTable = {{
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus},
    {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_Question, Qt::Key_Slash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
    {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Greater, Qt::Key_Period},
}};

constexpr uint8_t VkNumpad0 = 0x60;
constexpr uint8_t VkF1 = 0x70;
constexpr int FunctionKeys = 24;

// Tries the ranges before the table: 0x65 gives Key_5 with Keypad set, 0x76 gives Key_F7. A
// virtual key found nowhere yields Key_unknown, which ShortCutToKeySequence turns into an empty
// sequence.
TKeyEntry EntryOfVirtualKey(uint8_t virtualKey)
{
    // Qt's codes for digits and capital letters equal their ASCII codes, and so do the virtual
    // keys, so a cast is enough.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return {virtualKey, static_cast<Qt::Key>(virtualKey), false};
    if (virtualKey >= VkNumpad0 && virtualKey <= VkNumpad0 + 9)
        return {virtualKey, static_cast<Qt::Key>(Qt::Key_0 + (virtualKey - VkNumpad0)), true};
    if (virtualKey >= VkF1 && virtualKey < VkF1 + FunctionKeys)
        return {virtualKey, static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - VkF1)), false};
    for (const TKeyEntry &entry : KeyTable) {
        if (entry.VirtualKey == virtualKey)
            return entry;
    }
    return {virtualKey, Qt::Key_unknown, false};
}

// The reverse of EntryOfVirtualKey; 0 means that the key has no virtual key.
uint8_t VirtualKeyOf(Qt::Key key, bool keypad)
{
    // Has to come before the plain digit test, which would turn keypad 5 into 0x35 instead of
    // 0x65.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<uint8_t>(VkNumpad0 + (key - Qt::Key_0));
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint8_t>(key);
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + FunctionKeys)
        return static_cast<uint8_t>(VkF1 + (key - Qt::Key_F1));
    // Qt reports the keypad's Enter as Key_Enter, but both Enter keys share 0x0D. With keypad set,
    // the first pass below misses that entry and the second finds it.
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Qt reports Shift+Tab as Key_Backtab; the caller takes the Shift flag from the modifiers.
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    // Keypad operators first where the key asks for them, else the main keyboard's.
    for (const bool pass : {keypad, false}) {
        for (const TKeyEntry &entry : KeyTable) {
            if (entry.Key == key && entry.Keypad == pass)
                return entry.VirtualKey;
        }
    }
    // Reached only after both passes fail, so a keypad plus has already matched 0x6B. Key_Plus
    // without the keypad flag matches no entry there and goes on to Key_Equal, 0xBB.
    for (const TShiftedEntry &shifted : ShiftedTable) {
        if (shifted.Shifted == key)
            return VirtualKeyOf(shifted.Base, false);
    }
    return 0;
}

// The character a key types without Shift and with it, on a US keyboard.
struct TTypedCharacters
{
    char Plain;
    char Shifted;
};

// Zero in both fields stands for a key that types nothing. Keypad keys give the same character
// with and without Shift.
TTypedCharacters TypedCharacters(uint8_t virtualKey)
{
    // Indexed by the digit, starting at 0: '2' picks the third character, '@'.
    static const char *const digitsShifted = ")!@#$%^&*(";
    if (virtualKey >= '0' && virtualKey <= '9')
        return {char(virtualKey), digitsShifted[virtualKey - '0']};
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return {char(virtualKey - 'A' + 'a'), char(virtualKey)};
    if (virtualKey >= VkNumpad0 && virtualKey <= VkNumpad0 + 9)
        return {char('0' + virtualKey - VkNumpad0), char('0' + virtualKey - VkNumpad0)};
    switch (virtualKey) {
    case 0x20:
        return {' ', ' '};
    case 0x6A:
        return {'*', '*'};
    case 0x6B:
        return {'+', '+'};
    case 0x6D:
        return {'-', '-'};
    case 0x6E:
        return {'.', '.'};
    case 0x6F:
        return {'/', '/'};
    case 0xBA:
        return {';', ':'};
    case 0xBB:
        return {'=', '+'};
    case 0xBC:
        return {',', '<'};
    case 0xBD:
        return {'-', '_'};
    case 0xBE:
        return {'.', '>'};
    case 0xBF:
        return {'/', '?'};
    case 0xC0:
        return {'`', '~'};
    case 0xDB:
        return {'[', '{'};
    case 0xDC:
        return {'\\', '|'};
    case 0xDD:
        return {']', '}'};
    case 0xDE:
        return {'\'', '"'};
    default:
        return {0, 0};
    }
}

} // namespace

// The keypad modifier lets a value survive the way back: 0x6B becomes Key_Plus with KeypadModifier
// and returns as 0x6B, while a bare Key_Plus would return as 0xBB. An unknown key still carries
// its modifiers, so test the key, not the whole combination.
QKeyCombination ShortCutToKeyCombination(TShortCut shortCut)
{
    const TKeyEntry entry = EntryOfVirtualKey(static_cast<uint8_t>(shortCut & 0xFF));
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    if (entry.Keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, entry.Key);
}

// The flags come from the modifiers alone; a shifted symbol changes only the key. Ctrl+Shift with
// Key_Plus gives 0xBB with scCtrl and scShift.
TShortCut KeyCombinationToShortCut(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const uint8_t virtualKey = VirtualKeyOf(combination.key(), modifiers.testFlag(Qt::KeypadModifier));
    // Without this test an unmapped key pressed with modifiers would yield a value made of flags
    // alone.
    if (virtualKey == 0)
        return scNone;
    TShortCut result = virtualKey;
    if (modifiers.testFlag(Qt::ShiftModifier))
        result |= scShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        result |= scCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        result |= scAlt;
    return result;
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    const QKeyCombination combination = ShortCutToKeyCombination(shortCut);
    if (shortCut == scNone || combination.key() == Qt::Key_unknown)
        return QKeySequence();
    return QKeySequence(combination);
}

TShortCut KeySequenceToShortCut(const QKeySequence &sequence)
{
    // A QKeySequence can hold several combinations; those after the first are dropped.
    return sequence.isEmpty() ? scNone : KeyCombinationToShortCut(sequence[0]);
}

QString ShortCutToText(TShortCut shortCut)
{
    // PortableText does not depend on the language or platform. TextToShortCut parses the same
    // format, so the two must change together.
    return ShortCutToKeySequence(shortCut).toString(QKeySequence::PortableText);
}

TShortCut TextToShortCut(const QString &text)
{
    return KeySequenceToShortCut(QKeySequence::fromString(text, QKeySequence::PortableText));
}

QString VirtualKeyCharacters(uint8_t virtualKey, Qt::KeyboardModifiers modifiers)
{
    // With Ctrl, Alt or Meta held the key counts as a command, not as typed text.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    const TTypedCharacters typed = TypedCharacters(virtualKey);
    const char c = modifiers.testFlag(Qt::ShiftModifier) ? typed.Shifted : typed.Plain;
    // The zero of a key that types nothing must become an empty string, not a string holding a
    // null character.
    return c ? QString(QLatin1Char(c)) : QString();
}
