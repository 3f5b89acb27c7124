// The paste-verses window and the system-wide hot key: the window's rules everywhere, and on an X11 desktop under a
// window manager (scripts/with-window-manager) the whole road from Ctrl+Alt+V over another program's window to the
// verse pasted into it.
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseRefStringParser.h"
#include "platform/RzRegIniFile.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettings.h"
#include "shell/windows/lxDlg_AutoPaste.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeEditor.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/OpenModules.h"
#include "uikit/ovGlobalHotKey.h"
#include "uikit/ovMRUComboBox.h"
#include "uikit/ovX11Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace {

// Drives the paste-verses window through its buttons and edit box, then the global hot key through
// the X server, and compares what is pasted with what the copy format gives. The fixture makes the
// KJV module the reference Bible for each test and supplies the fakes the window talks to. One
// test feeds texts to the window directly and runs on any platform. The long one starts a second
// process as the paste target and learns what that process received from the lines it prints.
// Because windows, focus and pastes change asynchronously there, nearly every step waits for a
// visible result before the next one begins.
constexpr uint32_t KeyV = 0x0076;
// Like KeyV, these are X keysyms and not keycodes; the keycode depends on the keyboard and has to
// be looked up in the server's mapping.
constexpr uint32_t KeyControl = 0xffe3;
constexpr uint32_t KeyAlt = 0xffe9;

class AutoPaste : public TDefaultKJVTest
{
protected:
    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        // The base may have skipped the test. Googletest still calls TearDown then, which is why
        // the undo code there checks Module first.
        if (IsSkipped())
            return;
        InitSettingsDefaults();
        // Both globals outlive the test, so the old reference is kept here and put back in
        // TearDown.
        FPreviousReference = ReferenceBible;
        ReferenceBible = Module;
        BibleModules.push_back(Module);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave the window open. It goes here, while
        // the fixture's Main still exists; deleting a null instance does nothing.
        delete TDlgAutoPaste::Instance();
        if (Module) {
            std::erase(BibleModules, Module);
            ReferenceBible = FPreviousReference;
        }
    }

    // Sets the text and clicks OK without real keystrokes, so it needs neither focus nor a window
    // manager. The click runs its handlers before it returns, so callers can check the result on
    // the next line.
    void Type(TDlgAutoPaste &window, const QString &text)
    {
        window.RzMRUComboBoxRange->setEditText(text);
        window.OKBtn->click();
    }

    TFakeMain Main;
    TDialogAnswers Answers;

private:
    TLXBibleModule *FPreviousReference = nullptr;
};

// Asks for both Qt's xcb platform and a usable desktop, so an offscreen run started from within an
// X11 session still counts as not being on X11.
bool OnX11()
{
    return QGuiApplication::platformName() == u"xcb" && X11DesktopAvailable();
}

// The text the copy format gives for a reference in the KJV, as a plain-text editor receives it.
QString CopiedText(const TLXBibleModule &bible, const QString &reference)
{
    return FormatVerseRanges(NewVerseRefStringParser(bible, true)->ParseString(reference, true, true), bible,
                             CopyFormatting, false, false, false);
}

