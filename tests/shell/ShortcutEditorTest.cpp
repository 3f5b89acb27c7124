// The module shortcut editor over the default library: the dialog's status for each kind of key combination, the
// list's rows and warnings, and deleting and editing rows.
#include "shell/lxDlg_EditCustomShortcut.h"
#include "shell/lxFrame_ShortcutEditList.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "settings/CustomShortcuts.h"
#include "tests/shell/ShellFixture.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovShortcutList.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Tests the module shortcut editor at three levels: the dialog that captures one key combination,
// the list with its rows, and the functions that create or edit an entry in a store. The fixture
// supplies the collisions: Ctrl+F belongs to the program twice, and Ctrl+K is already assigned to
// the reference Bible. A captured key is checked and shows up as status text, icon and the state
// of the OK button. Hooks answer the modal dialogs, so no test waits for a user.
class ShortcutEditorTest : public TShellLibraryTest
{
protected:
    void SetUp() override
    {
        // Has to run first, as it checks that ReferenceBible exists, which the Store entry below
        // is given.
        TShellLibraryTest::SetUp();
        // Two captions on one key, so tests can see that a conflict lists each of them and not
        // just the first.
        AppShortcuts.Add(QStringLiteral("Main: Find... (Ctrl+F)"), QKeySequence(Qt::CTRL | Qt::Key_F));
        AppShortcuts.Add(QStringLiteral("Main: Find again (Ctrl+F)"), QKeySequence(Qt::CTRL | Qt::Key_F));
        Store.Add(scCtrl | 'K', csaModule, ReferenceBible);
    }
    void TearDown() override
    {
        // The hook outlives the test that set it, so it is taken out before another test can open
        // a dialog.
        SetEditCustomShortcutHook(nullptr);
        TShellLibraryTest::TearDown();
    }

    TovShortcutList AppShortcuts;
    TlxCustomShortcutManager Store;
};

struct TStatusCase
{
    const char *Name;
    TShortCut Key;
    // Zero stands for a new shortcut; any other value is the key the edited entry had at the
    // start.
    TShortCut EditingFrom;
    bool WithModule;
    // Either the literal text, or a mark starting with @ for a text that is worked out while the
    // test runs.
    const char *Status;
    // The icon does not decide whether OK is allowed: 61 goes with the missing module, which is
    // invalid, and also with a program conflict, which is valid.
    int Icon;
    bool Valid;
};

} // namespace

TEST_F(ShortcutEditorTest, StatusOfEachKindOfCombination)
{
    const QString kjvCaption = Store.GetItem(0).Caption();
    const TStatusCase cases[] = {
        {"no module", scCtrl | 'J', 0, false, "First, select a module for the shortcut.", 61, false},
        {"no Ctrl or Alt", 'J', 0, true, "A keyboard shortcut must contain either CTRL or ALT.", 116, false},
        {"Ctrl+C", scCtrl | 'C', 0, true, "@refused", 116, false},
        {"taken by another module", scCtrl | 'K', 0, true, "@taken", 116, false},
        {"its own key while editing", scCtrl | 'K', scCtrl | 'K', true, "This is a good keyboard shortcut.", 69, true},
        {"a key of the program", scCtrl | 'F', 0, true,
         "You can use this shortcut, but it conflicts with Lectrix shortcuts and may not work as desired. (Mouse "
         "over for details.)",
         61, true},
        {"a good key", scCtrl | scAlt | 'J', 0, true, "This is a good keyboard shortcut.", 69, true},
    };
    for (const TStatusCase &each : cases) {
        // A new dialog for each case, so no module or key carries over from the one before.
        TFormEditCustomShortcut dialog;
        dialog.SetManager(&Store);
        dialog.SetApplicationShortcutList(&AppShortcuts);
        if (each.WithModule)
            dialog.SetModule(FindBookByShortTitle(QStringLiteral("Nave")));
        // Ctrl+K appears in two cases. With zero here it is refused as taken; when it is the
        // entry's own starting key, it is accepted.
        if (each.EditingFrom)
            dialog.SetEditingFromShortcut(each.EditingFrom);
        dialog.CaptureShortcut(each.Key);
        QString expected = QString::fromUtf8(each.Status);
        QString refusal;
        if (expected == u"@refused") {
            // Asks the manager for its own reason, written into refusal, so the test does not
            // repeat that wording.
            TlxCustomShortcutManager::ValidCustomShortcutKey(each.Key, refusal);
            expected = refusal;
        } else if (expected == u"@taken") {
            expected = QStringLiteral("This shortcut is alread assigned to ") + kjvCaption;
        }
        EXPECT_EQ(dialog.LabelStatus->text(), expected) << each.Name;
        EXPECT_EQ(dialog.InfoIconIndex(), each.Icon) << each.Name;
        EXPECT_EQ(dialog.Valid(), each.Valid) << each.Name;
        EXPECT_EQ(dialog.OKBtn->isEnabled(), each.Valid) << each.Name;
    }
    // The conflict names every colliding line in its hint.
    TFormEditCustomShortcut dialog;
    dialog.SetManager(&Store);
    dialog.SetApplicationShortcutList(&AppShortcuts);
    dialog.SetModule(ReferenceBible);
    dialog.CaptureShortcut(scCtrl | 'F');
    EXPECT_TRUE(dialog.LabelStatus->toolTip().contains(QStringLiteral("Main: Find... (Ctrl+F)")));
    EXPECT_TRUE(dialog.LabelStatus->toolTip().contains(QStringLiteral("Main: Find again (Ctrl+F)")));
}

