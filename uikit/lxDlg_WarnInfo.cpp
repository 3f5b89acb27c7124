// The warning box.
#include "uikit/lxDlg_WarnInfo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the content of the box once and fits its buttons to each showing. A caller sets the text,
// the help context and FYesNo before the box is shown, because showEvent turns the last two into
// button captions and the state of the help button. hideEvent then returns both to their defaults.
TFormWarnInfo::TFormWarnInfo(QWidget *owner)
    : TovDlg_Base(owner), HTMLabel(new QLabel(this)),
      CheckBoxNoShowAgain(new QCheckBox(QStringLiteral("Do not show this message again."), this))
{
    setObjectName(QStringLiteral("FormWarnInfo"));
    setWindowTitle(QStringLiteral("Information"));
    HTMLabel->setObjectName(QStringLiteral("HTMLabel"));
    HTMLabel->setTextFormat(Qt::RichText);
    HTMLabel->setWordWrap(true);
    HTMLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    HTMLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HTMLabel->setMinimumWidth(360);
    CheckBoxNoShowAgain->setObjectName(QStringLiteral("CheckBoxNoShowAgain"));
    ContentLayout()->addWidget(HTMLabel);
    ContentLayout()->addSpacing(8);
    ContentLayout()->addWidget(CheckBoxNoShowAgain);
    ContentLayout()->addStretch(1);
}

void TFormWarnInfo::SetHTMLText(const QString &html)
{
    HTMLabel->setText(html);
}

void TFormWarnInfo::showEvent(QShowEvent *event)
{
    HelpBtn->setEnabled(HelpContext() != 0);
    OKBtn->setText(FYesNo ? QStringLiteral("Yes") : QStringLiteral("OK"));
    CancelBtn->setText(FYesNo ? QStringLiteral("No") : QStringLiteral("Cancel"));
    TovDlg_Base::showEvent(event);
}

// Leaves the text and the check box as they are, so both carry over to the next showing unless a
// caller sets them.
void TFormWarnInfo::hideEvent(QHideEvent *event)
{
    SetHelpContext(0);
    FYesNo = false;
    TovDlg_Base::hideEvent(event);
}
