// The contact-support window.
#include "shell/windows/lxDlg_ContactSupport.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_MainForm.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovSafeClipboard.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pointer is set by the constructor and turns null by itself when the window is destroyed.
// That is how IsOpen becomes false again without any code clearing it.
QPointer<TFormContactSupport> &OpenSupportWindow()
{
    static QPointer<TFormContactSupport> window;
    return window;
}

// Plain text keeps Qt from reading markup into the contact strings, which come from outside this
// window.
QLabel *TextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// This gives a label the look of a link but no behaviour. Whoever creates one must also install an
// event filter and handle the click there.
QLabel *LinkLabel(const QString &text, QWidget *parent)
{
    QLabel *label = TextLabel(text, parent);
    QFont underlined = label->font();
    underlined.setUnderline(true);
    label->setFont(underlined);
    label->setForegroundRole(QPalette::Highlight);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

void ShowMessage(QWidget *parent, const QString &text)
{
    TovMessageBoxRequest request;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(parent, request);
}

// What to do with the system details: send them with the email to the support address, else post them on the forum,
// else give them with the report wherever the user asks for help.
QString DetailsAdvice(bool email, bool forum)
{
    // The e-mail address comes first: if both contacts are set, the advice speaks of the e-mail
    // and does not mention the forum. With neither, it falls back to "your report wherever you ask
    // for help."
    const QString first = QStringLiteral("The system details below can be helpful in resolving technical issues. ");
    if (email)
        return first + QStringLiteral("Please include the text below in your email if you are having problems.");
    return first +
           QStringLiteral("If you are having problems, copy the text below with the button under it and paste "
                          "it into ") +
           (forum ? QStringLiteral("your post on the forum.")
                  : QStringLiteral("your report wherever you ask for help."));
}

// Takes the same two flags in the same order of preference as DetailsAdvice, so the message after
// copying names the place the window's text has advised. A change to one should be made in the
// other.
QString CopiedDetailsMessage(bool email, bool forum)
{
    if (email)
        return QStringLiteral("The details have been copied to your clipboard. You can paste it into your email with "
                              "Ctrl+V.");
    return QStringLiteral("The details have been copied to your clipboard. You can paste it into ") +
           (forum ? QStringLiteral("your post on the forum") : QStringLiteral("your report")) +
           QStringLiteral(" with Ctrl+V.");
}

} // namespace

// A second call while the window is up returns without doing anything, neither raising the window
// nor taking over the new contacts. The window lives on the stack and is destroyed when the modal
// run returns, which also clears the registration.
void TFormContactSupport::Execute(ILXMain &main, const TLXSupportContacts &contacts)
{
    if (OpenSupportWindow())
        return;
    TFormContactSupport window(main, contacts);
    ovShowModal(window);
}

bool TFormContactSupport::IsOpen()
{
    return !OpenSupportWindow().isNull();
}

