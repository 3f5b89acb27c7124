// The dialog seams: the text prompt as a user answers it (typed text and OK, Escape), a hook answering in its place,
// message boxes that show data as plain text and close with Escape and the title bar's close button, and windows that
// come up by themselves, which take no key in their first moment.
#include "tests/uikit/WindowManagerFocus.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovUnaskedWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Runs act on the modal window once its event loop turns.
void OnModal(const std::function<void(QWidget *modal)> &act)
{
    QTimer::singleShot(0, qApp, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

} // namespace

TEST(DialogSeams, TextPromptReturnsTheTypedTextOnOkOnly)
{
    QString value = QStringLiteral("unchanged");
    OnModal([](QWidget *modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Rename <b>Greek</b>"));
        auto *label = modal->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), QStringLiteral("Enter the new name for this set:"));
        auto *edit = modal->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("Greek"));
        EXPECT_EQ(edit->selectedText(), QStringLiteral("Greek"));
        QTest::keyClicks(edit, QStringLiteral("Hebrew"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(ovTextPrompt(nullptr,
                             {QStringLiteral("Rename <b>Greek</b>"), QStringLiteral("Enter the new name for this set:"),
                              QStringLiteral("Greek")},
                             value));
    EXPECT_EQ(value, QStringLiteral("Hebrew"));

    OnModal([](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>(), QStringLiteral("ignored"));
        QTest::keyClick(modal->findChild<QLineEdit *>(), Qt::Key_Escape);
    });
    EXPECT_FALSE(ovTextPrompt(nullptr, {QStringLiteral("New"), QStringLiteral("Name?"), QString()}, value));
    EXPECT_EQ(value, QStringLiteral("Hebrew"));
}

TEST(DialogSeams, HookAnswersInPlaceOfThePrompt)
{
    std::vector<TovTextPromptRequest> asked;
    const TovTextPromptHook previous = SetTextPromptHook([&](const TovTextPromptRequest &request, QString &value) {
        asked.push_back(request);
        value = request.Value + QStringLiteral("!");
        return true;
    });
    QString value;
    EXPECT_TRUE(
        ovTextPrompt(nullptr, {QStringLiteral("Caption"), QStringLiteral("Prompt"), QStringLiteral("x")}, value));
    EXPECT_EQ(value, QStringLiteral("x!"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Caption, QStringLiteral("Caption"));
    SetTextPromptHook(previous);
}

TEST(DialogSeams, MessageBoxShowsDataAsPlainTextWhenAsked)
{
    TovMessageBoxRequest request;
    request.Caption = QStringLiteral("Lectrix");
    request.Text = QStringLiteral("Delete \"<b>Greek</b>?\"");
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    request.TextFormat = Qt::PlainText;
    OnModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), QStringLiteral("Delete \"<b>Greek</b>?\""));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ovMessageBox(nullptr, request), QMessageBox::No);
}

// Escape and the title bar's close button close every box: as its Cancel, else its "No", else its OK (a box of OK and
// Help, as the searches give when nothing is found). (The program's own boxes under a window manager, the key and the
// close request sent through the X server: tests/shell/modal.)
TEST(DialogSeams, EscapeAndTheCloseButtonCloseEveryBox)
{
    enum class TWay { Escape, CloseButton };
    struct TCase
    {
        QMessageBox::StandardButtons Buttons;
        TWay Way;
        QMessageBox::StandardButton Expected;
    };
    const TCase cases[] = {
        {QMessageBox::Ok | QMessageBox::Help, TWay::Escape, QMessageBox::Ok},
        {QMessageBox::Ok | QMessageBox::Help, TWay::CloseButton, QMessageBox::Ok},
        {QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Help, TWay::CloseButton, QMessageBox::Cancel},
        {QMessageBox::Yes | QMessageBox::No | QMessageBox::Help, TWay::Escape, QMessageBox::No},
        // Closing never ends the program: Escape and the close button take Ignore, not Abort.
        {QMessageBox::Abort | QMessageBox::Ignore, TWay::Escape, QMessageBox::Ignore},
        {QMessageBox::Abort | QMessageBox::Ignore, TWay::CloseButton, QMessageBox::Ignore},
        {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, TWay::Escape, QMessageBox::Ignore},
    };
    for (const TCase &each : cases) {
        const int index = int(&each - cases);
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QStringLiteral("Lectrix");
        request.Text = QStringLiteral("No verses found matching search parameters in KJV.");
        request.Buttons = each.Buttons;
        request.DefaultButton = each.Buttons.testFlag(QMessageBox::Ok)    ? QMessageBox::Ok
                                : each.Buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                                                          : QMessageBox::Abort;
        bool closed = false;
        OnModal([&](QWidget *modal) {
            ASSERT_TRUE(ShowActiveUnderWindowManager(*modal));
            if (each.Way == TWay::Escape)
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->close();
            closed = QTest::qWaitFor([modal] { return !modal->isVisible(); });
            // A box that stayed is closed with its button, so that the test goes on.
            if (!closed)
                qobject_cast<QMessageBox *>(modal)->button(each.Expected)->click();
        });
        EXPECT_EQ(ovMessageBox(nullptr, request), each.Expected) << index;
        EXPECT_TRUE(closed) << index;
    }
}

