// The module select button.
#include "panels/lxCtrl_ModuleSelectButton.h"

#include "uikit/ovExceptionGuard.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovWinHelpers.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// Draws a push button as a combo box and lets the user choose a module by mouse, by typing or by
// shortcut key. A press, F4, an arrow key or a typed character leads to DoDropDown, which hands
// over to the DropDown hook; the answer comes back through SelectionComplete. That path and the
// shortcut paths meet in DoModuleSelect, which updates the caption before it emits ModuleSelected.
// The shortcut menu is filled when the focus arrives and emptied when it leaves, so its actions
// match keys only in between.
qint64 SteadyMilliseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

bool CtrlOrAlt(const QKeyEvent &key)
{
    return key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

// The one shared instance is created on the first call, so hooks can be installed before any
// button exists. Callers get a reference, and assigning to its fields changes every button's
// behaviour.
TLXModuleSelectButtonHooks &ModuleSelectButtonHooks()
{
    static TLXModuleSelectButtonHooks hooks;
    return hooks;
}

TLXModuleSelectButton::TLXModuleSelectButton(QWidget *owner)
    : QPushButton(owner), Clock(SteadyMilliseconds), FShortcutPopupMenu(new QMenu(this))
{
    FShortcutPopupMenu->setObjectName(QStringLiteral("ShortcutPopupMenu"));
    setFocusPolicy(Qt::StrongFocus);
    // The menu only carries keys: no context menu is ever shown, and the request goes to nobody else.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    resize(width(), ScaleForControl(23, this));
    connect(this, &QAbstractButton::clicked, this,
            [this] { RunGuarded("module select button", [this] { Clicked(); }); });
    UpdateCaption();
}

QSize TLXModuleSelectButton::sizeHint() const
{
    // Not sized by its caption, which is cut or shrunk to whatever width the window gives it.
    return QSize(ScaleForControl(150, this), ScaleForControl(23, this));
}

QSize TLXModuleSelectButton::minimumSizeHint() const
{
    return QSize(ScaleForControl(40, this), ScaleForControl(23, this));
}

void TLXModuleSelectButton::SetModule(TLXModuleRef value)
{
    FModule = value;
    UpdateCaption();
}

// The module is set before the signal goes out, so a slot that reads Module() or Caption() already
// sees the new choice. The signal is also sent when the selection equals the current module.
void TLXModuleSelectButton::DoModuleSelect(TLXModuleRef selection)
{
    SetModule(selection);
    Q_EMIT ModuleSelected(selection);
}

void TLXModuleSelectButton::SetShortCaption(bool value)
{
    if (value == FShortCaption)
        return;
    FShortCaption = value;
    UpdateCaption();
}

void TLXModuleSelectButton::SetAlignment(Qt::Alignment value)
{
    FAlignment = value;
    update();
}

void TLXModuleSelectButton::UpdateCaption()
{
    if (FModule) {
        // This fallback stays when no Caption hook is installed; otherwise the hook receives it
        // and may overwrite it.
        FCaption = FShortCaption ? QStringLiteral("[module]") : QStringLiteral("module");
        if (ModuleSelectButtonHooks().Caption)
            ModuleSelectButtonHooks().Caption(this, FModule, FCaption, FShortCaption);
    } else {
        FCaption = FShortCaption ? QStringLiteral("[none]") : QStringLiteral("(none)");
    }
    // The button's own text only names it (accessibility); an "&" in a title must not become a mnemonic key.
    setText(QString(FCaption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    update();
}

void TLXModuleSelectButton::DoDropDown(const QString &startFilter)
{
    const auto &dropDown = ModuleSelectButtonHooks().DropDown;
    if (!dropDown)
        return;
    // Both flags are set before the hook runs, because a modal drop-down calls SelectionComplete
    // before the hook returns. Set afterwards, FDroppedDown would stay true and the button would
    // remain drawn pressed.
    FDroppedDown = true;
    FDropping = true;
    update();
    // The destructor ends FDropping on every way out of the hook, also when it throws.
    // FDroppedDown is left alone here, since a drop-down that isn't modal is still open at this
    // point.
    struct TDroppingEnd
    {
        TLXModuleSelectButton *Button;
        ~TDroppingEnd()
        {
            Button->FDropping = false;
            Button->update();
        }
    } end{this};
    dropDown(this, FModule, FModuleSelectionTypes, startFilter, FPopupWidth, FPopupHeight);
}

// The pressed state ends before the module is set, so slots of ModuleSelected find the button
// closed. An empty selection that isn't canceled counts as a choice and shows the "none" caption.
void TLXModuleSelectButton::SelectionComplete(TLXModuleRef selection, bool canceled, const QString &)
{
    FDroppedDown = false;
    update();
    if (!canceled)
        DoModuleSelect(selection);
}

// False means the key was not used, so the caller can try it elsewhere. That is the answer for a
// hidden button, a missing hook, and a lookup that reports found but leaves the module empty.
bool TLXModuleSelectButton::IsModuleShortcut(TShortCut shortcut)
{
    const auto &lookup = ModuleSelectButtonHooks().ShortcutLookup;
    if (!isVisible() || !lookup)
        return false;
    bool found = false;
    TLXModuleRef module;
    lookup(this, FModuleSelectionTypes, shortcut, found, module);
    if (!found || !module)
        return false;
    DoModuleSelect(module);
    return true;
}

// --- mouse and keys

void TLXModuleSelectButton::PressToDropDown()
{
    // The second press of a fast double click arrives while (or just after) the first one's drop-down closes: it
    // only closes it.
    if (FDropTime && Clock() < *FDropTime + FastPressMs) {
        // With FDropTime at 1000, a press at 1099 ends here and one at 1100 opens the drop-down
        // again. Clearing the time means that only one press is swallowed: the next one opens,
        // however soon it comes.
        FDropTime.reset();
        return;
    }
    DoDropDown(QString());
    // Taken after the drop-down returns: a drop-down that runs modally closes only then.
    FDropTime = Clock();
}

void TLXModuleSelectButton::mousePressEvent(QMouseEvent *event)
{
    // Any other press, such as a left press with Shift held, takes the ordinary button path and
    // opens the drop-down on release, through the clicked signal.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
        event->modifiers() == Qt::NoModifier) {
        // The press is finished at once: no click follows it.
        event->accept();
        RunGuarded("module select button press", [this] { PressToDropDown(); });
        return;
    }
    QPushButton::mousePressEvent(event);
}

void TLXModuleSelectButton::Clicked()
{
    // A key's click is an ordinary button click; a click from code acts as a press.
    if (FKeyClicking)
        return;
    PressToDropDown();
}

// B gives "b", Shift+B gives "B" and 7 gives "7". An empty result means the key doesn't start a
// filter, which is how event and keyPressEvent read it.
QString TLXModuleSelectButton::StartFilterOf(const QKeyEvent &key)
{
    if (CtrlOrAlt(key))
        return {};
    const int code = key.key();
    if (code >= Qt::Key_A && code <= Qt::Key_Z) {
        const QChar letter = QChar(u'a' + (code - Qt::Key_A));
        return key.modifiers() & Qt::ShiftModifier ? QString(letter.toUpper()) : QString(letter);
    }
    if (code >= Qt::Key_0 && code <= Qt::Key_9)
        return QString(QChar(u'0' + (code - Qt::Key_0)));
    return {};
}

QAction *TLXModuleSelectButton::ShortcutAction(const QKeyEvent &key) const
{
    const TShortCut pressed = KeyCombinationToShortCut(key.keyCombination());
    // Without this test, a key that has no TShortCut form would match an action whose own shortcut
    // also converts to scNone.
    if (pressed == scNone)
        return nullptr;
    // The first enabled match in menu order wins.
    for (QAction *action : FShortcutPopupMenu->actions()) {
        if (action->isEnabled() && KeySequenceToShortCut(action->shortcut()) == pressed)
            return action;
    }
    return nullptr;
}

bool TLXModuleSelectButton::event(QEvent *event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key to this button as a normal key press
    // instead of triggering a shortcut elsewhere. The three tests must stay in step with
    // keyPressEvent: a key handled there but not accepted here could be taken by a window's
    // shortcut first.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const bool f4 = key.key() == Qt::Key_F4 && !CtrlOrAlt(key);
        if (ShortcutAction(key) || f4 || !StartFilterOf(key).isEmpty()) {
            event->accept();
            return true;
        }
    }
    return QPushButton::event(event);
}

void TLXModuleSelectButton::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    RunGuarded("module select button key", [&] {
        // Shortcut actions come first, so a module bound to a plain letter is selected instead of
        // the letter starting a filter. Each branch sets handled before acting, so a failure in
        // the action doesn't also pass the key to the base class.
        if (QAction *action = ShortcutAction(*event)) {
            handled = true;
            action->trigger();
            return;
        }
        if (event->key() == Qt::Key_F4 && !CtrlOrAlt(*event)) {
            handled = true;
            DoDropDown(QString());
            return;
        }
        const QString start = StartFilterOf(*event);
        if (!start.isEmpty()) {
            handled = true;
            DoDropDown(start);
        }
    });
    if (handled) {
        event->accept();
        return;
    }
    FKeyClicking = true;
    QPushButton::keyPressEvent(event);
    FKeyClicking = false;
}

