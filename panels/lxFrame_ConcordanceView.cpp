// The concordance view's lines, caches, columns, colours and cell drawing.
#include "panels/lxFrame_ConcordanceView.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/ovFNV.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovVirtualStringTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Measured and drawn from the same constant, so the width reserved in the layout fits the
// character.
const QString EllipsisText = QString(QChar(0x2026));
const QString HebrewFontFamily = QStringLiteral("Ezra SIL");
// The verse column never gets narrower than this, at 96 DPI.
constexpr int MinVerseColumnWidth = 175;

// Paints the cells through the view; keeps the list's row height and selection look.
class TConcordanceDelegate : public TovVirtualTreeDelegate
{
public:
    // The view passes itself in from its own constructor, before its rows exist, so the pointer is
    // only stored here.
    TConcordanceDelegate(TovVirtualStringTree *tree, const TFrameConcordanceView *view)
        : TovVirtualTreeDelegate(tree), FView(view)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        // The style paints just the item's panel, with hover and selection. The words come from
        // DrawCell, which receives the original option because it needs the state flags.
        panel.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);
        FView->DrawCell(painter, option, index.row(), index.column());
    }

private:
    const TFrameConcordanceView *FView;
};

// High contrast takes the system's text colour and ignores the colour chosen in the settings.
QColor ViewTextColor(bool highContrast)
{
    return highContrast ? QApplication::palette().color(QPalette::WindowText)
                        : ColorFromTColor(VerseListViewProperties.Colors.TextColor);
}

} // namespace

