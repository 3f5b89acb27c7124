// The one table between stored keyboard shortcuts (TShortCut: a Windows virtual key with Shift, Ctrl and Alt
// flags) and Qt's keys, with their text.
#pragma once

#include "platform/ShortCut.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>

// The Qt key and modifiers of a shortcut (keypad keys carry Qt::KeypadModifier); Qt::Key_unknown for a virtual
// key without a Qt counterpart.
QKeyCombination ShortCutToKeyCombination(TShortCut shortCut);
// The shortcut of a Qt key and modifiers, as a key event or a key sequence gives them; shifted symbols count as
// their unshifted key on a US keyboard (Shift+= arrives as Key_Plus). scNone when the key has no virtual key.
// The Meta modifier is not kept.
TShortCut KeyCombinationToShortCut(QKeyCombination combination);

QKeySequence ShortCutToKeySequence(TShortCut shortCut);
// The first combination of the sequence; scNone for an empty sequence.
TShortCut KeySequenceToShortCut(const QKeySequence &sequence);

// The shortcut as the program shows it, e.g. "Ctrl+Alt+B", "Shift+F7", "Num+5"; empty for scNone.
QString ShortCutToText(TShortCut shortCut);
// The shortcut of such a text; scNone when the text names no key.
TShortCut TextToShortCut(const QString &text);

// The characters a virtual key types with the given modifiers on a US keyboard (letters upper case with Shift);
// empty for keys that type nothing (function, cursor and modifier keys, Enter, Tab, Escape).
QString VirtualKeyCharacters(uint8_t virtualKey, Qt::KeyboardModifiers modifiers);
