// The HTML view that every panel embeds: one browser at a time behind a cover, pages built in background tasks and
// served by the scheme handler, links followed by the view itself, requests that wait for a laid-out page, display
// properties and zoom, eased scrolling and verse synchronisation.
#pragma once

#include "contracts/ActiveReadingSegment.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXModules.h"
#include "render/text/LXPageBuild.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "settings/LXSettingsRecords.h"
#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovEasing.h"

#include <QColor>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TFrameResourceView;
class IVerseRefStringParser;
class QKeyEvent;
class QMenu;
class QAction;
class TLXDOMMarkup;
class TLXFindDialog;
struct TLXVerseWidgetSettings;
class TLXStrongsDataModule;
struct TLXBuildShared;

// What the view shows.
enum TResourceTextType { rttBookCmty, rttBible, rttVerseList, rttGeneric };
// The view's cached answer to "does the browser hold the focus".
enum TLastKnownFocus { kfUnknown, kfFocused, kfUnfocused };
enum TRscScrollKeyDirection { skdDown, skdUp };

// An eased scroll under way in the page. Token names the request, so that a late report of an earlier one is
// ignored; the mid-way procedure runs once when the scroll passes phase 0.3 or ends.
struct TSmoothScrollProgress
{
    bool Scrolling = false;
    TLXEasedProgress Easing;
    std::function<void()> AudioElementHighlightOnMid;
    int Token = 0;
};

// A finished page build, handed from the worker to the main thread. Invalid when the build was cancelled or had
// nothing to show; ApplyOutputs carries what the builder writes back to the view and runs on the main thread before
// the page is handed over.
struct TLXBuiltPage
{
    bool Valid = false;
    // The build failed: Source is the body of a plain page that says why.
    bool Failed = false;
    QString Source;
    QString ScrollID;
    std::function<void(TFrameResourceView &view)> ApplyOutputs;
};
// A page build: runs on a worker with copies of everything it reads; polls the counter and stops when it is set.
using TLXPageBuild = std::function<TLXBuiltPage(const std::atomic<int64_t> *cancel)>;

// The selection as the page pushed it when it last settled: its HTML with the page's copy comments (empty above
// 1,000,000 characters, and then the text too), its text as shown, its HTML widened to whole words at the start,
// whether it starts in bracketed text, and the first and last verse-list items whose text it takes.
struct TLXSelectionSnapshot
{
    bool Exists = false;
    QString Html;
    QString Text;
    QString WordHtml;
    bool InBracket = false;
    int FirstListIndex = -1;
    int LastListIndex = -1;

    static TLXSelectionSnapshot FromPage(const QVariant &value);
};

// The state of a mouse press in the page: a drag that extends the selection, or one that may drag text out.
struct TLXCustomMouseInput
{
    int64_t DownTime = 0;
    bool Selecting = false;
    bool Dragging = false;
    bool DragCandidate = false;
    QPoint PressPos;
    // The page's number for the press that began the selection: the commands that extend and end it name it, so that
    // a command sent for an earlier press, which the page may have after this press, leaves this one alone.
    int Press = 0;
};

// The cover laid over the browser while a browser is made or replaced, while a page is prepared and while the view is
// re-docked: a picture of the page being replaced, or plain background.
class TPanel_WebViewHider : public QWidget
{
    Q_OBJECT

public:
    explicit TPanel_WebViewHider(QWidget *parent);

