// The panels' command guard.
#include "panels/lxPanelGuard.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/FailureReported.h"
#include "platform/LXErrorReport.h"
#include "render/text/LXHtmlText.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

int PanelDeletePauseMs = 1000;

namespace {

class TPanelWaitCursor
{
public:
    TPanelWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TPanelWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TPanelWaitCursor(const TPanelWaitCursor &) = delete;
    TPanelWaitCursor &operator=(const TPanelWaitCursor &) = delete;
};

} // namespace

bool PanelGuarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const EFailureReported &) {
        return false;
    } catch (const Exception &e) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Warning;
        request.Caption = QApplication::applicationName();
        // Damaged module data is explained: which file, that it is probably damaged, and what to do about it.
        request.Text = dynamic_cast<const EDamagedData *>(&e) ? DamagedDataMessage(e.Message()) : e.Message();
        request.Buttons = QMessageBox::Ok;
        request.TextFormat = Qt::PlainText;
        ovMessageBox(parent, request);
        return false;
    }
}

QString TextOrDamageExplanation(const std::function<QString()> &read)
{
    try {
        return read();
    } catch (const EDamagedData &e) {
        return PlainTextParagraphs(DamagedDataMessage(e.Message()));
    }
}

void RunModuleEdit(TLXDictionaryModule *module, const std::function<void()> &edit)
{
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QStringLiteral("Please wait..."), false);
    const TPanelWaitCursor hourglass;
    try {
        edit();
    } catch (const Exception &e) {
        if (MainFormIntf && MainFormIntf->HandleModuleFileModificationException(module, e))
            throw EFailureReported(e.Message());
        throw;
    }
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QString(), false);
}

void PauseBeforeDeleteConfirmation()
{
    QApplication::beep();
    const TPanelWaitCursor hourglass;
    if (PanelDeletePauseMs <= 0)
        return;
    QEventLoop pause;
    QTimer::singleShot(PanelDeletePauseMs, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
}
