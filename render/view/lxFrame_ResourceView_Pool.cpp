// The view's browsers and cover: making a browser, retiring one whose render process ended (one new try per page),
// freeing retired ones on a timer, and the cover over the browser while pages change.
#include "render/view/lxFrame_ResourceView.h"

#include "render/view/DOMMarkupSupport.h"
#include "render/view/LXPageBuildTask.h"
#include "render/view/LXViewSupport.h"
#include "uikit/ovStyleSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWebEngineView>

void TFrameResourceView::EnsureBrowser()
{
    if (BrowsersKilledForever())
        return;
    FValidDocumentLoad = false;
    if (FBrowserFrame)
        return;
    FBrowserFrame = new TFrameEmbeddedWB(FViewId, this);
    FBrowserFrame->SetLoadsFirst(FLoadsFirst);
    WireBrowserFrame(FBrowserFrame);
    FBrowserFrame->setAutoFillBackground(true);
    ApplyColors();
    FBrowserFrame->show();
    SizeBrowserFrame();
    // The new browser stays hidden under the cover until the idle pass lifts it after the first page.
    FPanel_Hider->raise();
    CoverForWindowChange();
    if (LastFocusedResourceView == this)
        FocusViewer();
}

void TFrameResourceView::SetLoadsFirst(bool value)
{
    FLoadsFirst = value;
    if (FBrowserFrame)
        FBrowserFrame->SetLoadsFirst(value);
}

void TFrameResourceView::WireBrowserFrame(TFrameEmbeddedWB *frame)
{
    frame->OnReady = [this] { BrowserReady(); };
    frame->OnStateChanged = [this] { PageStateUpdated(); };
    frame->OnLink = [this](const TLXLinkElement &element, int button, int modifiers, bool trusted) {
        PageLinkClicked(element, button, modifiers, trusted);
    };
    frame->OnHover = [this](const QString &href) { PageLinkHovered(href); };
    frame->OnNotify = [this](const QString &name, const QVariant &argument) { PageNotified(name, argument); };
    frame->OnLoadFinished = [this](bool ok) { BrowserLoadFinished(ok); };
    frame->OnRenderProcessGone = [this] { RenderProcessGone(); };
    frame->OnRefusedLinkClick = [this](const QString &url) {
        int modifiers = 0;
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        modifiers |= keys.testFlag(Qt::ShiftModifier) ? 1 : 0;
        modifiers |= keys.testFlag(Qt::ControlModifier) ? 2 : 0;
        modifiers |= keys.testFlag(Qt::AltModifier) ? 4 : 0;
        ActivateLink(url, TLXLinkElement{url, {}, {}, {}, {}}, modifiers, true);
    };
}

void TFrameResourceView::ExpireBrowser(bool force)
{
    // Browsers are retired only when their render process ended (force): a render process does not grow over a long
    // reading session (bench_reading_memory), so a browser that has loaded many pages is kept. The byte count is kept
    // for the crash report's sake.
    if (!force)
        return;
    FLoadByteCount.store(0);
    ExpiredBrowserCount.fetch_add(1);
    if (!FBrowserFrame)
        return;
    FLastKnownFocus = kfUnknown;
    FColorFixMarkup.reset();
    TimerExpiredBrowserTrash.stop();
    TFrameEmbeddedWB *frame = FBrowserFrame;
    FBrowserFrame = nullptr;
    frame->hide();
    frame->OnReady = nullptr;
    frame->OnStateChanged = nullptr;
    frame->OnLink = nullptr;
    frame->OnHover = nullptr;
    frame->OnNotify = nullptr;
    frame->OnLoadFinished = nullptr;
    frame->OnRenderProcessGone = nullptr;
    frame->OnRefusedLinkClick = nullptr;
    FExpiredBrowserList.push_back(frame);
    TimerExpiredBrowserTrash.start();
}

void TFrameResourceView::RenderProcessGone()
{
    if (!FBrowserFrame || FDestroying)
        return;
    const int position = Position();
    const bool hadPage = !FCurrentSource.isEmpty();
    StopSmoothScroll();
    StopHighlightOut();
    FLoaded = false;
    ExpireBrowser(true);
    EnsureBrowser();
    if (!hadPage || !FBrowserFrame)
        return;
    // A page gets one more browser; when that one dies on it as well, the page is not tried again.
    if (FRenderRetries >= 1) {
        if (!FShowingRenderErrorPage)
            ShowRenderErrorPage();
        return;
    }
    ++FRenderRetries;
    // The page comes back in the new browser where the reader left it.
    if (position > 0 && FSetScrollPosOnIdle < 0) {
        FSetScrollPosOnIdle = position;
        FSetScrollPosOnIdleAllowEased = false;
    }
    LoadCurrentSource();
}

void TFrameResourceView::ShowRenderErrorPage()
{
    ResetForNewDocument();
    FResourceTextType = rttGeneric;
    SetDocument(FStylesR + QStringLiteral("<p>This page cannot be shown: the web browser stopped working twice while "
                                          "showing it.</p>"),
                QString());
    FRenderRetries = 1;
    FShowingRenderErrorPage = true;
}

void TFrameResourceView::TimerExpiredBrowserTrashTimer()
{
    // Freed whether a page loaded since or not: a view whose pages keep failing must not keep dead browsers.
    TimerExpiredBrowserTrash.stop();
    FreeExpiredBrowsers();
}

void TFrameResourceView::FreeExpiredBrowsers()
{
    if (FExpiredBrowserList.empty())
        return;
    FreedBrowserCount.fetch_add(static_cast<int64_t>(FExpiredBrowserList.size()));
    TLXWaitCursor wait;
    std::vector<TFrameEmbeddedWB *> frames;
    frames.swap(FExpiredBrowserList);
    for (TFrameEmbeddedWB *frame : frames)
        delete frame;
}

void TFrameResourceView::FreeBrowser()
{
    CancelBuildingSource(true);
    FreeExpiredBrowsers();
    ResetForNewDocument();
    FColorFixMarkup.reset();
    TFrameEmbeddedWB *frame = FBrowserFrame;
    FBrowserFrame = nullptr;
    delete frame;
}

bool TFrameResourceView::DocumentLoadPending() const
{
    return !QCoreApplication::closingDown() && FBuild->DocumentLoadPending.load() > 0 && !FDestroying;
}

bool TFrameResourceView::IsCovered() const
{
    return FPanel_Hider->isVisible();
}

void TFrameResourceView::CoverForWindowChange()
{
    if (FPanel_Hider->isVisibleTo(this) || FDestroying)
        return;
    FPanel_Hider->FColorStyleOnHide = static_cast<int>(CurrentColorStyle);
    FPanel_Hider->FColor = FHighContrast ? palette().color(QPalette::Base) : FBGColor;
    FPanel_Hider->setGeometry(rect());
    FPanel_Hider->show();
    FPanel_Hider->raise();
}

void TFrameResourceView::CoverForReload()
{
    const bool canPicture = FLoaded && isVisible() && window()->isVisible() && FBrowserFrame &&
                            FPanel_Hider->FCoverImage.isNull() && FBrowserFrame->BeenSizedVisible();
    if (canPicture) {
        FPanel_Hider->FCoverImageOrigin = FBrowserFrame->pos();
        FPanel_Hider->FCoverImage = FBrowserFrame->grab();
    }
    CoverForWindowChange();
}

void TFrameResourceView::Uncover()
{
    FPanel_Hider->hide();
    FPanel_Hider->FCoverImage = QPixmap();
    if (FBrowserFrame)
        FBrowserFrame->update();
    if (FFocusBorderHeld)
        IdleUpdate();
}
