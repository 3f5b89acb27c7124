// Tests of the category buttons: the item bookkeeping, the geometry from the font's text height, hit tests, keys,
// clicks and caption toggles, dragging (marks, move, copy, categories, automatic scrolling), editing and removal.
#include "TestFonts.h"
#include "uikit/ovCategoryButtonsFork.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The module chooser's layout: vertical flow, full-size buttons with captions, bold captions, plus/minus glyphs,
// caption-only borders, in a window with the test font at 15 pixels (text height 15).
struct TChooser
{
    // Declared before the window, so the font is set up before any widget exists and is released
    // only after the window and its buttons have been destroyed. Keep this order.
    TTestFont Font{"TestTahoma.ttf"};
    TovForm_Base Window;
    // Not owned through this pointer: the control is a child of Window, whose destructor deletes
    // it. It must not be deleted separately.
    TovCategoryButtons *Buttons;

    explicit TChooser(int width = 200, int height = 400)
    {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(15);
        Window.setFont(font);
        Buttons = new TovCategoryButtons(&Window);
        // Without a frame, and with the zero layout margins below, the viewport is as wide as the
        // window as long as no vertical scroll bar takes space. The column arithmetic of the hit
        // test relies on that when it uses 206 directly.
        Buttons->setFrameShape(QFrame::NoFrame);
        Buttons->SetButtonOptions(boFullSize | boShowCaptions | boBoldCaptions | boUsePlusMinus | boCaptionOnlyBorder |
                                  boAllowReorder | boAllowCopyingButtons);
        Buttons->SetButtonHeight(24);
        auto *layout = new QVBoxLayout(&Window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Buttons);
        Window.resize(width, height);
    }

    // Categories of the given sizes, "Category i" with buttons "B i.j".
    void Fill(const std::vector<int> &sizes)
    {
        TButtonCategories &categories = Buttons->Categories();
        categories.BeginUpdate();
        for (size_t i = 0; i < sizes.size(); ++i) {
            TButtonCategory *category = categories.Add();
            // The numbers are loop indexes and start at 0. After Fill({3, 2}) the caption "B 1.0"
            // belongs to the first button of the second category. Captions match positions only if
            // the control was empty before, since new categories are appended.
            category->SetCaption(QStringLiteral("Category %1").arg(i));
            for (int j = 0; j < sizes[i]; ++j)
                category->Items().Add()->SetCaption(QStringLiteral("B %1.%2").arg(i).arg(j));
        }
        categories.EndUpdate();
    }

    // Tests that need laid out geometry, mouse or keys call this after filling. Showing the window
    // applies the layout, so rectangles read afterwards are those of the final size; waiting for
    // activation comes before setFocus because only an active window gives its child the keyboard
    // focus. A timeout is recorded as a failure but does not stop the test.
    void Show()
    {
        Window.show();
        Window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        Buttons->setFocus();
    }

    // Looks the button up by its current position each time. After a move, copy or deletion the
    // same indexes can name another button, so tests that follow one particular item keep its
    // pointer instead.
    TButtonItem *Button(int category, int index) const
    {
        return Buttons->Categories().Items(category)->Items().Items(index);
    }
    TButtonCategory *Category(int index) const { return Buttons->Categories().Items(index); }
    QPoint CentreOf(const TBaseItem *item) const { return Buttons->GetButtonRect(item).center(); }
    // In a scroll area, mouse and wheel events arrive at the viewport, so the tests send them here
    // and use its coordinates. Keys go to the control itself.
    QWidget *Surface() const { return Buttons->viewport(); }
};

} // namespace

TEST(CategoryButtons, NewCategoriesTakeTheNextOfTenColours)
{
    TovCategoryButtons buttons;
    std::vector<QColor> colours;
    for (int i = 0; i < 11; ++i) {
        TButtonCategory *category = buttons.Categories().Add();
        colours.push_back(category->Color());
        // The colour has already been recorded, so painting the category red only disturbs what
        // later additions could look at. If the next colour were picked by which ones are in use,
        // the first would be handed out again and again, which the last check rules out.
        category->SetColor(Qt::red);
    }
    EXPECT_EQ(colours[10], colours[0]) << "the eleventh starts the cycle again";
    EXPECT_NE(colours[1], colours[0]);
}

