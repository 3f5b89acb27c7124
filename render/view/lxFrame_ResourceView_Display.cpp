// Display properties of the view: the style blocks of its pages, its colours, high contrast, the focus border, the
// browser's place, zoom, the verse highlight styles and the highlight fade, and the verse-widget colour.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/lxIntf_MainForm.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/view/LXPageBuildTask.h"
#include "render/view/LXViewSupport.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace {

QVariantList ColorTriple(const QColor &color)
{
    return {color.red(), color.green(), color.blue()};
}

} // namespace

void TFrameResourceView::SetViewProperties(const TPropertiesBibleView &props)
{
    QMutexLocker section(&FBuild->BuildingSection);
    // Bible-view style blocks always take the default link colour, whatever the record holds.
    FStylesR = BuildBaseStyleSheet(props.Colors.BackgroundColor, props.Colors.TextColor, DefaultColors.LinkColor,
                                   props.BibleColors.StrongsLinkColor, props.Font.Size, props.Font.FontName, false,
                                   HideTitleArea, false);
    FStylesB = BuildBaseStyleSheet(props.Colors.BackgroundColor, props.Colors.TextColor, DefaultColors.LinkColor,
                                   props.BibleColors.StrongsLinkColor, props.Font.Size, props.Font.FontName, true,
                                   HideTitleArea, false);
    FBGColor = props.Colors.BackgroundColor;
    FMainColor = props.Colors.TextColor;
    FBibleViewProps = props;
    ApplyColors();
}

void TFrameResourceView::SetViewProperties(const TPropertiesResourceView &props)
{
    QMutexLocker section(&FBuild->BuildingSection);
    FStylesR =
        BuildBaseStyleSheet(props.Colors.BackgroundColor, props.Colors.TextColor, props.Colors.LinkColor,
                            props.Colors.LinkColor, props.Font.Size, props.Font.FontName, false, HideTitleArea, false);
    FStylesB =
        BuildBaseStyleSheet(props.Colors.BackgroundColor, props.Colors.TextColor, props.Colors.LinkColor,
                            props.Colors.LinkColor, props.Font.Size, props.Font.FontName, true, HideTitleArea, false);
    FBGColor = props.Colors.BackgroundColor;
    FMainColor = props.Colors.TextColor;
    ApplyColors();
}

QString TFrameResourceView::HostStyleSheet() const
{
    QString css = BuildScrollbarStyleSheet(FBGColor, FMainColor, FHighContrast, true);
    if (FNoSelectMode)
        css += QStringLiteral(" *{user-select:none}");
    return css;
}

void TFrameResourceView::ApplyColors()
{
    const QColor color = FHighContrast ? palette().color(QPalette::Base) : ColorFromTColor(FBGColor);
    FPanel_Hider->FColor = color;
    FPanel_Hider->update();
    if (FBrowserFrame) {
        QPalette framePalette = FBrowserFrame->palette();
        framePalette.setColor(QPalette::Window, color);
        FBrowserFrame->setPalette(framePalette);
        FBrowserFrame->Page()->setBackgroundColor(color);
    }
    update();
}

bool TFrameResourceView::UpdateHighContrast()
{
    const bool highContrast = IsHighContrast();
    const bool changed = highContrast != FHighContrast;
    FHighContrast = highContrast;
    return changed;
}

void TFrameResourceView::UpdateBorderColor()
{
    RzBorder1->Color = CurrentColorStyle == cpsLight ? palette().color(QPalette::WindowText)
                                                     : palette().color(QPalette::Disabled, QPalette::WindowText);
    RzBorder1->update();
}

void TFrameResourceView::SetHideBorder(bool value)
{
    if (value == FHideBorder)
        return;
    FHideBorder = value;
    SizeBrowserFrame();
}

void TFrameResourceView::SizeBrowserFrame()
{
    if (!isVisible() || (MainFormIntf && !MainFormIntf->DockingValid()) || !FBrowserFrame)
        return;
    FLastScrollPctPos = -1;
    QRect area = rect();
    // Room for the focus border, or the frame in the view's colour drawn in its place.
    if (!FNoSelectMode && !FHideBorder)
        area.adjust(1, 1, -1, -1);
    if (FBrowserFrame->geometry() != area)
        FBrowserFrame->setGeometry(area);
    const bool wasSizedVisible = FBrowserFrame->BeenSizedVisible();
    FBrowserFrame->SizeBrowser();
    if (FBrowserFrame->BeenSizedVisible() && !wasSizedVisible && FNeedIdleProcessing)
        IdleUpdate();
}

// --- zoom

void TFrameResourceView::ApplyZoom(int pct)
{
    if (!FLoaded)
        return;
    FLastZoomAdjust = std::clamp(pct, 25, 400);
    if (FBrowserFrame) {
        const double before = FBrowserFrame->Page()->zoomFactor();
        const double after = FLastZoomAdjust / 100.0;
        if (std::abs(before - after) > 1e-6) {
            const int topVerse = FResourceTextType == rttBible || FResourceTextType == rttVerseList
                                     ? FBrowserFrame->State().TopVerse
                                     : -1;
            const double baseRatio = FBrowserFrame->State().DevicePixelRatio / before;
            FBrowserFrame->Page()->setZoomFactor(after);
            // The verse that was at the top goes back there once the page is laid out at the new zoom.
            if (topVerse > 0)
                FBrowserFrame->Send(QStringLiteral("scrollToElement"),
                                    {{QStringLiteral("id"), VerseContainerID(topVerse)},
                                     {QStringLiteral("align"), QStringLiteral("top")},
                                     {QStringLiteral("duration"), 0},
                                     {QStringLiteral("dpr"), baseRatio * after}});
        }
        // Read back rounded: the zoom in effect.
        FLastZoomPct = qRound(FBrowserFrame->Page()->zoomFactor() * 100);
    }
    if (MainFormIntf)
        MainFormIntf->UpdateZoomStatus();
}

