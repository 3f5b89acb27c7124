// The Module Sets editor in whole runs: a first set made from nothing, the naming rules, renames, deleting the set
// that controls the tabs, kind markers replaced by titles, the ways out with and without changes, the status icons,
// and set names that survive the settings store.
#include "engine/bible/LX5Bible.h"
#include "panels/lxBalloonHint.h"
#include "panels/lxDlg_UserSets.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/panels/choosers/ChoosersTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the module sets editor through complete modal runs with scripted dialog answers, then
// checks what reached GlobalReferenceSets, the two controlling GUIDs, the main window's call log
// and the settings store. A test seeds the global sets, calls Run, and acts on the editor inside
// the callback. Answers has to be filled before the action that raises a prompt or message. Edits
// stay in the editor's working copy until they are applied, so checks inside the callback see the
// pending state and checks after Run see what was kept or dropped.
class UserSets : public TChoosersTest
{
protected:
    // Tests call this before, during and after a run and rely on getting the same form: a
    // selection set beforehand is used by the run, and ChangesApplied or Canceled is read once it
    // has closed.
    static TFormUserSets *Editor() { return FormUserSetsInstance(); }

    // Runs the editor; during acts in it and must close it.
    void Run(const std::function<void(TFormUserSets &editor)> &during, bool collapseBibles = false)
    {
        // Execute does not return until the editor is closed, so the actions have to be handed
        // over before it starts.
        WhileModal([&] { during(*Editor()); }, [&] { Editor()->Execute(collapseBibles); });
    }

    // The names of the sets in the editor's list, top to bottom.
    static QStringList ListNames(const TFormUserSets &editor)
    {
        // Read from the widget, not from the collection, so that the order compared is the
        // displayed one: Gospels, made after Greek and Hebrew, is expected above them.
        QStringList names;
        for (int i = 0; i < editor.ListBoxSetList->count(); ++i)
            names << editor.ListBoxSetList->item(i)->text();
        return names;
    }

    static QStringList Titles(const TLXReferenceSet &set) { return set.ReferenceList().Items(); }

    // The module sets as the settings store now holds them.
    TLXReferenceSetCollection StoredSets() const
    {
        // A new collection filled from the store alone, so a value that was changed in memory but
        // never written cannot pass.
        TLXReferenceSetCollection stored;
        stored.ReadFromRegIni(*Main->GetRzRegIniFilePrefs(), QStringLiteral("Reference Sets"));
        return stored;
    }

    void Tick(TFormUserSets &editor, TLXModuleRef module)
    {
        // The state changes before the signal goes out, so a handler that reads the tree finds the
        // new tick. SetChecked is a call from code, which is why the user's signal is raised by
        // hand.
        editor.FrameResourceTreeList1->SetChecked(module, true);
        // What a click on the box raises, after the click.
        Q_EMIT editor.FrameResourceTreeList1->CheckStateChangedByUser();
    }
};

