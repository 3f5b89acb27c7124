// The idle pass of the view: requests that wait for a laid-out page, the focus border, the hand-over of
// double-clicks and study clicks, lifting the cover, and the history steps.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovTimer.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWebEngineView>

namespace {

bool AnyResourceViewLoading()
{
    for (const TFrameResourceView *view : LiveResourceViews) {
        if (view->IsLoading())
            return true;
    }
    return false;
}

} // namespace

void TFrameResourceView::IdleUpdate()
{
    FNeedIdleProcessing = true;
    if (FIdlePosted)
        return;
    FIdlePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FIdlePosted = false;
            if (FNeedIdleProcessing)
                UpdateDisplayState();
        },
        Qt::QueuedConnection);
}

bool TFrameResourceView::MouseOverBrowser() const
{
    if (!FBrowserFrame)
        return false;
    const QWidget *under = QApplication::widgetAt(MousePos());
    const QWidget *browser = FBrowserFrame->Browser();
    // A hint shown under the pointer is no other window (and may hide what lies below it from the query): the pointer
    // is still over the browser below it.
    if (!under || under->windowFlags().testFlag(Qt::ToolTip))
        return browser->isVisible() && browser->rect().contains(browser->mapFromGlobal(MousePos()));
    return under && (under == browser || browser->isAncestorOf(under));
}

bool TFrameResourceView::ViewerFocused()
{
    if (!FBrowserFrame)
        return false;
    const bool focused = FBrowserFrame->Browser()->hasFocus();
    FLastKnownFocus = focused ? kfFocused : kfUnfocused;
    return focused;
}

void TFrameResourceView::UpdateDisplayState()
{
    if (!FBrowserFrame)
        return;
    FNeedIdleProcessing = false;
    const bool applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    const bool focused = ViewerFocused();
    if (focused)
        LastFocusedResourceView = this;
    else if (applicationActive && LastFocusedResourceView == this)
        LastFocusedResourceView = nullptr;

    SizeBrowserFrame();
    if (DocumentLoadPending())
        return;
    // The matches are marked in the page once it is there.
    if (FHighlightStringMatchesOnIdle && FLoaded) {
        FHighlightStringMatchesOnIdle = false;
        HighlightStringMatches();
    }
    // The state of the last input event: the keys held with the mouse, also for events a test makes; Ctrl is up as
    // soon as its key is released.
    const bool leftDown = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    const bool ctrlDown = HeldModifiers().testFlag(Qt::ControlModifier);
    const QPoint clientPoint = FBrowserFrame->Browser()->mapFromGlobal(MousePos());
    const bool overBrowser = MouseOverBrowser();
    if (FLoaded)
        RunDeferredRequests();
    if (FFocusOnIdle)
        FocusViewer();
    UpdateFocusBorder(leftDown);
    if (FLoaded) {
        // The verse under the mouse is no longer tinted once the mouse has left the browser.
        if (!FHotTrackingElement.isEmpty() && !overBrowser)
            SetHotTrackingVerse(-1);
        if (ctrlDown && overBrowser)
            UpdateHoverClick(clientPoint);
        else if (FHoverClickShown)
            ClearHoverClick();
        if (leftDown && FMouseInput.Selecting && clientPoint != FLastIdleMouseClientPos)
            ExtendCustomSelection(clientPoint);
        else if (!leftDown && FMouseInput.Selecting)
            EndMouseSelection();
    }

    if (FProcessVerseTagDoubleClickOnIdle > 0) {
        // The main window hears of the double-click after the browser's event handling is over; the call dies with
        // the view.
        const uint16_t verse = static_cast<uint16_t>(FProcessVerseTagDoubleClickOnIdle);
        const bool cloned = IsInClonedFrame;
        FProcessVerseTagDoubleClickOnIdle = 0;
        QTimer::singleShot(75, this, [verse, cloned] {
            if (!MainFormIntf)
                return;
            MainFormIntf->BibleVerseTagDoubleClicked(verse, false);
            if (cloned && MainFormIntf->FrameBible())
                MainFormIntf->FrameBible()->SetVerse(verse, true, false);
        });
    }
    if (!FProcessHoverClickOnIdle.isEmpty()) {
        const QString text = FProcessHoverClickOnIdle;
        const bool alt = FProcessHoverClickOnIdleAlt;
        FProcessHoverClickOnIdle.clear();
        FProcessHoverClickOnIdleAlt = false;
        ClearHoverClick();
        if (OnHoverLinkClick)
            OnHoverLinkClick(this, text, alt);
    }
    if (!FProcessWordDoubleClickOnIdle.isEmpty()) {
        if (DoDblClickAction) {
            const QString word = FProcessWordDoubleClickOnIdle;
            const bool versePage = FResourceTextType == rttBible || FResourceTextType == rttVerseList;
            QTimer::singleShot(75, this, [word, versePage] {
                if (!MainFormIntf)
                    return;
                if (versePage)
                    MainFormIntf->BibleWordDoubleClicked(word);
                else
                    MainFormIntf->ResourceWordDoubleClicked(word);
            });
        }
        FProcessWordDoubleClickOnIdle.clear();
    }
    if (FLoaded) {
        if (!FScrollIDToTopOnIdle.isEmpty())
            ScrollIDToTop(QString(FScrollIDToTopOnIdle));
        if (FClearHighlightDataAfterLoad)
            ClearHighlightDataAfterLoad();
        if (FBrowserFrame->isHidden()) {
            FBrowserFrame->show();
            FPanel_Hider->raise();
        }
        // The cover raised at creation, for a reload or a window change is lifted here.
        if (IsCovered() && FBrowserFrame->BeenSizedVisible())
            Uncover();
    }

    FLastIdleMouseClientPos = clientPoint;
    if (!FNeedIdleProcessing && FLoaded) {
        if (applicationActive && (leftDown || ctrlDown))
            FIdleRepeatTimer.start();
        else if (RequestsRemain())
            FNeedIdleProcessing = true;
    }
}

