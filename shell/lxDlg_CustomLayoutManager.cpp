// The custom layout title dialog.
#include "shell/lxDlg_CustomLayoutManager.h"

#include "uikit/ovDialogSeams.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks for the title under which a layout is saved, typed or picked from an editable list. A
// caller fills the list first and preselects a title after, since filling clears the choice. OK
// does not close the dialog directly: it refuses a blank title and asks before an existing one is
// overwritten, and only then ends with mrOk.
constexpr int TitleMaxLength = 40;
constexpr int LayoutHelpContext = 1650;

} // namespace

TFormCustomLayoutManager::TFormCustomLayoutManager(QWidget *owner)
    : TovDlg_Base(owner), RzComboBoxTitle(new QComboBox(this))
{
    setObjectName(QStringLiteral("FormCustomLayoutManager"));
    setWindowTitle(QStringLiteral("Save Current Layout"));
    SetHelpContext(LayoutHelpContext);
    auto *label =
        new QLabel(QStringLiteral("Please enter a new title or select from the existing custom layouts."), this);
    label->setWordWrap(true);
    RzComboBoxTitle->setObjectName(QStringLiteral("RzComboBoxTitle"));
    RzComboBoxTitle->setEditable(true);
    // Otherwise Enter would add the typed text to the list, and a new title would then pass for an
    // existing one.
    RzComboBoxTitle->setInsertPolicy(QComboBox::NoInsert);
    RzComboBoxTitle->lineEdit()->setMaxLength(TitleMaxLength);
    ContentLayout()->addWidget(label);
    ContentLayout()->addWidget(RzComboBoxTitle);
    ContentLayout()->addStretch(1);
    // OK checks the title before it closes the dialog.
    OKBtn->disconnect(this);
    connect(OKBtn, &QPushButton::clicked, this, &TFormCustomLayoutManager::OKBtnClick);
}

void TFormCustomLayoutManager::SetTitles(const QStringList &titles)
{
    RzComboBoxTitle->clear();
    RzComboBoxTitle->addItems(titles);
    // Adding items to an empty combo box selects the first, so the choice has to be cleared after
    // the fill.
    RzComboBoxTitle->setCurrentIndex(-1);
    RzComboBoxTitle->setEditText(QString());
}

void TFormCustomLayoutManager::SelectTitle(const QString &title)
{
    // Case counts: "Study" and "study" are two titles.
    const int index = RzComboBoxTitle->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        RzComboBoxTitle->setCurrentIndex(index);
}

QString TFormCustomLayoutManager::Title() const
{
    return RzComboBoxTitle->currentText().trimmed();
}

int TFormCustomLayoutManager::SelectedIndex() const
{
    // Looks up the trimmed text rather than the current row, so typing " Study " finds the entry
    // "Study" just as picking it does.
    return RzComboBoxTitle->findText(Title(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TFormCustomLayoutManager::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    RzComboBoxTitle->setFocus();
    RzComboBoxTitle->lineEdit()->selectAll();
}

void TFormCustomLayoutManager::OKBtnClick()
{
    const QString title = Title();
    // Shows the user the title as it will be used, without outer spaces.
    RzComboBoxTitle->setEditText(title);
    if (title.isEmpty()) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = windowTitle();
        request.Text = QStringLiteral("Please enter a title for the layout.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        return;
    }
    if (SelectedIndex() >= 0) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Question;
        request.Caption = windowTitle();
        request.Text = QStringLiteral("Saving the current layout will overwrite the existing saved layout. Proceed?");
        request.Buttons = QMessageBox::Yes | QMessageBox::No;
        // Any answer but Yes leaves the dialog open with the title still in the box.
        if (ovMessageBox(this, request) != QMessageBox::Yes)
            return;
    }
    SetModalResult(mrOk);
}