TEST_F(UserSets, FirstSetFromNothingControlsTheTabsAndIsWritten)
{
    // The two blanks on each side must be gone in the list and in the stored name, so this one
    // answer tests trimming as well as creation.
    Answers->PromptTexts = {QStringLiteral("  Greek  ")};
    Run([&](TFormUserSets &editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Module Sets"));
        EXPECT_EQ(editor.ListBoxSetList->count(), 0);
        EXPECT_FALSE(editor.FrameResourceTreeList1->isEnabled());
        EXPECT_EQ(editor.StatusText(), QStringLiteral("Create a new module set to get started."));
        EXPECT_TRUE(editor.BalloonHint->Showing());
        EXPECT_EQ(editor.BalloonHint->Title(), QStringLiteral("Create a new Module Set"));
        EXPECT_EQ(editor.BalloonHint->Target(), editor.ButtonNew);
        EXPECT_FALSE(editor.ActionCopySet->isEnabled());
        // The number follows the state of the tabs choice: 18 while there is no set, 3 below once
        // the new set has been given the tabs.
        EXPECT_EQ(editor.TabStatusImageIndex(), 18);
        EXPECT_EQ(editor.LinkStatusImageIndex(), 21);

        editor.ButtonNew->click();
        // ASSERT_EQ returns from the lambda only, not from the test. It keeps Prompts[0] from
        // being read when no prompt was raised.
        ASSERT_EQ(Answers->Prompts.size(), 1u);
        EXPECT_EQ(Answers->Prompts[0].Caption, QStringLiteral("New Module Set"));
        EXPECT_EQ(Answers->Prompts[0].Prompt, QStringLiteral("What do you wish to call this set?"));
        // The proposed number fits the count of sets plus one: no sets give 1 here, and the two
        // sets of the naming test give 3.
        EXPECT_EQ(Answers->Prompts[0].Value, QStringLiteral("Module Set 1"));
        EXPECT_EQ(ListNames(editor), QStringList({"Greek"}));
        EXPECT_EQ(editor.LabelRefSetTitle->text(), QStringLiteral("Greek"));
        EXPECT_TRUE(editor.FrameResourceTreeList1->isEnabled());
        EXPECT_EQ(editor.BalloonHint->Title(), QStringLiteral("Add library items."));
        EXPECT_EQ(editor.StatusText(),
                  QStringLiteral("The selected module set is empty. Add references by checking items on the right."));

        // The order of the two ticks is also the order in which the titles are expected in the
        // finished set.
        Tick(editor, Library->StrGrk);
        Tick(editor, Library->StrHeb);
        EXPECT_FALSE(editor.BalloonHint->Showing());
        editor.CheckBoxTabs->click();
        EXPECT_EQ(editor.StatusText(), QStringLiteral("This module set will control which library tabs are visible."));
        EXPECT_EQ(editor.TabStatusImageIndex(), 3);
        editor.ButtonOK->click();
    });
    // Checked with ASSERT because the lines below dereference set 0.
    ASSERT_EQ(GlobalReferenceSets->Count(), 1);
    const TLXReferenceSet *greek = GlobalReferenceSets->GetReferenceSet(0);
    EXPECT_EQ(GlobalReferenceSets->GetReferenceSetName(0), QStringLiteral("Greek"));
    EXPECT_EQ(Titles(*greek), QStringList({Library->StrGrk->Title(), Library->StrHeb->Title()}));
    EXPECT_EQ(RefSetControlTabs, greek->Guid());
    EXPECT_TRUE(RefSetControlLinks.isNull());
    EXPECT_TRUE(Editor()->ChangesApplied());
    EXPECT_FALSE(Editor()->Canceled());
    EXPECT_EQ(Editor()->SelectedSet(), greek);
    // The arguments fit the GUID in control of the tabs after and before the run: Greek and
    // nothing here, nothing and the deleted GUID in the deletion test.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("RefSetChangeNotify")),
              QStringList({FakeArg(greek->Guid()), QString()}));
    // Two ticks and a click on the box still lead to one write and one tabs update, because they
    // take effect together on OK.
    EXPECT_EQ(Main->Log.Count(QStringLiteral("SettingsWriteVisibleTabs")), 1);
    EXPECT_EQ(Main->Log.Count(QStringLiteral("TabsChanged")), 1);
    const TLXReferenceSetCollection stored = StoredSets();
    ASSERT_EQ(stored.Count(), 1);
    // The stored set is a different object from greek, so titles and GUID are compared instead of
    // pointers.
    EXPECT_EQ(Titles(*stored.GetReferenceSet(0)), Titles(*greek));
    EXPECT_EQ(stored.GetReferenceSet(0)->Guid(), greek->Guid());
    EXPECT_FALSE(QDir(Main->AutoSaveSettingsFolder()).entryList(QDir::Files).isEmpty());
    // The working copy is gone between runs.
    EXPECT_EQ(Editor()->WorkingRefSets(), nullptr);
}

