// The rename dialog of user-book entries.
#include "panels/lxDlg_RenameEntry.h"

#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovEdit.h"
#include "uikit/ovUIUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a new title of an existing entry and enables OK only while the title is usable. Execute
// stores the case-folded titles and the original one, fills the widgets and runs the dialog; a
// change of the text runs CheckTitle, which compares it with those stored values, shows the status
// and switches the OK button. OKClick then turns an unchanged title into a cancel, so that OK
// means a changed title.
TFormRenameEntry::TFormRenameEntry(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormRenameEntry"));
    setWindowTitle(QStringLiteral("Rename Book Entry"));
    resize(420, 170 + PanelBottomButtons->height());
    Label_Info = new QLabel(this);
    Label_OriginalTitle = new QLabel(this);
    Label1 = new QLabel(QStringLiteral("Enter the new title:"), this);
    for (QLabel *label : {Label_Info, Label_OriginalTitle})
        label->setTextFormat(Qt::PlainText);
    QFont bold = Label_OriginalTitle->font();
    bold.setBold(true);
    Label_OriginalTitle->setFont(bold);
    Edit_NewTitle = new TovEdit(this);
    Edit_NewTitle->setObjectName(QStringLiteral("Edit_NewTitle"));
    Edit_NewTitle->setMaxLength(MaxTitleLength);
    Edit_NewTitle->setPlaceholderText(QStringLiteral("Enter new title here. Cannot be blank."));
    PaintBoxStatus = new QLabel(this);
    PaintBoxStatus->setFixedSize(20, 20);
    PaintBoxStatus->setAlignment(Qt::AlignCenter);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);
    LabelStatus->setTextFormat(Qt::PlainText);
    auto *layout = ContentLayout();
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(Label_Info);
    layout->addWidget(Label_OriginalTitle);
    layout->addWidget(Label1);
    layout->addWidget(Edit_NewTitle);
    auto *status = new QHBoxLayout();
    status->addWidget(PaintBoxStatus, 0, Qt::AlignTop);
    status->addWidget(LabelStatus, 1);
    layout->addLayout(status);
    layout->addStretch(1);
    HelpBtn->hide();
    HelpBtn->setEnabled(false);
    connect(Edit_NewTitle, &QLineEdit::textChanged, this, &TFormRenameEntry::CheckTitle);
    // Cuts the connections made so far from OK to this object, so that OKClick alone picks the
    // modal result.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TFormRenameEntry::OKClick);
}

bool TFormRenameEntry::Execute(const QString &moduleAbbreviation, const QString &originalTitle, QString &newTitle,
                               const QStringList &entries)
{
    // The stored titles must be in place before the edit is filled below, because setText can run
    // CheckTitle at once.
    FAllEntries.clear();
    for (const QString &entry : entries)
        FAllEntries.insert(entry.toCaseFolded());
    FOriginalTitle = originalTitle;
    Label_Info->setText(QStringLiteral("Renaming entry title in [%1]:").arg(moduleAbbreviation));
    Label_OriginalTitle->setText(originalTitle);
    Edit_NewTitle->setText(newTitle);
    Edit_NewTitle->selectAll();
    Edit_NewTitle->setFocus(Qt::OtherFocusReason);
    // textChanged does not fire when the edit already holds newTitle, so the check is also run by
    // hand.
    CheckTitle();
    // Over the panel whose entry it renames.
    CentreFormOn(*this, parentWidget());
    const int result = ovShowModal(*this);
    newTitle = NewTitle();
    return result == mrOk;
}

QString TFormRenameEntry::NewTitle() const
{
    return Edit_NewTitle->text();
}

void TFormRenameEntry::CheckTitle()
{
    // Blank and duplicate are judged on the trimmed text, without regard to case. A title that
    // differs from the original only in case passes: "notes" may become "Notes", although the set
    // holds its folded form.
    const QString title = NewTitle().trimmed();
    int image = -1;
    QString status;
    if (title.isEmpty()) {
        image = StatusIcon;
        status = QStringLiteral("Entry title cannot be blank.");
    } else if (title.compare(FOriginalTitle, Qt::CaseInsensitive) != 0 && FAllEntries.contains(title.toCaseFolded())) {
        image = StatusIcon;
        status = QStringLiteral("This entry title is already being used in this module.");
    }
    LabelStatus->setText(status);
    OKBtn->setEnabled(image < 0);
    // Both complaints share one icon, so the pixmap is set only when the icon appears or goes; the
    // text and the OK button are already up to date here.
    if (image == FStatusImageIndex)
        return;
    FStatusImageIndex = image;
    const int size = PaintBoxStatus->height();
    PaintBoxStatus->setPixmap(image >= 0 && GlobalIconSet ? GlobalIcon(GlobalIconSet, image).pixmap(size, size)
                                                          : QPixmap());
}

void TFormRenameEntry::OKClick()
{
    // An exact comparison, so a change of case alone still counts as OK.
    SetModalResult(NewTitle() != FOriginalTitle ? mrOk : mrCancel);
}