    // Where the picture is drawn, and the picture itself (none when empty).
    QPoint FCoverImageOrigin;
    QPixmap FCoverImage;
    // The colour style in force when the cover was last shown: after a switch the cover shows the new style's window
    // colour instead of a stale picture.
    int FColorStyleOnHide = 0;
    QColor FColor;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The focus border: a one-pixel frame around the browser, shown while the view has the focus.
class TLXFocusBorder : public QWidget
{
    Q_OBJECT

public:
    explicit TLXFocusBorder(QWidget *parent);
    QColor Color;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TFrameResourceView : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using THoverClickEvent = std::function<void(QObject *sender, const QString &clickText, bool alt)>;
    using THoverClickHoverHintEvent =
        std::function<void(QObject *sender, const QString &clickText, bool alt, QString &hint)>;
    using TResourceCustomLinkActionEvent = std::function<void(QObject *sender, bool ctrl, const QString &linkSrc,
                                                              const TLXLinkElement &element, bool &done)>;
    using TResourceCustomLinkHintSrcEvent =
        std::function<void(QObject *sender, const QString &linkSrc, QString &customHintSource, bool &use)>;
    using TResourceClickNewEntryEvent = std::function<void(int value)>;
    using TResourceRightClickEvent =
        std::function<void(const QString &url, const QString &target, const QString &clickedWord,
                           const QString &selectedText, int x, int y)>;
    using TBibleTextRightClickEvent =
        std::function<void(const QString &url, const QString &target, const QString &clickedWord,
                           const QString &selectedText, int clickedVerse, int clickedVerseListIndex, int x, int y)>;
    using TBibleVersePlayAudioEvent = std::function<void(int index, bool shiftClicked)>;

    explicit TFrameResourceView(QWidget *owner = nullptr);
    ~TFrameResourceView() override;
    TFrameResourceView(const TFrameResourceView &) = delete;
    TFrameResourceView &operator=(const TFrameResourceView &) = delete;

