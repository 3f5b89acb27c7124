// Input of the view's pages: presses, double-clicks and right clicks the page reports, the keys of the browser (a
// filter in front of the browser decides which keys it gets), dragging text out, and the "Copy Verse" menu.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/LXViewSupport.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovTimer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineView>

#include <optional>
#include <vector>

namespace {

// Keys the browser itself gets: Enter, Shift, Ctrl, End and Home.
bool IsBrowserKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Shift || key == Qt::Key_Control ||
           key == Qt::Key_End || key == Qt::Key_Home;
}

// The modifier that a modifier key holds, or none for another key.
Qt::KeyboardModifier ModifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

// The modifier keys held as the last input event of the user left them, once one came.
std::optional<Qt::KeyboardModifiers> &HeldModifiersSeen()
{
    static std::optional<Qt::KeyboardModifiers> held;
    return held;
}

// Follows the modifier keys held through the user's input events, and sends the views to look at the word under the
// mouse again (the study click) at their next idle pass when Ctrl or Alt is pressed or released anywhere in the
// program. The key of a modifier tells the state after it: X11 gives a modifier key's own event the state from before
// it, and Qt's keyboardModifiers() keeps that until the next event: Ctrl up while it is held, held once released.
class TModifierWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!event->spontaneous())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
            if (const Qt::KeyboardModifier own = ModifierOfKey(key->key()); own != Qt::NoModifier)
                held.setFlag(own, event->type() == QEvent::KeyPress);
            HeldModifiersSeen() = held;
            if (key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt)
                TFrameResourceView::UpdateAllResourceViewsOnIdle();
            break;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            HeldModifiersSeen() = static_cast<QInputEvent *>(event)->modifiers() & ~Qt::KeypadModifier;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

Qt::KeyboardModifiers TFrameResourceView::HeldModifiers()
{
    return HeldModifiersSeen().value_or(QGuiApplication::keyboardModifiers());
}

void TFrameResourceView::WatchModifierKeys()
{
    static QPointer<TModifierWatch> watch;
    if (watch || !qApp)
        return;
    watch = new TModifierWatch(qApp);
    qApp->installEventFilter(watch);
}

// --- what the page reports

void TFrameResourceView::MouseDown(const QVariantMap &info)
{
    const int button = info.value(QStringLiteral("button")).toInt();
    const bool inSelection = info.value(QStringLiteral("inSelection")).toBool();
    const bool inStudy = info.value(QStringLiteral("inStudy")).toBool();
    FMouseInput.DownTime = TovTimer::GetTickCount();
    FMouseInput.Dragging = false;
    FMouseInput.Selecting = button == 0 && info.value(QStringLiteral("selectable")).toBool() && !FNoSelectMode;
    FMouseInput.Press = info.value(QStringLiteral("press")).toInt();
    FMouseInput.DragCandidate = button == 0 && inSelection && !inStudy;
    // The page took the selection away unless the press went into it or into the study link.
    if (button == 0 && info.value(QStringLiteral("inside")).toBool() && !inSelection && !inStudy)
        FSelection = TLXSelectionSnapshot();
    FLastIdleMouseClientPos = QPoint(INT_MIN, INT_MIN);
    UpdateLinkHint(QString());
    SetCustomSelectionColors(true);
    IdleUpdate();
}

void TFrameResourceView::DoubleClicked(const QVariantMap &info)
{
    FMouseInput.Selecting = false;
    FMouseInput.DragCandidate = false;
    SelectionPushed(info.value(QStringLiteral("snapshot")));
    const int verse = info.value(QStringLiteral("verse"), -1).toInt();
    const int index = info.value(QStringLiteral("index"), -1).toInt();
    if (IsVersePageType(FResourceTextType)) {
        if (index >= 0)
            FLastActiveVerseListIndex = index;
        if (verse > 0) {
            if (HighlightActiveVerse)
                SetActiveVerseHighlight(verse);
            FLastActiveVerse = verse;
        }
    }
    if (verse > 0) {
        FProcessVerseTagDoubleClickOnIdle = verse;
        IdleUpdate();
    } else if (SelectionExists()) {
        FProcessWordDoubleClickOnIdle = GetSelectedText(false, false).trimmed();
        IdleUpdate();
    }
}

// --- right clicks

