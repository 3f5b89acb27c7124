// The concordance view: a search result as keyword-in-context lines, one per match, with the match centred on a
// highlighted background, the verse reference in front and clickable verse widgets behind.
#pragma once

#include "panels/lxConcordanceLines.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QFont>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <unordered_map>
#include <vector>

class QPainter;
class QStyleOptionViewItem;
class TovVirtualStringTree;

enum TWidgetColumnWidget : uint8_t { wSync, wTVG, wRelated, wCopy, wPlay, wFav };

// The widget of one list column (column k + 2 for element k).
struct TWidgetColumnInfo
{
    TWidgetColumnWidget Widget = wSync;
    // Which favourite-commentary setting (0 to 2), wFav only.
    int FavIndex = 0;
    // The glyph, from the program's symbol table.
    QString Caption() const;
    bool operator==(const TWidgetColumnInfo &) const = default;
};
using TWidgetColumns = std::vector<TWidgetColumnInfo>;

// The widget columns the settings ask for now; playHandler: the host can play audio; audioHasTiming: the player has
// audio with verse timing.
TWidgetColumns BuildConcordanceWidgets(bool playHandler, bool audioHasTiming);

// A line's measurements, made once.
struct TCachedLineMeasurements
{
    int Width = 0;
    int MatchCenter = 0;
    QRect MatchRect;
};

class TFrameConcordanceView : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameConcordanceView(QWidget *owner = nullptr);
    ~TFrameConcordanceView() override;

    // Rebuilds every line from a finished search.
    void Init(const TLXBibleSearchDataStruct &bibleSearchData);
    // Rebuilds the widget columns, colours, fonts and layout after a change of display settings or zoom.
    void UpdateDisplay();
    // Goes to the first line whose verse is at or after verseNum (the last line when none is); False without lines.
    bool FocusVerse(int verseNum, bool scrollTo, bool select, bool middle);
    int ActiveOrFirstVisibleLine() const;
    int ActiveOrFirstVisibleVerseNumber() const { return GetVerseNumForLine(ActiveOrFirstVisibleLine()); }
    int GetNextLineWithNewVerse(int fromIndex) const;
    int GetPrevLineWithNewVerse(int fromIndex) const;
    int GetVerseNumForLine(int index) const;
    int LineCount() const { return int(FConcordanceLines.size()); }
    const TConcordanceLine &Line(int index) const { return FConcordanceLines[size_t(index)]; }
    // The marked-up text of a line (as drawn).
    QString BuildConcordanceLineText(int index) const;

    int AudioHighlightIndex() const { return FAudioHighlightIndex; }
    void SetAudioHighlightIndex(int value);
    bool AudioWidgetsLoaded() const { return FAudioWidgetsLoaded; }
    const TWidgetColumns &Widgets() const { return FWidgets; }
    const TLXBibleSearchDataStruct &SearchData() const { return FLineText.SearchData(); }

    TovVirtualStringTree *Tree() const { return ovVirtualStringTree1; }
    // The list rectangle of a line's cell in a column (viewport coordinates).
    QRect CellRect(int line, int column) const;
    // How many line nodes the list has made (only those it has shown or been asked about).
    int NodesMade() const { return FNodesMade; }
    // The layout the line is drawn with in a cell of the current width.
    TConcordanceLayout LineLayout(int index, std::vector<TConcordanceSegment> *segments = nullptr) const;
    const TCachedLineMeasurements &LineMeasurements(int index) const;

    // The play widget was clicked: line and whether Shift was held.
    std::function<void(int lineIndex, bool shiftClicked)> OnConcordancePlayAudio;
    // Right button released: line index (-1 below the lines) and the pointer in list coordinates.
    std::function<void(QObject *sender, int lineIndex, int x, int y)> OnConcordanceLineRightClick;

    // Paints one cell (the list's delegate calls it).
    void DrawCell(QPainter *painter, const QStyleOptionViewItem &option, int line, int column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ScaleChanged(int m, int d) override;
    void FixAlignment() override;
    void HighContrastChanged() override;
    void changeEvent(QEvent *event) override;
    // Colours, fonts and widgets as the settings are now: they may have changed while the view was hidden (a panel
    // reloads only the view it shows).
    void showEvent(QShowEvent *event) override;

private:
    // --- lines and drawing
    void ApplyColorsAndFont();
    void ClearCaches();
    QFont LineFont(int verse) const;
    QFont SegmentFont(const QFont &lineFont, const TConcordanceSegment &segment) const;
    int TextWidth(const QFont &font, const QString &text) const;
    std::vector<int> SegmentWidths(const QFont &lineFont, const std::vector<TConcordanceSegment> &segments) const;
    void MeasureLine(int index) const;
    QSize CalcVerseTagSize() const;
    QString ReferenceText(int line) const;
    void DrawReference(QPainter *painter, const QRect &cell, int line) const;
    void DrawVerse(QPainter *painter, const QRect &cell, int line) const;
    void LayoutConcordanceColumns();
    void SetNodeHeight();
    void InvalidateLine(int line);

    // --- widgets, hover and clicks (the widgets' file)
    void BuildWidgetColumns();
    QFont WidgetFont(const TWidgetColumnInfo &info) const;
    int WidgetColumnWidth(const TWidgetColumnInfo &info) const;
    void DrawWidget(QPainter *painter, const QRect &cell, int line, int column) const;
    bool WidgetDimmed(const TWidgetColumnInfo &info, int verse) const;
    QString WidgetHint(const TWidgetColumnInfo &info, int verse) const;
    void WidgetClick(const TWidgetColumnInfo &info, int line, bool shift);
    void OpenLineVerse(int line, bool ctrl);
    void TrackConcordanceHover(QPoint pos);
    void ShowLineHint();
    void MousePress(QMouseEvent *event);
    void MouseRelease(QMouseEvent *event);
    bool KeyPress(QKeyEvent *event);
    int LineAt(QPoint pos) const;
    int ColumnAt(QPoint pos) const;

    TovVirtualStringTree *ovVirtualStringTree1;
    QTimer TimerConcordanceLineHint;
    bool FInMouseLeftDown = false;
    std::vector<TConcordanceLine> FConcordanceLines;
    TConcordanceLineText FLineText;
    mutable QSize FCalcedVerseTagSize;
    TWidgetColumns FWidgets;
    int FLastHitLine = -1;
    int FLastHitColumn = -1;
    QPoint FLastHitPos;
    bool FAudioWidgetsLoaded = false;
    int FAudioHighlightIndex = -1;
    mutable std::vector<TCachedLineMeasurements> FLineMeasurementCache;
    mutable std::unordered_map<uint64_t, int> FTextWidthCache;
    bool FNeedHorzScrollbar = false;
    bool FScrollBarUpdatePending = false;
    int FNodesMade = 0;
    QFont FListFont;
};