// The calls at the end depend on each other: the font decides the text widths, the widget columns
// must exist before widths are shared out, and the row height looks at both the reference text and
// the widget fonts.
TFrameConcordanceView::TFrameConcordanceView(QWidget *owner)
    : TovDPIAwareFrame_Base(owner), ovVirtualStringTree1(new TovVirtualStringTree(this))
{
    setObjectName(QStringLiteral("FrameConcordanceView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ovVirtualStringTree1);
    TovVirtualStringTree *tree = ovVirtualStringTree1;
    tree->setObjectName(QStringLiteral("ovVirtualStringTree1"));
    tree->setFrameShape(QFrame::NoFrame);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(0);
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The vertical bar is permanent, so the viewport width doesn't change with the number of rows.
    // The horizontal one starts off and is switched by LayoutConcordanceColumns.
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setMouseTracking(true);
    tree->setItemDelegate(new TConcordanceDelegate(tree, this));
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::Fixed);
    // Qt's default minimum section size could otherwise widen narrow widget columns beyond the
    // width set for them.
    tree->header()->setMinimumSectionSize(1);
    tree->Model()->SetFlatRows(true);
    // Columns 0 and 1 hold the reference and the verse. Widget columns follow from index 2, so
    // FWidgets[k] sits in column k + 2.
    tree->Model()->SetColumnCount(2);
    tree->Model()->OnInitNode = [this](TovVirtualNode &) { ++FNodesMade; };
    // The cells are drawn by the view; the list's own text is one blank.
    tree->Model()->OnGetText = [](const TovVirtualNode &, int) { return QStringLiteral(" "); };
    // Mouse events arrive at the viewport and key events at the tree, so both are filtered.
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    TimerConcordanceLineHint.setInterval(200);
    TimerConcordanceLineHint.setSingleShot(true);
    connect(&TimerConcordanceLineHint, &QTimer::timeout, this, &TFrameConcordanceView::ShowLineHint);
    connect(tree, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const bool shift = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        // The reference and the verse both open the line, with Ctrl passed along. A click in
        // column 3 goes to FWidgets[1], with Shift passed along.
        if (index.column() <= 1)
            OpenLineVerse(index.row(), QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        else if (size_t(index.column() - 2) < FWidgets.size())
            WidgetClick(FWidgets[size_t(index.column() - 2)], index.row(), shift);
    });
    ApplyColorsAndFont();
    BuildWidgetColumns();
    LayoutConcordanceColumns();
    SetNodeHeight();
}

TFrameConcordanceView::~TFrameConcordanceView() = default;

// Replaces the whole content for a new search. Rows are removed first and added last, so the list
// never asks for a line while the lines and their caches are being exchanged.
void TFrameConcordanceView::Init(const TLXBibleSearchDataStruct &bibleSearchData)
{
    TovVirtualStringTree *tree = ovVirtualStringTree1;
    tree->setUpdatesEnabled(false);
    tree->Model()->SetRootNodeCount(0);
    FNodesMade = 0;
    // These are line numbers of the old result and would mark unrelated lines in the new one.
    FLastHitLine = FLastHitColumn = -1;
    FAudioHighlightIndex = -1;
    ApplyColorsAndFont();
    FLineText.Init(bibleSearchData);
    // FLineText must be initialised first, as the lines are built from the search data it holds.
    FConcordanceLines = BuildConcordanceLines(FLineText.SearchData(), FLineText.StringSearch());
    // One empty slot per line: MeasureLine indexes this cache with the line number and doesn't
    // check the size.
    FLineMeasurementCache.assign(FConcordanceLines.size(), TCachedLineMeasurements());
    // The reference column is as wide as the widest reference among the lines, so new lines need a
    // new measurement.
    FCalcedVerseTagSize = QSize();
    BuildWidgetColumns();
    SetNodeHeight();
    tree->Model()->SetRootNodeCount(int(FConcordanceLines.size()));
    // After the rows: a new row count resets the header's sections.
    LayoutConcordanceColumns();
    tree->setUpdatesEnabled(true);
}

// Applies changed settings to the existing lines without searching again. Widget columns come
// first because the column layout and the row height both go through FWidgets.
void TFrameConcordanceView::UpdateDisplay()
{
    BuildWidgetColumns();
    ApplyColorsAndFont();
    // Cleared here as well because the cached size covers more than the font: an unchanged font
    // would leave it in place.
    FCalcedVerseTagSize = QSize();
    LayoutConcordanceColumns();
    SetNodeHeight();
    ovVirtualStringTree1->viewport()->update();
}

void TFrameConcordanceView::ApplyColorsAndFont()
{
    const QColor background = HighContrast() ? QApplication::palette().color(QPalette::Base)
                                             : ColorFromTColor(VerseListViewProperties.Colors.BackgroundColor);
    QPalette palette = ovVirtualStringTree1->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, ViewTextColor(HighContrast()));
    ovVirtualStringTree1->setPalette(palette);
    setAutoFillBackground(true);
    // The frame gets the same palette as the list, so areas the list doesn't cover match its
    // background.
    setPalette(palette);
    const TPropertiesBaseFont &font = VerseListViewProperties.Font;
    // A size of 0 or less falls back to 12. When the call reports a change, the caches must go,
    // because the keys of the width cache don't contain the font size.
    if (ovVirtualStringTree1->SetFontToScale(font.FontName, font.Size > 0 ? font.Size : 12, GlobalZoomPct))
        ClearCaches();
    // Measuring and drawing start from this copy, so it has to be taken after the new font is set.
    FListFont = ovVirtualStringTree1->font();
}

void TFrameConcordanceView::ClearCaches()
{
    FTextWidthCache.clear();
    // The slots are emptied but not removed, because the cache must keep one per line. An empty
    // slot is measured again on demand.
    std::fill(FLineMeasurementCache.begin(), FLineMeasurementCache.end(), TCachedLineMeasurements());
    FCalcedVerseTagSize = QSize();
}

// --- measuring

int TFrameConcordanceView::TextWidth(const QFont &font, const QString &text) const
{
    // The key combines family, style bits and text; bold italic, for example, gives the style
    // value 3. Size is left out, so widths stay valid for one size only and ClearCaches must run
    // when the size or scale changes.
    uint64_t key = FNV1a64Init();
    FNV1a64UpdateString(font.family(), key);
    const uint8_t style = uint8_t((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0));
    FNV1a64Update(&style, 1, key);
    FNV1a64UpdateString(text, key);
    // Room is made once up front, so the map doesn't rehash repeatedly while a long result is
    // measured.
    if (FTextWidthCache.empty())
        FTextWidthCache.reserve(4096);
    const auto found = FTextWidthCache.find(key);
    if (found != FTextWidthCache.end())
        return found->second;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    FTextWidthCache.emplace(key, width);
    return width;
}

