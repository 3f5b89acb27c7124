// The module select button and its drop-down: captions, sizes, the keys that open it and choose a module, fast second
// presses, module shortcuts of the wrong kind, the remembered popup height, and a drop-down that closes without a
// choice.
#include "engine/bible/LX5Bible.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "settings/CustomShortcuts.h"
#include "tests/panels/choosers/ChoosersTestSupport.h"
#include "uikit/ovShortCutKeys.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// One drop-down request as the hook saw it.
struct TDropDown
{
    TLXModuleRef Active;
    // The character typed to open the drop-down, or empty when it was opened by other means.
    QString StartFilter;
    int Width = 0;
    int Height = 0;
};

// Puts a select button and a plain button in a small window. Tests that only count or inspect
// requests call RecordDropDowns, which swaps the hook so that no popup appears; the others open
// the real popup and act in it through WhileModal. Show is needed wherever keys, focus or the
// popup's place matter, while captions and sizes can be checked on the hidden window.
class ModuleSelectButton : public TChoosersTest
{
protected:
    void SetUp() override
    {
        // The base comes first, so the button is created after the shortcuts and the remembered
        // popup height have been reset.
        TChoosersTest::SetUp();
        Window = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(Window.get());
        Button = new TLXModuleSelectButton(Window.get());
        // Gives a test somewhere to move the focus when the select button has to lose it.
        Other = new QPushButton(QStringLiteral("other"), Window.get());
        layout->addWidget(Button);
        layout->addWidget(Other);
        Window->resize(400, 60);
        Window->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 40));
    }

    void TearDown() override
    {
        // The hooks are shared by all select buttons and may hold a function that captures this
        // test or its locals, so the standard ones go back in before those are gone.
        InstallModuleSelectPopupHooks();
        Window.reset();
        TChoosersTest::TearDown();
    }

    void Show()
    {
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->activateWindow();
        // Under a window manager the activation comes later; the button takes the focus (and fills its key menu)
        // only in the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Button->setFocus();
        ASSERT_TRUE(Button->hasFocus());
    }

    // The drop-down hook only records its requests (the popup is not opened).
    void RecordDropDowns()
    {
        // The function does not call SelectionComplete, so the button goes on reporting itself as
        // dropped down after a request.
        ModuleSelectButtonHooks().DropDown = [this](TLXModuleSelectButton *, TLXModuleRef active,
                                                    TLXModuleSelectionTypes, const QString &startFilter, int width,
                                                    int height) {
            DropDowns.push_back({active, startFilter, width, height});
        };
    }

    // The popup that is open now.
    static TSelectModulePopupForm *Popup() { return OpenWindow<TSelectModulePopupForm>(); }

    std::unique_ptr<QWidget> Window;
    // This button and Other are children of Window, which deletes them; both pointers are invalid
    // once Window is reset.
    TLXModuleSelectButton *Button = nullptr;
    QPushButton *Other = nullptr;
    std::vector<TDropDown> DropDowns;
};

TEST_F(ModuleSelectButton, NewButtonCaptionsAndSizes)
{
    RecordDropDowns();
    EXPECT_EQ(Button->Caption(), QStringLiteral("(none)"));
    EXPECT_EQ(Button->sizeHint().height(), 23);
    EXPECT_EQ(Button->height(), 23);
    Button->DoDropDown(QString());
    ASSERT_EQ(DropDowns.size(), 1u);
    // No height is remembered at this point, so these are the default sizes of the drop-down.
    EXPECT_EQ(DropDowns[0].Width, 450);
    EXPECT_EQ(DropDowns[0].Height, 300);
    EXPECT_TRUE(Button->DroppedDown());

    QSignalSpy selected(Button, &TLXModuleSelectButton::ModuleSelected);
    // Setting the module from code changes the caption but sends no signal; the signal is kept for
    // a choice reported through SelectionComplete.
    Button->SetModule(Library->KJV);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(Button->Caption(), QStringLiteral("[KJV] ") + Library->KJV->Title());
    Button->SetShortCaption(true);
    EXPECT_EQ(Button->Caption(), QStringLiteral("KJV"));
    Button->SetModule(nullptr);
    // Without a module the long caption reads "(none)" and the short one "[none]".
    EXPECT_EQ(Button->Caption(), QStringLiteral("[none]"));

    // The drop-down closing with the module already shown still selects it.
    Button->SetModule(Library->KJV);
    Button->SelectionComplete(Library->KJV, false, QString());
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(Button->DroppedDown());
}

