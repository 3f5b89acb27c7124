// "Module in Module Sets": ticks for one module, a kind marker replaced by the other modules' titles, OK without a
// change, no sets at all, and "Configure Module Sets..." after applying.
#include "panels/lxDlg_ModuleRefSetList.h"
#include "panels/lxDlg_UserSets.h"
#include "panels/lxFrame_ModuleSetList.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "panels/lxIntf_ModuleRefSetList.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/panels/choosers/ChoosersTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the dialog that ticks the module sets holding one module, and checks the sets, the stored
// settings and the notifications afterwards. Each test hands WhileModal two functions: the second
// opens the dialog, the first acts inside it and has to close it. The results are then read from
// GlobalReferenceSets, from the calls logged by the fake main window, or from the recorded
// answers.
class ModuleRefSetList : public TChoosersTest
{
protected:
    static TFormModuleRefSetList *Dialog() { return OpenWindow<TFormModuleRefSetList>(); }
};

// A set marked as holding all commentaries cannot leave one out, so unticking MHCC has to turn the
// marker into a list of titles. With MHCC and the added "My Notes" loaded, that list is just "My
// Notes".
TEST_F(ModuleRefSetList, UntickingAKindMarkerKeepsTheOtherCommentaries)
{
    TFixtureModules modules;
    TLXCommentaryModule *notes = modules.AddCommentary(QStringLiteral("My Notes"), QStringLiteral("NOTES"));
    TLXReferenceSet *all = GlobalReferenceSets->New(QStringLiteral("All Commentaries"));
    all->SetAllCommentaries(true);
    TLXReferenceSet *greek = GlobalReferenceSets->New(QStringLiteral("Greek"));
    WhileModal(
        [&] {
            TFormModuleRefSetList *dialog = Dialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("MHCC in Module Sets"));
            EXPECT_EQ(dialog->LabelTitle->text(), QStringLiteral("[MHCC] ") + Library->MHCC->Title());
            EXPECT_TRUE(dialog->ButtonFullCfg->isVisible());
            TFrameModuleSetList *list = dialog->FrameModuleSetList1;
            ASSERT_EQ(list->Count(), 2);
            EXPECT_EQ(list->Set(0), all);
            EXPECT_TRUE(list->Ticked(0));
            EXPECT_FALSE(list->Ticked(1));
            // A double click beside the box toggles, as the box does.
            const QRect row = list->CheckListBoxSets->visualItemRect(list->CheckListBoxSets->item(0));
            QTest::mouseClick(list->CheckListBoxSets->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->CheckListBoxSets->viewport(), Qt::LeftButton, {}, row.center());
            EXPECT_FALSE(list->Ticked(0));
            // Ticking the second set as well makes OK change two sets at once, one losing the
            // module and one gaining it.
            list->SetTicked(1, true);
            dialog->OKBtn->click();
        },
        [&] { ShowModuleRefSetList(Library->MHCC, true); });
    EXPECT_EQ(all->ReferenceList().Items(), QStringList({notes->Title()}));
    EXPECT_TRUE(greek->ModuleInSet(Library->MHCC));
    // The first argument joins the GUIDs of the changed sets with a semicolon, in the order of the
    // list.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("RefSetChangeNotify")),
              QStringList({FakeArg(all->Guid()) + u';' + FakeArg(greek->Guid()), QString()}));
    // Reading into a new collection proves that OK wrote the sets to the settings and did not just
    // change them in memory.
    TLXReferenceSetCollection stored;
    stored.ReadFromRegIni(*Main->GetRzRegIniFilePrefs(), QStringLiteral("Reference Sets"));
    EXPECT_EQ(stored.Count(), 2);
    // Two sets changed, yet tabs and margin links are each refreshed once.
    EXPECT_EQ(Main->Log.Count(QStringLiteral("TabsChanged")), 1);
    EXPECT_EQ(Main->Log.Count(QStringLiteral("MarginLinksChanged")), 1);
}

TEST_F(ModuleRefSetList, OkWithoutChangesNeitherNotifiesNorWrites)
{
    // The module is in the set from the start, so its tick is already on and OK finds nothing to
    // apply. Making the set in code does not write the section either.
    GlobalReferenceSets->New(QStringLiteral("Greek"))->AddModule(Library->StrGrk);
    WhileModal([&] { Dialog()->OKBtn->click(); }, [&] { ShowModuleRefSetList(Library->StrGrk, true); });
    EXPECT_EQ(Main->Log.Count(QStringLiteral("RefSetChangeNotify")), 0);
    EXPECT_FALSE(Main->GetRzRegIniFilePrefs()->SectionExists(QStringLiteral("Reference Sets")));
    // Cancel changes nothing either.
    WhileModal(
        [&] {
            // The ticks are cleared first so that Cancel has a change to throw away.
            Dialog()->ButtonNone->click();
            Dialog()->CancelBtn->click();
        },
        [&] { ShowModuleRefSetList(Library->StrGrk, false); });
    EXPECT_TRUE(GlobalReferenceSets->GetReferenceSet(0)->ModuleInSet(Library->StrGrk));
}

TEST_F(ModuleRefSetList, WithoutSetsTheEditorOpensInstead)
{
    WhileModal(
        [&] {
            // SetUp left no sets, so the message is answered first and the window found here is
            // already the set editor, not the tick list.
            EXPECT_EQ(Dialog(), nullptr);
            ASSERT_NE(OpenWindow<TFormUserSets>(), nullptr);
            OpenWindow<TFormUserSets>()->close();
        },
        [&] { ShowModuleRefSetList(Library->KJV, true); });
    EXPECT_EQ(Answers->Texts(), QStringList({"You must create at least one module set first."}));
}

TEST_F(ModuleRefSetList, ConfigureAppliesThenOpensTheEditor)
{
    TLXReferenceSet *greek = GlobalReferenceSets->New(QStringLiteral("Greek"));
    // Starts as false, so the last check also fails when the editor never opens: a failed ASSERT
    // inside the inner function only leaves that function.
    bool editorSawTheTick = false;
    WhileModal(
        [&] {
            Dialog()->FrameModuleSetList1->SetTicked(0, true);
            // The editor is modal on top of the dialog, so a second WhileModal runs inside the
            // first. The tick set just before must reach the set before the editor reads it, or
            // StrHeb would show unchecked there.
            WhileModal(
                [&] {
                    TFormUserSets *editor = OpenWindow<TFormUserSets>();
                    ASSERT_NE(editor, nullptr);
                    editorSawTheTick = editor->FrameResourceTreeList1->GetChecked(Library->StrHeb);
                    editor->close();
                },
                [&] { Dialog()->ButtonFullCfg->click(); });
        },
        [&] { ShowModuleRefSetList(Library->StrHeb, true); });
    EXPECT_TRUE(greek->ModuleInSet(Library->StrHeb));
    EXPECT_TRUE(editorSawTheTick);
}

} // namespace