// Whether another client could grab Ctrl+Alt+V now (it cannot while we hold it).
bool KeyFreeForOthers()
{
    // The X server refuses a key grab only when a different client holds the same combination. A
    // second connection counts as a different client even within this process, so it can test our
    // own grab.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_setup_t *setup = xcb_get_setup(other);
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        other, xcb_get_keyboard_mapping(other, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr);
    uint8_t keycode = 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    // The mapping is one flat array with keysyms_per_keycode entries for each keycode, and the
    // first entry of a row is the unshifted key. With min_keycode 8 and 7 entries per row, i = 47
    // reads entry 329 and a match there gives keycode 55. The first match ends the loop.
    for (int i = 0; keycode == 0 && i <= setup->max_keycode - setup->min_keycode; ++i)
        if (keysyms[i * mapping->keysyms_per_keycode] == KeyV)
            keycode = uint8_t(setup->min_keycode + i);
    free(mapping);
    // The checked request waits for the server's verdict: a null error means the grab succeeded,
    // so nobody else held the combination.
    xcb_generic_error_t *error =
        xcb_request_check(other, xcb_grab_key_checked(other, 0, screen->root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                      keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool free = error == nullptr;
    // The local bool hides the C function of the same name, hence the std:: qualifier.
    std::free(error);
    // Disconnecting also releases a grab that succeeded, so the probe does not keep the key
    // itself.
    xcb_disconnect(other);
    return free;
}

} // namespace

TEST(GlobalHotKey, AvailableOnlyOnX11)
{
    TovGlobalHotKey key(KeyV);
    EXPECT_EQ(TovGlobalHotKey::Available(), OnX11());
    if (OnX11())
        return;
    // Offscreen (or any desktop without X11) nothing is grabbed; the key stays off.
    EXPECT_FALSE(key.SetEnabled(true));
    EXPECT_FALSE(key.Enabled());
    EXPECT_EQ(X11ActiveWindow(), 0u);
    EXPECT_FALSE(X11SendPasteKeystroke());
}

TEST_F(AutoPaste, ReferencesAreCheckedAndRemembered)
{
    TDlgAutoPaste::Execute(Main, 0);
    TDlgAutoPaste *window = TDlgAutoPaste::Instance();
    ASSERT_TRUE(window);
    // On X11 the title can name the window that was active when this one opened, so the plain
    // title is expected only elsewhere.
    if (!OnX11()) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Auto-Paste Verses - Lectrix"));
    }
    EXPECT_TRUE(window->isVisible());
    // The copy format is one click away, and Help leads to the guide's section on pasting verses.
    EXPECT_TRUE(window->ButtonFormat->isVisibleTo(window));
    EXPECT_TRUE(window->HelpBtn->isVisibleTo(window));
    EXPECT_EQ(window->HelpContext(), 1390);
    // A second request brings the same window forward.
    TDlgAutoPaste::Execute(Main, 0);
    EXPECT_EQ(TDlgAutoPaste::Instance(), window);

    // Nothing, or a text that does not begin with a reference: the message, and the window stays.
    for (const QString &text : {QString(), QStringLiteral("see John 3:16")}) {
        // The second text does contain a valid reference, but not at its start, so it must be
        // refused just like the empty one.
        Type(*window, text);
        EXPECT_EQ(TDlgAutoPaste::Instance(), window) << qPrintable(text);
        EXPECT_TRUE(window->RefList().empty());
    }
    EXPECT_EQ(Answers.Texts(), (QStringList{QStringLiteral("Unrecognized verse reference."),
                                            QStringLiteral("Unrecognized verse reference.")}));
    EXPECT_EQ(window->Module(), Module);
    Type(*window, QStringLiteral("Joh 3:16"));
    // The accepted window is only scheduled for deletion, so its list can still be read here. John
    // is book 43, so the abbreviation must resolve to 43, 3, 16.
    ASSERT_EQ(window->RefList().size(), 1u);
    EXPECT_EQ(window->RefList().front().First, Module->GetVerseNum(43, 3, 16));
    // The window closes once the verses are taken; the reference joins the history.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TDlgAutoPaste::Instance(), nullptr);
    EXPECT_EQ(Main.GetRzRegIniFilePrefs()->ReadString(QStringLiteral("MRUs"), QStringLiteral("Export0"), {}),
              QStringLiteral("Joh 3:16"));
    TDlgAutoPaste::Execute(Main, 0);
    // A new window reads the history back from the settings. Exactly one entry also shows that the
    // refused texts were not remembered.
    EXPECT_EQ(TDlgAutoPaste::Instance()->RzMRUComboBoxRange->History(), QStringList{QStringLiteral("Joh 3:16")});
    TDlgAutoPaste::Instance()->CancelBtn->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TDlgAutoPaste::Instance(), nullptr);
}

