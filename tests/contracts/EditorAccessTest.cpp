// The editor access procedures: refusal before registration, answers without a window, forwarding to the editor, and
// verse references written by the reference Bible (the default library's KJV).
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/doubles/FakeEditor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The KJV as the reference Bible for each test, and as the module being edited.
class EditorAccess : public TDefaultKJVTest
{
protected:
    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        ReferenceBible = Module;
    }
    // The abbreviation override a test installs is a local of its body, so the module must not
    // carry it into the next test. Resetting here also covers a test that stops early at a failed
    // ASSERT.
    void TearDown() override
    {
        ReferenceBible = nullptr;
        Module->SetBookAbbreviationOverride(nullptr);
    }
};

} // namespace

TEST(EditorAccessUnregistered, EveryAccessorRefuses)
{
    // These calls run with no editor registration in place. Arguments such as the null module are
    // only fillers: the refusal has to come whatever is passed.
    const std::pair<const char *, std::function<void()>> accessors[] = {
        {"GetEditorFormClass", [] { GetEditorFormClass(); }},
        {"EditorStartEditor", [] { EditorStartEditor(nullptr, 0); }},
        {"EditorIsEditing", [] { EditorIsEditing(); }},
        {"GetEditorEditingModule", [] { GetEditorEditingModule(); }},
        {"EditorInsertText", [] { EditorInsertText(QStringLiteral("x"), true); }},
        {"EditorInsertVerseRef", [] { EditorInsertVerseRef(1); }},
        {"EditorFocus", [] { EditorFocus(); }},
        {"EditorIsShowing", [] { EditorIsShowing(); }},
        {"EditorCloseQuery", [] { EditorCloseQuery(); }},
        {"EditorUpdateDesignScale", [] { EditorUpdateDesignScale(); }},
        {"EditorDoPaste", [] { EditorDoPaste(); }},
        {"EditorSameHWND", [] { EditorSameHWND(nullptr); }},
    };
    for (const auto &[name, call] : accessors) {
        // A try block is used because the message is checked as well as the type. ADD_FAILURE is
        // not fatal, so one accessor that fails to refuse does not hide the results of those after
        // it.
        try {
            call();
            ADD_FAILURE() << name << " did not refuse";
        } catch (const EEditorNotRegistered &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Form getter not registered.")) << name;
        }
    }
}

TEST(EditorAccessWithoutWindow, QueriesAnswerAsForNoEditorAndCreateNothing)
{
    // Registering makes the accessors usable but opens no window; Created() stays at 0 until
    // EditorStartEditor is called.
    TFakeEditorRegistration registration;
    QWidget other;
    EXPECT_FALSE(EditorIsEditing());
    EXPECT_FALSE(GetEditorEditingModule());
    EXPECT_FALSE(EditorIsShowing());
    // With no window there is nothing to object to closing, so the answer is true while the other
    // queries answer false.
    EXPECT_TRUE(EditorCloseQuery());
    EXPECT_FALSE(EditorSameHWND(&other));
    // From here to EditorDoPaste the calls are commands. Without a window they must do nothing:
    // neither throw nor open an editor to receive the text.
    EditorInsertText(QStringLiteral("<a>x</a>"), true);
    EditorInsertVerseRef(1);
    EditorFocus();
    EditorUpdateDesignScale();
    EditorDoPaste();
    EXPECT_EQ(registration.Created(), 0);
    EXPECT_EQ(registration.Editor(), nullptr);
}

TEST(EditorAccessWithoutWindow, RegisteredClassRecognisesTheEditorAndMakesATemporaryOne)
{
    TFakeEditorRegistration registration;
    const TEditorFormClass formClass = GetEditorFormClass();
    // Fatal on failure, because the inherits checks below are meaningless without a meta-object.
    ASSERT_NE(formClass.MetaObject, nullptr);
    // The caller owns the temporary editor. It is not counted by Created() and does not become the
    // registered window.
    const std::unique_ptr<QWidget> temporary = formClass.CreateTemporary();
    EXPECT_TRUE(temporary->metaObject()->inherits(formClass.MetaObject));
    QWidget other;
    EXPECT_FALSE(other.metaObject()->inherits(formClass.MetaObject));
    EXPECT_EQ(registration.Created(), 0);
}

