// The quick search dialog of one book or commentary.
#include "tools/search/lxDlg_SearchResource.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/SysUtils.h"
#include "tools/search/lxSearchSupport.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovTextDropTarget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for the text of a simple search in one resource and reports the outcome as the modal
// result. The constructor ties the text box to its stored history and puts DoOk in place of the
// button's earlier handling, so mrOk is only given by that button for text that is not blank. The
// link closes the dialog with mrOpenFullLibrarySearch instead. Showing the dialog focuses the box,
// and hiding it updates the history.
TDlgSearchResource::TDlgSearchResource(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgSearchResource"));
    setWindowTitle(QStringLiteral("Search Resource"));
    SetHelpContext(1240);
    Label1 = new QLabel(QStringLiteral("Find text:"), this);
    RzMRUComboBox1 = new TRzMRUComboBox(this);
    RzMRUComboBox1->setObjectName(QStringLiteral("RzMRUComboBox1"));
    RzMRUComboBox1->SetAutoComplete(false);
    RzMRUComboBox1->setMinimumContentsLength(32);
    RzMRUComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Without a main form there is no preferences store, so the box then works without a stored
    // history.
    if (MainFormIntf)
        RzMRUComboBox1->SetMruStore(MainFormIntf->GetRzRegIniFilePrefs(), QStringLiteral("MRUs"),
                                    QStringLiteral("SearchResource"));
    Label1->setBuddy(RzMRUComboBox1);
    auto *note =
        new QLabel(QStringLiteral("This function performs a simple word or phrase search on the selected library "
                                  "resource. To search the entire library or use more sophisticated search "
                                  "methods, use the Full Library Search."),
                   this);
    note->setWordWrap(true);
    RzURLLabel1 = new QLabel(this);
    RzURLLabel1->setObjectName(QStringLiteral("RzURLLabel1"));
    const QString link = palette().color(QPalette::Highlight).name();
    RzURLLabel1->setText(QStringLiteral("<a href=\"open\" style=\"color:%1; text-decoration: underline;\">Open Full "
                                        "Library Search</a>")
                             .arg(link));
    RzURLLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    auto *row = new QHBoxLayout();
    row->addWidget(Label1);
    row->addWidget(RzMRUComboBox1, 1);
    ContentLayout()->setContentsMargins(12, 12, 12, 8);
    ContentLayout()->setSpacing(10);
    ContentLayout()->addLayout(row);
    ContentLayout()->addWidget(note);
    ContentLayout()->addWidget(RzURLLabel1);
    // Drops whatever was connected from the button to this dialog, so a click cannot close it
    // before the check. It has to come before the connect below, which it would otherwise undo.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgSearchResource::DoOk);
    // This way out skips the check for blank text, so the caller can get this result with an empty
    // box.
    connect(RzURLLabel1, &QLabel::linkActivated, this, [this] { SetModalResult(mrOpenFullLibrarySearch); });
    new TovTextDropTarget(RzMRUComboBox1->lineEdit(), [this](const QString &text, const QPoint &) {
        RzMRUComboBox1->SetText(DroppedTextForBox(text));
    });
    resize(440, 200);
}

// The trimmed text is only tested, not written back: a box of three blanks is refused, while "
// grace " is accepted and keeps its blanks.
void TDlgSearchResource::DoOk()
{
    if (Trim(RzMRUComboBox1->Text()).isEmpty()) {
        ShowSearchMessage(this, QStringLiteral("Please specify text to search for."));
        return;
    }
    SetModalResult(mrOk);
}

void TDlgSearchResource::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    RzMRUComboBox1->setFocus(Qt::OtherFocusReason);
}

void TDlgSearchResource::hideEvent(QHideEvent *event)
{
    // Runs on every hide, so after Cancel and the link as well as after OK.
    RzMRUComboBox1->UpdateMRUList();
    TovDlg_Base::hideEvent(event);
}
