// The Bible panel's highlighting and underlining: the markup menu (a column of highlight swatches, a column of
// underline swatches, a column of clearing commands), "Apply Markup Again" and its key, and the confirmations before
// a verse or a chapter is cleared. Every change is saved before the command returns.
#include "panels/lxFrame_BibleView.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxPanelGuard.h"
#include "render/text/BibleHighlighter.h"
#include "render/view/LXViewSupport.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

// These captions are tags rather than text for the user: PaintMarkupItem compares an item's
// caption with them to choose what to paint instead, and IsDefaultMarkupItem tells a highlight
// swatch from an underline swatch the same way. A readable caption must therefore never equal one
// of them.
const QString HilightMarker = QStringLiteral("[Hilight]");
const QString UnderlineMarker = QStringLiteral("[Underline]");
const QString SpacerMarker = QStringLiteral("[spacer]");
const QString DefaultMarkupCaption = QStringLiteral("Default (Ctrl+H)");

// The sizes of the menu's items at 96 dots per inch.
constexpr int MarkupItemMargin = 4;
// The added 8 is the margin of 4 on both sides. An item of 133 by 38 leaves a framed box of 125 by
// 30, and a highlight swatch, inset by another 4, fills 117 by 22 of it.
constexpr int SwatchItemWidth = 125 + 8;
constexpr int SwatchItemHeight = 30 + 8;

// Fills in only the border of an empty record, so the style carries no background. The three
// fields set here must stay the same three that UnderlineReplacements lists.
TBHHighlightProperties UnderlineStyle(int32_t color)
{
    TBHHighlightProperties style = TBibleHighlighter::EmptyPropertiesRec();
    style.BorderSides = hbsBottom;
    style.BorderStyle = hbstSolid;
    style.BorderColorRGB = color;
    return style;
}

// Names the border fields alone, which keeps a background highlight on the same words out of the
// change. Paired with an empty style, as UnderlineClick does for -1, the same set takes an
// underline away.
TBHReplacements UnderlineReplacements()
{
    return TBHReplacements{hbReplaceBorderColor, hbReplaceBorderSides, hbReplaceBorderStyle};
}

// A highlighter colour (red in the lowest byte) as the colour profile shows it.
QColor SwatchColor(int32_t color)
{
    // The profile's adjustment stays in this by-value parameter. The item's Tag keeps the plain
    // colour, and that is what the click handlers store.
    TLXColorProfile::AdjustBibleHighlightColor(color, 0);
    return ColorFromTColor(static_cast<TColor>(color));
}

} // namespace

// --- the menu

void TFrameBibleView::CreateMarkupMenu()
{
    ActionApplyHighlight->setText(QStringLiteral("Highlighting and Underlining..."));
    ActionApplyHighlight->setIcon(Icon(60));
    ActionApplyLastHighlightAction->setText(QStringLiteral("Apply Markup Again"));
    ActionApplyLastHighlightAction->setObjectName(QStringLiteral("ActionApplyLastHighlightAction"));
    ActionApplyLastHighlightAction->setIcon(Icon(60));
    connect(ActionApplyHighlight, &QAction::triggered, this, [this] { OpenMarkupMenu(QCursor::pos()); });
    connect(ActionApplyLastHighlightAction, &QAction::triggered, this, &TFrameBibleView::ApplyLastMarkup);

    PopupMenuHighlight = new QMenu(this);
    PopupMenuHighlight->setObjectName(QStringLiteral("PopupMenuHighlight"));
    // The grid starts empty. BuildMarkupMenu fills it at each opening, because captions and
    // enabled states depend on the selection and the marks of that moment.
    FMarkupGrid = TlxMenuGrid::AddToMenu(PopupMenuHighlight, {}, -1);
    FMarkupGrid->setObjectName(QStringLiteral("MarkupGrid"));
    FMarkupGrid->MinItemSize = QSize(SwatchItemWidth, SwatchItemHeight);
    FMarkupGrid->PaintItem = [this](QPainter &painter, int index, const QRect &rect, bool hot) {
        return PaintMarkupItem(painter, index, rect, hot);
    };
    connect(FMarkupGrid, &TlxMenuGrid::ItemChosen, this, &TFrameBibleView::MarkupItemChosen);
    // Qt emits aboutToShow inside popup(), so a menu opened by OpenMarkupMenu still finds the flag
    // set here and keeps the work range its caller prepared.
    connect(PopupMenuHighlight, &QMenu::aboutToShow, this, [this] {
        // The button's own drop-down acts on selected words only, never on a right-clicked verse.
        if (!FOpeningMarkupMenu)
            FVerseHighlightWorkRange = {0, 0};
        BuildMarkupMenu();
    });
    RzToolButtonMarkup->setMenu(PopupMenuHighlight);
    RzToolButtonMarkup->setPopupMode(QToolButton::MenuButtonPopup);
    // The key needs a selection, since without one ApplyLastMarkup would open the menu instead of
    // marking anything. Going through the action also means that the key does nothing while the
    // action is disabled.
    FFrameResourceView1->OnUserHighlightKeyPress = [this](QObject *) {
        if (FViewProperties.ShowUserHighlights && FFrameResourceView1->SelectionExists())
            ActionApplyLastHighlightAction->trigger();
    };
}

