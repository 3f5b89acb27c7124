// The whole-program fixture of the frame tests.
#include "tests/shell/frame/FrameFixture.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_DictView.h"
#include "platform/RzRegIniFile.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WidgetEvents.h"
#include "tools/study/lxDlg_RelatedVerseSearch.h"
#include "uikit/ovEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

// Starts and ends the real program for the frame tests and gives them their access to its
// settings, message boxes and panels. A TFrameRun owns one program: Start must succeed before Main
// or WaitForLayout is used, and Close, also run by the destructor, ends it. The store functions
// open the settings anew on each call, so a test can write before a start and read after a close.
// Waiting is done by running events until a condition holds.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return RunEventsUntil(condition, timeoutMs);
}

TFrameRun::TFrameRun() = default;

// Closes the program even when a failed check returns early from a test, so the next run does not
// meet a program still open.
TFrameRun::~TFrameRun()
{
    Close();
}

bool TFrameRun::Start(const QStringList &arguments)
{
    // The first-run welcome is a modal window of its own (its tests are the small windows'): the user has seen it.
    StoreInteger(QStringLiteral("_Welcome"), QStringLiteral("ShowWelcome"), 0);
    FProgram = std::make_unique<TLXProgram>();
    QStringList all{QStringLiteral("lectrix")};
    all += arguments;
    // Here -1 means that the program is up and should go on running; with any other result there
    // is no window to wait for.
    if (FProgram->Start(all) != -1)
        return false;
    FMain = FProgram->Main();
    // The spy is set up before the flag is asked, so the signal cannot slip by between the two. If
    // the first idle pass is already over, nothing is waited for.
    QSignalSpy finished(FMain, &TMain::StartupFinished);
    return FMain->FirstIdleDone() || finished.wait(30000);
}

// Safe to call twice: the second call finds no program and returns. The window is closed first,
// while the program still exists, and Main() is null afterwards.
void TFrameRun::Close()
{
    if (!FProgram)
        return;
    if (FMain && FMain->isVisible())
        FMain->close();
    FProgram->Finish();
    FProgram.reset();
    FMain = nullptr;
}

bool TFrameRun::WaitForLayout()
{
    if (!WaitUntil([this]() { return FMain->DockingValid(); }))
        return false;
    // The site lays itself out on a posted request after the panels were placed.
    FMain->DockingSite()->layout()->activate();
    // Delivers the pending layout requests of all widgets now, so that geometries read after this
    // call are the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return true;
}

TMessageRecorder::TMessageRecorder()
{
    FPrevious = SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
        Texts.append(request.Text);
        return Answer;
    });
}

TMessageRecorder::~TMessageRecorder()
{
    // Puts back the hook found at construction, so nested recorders must end in reverse order.
    SetMessageBoxHook(FPrevious);
}

QString StoredString(const QString &section, const QString &key, const QString &fallback, const QString &path)
{
    return TRzRegIniFile(path).ReadString(section, key, fallback);
}

int StoredInteger(const QString &section, const QString &key, int fallback)
{
    return TRzRegIniFile(QStringLiteral("Software\\Lectrix")).ReadInteger(section, key, fallback);
}

void StoreString(const QString &section, const QString &key, const QString &value, const QString &path)
{
    TRzRegIniFile store(path);
    store.WriteString(section, key, value);
    store.UpdateFile();
}

void StoreInteger(const QString &section, const QString &key, int value)
{
    TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
    store.WriteInteger(section, key, value);
    store.UpdateFile();
}

TFrameBibleView *BiblePanel(TMain *main)
{
    return dynamic_cast<TFrameBibleView *>(main->FrameBible());
}

TFrameDictView *BookPanel(TMain *main)
{
    return main->DockBooks()->findChild<TFrameDictView *>();
}

int BibleIndex(const QString &shortTitle)
{
    for (size_t i = 0; i < BibleModules.size(); ++i)
        if (BibleModules[i]->ShortTitle() == shortTitle)
            return static_cast<int>(i);
    return -1;
}

bool FocusBiblePanel(TMain *main)
{
    // An application without an active window has no focus widget, so the wait below could not
    // succeed without this.
    if (!ActivateWindowForInput(main))
        return false;
    auto *bible = dynamic_cast<TFrameBibleView *>(main->FrameBible());
    bible->FocusViewer();
    return WaitUntil([bible]() {
        QWidget *focus = QApplication::focusWidget();
        return focus && bible->isAncestorOf(focus);
    });
}

namespace {

// Reads the dialog and ends its modal run once it is shown: the read is queued from its show event, so it runs inside
// the dialog's own event loop.
class TRelatedReader : public QObject
{
public:
    TRelatedSeen Seen;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this,
                [this, watched]() {
                    // The cast needs no check, as ShowRelatedAndRead installs the filter on this
                    // dialog alone.
                    auto *dialog = static_cast<TDlgRelatedVerseSearch *>(watched);
                    Seen.Shown = dialog->IsModalRunning() && QApplication::activeModalWidget() == dialog;
                    Seen.Passage =
                        dialog->EditPassage->isVisible() ? dialog->EditPassage->text() : QStringLiteral("(hidden)");
                    Seen.Label = dialog->LabelVP->text();
                    Seen.Status = dialog->StatusText();
                    dialog->SetModalResult(mrCancel);
                },
                Qt::QueuedConnection);
        return false;
    }
};

} // namespace

TRelatedSeen ShowRelatedAndRead(const std::function<void()> &show)
{
    TRelatedReader reader;
    TDlgRelatedVerseSearch *dialog = GetRelatedVerseSearchDialog();
    // Installed before show() runs, to catch the dialog's show event. show() returns once the
    // queued read has ended the modal run, and the filter is removed before the reader goes out of
    // scope.
    dialog->installEventFilter(&reader);
    show();
    dialog->removeEventFilter(&reader);
    return reader.Seen;
}