QFont TFrameConcordanceView::LineFont(int verse) const
{
    const TLXBibleModule *bible = SearchData().Bible;
    QFont font = FListFont;
    // The Hebrew font needs both a right-to-left verse and a Bible with Hebrew. Otherwise a
    // Bible's special font applies, and without either, or without a Bible, the list font.
    if (bible && bible->DisplayVerseRTL(verse) && bible->HasHebrew())
        font.setFamily(HebrewFontFamily);
    else if (bible && bible->UsesSpecialFont())
        font.setFamily(bible->SpecialFontName());
    return font;
}

QFont TFrameConcordanceView::SegmentFont(const QFont &lineFont, const TConcordanceSegment &segment) const
{
    QFont font = lineFont;
    if (segment.Hebrew)
        font.setFamily(HebrewFontFamily);
    // Bold and italic are set in both directions, so the segment decides and nothing is inherited
    // from the line font.
    font.setBold(segment.Bold);
    font.setItalic(segment.Italic);
    return font;
}

std::vector<int> TFrameConcordanceView::SegmentWidths(const QFont &lineFont,
                                                      const std::vector<TConcordanceSegment> &segments) const
{
    // Widths keep the order and number of the segments, as measuring and layout pair them by
    // index.
    std::vector<int> widths;
    widths.reserve(segments.size());
    for (const TConcordanceSegment &segment : segments)
        widths.push_back(TextWidth(SegmentFont(lineFont, segment), segment.Text));
    return widths;
}

QString TFrameConcordanceView::BuildConcordanceLineText(int index) const
{
    if (index < 0 || index >= LineCount())
        return QString();
    return FLineText.BuildConcordanceLineText(FConcordanceLines[size_t(index)]);
}

// Fills the slot on first use, so only lines that are asked for cost time. The index must be
// valid; it isn't checked here.
void TFrameConcordanceView::MeasureLine(int index) const
{
    TCachedLineMeasurements &cached = FLineMeasurementCache[size_t(index)];
    if (cached.Width > 0)
        return;
    const TLXBibleModule *bible = SearchData().Bible;
    const std::vector<TConcordanceSegment> segments =
        SplitConcordanceMarkup(BuildConcordanceLineText(index), bible && bible->HasItalics(),
                               VerseListViewProperties.ItalicsMode, FLineText.KeepBracketsForStringSearch());
    // Two pixels at 96 DPI, scaled with the screen: 3 at 144 DPI.
    const int inset = MulDiv(2, CurrentPixelsPerInch(), 96);
    // The row height goes into the match rectangle, which is why SetNodeHeight empties this cache
    // when the height changes.
    const TConcordanceMeasure measure =
        MeasureConcordanceSegments(segments, SegmentWidths(LineFont(GetVerseNumForLine(index)), segments),
                                   ovVirtualStringTree1->DefaultNodeHeight(), inset);
    // A width above 0 marks the slot as filled. A line without text is stored as 1, or it would be
    // measured again on each request.
    cached.Width = std::max(measure.Width, 1);
    cached.MatchCenter = measure.MatchCenter;
    cached.MatchRect = measure.MatchRect;
}

// The reference points into the cache, so it must not be kept across Init, which reassigns the
// slots.
const TCachedLineMeasurements &TFrameConcordanceView::LineMeasurements(int index) const
{
    MeasureLine(index);
    return FLineMeasurementCache[size_t(index)];
}

