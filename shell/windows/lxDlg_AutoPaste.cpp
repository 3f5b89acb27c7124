// The paste-verses window.
#include "shell/windows/lxDlg_AutoPaste.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseRefStringParser.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "render/text/LXVerseCopyFormat.h"
#include "shell/windows/LXVerseRangeControls.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovMRUComboBox.h"
#include "uikit/ovUIUtils.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Holds the one registered paste window. The QPointer turns null by itself when the window is
// destroyed, so a deleted window is not handed out, and returning a reference lets the constructor
// and closeEvent assign to it.
QPointer<TDlgAutoPaste> &OpenPasteWindow()
{
    static QPointer<TDlgAutoPaste> window;
    return window;
}

// The message the window posts to itself when it lost the activation.
QEvent::Type DeactivatedEvent()
{
    // The static keeps the number from the first registration. Registering again would give a
    // different type, and event() would no longer recognise what changeEvent posted.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

constexpr int HelpContextAutoPaste = 1390;

} // namespace

// While a paste window is registered, a further call just brings it forward, and the new timestamp
// is dropped. Otherwise a window is created and handed the target that was active at the call.
void TDlgAutoPaste::Execute(ILXMain &main, uint32_t timestamp)
{
    if (TDlgAutoPaste *open = OpenPasteWindow()) {
        open->ForceShow(true);
        open->raise();
        open->activateWindow();
        TrySetFocus(open->RzMRUComboBoxRange);
        return;
    }
    // The target has to be read before the paste window is shown, because from then on the active
    // window can be the paste window itself.
    const TovX11Window target = X11ActiveWindow();
    // Nobody keeps this pointer to delete it later: WA_DeleteOnClose, set in the constructor,
    // frees the window once it closes.
    auto *window = new TDlgAutoPaste(main, timestamp);
    window->ShowAutoPaste(target);
}

TDlgAutoPaste *TDlgAutoPaste::Instance()
{
    return OpenPasteWindow();
}

TDlgAutoPaste::TDlgAutoPaste(ILXMain &main, uint32_t timestamp)
    : TovDlg_Base(nullptr), FMain(main), FTimestamp(timestamp)
{
    // The first window keeps the registration; another one constructed directly does not displace
    // it.
    if (!OpenPasteWindow())
        OpenPasteWindow() = this;
    setObjectName(QStringLiteral("DlgAutoPaste"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No owner and on top of everything: it floats above the other program's window, also while the main window is
    // minimised.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    SetWindowOwnership(woIndependent);
    setWindowTitle(QStringLiteral("Paste Verses - Lectrix"));
    SetHelpContext(HelpContextAutoPaste);

    const TVerseRangeControls controls = AddVerseRangeControls(*this, *ContentLayout(), FMain.GetRzRegIniFilePrefs());
    LabelRange = controls.LabelRange;
    RzMRUComboBoxRange = controls.Range;
    LabelBible = controls.LabelBible;
    LXModuleSelectButton1 = controls.Bible;
    ButtonFormat = controls.ButtonFormat;

    // The base's OK and Cancel end a modal run; this window is not modal.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    disconnect(CancelBtn, &QPushButton::clicked, this, nullptr);
    // The disconnects above name no slot and so remove every link from these clicks to this
    // window. The connections here must therefore come after them.
    connect(OKBtn, &QPushButton::clicked, this, &TDlgAutoPaste::OKClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TDlgAutoPaste::CancelClick);
    connect(ButtonFormat, &QPushButton::clicked, this, &TDlgAutoPaste::FormatClick);
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this,
            [this](TLXModuleRef selection) { FModule = selection; });
    resize(423, 250);
}

TDlgAutoPaste::~TDlgAutoPaste() = default;

TLXBibleModule *TDlgAutoPaste::Module() const
{
    // The window is not modal, so the chosen module can be closed while it is up; the choice
    // counts only as long as that module is still open.
    if (FModule.Bible() && IsOpenModule(FModule))
        return FModule.Bible();
    if (ILXBibleViewer *panel = FMain.FrameBible())
        if (TLXBibleModule *bible = panel->CurrentBible())
            return bible;
    // This can be null as well, which is why the callers test the result.
    return ReferenceBible;
}

void TDlgAutoPaste::ShowAutoPaste(TovX11Window activeWindow)
{
    FPasteWindow = activeWindow;
    const QString title = X11WindowTitle(activeWindow);
    // For a target titled "Notes" the caption is "Auto-Paste Verses: Notes"; for one without a
    // title it is "Auto-Paste Verses - Lectrix".
    setWindowTitle(title.isEmpty() ? QStringLiteral("Auto-Paste Verses") + QStringLiteral(" - Lectrix")
                                   : QStringLiteral("Auto-Paste Verses") + QStringLiteral(": ") + title);
    // Centred on the target, kept in the work area of its screen.
    if (const std::optional<QRect> target = X11WindowRect(activeWindow)) {
        // The frame's size is used, so that borders and title bar count too. For example, a frame
        // of 423 by 250 centred on (960, 540) gets its top left corner at (749, 416) before it is
        // fitted to the monitor. If the target has no rectangle, the position is left alone.
        QRect bounds(QPoint(), frameGeometry().size());
        bounds.moveCenter(target->center());
        ForceRectOnMonitor(bounds, false);
        move(bounds.topLeft());
    }
    ForceShow(true);
    raise();
    activateWindow();
    TrySetFocus(RzMRUComboBoxRange);
}

// Showing the window drops the references of an earlier parse and sets the Bible button from the
// panel. The text in the box is selected, so typing replaces it.
void TDlgAutoPaste::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    FRefList.clear();
    if (ILXBibleViewer *panel = FMain.FrameBible())
        LXModuleSelectButton1->SetModule(panel->CurrentBible());
    else
        LXModuleSelectButton1->SetModule(ReferenceBible);
    if (QLineEdit *edit = RzMRUComboBoxRange->lineEdit())
        edit->selectAll();
}

