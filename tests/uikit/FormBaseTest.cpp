// Tests of the window base: scale reports, deferred layout, paint suspension, modal runs and forced showing.
#include "TestFonts.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Drives real forms through the window base and reads back what they became. The recording form
// overrides the two scaling hooks to note their calls: ScaleChanged arrives inside ScaleForPPI,
// while FixAlignment waits for a posted event, so tests deliver posted events before looking at
// it. ShowModal blocks until its run ends, so the modal tests queue a zero timer first; its
// callback runs inside the modal loop, takes the readings and ends the run. The main form and the
// application font are shared by the whole process, so a test that changes one puts it back before
// it ends.
class TRecordingForm : public TovForm_Base
{
public:
    using TovForm_Base::TovForm_Base;
    // The new DPI first, then the one it replaces, in call order: going from 96 to 144 adds {144,
    // 96}.
    std::vector<std::pair<int, int>> Scales;
    // Holds the DPI current when the hook ran, so an entry tells both that alignment was fixed and
    // after which scale change.
    std::vector<int> FixAlignmentDPIs;

protected:
    void ScaleChanged(int m, int d) override { Scales.emplace_back(m, d); }
    void FixAlignment() override { FixAlignmentDPIs.push_back(CurrentDPI()); }
};

using TScalePairs = std::vector<std::pair<int, int>>;

} // namespace

TEST(FormBase, ScaleChangesAreReportedOncePerDistinctPair)
{
    struct TCase
    {
        std::vector<int> Targets;
        TScalePairs Expected;
    };
    // A new form stands at 96, so a first target of 96 reports nothing and {96, 144} yields the
    // same single pair as {144}. Going back is a change of its own: {144, 96} ends with {96, 144}.
    // In a longer chain the second number of a pair is the previous target, not 96.
    const std::vector<TCase> cases = {
        {{144}, {{144, 96}}},
        {{144, 144}, {{144, 96}}},
        {{96, 144}, {{144, 96}}},
        {{144, 96}, {{144, 96}, {96, 144}}},
        {{120, 144, 96}, {{120, 96}, {144, 120}, {96, 144}}},
    };
    for (const TCase &c : cases) {
        // A new form for each case, since the DPI and the recorded pairs carry over from call to
        // call.
        TRecordingForm form;
        for (int target : c.Targets)
            form.ScaleForPPI(target);
        EXPECT_EQ(form.Scales, c.Expected);
        EXPECT_EQ(form.CurrentDPI(), c.Targets.back());
    }
}

TEST(FormBase, BurstOfScaleChangesEndsInOneFixAlignmentAfterTheLast)
{
    TRecordingForm form;
    form.ScaleForPPI(120);
    form.ScaleForPPI(144);
    form.ScaleForPPI(192);
    // No posted event has been delivered yet, so the three scale changes have at most queued the
    // alignment.
    EXPECT_TRUE(form.FixAlignmentDPIs.empty());
    // Delivers what is queued for this form without running an event loop, which keeps the moment
    // of the hook under the test's control.
    QCoreApplication::sendPostedEvents(&form);
    ASSERT_EQ(form.FixAlignmentDPIs.size(), 1u);
    // The value 192 shows that the hook ran after the last change, not at 120 or 144.
    EXPECT_EQ(form.FixAlignmentDPIs.front(), 192);

    // Requests made by hand are merged in the same way: two posts before delivery raise the count
    // from 1 to 2, not to 3. It also shows that a delivered request does not block later ones.
    form.PostFixAlignment();
    form.PostFixAlignment();
    QCoreApplication::sendPostedEvents(&form);
    EXPECT_EQ(form.FixAlignmentDPIs.size(), 2u);
}