// Places the segments for the cell's present position. The result is in viewport coordinates and
// changes with scrolling and column width, so only the measurements behind it are cached.
TConcordanceLayout TFrameConcordanceView::LineLayout(int index, std::vector<TConcordanceSegment> *segments) const
{
    const TLXBibleModule *bible = SearchData().Bible;
    // The split uses the same arguments as MeasureLine. With different ones the cached width and
    // match centre would describe other segments than those laid out here.
    std::vector<TConcordanceSegment> own =
        SplitConcordanceMarkup(BuildConcordanceLineText(index), bible && bible->HasItalics(),
                               VerseListViewProperties.ItalicsMode, FLineText.KeepBracketsForStringSearch());
    const int verse = GetVerseNumForLine(index);
    const QFont font = LineFont(verse);
    const TCachedLineMeasurements &measure = LineMeasurements(index);
    TConcordanceLayoutInput input;
    input.Widths = SegmentWidths(font, own);
    const int margin = ovVirtualStringTree1->TextMargin();
    const QRect cell = CellRect(index, 1);
    // The margin comes off both sides: a cell 300 wide with a margin of 4 leaves 292. At least 1
    // remains when the column is narrower than its margins.
    input.Cell = QRect(cell.left() + margin, cell.top(), std::max(cell.width() - 2 * margin, 1), cell.height());
    input.Offset = ConcordanceTextOffset(input.Cell.width(), measure.Width, measure.MatchCenter);
    input.TotalWidth = measure.Width;
    input.EllipsisWidth = TextWidth(font, EllipsisText);
    input.RightToLeft = bible && bible->DisplayVerseRTL(verse);
    TConcordanceLayout layout = LayoutConcordanceSegments(own, input);
    // Handed over only after the layout has read them, so the caller can draw without splitting
    // the line again.
    if (segments)
        *segments = std::move(own);
    return layout;
}

QString TFrameConcordanceView::ReferenceText(int line) const
{
    const int verse = GetVerseNumForLine(line);
    // Later lines of the same verse show a star instead of repeating the reference: verses 7, 7, 9
    // give a reference, a star and a reference.
    if (line > 0 && GetVerseNumForLine(line - 1) == verse)
        return QStringLiteral("*");
    const TLXBibleModule *bible = SearchData().Bible;
    return bible ? bible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber) : QString();
}

QSize TFrameConcordanceView::CalcVerseTagSize() const
{
    // A width above 0 means the size is current. Whatever changes the font, the lines or the
    // reference format must reset it to an empty QSize.
    if (FCalcedVerseTagSize.width() > 0)
        return FCalcedVerseTagSize;
    const QFontMetrics metrics(FListFont);
    // The starting width keeps the column usable when there are no lines or no Bible.
    int width = metrics.horizontalAdvance(QStringLiteral("yY"));
    const TLXBibleModule *bible = SearchData().Bible;
    // Digits of one advance (the usual case) make a reference's width depend only on its book and the shape of its
    // numbers, so each distinct shape is measured once.
    const int zero = metrics.horizontalAdvance(QStringLiteral("0"));
    bool tabular = true;
    for (char16_t d = u'1'; d <= u'9' && tabular; ++d)
        tabular = metrics.horizontalAdvance(QChar(d)) == zero;
    int lastVerse = -1;
    for (const TConcordanceLine &line : FConcordanceLines) {
        // Lines of one verse follow each other, so comparing with the previous verse is enough to
        // skip repeats.
        if (line.Verse == lastVerse || !bible)
            continue;
        lastVerse = line.Verse;
        QString reference = bible->ReadableVerseRef(line.Verse, false, DefaultOmitSingleBookChapterNumber);
        // References ending in 12:34 and 56:78 both become 00:00 and share one entry in the width
        // cache. With digits of unequal width the text stays as it is and is measured separately.
        if (tabular)
            for (QChar &c : reference)
                if (c.isDigit())
                    c = u'0';
        width = std::max(width, TextWidth(FListFont, reference));
    }
    FCalcedVerseTagSize = QSize(width, metrics.height());
    return FCalcedVerseTagSize;
}

// --- columns and rows

void TFrameConcordanceView::LayoutConcordanceColumns()
{
    // The reference and widget columns get the width they need and the verse column takes the
    // rest. At 96 DPI, a viewport of 800 with 120 for references and 60 for widgets leaves 620. A
    // viewport of 300 leaves 120, so the verse column stays at 175 and the horizontal bar is
    // needed.
    TovVirtualStringTree *tree = ovVirtualStringTree1;
    const int dpi = CurrentPixelsPerInch();
    const int margin = tree->TextMargin();
    const int referenceWidth = 2 * margin + CalcVerseTagSize().width() + MulDiv(2, dpi, 96);
    tree->setColumnWidth(0, referenceWidth);
    int widgetsWidth = 0;
    for (size_t k = 0; k < FWidgets.size(); ++k) {
        const int w = WidgetColumnWidth(FWidgets[k]);
        tree->setColumnWidth(int(k + 2), w);
        widgetsWidth += w;
    }
    const int available = tree->viewport()->width() - referenceWidth - widgetsWidth;
    const int minimum = MulDiv(MinVerseColumnWidth, dpi, 96);
    FNeedHorzScrollbar = available < minimum;
    tree->setColumnWidth(1, std::max(available, minimum));
    // Several layouts before the event loop runs again share one queued update. It reads
    // FNeedHorzScrollbar when it runs, so the latest layout counts.
    if (!FScrollBarUpdatePending) {
        // Changing the scroll bar resizes the viewport: apply it once the current layout pass is over.
        FScrollBarUpdatePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the policy changes, so a layout caused by the resulting resize
                // can queue its own update.
                FScrollBarUpdatePending = false;
                ovVirtualStringTree1->setHorizontalScrollBarPolicy(FNeedHorzScrollbar ? Qt::ScrollBarAsNeeded
                                                                                      : Qt::ScrollBarAlwaysOff);
            },
            Qt::QueuedConnection);
    }
}