// Callers settle FVerseHighlightWorkRange beforehand: PrepareRightClickMenu leaves the
// right-clicked verses in it, ApplyLastMarkup empties it. The flag has to hold only during
// popup(), which builds the menu and returns without waiting for a choice.
void TFrameBibleView::OpenMarkupMenu(const QPoint &globalPos)
{
    FOpeningMarkupMenu = true;
    PopupMenuHighlight->popup(globalPos);
    FOpeningMarkupMenu = false;
}

// Collects the items in a local vector and their roles in FMarkupItemRoles, always one of each
// together, so that both share one index. MarkupItemChosen relies on this to find the command for
// a chosen item.
void TFrameBibleView::BuildMarkupMenu()
{
    TLXBibleModule *bible = CurrentBible();
    std::vector<TlxMenuGrid::TItem> items;
    FMarkupItemRoles.clear();
    const auto add = [&](TMarkupItemRole role, const QString &caption, int tag, bool enabled, bool newColumn) {
        TlxMenuGrid::TItem item;
        item.Caption = caption;
        item.Tag = tag;
        item.Enabled = enabled;
        item.ColumnBreak = newColumn;
        item.Bar = newColumn;
        items.push_back(item);
        FMarkupItemRoles.push_back(role);
    };
    bool wordsSelected = false;
    bool marked = false;
    bool chapterMarked = false;
    QString verseCaption = QStringLiteral("Clear Markup From Verse");
    // Without a highlighter or a Bible the three flags stay false, so the clearing commands and
    // the two "no markup" items are disabled while the swatches remain usable.
    if (GlobalBibleHighlighter && bible) {
        TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        const TVerseRange selection =
            GlobalBibleHighlighter->GetSelectionVerseRange(FFrameResourceView1->SelectionSpanExpand());
        wordsSelected = selection.First != 0;
        // Selected words take precedence over a right-clicked verse. The range is stored in the
        // member because ClearMarkupFromVerse reads it after the menu has closed.
        if (wordsSelected)
            FVerseHighlightWorkRange = selection;
        const TVerseRange work = FVerseHighlightWorkRange;
        if (work.First != 0) {
            // The test goes by whole verses and stops at the first hit: for a range of 100 to 102
            // with a mark in 101, verse 102 is not asked about.
            for (int verse = work.First; verse <= work.Last && !marked; ++verse)
                marked = MarkupBiblesContain(
                    [verse](const QString &version) { return GlobalBibleHighlighter->ContainsMarkup(version, verse); });
            verseCaption =
                ClearMarkupVerseCaption(bible->GetVerseForVerseNum(work.First), bible->GetVerseForVerseNum(work.Last));
        }
        const TVerseRange chapter = CurrentVerseRange();
        chapterMarked = MarkupBiblesContain(
            [chapter](const QString &version) { return GlobalBibleHighlighter->ContainsMarkup(version, chapter); });
    }
    const QString noSelection = QStringLiteral("No selection made.");
    // Tag -1 means "no colour" to HighlightClick and UnderlineClick, which then remove markup of
    // their kind.
    add(mrHilight, wordsSelected ? QStringLiteral("No Highlight") : noSelection, -1, wordsSelected, false);
    // Takes the row that the underline column gives to its extra swatch of colour 0, so that each
    // shared colour stands in the same row of both columns, starting with the third.
    add(mrSpacer, SpacerMarker, 0, false, false);
    // Swatches are enabled even without selected words. Choosing one then marks nothing but still
    // becomes the markup that "Apply Markup Again" uses.
    for (const int32_t color : DefaultHighlightColors)
        add(mrHilight, HilightMarker, color, true, false);
    add(mrUnderline, wordsSelected ? QStringLiteral("No Underline") : noSelection, -1, wordsSelected, true);
    add(mrUnderline, UnderlineMarker, 0, true, false);
    for (const int32_t color : DefaultHighlightColors)
        add(mrUnderline, UnderlineMarker, color, true, false);
    // Clearing a selection needs selected words that carry marks.
    add(mrClearSelection, QStringLiteral("Clear Markup From Selection"), 0, wordsSelected && marked, true);
    // Needs no selected words, only a marked verse in the work range, so it also serves a plain
    // right-click on a verse.
    add(mrClearVerse, verseCaption, 0, marked, false);
    add(mrClearChapter, QStringLiteral("Clear Markup From Chapter"), 0, chapterMarked, false);
    FMarkupGrid->SetItems(std::move(items));
    PopupMenuHighlight->adjustSize();
}

