// Linking a folder of chapter audio files: the worker thread that scans and recognises them, and the progress
// dialog "Linking Bible Audio..." that runs it.
#pragma once

#include "audio/LXChapterAudio.h"
#include "platform/LXThread.h"
#include "uikit/ovFormBase.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// Scans the folder (five levels deep), checks that every chapter has a file and, when asked, recognises the
// recording; without the libraries a player needs, its Error says why at once. Runs once and frees itself after its
// termination handler has run on the main thread.
class TLinkAudioFilesThread : public TThread
{
public:
    using TStatusHandler = std::function<void(const QString &status)>;

    // Starts at once; statusHandler and onTerminateNotify run on the main thread.
    static TLinkAudioFilesThread *Create(const QString &searchBasePath, const TLXBibleModule *workBible,
                                         bool wantTimingCheck, std::function<void(TThread *)> onTerminateNotify,
                                         TStatusHandler statusHandler);

    // Empty on success, else the message for the user.
    QString Error;
    // The chapters found, held until the thread goes (null after a failed completeness check).
    const TChapterAudioFiles *LinkedChapterFiles() const
    {
        return FLinkedChapterFiles ? &*FLinkedChapterFiles : nullptr;
    }
    TKnownAudioBible TimingType() const { return FTimingType; }

protected:
    void Execute() override;

private:
    TLinkAudioFilesThread(const QString &searchBasePath, const TLXBibleModule *workBible, bool wantTimingCheck,
                          TStatusHandler statusHandler);
    bool ShouldContinue(const QString &status);
    bool ShouldContinueGettingFiles(const QString &status);
    QString MissingChapters() const;

    QString FSearchBasePath;
    const TLXBibleModule *FWorkBible;
    std::optional<TChapterAudioFiles> FLinkedChapterFiles;
    TKnownAudioBible FTimingType = kabNone;
    QString FLastStatus;
    bool FWantTimingCheck;
    TStatusHandler FStatusHandler;
};

class TFormLinkAudio : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormLinkAudio(QWidget *owner = nullptr);
    ~TFormLinkAudio() override;

    bool WantShadow() const override { return false; }

    // Starts the linking thread and runs the dialog modally: mrOk when the thread ended by itself (also with an
    // Error), mrCancel after an abort. Raises "Base path or Bible module undefined." without an existing folder or a
    // Bible.
    int Execute();
    // Asks the running thread to stop.
    void Abort();

    QLabel *Label1;
    QLabel *LabelStatus;
    QProgressBar *ProgressBar1;
    QPushButton *ButtonCancel;

    QString SearchBasePath;
    // The result, handed over to the caller.
    std::optional<TChapterAudioFiles> ChapterAudioFiles;
    TKnownAudioBible TimingTipe = kabNone;
    const TLXBibleModule *WorkBible = nullptr;
    QString Error;
    bool WantTimingCheck = true;
    bool Aborted() const { return FAborted; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void LinkThreadTerminated(TThread *sender);
    void RestoreCursor();

    bool FAborted = false;
    bool FCursorSet = false;
    TLinkAudioFilesThread *LinkThread = nullptr;
};

// The one link dialog, made on first use over popupParent (the active window when null); ReleaseLinkAudioForm frees it.
TFormLinkAudio *LinkAudioForm(QWidget *popupParent = nullptr);
void ReleaseLinkAudioForm();