TEST_F(ShortcutEditorTest, KeysPressedAnywhereInTheDialogBecomeTheCombination)
{
    TFormEditCustomShortcut dialog;
    dialog.SetManager(&Store);
    dialog.SetModule(ReferenceBible);
    // Escape is a combination, not Cancel.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to a button inside the dialog, not to the dialog, to show that keys are caught
    // whichever child has the focus.
    QCoreApplication::sendEvent(dialog.LXModuleSelectButton1, &escape);
    // 0x1B is the key code of Escape. It is recorded as the combination and then refused for
    // lacking Ctrl and Alt.
    EXPECT_EQ(dialog.SelectedShortcut(), TShortCut(0x1B));
    EXPECT_EQ(dialog.LabelStatus->text(), QStringLiteral("A keyboard shortcut must contain either CTRL or ALT."));
    QKeyEvent combination(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(dialog.LXModuleSelectButton1, &combination);
    EXPECT_EQ(dialog.SelectedShortcut(), TShortCut(scCtrl | scShift | 'M'));
    // Tab keeps its meaning.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.LXModuleSelectButton1, &tab);
    // Unchanged from the step before, so Tab was not captured.
    EXPECT_EQ(dialog.SelectedShortcut(), TShortCut(scCtrl | scShift | 'M'));
}

TEST_F(ShortcutEditorTest, RowsWarnAboutMissingModulesAndConflicts)
{
    TFrameShortcutEditList empty;
    TlxCustomShortcutManager none;
    empty.Init(&none, &AppShortcuts);
    EXPECT_TRUE(empty.Rows().isEmpty());
    EXPECT_EQ(empty.SpacerText(),
              QStringLiteral("You do not have any module shortcuts.\r\nClick New Shortcut to create one."));

    // Added by abbreviation because no module called Gone is loaded. The entry exists, but its
    // module is null.
    Store._Add_ByAbbreviation(scCtrl | scAlt | 'Z', csaModule, QStringLiteral("Gone"), true);
    Store.Add(scCtrl | 'F', csaModule, FindBookByShortTitle(QStringLiteral("Nave")));
    TFrameShortcutEditList list;
    list.Init(&Store, &AppShortcuts);
    // Three rows: Ctrl+K from the fixture and the two added above, one for each branch in the
    // loop.
    ASSERT_EQ(list.Rows().size(), Store.Count());
    EXPECT_TRUE(list.SpacerText().isEmpty());
    for (TFrameShortcutItem *row : list.Rows()) {
        // Each row carries its index in the store, so the test need not assume that rows and store
        // share one order.
        TlxCustomShortcut shortcut = Store.GetItem(row->CustomShortcutIndex());
        EXPECT_EQ(row->RzLabelShortcutText->text(), shortcut.ShortcutCaption());
        if (shortcut.Module().IsNull()) {
            EXPECT_TRUE(row->WarnText().startsWith(QStringLiteral("<b>This shortcut module cannot be found.</b>")));
            EXPECT_FALSE(row->RzToolButtonEdit->isEnabled());
            EXPECT_FALSE(row->RzLabelCaption->isEnabled());
        } else if (shortcut.Shortcut == (scCtrl | 'F')) {
            EXPECT_TRUE(row->WarnText().startsWith(
                QStringLiteral("<b>This shortcut conflicts with pre-set shortcuts in Lectrix.</b>")));
            EXPECT_TRUE(row->WarnText().contains(QStringLiteral("<b>You should change this shortcut.</b>\r\n\r\n")));
            EXPECT_TRUE(row->WarnText().contains(QStringLiteral("Main: Find again (Ctrl+F)")));
            // Both program captions on this key must be named in the warning.
            EXPECT_TRUE(row->WarnText().contains(QStringLiteral("Main: Find... (Ctrl+F)")));
            EXPECT_TRUE(row->RzToolButtonEdit->isEnabled());
        } else {
            EXPECT_TRUE(row->WarnText().isEmpty());
        }
    }
}

TEST_F(ShortcutEditorTest, DeleteAsksWithNoAsDefaultAndEditKeepsTheOrder)
{
    TFrameShortcutEditList list;
    list.Init(&Store, &AppShortcuts);
    TDialogAnswers answers;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString question;
    // This hook refers to local variables, so it must be replaced before they go out of scope, as
    // happens below.
    SetMessageBoxHook([&](const TovMessageBoxRequest &request) {
        defaultButton = request.DefaultButton;
        question = request.Text;
        return QMessageBox::No;
    });
    list.Rows().front()->RzToolButtonDelete->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_EQ(question, QStringLiteral("Delete shortcut \"Ctrl+K\" for \"%1?\"").arg(Store.GetItem(0).Caption()));
    // The answer was No, so the entry is still there after the events have run.
    EXPECT_EQ(Store.Count(), 1);
    SetMessageBoxHook([](const TovMessageBoxRequest &) { return QMessageBox::Yes; });
    list.Rows().front()->RzToolButtonDelete->click();
    // The click alone deletes nothing; the work waits for the event loop. That way a row is not
    // destroyed while the click of its own button is still being handled.
    EXPECT_EQ(Store.Count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(Store.Count(), 0);
    EXPECT_TRUE(list.Rows().isEmpty());
    SetMessageBoxHook(nullptr);

    // Editing keeps the shortcut's own key allowed and changes only that row.
    Store.Add(scCtrl | 'K', csaModule, ReferenceBible);
    Store.Add(scCtrl | scAlt | 'N', csaModule, FindBookByShortTitle(QStringLiteral("Nave")));
    // Captures the entry's own key again and answers OK only if the dialog finds it valid, so the
    // edit below fails if that key counts as taken.
    SetEditCustomShortcutHook([](TFormEditCustomShortcut &dialog) {
        dialog.CaptureShortcut(dialog.EditingFromShortcut());
        return dialog.Valid() ? int(mrOk) : int(mrCancel);
    });
    EXPECT_TRUE(EditCustomShortcut(Store, &AppShortcuts, 0));
    SetEditCustomShortcutHook([](TFormEditCustomShortcut &dialog) {
        dialog.CaptureShortcut(scCtrl | scAlt | 'J');
        return int(mrOk);
    });
    // The place of the Nave entry is looked up, not assumed to follow the order of adding.
    const int nave = Store.GetShortcutKey(0) == (scCtrl | scAlt | 'N') ? 0 : 1;
    EXPECT_TRUE(EditCustomShortcut(Store, &AppShortcuts, nave));
    // Read at the same index as before the edit: the key has changed, but the entry kept its
    // place.
    EXPECT_EQ(Store.GetShortcutKey(nave), TShortCut(scCtrl | scAlt | 'J'));
    // A new shortcut needs its module.
    SetEditCustomShortcutHook([](TFormEditCustomShortcut &dialog) {
        dialog.CaptureShortcut(scCtrl | scAlt | 'W');
        return int(mrOk);
    });
    // The hook answers OK, yet without a module nothing may be created.
    EXPECT_FALSE(NewCustomShortcut(Store, &AppShortcuts, nullptr));
    EXPECT_TRUE(NewCustomShortcut(Store, &AppShortcuts, BibleByShortTitle(QStringLiteral("WEB"))));
    // Two entries were added after the deletion and one was created here. The refused attempt left
    // nothing behind.
    EXPECT_EQ(Store.Count(), 3);
}

// A status of three lines shows whole: the dialog grows to hold it above the button strip.
TEST_F(ShortcutEditorTest, ALongStatusShowsWhole)
{
    TFormEditCustomShortcut dialog;
    dialog.SetManager(&Store);
    dialog.SetApplicationShortcutList(&AppShortcuts);
    dialog.SetModule(ReferenceBible);
    dialog.show();
    // Sizes are only meaningful once the window has been shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Ctrl+F gives the long conflict text, which needs more room than the dialog had at first.
    dialog.CaptureShortcut(scCtrl | 'F');
    QCoreApplication::processEvents();
    QLabel *status = dialog.LabelStatus;
    // Makes sure the text really wraps to two lines or more at this width; a one-line status would
    // prove nothing.
    ASSERT_GE(status->heightForWidth(status->width()), 2 * status->fontMetrics().height());
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    // Turns the label's lower edge into dialog coordinates, so it can be compared with the top of
    // the button strip. Touching it is allowed, overlapping is not.
    const int bottom = status->mapTo(&dialog, QPoint(0, status->height())).y();
    EXPECT_LE(bottom, dialog.PanelBottomButtons->y());
}