// Marks are looked up by the Bible's short title, first for the panel's Bible and then for the one
// shown beside it for comparison. If both are the same module it is asked only once. The function
// takes no lock itself; BuildMarkupMenu holds it around the calls.
bool TFrameBibleView::MarkupBiblesContain(const std::function<bool(const QString &version)> &contains) const
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return false;
    if (contains(bible->ShortTitle()))
        return true;
    TLXBibleModule *compare = FFrameResourceView1->CompareBible;
    return compare && compare != bible && contains(compare->ShortTitle());
}

// Returns true when the item is finished here and false for the ordinary text items. A spacer
// returns true with nothing painted, which keeps its tag caption off the screen.
bool TFrameBibleView::PaintMarkupItem(QPainter &painter, int index, const QRect &rect, bool hot)
{
    const TlxMenuGrid::TItem &item = FMarkupGrid->Items().at(static_cast<size_t>(index));
    if (item.Caption == SpacerMarker)
        return true;
    const bool hilight = item.Caption == HilightMarker;
    if (!hilight && item.Caption != UnderlineMarker)
        return false;
    const int margin = MarkupItemMargin;
    const QRect outer = rect.adjusted(margin, margin, -margin, -margin);
    painter.fillRect(outer, ColorFromTColor(FViewProperties.Colors.BackgroundColor));
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, hence the
    // size reduced by one.
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    const QColor color = SwatchColor(item.Tag);
    const bool isDefault = IsDefaultMarkupItem(index);
    if (hilight) {
        painter.fillRect(outer.adjusted(margin, margin, -margin, -margin), color);
        if (isDefault) {
            painter.setPen(Qt::black);
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, DefaultMarkupCaption);
        }
        return true;
    }
    // For an item 38 high starting at 0, the box ends at 33 and barBottom is 29, so the two-pixel
    // bar covers rows 27 and 28.
    const int barBottom = outer.bottom() - MarkupItemMargin;
    painter.fillRect(QRect(outer.left() + margin, barBottom - 2, outer.width() - 2 * margin, 2), color);
    if (isDefault) {
        painter.setPen(palette().color(hot ? QPalette::HighlightedText : QPalette::Text));
        // Cutting two pixels from the bottom moves the centred caption up by one, away from the
        // bar.
        painter.drawText(rect.adjusted(0, 0, 0, -2), Qt::AlignCenter | Qt::TextSingleLine, DefaultMarkupCaption);
    }
    return true;
}

