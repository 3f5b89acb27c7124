// Printing a web page of the program: the user picks a printer, then the page goes to it. A printer that writes a PDF
// file gets the page's text (the browser's PDF printing); any other printer gets the page as the browser draws it.
// One job at a time; the information windows print through here too.
#pragma once

#include <functional>

class QPrinter;
class QString;
class QWebEngineView;
class QWidget;

// Shows the print dialog for printer; true when the user chose to print. Tests answer in place of the dialog.
using TLXPrintDialogHook = std::function<bool(QPrinter &printer)>;
TLXPrintDialogHook SetPrintDialogHook(TLXPrintDialogHook hook);

// The page setup dialog for printer; true when the user accepted. Tests answer in place of the dialog.
using TLXPageSetupHook = std::function<bool(QPrinter &printer)>;
TLXPageSetupHook SetPageSetupHook(TLXPageSetupHook hook);
// Shows the page setup; an accepted page layout (paper, orientation, margins) is used by every later print.
bool ExecutePageSetup(QWidget *dialogParent);
// Forgets the page layout chosen in the page setup.
void ResetPageSetup();

// Asks for a printer and prints the view's page; done (when given) hears whether the job succeeded. False, with done
// never called, when the user cancelled or a job still runs.
bool PrintWebView(QWebEngineView *view, QWidget *dialogParent, std::function<void(bool ok)> done = {});
// Writes the view's page to a PDF file without asking (the page layout of the page setup, else the printer's
// default); done hears whether the file was written. False, with done never called, while another job runs.
bool PrintWebViewToPdf(QWebEngineView *view, const QString &fileName, std::function<void(bool ok)> done);
// A print job has not finished yet.
bool PrintJobRunning();
