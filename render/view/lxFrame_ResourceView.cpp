// The resource view's life: construction, destruction, the list of live views, the class operations, and the
// window events it handles itself.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/lxIntf_MainForm.h"
#include "render/view/DOMMarkupSupport.h"
#include "render/view/LXPageBuildTask.h"
#include "render/view/LXWebEnvironment.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QPainter>
#include <QShowEvent>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

// Sets up and tears down a resource view, keeps the list of live views and runs operations across
// it. A view joins LiveResourceViews once its child widgets and timers exist and leaves it as its
// destructor begins, so the loops over the list meet usable views. Page builds find their view
// through the shared FBuild record, whose View pointer is set at construction and cleared under a
// lock at teardown. The window events keep cover, border, browser size and colours in step with
// the widget.
std::vector<TFrameResourceView *> LiveResourceViews;
TFrameResourceView *LastFocusedResourceView = nullptr;
std::atomic<int64_t> LoadedDocumentCount{0};
std::atomic<int64_t> ExpiredBrowserCount{0};
std::atomic<int64_t> FreedBrowserCount{0};

namespace {

// Goes from false to true once, with no way back.
bool KilledForever = false;

} // namespace

QString BrowserVersionText()
{
    return QStringLiteral("Chromium ") + QString::fromLatin1(qWebEngineChromiumVersion());
}

// --- TLXFocusBorder

TLXFocusBorder::TLXFocusBorder(QWidget *parent) : QWidget(parent)
{
    // The border spans the whole view, so without this it would take the clicks meant for the
    // browser.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TLXFocusBorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Color);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height: a 100 by 50 widget
    // gives a 99 by 49 rectangle, whose outline ends at column 99 and row 49.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- TPanel_WebViewHider

TPanel_WebViewHider::TPanel_WebViewHider(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so each path through paintEvent must fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FColorStyleOnHide = static_cast<int>(CurrentColorStyle);
}

void TPanel_WebViewHider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (static_cast<int>(CurrentColorStyle) != FColorStyleOnHide) {
        painter.fillRect(rect(), palette().color(QPalette::Base));
        return;
    }
    painter.fillRect(rect(), FColor);
    if (!FCoverImage.isNull())
        painter.drawPixmap(FCoverImageOrigin, FCoverImage);
}

// --- construction and destruction

TFrameResourceView::TFrameResourceView(QWidget *owner)
    : TovDPIAwareFrame_Base(owner), FViewId(NewPageViewId()), FBuild(std::make_shared<TLXBuildShared>())
{
    // The record can outlive the view but this pointer is raw, so CleanUpBeforeDestroy must clear
    // it.
    FBuild->View = this;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FBGColor = TColorFromColor(palette().color(QPalette::Base));
    FMainColor = TColorFromColor(palette().color(QPalette::Text));

    RzBorder1 = new TLXFocusBorder(this);
    FPanel_Hider = new TPanel_WebViewHider(this);
    FPanel_Hider->FColor = palette().color(QPalette::Base);
    FPanel_Hider->setGeometry(rect());
    FPanel_Hider->raise();

    UpdateHighContrast();
    UpdateBorderColor();
    FLastWheelZoomTime.start();

    TimerExpiredBrowserTrash.setInterval(3000);
    connect(&TimerExpiredBrowserTrash, &QTimer::timeout, this, [this] { TimerExpiredBrowserTrashTimer(); });
    FIdleRepeatTimer.setSingleShot(true);
    FIdleRepeatTimer.setInterval(50);
    connect(&FIdleRepeatTimer, &QTimer::timeout, this, [this] { IdleUpdate(); });
    TimerInputUpdate.setInterval(100);
    connect(&TimerInputUpdate, &QTimer::timeout, this, [this] { TimerInputUpdateTimer(); });
    FReadyWatchdog.setSingleShot(true);
    connect(&FReadyWatchdog, &QTimer::timeout, this, [this] { ReadyWaitExpired(); });

    LiveResourceViews.push_back(this);
    WatchModifierKeys();
    EnsureBrowser();
    IdleUpdate();
}

TFrameResourceView::~TFrameResourceView()
{
    FDestroying = true;
    LiveResourceViews.erase(std::remove(LiveResourceViews.begin(), LiveResourceViews.end(), this),
                            LiveResourceViews.end());
    CleanUpBeforeDestroy();
    // Deleted while this class's members still exist; the QWidget base would delete remaining
    // children only after they are gone.
    delete FBrowserFrame;
    FBrowserFrame = nullptr;
}

void TFrameResourceView::CleanUpBeforeDestroy()
{
    if (FCleanedUpBeforeDestroy)
        return;
    FCleanedUpBeforeDestroy = true;
    if (LastFocusedResourceView == this)
        LastFocusedResourceView = nullptr;
    FreeExpiredBrowsers();
    // A running build is cancelled, never waited for: it works on copies and finds the view gone when it ends.
    CancelBuildingSource(false);
    {
        // A thread using View under this lock finishes first, and one that takes the lock later
        // reads null.
        std::lock_guard lock(FBuild->ViewLock);
        FBuild->View = nullptr;
    }
    ResetForNewDocument();
}

