// The characters a Windows virtual key types on a keyboard layout compiled by xkbcommon.
#include "uikit/ovKeyboardLayout.h"

#include "uikit/ovX11Connection.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>

namespace {

struct TKeyName
{
    uint8_t VirtualKey;
    const char *Name;
};

// Virtual keys that can type characters, by the xkb name of the key at their place on a US keyboard.
constexpr TKeyName KeyNames[] = {
    {'0', "AE10"},  {'1', "AE01"},  {'2', "AE02"},  {'3', "AE03"},  {'4', "AE04"},  {'5', "AE05"},  {'6', "AE06"},
    {'7', "AE07"},  {'8', "AE08"},  {'9', "AE09"},  {'Q', "AD01"},  {'W', "AD02"},  {'E', "AD03"},  {'R', "AD04"},
    {'T', "AD05"},  {'Y', "AD06"},  {'U', "AD07"},  {'I', "AD08"},  {'O', "AD09"},  {'P', "AD10"},  {'A', "AC01"},
    {'S', "AC02"},  {'D', "AC03"},  {'F', "AC04"},  {'G', "AC05"},  {'H', "AC06"},  {'J', "AC07"},  {'K', "AC08"},
    {'L', "AC09"},  {'Z', "AB01"},  {'X', "AB02"},  {'C', "AB03"},  {'V', "AB04"},  {'B', "AB05"},  {'N', "AB06"},
    {'M', "AB07"},  {0x20, "SPCE"}, {0xBA, "AC10"}, {0xBB, "AE12"}, {0xBC, "AB08"}, {0xBD, "AE11"}, {0xBE, "AB09"},
    {0xBF, "AB10"}, {0xC0, "TLDE"}, {0xDB, "AD11"}, {0xDC, "BKSL"}, {0xDD, "AD12"}, {0xDE, "AC11"}, {0xE2, "LSGT"},
    {0x60, "KP0"},  {0x61, "KP1"},  {0x62, "KP2"},  {0x63, "KP3"},  {0x64, "KP4"},  {0x65, "KP5"},  {0x66, "KP6"},
    {0x67, "KP7"},  {0x68, "KP8"},  {0x69, "KP9"},  {0x6A, "KPMU"}, {0x6B, "KPAD"}, {0x6D, "KPSU"}, {0x6E, "KPDL"},
    {0x6F, "KPDV"},
};

constexpr int MaxCharacters = 6;

// Keypad digits and the keypad decimal key: Windows names them only while Num Lock is on, so they type the key's
// Num Lock level.
bool IsKeypadNumber(uint8_t virtualKey)
{
    return (virtualKey >= 0x60 && virtualKey <= 0x69) || virtualKey == 0x6E;
}

bool IsDeadKey(xkb_keysym_t sym)
{
    return sym >= XKB_KEY_dead_grave && sym <= 0xfe8f;
}

// Control characters (Enter, Tab, Escape, Backspace, Delete) are no typed text.
QString TypedText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    }
    return text.left(MaxCharacters);
}

QString SymText(xkb_keysym_t sym)
{
    std::array<char, 16> buffer{};
    const int length = xkb_keysym_to_utf8(sym, buffer.data(), buffer.size());
    return length > 1 ? QString::fromUtf8(buffer.data(), length - 1) : QString();
}

// The desktop's configured keyboard (XKBLAYOUT, XKBVARIANT, XKBMODEL, XKBOPTIONS of the system keyboard file).
QHash<QString, QByteArray> SystemKeyboardNames()
{
    QHash<QString, QByteArray> names;
    QFile file(QStringLiteral("/etc/default/keyboard"));
    if (!file.open(QIODevice::ReadOnly))
        return names;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('#') || equals <= 0)
            continue;
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        names.insert(QString::fromLatin1(line.left(equals)), value);
    }
    return names;
}

TovHeldKeys HeldKeysFromQt()
{
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    TovHeldKeys keys;
    keys.Shift = modifiers.testFlag(Qt::ShiftModifier);
    keys.Ctrl = modifiers.testFlag(Qt::ControlModifier);
    keys.Alt = modifiers.testFlag(Qt::AltModifier);
    keys.AltGr = modifiers.testFlag(Qt::GroupSwitchModifier);
    return keys;
}

} // namespace

TovKeyboardLayout::TovKeyboardLayout(xkb_context *context, xkb_keymap *keymap, xkb_state *state)
    : FContext(context), FKeymap(keymap), FState(state)
{
}

TovKeyboardLayout::~TovKeyboardLayout()
{
    xkb_state_unref(FState);
    xkb_keymap_unref(FKeymap);
    xkb_context_unref(FContext);
}

std::unique_ptr<TovKeyboardLayout> TovKeyboardLayout::Adopt(xkb_context *context, xkb_keymap *keymap)
{
    xkb_state *state = keymap ? xkb_state_new(keymap) : nullptr;
    return Adopt(context, keymap, state);
}

std::unique_ptr<TovKeyboardLayout> TovKeyboardLayout::Adopt(xkb_context *context, xkb_keymap *keymap, xkb_state *state)
{
    if (context && keymap && state)
        return std::unique_ptr<TovKeyboardLayout>(new TovKeyboardLayout(context, keymap, state));
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return nullptr;
}

