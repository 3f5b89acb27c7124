// The concordance view's verse widgets, hover tracking, delayed hints, clicks and keys.
#include "panels/lxFrame_ConcordanceView.h"

#include "audio/BibleAudioPlayer.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXLink.h"
#include "render/text/LXLinkPreviews.h"
#include "render/text/LXSymbolGlyphs.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/text/LXVerseWidgets.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovVirtualStringTree.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Zero gives an empty string instead of one holding a NUL character. Going through UCS-4 lets a
// code point above U+FFFF become the two UTF-16 units that QString needs.
QString GlyphText(char32_t glyph)
{
    return glyph ? QString::fromUcs4(&glyph, 1) : QString();
}

// The Webdings codes of the fixed widgets.
int WebdingsCodeOf(TWidgetColumnWidget widget)
{
    // A favourite leaves the switch and returns 0, because its picture comes from the Wingdings
    // table in Caption and not from a fixed code here.
    switch (widget) {
    case wSync:
        return 'q';
    case wTVG:
        return 'i';
    case wRelated:
        return 'L';
    case wCopy:
        return 157;
    case wPlay:
        return 'X';
    case wFav:
        break;
    }
    return 0;
}

// Null for an index out of range and for a favourite that is switched off, so every caller has to
// test the result. The module is looked up by its short title on each call, which means no pointer
// is kept between calls.
TLXCommentaryModule *FavoriteCommentary(int favIndex)
{
    if (favIndex < 0 || favIndex >= int(FavoriteModuleWidgets.size()))
        return nullptr;
    const TFavoriteModuleWidget &favorite = FavoriteModuleWidgets[size_t(favIndex)];
    return favorite.Enabled ? FindCommentaryByShortTitle(favorite.ModuleAbbr) : nullptr;
}

// Formats with the user's default for single-chapter books. The text is empty when no reference
// Bible is loaded.
QString ReferenceOf(int verse)
{
    return ReferenceBible ? ReferenceBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber)
                          : QString();
}

} // namespace

QString TWidgetColumnInfo::Caption() const
{
    if (Widget == wFav) {
        // A negative index counts as 0, and an index past the end takes widget index 0, so a
        // column built before the favourites list shrank still gets a caption.
        const size_t index = size_t(std::max(FavIndex, 0));
        const int widgetIndex = index < FavoriteModuleWidgets.size() ? FavoriteModuleWidgets[index].WidgetIndex : 0;
        return GlyphText(WingdingsGlyph(FavoriteWidgetGlyphCode(widgetIndex)));
    }
    return GlyphText(WebdingsGlyph(WebdingsCodeOf(Widget)));
}

// The order of the pushes is the order of the columns. With only sync, copy and the second
// favourite on, the elements are wSync, wCopy and wFav with FavIndex 1, shown in columns 2, 3 and
// 4.
TWidgetColumns BuildConcordanceWidgets(bool playHandler, bool audioHasTiming)
{
    TWidgetColumns widgets;
    if (!ConcordanceViewIncludeWidgets)
        return widgets;
    if (VerseWidgetSync)
        widgets.push_back({wSync, 0});
    if (VerseWidgetTVG)
        widgets.push_back({wTVG, 0});
    if (VerseWidgetRelated)
        widgets.push_back({wRelated, 0});
    if (VerseWidgetCopy)
        widgets.push_back({wCopy, 0});
    if (IncludePlayButtonOnVerseBibleView && playHandler && audioHasTiming)
        widgets.push_back({wPlay, 0});
    // FavIndex keeps the position in the settings list, not the position among the enabled
    // favourites, because captions, hints and clicks look the favourite up again by it.
    for (int i = 0; i < int(FavoriteModuleWidgets.size()); ++i)
        if (FavoriteCommentary(i))
            widgets.push_back({wFav, i});
    return widgets;
}

void TFrameConcordanceView::BuildWidgetColumns()
{
    // The handler has to be assigned before the columns are built, or the play column stays out
    // until the next build. Without a handler the player is not asked about timing at all.
    const bool play = bool(OnConcordancePlayAudio);
    FWidgets = BuildConcordanceWidgets(play, play && BAP_HasVerseTiming());
    FAudioWidgetsLoaded = std::any_of(FWidgets.begin(), FWidgets.end(),
                                      [](const TWidgetColumnInfo &info) { return info.Widget == wPlay; });
    TovVirtualTreeModel *model = ovVirtualStringTree1->Model();
    // The first two columns are not widgets, hence the 2. When the count is unchanged the model is
    // left alone, even if the widgets differ, since painting and hints read FWidgets directly.
    if (model->columnCount() != int(2 + FWidgets.size())) {
        model->SetColumnCount(int(2 + FWidgets.size()));
        model->SetRootNodeCount(LineCount());
    }
}

