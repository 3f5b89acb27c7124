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

TovHelpContextHandler &HelpHandler()
{
    static TovHelpContextHandler handler;
    return handler;
}

QPushButton *AddStripButton(TovBottomFormButtonsPanel *Panel, const QString &Caption, const char *Name)
{
    auto *button = new QPushButton(Caption, Panel);
    button->setObjectName(QLatin1String(Name));
    button->setMinimumSize(75, 25);
    button->setAutoDefault(false);
    Panel->ButtonLayout()->addWidget(button);
    return button;
}

bool Usable(const QPushButton *Button)
{
    return Button && Button->isVisible() && Button->isEnabled();
}

} // namespace

void SetApplicationHelpHandler(TovHelpContextHandler Handler)
{
    HelpHandler() = std::move(Handler);
}

TovDlg_Base::TovDlg_Base(QWidget *AOwner) : TovForm_Base(AOwner)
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
    resize(350, 218);
}

void TovDlg_Base::HelpBtnClick()
{
    if (HelpHandler())
        HelpHandler()(FHelpContext);
}

void TovDlg_Base::keyPressEvent(QKeyEvent *Event)
{
    const bool plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)) {
        // A focused button is pressed; anywhere else Enter means OK.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        QPushButton *target = Usable(focused) ? focused : OKBtn;
        if (Usable(target)) {
            target->click();
            return;
        }
    } else if (plain && Event->key() == Qt::Key_Escape && Usable(CancelBtn)) {
        CancelBtn->click();
        return;
    }
    TovForm_Base::keyPressEvent(Event);
}

void TovDlg_Base::showEvent(QShowEvent *Event)
{
    if (!FCentred) {
        FCentred = true;
        QScreen *target = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (target) {
            QRect frame = frameGeometry();
            frame.moveCenter(target->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    TovForm_Base::showEvent(Event);
}
