// The print routine of the program's web pages.
#include "render/view/LXPrintPage.h"

#include "render/view/LXPageSetupDialog.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"

#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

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
    std::function<void(bool ok)> Done;
    QMetaObject::Connection Finished;
    QMetaObject::Connection Gone;
};
std::unique_ptr<TPrintJob> &RunningJob()
{
    static std::unique_ptr<TPrintJob> job;
    return job;
}

void FinishJob(bool ok)
{
    std::unique_ptr<TPrintJob> job = std::move(RunningJob());
    if (!job)
        return;
    QObject::disconnect(job->Finished);
    QObject::disconnect(job->Gone);
    if (job->Done)
        job->Done(ok);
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

namespace {

// Hands the page to the job's printer; the job ends when the browser reports back or the view goes.
void StartJob(QWebEngineView *view, std::unique_ptr<TPrintJob> job)
{
    QPrinter &printer = job->Printer;
    QWebEnginePage *page = view->page();
    RunningJob() = std::move(job);
    // A view that goes before its job ends ends the job: the next print must not wait for it.
    RunningJob()->Gone = QObject::connect(view, &QObject::destroyed, [] { FinishJob(false); });
    // The browser's own PDF printing keeps the text; its drawing to a printer gives a picture of each page only.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        RunningJob()->Finished =
            QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page, [](const QString &, bool ok) {
                RunGuarded("PrintWebView::pdfPrintingFinished", [ok] { FinishJob(ok); });
            });
        page->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
        return;
    }
    RunningJob()->Finished = QObject::connect(view, &QWebEngineView::printFinished, view, [](bool ok) {
        RunGuarded("PrintWebView::printFinished", [ok] { FinishJob(ok); });
    });
    view->print(&printer);
}

} // namespace

bool PrintWebView(QWebEngineView *view, QWidget *dialogParent, std::function<void(bool ok)> done)
{
    if (!view || PrintJobRunning())
        return false;
    auto job = std::make_unique<TPrintJob>();
    if (!AskForPrinter(job->Printer, dialogParent) || PrintJobRunning())
        return false;
    job->Done = std::move(done);
    StartJob(view, std::move(job));
    return true;
}

bool PrintWebViewToPdf(QWebEngineView *view, const QString &fileName, std::function<void(bool ok)> done)
{
    if (!view || fileName.isEmpty() || PrintJobRunning())
        return false;
    auto job = std::make_unique<TPrintJob>();
    if (ChosenPageLayout())
        job->Printer.setPageLayout(*ChosenPageLayout());
    job->Printer.setOutputFormat(QPrinter::PdfFormat);
    job->Printer.setOutputFileName(fileName);
    job->Done = std::move(done);
    StartJob(view, std::move(job));
    return true;
}
