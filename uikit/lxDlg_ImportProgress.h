// The build progress window shown while a library module is built or rebuilt on the main thread.
#pragma once

#include "uikit/ovFormBase.h"

#include <QList>
#include <QPointer>

class QLabel;
class QProgressBar;

// "Build Progress": a small stay-on-top window without a close button. While it shows, every other visible
// window of the program is disabled; hiding it enables them again. Every update repaints the window at once,
// because the work runs on the main thread without returning to the event loop; no other event runs meanwhile.
class TFormImportProgress : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormImportProgress(QWidget *AOwner = nullptr);
    ~TFormImportProgress() override;

    // Bounds of the meter; a Max not above Min becomes Min + 1. The position goes to Min.
    void SetMeterBounds(int Min, int Max);
    // Sets the position and repaints, but only when Pos differs from the current one.
    void UpdateMeterPos(int Pos);
    void MeterPosInc();
    void UpdateMeterPosAndProgCaption(int Pos, const QString &ProgText);
    void UpdatePass(const QString &S);
    void UpdateProg(const QString &S);

    QLabel *LabelPass;
    QLabel *LabelProg;
    QLabel *LabelWait;
    QProgressBar *PBar;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    void RepaintNow();
    void FormShow();
    void FormHide();

    QList<QPointer<QWidget>> FDisabledWindows;
};

// The one progress window of the program, created at start by the application shell.
extern TFormImportProgress *FormImportProgress;

// Shows the progress window for the time of a build and hides it again when the scope ends, also when the
// build raises, so the other windows are always enabled again.
class TImportProgressScope
{
public:
    explicit TImportProgressScope(TFormImportProgress *Form);
    ~TImportProgressScope();
    TImportProgressScope(const TImportProgressScope &) = delete;
    TImportProgressScope &operator=(const TImportProgressScope &) = delete;

private:
    QPointer<TFormImportProgress> FForm;
};
