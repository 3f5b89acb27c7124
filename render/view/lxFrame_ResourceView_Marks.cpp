// What the view adds to a page beyond its HTML: the margin widgets of each verse, the matches of a string search,
// the verse being read aloud and the verse under the mouse, the study-click link, find, and the colour fix.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "render/text/LXLink.h"
#include "render/text/LXLiveMarkup.h"
#include "render/text/LXTextMatches.h"
#include "render/text/LXVerseWidgets.h"
#include "render/view/DOMMarkupSupport.h"
#include "render/view/LXFindDialog.h"
#include "render/view/LXViewSupport.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/LXHTMLHintWindow.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QToolTip>
#include <QWebEngineView>

#include <cmath>
#include <memory>

namespace {

// Builds the key under which the page finds an entry of a list: index 4 gives ".Wlxvli4". It is to
// lists what VerseContainerID is to verses, so FollowAudio can serve both.
QString ListItemKey(int listIndex)
{
    return QStringLiteral(".Wlxvli") + QString::number(listIndex);
}

} // namespace

// --- margin widgets

TLXVerseWidgetSettings TFrameResourceView::VerseWidgetSettings(bool audioLinks) const
{
    TLXVerseWidgetSettings settings = TLXVerseWidgetSettings::FromGlobals();
    settings.AudioLinks = audioLinks;
    // One slot number indexes three collections, so Favorites and FavoriteModuleWidgets need at
    // least as many slots as FFavoriteCommentaries.
    for (size_t slot = 0; slot < FFavoriteCommentaries.size(); ++slot) {
        settings.Favorites[slot].Commentary = FFavoriteCommentaries[slot];
        settings.Favorites[slot].WidgetIndex = FavoriteModuleWidgets[slot].WidgetIndex;
    }
    return settings;
}

TLXMarginWidgetsBuilder TFrameResourceView::MakeVerseWidgetsHTML(bool audioLinks) const
{
    // The build runs on a worker: it gets a copy of the settings of now.
    return [settings = VerseWidgetSettings(audioLinks)](bool asListItem, int32_t listIndex, int32_t verse) {
        // The lambda holds only the copied settings and no pointer to the view, so it does not
        // depend on the view's lifetime. The leading :: picks the free function over this method
        // of the same name.
        return ::MakeVerseWidgetsHTML(settings, asListItem, listIndex, verse);
    };
}

// --- matches of a string search

void TFrameResourceView::HighlightStringMatches()
{
    if (!FBrowserFrame || !FLoaded)
        return;
    const TStringSearchProperties search = ResultHighlightData().SearchProperties.StringSearch;
    if (search.CharacterString.isEmpty() && search.RegEx.isEmpty())
        return;
    // Shared because the replies come after this method has returned. The wait cursor is held in
    // the same way, and the last callback to be released ends it.
    auto matcher = std::make_shared<TLXTextMatcher>(search);
    if (!matcher->Valid())
        return;
    auto wait = std::make_shared<TLXWaitCursor>();
    const QString color = HexColorText(ColorFromTColor(MiscColors.KeyHilightColor));
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("cellTexts"), {}, [self, matcher, wait, color](const QVariant &value) {
        // The view may have been destroyed, or have lost its browser, while the page was
        // answering.
        if (!self || !self->FBrowserFrame)
            return;
        const QVariantList texts = value.toList();
        QVariantList cells;
        for (int i = 0; i < texts.size(); ++i) {
            const std::vector<TLXTextMatch> matches = matcher->Matches(texts[i].toString());
            if (matches.empty())
                continue;
            // An entry is the cell's index followed by start and length of each match. Matches at
            // 5 (3 long) and 20 (4 long) in cell 2 give 2, 5, 3, 20, 4.
            QVariantList entry{i};
            for (const TLXTextMatch &match : matches)
                entry << QVariant::fromValue(match.Start) << QVariant::fromValue(match.Length);
            // Wrapped in a QVariant so that the entry is added as one nested list; appending the
            // list itself would run the numbers of all cells together.
            cells << QVariant(entry);
        }
        if (cells.isEmpty())
            return;
        self->FBrowserFrame->Send(QStringLiteral("markMatches"),
                                  {{QStringLiteral("cells"), cells}, {QStringLiteral("color"), color}},
                                  [self, wait](const QVariant &) {
                                      if (self)
                                          Q_EMIT self->MarksApplied();
                                  });
    });
}