QFont TFrameConcordanceView::WidgetFont(const TWidgetColumnInfo &info) const
{
    QFont font = FListFont;
    font.setBold(info.Widget == wPlay);
    // Size 0 follows the list font at 110 percent, so 20 pixels give 22. The lower bound of 1
    // matters because Qt rejects pixel sizes of zero or less, and pixelSize() is -1 for a font set
    // in points.
    if (VerseWidgetSize == 0) {
        font.setPixelSize(std::max(FListFont.pixelSize() * 110 / 100, 1));
        return font;
    }
    // Sizes 1, 2 and 3 are 9, 12 and 15 points, and any other value falls back to 13.
    const int points = VerseWidgetSize == 1 ? 9 : VerseWidgetSize == 2 ? 12 : VerseWidgetSize == 3 ? 15 : 13;
    // Points become pixels first, then only the difference between the two zooms is applied. At 96
    // pixels per inch 12 points are 16 pixels; a global zoom of 150 against a screen zoom of 100
    // makes that 24.
    const int pixels =
        MulDiv(MulDiv(points, CurrentPixelsPerInch(), 72), GlobalZoomPct - ScreenZoomPercent() + 100, 100);
    font.setPixelSize(std::max(pixels, 1));
    return font;
}

// Measured with the same font DrawWidget uses at rest, plus one text margin on each side. A
// caption of no width in a font 20 pixels high, with a margin of 4, gives 10 + 8 = 18.
int TFrameConcordanceView::WidgetColumnWidth(const TWidgetColumnInfo &info) const
{
    const QFontMetrics metrics(WidgetFont(info));
    // A glyph the fonts lack still gets a cell to click.
    return std::max(metrics.horizontalAdvance(info.Caption()), metrics.height() / 2) +
           2 * ovVirtualStringTree1->TextMargin();
}

// Only favourites are ever dimmed: when the commentary can't be found or has no entry for the
// verse. Entries count from 0 and verses from 1, hence verse - 1.
bool TFrameConcordanceView::WidgetDimmed(const TWidgetColumnInfo &info, int verse) const
{
    if (info.Widget != wFav)
        return false;
    const TLXCommentaryModule *commentary = FavoriteCommentary(info.FavIndex);
    return !commentary || !commentary->DoesEntryExist(verse - 1);
}

void TFrameConcordanceView::DrawWidget(QPainter *painter, const QRect &cell, int line, int column) const
{
    // For columns 0 and 1 the subtraction is negative and wraps to a huge unsigned value, so the
    // single bounds test rejects them as well as columns past the end.
    const size_t k = size_t(column - 2);
    if (k >= FWidgets.size())
        return;
    const TWidgetColumnInfo &info = FWidgets[k];
    // Hover is tested before dimming, so a dimmed widget still takes the link colour under the
    // pointer.
    const bool hovered = line == FLastHitLine && column == FLastHitColumn;
    QColor color;
    if (hovered)
        color =
            HighContrast() ? QApplication::palette().color(QPalette::Link) : ColorFromTColor(DefaultColors.LinkColor);
    else if (WidgetDimmed(info, GetVerseNumForLine(line)))
        color = HighContrast() ? QApplication::palette().color(QPalette::Disabled, QPalette::WindowText)
                               : ContrastGrayFor(ColorFromTColor(VerseListViewProperties.Colors.BackgroundColor));
    else
        color = HighContrast() ? QApplication::palette().color(QPalette::WindowText)
                               : ColorFromTColor(MiscColors.VerseWidgetColor);
    QFont font = WidgetFont(info);
    // The pressed look shrinks the glyph to 80 percent, 20 pixels to 16. The cell keeps its width,
    // so the columns don't move.
    if (hovered && FInMouseLeftDown)
        font.setPixelSize(std::max(font.pixelSize() * 8 / 10, 1));
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(cell.translated(-ovVirtualStringTree1->TextMargin(), 0),
                      Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, info.Caption());
    painter->restore();
}

// The result is HTML, which ShowLineHint wraps before showing it. An empty string means that no
// hint appears.
QString TFrameConcordanceView::WidgetHint(const TWidgetColumnInfo &info, int verse) const
{
    const QString reference = ReferenceOf(verse);
    switch (info.Widget) {
    case wSync:
        return QStringLiteral("Set active verse and perform sync actions.<br>") + reference;
    case wTVG:
        return QStringLiteral("Topic and Verse Guide:<br>") + reference;
    case wRelated:
        return QStringLiteral("Find Related Verses...<br>") + reference;
    case wCopy:
        return QStringLiteral("Copy ") + reference + QStringLiteral(" to the clipboard.");
    case wPlay:
        return QStringLiteral("Click: Play audio starting with this verse.<br>Shift+Click: Play audio for this verse "
                              "only.");
    case wFav: {
        // A negative index wraps to a huge value here and fails the bounds test below.
        const size_t index = size_t(info.FavIndex);
        return index < FavoriteModuleWidgets.size()
                   ? CommentaryPreviewHTML(verse, FavoriteModuleWidgets[index].ModuleAbbr)
                   : QString();
    }
    }
    return QString();
}