TEST_F(UserSets, NamesMustBeUniqueAmongSetsAndModules)
{
    GlobalReferenceSets->New(QStringLiteral("Greek"));
    GlobalReferenceSets->New(QStringLiteral("Hebrew"));
    // One answer per prompt, in order: "greek" collides with Greek despite its case, "KJV" is a
    // module's name, "Gos\npels\t" is cleaned to Gospels and accepted, and the empty optional
    // cancels the copy prompt further down.
    Answers->PromptTexts = {QStringLiteral("greek"), QStringLiteral("KJV"), QStringLiteral("Gos\npels\t"),
                            std::nullopt};
    Run([&](TFormUserSets &editor) {
        EXPECT_EQ(editor.ListBoxSetList->currentRow(), 0);
        EXPECT_EQ(editor.StatusText(), QStringLiteral("The selected module set is empty. Add references by checking "
                                                      "items on the right."));
        editor.ActionNewSet->trigger();
        // A single trigger uses up three prompts, since each refusal asks again: two refusals and
        // the accepted name.
        ASSERT_EQ(Answers->Prompts.size(), 3u);
        // A refused new name is not offered again; the prompt returns to the generated one.
        // Renaming behaves differently and proposes the rejected text.
        for (const TovTextPromptRequest &prompt : Answers->Prompts)
            EXPECT_EQ(prompt.Value, QStringLiteral("Module Set 3"));
        // One message for each refused name. This QStringList constructor makes two copies of the
        // same text.
        EXPECT_EQ(Answers->Texts(), QStringList(2, QStringLiteral("That name is already in use in Lectrix.\nPlease use "
                                                                  "a unique name for the set.")));
        EXPECT_EQ(Answers->MessageBoxes[0].TextFormat, Qt::PlainText);
        EXPECT_EQ(ListNames(editor), QStringList({"Gospels", "Greek", "Hebrew"}));
        EXPECT_EQ(editor.ListBoxSetList->currentItem()->text(), QStringLiteral("Gospels"));
        // Cancelled: nothing more.
        editor.ActionCopySet->trigger();
        EXPECT_EQ(Answers->Prompts.back().Caption, QStringLiteral("Copy Gospels"));
        EXPECT_EQ(editor.ListBoxSetList->count(), 3);
        // The new Gospels set is an unsaved change, so Cancel asks first and needs a Yes to close
        // the editor.
        Answers->Buttons = {QMessageBox::Yes};
        editor.ButtonCancel->click();
    });
    EXPECT_TRUE(Editor()->Canceled());
    // Gospels existed in the working copy alone, so the global collection still has its two
    // original sets.
    EXPECT_EQ(GlobalReferenceSets->Count(), 2);
}

TEST_F(UserSets, RenameAcceptsANewCaseAndRefusesAnotherSetsName)
{
    GlobalReferenceSets->New(QStringLiteral("Greek"));
    GlobalReferenceSets->New(QStringLiteral("Hebrew"));
    // "hebrew" matches the other set without regard to case and is refused. "GREEK" matches only
    // the set being renamed, which must not count as a collision with itself.
    Answers->PromptTexts = {QStringLiteral("hebrew"), QStringLiteral("GREEK")};
    Run([&](TFormUserSets &editor) {
        // Rename acts on the selected set, so the row is chosen explicitly.
        editor.ListBoxSetList->setCurrentRow(0);
        editor.ActionRenameSet->trigger();
        ASSERT_EQ(Answers->Prompts.size(), 2u);
        EXPECT_EQ(Answers->Prompts[0].Caption, QStringLiteral("Rename Greek"));
        EXPECT_EQ(Answers->Prompts[0].Prompt, QStringLiteral("Enter the new name for this set:"));
        EXPECT_EQ(Answers->Prompts[0].Value, QStringLiteral("Greek"));
        // After a refusal the rejected text is proposed.
        EXPECT_EQ(Answers->Prompts[1].Value, QStringLiteral("hebrew"));
        EXPECT_EQ(ListNames(editor), QStringList({"GREEK", "Hebrew"}));
        EXPECT_EQ(editor.LabelRefSetTitle->text(), QStringLiteral("GREEK"));
        editor.ButtonOK->click();
    });
    EXPECT_EQ(GlobalReferenceSets->GetReferenceSetName(0), QStringLiteral("GREEK"));
    EXPECT_EQ(StoredSets().GetReferenceSetName(0), QStringLiteral("GREEK"));
}