// --- the verse being read aloud

void TFrameResourceView::SetAudioVerseHighlight(int verse, bool ignoreHighlight)
{
    if (!FLoaded)
        return;
    const QString target = verse > 0 ? VerseContainerID(verse) : QString();
    // The verse read before gets its former look back: style 1 if it is also the active verse and
    // that is highlighted, otherwise 0. Moving from 12 to 13 with 12 active gives 12 style 1 and
    // 13 style 2. The comparison needs the old verse number, so the fields are updated last.
    if (!FAudioHighlightElement.isEmpty() && verse != FLastHighlightedSecondaryVerse) {
        const bool stillActive =
            FLastHighlightedSecondaryVerse == FLastHighlightedPrimaryVerse && HighlightActiveVerse && !FHighContrast;
        SetVerseHighlightStyle(FAudioHighlightElement, stillActive ? 1 : 0);
    }
    if (!target.isEmpty() && target != FAudioHighlightElement && !ignoreHighlight)
        SetVerseHighlightStyle(target, 2);
    FAudioHighlightElement = target;
    FLastHighlightedSecondaryVerse = verse;
}

// The counterpart for lists, where indexes count from 0 and -1 removes the highlight. It shares
// FAudioHighlightElement with the verse form but remembers its last index separately.
void TFrameResourceView::SetAudioListItemHighlight(int listIndex, bool ignoreHighlight)
{
    if (!FLoaded)
        return;
    const QString target = listIndex >= 0 ? ListItemKey(listIndex) : QString();
    if (!FAudioHighlightElement.isEmpty() && listIndex != FLastHighlightedSecondaryVerseAsListItem) {
        const bool stillActive =
            FLastHighlightedSecondaryVerseAsListItem == FLastHighlightedPrimaryVerse && HighlightActiveVerse;
        SetVerseHighlightStyle(FAudioHighlightElement, stillActive ? 1 : 0);
    }
    if (!target.isEmpty() && target != FAudioHighlightElement && !ignoreHighlight)
        SetVerseHighlightStyle(target, 2);
    FAudioHighlightElement = target;
    FLastHighlightedSecondaryVerseAsListItem = listIndex;
}

void TFrameResourceView::HighlightVerseAudio(int verse, bool scroll, bool noSmooth, bool ignoreHighlight)
{
    // The lambdas hold a bare this. FollowAudio calls them only after its guard has found the view
    // alive, and a delayed one is stored in a member of the view itself.
    FollowAudio(
        VerseContainerID(verse), scroll, noSmooth,
        [this, verse, ignoreHighlight] { SetAudioVerseHighlight(verse, ignoreHighlight); },
        [this] { SetAudioVerseHighlight(0, false); });
}

void TFrameResourceView::HighlightVerseAudioInList(int listIndex, bool scroll, bool noSmooth, bool ignoreHighlight)
{
    FollowAudio(
        ListItemKey(listIndex), scroll, noSmooth,
        [this, listIndex, ignoreHighlight] { SetAudioListItemHighlight(listIndex, ignoreHighlight); },
        [this] { SetAudioListItemHighlight(-1, false); });
}

