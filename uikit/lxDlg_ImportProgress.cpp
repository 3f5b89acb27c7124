// The build progress window shown while a library module is built or rebuilt on the main thread.
#include "uikit/lxDlg_ImportProgress.h"

#include "uikit/ovHeldInput.h"
#include "uikit/ovUIUtils.h"
#include "uikit/ovX11WindowType.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

TFormImportProgress *FormImportProgress = nullptr;

namespace {

QLabel *NewLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TFormImportProgress::TFormImportProgress(QWidget *owner) : TovForm_Base(owner), FHeldInput(new TovHeldInputDrop(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Build Progress"));
    // Painted while the build keeps the event loop waiting, which would never take a cover away.
    SetWantCover(false);

    LabelPass = NewLabel(QStringLiteral("LabelPass"), "LabelPass", this);
    LabelProg = NewLabel(QStringLiteral("LabelProg"), "LabelProg", this);
    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setTextVisible(false);
    PBar->setRange(1, 100);
    PBar->setValue(1);
    LabelWait = NewLabel(QStringLiteral("Please Wait..."), "LabelWait", this);
    QFont bold = font();
    bold.setBold(true);
    LabelWait->setFont(bold);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(LabelPass);
    layout->addWidget(LabelProg);
    layout->addWidget(PBar, 1);
    layout->addWidget(LabelWait);
    resize(296, 111);
}

TFormImportProgress::~TFormImportProgress()
{
    FormHide();
    if (FormImportProgress == this)
        FormImportProgress = nullptr;
}

void TFormImportProgress::RepaintNow()
{
    if (!isVisible())
        return;
    if (testAttribute(Qt::WA_Mapped)) {
        repaint();
        return;
    }
    // The build keeps the event loop waiting, so Qt never hears that a window shown just before it was mapped,
    // and repaint() would do nothing. Running the event loop here would run timers and queued calls in the middle
    // of the build; the window is painted into its backing store and put on the screen directly instead.
    QBackingStore *store = backingStore();
    QWindow *window = windowHandle();
    if (!store || !window)
        return;
    const QRect area = rect();
    if (store->size() != size())
        store->resize(size());
    store->beginPaint(area);
    render(store->paintDevice(), QPoint(), QRegion(area), DrawWindowBackground | DrawChildren);
    store->endPaint();
    store->flush(area, window);
}

void TFormImportProgress::SetMeterBounds(int min, int max)
{
    PBar->setRange(min, max > min ? max : min + 1);
    PBar->setValue(min);
}

void TFormImportProgress::UpdateMeterPos(int pos)
{
    if (pos == PBar->value())
        return;
    PBar->setValue(pos);
    RepaintNow();
}

void TFormImportProgress::MeterPosInc()
{
    PBar->setValue(std::min(PBar->value() + 1, PBar->maximum()));
    RepaintNow();
}

void TFormImportProgress::UpdateMeterPosAndProgCaption(int pos, const QString &progText)
{
    PBar->setValue(pos);
    LabelProg->setText(progText);
    RepaintNow();
}

void TFormImportProgress::UpdatePass(const QString &s)
{
    LabelPass->setText(s);
    RepaintNow();
}

void TFormImportProgress::UpdateProg(const QString &s)
{
    LabelProg->setText(s);
    RepaintNow();
}

void TFormImportProgress::FormShow()
{
    FormHide();
    // What the user gives while the window shows waits for the build; it is dropped, not done afterwards.
    FHeldInput->Begin();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isWindow() || !window->isVisible() || !window->isEnabled())
            continue;
        if (window->windowType() == Qt::ToolTip)
            continue;
        window->setEnabled(false);
        FDisabledWindows.append(window);
    }
    setEnabled(true);
}

void TFormImportProgress::FormHide()
{
    for (const QPointer<QWidget> &window : std::as_const(FDisabledWindows)) {
        if (window)
            window->setEnabled(true);
    }
    FDisabledWindows.clear();
    FHeldInput->End(internalWinId());
}

void TFormImportProgress::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // No buttons in the frame (the window cannot be closed): a border only, where a window manager would put
        // them on any title bar.
        X11SetBorderOnlyFrame(uint32_t(internalWinId()));
        // Centred on the main window (its owner), else on the screen.
        CentreFormOn(*this, parentWidget() ? parentWidget()->window() : nullptr);
        FormShow();
    }
    TovForm_Base::showEvent(event);
}

void TFormImportProgress::hideEvent(QHideEvent *event)
{
    TovForm_Base::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TFormImportProgress::closeEvent(QCloseEvent *event)
{
    // The window has no close button: the user cannot close it; the build hides it when done.
    if (event->spontaneous())
        event->ignore();
    else
        TovForm_Base::closeEvent(event);
}
