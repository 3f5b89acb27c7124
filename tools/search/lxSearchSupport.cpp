// Message boxes, the search hourglass and reported Bible searches of the search tools.
#include "tools/search/lxSearchSupport.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovDlgBase.h"

#include <QGuiApplication>

namespace {

// The guide's search instructions.
constexpr int SearchInstructionsHelpContext = 1270;

// Builds the request without showing it, so that ShowUnaskedSearchMessage can still set its flag
// before the box opens.
TovMessageBoxRequest SearchMessage(const QString &text, QMessageBox::Icon icon)
{
    TovMessageBoxRequest request;
    request.Icon = icon;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    return request;
}

} // namespace

void ShowSearchMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    ovMessageBox(parent, SearchMessage(text, icon));
}

void ShowUnaskedSearchMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    TovMessageBoxRequest request = SearchMessage(text, icon);
    request.Unasked = true;
    ovMessageBox(parent, request);
}

void ShowSearchHelpMessage(QWidget *parent, const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Information;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok | QMessageBox::Help;
    // OK is made the default, so that confirming the box by keyboard does not open the help.
    request.DefaultButton = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    if (ovMessageBox(parent, request) == QMessageBox::Help)
        ShowApplicationHelp(SearchInstructionsHelpContext);
}

TSearchBusyCursor::TSearchBusyCursor()
{
    // Qt keeps override cursors on a stack, so each call needs exactly one restore. That is why
    // the class cannot be copied: a second destructor would take off a cursor set by someone else.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TSearchBusyCursor::~TSearchBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

// A failure is only noted in the catch block and shown at the end, once the inner scope has
// removed the hourglass and the status text is cleared. Otherwise the message box would open under
// a wait cursor.
bool RunBibleSearchReporting(QWidget *parent, TLXBibleSearchDataStruct &request, TVerseList &hits)
{
    bool failed = false;
    QString failure;
    {
        TSearchBusyCursor busy;
        try {
            hits = RunBibleSearch(request);
        } catch (const Exception &error) {
            // The caller's list may still hold an earlier search's verses; a failed search must
            // not leave them there.
            hits.clear();
            failed = true;
            failure = error.Message();
        }
    }
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QString(), false);
    if (!failed)
        return true;
    ShowSearchMessage(parent, failure, QMessageBox::Warning);
    return false;
}

TlxMenuGrid *AddBookGridMenu(QMenu *menu, const TLXBibleModule &bible)
{
    std::vector<TlxMenuGrid::TItem> items;
    for (int book = 1; book <= bible.NumberOfBooks(); ++book) {
        TlxMenuGrid::TItem item;
        item.Caption = bible.GetLongBookTitle(book);
        // With 66 books the columns hold books 1-20, 21-39, 40-59 and 60-66. The numbers are
        // fixed, so a Bible with fewer books never reaches the later breaks.
        item.ColumnBreak = book == 21 || book == 40 || book == 60;
        item.Bar = book == 40;
        items.push_back(item);
    }
    return TlxMenuGrid::AddToMenu(menu, std::move(items), -1);
}
