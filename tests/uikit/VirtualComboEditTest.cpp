// Tests of the combo edit and its drop-down window with real input: type-ahead and suggestions, choosing and
// cancelling, keys, the outside click, sizing, and a virtual list of a million rows.
#include "WindowManagerFocus.h"
#include "tests/support/KJVBookNames.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A window with the combo edit above another button, shown and active with the edit focused.
struct TComboScene
{
    TovForm_Base Window;
    // Edit and Other are children of Window, which deletes them; the scene does not.
    TovVirtualComboEdit *Edit;
    QPushButton *Other;
    int OtherClicks = 0;
    // Handed to the edit by address, so it has to stay in place while the edit uses it. A test
    // that puts in other entries calls SetStringList again.
    QStringList Entries;

    // The default names differ in how they match "ge": Genesis starts with it, Judges contains it
    // and Numbers does neither. The typing tests rely on this to tell a prefix match from a
    // suggestion.
    explicit TComboScene(QStringList entries = {QStringLiteral("Genesis"), QStringLiteral("Judges"),
                                                QStringLiteral("Numbers")})
        : Entries(std::move(entries))
    {
        auto *layout = new QVBoxLayout(&Window);
        Edit = new TovVirtualComboEdit(&Window);
        // Without the animation a test can check the list's place and size directly after opening
        // it.
        Edit->AnimateDropDown = false;
        Edit->SetStringList(&Entries);
        Other = new QPushButton(QStringLiteral("Other"), &Window);
        layout->addWidget(Edit);
        layout->addStretch(1);
        layout->addWidget(Other);
        QObject::connect(Other, &QPushButton::clicked, &Window, [this] { ++OtherClicks; });
        Window.setGeometry(200, 150, 320, 400);
        Edit->setFocus();
        // EXPECT rather than ASSERT, because the fatal checks return from the function and gtest
        // does not allow them in a constructor. The keys and focus checks of the tests depend on
        // this window being the active one.
        EXPECT_TRUE(ShowActiveUnderWindowManager(Window));
        EXPECT_TRUE(QTest::qWaitFor([this] { return Edit->hasFocus(); }));
    }

    TovFormVCEDropDown *List() const { return Edit->DropDownForm(); }

    // Reads the rows from the model and not from the screen, so rows that are scrolled out of
    // sight are included.
    QStringList Rows() const
    {
        QStringList rows;
        TovVCEListModel *model = List()->vListBox()->Model();
        for (int row = 0; row < model->Count(); ++row)
            rows << model->data(model->index(row), Qt::DisplayRole).toString();
        return rows;
    }

    // Clicks a row of the open list through the window system.
    void PressRow(int row) const { MouseOnRow(row, true); }
    void ReleaseRow(int row) const { MouseOnRow(row, false); }

private:
    // Press and release are separate so that a test can press on one row and let go on another.
    // The event goes to the viewport, since that is the widget of an item view that receives the
    // mouse, and the point is in its coordinates.
    void MouseOnRow(int row, bool press) const
    {
        TovVCEListBox *list = List()->vListBox();
        const QPoint at = list->visualRect(list->Model()->index(row)).center();
        if (press)
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
};

// A click as the window system delivers it: to the window first, then to the widget under the mouse.
void ClickThroughTheWindow(QWidget *widget)
{
    // Sending the click to the widget itself would skip the window's handling, where an open list
    // can catch a click outside it. The point therefore has to be mapped to window coordinates.
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
}

} // namespace

