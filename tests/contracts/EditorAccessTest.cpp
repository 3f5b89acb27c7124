// The editor access procedures: refusal before registration, answers without a window, and forwarding to the editor.
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "tests/support/doubles/FakeEditor.h"

#include <gtest/gtest.h>

#include <functional>

TEST(EditorAccess, EveryAccessorRefusesBeforeRegistration)
{
    const std::pair<const char *, std::function<void()>> accessors[] = {
        {"GetEditorFormClass", [] { GetEditorFormClass(); }},
        {"EditorStartEditor", [] { EditorStartEditor(nullptr, 0); }},
        {"EditorIsEditing", [] { EditorIsEditing(); }},
        {"GetEditorEditingModule", [] { GetEditorEditingModule(); }},
        {"EditorInsertText", [] { EditorInsertText(QStringLiteral("x"), true); }},
        {"EditorFocus", [] { EditorFocus(); }},
        {"EditorIsShowing", [] { EditorIsShowing(); }},
        {"EditorCloseQuery", [] { EditorCloseQuery(); }},
        {"EditorUpdateDesignScale", [] { EditorUpdateDesignScale(); }},
        {"EditorDoPaste", [] { EditorDoPaste(); }},
        {"EditorSameHWND", [] { EditorSameHWND(nullptr); }},
    };
    for (const auto &[name, call] : accessors) {
        try {
            call();
            ADD_FAILURE() << name << " did not refuse";
        } catch (const EEditorNotRegistered &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Form getter not registered.")) << name;
        }
    }
}

TEST(EditorAccess, WithoutWindowQueriesAnswerAsForNoEditorAndCreateNothing)
{
    TFakeEditorRegistration registration;
    QWidget other;
    EXPECT_FALSE(EditorIsEditing());
    EXPECT_EQ(GetEditorEditingModule(), nullptr);
    EXPECT_FALSE(EditorIsShowing());
    EXPECT_TRUE(EditorCloseQuery());
    EXPECT_FALSE(EditorSameHWND(&other));
    EditorInsertText(QStringLiteral("<a>x</a>"), true);
    EditorFocus();
    EditorUpdateDesignScale();
    EditorDoPaste();
    EXPECT_EQ(registration.Created(), 0);
    EXPECT_EQ(registration.Editor(), nullptr);
}

TEST(EditorAccess, StartEditorCreatesTheWindowOnceAndAccessorsReachIt)
{
    TFakeEditorRegistration registration;
    TObject module;
    EditorStartEditor(&module, 17);
    ASSERT_NE(registration.Editor(), nullptr);
    TFakeEditor &editor = *registration.Editor();
    EXPECT_TRUE(EditorIsEditing());
    EXPECT_EQ(GetEditorEditingModule(), &module);
    EXPECT_EQ(editor.EditingEntry, 17);
    EXPECT_TRUE(EditorSameHWND(&editor));

    EditorInsertText(QStringLiteral("<a href=\"x\">x</a>"), false);
    EditorInsertText(QStringLiteral("y"), true);
    editor.CloseAllowed = false;
    EXPECT_FALSE(EditorCloseQuery());
    EXPECT_EQ(editor.Log.Names(),
              QStringList({"StartEditor", "InsertResourceLink", "InsertResourceLink", "FocusEditor", "CloseQuery"}));

    EditorStartEditor(&module, 18);
    EXPECT_EQ(registration.Created(), 1);
}

TEST(EditorAccess, IdleEditorStillTakesTextButEditsNothing)
{
    TFakeEditorRegistration registration;
    TObject module;
    EditorStartEditor(&module, 1);
    registration.Editor()->StopEditing();
    EXPECT_FALSE(EditorIsEditing());
    EXPECT_EQ(GetEditorEditingModule(), nullptr);
    EditorInsertText(QStringLiteral("text"), false);
    EXPECT_EQ(registration.Editor()->Inserted, QStringList({"text"}));
}

TEST(EditorAccess, ClosedWindowIsGoneUntilTheNextStart)
{
    TFakeEditorRegistration registration;
    TObject module;
    EditorStartEditor(&module, 1);
    registration.CloseEditor();
    EXPECT_FALSE(EditorIsEditing());
    EXPECT_TRUE(EditorCloseQuery());
    EditorStartEditor(&module, 2);
    EXPECT_EQ(registration.Created(), 2);
}

TEST(EditorAccess, RegisteredClassRecognisesTheEditorAndMakesATemporaryOne)
{
    TFakeEditorRegistration registration;
    const TEditorFormClass formClass = GetEditorFormClass();
    ASSERT_NE(formClass.MetaObject, nullptr);
    const std::unique_ptr<QWidget> temporary = formClass.CreateTemporary();
    EXPECT_TRUE(temporary->metaObject()->inherits(formClass.MetaObject));
    QWidget other;
    EXPECT_FALSE(other.metaObject()->inherits(formClass.MetaObject));
    EXPECT_EQ(registration.Created(), 0);
}