std::unique_ptr<TovKeyboardLayout> TovKeyboardLayout::FromNames(const QString &layout, const QString &variant)
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return nullptr;
    const QByteArray layoutName = layout.toLatin1();
    const QByteArray variantName = variant.toLatin1();
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layoutName.constData();
    names.variant = variantName.constData();
    return Adopt(context, xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

std::unique_ptr<TovKeyboardLayout> TovKeyboardLayout::FromX11()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection ||
        !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return nullptr;
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_keymap *keymap = xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state *state = keymap ? xkb_x11_state_new_from_device(keymap, connection, device) : nullptr;
    return Adopt(context, keymap, state);
}

std::unique_ptr<TovKeyboardLayout> TovKeyboardLayout::FromDesktopNames()
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    // The XKB_DEFAULT_* variables win; without them the system keyboard file names the layout.
    const QHash<QString, QByteArray> system =
        qEnvironmentVariableIsSet("XKB_DEFAULT_LAYOUT") ? QHash<QString, QByteArray>() : SystemKeyboardNames();
    const QByteArray layout = system.value(QStringLiteral("XKBLAYOUT"));
    const QByteArray variant = system.value(QStringLiteral("XKBVARIANT"));
    const QByteArray model = system.value(QStringLiteral("XKBMODEL"));
    const QByteArray options = system.value(QStringLiteral("XKBOPTIONS"));
    xkb_rule_names names{};
    if (!layout.isEmpty()) {
        names.layout = layout.constData();
        names.variant = variant.constData();
        names.model = model.isEmpty() ? nullptr : model.constData();
        names.options = options.constData();
    }
    auto result = Adopt(context, xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (result)
        result->SetHeldKeys(HeldKeysFromQt());
    return result;
}

std::unique_ptr<TovKeyboardLayout> TovKeyboardLayout::Active()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto layout = FromX11())
            return layout;
    }
    return FromDesktopNames();
}

uint32_t TovKeyboardLayout::KeycodeByName(const char *name) const
{
    const xkb_keycode_t keycode = xkb_keymap_key_by_name(FKeymap, name);
    return keycode == XKB_KEYCODE_INVALID ? 0 : keycode;
}

void TovKeyboardLayout::Press(const char *keyName, bool release)
{
    const uint32_t keycode = KeycodeByName(keyName);
    if (keycode == 0)
        return;
    xkb_state_update_key(FState, keycode, XKB_KEY_DOWN);
    if (release)
        xkb_state_update_key(FState, keycode, XKB_KEY_UP);
}

void TovKeyboardLayout::SetHeldKeys(const TovHeldKeys &keys)
{
    xkb_state *fresh = xkb_state_new(FKeymap);
    if (!fresh)
        return;
    xkb_state_unref(FState);
    FState = fresh;
    if (keys.CapsLock)
        Press("CAPS", true);
    if (keys.Shift)
        Press("LFSH", false);
    if (keys.Ctrl)
        Press("LCTL", false);
    if (keys.Alt)
        Press("LALT", false);
    if (keys.AltGr)
        Press("RALT", false);
}

uint32_t TovKeyboardLayout::KeycodeTypingLetter(char letter) const
{
    const uint32_t wanted = static_cast<uint32_t>(letter - 'A' + 'a');
    const xkb_keycode_t last = xkb_keymap_max_keycode(FKeymap);
    for (xkb_keycode_t keycode = xkb_keymap_min_keycode(FKeymap); keycode <= last; ++keycode) {
        const xkb_keysym_t *syms = nullptr;
        const xkb_layout_index_t group = xkb_state_key_get_layout(FState, keycode);
        if (group == XKB_LAYOUT_INVALID)
            continue;
        if (xkb_keymap_key_get_syms_by_level(FKeymap, keycode, group, 0, &syms) == 1 &&
            xkb_keysym_to_utf32(syms[0]) == wanted)
            return keycode;
    }
    return 0;
}

uint32_t TovKeyboardLayout::KeycodeOf(uint8_t virtualKey) const
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (const uint32_t keycode = KeycodeTypingLetter(static_cast<char>(virtualKey)))
            return keycode;
    }
    for (const TKeyName &entry : KeyNames) {
        if (entry.VirtualKey == virtualKey)
            return KeycodeByName(entry.Name);
    }
    return 0;
}

QString TovKeyboardLayout::Characters(uint8_t virtualKey) const
{
    if (xkb_state_mod_name_is_active(FState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0 ||
        xkb_state_mod_name_is_active(FState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
        return QString();
    const uint32_t keycode = KeycodeOf(virtualKey);
    if (keycode == 0)
        return QString();
    if (IsKeypadNumber(virtualKey)) {
        const xkb_keysym_t *syms = nullptr;
        const xkb_layout_index_t group = xkb_state_key_get_layout(FState, keycode);
        if (group == XKB_LAYOUT_INVALID || xkb_keymap_key_get_syms_by_level(FKeymap, keycode, group, 1, &syms) != 1)
            return QString();
        return TypedText(SymText(syms[0]));
    }
    if (IsDeadKey(xkb_state_key_get_one_sym(FState, keycode)))
        return QString();
    std::array<char, 64> buffer{};
    const int length = xkb_state_key_get_utf8(FState, keycode, buffer.data(), buffer.size());
    if (length <= 0)
        return QString();
    return TypedText(QString::fromUtf8(buffer.data(), std::min<int>(length, int(buffer.size()) - 1)));
}