TFormContactSupport::TFormContactSupport(ILXMain &main, const TLXSupportContacts &contacts, QWidget *owner)
    : TovForm_Base(owner), FMain(main), FContacts(contacts)
{
    // Registering in the constructor instead of in Execute means that a window created directly
    // counts as open too.
    OpenSupportWindow() = this;
    setObjectName(QStringLiteral("FormContactSupport"));
    setWindowFlags(Qt::Dialog);
    setWindowTitle(QStringLiteral("Contact Lectrix Support"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    // These two flags decide which parts are laid out and how the advice is worded. Both contacts
    // may be empty; the system details and their copy button remain.
    const bool email = !FContacts.Email.isEmpty();
    const bool forum = !FContacts.Forum.isEmpty();
    // Both link labels are created even when their contact is empty, because the event filters
    // below are installed without a test. An unused label is hidden, as it is in no layout and
    // would otherwise appear in the window's corner.
    LabelEmail = LinkLabel(FContacts.Email, this);
    LabelEmail->setObjectName(QStringLiteral("LabelEmail"));
    LabelForum = LinkLabel(FContacts.Forum, this);
    LabelForum->setObjectName(QStringLiteral("LabelForum"));
    // Without an address of the packager's the e-mail part is left out, without a forum the forum part.
    if (email) {
        layout->addWidget(TextLabel(QStringLiteral("Please direct support or sales enquires by email to:"), this));
        layout->addWidget(LabelEmail);
        layout->addWidget(TextLabel(
            QStringLiteral("If you have a mail client installed and configured on your computer, you can click the "
                           "above link to send an email. If you use an online mail service (such as Gmail, Outlook.com "
                           "or Yahoo Mail) you may need to manually send an email from your web browser as you "
                           "normally would.\n\nIf you do not hear back from us, be sure to check your spam folder."),
            this));
    } else {
        LabelEmail->hide();
    }
    if (forum) {
        layout->addWidget(TextLabel(QStringLiteral("We also have an online support forum:"), this));
        layout->addWidget(LabelForum);
    } else {
        LabelForum->hide();
    }
    layout->addWidget(TextLabel(DetailsAdvice(email, forum), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Without wrapping, the lines of the system details keep their form, and long ones are reached
    // by scrolling sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The stretch of 1 gives the details box the spare height when the window is enlarged.
    layout->addWidget(Memo1, 1);
    auto *buttons = new QHBoxLayout;
    ButtonCopyDetails = new QPushButton(QStringLiteral("Copy System Details to Clipboard"), this);
    ButtonCopyEmail = new QPushButton(QStringLiteral("Copy Email Addres to Clipboard"), this);
    ButtonCopyDetails->setObjectName(QStringLiteral("ButtonCopyDetails"));
    ButtonCopyEmail->setObjectName(QStringLiteral("ButtonCopyEmail"));
    // Without an address the button is hidden, so CopyEmail is not offered with an empty text to
    // copy.
    ButtonCopyEmail->setVisible(email);
    buttons->addWidget(ButtonCopyDetails);
    buttons->addStretch(1);
    buttons->addWidget(ButtonCopyEmail);
    layout->addLayout(buttons);
    connect(ButtonCopyDetails, &QPushButton::clicked, this, &TFormContactSupport::CopyDetails);
    connect(ButtonCopyEmail, &QPushButton::clicked, this, &TFormContactSupport::CopyEmail);
    // Labels send no clicked signal; their mouse events come to this window's eventFilter instead.
    LabelEmail->installEventFilter(this);
    LabelForum->installEventFilter(this);

    // Creates an action and stores it in the member passed by reference. The window-wide shortcut
    // context matters because showEvent takes the focus away: Ctrl+A has to work although no child
    // has the focus. addAction is what makes the shortcut effective.
    const auto add = [this](QAction *&action, const char *name, const QString &caption, const QKeySequence &key) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    };
    add(ActionSelectAll, "ActionSelectAll", QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    add(ActionCopy, "ActionCopy", QStringLiteral("Copy"), QKeySequence::Copy);
    add(ActionClose, "ActionClose", QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    // Select All and Copy go straight to the details box, whichever child has the focus. Copy
    // takes just the selected part, unlike the button, which copies all the details.
    connect(ActionSelectAll, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);
    connect(ActionCopy, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
    connect(ActionClose, &QAction::triggered, this, [this] { SetModalResult(mrClose); });
    resize(560, 520);
}

TFormContactSupport::~TFormContactSupport() = default;

// The details are fetched at every show, so a window shown again has current ones. The focus is
// cleared last, after the base has handled the event.
void TFormContactSupport::showEvent(QShowEvent *event)
{
    Memo1->setPlainText(FMain.GetSystemInformation());
    TovForm_Base::showEvent(event);
    CentreOnMainWindow(*this);
    // Nothing has the focus, so that no text is selected at first.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

bool TFormContactSupport::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is checked before the cast to QMouseEvent. A left release on a link is
    // consumed by returning true; whatever is not handled here goes to the base's filter.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == LabelEmail) {
            // The link to open comes from the main form, while the label shows the bare address.
            // For the forum, the text shown and the target opened are the same string.
            ShellOpen(FMain.GetEmailLink());
            return true;
        }
        if (watched == LabelForum) {
            ShellOpen(FContacts.Forum);
            return true;
        }
    }
    return TovForm_Base::eventFilter(watched, event);
}

// The details are asked for again, not read from the box, so the selection there plays no part.
// The clipboard is filled before the message appears, since the message says that it has been
// done.
void TFormContactSupport::CopyDetails()
{
    SafeClipboardSetText(FMain.GetSystemInformation());
    ShowMessage(this, CopiedDetailsMessage(!FContacts.Email.isEmpty(), !FContacts.Forum.isEmpty()));
}

void TFormContactSupport::CopyEmail()
{
    // Copies the address as the label shows it, not the link that a click opens, so it can be
    // pasted into a recipient field.
    SafeClipboardSetText(FContacts.Email);
    ShowMessage(this, QStringLiteral("The email address has been copied to your clipboard. You can paste it into your "
                                     "email recipient field with Ctrl+V."));
}