// A save dialog's extension follows the type chosen: the first pattern of its filter, the one preferred where the
// filter holds it, none for any file.
TEST(DialogSeams, NameFilterSuffixFollowsTheType)
{
    struct TCase
    {
        const char *Filter;
        const char *Preferred;
        const char *Suffix;
    };
    const TCase cases[] = {
        {"Text Files (*.txt)", "html", "txt"},
        {"HTML Files (*.htm *.html)", "html", "html"},
        {"HTML Files (*.htm *.html)", "", "htm"},
        {"All Files (*.*)", "html", ""},
        {"*.lxplan", "", "lxplan"},
        {"Everything (*)", "", ""},
    };
    for (const TCase &each : cases)
        EXPECT_EQ(NameFilterSuffix(QLatin1String(each.Filter), QLatin1String(each.Preferred)),
                  QLatin1String(each.Suffix))
            << each.Filter;
}

// A box with a short text is wide enough for its title beside the title bar's icon and buttons (four squares as high
// as a line of the title and its padding), so the window manager shows the title whole.
TEST(DialogSeams, AMessageBoxIsWideEnoughForItsTitle)
{
    TovMessageBoxRequest request;
    request.Caption = QStringLiteral("Text not found");
    request.Text = QStringLiteral("Text not found:\ncat");
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    OnModal([&request](QWidget *modal) {
        QFont title = modal->font();
        title.setBold(true);
        const QFontMetrics metrics(title);
        EXPECT_GE(modal->width(), metrics.horizontalAdvance(request.Caption) + 4 * (metrics.height() + 8));
        QTest::keyClick(modal, Qt::Key_Return);
    });
    ovMessageBox(nullptr, request);
}

namespace {

// A key as the window system gives it to a window, at a time of the guard's clock (milliseconds after the showing).
struct TKeyStep
{
    qint64 At;
    QTest::KeyAction Action;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    // A repeat of a key held down.
    bool Repeat = false;
};

void SendKey(QWindow *window, const TKeyStep &step)
{
    const QString text = step.Key == Qt::Key_Space ? QStringLiteral(" ")
                         : step.Key >= Qt::Key_A && step.Key <= Qt::Key_Z && step.Modifiers == Qt::NoModifier
                             ? QString(QChar(u'a' + (step.Key - Qt::Key_A)))
                             : QString();
    if (step.Action == QTest::Click) {
        QTest::keyClick(window, step.Key, step.Modifiers);
        return;
    }
    QTest::simulateEvent(window, step.Action == QTest::Press, step.Key, step.Modifiers, text, step.Repeat);
}

// The guard's clock, set by the test while it lives.
class TTestClock
{
public:
    TTestClock()
    {
        FPrevious = SetUnaskedWindowClock([this] { return Now; });
    }
    ~TTestClock() { SetUnaskedWindowClock(FPrevious); }
    TTestClock(const TTestClock &) = delete;
    TTestClock &operator=(const TTestClock &) = delete;

    qint64 Now = 1000;

private:
    TovGuardClock FPrevious;
};

// Runs the steps on the modal window once it is on the screen: every step but the last leaves it open.
void TypeIntoModal(TTestClock &clock, const std::vector<TKeyStep> &steps)
{
    OnModal([&clock, steps](QWidget *modal) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(modal->windowHandle()));
        const qint64 shown = clock.Now;
        for (size_t i = 0; i < steps.size(); ++i) {
            clock.Now = shown + steps[i].At;
            SendKey(modal->windowHandle(), steps[i]);
            if (i + 1 < steps.size()) {
                EXPECT_TRUE(modal->isVisible()) << "closed by step " << i;
            }
        }
    });
}

} // namespace