void TFrameResourceView::FollowAudio(const QString &key, bool scroll, bool noSmooth, std::function<void()> highlight,
                                     std::function<void()> removeHighlight)
{
    StopSmoothScroll();
    // The request for a smooth scroll holds for one call. It is taken and cleared before the
    // return below, so it is used up even if the page is not ready.
    const bool forceSmooth = ForceSmoothScrollOnNextAudioHilight;
    ForceSmoothScrollOnNextAudioHilight = false;
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->PageReady())
        return;
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(
        QStringLiteral("elementRect"), {{QStringLiteral("id"), key}},
        [self, key, scroll, noSmooth, forceSmooth, highlight, removeHighlight](const QVariant &value) {
            if (!self || !self->FBrowserFrame)
                return;
            const bool exists = value.isValid() && !value.isNull();
            // Without smooth scrolling the old highlight goes at once. With it, the old verse
            // stays lit until the new highlight is applied.
            const bool smooth = !noSmooth && (forceSmooth || exists);
            if (!smooth)
                removeHighlight();
            if (scroll && exists) {
                const QVariantMap rect = value.toMap();
                const TLXPageState &state = self->FBrowserFrame->State();
                const int position = state.ScrollPos.y();
                // The page gives y relative to the view, and adding the scroll position makes it
                // comparable with the limits. At position 1000, with a view 600 high and a verse
                // 100 high, the limit is 1000 + 300 - 50 = 1250: y = 200 gives 1200 and stays, y =
                // 300 gives 1300 and scrolls.
                const int top = static_cast<int>(std::nearbyint(rect.value(QStringLiteral("y")).toDouble())) + position;
                const int height = static_cast<int>(rect.value(QStringLiteral("h")).toDouble());
                // Only a verse that starts above the view or below its middle moves to the middle.
                const int limit = position + state.ClientSize.height() / 2 - height / 2;
                if (top < position || top > limit)
                    self->ScrollElementToMiddle(key, smooth);
            }
            // If a scroll has started and an old verse is still lit, the change of highlight is
            // left for the middle of the scroll; otherwise it happens now.
            if (smooth && self->FSmoothScrollingProgress.Scrolling && !self->FAudioHighlightElement.isEmpty())
                self->FSmoothScrollingProgress.AudioElementHighlightOnMid = highlight;
            else
                highlight();
        });
}

void TFrameResourceView::SetHotTrackingVerse(int verse)
{
    // -1 takes the tint away. The method calls itself with it before tinting another verse, so one
    // verse at most is tinted.
    if (verse == -1) {
        if (!FHotTrackingElement.isEmpty() && FBrowserFrame)
            FBrowserFrame->Send(QStringLiteral("background"),
                                {{QStringLiteral("id"), FHotTrackingElement},
                                 {QStringLiteral("color"), QStringLiteral("transparent")}});
        FHotTrackingElement.clear();
        return;
    }
    // The element depends on the layout: verse 7 is "Xlxbidvt7" in paragraph mode and
    // "Ylxbidvttd7" otherwise.
    const QString target =
        (FBibleViewProps.ParaMode ? QStringLiteral("Xlxbidvt") : QStringLiteral("Ylxbidvttd")) + QString::number(verse);
    if (!FHotTrackingElement.isEmpty() && FHotTrackingElement != target)
        SetHotTrackingVerse(-1);
    // The verse already highlighted keeps its own background. The tint of the verse left behind
    // has been removed by now.
    if (!FBrowserFrame || target == FHighlightedVerseContainerElement)
        return;
    const QColor tint = DarkenLuminance(ColorFromTColor(MiscColors.ActiveBibleVerseBGColor), 10);
    FBrowserFrame->Send(QStringLiteral("background"),
                        {{QStringLiteral("id"), target}, {QStringLiteral("color"), HexColorText(tint)}});
    FHotTrackingElement = target;
}

// --- the study click

QString TFrameResourceView::CleanStudyText(const QString &text) const
{
    // Cleaning is meant for verse pages that show footnotes outside paragraph mode; text from
    // elsewhere is returned unchanged. One of the two Bibles having LinkTSK() set is enough for
    // arrows to be considered.
    if (!IsVersePageType(FResourceTextType) || !FBibleViewProps.ShowFootnotes || FBibleViewProps.ParaMode)
        return text;
    const bool arrows = (Bible && Bible->LinkTSK()) || (CompareBible && CompareBible->LinkTSK());
    return CleanStudyClickText(text, arrows);
}

