// The words-of-Christ search dialog and its request.
#include "tools/search/lxDlg_SearchWordsOfChrist.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "platform/SysUtils.h"
#include "tools/search/lxSearchSupport.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovTextDropTarget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for the text of a words-of-Christ search and, apart from the dialog, turns such a text into
// a search request. The button leads to DoSearch, which closes with mrOk only for text that is not
// blank; hiding the dialog updates the history. The dialog does not build the request itself:
// WordsOfChristSearchRequest takes the text and the Bible as arguments and can be used without any
// window.
TDlgSearchWordsOfChrist::TDlgSearchWordsOfChrist(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgSearchWordsOfChrist"));
    setWindowTitle(QStringLiteral("Search Words of Christ (KJV)"));
    SetHelpContext(1701);
    Label1 = new QLabel(QStringLiteral("Find text:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    RzMruComboBox1 = new TRzMRUComboBox(this);
    RzMruComboBox1->setObjectName(QStringLiteral("RzMruComboBox1"));
    RzMruComboBox1->setMinimumContentsLength(32);
    RzMruComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (MainFormIntf)
        RzMruComboBox1->SetMruStore(MainFormIntf->GetRzRegIniFilePrefs(), QStringLiteral("MRUs"),
                                    QStringLiteral("SearchWOC"));
    Label1->setBuddy(RzMruComboBox1);
    auto *note =
        new QLabel(QStringLiteral("This function performs a KJV Bible search restriced to the \"red letter\" words "
                                  "of Christ. You may use any of the advanced searching functions that apply "
                                  "to Bible searches (see Help for details)."),
                   this);
    note->setWordWrap(true);
    auto *row = new QHBoxLayout();
    row->addWidget(Label1);
    row->addWidget(RzMruComboBox1, 1);
    ContentLayout()->setContentsMargins(12, 12, 12, 8);
    ContentLayout()->setSpacing(10);
    ContentLayout()->addLayout(row);
    ContentLayout()->addWidget(note);
    OKBtn->setText(QStringLiteral("Do Search"));
    // OK checks the text first.
    disconnect(OKBtn, nullptr, this, nullptr);
    // Has to follow the disconnect, which would remove this connection too.
    connect(OKBtn, &QPushButton::clicked, this, &TDlgSearchWordsOfChrist::DoSearch);
    new TovTextDropTarget(RzMruComboBox1->lineEdit(), [this](const QString &text, const QPoint &) {
        RzMruComboBox1->SetText(DroppedTextForBox(text));
    });
    resize(430, 170);
    // Freezes the size set just above, so the resize must come first.
    setFixedSize(size());
}

void TDlgSearchWordsOfChrist::DoSearch()
{
    if (Trim(RzMruComboBox1->Text()).isEmpty()) {
        ShowSearchMessage(this, QStringLiteral("Please specify text to search for."));
        return;
    }
    SetModalResult(mrOk);
}

// The history is updated however the dialog was closed, Cancel included.
void TDlgSearchWordsOfChrist::hideEvent(QHideEvent *event)
{
    RzMruComboBox1->UpdateMRUList();
    TovDlg_Base::hideEvent(event);
}

// Fills only the fields this search needs and leaves the others at the defaults of the struct.
// Blank text is not refused here; DoSearch does that for the dialog.
TLXBibleSearchDataStruct WordsOfChristSearchRequest(const QString &text, const TLXBibleModule *bible)
{
    TLXBibleSearchDataStruct request;
    request.Text = Trim(text);
    request.Options.Include(bsoWordsOfChristOnly);
    request.Evaluate = false;
    // Only the pointer is kept, so the Bible has to outlive the request.
    request.Bible = bible;
    // The end of the range is asked of the Bible: with 31102 verses the single range ends at
    // 31102. For a null Bible the ranges stay as the struct made them.
    if (bible)
        request.Ranges = {TVerseRange{NewTestamentFirstVerse, bible->NumberOfVerses()}};
    return request;
}
