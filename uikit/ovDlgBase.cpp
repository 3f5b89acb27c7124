// The base of the program's dialogs: a stay-on-top window with the OK, Cancel and Help strip at the bottom.
#include "uikit/ovDlgBase.h"

#include "uikit/ovBottomFormButtonsPanel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Builds the common dialog window, a content area above a strip of OK, Cancel and Help buttons,
// and decides what Enter, Escape and F1 do in it. The keys click the buttons, so keyboard and
// mouse end in the same clicked handlers, which set the modal result or ask for help. Help
// requests go to one handler shared by the whole program and kept in a function-local static;
// until one is installed they do nothing.
TovHelpContextHandler &HelpHandler()
{
    static TovHelpContextHandler handler;
    return handler;
}

QPushButton *AddStripButton(TovBottomFormButtonsPanel *panel, const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(75, 25);
    // In a QDialog an auto-default button becomes the default as soon as it gets the focus;
    // switched off, the strip's buttons leave that choice to SetDefaultButton.
    button->setAutoDefault(false);
    panel->ButtonLayout()->addWidget(button);
    return button;
}

// Accepts null, so the result of a failed qobject_cast can be passed straight in.
bool Usable(const QPushButton *button)
{
    return button && button->isVisible() && button->isEnabled();
}

} // namespace

void SetApplicationHelpHandler(TovHelpContextHandler handler)
{
    HelpHandler() = std::move(handler);
}

void ShowApplicationHelp(int helpContext)
{
    // Calling an empty std::function throws, hence the test.
    if (HelpHandler())
        HelpHandler()(helpContext);
}

TovDlg_Base::TovDlg_Base(QWidget *owner) : TovForm_Base(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("LXDialog"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The content area takes all height above the strip, so the strip stays at the bottom.
    auto *content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    FContentLayout = new QVBoxLayout(content);
    layout->addWidget(content, 1);
    PanelBottomButtons = new TovBottomFormButtonsPanel(this);
    layout->addWidget(PanelBottomButtons);

    OKBtn = AddStripButton(PanelBottomButtons, QStringLiteral("OK"), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = AddStripButton(PanelBottomButtons, QStringLiteral("Cancel"), "CancelBtn");
    HelpBtn = AddStripButton(PanelBottomButtons, QStringLiteral("Help"), "HelpBtn");
    connect(OKBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(HelpBtn, &QPushButton::clicked, this, &TovDlg_Base::HelpBtnClick);
    // Matches the setDefault call above, so that a later SetDefaultButton knows to take the mark
    // off OK.
    FDefaultBtn = OKBtn;
    FCancelBtn = CancelBtn;
    resize(350, 218);
}

// Clears the old button's mark before setting the new one. With null there is no default, and
// Enter away from a button goes on to the base class.
void TovDlg_Base::SetDefaultButton(QPushButton *button)
{
    if (FDefaultBtn && FDefaultBtn != button)
        FDefaultBtn->setDefault(false);
    FDefaultBtn = button;
    if (button)
        button->setDefault(true);
}

void TovDlg_Base::HelpBtnClick()
{
    ShowApplicationHelp(FHelpContext);
}

void TovDlg_Base::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier, so that one is ignored; with Shift, Ctrl or
    // Alt held the key goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A focused button is pressed; anywhere else Enter means OK.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        // A focused button that is disabled gives way to the default button.
        QPushButton *target = Usable(focused) ? focused : FDefaultBtn;
        if (Usable(target)) {
            target->click();
            return;
        }
    } else if (plain && event->key() == Qt::Key_Escape && Usable(FCancelBtn)) {
        FCancelBtn->click();
        return;
    } else if (plain && event->key() == Qt::Key_F1 && Usable(HelpBtn)) {
        HelpBtn->click();
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

void TovDlg_Base::showEvent(QShowEvent *event)
{
    // A dialog its owner placed before showing it stays there.
    if (!FCentred && !testAttribute(Qt::WA_Moved)) {
        QScreen *target = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (target) {
            // The frame counts, title bar included where it is known: 350 pixels wide on a 1920
            // pixel area starting at 0, its left edge lands at 785.
            QRect frame = frameGeometry();
            frame.moveCenter(target->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Set even when the dialog was not centred, so a dialog hidden and shown again stays where the
    // user left it.
    FCentred = true;
    TovForm_Base::showEvent(event);
}