void TFrameResourceView::RightClickAt(const QPoint &screenPos)
{
    if (!FBrowserFrame || !FLoaded) {
        DoRightClick(screenPos, {});
        return;
    }
    const QPoint page = ScalePointToZoom(FBrowserFrame->Browser()->mapFromGlobal(screenPos));
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("pointInfo"), {{QStringLiteral("x"), page.x()}, {QStringLiteral("y"), page.y()}},
                        [self, screenPos](const QVariant &info) {
                            if (self)
                                self->DoRightClick(screenPos, info.toMap());
                        });
}

void TFrameResourceView::DoRightClick(const QPoint &screenPos, const QVariantMap &pointInfo)
{
    if (!OnResourceRightClick && !OnBibleTextRightClickEvent) {
        // The owner's menu: the window that shows the view offers it through the standard request.
        if (contextMenuPolicy() == Qt::CustomContextMenu)
            Q_EMIT customContextMenuRequested(mapFromGlobal(screenPos));
        return;
    }
    const QString word = pointInfo.value(QStringLiteral("word")).toString();
    const QString selected = GetSelectedText(false, false);
    if (OnResourceRightClick) {
        OnResourceRightClick(FCurrentStatusLink, QString(), word, selected, screenPos.x(), screenPos.y());
        return;
    }
    const QPoint page =
        FBrowserFrame ? ScalePointToZoom(FBrowserFrame->Browser()->mapFromGlobal(screenPos)) : QPoint(0, 0);
    int verse = FLastActiveVerse;
    int index = FLastActiveVerseListIndex >= 0 ? FLastActiveVerseListIndex : NextPrev.First;
    if (page.y() > 0) {
        verse = pointInfo.value(QStringLiteral("verse"), -1).toInt();
        index = pointInfo.value(QStringLiteral("index"), -1).toInt();
        if (index < 0)
            index = FLastActiveVerseListIndex;
    }
    OnBibleTextRightClickEvent(FCurrentStatusLink, QString(), word, selected, verse, index, screenPos.x(),
                               screenPos.y());
}

// --- keys and the mouse in front of the browser

void TFrameResourceView::InstallInputFilter()
{
    QWidget *target = FBrowserFrame ? FBrowserFrame->Browser()->focusProxy() : nullptr;
    if (!target || target == FInputFilterTarget)
        return;
    FInputFilterTarget = target;
    target->installEventFilter(this);
}

bool TFrameResourceView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FInputFilterTarget)
        return TovDPIAwareFrame_Base::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Unaccepted, a key goes to the window's shortcuts before it reaches the browser as a key press.
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsBrowserKey(key->key()))
            return false;
        key->ignore();
        return true;
    }
    case QEvent::KeyPress:
        return BrowserKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        return BrowserKeyRelease(static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        FMouseInput.PressPos = mouse->position().toPoint();
        FMouseInput.DragCandidate = false;
        return false;
    }
    case QEvent::Leave:
        IdleUpdate();
        return false;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The idle pass follows the mouse: the drag's selection, the study click.
        IdleUpdate();
        if (FMouseInput.DragCandidate && mouse->buttons().testFlag(Qt::LeftButton) &&
            (mouse->position().toPoint() - FMouseInput.PressPos).manhattanLength() >=
                QApplication::startDragDistance()) {
            FMouseInput.DragCandidate = false;
            DragSelectedText();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        FMouseInput.DragCandidate = false;
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The focus border and the selection's colours follow at the next idle pass.
        FLastKnownFocus = event->type() == QEvent::FocusIn ? kfFocused : kfUnfocused;
        IdleUpdate();
        return false;
    default:
        return false;
    }
}