void TFrameResourceView::UpdateHoverClick(const QPoint &clientPoint)
{
    if (!FBrowserFrame || !FLoaded || !OnHoverLinkClick || !FBrowserFrame->PageReady() ||
        QApplication::activeModalWidget() || FMouseInput.Selecting)
        return;
    const bool ctrl = HeldModifiers().testFlag(Qt::ControlModifier);
    const bool inside = FBrowserFrame->Browser()->rect().contains(clientPoint);
    // Releasing Ctrl or leaving the view removes the link. This is tested before the pending
    // request, so an unanswered one does not delay the removal.
    if (FHoverClickShown && !(ctrl && inside)) {
        ClearHoverClick();
        return;
    }
    // One request is under way at a time. Mouse moves in between are dropped, and HoverClickFound
    // opens the way for the next.
    if (!ctrl || !inside || FHoverClickPending)
        return;
    const bool alt = HeldModifiers().testFlag(Qt::AltModifier);
    if (clientPoint == FLastHoverClickPoint && FHoverClickShown) {
        // Still on the marked word: only a change of Alt changes its hint.
        if (!FLastHoverLinkSrc.isEmpty() && alt != FLastHoverLinkAlt)
            UpdateLinkHint(FLastHoverLinkSrc);
        return;
    }
    FLastHoverClickPoint = clientPoint;
    const QPoint page = ScalePointToZoom(clientPoint);
    FHoverClickPending = true;
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("hoverClickAt"),
                        {{QStringLiteral("x"), page.x()}, {QStringLiteral("y"), page.y()}},
                        [self, alt](const QVariant &value) {
                            if (self)
                                self->HoverClickFound(value.toMap(), alt);
                        });
}

void TFrameResourceView::HoverClickFound(const QVariantMap &found, bool alt)
{
    // Reset before anything else, since a return that left it set would block every later request.
    FHoverClickPending = false;
    const QString kind = found.value(QStringLiteral("kind")).toString();
    // The page found the link it has already marked. Nothing is wrapped again, and the hint is
    // renewed only if Alt has changed.
    if (kind == QLatin1String("same")) {
        if (!FLastHoverLinkSrc.isEmpty() && alt != FLastHoverLinkAlt)
            UpdateLinkHint(FLastHoverLinkSrc);
        Q_EMIT MarksApplied();
        return;
    }
    FHoverClickShown = false;
    FCurrentHoverClickText.clear();
    QString href;
    QString text;
    if (kind == QLatin1String("verse")) {
        const int verse = found.value(QStringLiteral("verse")).toInt();
        if (Bible && verse >= 1 && verse <= Bible->NumberOfVerses())
            href = BuildBibleLink(verse, *Bible, false, false);
    } else if (kind == QLatin1String("text")) {
        // Cleaning can leave nothing of the text. href then stays empty and no link is made.
        text = CleanStudyText(found.value(QStringLiteral("text")).toString()).trimmed();
        if (!text.isEmpty())
            href = LinkEncode(QStringLiteral("lxhoverclick:") + text);
    }
    if (href.isEmpty()) {
        Q_EMIT MarksApplied();
        return;
    }
    // The page may tell of the pointer on the new link before it answers.
    FHoverClickGoneHref.clear();
    const QPointer<TFrameResourceView> self(this);
    // The token names the place found by the first request. The link counts as shown only once the
    // page confirms the wrapping, so a refusal leaves the state cleared.
    FBrowserFrame->Send(
        QStringLiteral("hoverClickWrap"),
        {{QStringLiteral("token"), found.value(QStringLiteral("token"))}, {QStringLiteral("href"), href}},
        [self, href, text](const QVariant &wrapped) {
            if (!self)
                return;
            if (!wrapped.toBool()) {
                Q_EMIT self->MarksApplied();
                return;
            }
            self->FHoverClickShown = true;
            self->FHoverClickHref = href;
            self->FCurrentHoverClickText = text;
            self->UpdateLinkHint(href);
            Q_EMIT self->MarksApplied();
        });
}

