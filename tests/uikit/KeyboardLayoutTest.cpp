// What a virtual key types on layouts compiled from xkbcommon's keymaps: Shift, Caps Lock, AltGr and dead keys on a
// US and a German keyboard, and the desktop's layout behind VirtualKeyToText.
#include "tests/support/TestSupport.h"
#include "uikit/ovKeyboardLayout.h"
#include "uikit/ovWinHelpers.h"
#include "uikit/ovX11Connection.h"

#include <QGuiApplication>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct TTypedCase
{
    const char *Layout;
    uint8_t Key;
    TovHeldKeys Held;
    const char *Typed;
};

constexpr TovHeldKeys None{};
constexpr TovHeldKeys Shift{.Shift = true};
constexpr TovHeldKeys Caps{.CapsLock = true};
constexpr TovHeldKeys CapsShift{.Shift = true, .CapsLock = true};
constexpr TovHeldKeys AltGr{.AltGr = true};
constexpr TovHeldKeys Ctrl{.Ctrl = true};
constexpr TovHeldKeys Alt{.Alt = true};

// Presses and releases Caps Lock on the X server as the user would, and waits until the server has done so.
void TapCapsLockOnServer()
{
    xcb_connection_t *connection = X11Connection();
    const uint8_t capsLock = X11KeycodeOf(0xffe5);
    ASSERT_NE(capsLock, 0);
    xcb_test_fake_input(connection, XCB_KEY_PRESS, capsLock, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, capsLock, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

TEST(KeyboardLayout, KeysTypeWhatTheLayoutTypes)
{
    const std::vector<TTypedCase> cases = {
        {"us", 'A', None, "a"},
        {"us", 'A', Shift, "A"},
        {"us", 'A', Caps, "A"},
        {"us", 'A', CapsShift, "a"},
        {"us", '7', Shift, "&"},
        {"us", '7', Caps, "7"},
        {"us", 0xDE, Shift, "\""},
        {"us", 0xBB, None, "="},
        {"us", 0x20, None, " "},
        {"us", 0x63, None, "3"},
        {"us", 0x6E, None, "."},
        {"us", 'Q', AltGr, ""},
        {"us", 'A', Ctrl, ""},
        {"us", 0x0D, None, ""},
        {"us", 0x09, None, ""},
        {"us", 0x70, None, ""},
        {"us", 0x10, Shift, ""},
        // On a German keyboard the letter keys are found by their letters (Z and Y change places).
        {"de", 'Z', None, "z"},
        {"de", 'Y', None, "y"},
        {"de", 'Z', Shift, "Z"},
        {"de", '2', Shift, "\""},
        {"de", '3', Shift, "\u00a7"},
        {"de", 'Q', AltGr, "@"},
        {"de", 'E', AltGr, "\u20ac"},
        {"de", '7', AltGr, "{"},
        {"de", 'M', AltGr, "\u00b5"},
        {"de", 0xDB, None, "\u00fc"},
        {"de", 0xDB, Caps, "\u00dc"},
        {"de", 0xBA, None, "\u00f6"},
        {"de", 0xDE, Shift, "\u00c4"},
        {"de", 0xBD, None, "\u00df"},
        {"de", 0xE2, None, "<"},
        {"de", 0xE2, AltGr, "|"},
        {"de", 0x6E, None, ","},
        {"de", 'Q', Alt, ""},
        // Dead keys type nothing by themselves: the acute and the circumflex key.
        {"de", 0xBB, None, ""},
        {"de", 0xBB, Shift, ""},
        {"de", 0xC0, None, ""},
        // Letters a layout has no key for: the key at the US place.
        {"ru", 'Q', None, "\u0439"},
        {"ru", 'Q', Shift, "\u0419"},
    };
    for (const TTypedCase &c : cases) {
        const auto layout = TovKeyboardLayout::FromNames(QString::fromLatin1(c.Layout));
        ASSERT_TRUE(layout) << c.Layout;
        layout->SetHeldKeys(c.Held);
        EXPECT_EQ(layout->Characters(c.Key), QString::fromUtf8(c.Typed)) << c.Layout << " key " << int(c.Key);
    }
}

TEST(KeyboardLayout, SettingHeldKeysStartsOver)
{
    const auto layout = TovKeyboardLayout::FromNames(QStringLiteral("de"));
    ASSERT_TRUE(layout);
    layout->SetHeldKeys(CapsShift);
    layout->SetHeldKeys(None);
    EXPECT_EQ(layout->Characters('A'), QStringLiteral("a"));
    EXPECT_TRUE(!TovKeyboardLayout::FromNames(QStringLiteral("no-such-layout")));
}

TEST(KeyboardLayout, VirtualKeyToTextFollowsTheDesktopLayout)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // On X11 the X server's keymap and its lock state answer.
        const QString plain = VirtualKeyToText('Q');
        ASSERT_EQ(plain.toLower(), QStringLiteral("q"));
        TapCapsLockOnServer();
        EXPECT_NE(VirtualKeyToText('Q'), plain);
        EXPECT_EQ(VirtualKeyToText('Q').toLower(), QStringLiteral("q"));
        TapCapsLockOnServer();
        EXPECT_EQ(VirtualKeyToText('Q'), plain);
        return;
    }
    {
        TEnvOverride layout("XKB_DEFAULT_LAYOUT", "de");
        EXPECT_EQ(VirtualKeyToText(0xBB), QString()) << "the dead acute key";
        EXPECT_EQ(VirtualKeyToText(0xBD), QStringLiteral("\u00df"));
    }
    TEnvOverride layout("XKB_DEFAULT_LAYOUT", "us");
    EXPECT_EQ(VirtualKeyToText(0xBB), QStringLiteral("="));
    EXPECT_EQ(VirtualKeyToText(0xBD), QStringLiteral("-"));
}
