// The linking thread and its progress dialog.
#include "audio/lxDlg_LinkBibleAudioProgress.h"

#include "audio/LXAudioLibraries.h"
#include "engine/bible/LX5Bible.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Finds the chapter audio files for a Bible on a worker thread while a modal form shows its
// status. The form's Execute starts the thread; the thread scans, checks that each chapter has a
// file, may determine the timing type, and leaves its results or an Error text.
// LinkThreadTerminated then copies these into the form and closes it. Abort only asks the thread
// to stop, so the form stays open until it has ended. One form is shared through this pointer,
// which turns null if its parent deletes the form, so the next request builds a new one.
QPointer<TFormLinkAudio> linkAudioForm;

} // namespace

// Keeps the Bible pointer without owning it. Execute uses it on the worker thread, so the module
// must live until the run ends.
TLinkAudioFilesThread::TLinkAudioFilesThread(const QString &searchBasePath, const TLXBibleModule *workBible,
                                             bool wantTimingCheck, TStatusHandler statusHandler)
    : FSearchBasePath(searchBasePath), FWorkBible(workBible), FWantTimingCheck(wantTimingCheck),
      FStatusHandler(std::move(statusHandler))
{
}

TLinkAudioFilesThread *TLinkAudioFilesThread::Create(const QString &searchBasePath, const TLXBibleModule *workBible,
                                                     bool wantTimingCheck,
                                                     std::function<void(TThread *)> onTerminateNotify,
                                                     TStatusHandler statusHandler)
{
    auto *thread = new TLinkAudioFilesThread(searchBasePath, workBible, wantTimingCheck, std::move(statusHandler));
    // Everything is set before Start, since a short run could end before a later assignment took
    // effect.
    thread->OnTerminate = std::move(onTerminateNotify);
    thread->FreeOnTerminate = true;
    thread->Start();
    return thread;
}

// Doubles as status report and stop test: true until Terminate is called. An empty status only
// polls, and a repeated one is not posted again, so "A", "A", "" sends one message.
bool TLinkAudioFilesThread::ShouldContinue(const QString &status)
{
    if (!status.isEmpty() && status != FLastStatus) {
        FLastStatus = status;
        // The status crosses to the main thread without waiting for it.
        if (FStatusHandler)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handler = FStatusHandler, status] { handler(status); },
                Qt::QueuedConnection);
    }
    return !Terminated();
}

bool TLinkAudioFilesThread::ShouldContinueGettingFiles(const QString &status)
{
    // Two files for one chapter stop the scan at the next file.
    return ShouldContinue(status) && GetLastAudioScanError().isEmpty();
}

// A chapter counts as present when the map has the verse number of its verse 1 as a key. With
// chapters 2 and 3 of a book titled "Gen" absent, the result is "Gen 2; Gen 3; "; a complete set
// gives an empty string. The map must have been filled by the scan.
QString TLinkAudioFilesThread::MissingChapters() const
{
    QString missing;
    for (int32_t book = 1; book <= FWorkBible->NumberOfBooks(); ++book)
        for (int32_t chapter = 1; chapter <= FWorkBible->GetMaxChapter(book); ++chapter)
            if (!FLinkedChapterFiles->contains(FWorkBible->GetVerseNum(book, chapter, 1)))
                missing += QStringLiteral("%1 %2; ").arg(FWorkBible->GetShortBookTitle(book)).arg(chapter);
    return missing;
}

// Runs on the worker thread and reports through Error, where empty means success. Each stage
// returns early on failure, so later stages can rely on a non-empty, complete map.
void TLinkAudioFilesThread::Execute()
{
    Error.clear();
    ClearLastAudioScanError();
    // Without FFmpeg or SDL2 nothing could be measured or played: linking says why.
    if (const TLXAudioLibraries &libraries = TLXAudioLibraries::Get(); !libraries.PlayerAvailable()) {
        Error = libraries.UnavailableReason();
        return;
    }
    FLinkedChapterFiles = FindChapterAudioFiles(
        FSearchBasePath, *FWorkBible, 5, [this](const QString &status) { return ShouldContinueGettingFiles(status); });
    // Tested before the abort check, because a scan error also ends the scan early and its text
    // tells more than "Aborted.". It is cleared once copied, as it is kept outside this object.
    if (const QString scanError = GetLastAudioScanError(); !scanError.isEmpty()) {
        Error = scanError;
        ClearLastAudioScanError();
        return;
    }
    if (!ShouldContinue(QString())) {
        Error = QStringLiteral("Aborted.");
        return;
    }
    if (FLinkedChapterFiles->empty()) {
        Error = QStringLiteral("No chapter audio files found.");
        return;
    }
    if (const QString missing = MissingChapters(); !missing.isEmpty()) {
        Error = QStringLiteral("Missing chapter audio for: ") + missing;
        // Drops the incomplete map, because LinkThreadTerminated copies a map that is set without
        // looking at Error.
        FLinkedChapterFiles.reset();
        return;
    }
    try {
        FTimingType = FWantTimingCheck
                          ? GetTimingTypeForFiles(*FLinkedChapterFiles, *FWorkBible,
                                                  [this](const QString &status) { return ShouldContinue(status); })
                          : kabNone;
        // The timing check may have stopped early on Terminate, so its answer counts only if the
        // run was not aborted.
        if (!ShouldContinue(QString()))
            Error = QStringLiteral("Aborted.");
    } catch (const std::exception &e) {
        // Keeps the failure as text for the form instead of letting it leave the thread. The file
        // map stays set.
        Error = QString::fromUtf8(e.what());
    }
}

