// The find dialog.
#include "render/view/LXFindDialog.h"

#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "uikit/ovUIUtils.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

TLXFindDialog::TLXFindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    auto *label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    EditFind = new QLineEdit(this);
    label->setBuddy(EditFind);
    CheckMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    RadioUp = new QRadioButton(QStringLiteral("&Up"), direction);
    RadioDown = new QRadioButton(QStringLiteral("&Down"), direction);
    RadioDown->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(RadioUp);
    directionLayout->addWidget(RadioDown);
    ButtonFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    ButtonFindNext->setDefault(true);
    ButtonFindNext->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    LabelCount = new QLabel(this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(EditFind, 0, 1);
    grid->addWidget(ButtonFindNext, 0, 2);
    grid->addWidget(CheckMatchCase, 1, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(cancel, 1, 2, Qt::AlignTop);
    grid->addWidget(direction, 2, 1);
    grid->addWidget(LabelCount, 3, 0, 1, 3);
    connect(EditFind, &QLineEdit::textChanged, this,
            [this](const QString &text) { ButtonFindNext->setEnabled(!text.isEmpty()); });
    connect(ButtonFindNext, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(EditFind, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

TLXFindDialog::~TLXFindDialog()
{
    if (FPage)
        FPage->findText(QString());
}

void TLXFindDialog::SetPage(QWebEnginePage *page)
{
    if (FPage && FPage != page)
        FPage->findText(QString());
    FPage = page;
}

void TLXFindDialog::FindNext()
{
    if (!FPage || EditFind->text().isEmpty())
        return;
    QWebEnginePage::FindFlags flags;
    if (CheckMatchCase->isChecked())
        flags |= QWebEnginePage::FindCaseSensitively;
    if (RadioUp->isChecked())
        flags |= QWebEnginePage::FindBackward;
    const QPointer<TLXFindDialog> self(this);
    FPage->findText(EditFind->text(), flags,
                    GuardedWebCallback("TLXFindDialog::FindNext", [self](const QWebEngineFindTextResult &result) {
                        if (!self)
                            return;
                        const int count = result.numberOfMatches();
                        const int active = result.activeMatch();
                        self->LabelCount->setText(count > 0 ? QStringLiteral("%1 of %2").arg(active).arg(count)
                                                            : QStringLiteral("No matches"));
                        Q_EMIT self->Found(active, count);
                    }));
}

void TLXFindDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Over its view, at the same place at every opening.
    if (!event->spontaneous())
        CentreFormOn(*this, parentWidget());
}

void TLXFindDialog::hideEvent(QHideEvent *event)
{
    // The page's marks of the search go with the dialog.
    if (FPage)
        FPage->findText(QString());
    QDialog::hideEvent(event);
}