// The list is cleared first, so a missing Bible and a text that yields no reference end the same
// way: an empty list, the message and False.
bool TDlgAutoPaste::ParseReferences()
{
    FRefList.clear();
    if (TLXBibleModule *bible = Module())
        FRefList = NewVerseRefStringParser(*bible, true)->ParseString(RzMRUComboBoxRange->currentText(), true, true);
    if (!FRefList.empty())
        return true;
    TovMessageBoxRequest request;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("Unrecognized verse reference.");
    request.Buttons = QMessageBox::Ok;
    // The message box takes the activation for a moment: that must not close this window.
    FClosing = true;
    ovMessageBox(this, request);
    // From here on, losing the activation dismisses the window again. After a failed parse it
    // stays open, so the user can correct the text.
    FClosing = false;
    return false;
}

// A failed parse returns early and keeps the window open. FClosing is set before pasting, because
// bringing the target forward takes the activation away and would otherwise make changeEvent ask
// for a second close.
void TDlgAutoPaste::OKClick()
{
    if (!ParseReferences())
        return;
    FClosing = true;
    // If the target has gone in the meantime, nothing is copied and the window simply closes.
    if (X11WindowExists(FPasteWindow) && !FRefList.empty())
        PasteIntoTarget();
    close();
}

void TDlgAutoPaste::PasteIntoTarget()
{
    TLXBibleModule *bible = Module();
    if (!bible)
        return;
    CopyVerseRangesToClipboard(FRefList, *bible);
    // Tells closeEvent that the target is already being dealt with, so it does not activate it a
    // second time.
    FPasted = true;
    // When the target is the program's own editor with a module being edited, the paste is a
    // direct call and needs no keystroke.
    if (EditorAvailable() && GetEditorEditingModule() && EditorSameHWND(OwnWindow(FPasteWindow))) {
        EditorDoPaste();
        return;
    }
    // The verses are on the clipboard either way; the keystroke goes only to a target that came to the front.
    X11ActivateWindow(FPasteWindow, FTimestamp, QCoreApplication::instance(), [](bool activated) {
        // The callback captures nothing, and the application object is passed along instead of
        // this window: the window is deleted on close and may be gone when the answer arrives.
        if (activated)
            X11SendPasteKeystroke();
    });
}

void TDlgAutoPaste::CancelClick()
{
    close();
}

void TDlgAutoPaste::FormatClick()
{
    FClosing = true;
    close();
    // The call is queued on the application object, so it runs from the event loop and survives
    // this window's deletion. MainFormIntf is tested when the call runs, not when it is queued.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (!MainFormIntf)
                return;
            MainFormIntf->ForceShow(true);
            MainFormIntf->ExecuteConfigureFormat();
        },
        Qt::QueuedConnection);
}

void TDlgAutoPaste::closeEvent(QCloseEvent *event)
{
    // Read before the base handles the close, since a window that has been closed no longer counts
    // as active.
    const bool wasActive = isActiveWindow();
    FClosing = true;
    // This runs however the window closes, so a range typed before Cancel enters the history too.
    RzMRUComboBoxRange->AddCurrentToHistory();
    TovDlg_Base::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Deletion comes later than the close, so the registration is dropped here; a hot key press in
    // between opens a new window instead of raising the closing one. The comparison protects
    // another window's registration.
    if (OpenPasteWindow() == this)
        OpenPasteWindow() = nullptr;
    // Cancel gives the keyboard back to the program the user came from, once this window is gone.
    const TovX11Window target = FPasteWindow;
    // A window dismissed by a click elsewhere is not active any more, and the user's new choice
    // must not be undone. The target and time are copied into the call because this window may be
    // deleted before it runs.
    if (wasActive && !FPasted && target != 0 && !OwnWindow(target))
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, timestamp = FTimestamp] {
                // Tested again, as the target may have closed while the call was waiting.
                if (X11WindowExists(target))
                    X11ActivateWindow(target, timestamp, QCoreApplication::instance(), [](bool) {});
            },
            Qt::QueuedConnection);
}

// The window does not close right here but posts an event to itself, so that event() decides after
// the activation has settled. If the range box's list has opened, for instance, event() finds an
// active popup and leaves the window up.
void TDlgAutoPaste::changeEvent(QEvent *event)
{
    TovDlg_Base::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !FClosing && !IgnoreNCActivate() &&
        isVisible())
        QCoreApplication::postEvent(this, new QEvent(DeactivatedEvent()));
}

bool TDlgAutoPaste::event(QEvent *event)
{
    if (event->type() == DeactivatedEvent()) {
        // Clicking elsewhere dismisses the window, unless it is already closing or came back to the front.
        if (!FClosing && !isActiveWindow() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
            close();
        return true;
    }
    return TovDlg_Base::event(event);
}

// Zero is refused first because a widget without a native window also reports id 0 and would
// match. internalWinId() reads the id without creating a native window, which winId() would do.
QWidget *TDlgAutoPaste::OwnWindow(TovX11Window window)
{
    if (window == 0)
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->testAttribute(Qt::WA_WState_Created) && widget->internalWinId() == WId(window))
            return widget;
    return nullptr;
}