TEST(CategoryButtons, CollectionsFindAndFlatten)
{
    TovCategoryButtons buttons;
    TButtonCategories &categories = buttons.Categories();
    TButtonCategory *bibles = categories.Add();
    bibles->SetCaption(QStringLiteral("Bibles"));
    EXPECT_EQ(categories.IndexOf(QStringLiteral("bibles")), 0) << "second pass ignores case";
    TButtonCategory *lower = categories.Add();
    lower->SetCaption(QStringLiteral("bibles"));
    // Index 0 would also match when case is ignored. Getting 1 shows that the exact pass goes
    // through the whole collection before the tolerant pass starts; a single loop testing both
    // would stop at "Bibles".
    EXPECT_EQ(categories.IndexOf(QStringLiteral("bibles")), 1) << "the exact match wins";

    categories.Clear();
    TButtonCategory *first = categories.Add();
    for (int i = 0; i < 3; ++i)
        first->Items().Add()->SetCaption(QStringLiteral("x%1").arg(i));
    first->SetCollapsed(true);
    TButtonCategory *second = categories.Add();
    second->Items().Add()->SetCaption(QStringLiteral("KJV"));
    second->Items().Add()->SetCaption(QStringLiteral("WEB"));
    // A collapsed category counts as one row and hides its buttons: 1 for the first, then 1 + 2
    // for the second, 4 in all. ItemAt uses the same numbering: 0 is the first category, 1 the
    // second, 2 "KJV", 3 "WEB", and 4 is past the end and gives null.
    EXPECT_EQ(categories.GetVisibleCount(), 4);
    EXPECT_EQ(categories.ItemAt(2), second->Items().Items(0));
    EXPECT_EQ(categories.ItemAt(4), nullptr);
    EXPECT_EQ(second->IndexOf(QStringLiteral("web")), 1);

    // The height has not been set before in this test, so the 24 read back is the control's
    // default, untouched by either call.
    buttons.SetButtonHeight(0);
    buttons.SetButtonHeight(-5);
    EXPECT_EQ(buttons.ButtonHeight(), 24) << "values of 0 or less are ignored";
}

TEST(CategoryButtons, CategoriesMoveWithinAndBetweenControlsAndAreFreedOnce)
{
    TChooser source;
    TChooser target;
    source.Fill({2, 1});
    target.Fill({1});
    TButtonCategory *moved = source.Category(1);
    // The selection is placed inside the category about to leave, so that the move has something
    // to clean up. Otherwise the source control would go on pointing at a button that now belongs
    // to another control.
    source.Buttons->SetSelectedItem(source.Button(1, 0));
    // To another control: it leaves the first without a trace and takes its buttons along.
    EXPECT_EQ(target.Buttons->Categories().AddItem(moved, 0), moved);
    EXPECT_EQ(source.Buttons->Categories().Count(), 1);
    EXPECT_EQ(source.Buttons->SelectedItem(), nullptr);
    ASSERT_EQ(target.Buttons->Categories().Count(), 2);
    EXPECT_EQ(target.Category(0), moved);
    EXPECT_EQ(moved->Collection(), &target.Buttons->Categories());
    EXPECT_EQ(moved->Items().Items(0)->Caption(), QStringLiteral("B 1.0"));
    // Within one control: only the order changes.
    EXPECT_EQ(target.Buttons->Categories().AddItem(moved, -1), moved);
    ASSERT_EQ(target.Buttons->Categories().Count(), 2);
    EXPECT_EQ(target.Category(1), moved);
    // One of no collection is taken over.
    auto *loose = new TButtonCategory(nullptr);
    // Created with new and without a collection, the category belongs to nobody until this call.
    // From then on the target's collection owns it, and the test must not delete it.
    EXPECT_EQ(target.Buttons->Categories().AddItem(loose, 1), loose);
    EXPECT_EQ(target.Buttons->Categories().Count(), 3);
    EXPECT_EQ(loose->CategoryButtons(), target.Buttons);
    // Both controls go at the end of the test; each category is freed once, by its last owner.
}