// --- class operations

void TFrameResourceView::FreeAllBrowsersNow()
{
    // The copy keeps the loops valid if the list changes, but it does not keep the views alive:
    // none may be deleted meanwhile.
    const std::vector<TFrameResourceView *> views = LiveResourceViews;
    // Every build is told to stop before the first browser is freed, so they wind down side by
    // side.
    for (TFrameResourceView *view : views)
        view->CancelBuildingSource(false);
    for (TFrameResourceView *view : views)
        view->FreeBrowser();
}

bool TFrameResourceView::KillBrowsersForever(QDeadlineTimer deadline)
{
    try {
        // Set before the freeing, so that code running during it already sees that browsers are
        // finished.
        KilledForever = true;
        FreeAllBrowsersNow();
        return WaitForBuilds(deadline);
    } catch (...) {
        // Program exit goes on whatever a browser did on its way out.
        return false;
    }
}

bool TFrameResourceView::BrowsersKilledForever()
{
    return KilledForever;
}

void TFrameResourceView::UpdateAllResourceViewsOnIdle()
{
    // Walks the list itself, so IdleUpdate must not create or destroy a view here.
    for (TFrameResourceView *view : LiveResourceViews)
        view->IdleUpdate();
}

// --- window events

void TFrameResourceView::showEvent(QShowEvent *event)
{
    TovDPIAwareFrame_Base::showEvent(event);
    IdleUpdate();
}

void TFrameResourceView::hideEvent(QHideEvent *event)
{
    TovDPIAwareFrame_Base::hideEvent(event);
    if (FBrowserFrame)
        FBrowserFrame->SizeBrowser();
}

void TFrameResourceView::resizeEvent(QResizeEvent *event)
{
    TovDPIAwareFrame_Base::resizeEvent(event);
    RzBorder1->setGeometry(rect());
    FPanel_Hider->setGeometry(rect());
    SizeBrowserFrame();
    // The verse being read stays in view.
    if (ScrollAudioVerse) {
        // Verses count from 1 with 0 for none, while list items count from 0 with -1 for none;
        // hence the two different tests. The second true makes the view jump instead of easing.
        if (FLastHighlightedSecondaryVerse > 0)
            HighlightVerseAudio(FLastHighlightedSecondaryVerse, true, true, !HilightAudioVerse);
        if (FLastHighlightedSecondaryVerseAsListItem >= 0)
            HighlightVerseAudioInList(FLastHighlightedSecondaryVerseAsListItem, true, true, !HilightAudioVerse);
    }
}

void TFrameResourceView::paintEvent(QPaintEvent *)
{
    // Only the one-pixel edge around the browser shows; it takes the view's colour while the border is hidden.
    QPainter painter(this);
    painter.setPen(FHighContrast ? palette().color(QPalette::Base) : ColorFromTColor(FBGColor));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrameResourceView::leaveEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::leaveEvent(event);
    // -1 means that no verse is hovered, and then there is nothing to reset.
    if (FBrowserFrame && FBrowserFrame->State().HoverVerse != -1)
        SetHotTrackingVerse(-1);
}

void TFrameResourceView::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        UpdateBorderColor();
        UpdateHighContrast();
        ApplyColors();
        if (FLoaded && FLastHighlightedPrimaryVerse > 0) {
            // Copied first because the call with 0, which takes the highlight off, may change the
            // field. With verse 16 the calls are 0, then 16, so the highlight is applied afresh
            // after the new colours.
            const int verse = FLastHighlightedPrimaryVerse;
            SetActiveVerseHighlight(0);
            SetActiveVerseHighlight(verse);
        }
    }
}

void TFrameResourceView::HighContrastChanged()
{
    UpdateHighContrast();
    ApplyColors();
}

// --- small state

int64_t TFrameResourceView::DocumentLoadPendingCount() const
{
    return FBuild->DocumentLoadPending.load();
}

void TFrameResourceView::SetNoSelectMode()
{
    FNoSelectMode = true;
    RzBorder1->hide();
    // An existing selection is dropped here, as the style sheet below only governs what the user
    // can select.
    ClearCustomSelection();
    if (FBrowserFrame) {
        FBrowserFrame->Send(QStringLiteral("styleSheet"),
                            {{QStringLiteral("id"), QStringLiteral("lxnoselect")},
                             {QStringLiteral("css"), QStringLiteral("*{user-select:none}")}});
        // versePage is true for rttBible and rttVerseList, false for rttBookCmty and rttGeneric.
        // Without a browser frame only FNoSelectMode records the mode.
        FBrowserFrame->Send(
            QStringLiteral("setup"),
            {{QStringLiteral("versePage"), FResourceTextType == rttBible || FResourceTextType == rttVerseList},
             {QStringLiteral("noSelect"), true}});
    }
}