TEST_F(UserSets, DeletingTheControllingSetEmptiesTheTabsChoice)
{
    TLXReferenceSet *greek = GlobalReferenceSets->New(QStringLiteral("Greek"));
    greek->AddModule(Library->StrGrk);
    GlobalReferenceSets->New(QStringLiteral("Other"));
    RefSetControlTabs = greek->Guid();
    // Copied before the run, because the set behind the pointer is deleted by it while its GUID is
    // still needed for the last check.
    const QUuid deleted = greek->Guid();
    Main->TabsMatchRefSet = true;
    // The set passed in belongs to the global collection, while the run edits a copy, so the
    // selection is verified by name inside the callback.
    Editor()->SetSelectedSet(greek);
    Run([&](TFormUserSets &editor) {
        EXPECT_EQ(editor.ListBoxSetList->currentItem()->text(), QStringLiteral("Greek"));
        EXPECT_TRUE(editor.CheckBoxTabs->isChecked());
        EXPECT_TRUE(editor.PaintBoxTabs->NormalLook());
        EXPECT_FALSE(editor.PaintBoxLinks->NormalLook());
        EXPECT_EQ(editor.TabStatusImageIndex(), 20);
        Answers->Buttons = {QMessageBox::Yes};
        editor.ActionDeleteSet->trigger();
        ASSERT_EQ(Answers->MessageBoxes.size(), 1u);
        EXPECT_EQ(Answers->MessageBoxes[0].Text,
                  QStringLiteral("Are you sure you wish to delete module set \"Greek?\""));
        // With No as the default, pressing Enter by habit keeps the set.
        EXPECT_EQ(Answers->MessageBoxes[0].DefaultButton, QMessageBox::No);
        EXPECT_EQ(ListNames(editor), QStringList({"Other"}));
        // The editor's own choice is emptied at once, without waiting for OK. The icon goes from
        // 20 to 19 with it.
        EXPECT_TRUE(editor.LocalRefSetControlTabs().isNull());
        EXPECT_EQ(editor.TabStatusImageIndex(), 19);
        editor.ButtonOK->click();
    });
    EXPECT_TRUE(RefSetControlTabs.isNull());
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("RefSetChangeNotify")), QStringList({QString(), FakeArg(deleted)}));
    EXPECT_EQ(StoredSets().Count(), 1);
}

TEST_F(UserSets, UntickingOneBibleReplacesTheKindMarker)
{
    TLXReferenceSet *bibles = GlobalReferenceSets->New(QStringLiteral("Bibles"));
    // This stores one marker that stands for the whole kind instead of a title for each Bible.
    bibles->SetAllBibles(true);
    Run([&](TFormUserSets &editor) {
        // The group node is addressed by the address of the module list it shows; the marker
        // appears as a tick on that node.
        EXPECT_TRUE(editor.FrameResourceTreeList1->GetChecked(&BibleModules));
        // With one Bible left out, the marker would no longer be true, so the set has to name the
        // remaining Bibles one by one.
        editor.FrameResourceTreeList1->SetChecked(Library->WEB, false);
        Q_EMIT editor.FrameResourceTreeList1->CheckStateChangedByUser();
        editor.ButtonOK->click();
    });
    QStringList titles = {Library->KJV->Title(), Library->KJVSL->Title()};
    // The expected titles are sorted without regard to case to match the order the set lists them
    // in, so the test does not depend on how the titles are spelled.
    titles.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Titles(*GlobalReferenceSets->GetReferenceSet(0)), titles);
}