    // --- class operations
    // Cancels every view's build, then frees every view's browsers.
    static void FreeAllBrowsersNow();
    // Program exit: no browser is made afterwards; running builds are cancelled and waited for until the deadline (so
    // that modules can be freed next), every browser and the shared profile go. Never raises. False when a build still
    // runs at the deadline.
    static bool KillBrowsersForever(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    static bool BrowsersKilledForever();
    // IdleUpdate on every live view.
    static void UpdateAllResourceViewsOnIdle();
    // Page builds of all views still running; WaitForBuilds blocks until there are none, or until the deadline has
    // passed: False when builds still run then.
    static int RunningBuildCount();
    static bool WaitForBuilds(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // How long a finished load waits for its page's script to report before the view looks at the page itself
    // (3000 ms; tests make it 0 to stand for a main thread that was busy all that time). Main thread only.
    static int PageScriptWaitMs;
    // The longest wait of CancelBuildingSource(true) for a cancelled build to end (7000 ms; tests make it short to
    // stand for a build that does not end). Main thread only.
    static int CancelWaitMs;

    // --- cover and idle
    void SetNoSelectMode();
    void CoverForWindowChange();
    void CoverForReload();
    void Uncover();
    bool IsCovered() const;
    // The next idle pass runs: one coalesced zero-time pass after the current event.
    void IdleUpdate();
    void DoForwardMessage();
    void DoBackMessage();

    // --- zoom
    void AdjustZoom(int delta);
    void UpdateZoom();
    int GetRealZoomPct();
    int ZoomPct() const { return FLastZoomAdjust; }
    void SetZoomPct(int value);

    // --- pages
    // Cancels the page build; with wait, waits until it has ended, but at most CancelWaitMs (the view goes on
    // regardless).
    void CancelBuildingSource(bool wait);
    void UpdateDivHTML(const QString &id, const QString &html, bool allowDefer);
    void ClearHighlightDataAfterLoad();
    void ClearViewer();
    void LoadResourceText(const QString &text, const QString &title, const QStringList &entryTitles,
                          int hiLightVerseLow, int hiLightVerseHi, const QString &assetFolder,
                          TLXDictionaryModule *module);
    void LoadGenericText(const QString &text);
    void LoadVerses(const TVerseList &newVerseList, const TVerseList &newProxRangeList, bool asVerseList,
                    const TLXSearchKeysData &searchKeyData, bool deferPageLoad);
    void LoadVerses(const TVerseList &newVerseList, bool asVerseList);
    void LoadPageForVerseListIndex(int listIndex);
    // Starts a page build on the default pool: the way every background page of the view is made. build must own
    // copies of what it reads.
    void StartPageBuild(TLXPageBuild build);

    // --- display properties
    void SetViewProperties(const TPropertiesResourceView &props);
    void SetViewProperties(const TPropertiesBibleView &props);
    const TPropertiesBibleView &BibleViewProperties() const { return FBibleViewProps; }
    bool HideBorder() const { return FHideBorder; }
    void SetHideBorder(bool value);
    TColor CurrentBGColor() const { return FBGColor; }
    TColor CurrentMainColor() const { return FMainColor; }
    // The style blocks put before entry pages and before Bible pages.
    const QString &StylesR() const { return FStylesR; }
    const QString &StylesB() const { return FStylesB; }

    // --- scrolling and verses
    void SetPosition(int value, bool allowEased);
    void SetTopVerse(int value, bool allowEased);
    void ScrollToVerse(int verse, bool allowEased, bool animateHighlightOut);
    void ScrollIDToTop(const QString &id);
    void PositionToNamedAnchor(QString anchor);
    void ScrollToKey(TRscScrollKeyDirection direction);
    void ScrollMidToPercent(float scrollPct);
    void ScrollVerseMiddlePct(int verse, float versePos, bool asVerseList);
    bool VerseListSync(int verseNum, bool allowEased, bool animateHighlightOut);
    void ClearActiveHighlighting();
    int ActiveVerse() const { return FLastActiveVerse; }
    void SetActiveVerse(int value);
    int FirstWordIndexVisible() const;
    void SetFirstWordIndexVisible(int value);
    QString ScrollBookmark() const;
    void SetScrollBookmark(const QString &value);
    int Position() const;
    int TopVerse() const;
    int HotVerse() const;
    bool WordAtPosIsHighlightSpan(int screenX, int screenY) const;
    // An eased scroll is under way.
    bool IsSmoothScrolling() const { return FSmoothScrollingProgress.Scrolling; }

    // --- queries and focus
    void FocusViewer();
    bool ViewerFocused();
    bool FindFirst(const QString &findString);
    void FindDialog();
    bool HasHighlights() const { return FKeyCount > 0; }
    bool HasVerseLinks();
    bool HasReadingSegmentLink() const;
    TVerseList VerseLinkListChrono() const;
    TVerseList GetVerseLinkListNonChrono() const;
    bool SelectionExists() const;

    // --- selection, copy, print and audio
    // Selected, when given, runs once the page has reported the selection made (SelectionExists and the selected
    // text then tell of it); never when no page is loaded or the page is replaced first.
    void SelectAll(std::function<void()> selected = {});
    void SelectNone();
    QString SelText();
    QString SelectedTextRawHTML();
    QString SelectionSpanExpand();
    void SelectWordAtPos(int screenX, int screenY, std::function<void()> selected = {});
    void CopyToClipboard();
    void SmartBibleCopy(bool plainText, bool append, bool copyAll, bool keepMarkup);
    TVerseRangeList GetSelectedVerseRangeList();
    bool GetSelectedVerseListIndexRange(int &firstIndex, int &lastIndex);
    void Print();
    void HighlightVerseAudio(int verse, bool scroll, bool noSmooth, bool ignoreHighlight);
    void HighlightVerseAudioInList(int listIndex, bool scroll, bool noSmooth, bool ignoreHighlight);

    // --- state
    bool IsLoaded() const { return FLoaded; }
    bool DocumentReady() const { return FLoaded; }
    bool IsLoading() const { return FLoadingState; }
    bool HasAudioLinks() const { return FHasAudioLinks; }
    int HighlightedKeyCount() const { return FKeyCount; }
    const QString &DocumentSource() const { return FCurrentSource; }
    TResourceTextType ResourceTextType() const { return FResourceTextType; }
    TLXSearchKeysData ResultHighlightData() const;
    void SetResultHighlightData(const TLXSearchKeysData &value);
    TActiveReadingSegment ActiveReadingSegment() const { return FLastActiveReadingSegment; }
    void SetActiveReadingSegment(const TActiveReadingSegment &value);
    QComboBox *PageSelector() const { return FPageSelector; }
    void SetPageSelector(QComboBox *value);
    TBibleVersePlayAudioEvent OnBibleVersePlayAudioEvent() const { return FEventBibleVersePlayAudio; }
    void SetOnBibleVersePlayAudioEvent(TBibleVersePlayAudioEvent value);
    // The number of page hand-overs waiting for the main thread.
    int64_t DocumentLoadPendingCount() const;
    // True while a finished load waits (3 s) for its page's script to report. When the wait runs out the view asks
    // the page whether its script and the bridge are there: a page that has them is only late and is waited for
    // again; one that lacks them makes the main window hear that the browser lacks what the view needs (1125).
    bool AwaitsPageScript() const { return FReadyWatchdog.isActive(); }
    // This view's pages load even while the start-up holds the others' (TFrameEmbeddedWB::HoldLoads).
    void SetLoadsFirst(bool value);
    // The browser frame shown now (null between retiring one and making the next, and after the program's exit).
    TFrameEmbeddedWB *BrowserFrame() const { return FBrowserFrame; }
    // Retired browser frames waiting to be freed.
    int ExpiredBrowserFrameCount() const { return static_cast<int>(FExpiredBrowserList.size()); }
    // The view's name in page URLs.
    uint32_t ViewId() const { return FViewId; }

    // --- plain properties
    bool IsInClonedFrame = false;
    bool DoDblClickAction = true;
    bool HighlightActiveVerse = false;
    bool ForceSmoothScrollOnNextAudioHilight = false;
    bool DrawBreakBetweenNonConsecVerses = false;
    bool HideTitleArea = false;
    bool UpdateZoomOnChangeScale = true;
    bool NoColorFix = false;

    // --- modules shown and linked
    TLXBibleModule *Bible = nullptr;
    TLXBibleModule *CompareBible = nullptr;
    TLXStrongsDataModule *StrongsDataModule = nullptr;
    TLXDictionaryModule *GreekLex = nullptr;
    TLXDictionaryModule *HebrewLex = nullptr;
    TLXCommentaryModuleArray CommentaryModules;
    TLXDictionaryModuleArray DictionaryModules;

    // --- public fields of the owner
    bool IsEnglishStrongsIndex = false;
    QString SpecialSubTitle;
    TLXModuleRef CurrentModule;
    bool IsCommentary = false;
    bool ShowLinkToNextVerse = false;
    bool ShowLinkToPrevVerse = false;
    int TSKRedLink = 0;
    TVLNextPrev NextPrev;
    bool HideMargin = false;

    // --- events
    TNotifyEvent OnBrowseForward;
    TNotifyEvent OnBrowseBack;
    TNotifyEvent OnUserHighlightKeyPress;
    TResourceClickNewEntryEvent OnClinkNewEntry;
    TResourceRightClickEvent OnResourceRightClick;
    TBibleTextRightClickEvent OnBibleTextRightClickEvent;
    TResourceCustomLinkActionEvent OnCustomLinkClick;
    // Shift, Ctrl and Alt of the link click being handled (OnCustomLinkClick reads them); none outside a click.
    Qt::KeyboardModifiers LinkClickModifiers() const { return FLinkClickModifiers; }
    TResourceCustomLinkActionEvent OnCustomLinkHover;
    TResourceCustomLinkHintSrcEvent OnCustomLinkHintSrc;
    TNotifyEvent OnAfterDocumentLoad;
    TNotifyEvent OnShouldStopAudio;
    TNotifyEvent OnVerseListResultMapClick;
    THoverClickHoverHintEvent OnHoverLinkGetHint;
    THoverClickEvent OnHoverLinkClick;

Q_SIGNALS:
    // A page finished loading and is shown (after DocumentLoaded).
    void PageLoaded();
    // The page pushed a new selection snapshot.
    void SelectionChanged();
    // A copy reached the clipboard (or found nothing to copy).
    void CopyFinished();
    // A print job ended.
    void PrintFinished(bool ok);
    // Marks the view asked the page for are in place (matches, a find hit, the study link, the colour fix).
    void MarksApplied();
    // The page pushed a new scroll, size or verse state.
    void PageStateChanged();
    // An eased scroll or the highlight fade ended.
    void AnimationFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void ScaleChanged(int m, int d) override;
    void HighContrastChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- pool (browser frames and the cover)
    void EnsureBrowser();
    void ExpireBrowser(bool force);
    void FreeExpiredBrowsers();
    void FreeBrowser();
    bool DocumentLoadPending() const;
    void TimerExpiredBrowserTrashTimer();
    void WireBrowserFrame(TFrameEmbeddedWB *frame);
    void RenderProcessGone();
    void ShowRenderErrorPage();
    void CleanUpBeforeDestroy();

    // --- documents
    void SetDocument(const QString &source, const QString &scrollId);
    void BuildFinished(uint64_t ticket, TLXBuiltPage page);
    void ResetForNewDocument();
    void LoadCurrentSource();
    void BrowserReady();
    void BrowserLoadFinished(bool ok);
    void ReadyWaitExpired();
    void DocumentLoaded();
    QString HostStyleSheet() const;
    void FillPageSelector(TLXBibleModule *pageBible, bool deferPageLoad);
    void PageSelectorChange();
    void StartVersePageBuild();
    void DoShouldStopAudio();

    // --- links and hints
    void ActivateLink(const QString &link, const TLXLinkElement &element, int modifiers, bool trusted);
    void ActivateSchemeLink(const QString &link, const QString &scheme, const QString &rest,
                            const TLXLinkElement &element, int modifiers, bool trusted);
    void ActivateVersePageLink(const QString &scheme, const QString &rest, int modifiers);
    void CommentaryWidgetAction(const QString &rest, int modifiers);
    void BookMarginAction(const QString &rest, int modifiers);
    void StartEditor(TLXCommentaryModule *module, int entry);
    void OpenExternalLink(const QString &link, const QString &scheme, bool trusted);
    void UpdateLinkHint(const QString &link);
    QString LinkHint(const QString &link, QString &statusText, bool &statusChanged, bool &stop);
    void ShowHintNow(const QString &hint);
    QWidget *PanelFrame() const;

    // --- display
    void ApplyColors();
    bool UpdateHighContrast();
    void UpdateBorderColor();
    void SizeBrowserFrame();
    void ApplyZoom(int pct);
    void SetVerseHighlightStyle(const QString &elementId, int mode);
    void StartHighlightOut();
    void StopHighlightOut();
    void UpdateWidgetColorStyleSheet();
    void RestoreTopVerseAfterZoom(int verse);

    // --- idle
    void UpdateDisplayState();
    void RunDeferredRequests();
    bool RequestsRemain() const;
    void UpdateFocusBorder(bool leftButtonDown);
    bool MouseOverBrowser() const;

    // --- scrolling
    bool ReadyForScrolling() const;
    void SetScrollPos(int value, bool allowEased, bool fast);
    void StartEasedScroll(int target, bool fast);
    void SendEasedScroll(const QString &command, QVariantMap args, int target, bool fast);
    void StopSmoothScroll();
    void EaseNotified(const QString &name, int token);
    void ScrollToElement(const QString &id, const QString &align, bool allowEased, bool fast);
    void ScrollIDIntoView(const QString &id);
    void ScrollElementToMiddle(const QString &id, bool eased);
    void ApplyMiddleScroll(int pos, int currentPos);
    void ScrollLineOrPage(bool up, bool page);
    double GetBrowserZoomFactor();
    int GetBrowserZoomPct();
    QPoint ScalePointToZoom(const QPoint &point);
    QString VerseContainerID(int verse) const;

    // --- verse highlights, widgets and marks
    void SetActiveVerseHighlight(int verse);
    void SetAudioVerseHighlight(int verse, bool ignoreHighlight);
    void SetAudioListItemHighlight(int listIndex, bool ignoreHighlight);
    void FollowAudio(const QString &key, bool scroll, bool noSmooth, std::function<void()> highlight,
                     std::function<void()> removeHighlight);
    void SetHotTrackingVerse(int verse);
    void HighlightStringMatches();
    void ApplyPageColorFix();
    TLXVerseWidgetSettings VerseWidgetSettings(bool audioLinks) const;
    // The margin-widget builder of a verse page build.
    TLXMarginWidgetsBuilder MakeVerseWidgetsHTML(bool audioLinks) const;
    QString CleanStudyText(const QString &text) const;
    void UpdateHoverClick(const QPoint &clientPoint);
    void HoverClickFound(const QVariantMap &found, bool alt);
    bool ClearHoverClick();
    void ClearLinkHintOnLeave();

    // --- selection and copying
    void SelectionPushed(const QVariant &snapshot);
    QString SelectedTextOf(const TLXSelectionSnapshot &snapshot, bool asHTML, bool keepMarkup) const;
    QString GetSelectedText(bool asHTML, bool keepMarkup) const;
    void ClearCustomSelection();
    void SetCustomSelectionColors(bool focused);
    void SelectVerseTag(int verse);
    void ExtendCustomSelection(QPoint point);
    void TimerInputUpdateTimer();
    void EndMouseSelection();
    QPoint MousePos() const;
    void PutOnClipboard(const QString &html, bool plainText, bool append);
    void DragSelectedText();

    // --- input
    void MouseDown(const QVariantMap &info);
    void DoubleClicked(const QVariantMap &info);
    void RightClickAt(const QPoint &screenPos);
    void DoRightClick(const QPoint &screenPos, const QVariantMap &pointInfo);
    void InstallInputFilter();
    static void WatchModifierKeys();
    // The modifier keys held as the user's input events tell them (WatchModifierKeys): Qt's keyboardModifiers() until
    // the first one.
    static Qt::KeyboardModifiers HeldModifiers();
    bool BrowserKeyPress(QKeyEvent *event);
    bool BrowserKeyRelease(QKeyEvent *event);
    void ForwardKeyToParents(QKeyEvent *event);
    void ShowCopyVersePopup(int verse);
    void PUCopyVerseClick();
    void CopyVerseRangeItemClick(int lastVerse);

    // --- the page's script
    void PageStateUpdated();
    void PageNotified(const QString &name, const QVariant &argument);
    void PageLinkClicked(const TLXLinkElement &element, int button, int modifiers, bool trusted);
    void PageLinkHovered(const QString &href);

    // --- browser and cover
    const uint32_t FViewId;
    TPanel_WebViewHider *FPanel_Hider = nullptr;
    TLXFocusBorder *RzBorder1 = nullptr;
    TFrameEmbeddedWB *FBrowserFrame = nullptr;
    std::vector<TFrameEmbeddedWB *> FExpiredBrowserList;
    QTimer TimerExpiredBrowserTrash;
    std::atomic<int64_t> FLoadByteCount{0};
    // Browsers the current page was given again after its render process ended; at most one.
    int FRenderRetries = 0;
    bool FShowingRenderErrorPage = false;
    TLastKnownFocus FLastKnownFocus = kfUnknown;
    bool FCleanedUpBeforeDestroy = false;
    bool FDestroying = false;

    // --- document
    QString FCurrentSource;
    QString FTitle;
    TResourceTextType FResourceTextType = rttGeneric;
    bool FLoaded = false;
    bool FLoadsFirst = false;
    bool FLoadingState = false;
    bool FValidDocumentLoad = false;
    std::vector<std::pair<QString, QString>> FDIVIDUpdates;
    int FHilightVerseLo = 0;
    int FHilightVerseHi = 0;
    int FKeyCount = 0;
    std::vector<bool> FVersesLinkedBitmap;
    bool FHasVersesLinked = false;
    bool FHasAudioLinks = false;
    QTimer FReadyWatchdog;

    // --- page building
    std::shared_ptr<TLXBuildShared> FBuild;
    // The newest build started, advanced by every cancel; a finished build with another ticket was replaced or
    // cancelled.
    uint64_t FBuildTicket = 0;
    TLXSearchKeysData FLoadingSearchKeyData;
    // The reference parser of entry pages, made on the first one; builds use it one at a time.
    std::shared_ptr<IVerseRefStringParser> FVerseParser;
    TLXSearchKeysData FResultHighlightData;
    TVerseList FBibleTextVerseList;
    TVerseList FBibleTextProxRangeList;
    bool FLAsVerseList = false;
    TPropertiesBibleView FBibleViewProps;
    std::array<TLXCommentaryModule *, 3> FFavoriteCommentaries{};
    TActiveReadingSegment FLastActiveReadingSegment;
    QPointer<QComboBox> FPageSelector;
    TBibleVersePlayAudioEvent FEventBibleVersePlayAudio;

    // --- display
    QString FStylesR;
    QString FStylesB;
    TColor FBGColor = 0;
    TColor FMainColor = 0;
    bool FHighContrast = false;
    bool FHideBorder = false;
    Qt::KeyboardModifiers FLinkClickModifiers;
    bool FNoSelectMode = false;
    int FLastZoomPct = 100;
    double FLastZoomFactor = 1.0;
    int FLastZoomAdjust = 100;
    QElapsedTimer FLastWheelZoomTime;

    // --- idle requests
    bool FNeedIdleProcessing = true;
    bool FIdlePosted = false;
    QTimer FIdleRepeatTimer;
    int64_t FLastBorderUpdateTime = 0;
    // The focus border did not follow the focus because the view was covered or a page was loading.
    bool FFocusBorderHeld = false;
    bool FFocusOnIdle = false;
    QString FScrollIDOnIdle;
    QString FScrollAnchorOnIdle;
    QString FFindFirstOnIdle;
    QString FScrollIDToTopOnIdle;
    int FSetScrollPosOnIdle = -1;
    bool FSetScrollPosOnIdleAllowEased = false;
    int FSetFirstWordIndexVisibleOnIdle = -1;
    QString FSetScrollBookmarkOnIdle;
    int FScrollVerseOnIdle = -1;
    bool FScrollVerseOnIdleAllowEased = false;
    bool FAnimateHighlightOut = false;
    int FSetTopVerseOnIdle = -1;
    bool FSetTopVerseOnIdleAllowEased = false;
    int FSetActiveVerseOnIdle = -1;
    int FProcessVerseTagDoubleClickOnIdle = 0;
    QString FProcessWordDoubleClickOnIdle;
    QString FProcessHoverClickOnIdle;
    bool FProcessHoverClickOnIdleAlt = false;
    bool FHighlightStringMatchesOnIdle = false;
    bool FClearHighlightDataAfterLoad = false;

    // --- scrolling and verses
    TSmoothScrollProgress FSmoothScrollingProgress;
    int64_t FLastSmoothScrollTime = 0;
    bool FAnimatingHighlightOut = false;
    int FHighlightFadeToken = 0;
    int FLastScrolledKey = -1;
    int FLastScrollPctPos = -1;
    int FLastActiveVerse = -1;
    int FLastActiveVerseListIndex = -1;
    int FLastHighlightedPrimaryVerse = 0;
    int FLastHighlightedSecondaryVerse = 0;
    int FLastHighlightedSecondaryVerseAsListItem = -1;
    QString FHighlightedVerseContainerElement;

    // --- selection, input and marks
    TLXSelectionSnapshot FSelection;
    TLXCustomMouseInput FMouseInput;
    QTimer TimerInputUpdate;
    QPoint FLastIdleMouseClientPos{INT_MIN, INT_MIN};
    QPointer<QWidget> FInputFilterTarget;
    int FCustomShortcutKey = 0;
    // The "Copy Verse" menu: one grid of its items, the clicked verse first, in columns.
    QMenu *PopupMenuCopyVerses = nullptr;
    int FCopyVerseMenuVerse = 0;
    bool FHoverClickShown = false;
    bool FHoverClickPending = false;
    QPoint FLastHoverClickPoint{INT_MIN, INT_MIN};
    QString FCurrentHoverClickText;
    // The address of the study link marked last.
    QString FHoverClickHref;
    // The address of the study link that went, until a link is marked again or the page tells of another element: the
    // page's late report of the pointer on it shows nothing.
    QString FHoverClickGoneHref;
    QString FAudioHighlightElement;
    QString FHotTrackingElement;
    std::unique_ptr<TLXDOMMarkup> FColorFixMarkup;
    QPointer<TLXFindDialog> FFindDialog;

    // --- hints
    QString FCurrentStatusLink;
    QString FLastHoverLinkSrc;
    bool FLastHoverLinkAlt = false;
};

// The live views in order of creation, and the view that had the focus at its last idle pass. Main thread only.
extern std::vector<TFrameResourceView *> LiveResourceViews;
extern TFrameResourceView *LastFocusedResourceView;
// Counters printed by the crash report ("Loaded: %d; Expired: %d; Freed: %d.") and the browser's version.
extern std::atomic<int64_t> LoadedDocumentCount;
extern std::atomic<int64_t> ExpiredBrowserCount;
extern std::atomic<int64_t> FreedBrowserCount;
QString BrowserVersionText();