TEST(CategoryButtons, DeletingTheSelectedButtonClearsTheSelection)
{
    TChooser chooser;
    chooser.Fill({3});
    chooser.Buttons->SetSelectedItem(chooser.Button(0, 1));
    // Created after the selection was made, so the single signal expected below can only come from
    // the deletion.
    QSignalSpy changes(chooser.Buttons, &TovCategoryButtons::SelectedItemChange);
    chooser.Category(0)->Items().Delete(1);
    EXPECT_EQ(chooser.Buttons->SelectedItem(), nullptr);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<TButtonItem *>(), nullptr);
}

TEST(CategoryButtons, GeometryComesFromTheFontsTextHeight)
{
    TChooser chooser;
    // The pixel values below hold only for this font at this size, so the test stops here, or at
    // the height check, instead of reporting a string of misleading mismatches.
    ASSERT_TRUE(chooser.Font.Loaded());
    chooser.Fill({5, 0, 2});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    ASSERT_EQ(b->fontMetrics().height(), 15);
    EXPECT_EQ(b->CollapsedHeight(), 15);
    EXPECT_EQ(b->GutterSize(), 16);
    EXPECT_EQ(b->SideBufferSize(), 8);
    // Five buttons of 24 make 120, and 5 and 16 more give 141. That is also where the second
    // category starts, as the last check of this test shows.
    EXPECT_EQ(b->CategoryHeight(chooser.Category(0), 1), 5 * 24 + 5 + 16);
    EXPECT_EQ(b->CategoryHeight(chooser.Category(1), 1), 20) << "no buttons: as high as a collapsed one";
    chooser.Category(2)->SetCollapsed(true);
    EXPECT_EQ(b->CategoryHeight(chooser.Category(2), 1), 20);
    // The tops are 21, 45, 69, 93 and 117. The last button therefore ends at 117 + 24 = 141,
    // exactly at the end of its category.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b->GetButtonRect(chooser.Button(0, i)).top(), 21 + 24 * i) << i;
    EXPECT_EQ(b->GetButtonRect(chooser.Button(0, 0)).left(), 4);
    // The three categories take 141 + 20 + 20 = 181 pixels of the 400 available, so there is no
    // scroll range.
    EXPECT_EQ(b->ScrollBarMax(), 0) << "everything fits";
    EXPECT_EQ(chooser.Category(1)->Start(), 141);
}

TEST(CategoryButtons, HitTestsLeaveAPartialColumnEmpty)
{
    TChooser chooser(206, 300);
    // Replaces the chooser's options, dropping boFullSize among others. Buttons then keep the
    // width set on the next line and several fit in a row.
    chooser.Buttons->SetButtonOptions(boShowCaptions);
    chooser.Buttons->SetButtonWidth(60);
    chooser.Fill({7});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    // Vertical captions: buttons start right of the gutter; (206 - side buffer) / 60 columns.
    const int columns = b->ColumnCount();
    // With a side buffer of 8 this is 198 / 60, rounded down to 3 columns, and the remaining
    // pixels form the partial column. The width of 206 was chosen so that such a remainder exists.
    ASSERT_EQ(columns, (206 - b->SideBufferSize()) / 60);
    const QRect first = b->GetButtonRect(chooser.Button(0, 0));
    EXPECT_EQ(b->GetButtonAt(first.center().x(), first.center().y()), chooser.Button(0, 0));
    const QRect last = b->GetButtonRect(chooser.Button(0, columns - 1));
    EXPECT_EQ(b->GetButtonAt(last.right() + 5, last.center().y()), nullptr) << "the partial column at the right";
    // In three columns, seven buttons fill rows of 3, 3 and 1. Button 6 stands alone in the last
    // row, so one button width to its right is a whole cell that has no button.
    const QRect below = b->GetButtonRect(chooser.Button(0, 6));
    EXPECT_EQ(b->GetButtonAt(below.center().x() + 60, below.center().y()), nullptr) << "past the last button";
    EXPECT_EQ(b->GetCategoryAt(-1, 10), nullptr);
    EXPECT_EQ(b->GetCategoryAt(10, 10), chooser.Category(0));
}