TEST_F(UserSets, CancelAnsweredNoKeepsTheWindowAndItsChanges)
{
    GlobalReferenceSets->New(QStringLiteral("Greek"));
    Run([&](TFormUserSets &editor) {
        Tick(editor, Library->StrGrk);
        // No answers the question whether to cancel, so it means stay in the editor.
        Answers->Buttons = {QMessageBox::No};
        // Escape cancels as the Cancel button does.
        QTest::keyClick(editor.ListBoxSetList, Qt::Key_Escape);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(Answers->MessageBoxes.back().Text,
                  QStringLiteral("Are you sure you want to cancel without saving the changes you made?"));
        EXPECT_TRUE(editor.ChangesPending());
        EXPECT_TRUE(editor.FrameResourceTreeList1->GetChecked(Library->StrGrk));
        // The queue is filled again because the second attempt to cancel raises its own question.
        Answers->Buttons = {QMessageBox::Yes};
        editor.ButtonCancel->click();
    });
    EXPECT_TRUE(Editor()->Canceled());
    EXPECT_FALSE(Editor()->ChangesApplied());
    // The tick was made in the working copy, so cancelling leaves the global set as empty as it
    // was.
    EXPECT_TRUE(GlobalReferenceSets->GetReferenceSet(0)->Empty());
    EXPECT_EQ(Main->Log.Count(QStringLiteral("RefSetChangeNotify")), 0);
}

TEST_F(UserSets, TitleBarCloseAsksOnlyWithChanges)
{
    GlobalReferenceSets->New(QStringLiteral("Greek"));
    Run([&](TFormUserSets &editor) { editor.close(); });
    EXPECT_TRUE(Answers->MessageBoxes.empty());
    EXPECT_FALSE(Editor()->ChangesApplied());
    // Closing an unchanged editor is a third outcome, neither applied nor cancelled; callers
    // cannot take one flag as the opposite of the other.
    EXPECT_FALSE(Editor()->Canceled());

    Run([&](TFormUserSets &editor) {
        Tick(editor, Library->Nave);
        // The two answers serve two attempts: Cancel refuses the first close, Yes saves and lets
        // the second through.
        Answers->Buttons = {QMessageBox::Cancel, QMessageBox::Yes};
        editor.close();
        EXPECT_TRUE(editor.isVisible()) << "Cancel keeps the window open";
        editor.close();
    });
    // The first run raised no message, so both of these come from the second.
    ASSERT_EQ(Answers->MessageBoxes.size(), 2u);
    EXPECT_EQ(Answers->MessageBoxes[0].Text, QStringLiteral("Do you want to save module set changes?"));
    EXPECT_EQ(Answers->MessageBoxes[0].DefaultButton, QMessageBox::Yes);
    EXPECT_TRUE(Editor()->ChangesApplied());
    EXPECT_EQ(Titles(*GlobalReferenceSets->GetReferenceSet(0)), QStringList({Library->Nave->Title()}));
}

TEST_F(UserSets, IconClicksToggleTheirOwnBoxAndTheMessagesSayBe)
{
    TLXReferenceSet *greek = GlobalReferenceSets->New(QStringLiteral("Greek"));
    RefSetControlLinks = greek->Guid();
    Run([&](TFormUserSets &editor) {
        EXPECT_TRUE(editor.CheckBoxLinks->isChecked());
        // A double click as a widget gets it: a click, then the double-click event for the second press.
        QTest::mouseClick(editor.PaintBoxTabs, Qt::LeftButton);
        QTest::mouseDClick(editor.PaintBoxTabs, Qt::LeftButton);
        // The box starts clear, the click sets it and the double-click event clears it. If the
        // second press were ignored, it would still be set here.
        EXPECT_FALSE(editor.CheckBoxTabs->isChecked()) << "both presses of the double click toggle";
        EXPECT_TRUE(editor.CheckBoxLinks->isChecked());
        QTest::mouseClick(editor.PaintBoxTabs, Qt::LeftButton);
        EXPECT_TRUE(editor.CheckBoxTabs->isChecked());
        // The box is set at this point, so this click clears it and brings up the "no longer"
        // message.
        editor.CheckBoxTabs->click();
        EXPECT_EQ(editor.StatusText(), QStringLiteral("Visible library tabs will no longer be controlled by a module "
                                                      "set, and can be changed on the main Tabs menu."));
        editor.CheckBoxLinks->click();
        EXPECT_EQ(editor.StatusText(), QStringLiteral("Bible margin links will no longer be controlled by a module "
                                                      "set, and can be changed on the main Bible menu."));
        EXPECT_EQ(editor.LinkStatusImageIndex(), 23);
        editor.ButtonOK->click();
    });
    EXPECT_TRUE(RefSetControlLinks.isNull());
}