TEST(VirtualComboEdit, TypingOpensTheListAtThePrefixMatchOrShowsSuggestions)
{
    {
        TComboScene scene;
        QTest::keyClicks(scene.Edit, QStringLiteral("ge"));
        ASSERT_TRUE(scene.Edit->Dropped());
        // Without suggestions the list keeps all entries and just marks the first one that starts
        // with the typed text, here Genesis at 0.
        EXPECT_EQ(scene.Edit->CurrentListKind(), ddlkComplete);
        EXPECT_EQ(scene.Edit->DroppedActiveItemIndex(), 0);
        EXPECT_EQ(scene.Rows(), scene.Entries);
        EXPECT_TRUE(scene.Edit->hasFocus()) << "the edit keeps typing";
        EXPECT_EQ(scene.Edit->text(), QStringLiteral("ge"));

        QTest::keyClicks(scene.Edit, QStringLiteral("x"));
        EXPECT_TRUE(scene.Edit->Dropped());
        // The list stays open when nothing matches, but no row is active.
        EXPECT_EQ(scene.Edit->DroppedActiveItemIndex(), -1) << "no entry starts with gex";
    }
    {
        TComboScene scene;
        scene.Edit->AllowSuggestions = true;
        scene.Edit->BoldSuggestionMatches = true;
        QTest::keyClicks(scene.Edit, QStringLiteral("ge"));
        ASSERT_TRUE(scene.Edit->Dropped());
        EXPECT_EQ(scene.Edit->CurrentListKind(), ddlkSuggestions);
        // Suggestions are found anywhere in an entry: Judges is listed for its "ge" in the middle,
        // while Numbers drops out.
        EXPECT_EQ(scene.Rows(), (QStringList{QStringLiteral("Genesis"), QStringLiteral("Judges")}));
        EXPECT_EQ(scene.Edit->DroppedActiveItemIndex(), 0);
        EXPECT_EQ(scene.List()->BoldText(), QStringLiteral("ge"));

        // With "geq" there is nothing to suggest, so the list falls back to the complete entries
        // with no active row instead of closing or going empty.
        QTest::keyClicks(scene.Edit, QStringLiteral("q"));
        EXPECT_TRUE(scene.Edit->Dropped());
        EXPECT_EQ(scene.Edit->CurrentListKind(), ddlkComplete);
        EXPECT_EQ(scene.Rows(), scene.Entries);
        EXPECT_EQ(scene.Edit->DroppedActiveItemIndex(), -1);
    }
}