TEST_F(EditorAccess, StartEditorCreatesTheWindowOnceAndAccessorsReachIt)
{
    TFakeEditorRegistration registration;
    EditorStartEditor(Module, 17);
    ASSERT_NE(registration.Editor(), nullptr);
    TFakeEditor &editor = *registration.Editor();
    EXPECT_TRUE(EditorIsEditing());
    EXPECT_EQ(GetEditorEditingModule(), TLXModuleRef(Module));
    EXPECT_EQ(editor.EditingEntry, 17);
    EXPECT_TRUE(EditorSameHWND(&editor));

    EditorInsertText(QStringLiteral("<a href=\"x\">x</a>"), false);
    // Only this insertion passes true, and the log below shows a single FocusEditor() right after
    // its text. The flag therefore asks for focus once the text is in.
    EditorInsertText(QStringLiteral("y"), true);
    // EditorCloseQuery passes on the editor's own answer, so a refusal here must come back as
    // false.
    editor.CloseAllowed = false;
    EXPECT_FALSE(EditorCloseQuery());
    EXPECT_EQ(editor.Log.Lines(), QStringList({"StartEditor(KJV, 17)", "InsertResourceLink(<a href=\"x\">x</a>)",
                                               "InsertResourceLink(y)", "FocusEditor()", "CloseQuery()"}));

    // A second start while the window exists reuses it, so the creation count stays at 1.
    EditorStartEditor(Module, 18);
    EXPECT_EQ(registration.Created(), 1);
}

TEST_F(EditorAccess, IdleEditorStillTakesTextButNoVerseReference)
{
    TFakeEditorRegistration registration;
    EditorStartEditor(Module, 1);
    // The window stays open but no longer edits a module. Plain text needs only the window,
    // whereas a verse reference also needs editing in progress, so only "text" arrives below.
    registration.Editor()->StopEditing();
    EXPECT_FALSE(EditorIsEditing());
    EXPECT_FALSE(GetEditorEditingModule());
    EditorInsertText(QStringLiteral("text"), false);
    EditorInsertVerseRef(1);
    EXPECT_EQ(registration.Editor()->Inserted, QStringList({"text"}));
}

TEST_F(EditorAccess, ClosedWindowIsGoneUntilTheNextStart)
{
    TFakeEditorRegistration registration;
    EditorStartEditor(Module, 1);
    // After closing, the accessors answer as if no window had ever been opened. The next start
    // makes a new one, and Created() is a running total, hence 2.
    registration.CloseEditor();
    EXPECT_FALSE(EditorIsEditing());
    EXPECT_TRUE(EditorCloseQuery());
    EditorStartEditor(Module, 2);
    EXPECT_EQ(registration.Created(), 2);
}

TEST_F(EditorAccess, VerseReferencesArriveAsTheKJVWritesThem)
{
    TFakeEditorRegistration registration;
    EditorStartEditor(Module, 0);
    TFakeEditor &editor = *registration.Editor();
    const int jude3 = Module->GetVerseNum(65, 1, 3);
    // Valid verses run from 1 to 31102, so 0, 31103 and -5 are dropped without an error and four
    // of the seven arrive. Each is written as #reference# plus a space. Jude has one chapter, so
    // chapter 1 verse 3 becomes "Jude 3".
    for (int verse : {0, 1, 26137, 31102, 31103, jude3, -5})
        EditorInsertVerseRef(verse);
    EXPECT_EQ(editor.Inserted, QStringList({"#Gen 1:1# ", "#John 3:16# ", "#Rev 22:21# ", "#Jude 3# "}));
    // One focus call for each reference inserted; the three rejected numbers must not move the
    // focus either.
    EXPECT_EQ(editor.Log.Count(QStringLiteral("FocusEditor")), 4);

    TLXBibleBooksOverride overrides;
    overrides.SetOverrideName(43, QStringLiteral("Jn"));
    // The abbreviation is looked up at insertion time, so an override set while the editor is open
    // changes the next reference: book 43 turns from John into Jn.
    Module->SetBookAbbreviationOverride(&overrides);
    EditorInsertVerseRef(26137);
    EXPECT_EQ(editor.Inserted.last(), QStringLiteral("#Jn 3:16# "));
}

TEST_F(EditorAccess, NoReferenceBibleInsertsNothing)
{
    TFakeEditorRegistration registration;
    EditorStartEditor(Module, 0);
    // Undoes the fixture's setting after editing has begun, so the missing reference Bible is the
    // only reason for nothing to be inserted.
    ReferenceBible = nullptr;
    EditorInsertVerseRef(1);
    EXPECT_TRUE(registration.Editor()->Inserted.isEmpty());
}
