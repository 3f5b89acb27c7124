// The welcome window.
#include "shell/windows/lxDlg_QuickStart.h"

#include "contracts/ToolWindowPlacement.h"
#include "shell/windows/LXWindowPlacement.h"
#include "uikit/ovDialogSeams.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shows a modal welcome with two answers and reduces the outcome to mrOk for the guide or mrCancel
// for everything else. The window lives on the stack of Execute and is gone when the call returns,
// so opening the guide is left to the caller. Its layout dictates the size, and showEvent adjusts
// the width and position once the window is being shown.
int TFormQuickStart::Execute(QWidget *owner)
{
    TFormQuickStart window(owner);
    // The welcome comes with the first idle pass, while the user may already be typing in the main window.
    const int result = ovShowUnaskedModal(window);
    // Folds results other than mrOk, whatever way the window was closed, into mrCancel, so callers
    // have two values to handle.
    return result == mrOk ? mrOk : mrCancel;
}

TFormQuickStart::TFormQuickStart(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormQuickStart"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Welcome to Lectrix"));
    // The Base role gives the window the palette's background colour for text fields in place of
    // the usual dialog colour.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    // The window takes the size its texts and buttons need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(28, 18, 28, 14);
    auto *text = new QLabel(
        QStringLiteral(
            "We know that your Bible study time is important and personal, and are honored that you are "
            "using (or considering to use) Lectrix to help you learn more from Scripture.\n\nWe've prepared "
            "short \"quick-start\" guides to help you jump right in and see what Lectrix can do for you. The "
            "quick-start guides are part of the help system.\n\nWould you like to view the quick-start "
            "guides now?"),
        this);
    text->setWordWrap(true);
    // In plain text the line feeds stay paragraph breaks; as rich text they would collapse into
    // spaces.
    text->setTextFormat(Qt::PlainText);
    ButtonYes = new QPushButton(QStringLiteral("Yes, open the quick-start guide in the help file."), this);
    ButtonNo = new QPushButton(QStringLiteral("No, I'll explore on my own."), this);
    ButtonYes->setObjectName(QStringLiteral("ButtonYes"));
    ButtonNo->setObjectName(QStringLiteral("ButtonNo"));
    for (QPushButton *button : {ButtonYes, ButtonNo}) {
        // Changing a copy of the button's own font keeps its family and size and adds only the
        // weight.
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        button->setMinimumHeight(34);
    }
    auto *hint =
        new QLabel(QStringLiteral("You can always access the quick-start guides, or the rest of the help file, "
                                  "by using the Help menu in Lectrix."),
                   this);
    hint->setWordWrap(true);
    auto *verse = new QLabel(QStringLiteral("Thy word is a lamp unto my feet, and a light unto my path.<br>"
                                            "<i>Psalm 119:105</i>"),
                             this);
    // This label needs rich text for its line break and italics.
    verse->setTextFormat(Qt::RichText);
    verse->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addSpacing(10);
    layout->addWidget(ButtonYes);
    layout->addWidget(ButtonNo);
    layout->addSpacing(6);
    layout->addWidget(hint);
    layout->addSpacing(10);
    layout->addWidget(verse);
    connect(ButtonYes, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(ButtonNo, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TFormQuickStart::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    // The width must be settled before the window is centred, or it would end up off centre by
    // half the difference.
    FitWidthToButton(*this, *ButtonYes);
    CentreOnMainWindow(*this);
}

void TFormQuickStart::keyPressEvent(QKeyEvent *event)
{
    // Esc answers No, the same as ButtonNo, and is kept from the base class.
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return;
    }
    TovForm_Base::keyPressEvent(event);
}