TEST_F(ModuleSelectButton, ShortCaptionShrinksAndLongCaptionIsCut)
{
    Show();
    // Too narrow for the full caption, which is therefore cut and ends in the single ellipsis
    // character. The short caption checked further down is kept whole and gets a smaller font
    // instead.
    Button->setFixedWidth(70);
    TFixtureModules modules;
    TLXDictionaryModule *book =
        modules.AddBook(QStringLiteral("A Very Long Book Title For Cutting"), QStringLiteral("LONGABBREVIATION"));
    Button->SetModule(book);
    EXPECT_TRUE(Button->DisplayedCaption().endsWith(QChar(0x2026)));
    // A title's "&" is text, never a mnemonic key of the button.
    TLXDictionaryModule *ampersand = modules.AddBook(QStringLiteral("Kings & Prophets"), QStringLiteral("K&P"));
    Button->SetModule(ampersand);
    EXPECT_EQ(Button->Caption(), QStringLiteral("[K&P] Kings & Prophets"));
    // Qt draws "&&" as one ampersand, so only the text handed to Qt is doubled and Caption() keeps
    // the title as it is.
    EXPECT_EQ(Button->text(), QStringLiteral("[K&&P] Kings && Prophets"));
    Button->SetModule(book);
    Button->SetShortCaption(true);
    EXPECT_EQ(Button->DisplayedCaption(), ModuleShortTitle(book));
    // QFontInfo gives the size really used, whereas QFont::pixelSize() is -1 for a font set in
    // points.
    const int normal = QFontInfo(Button->font()).pixelSize();
    EXPECT_LT(Button->CaptionFont().pixelSize(), normal);
    // The font shrinks to half the normal size at most, rounded down: from 13 pixels to no less
    // than 6.
    EXPECT_GE(Button->CaptionFont().pixelSize(), normal / 2);
}

