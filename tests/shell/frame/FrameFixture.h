// Whole-program tests of the main window's frame: a start of the program on a user of its own over the default
// library, waits that end on events, and a recorder of message boxes.
#pragma once

#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"
#include "tests/support/UserEnvironment.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

class TFrameBibleView;
class TFrameDictView;

#include <functional>
#include <memory>

// Runs the event loop until the condition holds; it sleeps in the loop between events (so the program's idle passes
// run as they do under exec()), and one timer wakes it when the time is up.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 30000);

// One start of the program on the environment's user; Start waits until the start-up has completed.
class TFrameRun
{
public:
    TFrameRun();
    ~TFrameRun();
    TFrameRun(const TFrameRun &) = delete;
    TFrameRun &operator=(const TFrameRun &) = delete;

    bool Start(const QStringList &arguments = {});
    // Closes the window as its close button does and ends the program block.
    void Close();
    TMain *Main() const { return FMain; }
    // Until an idle pass found the panels placed (after a layout change) and the docking site laid out again.
    bool WaitForLayout();

private:
    std::unique_ptr<TLXProgram> FProgram;
    TMain *FMain = nullptr;
};

// Records every message box and answers with Answer (OK unless set).
class TMessageRecorder
{
public:
    TMessageRecorder();
    ~TMessageRecorder();
    TMessageRecorder(const TMessageRecorder &) = delete;
    TMessageRecorder &operator=(const TMessageRecorder &) = delete;

    QStringList Texts;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;

private:
    TovMessageBoxHook FPrevious;
};

// A value of the user's settings store ("Software\Lectrix" or a subkey).
QString StoredString(const QString &section, const QString &key, const QString &fallback = QString(),
                     const QString &path = QStringLiteral("Software\\Lectrix"));
int StoredInteger(const QString &section, const QString &key, int fallback);
void StoreString(const QString &section, const QString &key, const QString &value,
                 const QString &path = QStringLiteral("Software\\Lectrix"));
void StoreInteger(const QString &section, const QString &key, int value);

// The main Bible and book panels of the window, and the index of a Bible in BibleModules (-1 when not open).
TFrameBibleView *BiblePanel(TMain *main);
TFrameDictView *BookPanel(TMain *main);
int BibleIndex(const QString &shortTitle);
// Focus in the Bible panel's page, as after a click into it; False when it did not arrive.
bool FocusBiblePanel(TMain *main);

// The visible window of the class that runs modally, or null.
template <class TWindow> TWindow *ModalWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TWindow *>(window); found && found->isVisible() && found->IsModalRunning())
            return found;
    return nullptr;
}

// Runs start and answers every showing of a modal window of the class inside it: answer gets the window and the
// showing's number (0 first) and closes it. Returns the number of showings. Polled, because the window opens after an
// unknown number of events; a window shown more often than any test needs is closed, so that no test hangs.
template <class TWindow>
int AnswerModal(const std::function<void(TWindow *window, int showing)> &answer, const std::function<void()> &start)
{
    constexpr int maxShowings = 5;
    int shown = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        TWindow *window = ModalWindow<TWindow>();
        if (!window)
            return;
        if (shown >= maxShowings) {
            window->SetModalResult(mrCancel);
            return;
        }
        answer(window, shown++);
    });
    poll.start();
    start();
    return shown;
}

// What the related-verse dialog showed while it ran modally: its passage ("(hidden)" when the field is hidden), the
// label over it and its status.
struct TRelatedSeen
{
    bool Shown = false;
    QString Passage;
    QString Label;
    QString Status;
};
// Runs show, which opens the related-verse dialog modally; the dialog is read and closed once it shows.
TRelatedSeen ShowRelatedAndRead(const std::function<void()> &show);
