// The characters a Windows virtual key types on a keyboard layout, as xkbcommon compiles the layout: other layouts
// than US, Caps Lock, AltGr and dead keys.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The modifier and lock keys held or locked while a key is typed.
struct TovHeldKeys
{
    bool Shift = false;
    bool CapsLock = false;
    // The right Alt key: the third level where the layout has one (de: AltGr+Q types "@"), else Alt.
    bool AltGr = false;
    bool Ctrl = false;
    bool Alt = false;
};

// A compiled keymap with its current state. A virtual key names a key as Windows does: a letter key by the letter it
// types (on a German keyboard 'Z' is the key that types "z"), falling back to its US position for layouts without
// Latin letters; the digit row, space, punctuation and keypad keys by their US position.
class TovKeyboardLayout
{
public:
    ~TovKeyboardLayout();
    TovKeyboardLayout(const TovKeyboardLayout &) = delete;
    TovKeyboardLayout &operator=(const TovKeyboardLayout &) = delete;

    // A layout of xkbcommon's keymaps by its names ("us", "de"; variant may be empty); null when it does not compile.
    static std::unique_ptr<TovKeyboardLayout> FromNames(const QString &layout, const QString &variant = QString());
    // The keyboard the user types on now: the X server's keymap with its modifiers, locks and layout group when the
    // program runs on X11; otherwise the desktop's configured layout (XKB_DEFAULT_* or the system keyboard file) with
    // the modifiers Qt reports. Null when no keymap compiles.
    static std::unique_ptr<TovKeyboardLayout> Active();

    // Starts from no key held and presses the held keys (Caps Lock pressed and released, so it locks).
    void SetHeldKeys(const TovHeldKeys &keys);
    // The characters the key types in the current state, at most 6; empty when it types nothing: dead keys, keys that
    // give only control characters (Enter, Tab, Escape), keys not on the layout, and any key while Ctrl or Alt (not
    // AltGr) is held.
    QString Characters(uint8_t virtualKey) const;

private:
    TovKeyboardLayout(xkb_context *context, xkb_keymap *keymap, xkb_state *state);
    // Takes the references; null (all released) when any is missing. Without a state a fresh one is made.
    static std::unique_ptr<TovKeyboardLayout> Adopt(xkb_context *context, xkb_keymap *keymap);
    static std::unique_ptr<TovKeyboardLayout> Adopt(xkb_context *context, xkb_keymap *keymap, xkb_state *state);
    static std::unique_ptr<TovKeyboardLayout> FromX11();
    static std::unique_ptr<TovKeyboardLayout> FromDesktopNames();
    // The keycode the virtual key names on this layout; 0 when none.
    uint32_t KeycodeOf(uint8_t virtualKey) const;
    uint32_t KeycodeTypingLetter(char letter) const;
    uint32_t KeycodeByName(const char *name) const;
    void Press(const char *keyName, bool release);

    xkb_context *FContext;
    xkb_keymap *FKeymap;
    xkb_state *FState;
};