TEST_F(ModuleSelectButton, LettersOpenTheDropDownWithTheirCase)
{
    RecordDropDowns();
    Show();
    QTest::keyClick(Button, Qt::Key_K);
    QTest::keyClick(Button, Qt::Key_K, Qt::ShiftModifier);
    QTest::keyClick(Button, Qt::Key_7);
    QTest::keyClick(Button, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(Button, Qt::Key_F4);
    QTest::keyClick(Button, Qt::Key_Down);
    QTest::keyClick(Button, Qt::Key_Space);
    QStringList filters;
    for (const TDropDown &drop : DropDowns)
        filters << drop.StartFilter;
    // Seven presses give five requests. The first three pass on their character with its case, and
    // of the other four only two open the list, with an empty filter.
    EXPECT_EQ(filters, QStringList({"k", "K", "7", "", ""}));
}

TEST_F(ModuleSelectButton, SecondPressWithin100msOnlyCloses)
{
    RecordDropDowns();
    Show();
    qint64 now = 1000;
    // The button reads its time from this function, so the test sets the gaps between presses
    // exactly and never has to wait.
    Button->Clock = [&now] { return now; };
    const QPoint middle = Button->rect().center();
    QTest::mousePress(Button, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(Button, Qt::LeftButton, {}, middle);
    // The first press at 1000 opens the list, and this one at 1050 only closes it, so the count
    // stays at 1.
    now += 50;
    QTest::mousePress(Button, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(Button, Qt::LeftButton, {}, middle);
    EXPECT_EQ(DropDowns.size(), 1u);
    // At 1100 the press comes 100 ms after the one that opened but only 50 ms after the swallowed
    // one, and it opens again. So a gap of exactly 100 ms is enough, and a swallowed press does
    // not start the wait anew.
    now += 50;
    QTest::mousePress(Button, Qt::LeftButton, {}, middle);
    EXPECT_EQ(DropDowns.size(), 2u);
    // A click from code acts as a press.
    now += 500;
    Button->click();
    EXPECT_EQ(DropDowns.size(), 3u);
    // A widget gets the second press of a double click as a double-click event: it counts as a press, so it only
    // closes when it comes fast, and opens again when it comes later.
    now += 500;
    // Both events come at 2100: the click opens the list and makes it 4, and the double click
    // closes it without a new request.
    QTest::mouseClick(Button, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(Button, Qt::LeftButton, {}, middle);
    EXPECT_EQ(DropDowns.size(), 4u);
    now += 500;
    // The click at 2600 makes it 5, and the double click at 2750 is late enough to open again,
    // which makes it 6.
    QTest::mouseClick(Button, Qt::LeftButton, {}, middle);
    now += 150;
    QTest::mouseDClick(Button, Qt::LeftButton, {}, middle);
    EXPECT_EQ(DropDowns.size(), 6u);
}

TEST_F(ModuleSelectButton, ModuleShortcutsOfTheWrongKindAreIgnored)
{
    // Registered before Show, because the button fills its key menu when it takes the focus; later
    // additions would not be in it yet.
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'M', csaModule, Library->MHCC);
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'W', csaModule, Library->WEB);
    Button->SetModuleSelectionTypes({mstBibles});
    Show();
    QSignalSpy selected(Button, &TLXModuleSelectButton::ModuleSelected);
    QTest::keyClick(Button, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_FALSE(Button->IsModuleShortcut(scCtrl | scAlt | 'M'));
    QTest::keyClick(Button, Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(Button->Module(), TLXModuleRef(Library->WEB));
    Button->SetModule(Library->KJV);
    // This is more than a query: when the key belongs to a module of an allowed kind, the button
    // also takes that module. It held KJV before the call and holds WEB after it.
    EXPECT_TRUE(Button->IsModuleShortcut(scCtrl | scAlt | 'W'));
    EXPECT_EQ(Button->Module(), TLXModuleRef(Library->WEB));
    // The menu carrying the keys is filled on focus only and never shows.
    Other->setFocus();
    EXPECT_TRUE(Button->ShortcutPopupMenu()->actions().isEmpty());
    EXPECT_EQ(Button->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST_F(ModuleSelectButton, TypedLetterOpensThePopupWithItInTheFilter)
{
    Show();
    QSignalSpy selected(Button, &TLXModuleSelectButton::ModuleSelected);
    WhileModal(
        [&] {
            TSelectModulePopupForm *popup = Popup();
            ASSERT_NE(popup, nullptr);
            TFrameResourceTreeList *tree = popup->FrameResourceTreeList1;
            EXPECT_EQ(tree->ButtonedEditFilter()->text(), QStringLiteral("w"));
            EXPECT_EQ(tree->ButtonedEditFilter()->cursorPosition(), 1);
            EXPECT_TRUE(tree->ButtonedEditFilter()->hasFocus());
            // The cursor stands behind the first letter, so the filter becomes "web". Were that
            // letter selected, typing would replace it and leave "eb".
            QTest::keyClicks(tree->ButtonedEditFilter(), QStringLiteral("eb"));
            EXPECT_EQ(popup->size(), QSize(450, 300));
            EXPECT_TRUE(Button->DroppedDown());
            // Several kinds keep their kind rows; Enter with one module left chooses it.
            EXPECT_TRUE(tree->ModuleSelectForceParentVisible());
            QTest::keyClick(tree->ButtonedEditFilter(), Qt::Key_Return);
        },
        [&] { QTest::keyClick(Button, Qt::Key_W); });
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(Button->Module(), TLXModuleRef(Library->WEB));
    EXPECT_FALSE(Button->DroppedDown());
}

TEST_F(ModuleSelectButton, ChoosingTheShownModuleAgainSelectsIt)
{
    Button->SetModuleSelectionTypes({mstBibles});
    Button->SetModule(Library->KJVSL);
    Show();
    QSignalSpy selected(Button, &TLXModuleSelectButton::ModuleSelected);
    WhileModal(
        [&] {
            TFrameResourceTreeList *tree = Popup()->FrameResourceTreeList1;
            // With Bibles as the only kind, the tree needs no kind rows above the modules.
            EXPECT_FALSE(tree->ModuleSelectForceParentVisible());
            EXPECT_EQ(tree->CurrentSelectedModule(), TLXModuleRef(Library->KJVSL));
            // Opened with the mouse there is no first letter, so the focus starts in the tree on
            // the current module and not in the filter box.
            EXPECT_TRUE(tree->VirtualStringTree1->hasFocus());
            const QModelIndex row = tree->Model()->IndexOf(tree->Model()->ModuleNodes()[1]);
            // The Bibles are listed as KJV, KJVSL, WEB, so index 1 should be the module already
            // shown. The check stops the test before it clicks another row.
            ASSERT_EQ(tree->Model()->NodeOf(row)->Module, TLXModuleRef(Library->KJVSL));
            QTest::mouseClick(tree->VirtualStringTree1->viewport(), Qt::LeftButton, {},
                              tree->VirtualStringTree1->visualRect(row).center());
        },
        [&] { QTest::mouseClick(Button, Qt::LeftButton); });
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(Button->Module(), TLXModuleRef(Library->KJVSL));
}

TEST_F(ModuleSelectButton, PopupClosedWithoutChoiceReportsCanceledOnce)
{
    Show();
    int completions = 0;
    QSignalSpy selected(Button, &TLXModuleSelectButton::ModuleSelected);
    // Wraps the real popup call and counts after it returns, so each completion stands for one
    // popup that opened and went away again.
    ModuleSelectButtonHooks().DropDown = [&](TLXModuleSelectButton *button, TLXModuleRef active,
                                             TLXModuleSelectionTypes types, const QString &start, int width,
                                             int height) {
        ShowModuleSelectPopup(button, active, types, start, width, height);
        ++completions;
    };
    // Closed for another reason than Escape or a choice (the focus went elsewhere): the button lets go all the same.
    WhileModal([&] { Popup()->close(); }, [&] { Button->DoDropDown(QString()); });
    EXPECT_FALSE(Button->DroppedDown());
    EXPECT_EQ(selected.count(), 0);
    WhileModal([&] { QTest::keyClick(Popup()->FrameResourceTreeList1->VirtualStringTree1, Qt::Key_Escape); },
               [&] { Button->DoDropDown(QString()); });
    EXPECT_FALSE(Button->DroppedDown());
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(completions, 2);
}

TEST_F(ModuleSelectButton, RememberedHeightOnlyFrom200Up)
{
    Show();
    // Opens the drop-down, reads its height and closes it again, so each call shows what the
    // remembered height leads to.
    auto openedHeight = [&] {
        int height = 0;
        WhileModal(
            [&] {
                height = Popup()->height();
                Popup()->close();
            },
            [&] { Button->DoDropDown(QString()); });
        return height;
    };
    // 150 is below the limit of 200, so the popup falls back to its default height of 300.
    TSelectModulePopupForm::SetRememberedHeight(150);
    EXPECT_EQ(openedHeight(), 300);
    WhileModal(
        [&] {
            // The popup stores its height when it closes. 260 is above the limit, so the next
            // popup opens with it.
            Popup()->resize(Popup()->width(), 260);
            Popup()->close();
        },
        [&] { Button->DoDropDown(QString()); });
    EXPECT_EQ(TSelectModulePopupForm::RememberedHeight(), 260);
    EXPECT_EQ(openedHeight(), 260);
}

TEST_F(ModuleSelectButton, PopupTakesModuleShortcutsOfItsKindOnly)
{
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'M', csaModule, Library->MHCC);
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'W', csaModule, Library->WEB);
    Button->SetModuleSelectionTypes({mstBibles});
    Show();
    QSignalSpy selected(Button, &TLXModuleSelectButton::ModuleSelected);
    WhileModal(
        [&] {
            QWidget *tree = Popup()->FrameResourceTreeList1->VirtualStringTree1;
            QTest::keyClick(tree, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
            EXPECT_NE(Popup(), nullptr) << "a commentary's key does nothing in a Bible popup";
            QTest::keyClick(tree, Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
        },
        [&] { Button->DoDropDown(QString()); });
    ASSERT_EQ(selected.count(), 1);
    // Reads the module from the signal itself, so what listeners receive is checked and not just
    // what the button holds.
    EXPECT_EQ(selected[0][0].value<TLXModuleRef>(), TLXModuleRef(Library->WEB));
}

TEST_F(ModuleSelectButton, PopupStaysOnTheScreenNearItsEdge)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Ten pixels from the right and bottom edges there is no room for a popup of 450 by 300 to the
    // right of the button or below it. It has to move left and open upwards.
    Window->move(work.right() - Window->width() - 10, work.bottom() - Window->height() - 10);
    Show();
    WhileModal(
        [&] {
            const QRect placed = Popup()->geometry();
            EXPECT_TRUE(work.contains(placed)) << placed.x() << "," << placed.y();
            EXPECT_LE(placed.bottom(), Button->mapToGlobal(QPoint(0, 0)).y()) << "opens above the button";
            Popup()->close();
        },
        [&] { Button->DoDropDown(QString()); });
}

} // namespace
