// The "Update Available" prompt.
#include "shell/windows/lxDlg_AutoCheckUpdate.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The base receives mrClose, the same result that ButtonLater sets, so dismissing the prompt
// without an answer cannot be mistaken for ignoring the update.
TFormAutoCheckUpdatePrompt::TFormAutoCheckUpdatePrompt(QWidget *owner) : TUpdatePromptForm(owner, mrClose)
{
    setObjectName(QStringLiteral("FormAutoCheckUpdatePrompt"));
    setWindowFlags(Qt::Dialog);
    setWindowTitle(QStringLiteral("Update Available"));
    QVBoxLayout *layout = PromptLayout();
    auto *text =
        new QLabel(QStringLiteral("A newer version of Lectrix is available.\nNew versions of Lectrix may contain "
                                  "important fixes or new features."),
                   this);
    ButtonMoreInfo = new QPushButton(QStringLiteral("More information (Opens web page)"), this);
    ButtonLater = new QPushButton(QStringLiteral("Remind me later"), this);
    ButtonIgnore = new QPushButton(QStringLiteral("Ignore this update"), this);
    ButtonMoreInfo->setObjectName(QStringLiteral("ButtonMoreInfo"));
    ButtonLater->setObjectName(QStringLiteral("ButtonLater"));
    ButtonIgnore->setObjectName(QStringLiteral("ButtonIgnore"));
    ButtonMoreInfo->setDefault(true);
    layout->addWidget(text);
    layout->addSpacing(12);
    // The list gives the order from top to bottom. The height is a minimum, not a fixed size, so a
    // larger font can still make the buttons taller.
    for (QPushButton *button : {ButtonMoreInfo, ButtonLater, ButtonIgnore}) {
        button->setMinimumHeight(30);
        layout->addWidget(button);
    }
    // Of the three captions this button's is the longest.
    SetWidestButton(ButtonMoreInfo);
    // The handlers do no more than set a modal result. Opening the web page or remembering the
    // ignored update is left to whoever ran the prompt and reads the result.
    connect(ButtonMoreInfo, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(ButtonLater, &QPushButton::clicked, this, [this] { SetModalResult(mrClose); });
    connect(ButtonIgnore, &QPushButton::clicked, this, [this] { SetModalResult(mrIgnore); });
}