void TFrameResourceView::SetZoomPct(int value)
{
    ApplyZoom(value);
}

void TFrameResourceView::AdjustZoom(int delta)
{
    ApplyZoom(delta == 0 ? 100 : FLastZoomAdjust + 25 * delta);
}

void TFrameResourceView::UpdateZoom()
{
    ApplyZoom(FLastZoomPct);
}

void TFrameResourceView::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    // Qt scales pages with the screen itself; the zoom in percent stays.
    if (UpdateZoomOnChangeScale)
        ApplyZoom(FLastZoomAdjust);
}

// --- verse highlight styles and the fade

void TFrameResourceView::SetVerseHighlightStyle(const QString &elementId, int mode)
{
    if (!FBrowserFrame || elementId.isEmpty())
        return;
    QVariantMap args{{QStringLiteral("id"), elementId}, {QStringLiteral("mode"), mode}};
    if (mode != 0) {
        QColor back, text;
        if (FHighContrast) {
            back = palette().color(mode == 1 ? QPalette::WindowText : QPalette::HighlightedText);
            text = palette().color(mode == 1 ? QPalette::Window : QPalette::Highlight);
        } else {
            back = ColorFromTColor(mode == 1 ? MiscColors.ActiveBibleVerseBGColor : MiscColors.HilightAudioVerseColor);
        }
        args.insert(QStringLiteral("back"), HexColorText(back));
        if (text.isValid())
            args.insert(QStringLiteral("text"), HexColorText(text));
    }
    FBrowserFrame->Send(QStringLiteral("verseStyle"), args);
}

void TFrameResourceView::StartHighlightOut()
{
    FAnimateHighlightOut = false;
    if (!FBrowserFrame || FHighlightedVerseContainerElement.isEmpty())
        return;
    QVariantMap args{{QStringLiteral("id"), FHighlightedVerseContainerElement},
                     {QStringLiteral("duration"), 1000},
                     {QStringLiteral("token"), ++FHighlightFadeToken}};
    if (FHighContrast) {
        args.insert(QStringLiteral("fromBack"), ColorTriple(palette().color(QPalette::WindowText)));
        args.insert(QStringLiteral("toBack"), ColorTriple(palette().color(QPalette::Window)));
        args.insert(QStringLiteral("fromText"), ColorTriple(palette().color(QPalette::Window)));
        args.insert(QStringLiteral("toText"), ColorTriple(palette().color(QPalette::WindowText)));
    } else {
        args.insert(QStringLiteral("fromBack"), ColorTriple(ColorFromTColor(MiscColors.ActiveBibleVerseBGColor)));
        args.insert(QStringLiteral("toBack"), ColorTriple(ColorFromTColor(FBGColor)));
    }
    FAnimatingHighlightOut = true;
    FBrowserFrame->Send(QStringLiteral("fade"), args);
}

void TFrameResourceView::StopHighlightOut()
{
    FAnimateHighlightOut = false;
    if (!FAnimatingHighlightOut)
        return;
    FAnimatingHighlightOut = false;
    if (FBrowserFrame)
        FBrowserFrame->Send(QStringLiteral("stopFade"));
    SetActiveVerseHighlight(0);
    Q_EMIT AnimationFinished();
}

void TFrameResourceView::UpdateWidgetColorStyleSheet()
{
    if (!FBrowserFrame || (FResourceTextType != rttBible && FResourceTextType != rttVerseList))
        return;
    const QColor color = FHighContrast ? palette().color(QPalette::Disabled, QPalette::WindowText)
                                       : ContrastGrayFor(ColorFromTColor(FBGColor));
    FBrowserFrame->Send(QStringLiteral("styleSheet"),
                        {{QStringLiteral("id"), QStringLiteral("lxwidgetcolors")},
                         {QStringLiteral("css"),
                          QStringLiteral(".LXVerseWidgetG {color: ") + HexColorText(color) + QStringLiteral("; } ")}});
}

// --- the active verse

void TFrameResourceView::SetActiveVerseHighlight(int verse)
{
    QString target;
    if (verse > 0) {
        const auto first = FBibleTextVerseList.begin() + std::clamp(NextPrev.First, 0, int(FBibleTextVerseList.size()));
        const auto last =
            FBibleTextVerseList.begin() + std::clamp(NextPrev.Last + 1, 0, int(FBibleTextVerseList.size()));
        // Only verses of the page shown have an element to mark.
        if (std::find(first, last, static_cast<uint16_t>(verse)) != last)
            target = FHighContrast ? QStringLiteral("Xlxbidvt") + QString::number(verse) : VerseContainerID(verse);
    }
    if (!FHighlightedVerseContainerElement.isEmpty() && FHighlightedVerseContainerElement != target)
        SetVerseHighlightStyle(FHighlightedVerseContainerElement, 0);
    if (!target.isEmpty() && target != FHighlightedVerseContainerElement)
        SetVerseHighlightStyle(target, 1);
    FHighlightedVerseContainerElement = target;
    FLastHighlightedPrimaryVerse = target.isEmpty() ? 0 : verse;
}

void TFrameResourceView::ClearActiveHighlighting()
{
    SetActiveVerseHighlight(0);
    SetAudioVerseHighlight(0, false);
}
