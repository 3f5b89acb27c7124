// The bookmark titles dialog.
#include "shell/windows/lxDlg_TitleBmarks.h"

#include "contracts/ToolWindowPlacement.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Edits ten titles in a two-column table with fixed descriptions on the left and editable titles
// on the right. The constructor creates an item for each cell, which the other methods rely on.
// The caller fills the table with SetRows, shows the dialog and takes the result from Titles; the
// dialog stores nothing itself, so even Clear All touches just the table until the caller uses the
// titles.
constexpr int HelpContextTitles = 1460;
// The table, its minimum height and the loops over its rows all depend on this count.
constexpr int RowCount = 10;

} // namespace

TDlgTitleBmarks::TDlgTitleBmarks(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgTitleBmarks"));
    setWindowTitle(QStringLiteral("Bookmark Titles"));
    SetHelpContext(HelpContextTitles);
    ValueListEditor = new QTableWidget(RowCount, 2, this);
    ValueListEditor->setObjectName(QStringLiteral("ValueListEditor"));
    ValueListEditor->setHorizontalHeaderLabels({QStringLiteral("Bookmark"), QStringLiteral("Title")});
    ValueListEditor->verticalHeader()->hide();
    ValueListEditor->verticalHeader()->setDefaultSectionSize(20);
    ValueListEditor->setColumnWidth(0, 150);
    ValueListEditor->setColumnWidth(1, 368);
    ValueListEditor->horizontalHeader()->setStretchLastSection(true);
    ValueListEditor->setSelectionMode(QAbstractItemView::SingleSelection);
    // A table cell has no item until one is set, and item() would then return null in SetRows,
    // Titles and ClearAllClick.
    for (int row = 0; row < RowCount; ++row) {
        auto *key = new QTableWidgetItem;
        // Enabled alone means that the description can be neither selected nor edited; title items
        // keep the default flags, which allow both.
        key->setFlags(Qt::ItemIsEnabled);
        ValueListEditor->setItem(row, 0, key);
        ValueListEditor->setItem(row, 1, new QTableWidgetItem);
    }
    // Room for both columns and all rows without scrolling: 522 wide, and 204 plus the header
    // high.
    ValueListEditor->setMinimumSize(150 + 368 + 4, ValueListEditor->horizontalHeader()->height() + RowCount * 20 + 4);
    ButtonClearAll = new QPushButton(QStringLiteral("Clear All"), this);
    ButtonClearAll->setObjectName(QStringLiteral("ButtonClearAll"));
    // Keeps Enter from pressing this button as an automatic default.
    ButtonClearAll->setAutoDefault(false);
    connect(ButtonClearAll, &QPushButton::clicked, this, &TDlgTitleBmarks::ClearAllClick);
    ContentLayout()->addWidget(ValueListEditor, 1);
    ContentLayout()->addWidget(ButtonClearAll, 0, Qt::AlignLeft);
    ContentLayout()->setContentsMargins(12, 10, 12, 6);
    resize(560, 340);
}

void TDlgTitleBmarks::SetRows(const QStringList &descriptions, const QStringList &titles)
{
    for (int row = 0; row < RowCount; ++row) {
        // value() gives an empty string past the end of a list: three titles fill rows 0 to 2 and
        // blank the rest. Entries after the tenth are ignored.
        ValueListEditor->item(row, 0)->setText(descriptions.value(row));
        ValueListEditor->item(row, 1)->setText(titles.value(row));
    }
}

QStringList TDlgTitleBmarks::Titles() const
{
    QStringList titles;
    // Blank titles are kept, so the list has ten entries and an index still names its row.
    for (int row = 0; row < RowCount; ++row)
        titles.append(ValueListEditor->item(row, 1)->text().trimmed());
    return titles;
}

void TDlgTitleBmarks::ClearAllClick()
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("Are you sure you wish to clear all bookmark titles?");
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    // Closing the question without an answer also keeps the titles.
    if (ovMessageBox(this, request) != QMessageBox::Yes)
        return;
    for (int row = 0; row < RowCount; ++row)
        ValueListEditor->item(row, 1)->setText(QString());
}

void TDlgTitleBmarks::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    CentreOnMainWindow(*this);
}