void TFrameConcordanceView::WidgetClick(const TWidgetColumnInfo &info, int line, bool shift)
{
    const int verse = GetVerseNumForLine(line);
    // May be null, so the cases that use it test it first. They work on the Bible that was
    // searched, not on ReferenceBible.
    TLXBibleModule *bible = const_cast<TLXBibleModule *>(SearchData().Bible);
    if (verse < 1)
        return;
    switch (info.Widget) {
    case wSync:
        if (MainFormIntf) {
            // The verse is narrowed to 16 bits, so numbers above 65535 would not survive this
            // call.
            MainFormIntf->BibleVerseTagDoubleClicked(uint16_t(verse), true);
            if (ILXBibleViewer *panel = MainFormIntf->FrameBible())
                panel->SetVerseQuietly(verse);
        }
        break;
    case wTVG:
        if (ILXTopicGuide *guide = GetTopicGuideForm())
            guide->InitTopicGuide(ReferenceOf(verse));
        break;
    case wRelated:
        if (MainFormIntf && bible)
            MainFormIntf->ExecuteRelatedVerseSearch(bible, verse, verse);
        break;
    case wCopy:
        if (bible)
            CopyVerseRangeToClipboard(verse, verse, *bible);
        break;
    case wPlay:
        if (OnConcordancePlayAudio)
            OnConcordancePlayAudio(line, shift);
        break;
    case wFav: {
        TLXCommentaryModule *commentary = FavoriteCommentary(info.FavIndex);
        if (!commentary)
            break;
        // A read-only commentary is only ever shown. A writable one is edited on Shift+click or
        // when the verse has no entry yet; a plain click on an existing entry shows it.
        const bool edit = !commentary->IsReadOnly() && (shift || !commentary->DoesEntryExist(verse - 1));
        // Showing needs just the main form and a reference Bible. When editing, the commentary is
        // loaded as well only if its panel is already open, so that starting the editor doesn't
        // bring the panel up.
        if ((!edit || (MainFormIntf && MainFormIntf->GetCommentaryPanelShowing())) && MainFormIntf && ReferenceBible) {
            // Unlike ReferenceOf, this passes a fixed false for the chapter option, which keeps
            // the link independent of the user's display setting.
            const QString reference = ReferenceBible->ReadableVerseRef(verse, false, false);
            MainFormIntf->LoadResourceLink(
                QStringLiteral("cmty+%1/%2").arg(LinkEncode(commentary->ShortTitle()), reference), false, !edit,
                GetParentFrame(this));
        }
        if (edit)
            EditorStartEditor(TLXModuleRef(commentary), verse - 1);
        break;
    }
    }
}

// Builds the link from ReferenceBible, not from the Bible that was searched, and does nothing when
// that or the main form is absent.
void TFrameConcordanceView::OpenLineVerse(int line, bool ctrl)
{
    const int verse = GetVerseNumForLine(line);
    if (verse < 1 || !MainFormIntf || !ReferenceBible)
        return;
    MainFormIntf->LoadResourceLink(BuildBibleLink(verse, *ReferenceBible, false, false), ctrl, true,
                                   GetParentFrame(this));
}

// --- hover and hints

