// The entry editor's find dialog, which stays open between searches, and the confirmation window of replacing.
#include "authoring/editor/lxDlg_FindReplace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormFindReplaceDlg::TFormFindReplaceDlg(QWidget *owner) : TLXEditorDialog(owner)
{
    setObjectName(QStringLiteral("FormFindReplaceDlg"));
    setWindowTitle(QStringLiteral("Find in editor"));
    LabeledEditFind = new QLineEdit(this);
    LabeledEditFind->setObjectName(QStringLiteral("LabeledEditFind"));
    LabeledEditReplace = new QLineEdit(this);
    LabeledEditReplace->setObjectName(QStringLiteral("LabeledEditReplace"));
    CheckBoxCase = new QCheckBox(QStringLiteral("Match Case"), this);
    CheckBoxCase->setObjectName(QStringLiteral("CheckBoxCase"));
    CheckBoxWholeWords = new QCheckBox(QStringLiteral("Whole Words Only"), this);
    CheckBoxWholeWords->setObjectName(QStringLiteral("CheckBoxWholeWords"));
    auto *form = new QFormLayout();
    form->addRow(QStringLiteral("Text to Find:"), LabeledEditFind);
    FReplaceLabel = new QLabel(QStringLiteral("Replace With:"), this);
    form->addRow(FReplaceLabel, LabeledEditReplace);
    form->addRow(QString(), CheckBoxCase);
    form->addRow(QString(), CheckBoxWholeWords);
    ContentLayout()->addLayout(form);
    ContentLayout()->addStretch(1);

    // The strip's OK button is the action button, its Cancel closes; the dialog has no help of its own.
    ButtonAction = OKBtn;
    ButtonAction->setObjectName(QStringLiteral("ButtonAction"));
    ButtonCancel = CancelBtn;
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    HelpBtn->hide();
    disconnect(ButtonAction, &QPushButton::clicked, this, nullptr);
    connect(ButtonAction, &QPushButton::clicked, this, &TFormFindReplaceDlg::ActionClick);
    // Any change of what is searched for makes the next press start afresh.
    const auto restart = [this] { FFindNext = false; };
    connect(LabeledEditFind, &QLineEdit::textChanged, this, restart);
    connect(LabeledEditReplace, &QLineEdit::textChanged, this, restart);
    connect(CheckBoxCase, &QCheckBox::toggled, this, restart);
    connect(CheckBoxWholeWords, &QCheckBox::toggled, this, restart);
    resize(380, 170);
}

QString TFormFindReplaceDlg::FindText() const
{
    return LabeledEditFind->text();
}

void TFormFindReplaceDlg::SetFindText(const QString &value)
{
    LabeledEditFind->setText(value);
}

QString TFormFindReplaceDlg::ReplaceText() const
{
    return LabeledEditReplace->text();
}

bool TFormFindReplaceDlg::MatchCase() const
{
    return CheckBoxCase->isChecked();
}

bool TFormFindReplaceDlg::WholeWords() const
{
    return CheckBoxWholeWords->isChecked();
}

void TFormFindReplaceDlg::SetActionCaption(const QString &value)
{
    ButtonAction->setText(value);
}

void TFormFindReplaceDlg::SetReplaceVisible(bool value)
{
    FReplaceLabel->setVisible(value);
    LabeledEditReplace->setVisible(value);
}

void TFormFindReplaceDlg::showEvent(QShowEvent *event)
{
    TLXEditorDialog::showEvent(event);
    FFindNext = false;
    LabeledEditFind->selectAll();
    LabeledEditReplace->selectAll();
    LabeledEditFind->setFocus(Qt::OtherFocusReason);
}

void TFormFindReplaceDlg::ActionClick()
{
    bool closeDialog = true;
    if (OnDoAction)
        OnDoAction(closeDialog, FFindNext);
    if (closeDialog)
        SetModalResult(mrOk);
    else
        FFindNext = true;
}

TFormReplaceProgress::TFormReplaceProgress(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormReplaceProgress"));
    setWindowTitle(QStringLiteral("Confirm"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(QStringLiteral("Replace this occurrence?"), this);
    question->setAlignment(Qt::AlignCenter);
    layout->addWidget(question);
    auto *buttons = new QHBoxLayout();
    const auto button = [this, buttons](const QString &caption, const char *name, int result) {
        auto *pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setAutoDefault(false);
        connect(pushButton, &QPushButton::clicked, this, [this, result] { SetModalResult(result); });
        buttons->addWidget(pushButton);
        return pushButton;
    };
    ButtonYes = button(QStringLiteral("&Yes"), "ButtonYes", mrYes);
    ButtonYes->setDefault(true);
    ButtonNo = button(QStringLiteral("&No"), "ButtonNo", mrNo);
    ButtonAll = button(QStringLiteral("&All"), "ButtonAll", mrRetry);
    ButtonCancel = button(QStringLiteral("&Cancel"), "ButtonCancel", mrCancel);
    layout->addLayout(buttons);
    // The buttons' row decides the width, with equal margins on both sides.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormReplaceProgress::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        (focused ? focused : ButtonYes)->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        ButtonCancel->click();
        return;
    }
    TovForm_Base::keyPressEvent(event);
}
