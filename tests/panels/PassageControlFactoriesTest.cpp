// The passage selector and the Bibles-only module select button as the windows of lower subsystems make and use them
// through the shell contracts.
#include "panels/lxPassageControlFactories.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxPassageControls.h"
#include "engine/bible/LX5Bible.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace {

class PassageControlFactories : public TDefaultKJVTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the helper made below needs Module.
        TDefaultKJVTest::SetUp();
        // A copy taken before the install, so that TearDown can put the global factories back for
        // other tests. The leading :: is needed because inside this class the plain name means the
        // class itself.
        FOldFactories = ::PassageControlFactories();
        InstallPassageControlFactories();
        BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*Module);
    }
    void TearDown() override
    {
        // The helper was built on this fixture's Module and is held by a global, so it is released
        // before the fixture goes.
        BibleInfoHelperIntf.reset();
        ::PassageControlFactories() = FOldFactories;
    }

    // Parent of the controls the tests create, which is why no test deletes them. It is destroyed
    // after TearDown, so the controls outlive the restored factories.
    QWidget Window;

private:
    TlxPassageControlFactories FOldFactories;
};

} // namespace

TEST_F(PassageControlFactories, TheSelectorIsThePanelsPassageSelectorWithTheWindowsChoices)
{
    TlxPassageSelectorOptions options;
    options.MenuKinds = {pmkEntireBible, pmkBook};
    options.LiveUpdate = false;
    IlxPassageSelector *selector = NewPassageSelector(&Window, options);
    auto *control = dynamic_cast<TlxPassageSelector *>(selector->Widget());
    // Stops here if the factory made some other widget, as the lines below use the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &Window);
    // Each menu kind of the contract becomes one bit in the control's own set.
    EXPECT_EQ(control->MenuPassageTypes, PassageTypeBit(ptEntireBible) | PassageTypeBit(ptBook));
    EXPECT_FALSE(control->LiveUpdate);
    selector->SetTextHint(QStringLiteral("Passage"));
    EXPECT_EQ(control->placeholderText(), QStringLiteral("Passage"));

    int changes = 0;
    selector->SetOnPassageChanged([&changes] { ++changes; });
    const TVerseRangeList john3{{Module->GetVerseNum(43, 3, 1), Module->GetVerseNum(43, 3, 36)}};
    selector->SetPassage(john3);
    EXPECT_EQ(selector->Passage(), john3);
    EXPECT_EQ(control->text(), QStringLiteral("John 3"));
    // Setting a passage from code must not call back; only the user's changes are reported.
    EXPECT_EQ(changes, 0);
    // The user types a reference and presses Enter.
    Window.show();
    control->setFocus();
    // Selects "John 3" so that the typed text replaces it and is not added to it.
    control->selectAll();
    QTest::keyClicks(control, QStringLiteral("Gen 1"));
    // LiveUpdate is off, so typing alone reports nothing until Return is pressed.
    EXPECT_EQ(changes, 0) << "no live update";
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_EQ(changes, 1);
    // Genesis 1 is the first chapter, so its 31 verses are Bible verses 1 to 31.
    EXPECT_EQ(selector->Passage(), (TVerseRangeList{{1, 31}}));
    selector->SetBibleModule(Module);
    EXPECT_EQ(selector->BibleModule(), Module);
    selector->Clear();
    EXPECT_TRUE(selector->Passage().empty());
    EXPECT_TRUE(control->text().isEmpty());
}

TEST_F(PassageControlFactories, TheButtonChoosesBiblesOnlyAndReportsTheUsersChoice)
{
    TlxBibleSelectButtonOptions options;
    options.ShortCaption = true;
    options.LeftAlignPopup = true;
    options.PopupWidth = 300;
    IlxBibleSelectButton *button = NewBibleSelectButton(&Window, options);
    auto *control = dynamic_cast<TLXModuleSelectButton *>(button->Widget());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ModuleSelectionTypes(), TLXModuleSelectionTypes{mstBibles});
    EXPECT_TRUE(control->ShortCaption());
    EXPECT_TRUE(control->LeftAlignPopup());
    EXPECT_EQ(control->PopupWidth(), 300);
    // The caption while no module has been set.
    EXPECT_EQ(control->Caption(), QStringLiteral("[none]"));

    std::vector<TLXBibleModule *> chosen;
    button->SetOnModuleSelected([&chosen](TLXBibleModule *bible) { chosen.push_back(bible); });
    // Changes the module without a report, unlike a choice made in the tree.
    button->SetModuleQuietly(Module);
    EXPECT_EQ(button->Module(), Module);
    EXPECT_TRUE(chosen.empty());
    // The module tree closes with a choice, and with none.
    control->SelectionComplete(Module, false, QString());
    // Closing without a choice must not call back with null, so the list below still has one
    // element.
    control->SelectionComplete(nullptr, true, QString());
    EXPECT_EQ(chosen, std::vector<TLXBibleModule *>{Module});
    // Without the shortcut hook no key is a module shortcut.
    EXPECT_FALSE(button->IsModuleShortcut(scCtrl | 'K'));
}