void TLXModuleSelectButton::keyReleaseEvent(QKeyEvent *event)
{
    // Space presses the button on key down and clicks it on key up, so the flag is needed here as
    // well as in keyPressEvent. While it is set, Clicked returns without opening the drop-down.
    FKeyClicking = true;
    QPushButton::keyReleaseEvent(event);
    FKeyClicking = false;
}

// Rebuilds the menu from nothing, so changes to the accepted kinds, the hook or FProcessShortcuts
// take effect the next time the button gets the focus. Up and Down are added even when module
// shortcuts are off.
void TLXModuleSelectButton::FillShortcutMenu()
{
    FShortcutPopupMenu->clear();
    const auto &populate = ModuleSelectButtonHooks().ShortcutMenu;
    if (FProcessShortcuts && populate) {
        // The menu is passed as the owner because QMenu::clear deletes only actions the menu owns;
        // with another owner they would pile up at each focus change.
        populate(
            this, FShortcutPopupMenu, FModuleSelectionTypes,
            [this](TLXModuleRef module) {
                if (module)
                    DoModuleSelect(module);
            },
            FShortcutPopupMenu);
    }
    // As menu actions, Up and Down pass through ShortcutAction like module keys. Otherwise they
    // would reach the base class, which uses arrow keys to move the focus.
    const std::pair<const char *, Qt::Key> dropDowns[] = {{"DropDown1", Qt::Key_Down}, {"DropDown2", Qt::Key_Up}};
    for (const auto &[name, key] : dropDowns) {
        QAction *action = FShortcutPopupMenu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(key));
        action->setData(-1);
        connect(action, &QAction::triggered, this, [this] { DoDropDown(QString()); });
    }
    // The keys work through the button's own key handling only, never as shortcuts of the (hidden) menu.
    for (QAction *action : FShortcutPopupMenu->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
}

void TLXModuleSelectButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    RunGuarded("module select button focus", [this] { FillShortcutMenu(); });
}

void TLXModuleSelectButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    FShortcutPopupMenu->clear();
}

// --- painting

QRect TLXModuleSelectButton::CaptionArea() const
{
    // These settings must match those in paintEvent, or the caption would be fitted to a different
    // area from the one drawn.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.frame = true;
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QFont TLXModuleSelectButton::CaptionFont() const
{
    QFont font = this->font();
    if (!FShortCaption)
        return font;
    const int room = CaptionArea().width() - 1;
    // A font sized in points reports a pixelSize of -1, so the real size then comes from
    // QFontInfo.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int smallest = std::max(1, pixels / 2);
    font.setPixelSize(pixels);
    // Shrinks one pixel at a time, down to half the starting size: 13 pixels can go down to 6. A
    // caption still too wide at that size keeps it.
    while (pixels > smallest && QFontMetrics(font).horizontalAdvance(FCaption) > room) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

QString TLXModuleSelectButton::DisplayedCaption() const
{
    if (FShortCaption)
        return FCaption;
    // The widget's own metrics are right here because CaptionFont returns that font unchanged for
    // the long style.
    return EllipsisToWidth(fontMetrics(), CaptionArea().width() - 1, FCaption);
}

void TLXModuleSelectButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    if (FDroppedDown || isDown()) {
        option.state |= QStyle::State_Sunken | QStyle::State_On;
        option.activeSubControls = QStyle::SC_ComboBoxArrow;
    }
    // FDropping also hides the focus mark between SelectionComplete and the return of a modal
    // hook, when FDroppedDown is already false.
    if (FDroppedDown || FDropping)
        option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.setFont(CaptionFont());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // Without Qt::TextShowMnemonic an "&" is drawn as it stands, so FCaption is used here without
    // the doubling that setText needs.
    painter.drawText(CaptionArea(), int(FAlignment | Qt::AlignVCenter) | Qt::TextSingleLine, DisplayedCaption());
}