TFormLinkAudio::TFormLinkAudio(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormLinkAudio"));
    setWindowTitle(QStringLiteral("Linking Bible Audio..."));
    // Gives the window a title bar without asking for a close button, leaving the Abort button as
    // the visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    Label1 =
        new QLabel(QStringLiteral("Lectrix is looking for Bible chapter audio files. This may take a moment."), this);
    Label1->setWordWrap(true);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setMinimumWidth(420);
    // Long folder names are cut rather than widening the dialog.
    LabelStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ProgressBar1 = new QProgressBar(this);
    // Equal minimum and maximum make the bar a busy indicator, as the number of files is not known
    // beforehand.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    ButtonCancel = new QPushButton(QStringLiteral("Abort"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormLinkAudio::Abort);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    layout->addWidget(Label1);
    layout->addWidget(LabelStatus);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(480, sizeHint().height());
}

TFormLinkAudio::~TFormLinkAudio()
{
    RestoreCursor();
}

// Clears the results of an earlier run first, since the form is reused. Throws before any thread
// starts if the folder does not exist or no Bible is set.
int TFormLinkAudio::Execute()
{
    LabelStatus->setText(QStringLiteral("Searching..."));
    FAborted = false;
    Error.clear();
    ChapterAudioFiles.reset();
    TimingTipe = kabNone;
    if (SearchBasePath.isEmpty() || !QFileInfo(SearchBasePath).isDir() || !WorkBible)
        throw Exception(QStringLiteral("Base path or Bible module undefined."));
    ButtonCancel->setEnabled(true);
    // Status messages are queued and may arrive after the form is gone; the guarded pointer turns
    // them into no-ops.
    const QPointer<TFormLinkAudio> self(this);
    LinkThread = TLinkAudioFilesThread::Create(
        SearchBasePath, WorkBible, WantTimingCheck,
        [self](TThread *sender) {
            if (self)
                self->LinkThreadTerminated(sender);
        },
        [self](const QString &status) {
            if (self)
                self->LabelStatus->setText(status);
        });
    return ShowModal();
}

// Does nothing when no thread runs or an abort is already under way. The thread stops at its next
// ShouldContinue call, so a wait cursor shows until then.
void TFormLinkAudio::Abort()
{
    if (!LinkThread || FAborted)
        return;
    FAborted = true;
    ButtonCancel->setEnabled(false);
    if (!FCursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorSet = true;
    }
    LinkThread->Terminate();
}

// Takes over the results while the thread object still exists; the map is copied for that reason.
// An abort wins even if the thread had finished its work: nothing is taken and the result is
// mrCancel. Failures close with mrOk, so callers must look at Error as well.
void TFormLinkAudio::LinkThreadTerminated(TThread *sender)
{
    auto *thread = static_cast<TLinkAudioFilesThread *>(sender);
    LinkThread = nullptr;
    Error = thread->Error;
    if (thread->LinkedChapterFiles() && !FAborted) {
        TimingTipe = thread->TimingType();
        ChapterAudioFiles = *thread->LinkedChapterFiles();
    }
    RestoreCursor();
    SetModalResult(FAborted ? mrCancel : mrOk);
}

// The override cursor is a stack shared by the application. The flag makes sure one push is
// matched by one pop, however many of the closing paths call this.
void TFormLinkAudio::RestoreCursor()
{
    if (FCursorSet)
        QApplication::restoreOverrideCursor();
    FCursorSet = false;
}

void TFormLinkAudio::closeEvent(QCloseEvent *event)
{
    // Closing the window while the thread runs is an abort; the dialog closes when the thread has ended.
    if (LinkThread) {
        Abort();
        event->ignore();
        return;
    }
    TovForm_Base::closeEvent(event);
}

void TFormLinkAudio::hideEvent(QHideEvent *event)
{
    RestoreCursor();
    TovForm_Base::hideEvent(event);
}

// The parent is used only when the form is created; later calls return the existing form whatever
// they pass.
TFormLinkAudio *LinkAudioForm(QWidget *popupParent)
{
    if (!linkAudioForm)
        linkAudioForm = new TFormLinkAudio(popupParent ? popupParent : QApplication::activeWindow());
    return linkAudioForm;
}

void ReleaseLinkAudioForm()
{
    // Deleting a null pointer does nothing, so this may be called without a form or twice.
    delete linkAudioForm.data();
}