void TFrameConcordanceView::SetNodeHeight()
{
    // The row fits the tallest of the reference text with its padding and the widget fonts: text
    // of 17 pixels gives 21 at 96 DPI, and a widget font of 24 raises that to 24.
    int height = CalcVerseTagSize().height() + MulDiv(4, CurrentPixelsPerInch(), 96);
    for (const TWidgetColumnInfo &info : FWidgets)
        height = std::max(height, QFontMetrics(WidgetFont(info)).height());
    // An unchanged height is skipped, which saves resetting the rows and measuring the lines
    // again.
    if (height != ovVirtualStringTree1->DefaultNodeHeight()) {
        ovVirtualStringTree1->ResetNodeHeights(height);
        // The match rectangles span the row's height.
        std::fill(FLineMeasurementCache.begin(), FLineMeasurementCache.end(), TCachedLineMeasurements());
    }
}

QRect TFrameConcordanceView::CellRect(int line, int column) const
{
    // The rectangle is in viewport coordinates, so it is valid only until the list scrolls or a
    // column changes.
    const QModelIndex index = ovVirtualStringTree1->Model()->index(line, column);
    return ovVirtualStringTree1->visualRect(index);
}

// --- lines

bool TFrameConcordanceView::FocusVerse(int verseNum, bool scrollTo, bool select, bool middle)
{
    if (FConcordanceLines.empty())
        return false;
    const auto found = std::lower_bound(FConcordanceLines.begin(), FConcordanceLines.end(), verseNum,
                                        [](const TConcordanceLine &line, int verse) { return line.Verse < verse; });
    const int line =
        found == FConcordanceLines.end() ? LineCount() - 1 : int(std::distance(FConcordanceLines.begin(), found));
    TovVirtualStringTree *tree = ovVirtualStringTree1;
    const QModelIndex index = tree->Model()->index(line, 0);
    if (select) {
        tree->setCurrentIndex(index);
        // Selects the complete row, whatever selection the change of current index made by itself.
        tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (scrollTo)
        tree->scrollTo(index, middle ? QAbstractItemView::PositionAtCenter : QAbstractItemView::PositionAtTop);
    // True says that a line was reached, not that it holds the requested verse.
    return true;
}

int TFrameConcordanceView::ActiveOrFirstVisibleLine() const
{
    TovVirtualStringTree *tree = ovVirtualStringTree1;
    // While rows and lines disagree in number, as during Init, row numbers can't be trusted as
    // line numbers.
    if (FConcordanceLines.empty() || tree->Model()->RootNodeCount() != LineCount())
        return -1;
    const QModelIndex top = tree->indexAt(QPoint(1, 1));
    const QModelIndex bottom = tree->indexAt(QPoint(1, tree->viewport()->height() - 2));
    const QModelIndex focused = tree->currentIndex();
    const int focusedLine = focused.isValid() ? focused.row() : -1;
    // With rows at both edges, the focused line counts only if it is in view: rows 10 to 30
    // visible and focus on 50 gives 10.
    if (top.isValid() && bottom.isValid())
        return focusedLine >= top.row() && focusedLine <= bottom.row() ? focusedLine : top.row();
    // With no row at one of the edges, for example when a short list ends above the bottom, the
    // focused line is taken without a visibility check.
    if (focusedLine >= 0)
        return focusedLine;
    return top.isValid() ? top.row() : -1;
}

int TFrameConcordanceView::GetNextLineWithNewVerse(int fromIndex) const
{
    if (fromIndex < 0 || fromIndex >= LineCount())
        return -1;
    const int verse = FConcordanceLines[size_t(fromIndex)].Verse;
    for (int i = fromIndex + 1; i < LineCount(); ++i)
        if (FConcordanceLines[size_t(i)].Verse != verse)
            return i;
    return -1;
}

int TFrameConcordanceView::GetPrevLineWithNewVerse(int fromIndex) const
{
    if (fromIndex < 0 || fromIndex >= LineCount())
        return -1;
    const int verse = FConcordanceLines[size_t(fromIndex)].Verse;
    for (int i = fromIndex - 1; i >= 0; --i)
        if (FConcordanceLines[size_t(i)].Verse != verse)
            return i;
    return -1;
}

int TFrameConcordanceView::GetVerseNumForLine(int index) const
{
    // The -1 for a line outside the list lets callers pass neighbouring or unset line numbers
    // without a check of their own.
    return index >= 0 && index < LineCount() ? FConcordanceLines[size_t(index)].Verse : -1;
}

// Both the line that loses the highlight and the one that gains it are repainted. A value of -1
// removes the highlight, as InvalidateLine ignores it.
void TFrameConcordanceView::SetAudioHighlightIndex(int value)
{
    if (value == FAudioHighlightIndex)
        return;
    const int old = FAudioHighlightIndex;
    FAudioHighlightIndex = value;
    InvalidateLine(old);
    InvalidateLine(value);
}

void TFrameConcordanceView::InvalidateLine(int line)
{
    if (line < 0 || line >= LineCount())
        return;
    QRect row = CellRect(line, 0);
    // Starts from the reference cell for the vertical position and widens it to the full viewport,
    // so that all columns are repainted.
    row.setLeft(0);
    row.setRight(ovVirtualStringTree1->viewport()->width());
    ovVirtualStringTree1->viewport()->update(row);
}

// --- drawing

void TFrameConcordanceView::DrawCell(QPainter *painter, const QStyleOptionViewItem &option, int line, int column) const
{
    if (line < 0 || line >= LineCount())
        return;
    const QRect cell = option.rect;
    // Backgrounds go first, as the text is drawn over them. The audio highlight takes precedence,
    // so such a line gets no high contrast frame.
    if (line == FAudioHighlightIndex)
        painter->fillRect(cell, ColorFromTColor(MiscColors.HilightAudioVerseColor));
    else if (HighContrast() && option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        painter->save();
        painter->setPen(QApplication::palette().color(QPalette::Highlight));
        // Qt draws a one pixel outline just beyond the right and bottom of the rectangle, so it is
        // made smaller to stay inside the cell.
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
        painter->restore();
    }
    if (column == 0)
        DrawReference(painter, cell, line);
    else if (column == 1)
        DrawVerse(painter, cell, line);
    else
        DrawWidget(painter, cell, line, column);
}

void TFrameConcordanceView::DrawReference(QPainter *painter, const QRect &cell, int line) const
{
    QFont font = FListFont;
    const bool hovered = line == FLastHitLine;
    // The line under the mouse looks like a link. In high contrast only the underline shows this,
    // because the colour stays the system's text colour.
    font.setUnderline(hovered);
    painter->setFont(font);
    painter->setPen(hovered && !HighContrast() ? ColorFromTColor(DefaultColors.LinkColor)
                                               : ViewTextColor(HighContrast()));
    const int margin = ovVirtualStringTree1->TextMargin();
    painter->drawText(cell.adjusted(margin, 0, -margin, 0), Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      ReferenceText(line));
}

void TFrameConcordanceView::DrawVerse(QPainter *painter, const QRect &cell, int line) const
{
    std::vector<TConcordanceSegment> segments;
    const TConcordanceLayout layout = LineLayout(line, &segments);
    const TCachedLineMeasurements &measure = LineMeasurements(line);
    const int margin = ovVirtualStringTree1->TextMargin();
    const QRect textCell(cell.left() + margin, cell.top(), std::max(cell.width() - 2 * margin, 1), cell.height());
    // The same calculation as in LineLayout. The two must agree, or the match background would lie
    // beside the words it belongs to.
    const int offset = ConcordanceTextOffset(textCell.width(), measure.Width, measure.MatchCenter);
    painter->save();
    painter->setClipRect(cell);
    // The stored rectangle is relative to the start of the text and the top of the row: with the
    // text cell at 130 and an offset of -40 it moves right by 90. It is filled before the text,
    // which would otherwise be covered.
    if (!measure.MatchRect.isEmpty())
        painter->fillRect(measure.MatchRect.translated(textCell.left() + offset, cell.top()),
                          HighContrast() ? QApplication::palette().color(QPalette::Highlight)
                                         : ColorFromTColor(MiscColors.KeyHilightColor));
    const QFont lineFont = LineFont(GetVerseNumForLine(line));
    const QColor textColor = ViewTextColor(HighContrast());
    const QColor strongsColor = ColorFromTColor(VerseListViewProperties.BibleColors.StrongsLinkColor);
    const QColor matchColor = QApplication::palette().color(QPalette::HighlightedText);
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip;
    for (size_t i = 0; i < segments.size() && i < layout.Places.size(); ++i) {
        const TConcordanceSegmentPlace &place = layout.Places[i];
        if (place.Draw == csdHidden)
            continue;
        const TConcordanceSegment &segment = segments[i];
        painter->setFont(SegmentFont(lineFont, segment));
        QColor color = segment.Color == cscStrongs ? strongsColor : textColor;
        // In high contrast the match lies on the system highlight colour, so its text takes the
        // matching colour, even over the one for Strong's links.
        if (segment.InMatch && HighContrast())
            color = matchColor;
        painter->setPen(color);
        const QRect at(place.Left, cell.top(), place.Width, cell.height());
        // A segment that is only partly visible is cut at the visible edges. The clip is
        // intersected with the cell's own, and the inner save and restore bring that one back for
        // the next segment.
        if (place.Draw == csdClipped) {
            painter->save();
            painter->setClipRect(
                QRect(layout.VisibleLeft, cell.top(), layout.VisibleRight - layout.VisibleLeft, cell.height()),
                Qt::IntersectClip);
            painter->drawText(at, flags, segment.Text);
            painter->restore();
        } else {
            painter->drawText(at, flags, segment.Text);
        }
    }
    // The loop leaves the last segment's font and colour behind. The ellipses were measured with
    // the line font, so it is set again, and a negative position means that side needs none.
    painter->setFont(lineFont);
    painter->setPen(textColor);
    const int ellipsisWidth = TextWidth(lineFont, EllipsisText);
    if (layout.LeftEllipsisAt >= 0)
        painter->drawText(QRect(layout.LeftEllipsisAt, cell.top(), ellipsisWidth, cell.height()), flags, EllipsisText);
    if (layout.RightEllipsisAt >= 0)
        painter->drawText(QRect(layout.RightEllipsisAt, cell.top(), ellipsisWidth, cell.height()), flags, EllipsisText);
    painter->restore();
}

// --- events

void TFrameConcordanceView::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    // The cached values are pixel widths at the old scale, and the scale isn't part of their keys.
    ClearCaches();
}

void TFrameConcordanceView::FixAlignment()
{
    // Forces the reference column to be measured again even if ApplyColorsAndFont finds the font
    // unchanged.
    FCalcedVerseTagSize = QSize();
    ApplyColorsAndFont();
    LayoutConcordanceColumns();
    SetNodeHeight();
}

void TFrameConcordanceView::HighContrastChanged()
{
    // Colours don't affect widths, so a repaint is enough and the measured lines are kept, unless
    // the font changed too.
    ApplyColorsAndFont();
    ovVirtualStringTree1->viewport()->update();
}

void TFrameConcordanceView::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    // A new style can bring its own palette, so the view's colours are set again. Setting a
    // palette raises a different event type, so this doesn't call itself.
    if (event->type() == QEvent::StyleChange)
        ApplyColorsAndFont();
}

void TFrameConcordanceView::showEvent(QShowEvent *event)
{
    TovDPIAwareFrame_Base::showEvent(event);
    // Settings may have changed while the view was hidden, and the viewport may only now have its
    // real width, so everything is laid out again.
    UpdateDisplay();
}