void TFrameResourceView::RunDeferredRequests()
{
    // The setters clear their waiting field before they use the value: each gets a copy, not the field itself.
    if (FSetScrollPosOnIdle != -1)
        SetScrollPos(FSetScrollPosOnIdle, FSetScrollPosOnIdleAllowEased, false);
    if (!FFindFirstOnIdle.isEmpty())
        FindFirst(QString(FFindFirstOnIdle));
    if (!FScrollIDOnIdle.isEmpty())
        ScrollIDIntoView(QString(FScrollIDOnIdle));
    if (!FScrollAnchorOnIdle.isEmpty())
        PositionToNamedAnchor(FScrollAnchorOnIdle);
    if (FScrollVerseOnIdle != -1)
        ScrollToVerse(FScrollVerseOnIdle, FScrollVerseOnIdleAllowEased, FAnimateHighlightOut);
    if (FSetActiveVerseOnIdle != -1)
        SetActiveVerse(FSetActiveVerseOnIdle);
    if (FAnimateHighlightOut && FBrowserFrame->BeenSizedVisible() && FSetActiveVerseOnIdle == -1 &&
        FScrollVerseOnIdle == -1 && !FSmoothScrollingProgress.Scrolling)
        StartHighlightOut();
    if (FSetTopVerseOnIdle != -1)
        SetTopVerse(FSetTopVerseOnIdle, FSetTopVerseOnIdleAllowEased);
    if (FSetFirstWordIndexVisibleOnIdle >= 0)
        SetFirstWordIndexVisible(FSetFirstWordIndexVisibleOnIdle);
    if (!FSetScrollBookmarkOnIdle.isEmpty())
        SetScrollBookmark(QString(FSetScrollBookmarkOnIdle));
}

bool TFrameResourceView::RequestsRemain() const
{
    return FSetScrollPosOnIdle != -1 || !FFindFirstOnIdle.isEmpty() || !FScrollIDOnIdle.isEmpty() ||
           !FScrollAnchorOnIdle.isEmpty() || FScrollVerseOnIdle != -1 || FSetActiveVerseOnIdle != -1 ||
           FSetTopVerseOnIdle != -1 || FSetFirstWordIndexVisibleOnIdle >= 0 || !FSetScrollBookmarkOnIdle.isEmpty() ||
           FProcessVerseTagDoubleClickOnIdle >= 1 || !FProcessHoverClickOnIdle.isEmpty() ||
           !FProcessWordDoubleClickOnIdle.isEmpty() || !FScrollIDToTopOnIdle.isEmpty() ||
           FClearHighlightDataAfterLoad || FAnimateHighlightOut || FFocusOnIdle;
}

void TFrameResourceView::UpdateFocusBorder(bool leftButtonDown)
{
    FFocusBorderHeld = false;
    if (FNoSelectMode)
        return;
    if (IsCovered()) {
        FFocusBorderHeld = true;
        return;
    }
    const int64_t now = TovTimer::GetTickCount();
    // While the button is held (a selection or a drag) the border changes at most once a second.
    if (leftButtonDown && now >= FLastBorderUpdateTime && now - FLastBorderUpdateTime <= 1000)
        return;
    FLastBorderUpdateTime = now;
    const bool show = ApplicationIsActive && FLastKnownFocus == kfFocused;
    if (RzBorder1->isVisible() == show || !FProcessHoverClickOnIdle.isEmpty())
        return;
    if (AnyResourceViewLoading()) {
        FFocusBorderHeld = true;
        return;
    }
    RzBorder1->setVisible(show);
    SetCustomSelectionColors(show);
}

// --- history steps

void TFrameResourceView::DoBackMessage()
{
    if (OnBrowseBack) {
        OnBrowseBack(this);
        return;
    }
    if (FPageSelector && FPageSelector->currentIndex() - 1 >= 0) {
        FPageSelector->setCurrentIndex(FPageSelector->currentIndex() - 1);
        PageSelectorChange();
        FocusViewer();
    }
}

void TFrameResourceView::DoForwardMessage()
{
    if (OnBrowseForward) {
        OnBrowseForward(this);
        return;
    }
    if (FPageSelector && FPageSelector->currentIndex() + 1 < FPageSelector->count()) {
        FPageSelector->setCurrentIndex(FPageSelector->currentIndex() + 1);
        PageSelectorChange();
        FocusViewer();
    }
}

// --- focus

namespace {
// The one view whose focus request is outstanding; a later request for another view wins.
QPointer<TFrameResourceView> PendingFocusView;
} // namespace

void TFrameResourceView::FocusViewer()
{
    if (!FFocusOnIdle) {
        FFocusOnIdle = true;
        PendingFocusView = this;
        // A minimised or hidden window comes up, so that the focus has somewhere to go; a window that is up is left
        // where it is (the user may have gone on to another window since the request was made).
        if (const QWidget *form = window(); form->isMinimized() || !form->isVisible())
            TovForm_Base::ForceShowOwner(this);
        IdleUpdate();
        return;
    }
    if (!FBrowserFrame || !FBrowserFrame->BeenSizedVisible())
        return;
    FFocusOnIdle = false;
    if (PendingFocusView != this)
        return;
    PendingFocusView = nullptr;
    if (isVisible())
        FBrowserFrame->Browser()->setFocus(Qt::OtherFocusReason);
}
