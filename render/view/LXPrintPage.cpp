// The print routine of the program's web pages.
#include "render/view/LXPrintPage.h"

#include "render/view/LXPageSetupDialog.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace {

TLXPrintDialogHook &DialogHook()
{
    static TLXPrintDialogHook hook;
    return hook;
}

// The job under way; the printer lives until the browser has finished with it.
struct TPrintJob
{
    QPrinter Printer{QPrinter::HighResolution};
    TLXPrintDone Done;
    QMetaObject::Connection Finished;
    QMetaObject::Connection Gone;
    // Tells this job apart from later ones when its time for an answer has run out.
    uint64_t Number = 0;
    // The view was handed the printer itself (not a file name): it may still draw on it after the job ended.
    QPointer<QWebEngineView> DrawingView;
};
std::unique_ptr<TPrintJob> &RunningJob()
{
    static std::unique_ptr<TPrintJob> job;
    return job;
}

std::chrono::milliseconds &AnswerTimeout()
{
    static std::chrono::milliseconds timeout = std::chrono::minutes(1);
    return timeout;
}

TLXPrintHandOffHook &HandOffHook()
{
    static TLXPrintHandOffHook hook;
    return hook;
}

// Holds a job whose printer a view may still draw on: until the view reports back or goes.
class TPrinterKeeper : public QObject
{
public:
    TPrinterKeeper(std::unique_ptr<TPrintJob> job, QWebEngineView *view) : QObject(view), FJob(std::move(job))
    {
        connect(view, &QWebEngineView::printFinished, this, &QObject::deleteLater);
    }

private:
    std::unique_ptr<TPrintJob> FJob;
};

// Ends the running job; unanswered: the browser has not reported back and may still use the job's printer.
void FinishJob(bool ok, const QString &failure = QString(), bool unanswered = false)
{
    std::unique_ptr<TPrintJob> job = std::move(RunningJob());
    if (!job)
        return;
    QObject::disconnect(job->Finished);
    QObject::disconnect(job->Gone);
    const TLXPrintDone done = std::move(job->Done);
    if (QWebEngineView *view = job->DrawingView; view && unanswered)
        new TPrinterKeeper(std::move(job), view);
    job.reset();
    if (done)
        done(ok, failure);
}

QString NoAnswerText()
{
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(AnswerTimeout()).count();
    return QStringLiteral("no answer came from the printing within %1 second%2, so it was stopped")
        .arg(seconds)
        .arg(seconds == 1 ? QString() : QStringLiteral("s"));
}

// A page layout whose margins leave no room to print is refused with a message: the browser would never answer.
bool RefusedLayout(const QPrinter &printer, QWidget *parent)
{
    if (HasPrintableArea(printer.pageLayout()))
        return false;
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Warning;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("Nothing can be printed on this page layout: its margins leave no room on the paper. "
                                  "Choose smaller margins or a larger paper, then print again.");
    request.TextFormat = Qt::PlainText;
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(parent, request);
    return true;
}

TLXPageSetupHook &PageSetupHook()
{
    static TLXPageSetupHook hook;
    return hook;
}

// The page layout of the last accepted page setup.
std::optional<QPageLayout> &ChosenPageLayout()
{
    static std::optional<QPageLayout> layout;
    return layout;
}