int TFrameConcordanceView::LineAt(QPoint pos) const
{
    // -1 stands for the empty area below the lines; hover tracking and the right-click handler
    // both rely on it.
    const QModelIndex index = ovVirtualStringTree1->indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

int TFrameConcordanceView::ColumnAt(QPoint pos) const
{
    return ovVirtualStringTree1->header()->logicalIndexAt(pos.x() + ovVirtualStringTree1->header()->offset());
}

// Keeps the line, column and position that DrawWidget and ShowLineHint read later. A negative x
// means the pointer has left the list.
void TFrameConcordanceView::TrackConcordanceHover(QPoint pos)
{
    const int previousLine = FLastHitLine;
    const int previousColumn = FLastHitColumn;
    const bool outside = pos.x() < 0;
    FLastHitLine = outside ? -1 : LineAt(pos);
    FLastHitColumn = FLastHitLine >= 0 ? ColumnAt(pos) : -1;
    FLastHitPos = pos;
    // The line left behind is repainted so that it loses its hover colour; moving within the same
    // cell skips this.
    if (previousLine >= 0 && (outside || previousLine != FLastHitLine || previousColumn != FLastHitColumn))
        InvalidateLine(previousLine);
    QWidget *viewport = ovVirtualStringTree1->viewport();
    // Stopping the timer here keeps a hint that is still pending from appearing once no line is
    // under the pointer.
    if (outside || FLastHitLine < 0) {
        QToolTip::hideText();
        TimerConcordanceLineHint.stop();
        viewport->unsetCursor();
        return;
    }
    viewport->setCursor(Qt::PointingHandCursor);
    InvalidateLine(FLastHitLine);
    // Columns 0 and 1 share one hint, so moving between them on the same line leaves it alone.
    // Going from column 1 to 2, or to another line, hides the hint and starts the delay again.
    const bool textColumns = previousColumn <= 1 && FLastHitColumn <= 1 && previousColumn >= 0;
    if (previousLine != FLastHitLine || (previousColumn != FLastHitColumn && !textColumns)) {
        QToolTip::hideText();
        TimerConcordanceLineHint.start();
    }
}

void TFrameConcordanceView::ShowLineHint()
{
    // A QTimer repeats unless it is single-shot, so stopping it here gives one hint per start.
    TimerConcordanceLineHint.stop();
    QToolTip::hideText();
    const int verse = GetVerseNumForLine(FLastHitLine);
    QWidget *viewport = ovVirtualStringTree1->viewport();
    // The pointer may have moved away during the delay, so its real position is checked instead of
    // the stored one.
    if (verse < 1 || !viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos())))
        return;
    QString hint;
    if (FLastHitColumn >= 2 && size_t(FLastHitColumn - 2) < FWidgets.size())
        hint = WidgetHint(FWidgets[size_t(FLastHitColumn - 2)], verse);
    else if (SearchData().Bible)
        hint = VerseRangesPreviewHTML(TVerseRangeList{TVerseRange{verse, verse}}, *SearchData().Bible, QString());
    // The qt tags make Qt treat the hint as rich text even when it holds no other markup.
    if (!hint.isEmpty())
        QToolTip::showText(viewport->mapToGlobal(FLastHitPos), QStringLiteral("<qt>") + hint + QStringLiteral("</qt>"),
                           viewport);
}

void TFrameConcordanceView::MousePress(QMouseEvent *event)
{
    // True only when the left button is the sole one held, so a left press with the right button
    // down gives no pressed look.
    FInMouseLeftDown = event->buttons() == Qt::LeftButton;
    TrackConcordanceHover(event->position().toPoint());
    // Flag and hover cell are both set by now, and repaint() draws at once instead of queuing, so
    // even a quick click shows the pressed look.
    ovVirtualStringTree1->viewport()->repaint();
}

void TFrameConcordanceView::MouseRelease(QMouseEvent *event)
{
    // Cleared on the release of any button, before the repaint that restores the glyph's full
    // size.
    FInMouseLeftDown = false;
    const QPoint pos = event->position().toPoint();
    TrackConcordanceHover(pos);
    ovVirtualStringTree1->viewport()->repaint();
    if (event->button() != Qt::RightButton)
        return;
    const int line = LineAt(pos);
    // The line becomes current before the handler runs, so a handler that reads the current line
    // finds the clicked one. Below the lines the selection stays and the handler receives -1.
    if (line >= 0) {
        const QModelIndex index = ovVirtualStringTree1->Model()->index(line, 0);
        ovVirtualStringTree1->setCurrentIndex(index);
    }
    if (OnConcordanceLineRightClick)
        OnConcordanceLineRightClick(this, line, pos.x(), pos.y());
}

// Returning false hands the key on to the list's normal handling, which also happens for Enter or
// Space when no line is current.
bool TFrameConcordanceView::KeyPress(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter && event->key() != Qt::Key_Space)
        return false;
    const QModelIndex current = ovVirtualStringTree1->currentIndex();
    if (!current.isValid())
        return false;
    OpenLineVerse(current.row(), event->modifiers().testFlag(Qt::ControlModifier));
    return true;
}

bool TFrameConcordanceView::eventFilter(QObject *watched, QEvent *event)
{
    // A key that opened a verse is swallowed here, so the list doesn't act on it a second time.
    if (watched == ovVirtualStringTree1 && event->type() == QEvent::KeyPress)
        return KeyPress(static_cast<QKeyEvent *>(event)) || TovDPIAwareFrame_Base::eventFilter(watched, event);
    if (watched != ovVirtualStringTree1->viewport())
        return TovDPIAwareFrame_Base::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        // Mouse events are only observed: they break out of the switch and go on to the base
        // class.
        TrackConcordanceHover(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress:
        MousePress(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        MouseRelease(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Leave:
        // Any negative x would do; TrackConcordanceHover takes it as outside and clears the hover
        // state, the hint and the cursor.
        TrackConcordanceHover(QPoint(-100, -1));
        break;
    case QEvent::Resize:
        LayoutConcordanceColumns();
        break;
    case QEvent::ToolTip:
        // Hints come from the delay timer only.
        return true;
    default:
        break;
    }
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}