bool TFrameResourceView::BrowserKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    // A custom module shortcut is only tested here; it runs when the key is released.
    const TShortCut shortcut = KeyCombinationToShortCut(QKeyCombination(modifiers, Qt::Key(key)));
    if (MainFormIntf && shortcut != 0 && MainFormIntf->HandleCustomShortcut(shortcut, true)) {
        FCustomShortcutKey = key;
        return true;
    }
    if (key == Qt::Key_H && modifiers == Qt::ControlModifier && OnUserHighlightKeyPress) {
        OnUserHighlightKeyPress(this);
        return true;
    }
    if (key == Qt::Key_Minus && (!keypad || modifiers == Qt::NoModifier)) {
        ScrollToKey(skdUp);
        return true;
    }
    if ((key == Qt::Key_Plus && keypad) || (key == Qt::Key_Plus && modifiers == Qt::ShiftModifier && !keypad)) {
        ScrollToKey(skdDown);
        return true;
    }
    if (IsBrowserKey(key))
        return false;
    switch (key) {
    case Qt::Key_Menu:
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        ScrollLineOrPage(key == Qt::Key_Up || key == Qt::Key_PageUp, key == Qt::Key_PageDown || key == Qt::Key_PageUp);
        return true;
    default:
        break;
    }
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert)) {
        CopyToClipboard();
        return true;
    }
    if (modifiers == Qt::ControlModifier && key == Qt::Key_A) {
        SelectAll();
        return true;
    }
    ForwardKeyToParents(event);
    return true;
}

bool TFrameResourceView::BrowserKeyRelease(QKeyEvent *event)
{
    const int key = event->key();
    if (key == FCustomShortcutKey) {
        FCustomShortcutKey = 0;
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (MainFormIntf)
            MainFormIntf->HandleCustomShortcut(KeyCombinationToShortCut(QKeyCombination(modifiers, Qt::Key(key))),
                                               false);
        return true;
    }
    if (IsBrowserKey(key))
        return false;
    if (key == Qt::Key_Menu) {
        RightClickAt(mapToGlobal(QPoint(2, 2)));
        return true;
    }
    ForwardKeyToParents(event);
    return true;
}

void TFrameResourceView::ForwardKeyToParents(QKeyEvent *event)
{
    // The view does not take the key: it goes up to the panel and the window as any key of theirs would.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    if (QWidget *parent = parentWidget())
        QCoreApplication::sendEvent(parent, &copy);
}

// --- the "Copy Verse" menu

void TFrameResourceView::ShowCopyVersePopup(int verse)
{
    if (!Bible)
        return;
    if (!PopupMenuCopyVerses) {
        PopupMenuCopyVerses = new QMenu(this);
        PopupMenuCopyVerses->setObjectName(QStringLiteral("PopupMenuCopyVerses"));
    }
    PopupMenuCopyVerses->clear();
    int32_t book = 0, chapter = 0, inChapter = 0;
    Bible->GetReference(verse, book, chapter, inChapter);
    const int last = Bible->GetVerseNum(book, chapter, 255);
    const QString hint = QStringLiteral("Copy %1 to clipboard");
    const QString reference = Bible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber);
    std::vector<TlxMenuGrid::TItem> items;
    TlxMenuGrid::TItem first;
    first.Caption = reference;
    first.Tag = verse;
    first.Hint = hint.arg(reference);
    items.push_back(first);
    int k = inChapter + 1;
    for (int v = verse + 1; v <= last; ++v, ++k) {
        TlxMenuGrid::TItem item;
        item.Caption = QStringLiteral("To v. %1").arg(k);
        item.Tag = v;
        item.Hint = hint.arg(Bible->ReadableVerseRefs(verse, v, false, true, DefaultOmitSingleBookChapterNumber));
        // Columns break, with a bar, at the global verse numbers one less than a multiple of 20.
        item.ColumnBreak = item.Bar = (v + 1) % 20 == 0 && v > verse + 1;
        items.push_back(item);
    }
    FCopyVerseMenuVerse = verse;
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(PopupMenuCopyVerses, std::move(items), -1);
    grid->setObjectName(QStringLiteral("CopyVerseGrid"));
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this, grid](int index) {
        if (index == 0)
            PUCopyVerseClick();
        else
            CopyVerseRangeItemClick(grid->Items().at(static_cast<size_t>(index)).Tag);
    });
    PopupMenuCopyVerses->popup(MousePos());
}

void TFrameResourceView::PUCopyVerseClick()
{
    if (Bible && FCopyVerseMenuVerse > 0)
        CopyVerseRangeToClipboard(FCopyVerseMenuVerse, FCopyVerseMenuVerse, *Bible);
}

void TFrameResourceView::CopyVerseRangeItemClick(int lastVerse)
{
    if (Bible && FCopyVerseMenuVerse > 0)
        CopyVerseRangeToClipboard(FCopyVerseMenuVerse, lastVerse, *Bible);
}