// Keys typed for another window as the box comes up: none presses a button in its first moment (half a second, and
// on while keys keep coming), neither typed, nor held down, nor a mnemonic; a key pressed later does.
TEST(DialogSeams, AnUnaskedBoxTakesNoKeyInItsFirstMoment)
{
    struct TCase
    {
        const char *Name;
        QMessageBox::StandardButtons Buttons;
        std::vector<TKeyStep> Steps;
        QMessageBox::StandardButton Expected;
    };
    const TCase cases[] = {
        {"Enter at once, then later",
         QMessageBox::Ok,
         {{0, QTest::Click, Qt::Key_Return}, {499, QTest::Click, Qt::Key_Return}, {999, QTest::Click, Qt::Key_Return}},
         QMessageBox::Ok},
        {"space typed on, then later",
         QMessageBox::Ok,
         {{80, QTest::Click, Qt::Key_Space}, {160, QTest::Click, Qt::Key_A}, {660, QTest::Click, Qt::Key_Space}},
         QMessageBox::Ok},
        {"keys going on past half a second",
         QMessageBox::Ok,
         {{0, QTest::Click, Qt::Key_Space},
          {90, QTest::Click, Qt::Key_A},
          {180, QTest::Click, Qt::Key_N},
          {270, QTest::Click, Qt::Key_D},
          {360, QTest::Click, Qt::Key_Space},
          {450, QTest::Click, Qt::Key_A},
          {540, QTest::Click, Qt::Key_L},
          {630, QTest::Click, Qt::Key_L},
          {720, QTest::Click, Qt::Key_Space},
          {810, QTest::Click, Qt::Key_T},
          {1300, QTest::Click, Qt::Key_Return},
          {1800, QTest::Click, Qt::Key_Return}},
         QMessageBox::Ok},
        {"space held down from the first moment",
         QMessageBox::Ok,
         {{100, QTest::Press, Qt::Key_Space},
          {600, QTest::Release, Qt::Key_Space, Qt::NoModifier, true},
          {600, QTest::Press, Qt::Key_Space, Qt::NoModifier, true},
          {700, QTest::Release, Qt::Key_Space},
          {800, QTest::Click, Qt::Key_Return}},
         QMessageBox::Ok},
        {"the letter of a button, then the other",
         QMessageBox::Yes | QMessageBox::No,
         {{100, QTest::Click, Qt::Key_Y}, {700, QTest::Click, Qt::Key_N}},
         QMessageBox::No},
        {"a button's mnemonic, then the other",
         QMessageBox::Yes | QMessageBox::No,
         {{100, QTest::Click, Qt::Key_Y, Qt::AltModifier}, {700, QTest::Click, Qt::Key_N, Qt::AltModifier}},
         QMessageBox::No},
    };
    for (const TCase &c : cases) {
        TTestClock clock;
        TovMessageBoxRequest request;
        request.Caption = QStringLiteral("Lectrix");
        request.Text = QStringLiteral("A verse could not be read.");
        request.Buttons = c.Buttons;
        request.Unasked = true;
        TypeIntoModal(clock, c.Steps);
        bool read = false;
        EXPECT_EQ(ovMessageBox(nullptr, request, &read), c.Expected) << c.Name;
        EXPECT_TRUE(read) << c.Name;
    }
}

// A box closed by the program before it could have been read was not read; one the user clicked away was, even in
// its first moment (the guard is for keys: a click is aimed); one that is not unasked takes its keys at once and
// counts as read.
TEST(DialogSeams, AnUnaskedBoxIsReadWhenClosedAfterItsFirstMoment)
{
    struct TCase
    {
        bool Unasked;
        qint64 ClosedAt;
        bool Click;
        bool Read;
    };
    for (const TCase &c : {TCase{true, 100, false, false}, TCase{true, 500, false, true}, TCase{true, 100, true, true},
                           TCase{false, 0, false, true}}) {
        TTestClock clock;
        TovMessageBoxRequest request;
        request.Text = QStringLiteral("Your settings cannot be saved.");
        request.Buttons = QMessageBox::Ok;
        request.Unasked = c.Unasked;
        OnModal([&clock, c](QWidget *modal) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(modal->windowHandle()));
            clock.Now += c.ClosedAt;
            if (c.Click)
                QTest::mouseClick(qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok), Qt::LeftButton);
            else if (c.Unasked)
                modal->close();
            else
                QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        });
        bool read = !c.Read;
        EXPECT_EQ(ovMessageBox(nullptr, request, &read), QMessageBox::Ok);
        EXPECT_EQ(read, c.Read) << c.ClosedAt;
    }
}

// A guard made for a window on the screen begins the first moment then, and again each time the window shows.
TEST(DialogSeams, AGuardBeginsTheFirstMomentAtEachShow)
{
    TTestClock clock;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Close Lectrix"), &window);
    layout->addWidget(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    button->setFocus();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.windowHandle()));
    const TovUnaskedWindowGuard guard(window);
    for (const char *when : {"made over the window on the screen", "shown again"}) {
        const qint64 shown = clock.Now;
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        EXPECT_EQ(clicks, 0) << when;
        clock.Now = shown + UnaskedWindowGuardMs;
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        EXPECT_EQ(clicks, 1) << when;
        clicks = 0;
        window.hide();
        clock.Now += UnaskedWindowGuardMs;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.windowHandle()));
    }
}

// One of our windows run unasked: its focused button takes no key in the first moment.
TEST(DialogSeams, AnUnaskedWindowTakesNoKeyInItsFirstMoment)
{
    TTestClock clock;
    TovForm_Base form;
    auto *layout = new QVBoxLayout(&form);
    auto *button = new QPushButton(QStringLiteral("Close Lectrix"), &form);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, &form, [&form] { form.SetModalResult(mrAbort); });
    button->setFocus();
    TypeIntoModal(
        clock,
        {{0, QTest::Click, Qt::Key_Space}, {300, QTest::Click, Qt::Key_Space}, {800, QTest::Click, Qt::Key_Space}});
    bool read = false;
    EXPECT_EQ(ovShowUnaskedModal(form, &read), int(mrAbort));
    EXPECT_TRUE(read);
}