TEST(CategoryButtons, ClicksSelectAndClickWhileCaptionsToggle)
{
    TChooser chooser;
    chooser.Fill({3, 2, 0});
    chooser.Show();
    QSignalSpy clicked(chooser.Buttons, &TovCategoryButtons::ButtonClicked);
    QSignalSpy ownClicks(chooser.Buttons, &TovCategoryButtons::Click);
    QTest::mouseClick(chooser.Surface(), Qt::LeftButton, {}, chooser.CentreOf(chooser.Button(0, 1)));
    EXPECT_EQ(chooser.Buttons->SelectedItem(), chooser.Button(0, 1));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<TButtonItem *>(), chooser.Button(0, 1));
    EXPECT_EQ(ownClicks.size(), 1);

    // Press and release are sent separately to end on different buttons. A click needs both on the
    // same one, so the count stays at the 1 from the earlier click.
    QTest::mousePress(chooser.Surface(), Qt::LeftButton, {}, chooser.CentreOf(chooser.Button(0, 0)));
    QTest::mouseRelease(chooser.Surface(), Qt::LeftButton, {}, chooser.CentreOf(chooser.Button(0, 2)));
    EXPECT_EQ(clicked.size(), 1) << "released over another button: no click";

    // Passing true limits the rectangle to the caption. The point can be reused for the second
    // click because collapsing a category changes what lies below its caption, not where the
    // caption is.
    const QPoint caption = chooser.Buttons->GetCategoryRect(chooser.Category(1), true).center();
    QTest::mouseClick(chooser.Surface(), Qt::LeftButton, {}, caption);
    EXPECT_TRUE(chooser.Category(1)->Collapsed());
    QTest::mouseClick(chooser.Surface(), Qt::LeftButton, {}, caption);
    EXPECT_FALSE(chooser.Category(1)->Collapsed());
    // Read only after the category above has been expanded again, since this caption moves with
    // that category's height.
    const QPoint empty = chooser.Buttons->GetCategoryRect(chooser.Category(2), true).center();
    QTest::mouseClick(chooser.Surface(), Qt::LeftButton, {}, empty);
    EXPECT_FALSE(chooser.Category(2)->Collapsed()) << "a category without buttons never toggles";

    // Selecting a button of a collapsed category frames that category's caption band.
    chooser.Buttons->SetSelectedItem(chooser.Button(1, 0));
    chooser.Category(1)->SetCollapsed(true);
    EXPECT_EQ(chooser.Buttons->CurrentCategory(), chooser.Category(1));
}