TEST(FormBase, ScalingKeepsSizeConstraintsInStep)
{
    TRecordingForm form;
    // Less than the width of 400 set below, so the constraint does not change the starting size.
    form.setMinimumWidth(300);
    form.setMaximumHeight(QWIDGETSIZE_MAX);
    form.resize(400, 300);
    form.ScaleForPPI(144);
    // 300 * 144 / 96 = 450. The size follows the same factor, from 400 x 300 to 600 x 450.
    EXPECT_EQ(form.minimumWidth(), 450);
    EXPECT_EQ(form.minimumHeight(), 0);
    // QWIDGETSIZE_MAX is Qt's mark for "no maximum", not a length, so it has to come through
    // unscaled. An unset minimum likewise stays 0.
    EXPECT_EQ(form.maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(form.size(), QSize(600, 450));
    form.ScaleForPPI(96);
    // 450 * 96 / 144 = 300. The minimum has to shrink along with the form, or it would hold the
    // width at 450 and the size could not return to 400.
    EXPECT_EQ(form.minimumWidth(), 300);
    EXPECT_EQ(form.size(), QSize(400, 300));
}

TEST(FormBase, PaintSuspensionNestsAndRaisesWhenUnbalanced)
{
    TRecordingForm form;
    // Suspension takes hold on a visible form; the next test has the hidden case.
    form.show();
    form.DisablePaint();
    form.DisablePaint();
    EXPECT_FALSE(form.updatesEnabled());
    form.EnablePaint();
    // Suspensions are counted: after two DisablePaint calls the first EnablePaint still leaves
    // painting off.
    EXPECT_FALSE(form.updatesEnabled());
    EXPECT_TRUE(form.PaintDisabled());
    form.EnablePaint();
    EXPECT_TRUE(form.updatesEnabled());
    EXPECT_FALSE(form.PaintDisabled());
    try {
        form.EnablePaint();
        FAIL() << "unbalanced EnablePaint did not raise";
    } catch (const EovPaintDisableError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DisablePaint and EnablePaint unbalanced."));
    }
    // The refused call must leave the count at zero. Had it gone to -1, this DisablePaint would
    // merely bring it back to 0 and painting would stay on.
    form.DisablePaint();
    EXPECT_FALSE(form.updatesEnabled());
    EXPECT_NO_THROW(form.EnablePaint());
    EXPECT_TRUE(form.updatesEnabled());
}

TEST(FormBase, PaintSuspensionOfAHiddenFormLeavesPaintingAlone)
{
    TRecordingForm form;
    form.DisablePaint();
    EXPECT_TRUE(form.updatesEnabled());
    EXPECT_FALSE(form.PaintDisabled());
    // On a hidden form DisablePaint starts no suspension, yet the matching EnablePaint must not
    // raise, so a caller can pair the two without asking whether the form is visible.
    form.EnablePaint();
    EXPECT_TRUE(form.updatesEnabled());
}

TEST(FormBase, ModalRunEndsWithTheResultSetByTheForm)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TovForm_Base &)> End;
        int Expected;
    };
    // Closing the window without setting a result ends the run as mrCancel.
    const std::vector<TCase> cases = {
        {"result OK", [](TovForm_Base &f) { f.SetModalResult(mrOk); }, mrOk},
        {"result No", [](TovForm_Base &f) { f.SetModalResult(mrNo); }, mrNo},
        {"closed", [](TovForm_Base &f) { f.close(); }, mrCancel},
    };
    for (const TCase &c : cases) {
        TRecordingForm form;
        // Set beforehand to show that the run takes the hint away and gives it back afterwards.
        form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Both flags start with the value that fails the test, so a callback that never ran cannot
        // pass for a good result.
        bool onTopWhileModal = true;
        bool modalWhileRunning = false;
        // Queued before ShowModal, which does not return until the run is over. With the form as
        // context the callback is dropped if the form is destroyed first.
        QTimer::singleShot(0, &form, [&] {
            onTopWhileModal = form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            modalWhileRunning = form.isVisible() && form.isModal() && form.IsModalRunning();
            // Comes last, because ending the run changes the state read above it.
            c.End(form);
        });
        EXPECT_EQ(form.ShowModal(), c.Expected) << c.Name;
        EXPECT_FALSE(onTopWhileModal) << c.Name;
        EXPECT_TRUE(modalWhileRunning) << c.Name;
        EXPECT_FALSE(form.isVisible()) << c.Name;
        EXPECT_FALSE(form.isModal()) << c.Name;
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << c.Name;
    }
}