bool AskForPrinter(QPrinter &printer, QWidget *parent)
{
    if (ChosenPageLayout())
        printer.setPageLayout(*ChosenPageLayout());
    if (DialogHook())
        return DialogHook()(printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TLXPrintDialogHook SetPrintDialogHook(TLXPrintDialogHook hook)
{
    TLXPrintDialogHook previous = std::move(DialogHook());
    DialogHook() = std::move(hook);
    return previous;
}

TLXPageSetupHook SetPageSetupHook(TLXPageSetupHook hook)
{
    TLXPageSetupHook previous = std::move(PageSetupHook());
    PageSetupHook() = std::move(hook);
    return previous;
}

bool ExecutePageSetup(QWidget *dialogParent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (ChosenPageLayout())
        printer.setPageLayout(*ChosenPageLayout());
    bool accepted = false;
    if (PageSetupHook()) {
        accepted = PageSetupHook()(printer);
    } else {
        // Qt's own page setup refuses (with a warning) a printer that only writes PDF files, the only kind a machine
        // without a print system has.
        TLXPageSetupDialog dialog(printer.pageLayout(), dialogParent);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted)
            printer.setPageLayout(dialog.PageLayout());
    }
    if (accepted)
        ChosenPageLayout() = printer.pageLayout();
    return accepted;
}

void ResetPageSetup()
{
    ChosenPageLayout().reset();
}

bool PrintJobRunning()
{
    return RunningJob() != nullptr;
}

std::chrono::milliseconds SetPrintAnswerTimeout(std::chrono::milliseconds timeout)
{
    return std::exchange(AnswerTimeout(), timeout);
}

TLXPrintHandOffHook SetPrintHandOffHook(TLXPrintHandOffHook hook)
{
    TLXPrintHandOffHook previous = std::move(HandOffHook());
    HandOffHook() = std::move(hook);
    return previous;
}

namespace {

// Hands the page to the job's printer; the job ends when the browser reports back, the view goes, or no answer came
// in time.
void StartJob(QWebEngineView *view, std::unique_ptr<TPrintJob> job)
{
    QPrinter &printer = job->Printer;
    QWebEnginePage *page = view->page();
    RunningJob() = std::move(job);
    // A view that goes before its job ends ends the job: the next print must not wait for it.
    RunningJob()->Gone = QObject::connect(view, &QObject::destroyed, [] { FinishJob(false); });
    static uint64_t jobs = 0;
    const uint64_t number = ++jobs;
    RunningJob()->Number = number;
    QTimer::singleShot(AnswerTimeout(), view, [number] {
        RunGuarded("PrintWebView::noAnswer", [number] {
            if (RunningJob() && RunningJob()->Number == number)
                FinishJob(false, NoAnswerText(), true);
        });
    });
    // The browser's own PDF printing keeps the text; its drawing to a printer gives a picture of each page only.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile)
        RunningJob()->Finished =
            QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page, [](const QString &, bool ok) {
                RunGuarded("PrintWebView::pdfPrintingFinished", [ok] { FinishJob(ok); });
            });
    else
        RunningJob()->Finished = QObject::connect(view, &QWebEngineView::printFinished, view, [](bool ok) {
            RunGuarded("PrintWebView::printFinished", [ok] { FinishJob(ok); });
        });
    if (HandOffHook()) {
        HandOffHook()(*view);
        return;
    }
    if (toFile) {
        page->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
        return;
    }
    RunningJob()->DrawingView = view;
    view->print(&printer);
}

} // namespace

bool PrintWebView(QWebEngineView *view, QWidget *dialogParent, TLXPrintDone done)
{
    if (!view || PrintJobRunning())
        return false;
    auto job = std::make_unique<TPrintJob>();
    if (!AskForPrinter(job->Printer, dialogParent) || PrintJobRunning() || RefusedLayout(job->Printer, dialogParent))
        return false;
    job->Done = std::move(done);
    StartJob(view, std::move(job));
    return true;
}

bool PrintWebViewToPdf(QWebEngineView *view, const QString &fileName, TLXPrintDone done)
{
    if (!view || fileName.isEmpty() || PrintJobRunning())
        return false;
    auto job = std::make_unique<TPrintJob>();
    if (ChosenPageLayout())
        job->Printer.setPageLayout(*ChosenPageLayout());
    if (RefusedLayout(job->Printer, view->window()))
        return false;
    job->Printer.setOutputFormat(QPrinter::PdfFormat);
    job->Printer.setOutputFileName(fileName);
    job->Done = std::move(done);
    StartJob(view, std::move(job));
    return true;
}
