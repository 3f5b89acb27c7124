// The build progress window shown while a library module is built or rebuilt on the main thread.
#pragma once

#include "uikit/ovFormBase.h"

#include <QList>
#include <QPointer>

class QLabel;
class QProgressBar;
class TovHeldInputDrop;

// "Build Progress": a small stay-on-top window with a border and no buttons. While it shows, every other visible
// window of the program is disabled; hiding it enables them again, and the clicks and keys given meanwhile (which the
// window system holds while the build keeps the event loop waiting) are dropped, not carried out afterwards. Every
// update repaints the window at once, because the work runs on the main thread without returning to the event loop; no
// other event runs meanwhile.
class TFormImportProgress : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormImportProgress(QWidget *owner = nullptr);
    ~TFormImportProgress() override;

    // Bounds of the meter; a max not above min becomes min + 1. The position goes to min.
    void SetMeterBounds(int min, int max);
    // Sets the position and repaints, but only when pos differs from the current one.
    void UpdateMeterPos(int pos);
    void MeterPosInc();
    void UpdateMeterPosAndProgCaption(int pos, const QString &progText);
    void UpdatePass(const QString &s);
    void UpdateProg(const QString &s);

    QLabel *LabelPass;
    QLabel *LabelProg;
    QLabel *LabelWait;
    QProgressBar *PBar;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void RepaintNow();
    void FormShow();
    void FormHide();

    QList<QPointer<QWidget>> FDisabledWindows;
    TovHeldInputDrop *FHeldInput;
};

// The one progress window of the program, created at start by the application shell.
extern TFormImportProgress *FormImportProgress;