TEST(FormBase, ModalRunIsADialogAboveTheWindowItBlocks)
{
    // The window a modal form stays above: the modal window running, else its owner, else the main form.
    struct TCase
    {
        const char *Name;
        bool Owned;
        bool InsideModal;
    };
    for (const TCase &c : std::vector<TCase>{
             {"owned", true, false}, {"inside another modal window", true, true}, {"unowned", false, false}}) {
        TRecordingForm main;
        TRecordingForm owner;
        TRecordingForm outer;
        // The owner is given at construction; without one the form falls back on the main form set
        // below.
        TRecordingForm form(c.Owned ? &owner : nullptr);
        TovForm_Base::SetMainForm(&main);
        main.show();
        owner.show();
        const QWindow *seen = nullptr;
        Qt::WindowType typeWhileModal = Qt::Widget;
        // The form notes what it is while it runs, and ends its run.
        const auto runForm = [&] {
            // Has to be queued before ShowModal, since the readings are possible just while that
            // call is running.
            QTimer::singleShot(0, &form, [&] {
                typeWhileModal = form.windowType();
                seen = form.windowHandle()->transientParent();
                form.SetModalResult(mrOk);
            });
            return form.ShowModal();
        };
        int result = mrNone;
        if (c.InsideModal) {
            // Nests two runs: the timer fires in the outer form's loop and starts the inner run
            // there. The inner one must return before the outer gets its result, or the outer
            // window would be ending beneath a form that still runs.
            QTimer::singleShot(0, &outer, [&] {
                result = runForm();
                outer.SetModalResult(mrOk);
            });
            outer.ShowModal();
        } else {
            result = runForm();
        }
        EXPECT_EQ(result, mrOk) << c.Name;
        EXPECT_EQ(typeWhileModal, Qt::Dialog) << c.Name;
        // A running modal window takes precedence over the owner: with both present the form goes
        // above outer, since a place above the blocked owner could leave it behind outer.
        const QWidget *blocked = c.InsideModal ? &outer : (c.Owned ? &owner : &main);
        EXPECT_EQ(seen, blocked->windowHandle()) << c.Name;
        // Afterwards a dialog above its owner's window, or the main form's, as when it shows by itself.
        EXPECT_EQ(form.windowType(), Qt::Dialog) << c.Name;
        // In the nested case this differs from the reading taken during the run: the form goes
        // from being above outer back to being above its owner.
        EXPECT_EQ(form.windowHandle()->transientParent(), (c.Owned ? &owner : &main)->windowHandle()) << c.Name;
        // The main form is static state and main is a local, so the setting is cleared before main
        // is destroyed.
        TovForm_Base::SetMainForm(nullptr);
    }
}

TEST(FormBase, KeptAboveBeforeItsFirstShowTheWindowLeavesItsOwnersChildrenAlone)
{
    // A window given its native window through QWidget::winId() makes Qt give its owner a native window for each child
    // (a window that composes with OpenGL, as one holding a web view does, paints those no more). The hint waits for
    // the show and then names the window that blocks the rest: here a modal window that runs.
    QWidget owner;
    auto *bar = new QWidget(&owner);
    owner.show();
    QWidget running;
    // Qt applies modality when a window is shown, so it is set before show().
    running.setWindowModality(Qt::ApplicationModal);
    running.show();
    QDialog dialog(&owner);
    KeepAboveBlockedWindow(dialog);
    // Asking for the hint must not have created the dialog's native window yet; if it had, the
    // owner's children would have become native here.
    EXPECT_FALSE(bar->testAttribute(Qt::WA_NativeWindow));
    dialog.show();
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), running.windowHandle());
    EXPECT_FALSE(bar->testAttribute(Qt::WA_NativeWindow));
    // internalWinId() just reads the id. winId() would create the native window whose absence is
    // being checked.
    EXPECT_EQ(bar->internalWinId(), WId(0));
}