TEST_F(UserSets, BrokenStoredStateLoadsQuietly)
{
    // A controlling GUID that names no set, a title no module has, and two sets sharing one GUID.
    TRzRegIniFile &store = *Main->GetRzRegIniFilePrefs();
    const QString section = QStringLiteral("Reference Sets");
    // Written by hand in the layout the reader expects: RefSets lists the names, a set's position
    // is the key of its items, and the same number with "_guid" is the key of its GUID.
    store.WriteString(section, QStringLiteral("RefSets"), QStringLiteral("One,Two"));
    store.WriteString(section, QStringLiteral("0"), QStringLiteral("No Such Module,?BIBLES"));
    store.WriteString(section, QStringLiteral("1"), QStringLiteral("StrGrk"));
    const QString guid = QUuid::createUuid().toString();
    store.WriteString(section, QStringLiteral("0_guid"), guid);
    store.WriteString(section, QStringLiteral("1_guid"), guid);
    GlobalReferenceSets->ReadFromRegIni(store, section);
    // Neither the unknown title nor the repeated GUID may make a set disappear on reading.
    ASSERT_EQ(GlobalReferenceSets->Count(), 2);
    RefSetControlTabs = QUuid::createUuid();
    Run([&](TFormUserSets &editor) {
        EXPECT_EQ(ListNames(editor), QStringList({"One", "Two"}));
        EXPECT_EQ(editor.TabStatusImageIndex(), 3);
        // A lookup by GUID could answer with One, as both sets share it. The label has to follow
        // the chosen row.
        editor.ListBoxSetList->setCurrentRow(1);
        EXPECT_EQ(editor.LabelRefSetTitle->text(), QStringLiteral("Two"));
        editor.close();
    });
}

TEST_F(UserSets, SetNamesSurviveTheSettingsStore)
{
    // Each name strains the written form in its own way: length, quotes with a comma, outer
    // blanks, adjacent commas, and letters outside the Latin alphabet.
    const QStringList names = {QString(300, u'x'), QStringLiteral("Ελληνικά, \"quoted\""),
                               QStringLiteral("  outer blanks  "), QStringLiteral("a,b,,c"),
                               QStringLiteral("日本語の聖書")};
    for (const QString &name : names)
        GlobalReferenceSets->New(name)->AddModule(Library->Nave);
    TRzRegIniFile &store = *Main->GetRzRegIniFilePrefs();
    GlobalReferenceSets->WriteToRegIni(store, QStringLiteral("Reference Sets"));
    TLXReferenceSetCollection read;
    read.ReadFromRegIni(store, QStringLiteral("Reference Sets"));
    // A name split at its commas would raise the count above five. The check also keeps the index
    // valid for both collections in the loop.
    ASSERT_EQ(read.Count(), names.size());
    for (int i = 0; i < read.Count(); ++i) {
        // The reference is the collection that was written, so the order and spelling it held in
        // memory are what must come back.
        EXPECT_EQ(read.GetReferenceSetName(i), GlobalReferenceSets->GetReferenceSetName(i));
        EXPECT_EQ(read.GetReferenceSet(i)->Guid(), GlobalReferenceSets->GetReferenceSet(i)->Guid());
    }
    // A typed name loses its control characters (a line break would split its settings line) and outer blanks.
    EXPECT_EQ(CleanRefSetName(QStringLiteral(" \tMy\r\nSet\u2028 ")), QStringLiteral("MySet"));
}

} // namespace