// A swatch is the default when both its kind and its colour equal the last markup applied or
// chosen. With LastMarkupAction at {1, 0}, only the underline swatch with tag 0 matches. Text
// items and the spacer get type -1 and are ruled out whatever their tag.
bool TFrameBibleView::IsDefaultMarkupItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(FMarkupGrid->Items().size()))
        return false;
    const TlxMenuGrid::TItem &item = FMarkupGrid->Items().at(static_cast<size_t>(index));
    const int type = item.Caption == HilightMarker ? 0 : (item.Caption == UnderlineMarker ? 1 : -1);
    return type >= 0 && LastMarkupAction.MarkupType == type && LastMarkupAction.MarkupColorRGB == item.Tag;
}

void TFrameBibleView::MarkupItemChosen(int index)
{
    if (index < 0 || index >= static_cast<int>(FMarkupItemRoles.size()))
        return;
    const int tag = FMarkupGrid->Items().at(static_cast<size_t>(index)).Tag;
    // The role decides, not the caption: without a selection the first items of both columns read
    // "No selection made."
    switch (FMarkupItemRoles[static_cast<size_t>(index)]) {
    case mrHilight:
        HighlightClick(tag);
        break;
    case mrUnderline:
        UnderlineClick(tag);
        break;
    case mrClearSelection:
        ClearMarkupFromSelection();
        break;
    case mrClearVerse:
        ClearMarkupFromVerse();
        break;
    case mrClearChapter:
        ClearMarkupFromChapter();
        break;
    case mrSpacer:
        break;
    }
}

// --- the commands

bool TFrameBibleView::ApplyMarkupToSelection(const TBHHighlightProperties &style, TBHReplacements replacements)
{
    if (!GlobalBibleHighlighter)
        return false;
    bool applied = false;
    // A return inside the lambda leaves only the lambda, so applied tells the code after the guard
    // whether anything was marked. The lock ends with the lambda too, before MarkupChanged redraws
    // the text.
    PanelGuarded(this, [&] {
        const QString html = FFrameResourceView1->SelectionSpanExpand();
        TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        if (GlobalBibleHighlighter->GetSelectionVerseRange(html).First <= 0)
            return;
        const TLXWaitCursor hourglass;
        GlobalBibleHighlighter->SetHighlightingFromSelection(html, style, replacements);
        // Set ahead of the write because the marks in memory have already changed by now, and the
        // displays have to follow them.
        applied = true;
        GlobalBibleHighlighter->WriteToFile();
    });
    if (applied)
        MarkupChanged();
    return applied;
}

void TFrameBibleView::HighlightClick(int color)
{
    TBHHighlightProperties style = TBibleHighlighter::EmptyPropertiesRec();
    if (color != -1) {
        style.BackColorRGB = color;
        // Recorded before the markup is applied, so a swatch chosen without a selection counts as
        // well. Removing a highlight (-1) does not come here, and the remembered colour survives
        // it.
        LastMarkupAction = {0, color};
    }
    ApplyMarkupToSelection(style, TBHReplacements{hbReplaceBackColor});
}

// Mirrors HighlightClick with kind 1. For -1 the style stays empty, and the border replacements
// then remove the underline without touching a highlight.
void TFrameBibleView::UnderlineClick(int color)
{
    TBHHighlightProperties style = TBibleHighlighter::EmptyPropertiesRec();
    if (color != -1) {
        style = UnderlineStyle(color);
        LastMarkupAction = {1, color};
    }
    ApplyMarkupToSelection(style, UnderlineReplacements());
}

