// The book entry range dialog.
#include "shell/windows/lxDlg_CopyBookRange.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Fills two combo boxes with one shared list of titles and gives the user's choice back as a pair
// of indexes into that list. SetEntryTitles has to run before the dialog is shown, since the
// constructor leaves both boxes empty. FirstEntry and LastEntry put the two choices in order, so
// the range is right whichever box holds the later entry.
TBookRangeDlg::TBookRangeDlg(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("BookRangeDlg"));
    setWindowTitle(QStringLiteral("Copy Range of Book Entries"));
    auto *grid = new QGridLayout;
    CBFrom = new QComboBox(this);
    CBFrom->setObjectName(QStringLiteral("CBFrom"));
    CBThrough = new QComboBox(this);
    CBThrough->setObjectName(QStringLiteral("CBThrough"));
    for (QComboBox *box : {CBFrom, CBThrough}) {
        box->setMaxVisibleItems(20);
        box->setMinimumWidth(320);
        // Sizes the box by its minimum width, not by its longest title.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    auto *from = new QLabel(QStringLiteral("Copy From:"), this);
    from->setBuddy(CBFrom);
    auto *through = new QLabel(QStringLiteral("Through:"), this);
    through->setBuddy(CBThrough);
    grid->addWidget(from, 0, 0);
    grid->addWidget(CBFrom, 1, 0);
    grid->addWidget(through, 2, 0);
    grid->addWidget(CBThrough, 3, 0);
    ContentLayout()->addLayout(grid);
    ContentLayout()->addStretch(1);
    ContentLayout()->setContentsMargins(12, 10, 12, 6);
    resize(360, 180);
}

void TBookRangeDlg::SetEntryTitles(const QStringList &titles)
{
    for (QComboBox *box : {CBFrom, CBThrough}) {
        box->clear();
        box->addItems(titles);
        // With no titles both boxes hold -1, and so do FirstEntry and LastEntry.
        box->setCurrentIndex(titles.isEmpty() ? -1 : 0);
    }
}

int TBookRangeDlg::FirstEntry() const
{
    // From at 7 and Through at 3 gives 3 here and 7 from LastEntry.
    return std::min(CBFrom->currentIndex(), CBThrough->currentIndex());
}

int TBookRangeDlg::LastEntry() const
{
    return std::max(CBFrom->currentIndex(), CBThrough->currentIndex());
}