TEST(CategoryButtons, KeysMoveThroughButtonsAndCategories)
{
    TChooser chooser;
    chooser.Fill({2, 2});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    const auto key = [&](int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(b, Qt::Key(k), m); };
    key(Qt::Key_Home);
    EXPECT_EQ(b->SelectedItem(), chooser.Category(0));
    key(Qt::Key_Down);
    EXPECT_EQ(b->SelectedItem(), chooser.Button(0, 0)) << "down on an expanded category: its first button";
    key(Qt::Key_Up);
    EXPECT_EQ(b->SelectedItem(), chooser.Category(0)) << "up on the first button: its category";
    // Three steps from the first category: its button 0, its button 1, then the caption of the
    // second category. Captions and buttons form one sequence for the Down key.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(b->SelectedItem(), chooser.Category(1)) << "down on the last button: the next category";
    key(Qt::Key_Down);
    key(Qt::Key_Left);
    EXPECT_EQ(b->SelectedItem(), chooser.Category(1)) << "left in a single column: the category";
    // The same key has a second meaning here: the previous Left went from the button to its
    // category, and now that the category itself is selected, Left collapses it.
    key(Qt::Key_Left);
    EXPECT_TRUE(chooser.Category(1)->Collapsed()) << "left on an expanded category collapses it";
    key(Qt::Key_Right);
    EXPECT_FALSE(chooser.Category(1)->Collapsed());
    key(Qt::Key_End);
    EXPECT_EQ(b->SelectedItem(), chooser.Button(1, 1));

    // The button is selected first and its category collapsed afterwards, which leaves the
    // selection on a hidden button. Enter has to make it visible and still deliver exactly one
    // click.
    b->SetSelectedItem(chooser.Button(0, 1));
    chooser.Category(0)->SetCollapsed(true);
    QSignalSpy clicked(b, &TovCategoryButtons::ButtonClicked);
    key(Qt::Key_Return);
    EXPECT_FALSE(chooser.Category(0)->Collapsed()) << "Enter expands the category before clicking";
    EXPECT_EQ(clicked.size(), 1);

    chooser.Category(0)->SetCollapsed(true);
    chooser.Category(1)->SetCollapsed(true);
    key(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_FALSE(chooser.Category(0)->Collapsed());
    EXPECT_FALSE(chooser.Category(1)->Collapsed());
}

TEST(CategoryButtons, TheWheelScrollsPagesWithCtrlAndScrollCodesStayInRange)
{
    // A height of 150 is far too small for twenty buttons of 24 pixels, so there is a range to
    // scroll through.
    TChooser chooser(200, 150);
    chooser.Fill({10, 10});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    ASSERT_GT(b->ScrollBarMax(), 3);
    // Builds the event by hand so that modifiers and held mouse buttons can be chosen freely. A
    // delta of 120 is one notch, negative towards the end of the list. sendEvent returns after the
    // event has been handled, so the position can be checked at once.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton) {
        const QPointF at(50, 50);
        QWheelEvent event(at, chooser.Surface()->mapToGlobal(at), QPoint(), QPoint(0, delta), buttons, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(chooser.Surface(), &event);
    };
    wheel(-120, {});
    EXPECT_EQ(b->ScrollBarPos(), 1);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(b->ScrollBarPos(), 1 + b->PageAmount());
    // One notch backwards would lower the position if it were obeyed, so an unchanged value really
    // shows that the event was ignored.
    wheel(120, {}, Qt::LeftButton);
    EXPECT_EQ(b->ScrollBarPos(), 1 + b->PageAmount()) << "a mouse button held: nothing";
    b->ApplyScrollCode(scPosition, 10000);
    EXPECT_EQ(b->ScrollBarPos(), b->ScrollBarMax()) << "thumb codes are kept in the range";
    b->ApplyScrollCode(scTrack, -3);
    EXPECT_EQ(b->ScrollBarPos(), 0);
    b->ApplyScrollCode(scBottom);
    // Reads the scroll bar widget instead of the control's own position, to check that the two
    // stay in step.
    EXPECT_EQ(b->verticalScrollBar()->value(), b->ScrollBarMax());
}

TEST(CategoryButtons, DraggingMarksMovesCopiesAndAppends)
{
    TChooser chooser;
    chooser.Fill({3, 2});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    TButtonItem *dragged = chooser.Button(0, 0);
    TButtonItem *next = chooser.Button(0, 1);
    // Sets the dragged button directly and then calls DragOver and DragDrop by hand, so the rules
    // are tested without running a system drag.
    b->SetDragButton(dragged);
    // Starts as true so that the refusal below must have been written by DragOver and is not just
    // the initial value.
    bool accept = true;
    // The upper half of the next button: the target is that button, which is where the dragged one already is.
    const QRect nextRect = b->GetButtonRect(next);
    b->DragOver(QPoint(nextRect.center().x(), nextRect.top() + 3), {}, TovCategoryButtons::dsDragMove, accept);
    EXPECT_FALSE(accept) << "onto the button right after it: refused when moving";
    b->DragOver(QPoint(nextRect.center().x(), nextRect.top() + 3), Qt::ControlModifier, TovCategoryButtons::dsDragMove,
                accept);
    EXPECT_TRUE(accept) << "accepted when copying";
    // The gap is marked from both sides: the button below it carries the top mark and the one
    // above it the bottom mark.
    EXPECT_EQ(b->InsertMark(bdsInsertTop), next);
    EXPECT_EQ(b->InsertMark(bdsInsertBottom), dragged);

    QSignalSpy copies(b, &TovCategoryButtons::CopyButton);
    b->DragDrop(QPoint(nextRect.center().x(), nextRect.top() + 3), Qt::ControlModifier);
    ASSERT_EQ(copies.size(), 1);
    // The copy goes in before the target button, so the order is now B 0.0, its copy, B 0.1, B
    // 0.2. That is why the next drag takes index 3 to get hold of "B 0.2".
    EXPECT_EQ(chooser.Category(0)->Items().Count(), 4);
    EXPECT_EQ(chooser.Button(0, 1)->Caption(), QStringLiteral("B 0.0"));
    EXPECT_EQ(b->InsertMark(bdsInsertTop), nullptr);

    // Empty space of the other category: appended there.
    b->SetDragButton(chooser.Button(0, 3));
    const QRect other = b->GetCategoryRect(chooser.Category(1));
    const QPoint below(other.center().x(), other.bottom() - 2);
    b->DragOver(below, {}, TovCategoryButtons::dsDragMove, accept);
    EXPECT_TRUE(accept);
    QSignalSpy moves(b, &TovCategoryButtons::ReorderButton);
    b->DragDrop(below, {});
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(chooser.Category(1)->Items().Count(), 3);
    EXPECT_EQ(chooser.Button(1, 2)->Caption(), QStringLiteral("B 0.2"));

    // A category dragged onto another moves to its place.
    QSignalSpy categoryMoves(b, &TovCategoryButtons::ReorderCategory);
    QTest::mousePress(chooser.Surface(), Qt::LeftButton, {}, b->GetCategoryRect(chooser.Category(1), true).center());
    EXPECT_EQ(b->DragCategory(), chooser.Category(1));
    // The pointer is kept because after the drop the category is found at index 0, and Category(1)
    // then names the other one.
    TButtonCategory *moving = chooser.Category(1);
    b->DragOver(b->GetCategoryRect(chooser.Category(0), true).center(), {}, TovCategoryButtons::dsDragMove, accept);
    EXPECT_TRUE(accept);
    b->DragDrop(b->GetCategoryRect(chooser.Category(0), true).center(), {});
    EXPECT_EQ(chooser.Category(0), moving);
    EXPECT_EQ(categoryMoves.size(), 1);
}

TEST(CategoryButtons, DraggingAtAnEdgeScrollsFromATimer)
{
    TChooser chooser(200, 150);
    chooser.Fill({12});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    const int height = b->viewport()->height();
    // The zone is two button heights; the delay runs from 420 ms at its inner border to 20 ms at the edge.
    EXPECT_EQ(b->ScrollForwardDelay(QPoint(50, height - 48)), 420);
    EXPECT_EQ(b->ScrollForwardDelay(QPoint(50, height)), 20);
    EXPECT_EQ(b->ScrollForwardDelay(QPoint(50, height - 49)), 0);
    // The point is right at the upper edge, but the list is still at its start. The same call
    // gives 20 further down, once the list has been scrolled.
    EXPECT_EQ(b->ScrollBackwardDelay(QPoint(50, 0)), 0) << "nothing to scroll back";
    b->SetDragButton(chooser.Button(0, 0));
    bool accept = false;
    b->DragOver(QPoint(50, height), {}, TovCategoryButtons::dsDragMove, accept);
    EXPECT_TRUE(b->AutoScrolling());
    EXPECT_EQ(b->AutoScrollInterval(), 20);
    // The window keeps running meanwhile: the wait below runs its events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->ScrollBarPos() == b->ScrollBarMax(); }, 5000));
    // The timer has to stop by itself at the end of the range, without another drag event. This is
    // waited for separately because the last position may be reached before the timer is switched
    // off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b->AutoScrolling(); }));
    EXPECT_EQ(b->ScrollBackwardDelay(QPoint(50, 0)), 20);
    b->DragOver(QPoint(50, 0), {}, TovCategoryButtons::dsDragMove, accept);
    EXPECT_TRUE(b->AutoScrolling());
    // Uses the same point that has just started scrolling, so it is the leave state that stops the
    // timer and not the position.
    b->DragOver(QPoint(50, 0), {}, TovCategoryButtons::dsDragLeave, accept);
    EXPECT_FALSE(b->AutoScrolling()) << "leaving stops it";
}

TEST(CategoryButtons, EditingNeedsCaptionsAndFullSizeAndEndsWithEnterOrEscape)
{
    TChooser chooser;
    chooser.Fill({2});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    b->SetButtonOptions(boShowCaptions);
    EXPECT_FALSE(chooser.Button(0, 0)->EditText()) << "refused without full-size buttons";
    b->SetButtonOptions(boShowCaptions | boFullSize);
    ASSERT_TRUE(chooser.Button(0, 0)->EditText());
    ASSERT_TRUE(b->IsEditing());
    QSignalSpy cancels(b, &TovCategoryButtons::CancelEdit);
    // The text is changed before Escape so that the unchanged caption proves the edit was
    // discarded.
    b->InplaceEdit()->setText(QStringLiteral("changed"));
    QTest::keyClick(b->InplaceEdit(), Qt::Key_Escape);
    EXPECT_FALSE(b->IsEditing());
    EXPECT_EQ(chooser.Button(0, 0)->Caption(), QStringLiteral("B 0.0"));
    EXPECT_EQ(cancels.size(), 1);

    // The handler receives the typed text by reference before it is stored, so "kjv" becomes "KJV"
    // on its way to the caption.
    b->OnEdited = [](TBaseItem *, QString &s) { s = s.toUpper(); };
    ASSERT_TRUE(chooser.Button(0, 0)->EditText());
    b->InplaceEdit()->setText(QStringLiteral("kjv"));
    QTest::keyClick(b->InplaceEdit(), Qt::Key_Return);
    EXPECT_EQ(chooser.Button(0, 0)->Caption(), QStringLiteral("KJV")) << "the handler's text becomes the caption";

    // The handler can refuse an edit by clearing the flag; EditText then reports false although
    // the options would allow editing.
    b->OnEditing = [](TBaseItem *, bool &allow) { allow = false; };
    EXPECT_FALSE(chooser.Button(0, 1)->EditText());
}

TEST(CategoryButtons, RemovedItemsLeaveNoMarksDragsOrEdits)
{
    TChooser chooser;
    chooser.Fill({3, 1});
    chooser.Show();
    TovCategoryButtons *b = chooser.Buttons;
    b->SetDragButton(chooser.Button(0, 0));
    // Marks the gap between buttons 1 and 2. Deleting button 2 must clear only the half of the
    // mark that points to it.
    b->SetInsertionButton(chooser.Button(0, 2), chooser.Category(0));
    ASSERT_EQ(b->InsertMark(bdsInsertTop), chooser.Button(0, 2));
    chooser.Category(0)->Items().Delete(2);
    EXPECT_EQ(b->InsertMark(bdsInsertTop), nullptr);
    EXPECT_EQ(b->InsertMark(bdsInsertBottom), chooser.Button(0, 1)) << "the mark on a remaining button stays";

    QTest::mousePress(chooser.Surface(), Qt::LeftButton, {}, b->GetCategoryRect(chooser.Category(1), true).center());
    ASSERT_EQ(b->DragCategory(), chooser.Category(1));
    // The category is deleted while the mouse button is still held on its caption, so the control
    // must forget its pending drag now. The release that follows arrives when the pressed category
    // no longer exists.
    b->Categories().Delete(1);
    EXPECT_EQ(b->DragCategory(), nullptr);
    QTest::mouseRelease(chooser.Surface(), Qt::LeftButton, {}, QPoint(5, 5));

    ASSERT_TRUE(chooser.Button(0, 1)->EditText());
    QSignalSpy cancels(b, &TovCategoryButtons::CancelEdit);
    chooser.Category(0)->Items().Delete(1);
    EXPECT_FALSE(b->IsEditing()) << "the edit of a removed item is cancelled";
    EXPECT_EQ(cancels.size(), 1);
}

TEST(CategoryButtons, LinkedActionsGiveCaptionHintAndClick)
{
    TChooser chooser;
    chooser.Fill({1});
    chooser.Show();
    // Declared after the chooser and so destroyed before it: at the end of the test the linked
    // button outlives its action.
    QAction action(QStringLiteral("Open KJV"));
    action.setToolTip(QStringLiteral("Opens the King James Version"));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, &action, [&] { ++triggered; });
    TButtonItem *button = chooser.Button(0, 0);
    button->SetAction(&action);
    EXPECT_EQ(button->Caption(), QStringLiteral("Open KJV"));
    EXPECT_EQ(button->Hint(), QStringLiteral("Opens the King James Version"));
    // Changed after linking, to show that the caption follows the action and was not just taken
    // once when the link was made.
    action.setText(QStringLiteral("Open WEB"));
    EXPECT_EQ(button->Caption(), QStringLiteral("Open WEB"));
    QTest::mouseClick(chooser.Surface(), Qt::LeftButton, {}, chooser.CentreOf(button));
    EXPECT_EQ(triggered, 1);
}
