// What the main window handles of the window system and of its own posted messages: focus return after activation,
// the browser-feature warning, the removal of a drive that holds open files, flicks, theme and style changes, and
// the hints shown in the status bar.
#include "shell/lxForm_Main.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "readingplans/ReadingSchedule.h"
#include "render/text/BibleHighlighter.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/lxForm_Splash.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGestureEvent>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStatusTipEvent>
#include <QSwipeGesture>

#include <map>

namespace {

Q_LOGGING_CATEGORY(lcMessages, "lectrix.messages")

const QString RemovedFoldersMessage =
    QStringLiteral("Folders containing open Lectrix modules have been removed from the system. In order to protect "
                   "your data, Lectrix has been closed. In the future, please do not remove drives containing modules "
                   "while Lectrix is open.%1%2%3");

QString FolderOf(const QString &fileName)
{
    return QFileInfo(fileName).absolutePath();
}

} // namespace

QString RemovedFoldersText(const QString &folders)
{
    return RemovedFoldersMessage.arg(QStringLiteral("\r\n"), QStringLiteral("\r\n"), folders);
}

bool TMain::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        ShowHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    case QEvent::ThemeChange:
        FFixDockingStyle = true;
        ScheduleIdle();
        break;
    case QEvent::Gesture: {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *swipe = static_cast<QSwipeGesture *>(gestures->gesture(Qt::SwipeGesture));
            swipe && swipe->state() == Qt::GestureFinished) {
            const int horizontal = swipe->horizontalDirection() == QSwipeGesture::Right  ? 1
                                   : swipe->horizontalDirection() == QSwipeGesture::Left ? -1
                                                                                         : 0;
            const int vertical = swipe->verticalDirection() == QSwipeGesture::NoDirection ? 0 : 1;
            if (HandleFlick(swipe->hotSpot().toPoint(), horizontal, vertical)) {
                gestures->accept(swipe);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    const bool handled = TovForm_Base::event(event);
    if (event->type() == QEvent::StyleChange && StartupComplete) {
        SetResourceTabSettings(true);
        SetToolTipFontsColors();
    }
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        UpdateColorModeActionImage();
    return handled;
}

// --- the private messages

void TMain::PostLXMessageTo(uint32_t wm)
{
    QMetaObject::invokeMethod(
        this, [this, wm]() { HandleLXMessage(wm); }, Qt::QueuedConnection);
}

void TMain::HandleLXMessage(uint32_t wm)
{
    if (wm == WM_USER_FocusReturn)
        FocusReturn();
    else if (wm == WM_USER_BrowserFeatureWarning)
        BrowserFeatureWarning();
}

void TMain::FocusReturn()
{
    const bool wanted = FResourceHadBrowserFocusOnDeactivate && !InStartup && !AppClosing && !FClosed;
    FResourceHadBrowserFocusOnDeactivate = nullptr;
    if (!wanted)
        return;
    // The control that has the focus now: only when it lies in a view (or in a panel with one) does the page get it.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    TFrameResourceView *view = FindResourceViewIn(focus);
    if (!view)
        view = ResourceViewOfFrame(focus);
    if (view)
        view->FocusViewer();
}

void TMain::BrowserFeatureWarning()
{
    if (FDisplayedUnsupportedMSHTMLMsg)
        return;
    FDisplayedUnsupportedMSHTMLMsg = true;
    SplashHide();
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral(
        "Your system does not support the required Qt WebEngine features and several important functions are not "
        "working. This problem typically occurres under WINE or Crossover. It may be possible to correct this problem "
        "by installing an updated version of Qt WebEngine. WINE and Crossover are not supported.  It is better to use "
        "a VM option like Parallels or VMWare.");
    request.Buttons = QMessageBox::Abort | QMessageBox::Ignore;
    // Posted at the start: "Abort" would end the program on a key meant for another window.
    request.Unasked = true;
    if (ovMessageBox(this, request) == QMessageBox::Abort)
        QCoreApplication::exit(1);
}

// --- drive removal

void TMain::WatchMounts()
{
    // The mount table signals a change as an exceptional condition on its file; the check follows each one.
    auto file = std::make_unique<QFile>(QStringLiteral("/proc/self/mountinfo"));
    if (!file->open(QIODevice::ReadOnly))
        return;
    FMountWatch = std::make_unique<QSocketNotifier>(file->handle(), QSocketNotifier::Exception);
    connect(FMountWatch.get(), &QSocketNotifier::activated, this, [this]() {
        FMountInfo->seek(0);
        FMountInfo->readAll();
        CheckForRemovedFolders();
    });
    FMountInfo = std::move(file);
    FMountInfo->readAll();
}

QStringList TMain::OpenFileFolders() const
{
    QStringList folders;
    if (GlobalBibleHighlighter && GlobalBibleHighlighter->FileOpen())
        folders.append(FolderOf(GlobalBibleHighlighter->FileName()));
    if (ReadingSchedule.FileOpen())
        folders.append(FolderOf(ReadingSchedule.FileName()));
    for (TLXDictionaryModule *book : BookModules)
        folders.append(FolderOf(book->FileName()));
    for (TLXCommentaryModule *commentary : CommentaryModules)
        folders.append(FolderOf(commentary->FileName()));
    for (TLXBibleModule *bible : BibleModules)
        folders.append(FolderOf(bible->FileName()));
    return folders;
}

bool TMain::CheckForRemovedFolders()
{
    if (AppClosing)
        return false;
    // Each folder is looked at once (names differing in letter case are two folders); the order of the lists
    // follows the folder names.
    std::map<QString, bool> seen;
    QStringList missing;
    for (const QString &folder : OpenFileFolders()) {
        if (seen.count(folder))
            continue;
        const bool present = QFileInfo(folder).isDir();
        seen.emplace(folder, present);
        if (!present)
            missing.append(folder);
    }
    if (missing.isEmpty())
        return false;
    std::sort(missing.begin(), missing.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    qCWarning(lcMessages, "Folders of open files were removed: %s", qUtf8Printable(missing.join(u' ')));
    AskEditorBeforeForcedClose(missing);
    FModuleDirectoriesRemoved = missing.join(QStringLiteral("\r\n"));
    AppClosing = true;
    FClosedOnVolumeRemoved = true;
    close();
    return true;
}

void TMain::AskEditorBeforeForcedClose(const QStringList &missing)
{
    // An entry of a module that is still there keeps its edits: the editor offers to save them first. The close
    // goes on whatever the answer.
    if (!EditorAvailable())
        return;
    const TLXModuleRef editing = GetEditorEditingModule();
    const TLXDictionaryModule *module = editing.Library();
    if (!module || missing.contains(FolderOf(module->FileName())))
        return;
    EditorFocus();
    EditorCloseQuery();
}

// --- flicks

bool TMain::HandleFlick(const QPoint &globalPos, int horizontalDirection, int verticalDirection)
{
    Q_UNUSED(verticalDirection);
    if (horizontalDirection == 0)
        return false;
    if (TFrameResourceView *view = ResourceViewAtPoint(globalPos)) {
        if (horizontalDirection > 0)
            view->DoBackMessage();
        else
            view->DoForwardMessage();
    }
    return true;
}