TEST(FormBase, ModalRunOfAnIndependentFormEndsAsAPlainWindow)
{
    TRecordingForm main;
    TRecordingForm form;
    form.SetWindowOwnership(woIndependent);
    TovForm_Base::SetMainForm(&main);
    main.show();
    Qt::WindowType typeWhileModal = Qt::Widget;
    QTimer::singleShot(0, &form, [&] {
        typeWhileModal = form.windowType();
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(typeWhileModal, Qt::Dialog);
    // For the run the form becomes a dialog, although it is independent. Afterwards it must be a
    // plain window again with no transient parent, even with a main form on show.
    EXPECT_EQ(form.windowType(), Qt::Window);
    EXPECT_EQ(form.windowHandle()->transientParent(), nullptr);
    TovForm_Base::SetMainForm(nullptr);
}

TEST(FormBase, ShownFormIsKeptAboveItsOwnerOrTheMainForm)
{
    // What the form is once shown: its window type (a dialog is what window managers keep above another window), the
    // window it is transient for, and its frame buttons.
    enum TOwner { NoOwner, OwnerForm, MainItself };
    struct TCase
    {
        const char *Name;
        TOwner Owner;
        TovWindowOwnership Ownership;
        Qt::WindowFlags Flags;
        Qt::WindowType ExpectedType;
        // At most one of the two is true in a row. With both false the form is kept above nothing
        // and KeptAbove() is null.
        bool AboveOwner;
        bool AboveMain;
        bool MinMaxButtons;
    };
    // With CustomizeWindowHint Qt adds no default buttons, so the frame has just those named here.
    // Turning the window into a dialog must not bring minimise and maximise back.
    const Qt::WindowFlags closeOnly =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    const std::vector<TCase> cases = {
        {"owned", OwnerForm, woOwned, Qt::Window, Qt::Dialog, true, false, true},
        {"without an owner", NoOwner, woOwned, Qt::Window, Qt::Dialog, false, true, true},
        {"with a taskbar button", NoOwner, woOwnedWithTaskbarButton, Qt::Window, Qt::Dialog, false, true, true},
        {"close button only", OwnerForm, woOwned, closeOnly, Qt::Dialog, true, false, false},
        {"tool window without an owner", NoOwner, woOwned, Qt::Tool, Qt::Tool, false, true, false},
        // (Popups are placed by Qt itself.)
        {"independent", NoOwner, woIndependent, Qt::Window, Qt::Window, false, false, true},
        {"the main form", MainItself, woOwned, Qt::Window, Qt::Window, false, false, true},
        {"popup", NoOwner, woOwned, Qt::Popup, Qt::Popup, false, false, false},
    };
    for (const TCase &c : cases) {
        TRecordingForm main;
        TRecordingForm owner;
        TovForm_Base::SetMainForm(&main);
        // Both windows have to be shown before the comparisons below: an unshown one has a null
        // windowHandle(), which would equal the null transient parent of a form kept above
        // nothing.
        main.show();
        owner.show();
        TRecordingForm form(c.Owner == OwnerForm ? &owner : nullptr);
        if (c.Owner == MainItself)
            TovForm_Base::SetMainForm(&form);
        // Flags and ownership are set before the first show, which is when the form settles its
        // window type and what it stays above.
        form.setWindowFlags(c.Flags);
        form.SetWindowOwnership(c.Ownership);
        // Placed before it shows, where it shows (the window itself, not its frame).
        const QRect placed(130, 140, 300, 200);
        form.setGeometry(placed);
        // Twice, the second time after it was hidden: it stays what it became.
        for (int showing = 0; showing < 2; ++showing) {
            form.show();
            EXPECT_TRUE(form.isVisible()) << c.Name;
            // Changing a window's type can make Qt recreate the native window, so the position is
            // checked on both showings.
            EXPECT_EQ(form.geometry(), placed) << c.Name;
            EXPECT_EQ(form.windowType(), c.ExpectedType) << c.Name;
            const QWindow *transientParent = form.windowHandle()->transientParent();
            EXPECT_EQ(transientParent == owner.windowHandle(), c.AboveOwner) << c.Name;
            EXPECT_EQ(transientParent == main.windowHandle(), c.AboveMain) << c.Name;
            EXPECT_EQ(form.KeptAbove() != nullptr, c.AboveOwner || c.AboveMain) << c.Name;
            const Qt::WindowFlags minMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
            // Tool windows and popups are left out, so the button column has no effect in their
            // rows.
            if (c.ExpectedType == Qt::Window || c.ExpectedType == Qt::Dialog) {
                // Both bits must be set to count as having the buttons. Qt gives a dialog neither
                // by default, so a form turned from a window into a dialog has to keep them
                // explicitly.
                EXPECT_EQ((form.windowFlags() & minMax) == minMax, c.MinMaxButtons) << c.Name;
            }
            form.hide();
        }
        TovForm_Base::SetMainForm(nullptr);
    }
}

TEST(FormBase, HidingDuringAnotherWindowKeepsTheModalRun)
{
    TRecordingForm form;
    bool hiddenInside = false;
    bool runningInside = false;
    bool shownAfter = false;
    bool modalAfter = false;
    QTimer::singleShot(0, &form, [&] {
        // The form is hidden for as long as the callback runs and is shown again before HideDuring
        // returns.
        form.HideDuring([&] {
            hiddenInside = !form.isVisible();
            runningInside = form.IsModalRunning();
        });
        shownAfter = form.isVisible();
        // Being visible again is not enough: the form must also be Qt's active modal widget, or
        // the windows behind it would take input during the rest of the run.
        modalAfter = form.IsModalRunning() && QApplication::activeModalWidget() == &form;
        form.SetModalResult(mrYes);
    });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_TRUE(hiddenInside);
    EXPECT_TRUE(runningInside);
    EXPECT_TRUE(shownAfter);
    EXPECT_TRUE(modalAfter);
}

TEST(FormBase, ForceShowRestoresAndShowsTheOwnerChainFirst)
{
    TRecordingForm owner;
    // Owned by a form that was never shown, so both the minimised tool and the hidden owner need
    // bringing up.
    auto *tool = new TRecordingForm(&owner);
    auto *edit = new QLineEdit(tool);
    auto *layout = new QVBoxLayout(tool);
    layout->addWidget(edit);
    tool->show();
    tool->setWindowState(Qt::WindowMinimized);
    // Preconditions: without them the checks after ForceShowOwner would prove nothing.
    ASSERT_TRUE(tool->isMinimized());
    ASSERT_FALSE(owner.isVisible());

    // Takes a control, not a window: the call finds the form around it, shows that form's owner as
    // well and asks for focus on the control.
    TovForm_Base::ForceShowOwner(edit);
    EXPECT_FALSE(tool->isMinimized());
    EXPECT_TRUE(owner.isVisible());
    EXPECT_TRUE(tool->isVisible());
    // A window manager activates the window when it gets round to it; the focus request follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 5000));
    EXPECT_EQ(QApplication::activeWindow(), tool);
}

namespace {

bool HasFamily(const char *family)
{
    return QFontDatabase::families().contains(QLatin1String(family), Qt::CaseInsensitive);
}

} // namespace

TEST(FormBase, DefaultFontIsSegoeUIElseTahomaElseTheDesktops)
{
    // An installed copy would already satisfy the lookup, so the "neither font" step could not be
    // tested.
    ASSERT_FALSE(HasFamily("Segoe UI") || HasFamily("Tahoma")) << "an installed design font hides the test fonts";
    const QFont before = QApplication::font();
    TRecordingForm form;
    // At 144 the form's font size differs from the application's, which tells scaled and unscaled
    // sizes apart below.
    form.ScaleForPPI(144);

    SetApplicationDefaultFont();
    EXPECT_EQ(QApplication::font(), before) << "neither design font: the desktop's font stays";
    form.SetDefaultFont();
    EXPECT_NE(form.font().family(), QStringLiteral("Tahoma"));
    {
        TTestFont tahoma("TestTahoma.ttf");
        ASSERT_TRUE(tahoma.Loaded());
        EXPECT_FALSE(IsSegoeUIInstalled());
        form.SetDefaultFont();
        EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
        // 11 pixels at 96 DPI become 11 * 144 / 96 = 16.5, rounded up to 17. The application font
        // stays at the unscaled 11.
        EXPECT_EQ(form.font().pixelSize(), 17);
        SetApplicationDefaultFont();
        EXPECT_EQ(QApplication::font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(QApplication::font().pixelSize(), 11);

        // Loaded while Tahoma is still present, to show that Segoe UI wins when both exist.
        TTestFont segoe("TestSegoeUI.ttf");
        ASSERT_TRUE(segoe.Loaded());
        EXPECT_TRUE(IsSegoeUIInstalled());
        form.SetDefaultFont();
        EXPECT_EQ(form.font().family(), QStringLiteral("Segoe UI"));
        EXPECT_EQ(form.font().pixelSize(), 18);
    }
    // The test fonts went with their scope, so the lookup must ask again and not remember the
    // earlier answer.
    EXPECT_FALSE(IsSegoeUIInstalled());
    QApplication::setFont(before);
}

TEST(FormBase, MulDivRoundsToTheNearest)
{
    // Halves round away from zero: 5 * 1 / 2 = 2.5 gives 3 and -2.5 gives -3. A divisor of zero
    // gives -1 instead of a crash.
    const std::vector<std::tuple<int, int, int, int>> cases = {
        {4, 144, 96, 6}, {4, 120, 96, 5}, {-12, 144, 96, -18}, {300, 144, 96, 450},
        {5, 1, 2, 3},    {-5, 1, 2, -3},  {7, 3, 0, -1},
    };
    for (const auto &[v, m, d, expected] : cases)
        EXPECT_EQ(MulDiv(v, m, d), expected) << v << "*" << m << "/" << d;
}

TEST(FormBase, PaintSuspensionGuardsNestAndEndWithTheirScope)
{
    TRecordingForm form;
    form.show();
    try {
        TovPaintSuspension outer(form);
        {
            TovPaintSuspension inner(form);
            EXPECT_FALSE(form.updatesEnabled());
        }
        // The inner guard has ended, but the outer one still holds its suspension.
        EXPECT_TRUE(form.PaintDisabled());
        // Leaves by exception so that the outer guard's destructor, run during unwinding, is what
        // turns painting on again.
        throw std::runtime_error("layout failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(form.PaintDisabled());
    EXPECT_TRUE(form.updatesEnabled());
}