TEST_F(AutoPaste, HotKeyPastesIntoAnotherProgramsWindow)
{
    if (!OnX11())
        GTEST_SKIP() << "needs an X11 desktop with a window manager (scripts/with-window-manager)";
    QProcess editor;
    editor.start(QStringLiteral(LECTRIX_WINDOWS_CHILD), {QStringLiteral("editor")});
    ASSERT_TRUE(editor.waitForStarted(10000));
    QString lastText;
    bool active = false;
    // The child reports one event per line: "active", or "text:" followed by its contents with
    // line breaks written as \n, so "text:a\nb" becomes two lines. One signal may bring several
    // lines or an unfinished one, hence the loop on canReadLine; chopped(1) drops the line end.
    QObject::connect(&editor, &QProcess::readyReadStandardOutput, &editor, [&] {
        while (editor.canReadLine()) {
            const QString line = QString::fromUtf8(editor.readLine()).chopped(1);
            if (line == u"active")
                active = true;
            else if (line.startsWith(QStringLiteral("text:")))
                lastText = line.mid(5).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        }
    });
    // Waits for both the child's own report and the X server's view, because the window read next
    // becomes the target for every later comparison.
    RunEventsUntil([&] { return active && X11WindowTitle(X11ActiveWindow()) == u"Target Editor"; });
    const TovX11Window target = X11ActiveWindow();

    TovGlobalHotKey hotKey(KeyV);
    ASSERT_TRUE(hotKey.SetEnabled(true));
    EXPECT_FALSE(KeyFreeForOthers());
    // The second press brings up no new window, so the count is the only sign that it has arrived.
    int presses = 0;
    QObject::connect(&hotKey, &TovGlobalHotKey::HotKey, &hotKey, [&] {
        ++presses;
        TDlgAutoPaste::Execute(Main, hotKey.LastTimestamp());
    });
    ASSERT_TRUE(X11SendKeys(KeyV, {KeyControl, KeyAlt}));
    RunEventsUntil([&] { return TDlgAutoPaste::Instance() && TDlgAutoPaste::Instance()->isActiveWindow(); });
    TDlgAutoPaste *window = TDlgAutoPaste::Instance();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Auto-Paste Verses: Target Editor"));
    EXPECT_EQ(window->PasteWindow(), target);
    // It opens over the target window, not in the middle of the screen.
    const std::optional<QRect> targetRect = X11WindowRect(target);
    ASSERT_TRUE(targetRect);
    // Adds the horizontal and vertical distances between the two centres: 25 and 15 pixels give 40
    // and pass, 30 and 15 give 45 and fail. The margin allows for placement that is not exact.
    EXPECT_LE((window->frameGeometry().center() - targetRect->center()).manhattanLength(), 40)
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " over " << targetRect->x() << ","
        << targetRect->y();
    // The hot key again: the same window and target.
    ASSERT_TRUE(X11SendKeys(KeyV, {KeyControl, KeyAlt}));
    RunEventsUntil([&] { return presses == 2; });
    EXPECT_EQ(TDlgAutoPaste::Instance(), window);
    EXPECT_EQ(window->PasteWindow(), target);

    QLineEdit *box = window->RzMRUComboBoxRange->lineEdit();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("John 3:16"));
    QTest::keyClick(box, Qt::Key_Return);
    const QString expected = CopiedText(*Module, QStringLiteral("John 3:16"));
    // The text travels through another process, so the test waits for the child to print it.
    RunEventsUntil([&] { return lastText == expected; });
    // Guards the comparison above: if the formatter returned nothing, an empty expected text would
    // equal the still empty lastText.
    EXPECT_TRUE(expected.contains(QStringLiteral("For God so loved the world"))) << qPrintable(expected);
    EXPECT_EQ(TDlgAutoPaste::Instance(), nullptr);

    // Cancel gives the keyboard back to the editor; going to another window without confirming closes the window.
    ASSERT_TRUE(X11SendKeys(KeyV, {KeyControl, KeyAlt}));
    RunEventsUntil([&] { return TDlgAutoPaste::Instance() && TDlgAutoPaste::Instance()->isActiveWindow(); });
    TDlgAutoPaste::Instance()->CancelBtn->click();
    // Waits for the editor to be active again, since the next hot key press must find it as the
    // target.
    RunEventsUntil([&] { return !TDlgAutoPaste::Instance() && X11ActiveWindow() == target; });
    ASSERT_TRUE(X11SendKeys(KeyV, {KeyControl, KeyAlt}));
    RunEventsUntil([&] { return TDlgAutoPaste::Instance() && TDlgAutoPaste::Instance()->isActiveWindow(); });
    bool switched = false;
    // Activation finishes later and reports through the callback, so the wait covers both that
    // answer and the closing of the window.
    X11ActivateWindow(target, 0, &editor, [&](bool activated) { switched = activated; });
    RunEventsUntil([&] { return switched && !TDlgAutoPaste::Instance(); });
    // Still the text of the first paste: neither cancelling nor switching away sent anything to
    // the editor.
    EXPECT_EQ(lastText, expected);

    // The program's own entry editor as the target pastes by itself.
    TOpenModules modules;
    TFakeEditorRegistration registration;
    EditorStartEditor(modules.AddBook(QStringLiteral("Notes"), QStringLiteral("NOTES")), 1);
    TFakeEditor *entryEditor = registration.Editor();
    ASSERT_TRUE(entryEditor);
    entryEditor->setWindowTitle(QStringLiteral("Entry Editor"));
    entryEditor->resize(400, 300);
    entryEditor->show();
    entryEditor->activateWindow();
    // The hot key must not be sent before the server sees the entry editor as active, or the
    // window would open for the previous target.
    RunEventsUntil([&] { return X11ActiveWindow() == TovX11Window(entryEditor->winId()); });
    ASSERT_TRUE(X11SendKeys(KeyV, {KeyControl, KeyAlt}));
    RunEventsUntil([&] { return TDlgAutoPaste::Instance() && TDlgAutoPaste::Instance()->isActiveWindow(); });
    EXPECT_EQ(TDlgAutoPaste::Instance()->windowTitle(), QStringLiteral("Auto-Paste Verses: Entry Editor"));
    QTest::keyClicks(TDlgAutoPaste::Instance()->RzMRUComboBoxRange->lineEdit(), QStringLiteral("Ps 23:1"));
    QTest::keyClick(TDlgAutoPaste::Instance()->RzMRUComboBoxRange->lineEdit(), Qt::Key_Return);
    // Unlike the paste into the other process, this one is checked without waiting. The fake
    // editor only logs the DoPaste call, so the verse text itself is checked on the clipboard.
    EXPECT_EQ(TDlgAutoPaste::Instance(), nullptr);
    EXPECT_TRUE(entryEditor->Log.Names().contains(QStringLiteral("DoPaste")));
    EXPECT_EQ(QApplication::clipboard()->text(), CopiedText(*Module, QStringLiteral("Ps 23:1")));
    entryEditor->hide();

    // Switched off, the key is free for other programs at once.
    hotKey.SetEnabled(false);
    EXPECT_TRUE(KeyFreeForOthers());
    // Closing the child's standard input is its cue to exit; the wait confirms that it ended by
    // itself.
    editor.closeWriteChannel();
    ASSERT_TRUE(editor.waitForFinished(10000));
}