void TFrameBibleView::ApplyLastMarkup()
{
    if (!GlobalBibleHighlighter)
        return;
    bool selected = false;
    {
        // The lock lives only in this block. Both paths below take it again, through
        // BuildMarkupMenu or ApplyMarkupToSelection.
        TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        selected = GlobalBibleHighlighter->GetSelectionVerseRange(FFrameResourceView1->SelectionSpanExpand()).First > 0;
    }
    if (!selected) {
        // OpenMarkupMenu keeps the work range as it finds it, so a verse from an earlier
        // right-click has to be dropped here or the menu would offer to clear it.
        FVerseHighlightWorkRange = {0, 0};
        OpenMarkupMenu(RzToolButtonMarkup->mapToGlobal(QPoint(1, RzToolButtonMarkup->height())));
        return;
    }
    const TLastMarkupAction last = LastMarkupAction;
    if (last.MarkupType == 0) {
        TBHHighlightProperties style = TBibleHighlighter::EmptyPropertiesRec();
        style.BackColorRGB = last.MarkupColorRGB;
        ApplyMarkupToSelection(style, TBHReplacements{hbReplaceBackColor});
    } else if (last.MarkupType == 1) {
        ApplyMarkupToSelection(UnderlineStyle(last.MarkupColorRGB), UnderlineReplacements());
    } else {
        // An unknown kind of markup changes nothing; the file is still written, as after every command.
        PanelGuarded(this, [] {
            TBibleHighlighterLock lock(*GlobalBibleHighlighter);
            GlobalBibleHighlighter->WriteToFile();
        });
    }
}

// Asks for no confirmation, unlike the verse and chapter commands, since it reaches no further
// than the selected words.
void TFrameBibleView::ClearMarkupFromSelection()
{
    if (!GlobalBibleHighlighter)
        return;
    PanelGuarded(this, [&] {
        const QString html = FFrameResourceView1->SelectionSpanExpand();
        TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        GlobalBibleHighlighter->ClearHighlightingFromSelection(html);
        GlobalBibleHighlighter->WriteToFile();
    });
    MarkupChanged();
}

void TFrameBibleView::ClearMarkupFromVerse()
{
    // Zero means that the menu was built with neither selected words nor a right-clicked verse.
    if (FVerseHighlightWorkRange.First == 0)
        return;
    ClearMarkupRange(FVerseHighlightWorkRange);
}

void TFrameBibleView::ClearMarkupFromChapter()
{
    ClearMarkupRange(CurrentVerseRange());
}

// Clears the same verse numbers in the panel's Bible and in the comparison Bible, after one
// question that names both.
void TFrameBibleView::ClearMarkupRange(const TVerseRange &range)
{
    TLXBibleModule *bible = CurrentBible();
    if (!GlobalBibleHighlighter || !bible || range.First <= 0)
        return;
    TLXBibleModule *compare = FFrameResourceView1->CompareBible;
    // Showing one module twice must not name it twice in the question or clear it twice.
    if (compare == bible)
        compare = nullptr;
    QString names = bible->ShortTitle();
    if (compare)
        names += QStringLiteral(" and ") + compare->ShortTitle();
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = QApplication::applicationName();
    // Passing both texts to one arg() call fills them in a single pass, so a percent sign followed
    // by a digit in a title is left alone.
    request.Text =
        QStringLiteral("You are about to delete all highlighting and underlining from %1, %2. This cannot be undone. "
                       "Continue?")
            .arg(bible->ReadableVerseRefs(range.First, range.Last, true, false, DefaultOmitSingleBookChapterNumber),
                 names);
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    // "No" is the default because the deletion cannot be undone. Plain text keeps a title from
    // being read as rich text.
    request.DefaultButton = QMessageBox::No;
    request.TextFormat = Qt::PlainText;
    // Any answer but Yes, including a closed dialog, leaves the marks alone. The lock is taken
    // only afterwards, so it is not held while the question waits.
    if (ovMessageBox(this, request) != QMessageBox::Yes)
        return;
    PanelGuarded(this, [&] {
        TBibleHighlighterLock lock(*GlobalBibleHighlighter);
        GlobalBibleHighlighter->ClearHighlighting(bible->ShortTitle(), range.First, range.Last);
        if (compare)
            GlobalBibleHighlighter->ClearHighlighting(compare->ShortTitle(), range.First, range.Last);
        GlobalBibleHighlighter->WriteToFile();
    });
    MarkupChanged();
}

void TFrameBibleView::MarkupChanged()
{
    // Every page that shows Bible text shows the marks again.
    if (MainFormIntf)
        MainFormIntf->UpdateBibleTextDisplays(true, false);
    else
        Reload(true);
}