bool TFrameResourceView::ClearHoverClick()
{
    // The hint the link showed goes with it (the view's own hint, not one of another window).
    if (!toolTip().isEmpty() && QToolTip::isVisible() && QToolTip::text() == toolTip())
        TLXHTMLHintWindow::CloseHint();
    setToolTip(QString());
    if (!FBrowserFrame || !FLoaded || !FHoverClickShown)
        return false;
    FHoverClickShown = false;
    // Kept so that PageLinkHovered can ignore a late report of the link just removed.
    FHoverClickGoneHref = FHoverClickHref;
    FCurrentHoverClickText.clear();
    // A point no pointer can have, so the next position is not taken for the one already asked
    // about.
    FLastHoverClickPoint = QPoint(INT_MIN, INT_MIN);
    FBrowserFrame->Send(QStringLiteral("clearHoverClick"));
    return true;
}

void TFrameResourceView::ClearLinkHintOnLeave()
{
    if (!FLoaded || toolTip().isEmpty())
        return;
    UpdateLinkHint(QString());
    FCurrentStatusLink.clear();
}

// --- find

bool TFrameResourceView::FindFirst(const QString &findString)
{
    // The text is kept for a later IdleUpdate while the page is not ready. true means that the
    // search was accepted, not that something was found.
    if (!ReadyForScrolling()) {
        FFindFirstOnIdle = findString;
        IdleUpdate();
        return true;
    }
    // A search that runs now replaces one still waiting, which would otherwise run later over its
    // result.
    FFindFirstOnIdle.clear();
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("findFirst"),
                        {{QStringLiteral("text"), findString},
                         {QStringLiteral("color"), HexColorText(ColorFromTColor(MiscColors.KeyHilightColor))}},
                        [self](const QVariant &) {
                            if (self)
                                Q_EMIT self->MarksApplied();
                        });
    return true;
}

void TFrameResourceView::FindDialog()
{
    if (!FBrowserFrame)
        return;
    if (!FFindDialog)
        FFindDialog = new TLXFindDialog(this);
    // Set at each opening, since the dialog is created once and reused while the page may have
    // changed.
    FFindDialog->SetPage(FBrowserFrame->Page());
    FFindDialog->show();
    FFindDialog->raise();
    FFindDialog->activateWindow();
    if (EditorAvailable() && EditorIsShowing())
        FBrowserFrame->Browser()->setFocus(Qt::OtherFocusReason);
}

// --- the colour fix

void TFrameResourceView::ApplyPageColorFix()
{
    if (!FLoaded || !FBrowserFrame)
        return;
    // Held in a member because the work ends later, in the callback. Assigning a new object
    // destroys the one from the previous run.
    FColorFixMarkup = std::make_unique<TLXDOMMarkup>(nullptr, nullptr, false, true);
    const QString mainColor = HexColorText(ColorFromTColor(FMainColor));
    // The main colour goes where it contrasts with the background: to light text on light in the
    // light style and to dark text on dark in the other. The opposite case gets plain white or
    // black.
    if (CurrentColorStyle == cpsLight) {
        FColorFixMarkup->FColorFixLightOnLightColor = mainColor;
        FColorFixMarkup->FColorFixDarkOnDarkColor = QStringLiteral("#ffffff");
    } else {
        FColorFixMarkup->FColorFixLightOnLightColor = QStringLiteral("#000000");
        FColorFixMarkup->FColorFixDarkOnDarkColor = mainColor;
    }
    const QPointer<TFrameResourceView> self(this);
    FColorFixMarkup->InitMarkupForDocument(FBrowserFrame, false, [self] {
        if (self)
            Q_EMIT self->MarksApplied();
    });
}