TEST(VirtualComboEdit, JoOverTheKJVBookNames)
{
    const QStringList books = DefaultKJVBookNames();
    if (books.isEmpty()) {
        // On the build server a missing library is a failure, since a skipped test would pass
        // unnoticed; on a developer's machine the test is skipped.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "the default library was not built";
        GTEST_SKIP() << "the default library was not built";
    }
    ASSERT_EQ(books.size(), 66);
    TComboScene scene(books);
    scene.Edit->AllowSuggestions = true;
    QTest::keyClicks(scene.Edit, QStringLiteral("jo"));
    ASSERT_TRUE(scene.Edit->Dropped());
    EXPECT_EQ(scene.Rows(), (QStringList{QStringLiteral("Joshua"), QStringLiteral("Job"), QStringLiteral("Joel"),
                                         QStringLiteral("Jonah"), QStringLiteral("John"), QStringLiteral("1 John"),
                                         QStringLiteral("2 John"), QStringLiteral("3 John")}));
    // The first suggestion, Joshua, is active already, so two steps down pass Job and reach Joel.
    QTest::keyClick(scene.Edit, Qt::Key_Down);
    QTest::keyClick(scene.Edit, Qt::Key_Down);
    QSignalSpy chosen(scene.Edit, &TovVirtualComboEdit::ItemSelect);
    QTest::keyClick(scene.Edit, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    // The signal carries the entry's index in the full list of books, not its row among the
    // suggestions, which is 2 here. An owner can use it without knowing how the list was filtered.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), books.indexOf(QStringLiteral("Joel")));
    EXPECT_EQ(scene.Edit->text(), QStringLiteral("Joel"));
    EXPECT_FALSE(scene.Edit->Dropped());

    // Emptied first, so that "ge" is the whole text and not an addition to "Joel".
    scene.Edit->SetEditText(QString());
    scene.Edit->AllowSuggestions = false;
    QTest::keyClicks(scene.Edit, QStringLiteral("ge"));
    EXPECT_EQ(scene.Edit->DroppedActiveItemIndex(), 0) << "opens at Genesis";
}

TEST(VirtualComboEdit, WritingTheChoiceOrTheTextIsNotTyping)
{
    TComboScene scene;
    QSignalSpy chosen(scene.Edit, &TovVirtualComboEdit::ItemSelect);
    QSignalSpy changes(scene.Edit, &TovVirtualComboEdit::Change);
    // Setting the choice from code writes the text but does not send ItemSelect, which is kept for
    // choices made by the user.
    scene.Edit->SetItemIndex(2);
    EXPECT_EQ(scene.Edit->text(), QStringLiteral("Numbers"));
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_FALSE(scene.Edit->Dropped());
    scene.Edit->SetEditText(QStringLiteral("Ju"));
    // One change comes from the text "Numbers" written by SetItemIndex and one from "Ju".
    EXPECT_EQ(changes.size(), 2) << "mNormal reports every change";
    EXPECT_FALSE(scene.Edit->Dropped());
    EXPECT_EQ(scene.Edit->selectedText(), QStringLiteral("Ju"));

    scene.Edit->SetMode(mVirtualOnDemand);
    changes.clear();
    scene.Edit->SetEditText(QStringLiteral("Numb"));
    // In mVirtualOnDemand text written by code is not reported as a change, but the key typed
    // below is. An owner that fills the list in answer to Change is thus not set off by its own
    // writes.
    EXPECT_EQ(changes.size(), 0);
    QTest::keyClicks(scene.Edit, QStringLiteral("e"));
    EXPECT_EQ(changes.size(), 1);
}

TEST(VirtualComboEdit, EscapeRestoresTheChosenEntryOrTheNoEntryText)
{
    TComboScene scene;
    scene.Edit->SetItemIndex(1);
    // Selected so that "nu" replaces "Judges" and is not added to it.
    scene.Edit->selectAll();
    QTest::keyClicks(scene.Edit, QStringLiteral("nu"));
    EXPECT_TRUE(scene.Edit->Dropped());
    QTest::keyClick(scene.Edit, Qt::Key_Escape);
    EXPECT_FALSE(scene.Edit->Dropped());
    EXPECT_EQ(scene.Edit->text(), QStringLiteral("Judges"));

    // With no chosen entry there is nothing to go back to, so Escape asks the callback for the
    // text to show.
    scene.Edit->SetItemIndex(-1);
    scene.Edit->OnGetNoEntrySelectEditText = [](QString &text) { text = QStringLiteral("(any book)"); };
    QTest::keyClicks(scene.Edit, QStringLiteral("ge"));
    QTest::keyClick(scene.Edit, Qt::Key_Escape);
    EXPECT_EQ(scene.Edit->text(), QStringLiteral("(any book)"));
}

TEST(VirtualComboEdit, EnterAndEscapeNeverReachTheWindowsButtons)
{
    TComboScene scene;
    auto *defaultButton = new QPushButton(QStringLiteral("OK"), &scene.Window);
    // Return would normally click the default button and Escape trigger the window's action. Both
    // counters staying at 0 shows that the edit uses up these keys.
    defaultButton->setDefault(true);
    int defaultClicks = 0;
    QObject::connect(defaultButton, &QPushButton::clicked, &scene.Window, [&] { ++defaultClicks; });
    auto *close = new QAction(&scene.Window);
    close->setShortcut(Qt::Key_Escape);
    scene.Window.addAction(close);
    int escapes = 0;
    QObject::connect(close, &QAction::triggered, &scene.Window, [&] { ++escapes; });
    QTest::keyClicks(scene.Edit, QStringLiteral("Numbers"));
    QTest::keyClick(scene.Edit, Qt::Key_Return);
    // Return has already chosen the entry and closed the list, so this Escape comes with the list
    // closed and still may not reach the window.
    QTest::keyClick(scene.Edit, Qt::Key_Escape);
    EXPECT_EQ(defaultClicks, 0);
    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(scene.Edit->ItemIndex(), 2);
}

TEST(VirtualComboEdit, OnDemandListsAreOpenedAndChosenByTheOwner)
{
    TComboScene scene;
    scene.Edit->SetMode(mVirtualOnDemand);
    QSignalSpy chosen(scene.Edit, &TovVirtualComboEdit::ItemSelect);
    QSignalSpy requests(scene.Edit, &TovVirtualComboEdit::DemandRequestDropDown);
    // In this mode the key just asks for a list; the owner answers by calling
    // DemandDropDownVirtual with the number of rows, as the test does next.
    QTest::keyClick(scene.Edit, Qt::Key_Down);
    EXPECT_EQ(requests.size(), 1);
    scene.Edit->DemandDropDownVirtual(40);
    ASSERT_TRUE(scene.Edit->Dropped());
    QTest::keyClicks(scene.Edit, QStringLiteral("love"));
    QTest::keyClick(scene.Edit, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    // No row was active, so Return reports -1 and the owner has to take the text from the edit.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), -1) << "the typed text itself";

    scene.Edit->DemandDropDownVirtual(40);
    // The list opens without an active row: the first Down goes to row 0 and the second to row 1,
    // the index reported.
    QTest::keyClick(scene.Edit, Qt::Key_Down);
    QTest::keyClick(scene.Edit, Qt::Key_Down);
    QTest::keyClick(scene.Edit, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 1);

    scene.Edit->DemandDropDownVirtual(5);
    EXPECT_TRUE(scene.Edit->Dropped());
    // A count of 0 closes a list that is open, so an owner without results needs no separate call.
    scene.Edit->DemandDropDownVirtual(0);
    EXPECT_FALSE(scene.Edit->Dropped());
    scene.Edit->SetMode(mNormal);
    scene.Edit->DemandDropDownVirtual(5);
    EXPECT_FALSE(scene.Edit->Dropped()) << "only in mVirtualOnDemand";
}

TEST(VirtualComboEdit, TheListFitsTheWorkAreaAndItsRows)
{
    TComboScene scene;
    const QRect work = scene.Window.screen()->availableGeometry();
    scene.Edit->DoDropDownClick();
    ASSERT_TRUE(scene.Edit->Dropped());
    const int rowHeight = scene.List()->ListItemHeight();
    EXPECT_EQ(scene.Edit->DropDownScreenRect().height(), 3 * rowHeight + 2) << "three rows and the frame";
    // The list starts 2 pixels left of the edit's own origin and on the edit's last row, so the
    // two overlap by one pixel in height.
    EXPECT_EQ(scene.Edit->DropDownScreenRect().topLeft(),
              scene.Edit->mapToGlobal(QPoint(-2, scene.Edit->height() - 1)));
    scene.Edit->CloseDropDown();

    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many << QStringLiteral("Entry %1").arg(i);
    scene.Entries = many;
    scene.Edit->SetStringList(&scene.Entries);
    const int workBottom = work.y() + work.height();
    // Moves the window so that room pixels are left below the edit's last row.
    const auto leaveBelow = [&](int room) {
        const auto editBottom = [&] { return scene.Edit->mapToGlobal(QPoint(0, scene.Edit->height() - 1)).y(); };
        // Shifts the window by the distance between the wanted and the present bottom: with the
        // work area ending at 1000, the edit at 500 and a room of 180, it moves down by 320 to
        // 820. The wait is for window managers that move the window later.
        scene.Window.move(scene.Window.x(), scene.Window.y() + (workBottom - room) - editBottom());
        return QTest::qWaitFor([&] { return editBottom() == workBottom - room; });
    };
    ASSERT_TRUE(leaveBelow(180));
    scene.Edit->DoDropDownClick();
    // The list starts on the edit's last row, 180 above the limit, and ends 1 above it, so it is
    // cut to a height of 179, though its 200 rows would fill more.
    EXPECT_EQ(scene.Edit->DropDownScreenRect().y() + scene.Edit->DropDownScreenRect().height(), workBottom - 1)
        << "ends one pixel above the work area's bottom";
    scene.Edit->CloseDropDown();
    ASSERT_TRUE(leaveBelow(100));
    scene.Edit->DoDropDownClick();
    // With 100 pixels left the list is not cut below 150, so it reaches 50 pixels past the work
    // area.
    EXPECT_EQ(scene.Edit->DropDownScreenRect().height(), 150) << "the limit stays 150, past the bottom";
}

TEST(DropDown, KeysWrapAndPageThroughTheRows)
{
    TComboScene scene;
    scene.Edit->DoDropDownClick();
    TovFormVCEDropDown *list = scene.List();
    list->SetActiveSelection(2);
    list->SelectDown();
    EXPECT_EQ(list->ActiveSelection(), 0) << "past the last row to the first";
    list->SelectUp();
    EXPECT_EQ(list->ActiveSelection(), 2) << "before the first row to the last";
    list->vListBox()->SetItemIndex(-1);
    list->SelectUp();
    EXPECT_EQ(list->ActiveSelection(), 2) << "no row: the last";
    // Paging stops at the ends instead of wrapping: the three rows fit on one page, so it goes to
    // row 0 and then to row 2.
    list->SelectPageUp();
    EXPECT_EQ(list->ActiveSelection(), 0);
    list->SelectPageDown();
    EXPECT_EQ(list->ActiveSelection(), 2);
}

// A colour mode changed while the list was closed: the list opens in the new colours.
TEST(DropDown, OpensInTheColoursOfTheCurrentPalette)
{
    TComboScene scene;
    const QPalette before = QApplication::palette();
    // Opened once under the old palette first, so the second opening has to replace colours the
    // list already has.
    scene.Edit->DoDropDownClick();
    EXPECT_EQ(scene.List()->palette().color(QPalette::Base), before.color(QPalette::Active, QPalette::Base));
    scene.Edit->CloseDropDown();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    QApplication::setPalette(dark);
    scene.Edit->DoDropDownClick();
    // The colour is kept in a variable so that the application's palette is restored before the
    // check; later tests share that palette.
    const QColor shown = scene.List()->palette().color(QPalette::Base);
    scene.Edit->CloseDropDown();
    QApplication::setPalette(before);
    EXPECT_EQ(shown, QColor(0x20, 0x20, 0x20));
}

TEST(DropDown, ThePressedRowIsChosenWhereverTheButtonComesUp)
{
    TComboScene scene;
    QSignalSpy chosen(scene.Edit, &TovVirtualComboEdit::ItemSelect);
    scene.Edit->DoDropDownClick();
    scene.PressRow(2);
    EXPECT_TRUE(scene.Edit->Dropped()) << "a press only makes the row active";
    // The button comes up over row 0, yet row 2, which was pressed, is chosen and the list closes.
    scene.ReleaseRow(0);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_EQ(scene.Edit->text(), QStringLiteral("Numbers"));
    EXPECT_TRUE(scene.Edit->hasFocus());

    // Sizable, the list keeps its height and leaves room below the rows.
    scene.Edit->SetSizable(true);
    scene.Edit->DoDropDownClick();
    scene.PressRow(1);
    TovVCEListBox *box = scene.List()->vListBox();
    const QPoint below(5, box->viewport()->height() - 2);
    // Makes sure that the point really lies in the empty space; over a row the release would
    // choose an entry and the next check would fail for another reason.
    ASSERT_EQ(box->RowAt(below), -1);
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(chosen.size(), 1) << "released outside any row: nothing chosen";
    EXPECT_TRUE(scene.Edit->Dropped());
}

TEST(DropDown, ItsScrollBarScrollsWithoutClosingIt)
{
    QStringList entries;
    for (int i = 1; i <= 80; ++i)
        entries << QStringLiteral("Entry %1").arg(i);
    // Eighty entries are far more than the list's height holds, so the scroll bar is needed.
    TComboScene scene(entries);
    scene.Edit->DoDropDownClick();
    ASSERT_TRUE(scene.Edit->Dropped());
    TovFormVCEDropDown *list = scene.List();
    QScrollBar *bar = list->vListBox()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The mouse events go to the list's window and not to the bar, so they also pass through
    // whatever watches for clicks outside the list.
    QWindow *window = list->windowHandle();

    // A click below the thumb pages down.
    QTest::mouseClick(window, Qt::LeftButton, {}, bar->mapTo(list, QPoint(bar->width() / 2, bar->height() - 20)));
    const int paged = bar->value();
    EXPECT_GT(paged, 0);
    EXPECT_TRUE(scene.Edit->Dropped());

    // Dragging the thumb scrolls on; the list stays and keeps watching for clicks outside.
    const QPoint thumb = bar->mapTo(list, QPoint(bar->width() / 2, bar->height() / 2));
    QTest::mousePress(window, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(window, thumb + QPoint(0, 30));
    QTest::mouseRelease(window, Qt::LeftButton, {}, thumb + QPoint(0, 30));
    EXPECT_GT(bar->value(), paged);
    EXPECT_TRUE(scene.Edit->Dropped());
    EXPECT_TRUE(scene.Edit->hasFocus());
    ClickThroughTheWindow(scene.Other);
    // After the drag a click elsewhere must still close the list. A scroll bar that took over the
    // mouse and did not give it back would break this.
    EXPECT_FALSE(scene.Edit->Dropped());
    EXPECT_EQ(scene.OtherClicks, 0);
}

TEST(DropDown, AMoveWithoutMotionLeavesTheKeyboardsRow)
{
    TComboScene scene;
    scene.Edit->DoDropDownClick();
    TovVCEListBox *box = scene.List()->vListBox();
    QWindow *window = scene.List()->windowHandle();
    // Turns a row into a point in the list's window by way of the viewport, since visualRect gives
    // viewport coordinates.
    const auto inWindow = [&](int row) {
        return box->viewport()->mapTo(scene.List(), box->visualRect(box->Model()->index(row)).center());
    };
    const QPoint onRow1 = box->visualRect(box->Model()->index(1)).center();
    QTest::mouseMove(window, inWindow(1));
    ASSERT_EQ(box->HoverItemIndex(), 1);
    // The keyboard takes over, then the list reports the mouse where it was (as after scrolling under it).
    QTest::keyClick(scene.Edit, Qt::Key_Down);
    EXPECT_EQ(box->HoverItemIndex(), -1);
    // Built by hand with the same global position as the last move, so only a comparison of
    // positions can tell it from a real one. Were it taken as motion, the row under a resting
    // mouse would win over the keyboard's choice.
    QMouseEvent again(QEvent::MouseMove, QPointF(onRow1), QPointF(box->viewport()->mapToGlobal(onRow1)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &again);
    EXPECT_EQ(box->HoverItemIndex(), -1) << "no motion, no new hover row";
    QTest::mouseMove(window, inWindow(2));
    EXPECT_EQ(box->HoverItemIndex(), 2);
}

TEST(DropDown, AClickOutsideIsSwallowedAndCancelsUnlessTheHandlerKeepsTheList)
{
    TComboScene scene;
    scene.Edit->DoDropDownClick();
    ASSERT_TRUE(scene.Edit->Dropped());
    ClickThroughTheWindow(scene.Other);
    EXPECT_FALSE(scene.Edit->Dropped());
    EXPECT_EQ(scene.OtherClicks, 0) << "the click that closes the list does nothing else";
    EXPECT_TRUE(scene.Edit->hasFocus());

    scene.Edit->DoDropDownClick();
    int queries = 0;
    bool outside = false;
    // Answers that the list shall not hide. The handler is stored on the list window and refers to
    // locals of the test.
    scene.List()->OnDropDownCancelled = [&](bool mouseOutside, QWidget *, bool &hide, bool &) {
        ++queries;
        outside = mouseOutside;
        hide = false;
    };
    ClickThroughTheWindow(scene.Other);
    // The second click checks that the list goes on watching after one click was refused; a watch
    // that ended with the first would leave queries at 1.
    ClickThroughTheWindow(scene.Other);
    EXPECT_EQ(queries, 2) << "still watching after it was kept open";
    EXPECT_TRUE(outside);
    EXPECT_TRUE(scene.Edit->Dropped());
    EXPECT_EQ(scene.OtherClicks, 0);
    // Emitted by hand in place of switching to another program. Losing the application's focus
    // asks the same handler as a click outside, so the count goes to 3.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(queries, 3);
}

TEST(DropDown, BoldPiecesOfARow)
{
    // The search ignores case, but the pieces keep the letters of the row itself: "lo" also finds
    // "LO", and the pieces joined together give the row again.
    const std::vector<TovTextPiece> pieces = BoldPieces(QStringLiteral("Hello, LOw"), QStringLiteral("lo"));
    EXPECT_EQ(pieces, (std::vector<TovTextPiece>{{QStringLiteral("Hel"), false},
                                                 {QStringLiteral("lo"), true},
                                                 {QStringLiteral(", "), false},
                                                 {QStringLiteral("LO"), true},
                                                 {QStringLiteral("w"), false}}));
    // An empty search text matches nothing and gives the whole row as one piece, as does a text
    // that is not found.
    EXPECT_EQ(BoldPieces(QStringLiteral("Genesis"), QString()).size(), 1u);
    EXPECT_EQ(BoldPieces(QStringLiteral("Genesis"), QStringLiteral("x")).size(), 1u);
    // Searched in the text itself: a character whose lower case is longer cannot shift the pieces.
    const std::vector<TovTextPiece> german = BoldPieces(QStringLiteral("Stra\u00DFe STRASSE"), QStringLiteral("sse"));
    EXPECT_EQ(german.back(), (TovTextPiece{QStringLiteral("SSE"), true}));
}

TEST(DropDown, SizingStopsAtTheFloorAndTheEditsWidth)
{
    TComboScene scene;
    scene.Edit->SetSizable(true);
    QSignalSpy sized(scene.Edit, &TovVirtualComboEdit::DropDownUserSized);
    scene.Edit->DoDropDownClick();
    TovFormVCEDropDown *list = scene.List();
    ASSERT_TRUE(list->isVisible());
    const QPoint grip = list->GripRect().center();
    QTest::mousePress(list, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(list->Sizing());
    // Pulls far beyond both limits, so the sizes checked below are the limits themselves: 150 for
    // the height and the edit's own width.
    QTest::mouseMove(list, grip + QPoint(-1000, -1000));
    QTest::mouseRelease(list, Qt::LeftButton, {}, grip + QPoint(-1000, -1000));
    EXPECT_EQ(list->height(), 150);
    EXPECT_EQ(list->width(), scene.Edit->width());
    // The signal may arrive after the release, so the test waits for it. Its second argument is
    // the new height, which the edit also keeps in ListBoxHeight.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sized.size() == 1; }));
    EXPECT_EQ(sized.at(0).at(1).toInt(), 150);
    EXPECT_EQ(scene.Edit->ListBoxHeight, 150);

    const QPoint band = list->BandRect().center() - QPoint(40, 0);
    QTest::mousePress(list, Qt::LeftButton, {}, band);
    QTest::mouseMove(list, band + QPoint(-50, 60));
    QTest::mouseRelease(list, Qt::LeftButton, {}, band + QPoint(-50, 60));
    // The band adds the mouse's way down to the height, 150 + 60 = 210, and ignores the 50 pixels
    // to the side.
    EXPECT_EQ(list->height(), 210);
    EXPECT_EQ(list->width(), scene.Edit->width()) << "the band only changes the height";
    EXPECT_TRUE(scene.Edit->Dropped());
    EXPECT_TRUE(scene.Edit->hasFocus());
}

TEST(DropDown, AMillionRowsAskOnlyForThePaintedTexts)
{
    TComboScene scene;
    scene.Edit->SetMode(mVirtualOnDemand);
    std::vector<int> drawn;
    // Notes which rows are asked for, as the million entries exist nowhere else but as indexes
    // passed to this handler.
    scene.Edit->OnCustomDrawItem = [&](QPainter &painter, const QRect &rect, TovOwnerDrawState, int index) {
        drawn.push_back(index);
        painter.drawText(rect, QStringLiteral("Row %1").arg(index));
    };
    scene.Edit->DemandDropDownVirtual(1000000);
    ASSERT_TRUE(scene.Edit->Dropped());
    TovFormVCEDropDown *list = scene.List();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QScrollBar *bar = list->vListBox()->verticalScrollBar();
    // Marks the thumb as held, so the next position counts as a drag.
    bar->setSliderDown(true);
    bar->setSliderPosition(100000);
    // One step of the bar is one row, so position 100000 puts row 100000 at the top even in a list
    // this long.
    EXPECT_EQ(list->vListBox()->TopIndex(), 100000) << "the thumb is followed exactly";
    // Forgets the rows painted while opening and scrolling. The repaint that follows is immediate,
    // so the list then holds the rows of that one paint.
    drawn.clear();
    list->vListBox()->viewport()->repaint();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 100000);
    EXPECT_LT(drawn.size(), 60u) << "only the rows on screen are drawn";
    bar->setSliderDown(false);
    EXPECT_TRUE(scene.Edit->hasFocus());
}

TEST(DropDown, AnItemHeightOfZeroDividesNothing)
{
    TComboScene scene;
    // A page is counted in rows, which means dividing by the row height; a height of 0 must
    // neither crash the paging keys nor leave the list without an active row.
    scene.Edit->SetItemHeight(0);
    scene.Edit->DoDropDownClick();
    ASSERT_TRUE(scene.Edit->Dropped());
    TovFormVCEDropDown *list = scene.List();
    list->SelectPageDown();
    list->SelectPageUp();
    QTest::keyClick(scene.Edit, Qt::Key_PageDown);
    EXPECT_GE(list->ActiveSelection(), 0);
    // Fitting a height to whole rows also needs the row height, and the result has to stay
    // positive for the list to be seen.
    EXPECT_GT(list->AdjustHeight(100), 0);
}
