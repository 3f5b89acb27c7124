// A tag cloud drawn with QPainter: words in centred rows, larger and in a stronger colour the larger their value,
// with a hover look, clicks with their modifier keys and hints.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

// One word of the cloud.
struct TTagCloudItem
{
    QString Caption;
    int Value = 0;
};

// The colours of a cloud: background, the text of the high-contrast drawing and six ranges from the lowest values to
// the highest.
struct TTagCloudColors
{
    QColor Background;
    QColor Font;
    std::array<QColor, 6> Ranges;
};

// Height-for-width: placed in a scroll area it grows downwards as its rows need. Main thread only.
class TTagCloud : public QWidget
{
    Q_OBJECT

public:
    explicit TTagCloud(QWidget *parent = nullptr);

    // --- items (changes inside BeginUpdate/EndUpdate are laid out once, at the end)
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Add(const QString &caption, int value);
    // Alphabetical by caption, ignoring case, by the user's locale.
    void Sort();
    int Count() const { return int(FItems.size()); }
    const std::vector<TTagCloudItem> &Items() const { return FItems; }

    // --- look
    // Font sizes in points of the lowest and the highest values.
    void SetFontSizes(int baseSize, int maxSize);
    int BaseFontSize() const { return FBaseFontSize; }
    int MaxFontSize() const { return FMaxFontSize; }
    // Values are mapped to sizes and colours by their logarithm instead of linearly.
    void SetLogScale(bool value);
    bool LogScale() const { return FLogScale; }
    void SetColors(const TTagCloudColors &colors);
    const TTagCloudColors &Colors() const { return FColors; }
    void SetFontName(const QString &name);
    // Every word in the font colour, for high contrast.
    void SetPlainDrawing(bool value);
    // Drawn with antialiasing (pictures of the cloud) or as the desktop draws text.
    void SetAntialiased(bool value);

    // --- state and geometry
    // The item under the pointer; -1 when none.
    int HoverItem() const { return FHoverItem; }
    void ClearHoverItem();
    // The item at a point of the widget; -1 when none.
    int ItemAt(const QPoint &point) const;
    // Where the item lies in the widget (empty for an index out of range).
    QRect ItemRect(int index) const;
    // The font an item is drawn with when not hovered.
    QFont ItemFont(int index) const;
    // The colour an item is drawn with.
    QColor ItemColor(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {50, 20}; }

    // The hint of an item as rich text; empty shows none.
    std::function<QString(int index)> OnTagHint;

Q_SIGNALS:
    void TagClicked(int index, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct TLaidOutItem
    {
        QRect Rect;
        QFont Font;
        QColor Color;
    };
    double Fraction(int value) const;
    QFont FontFor(int value) const;
    std::vector<TLaidOutItem> Layout(int width, int &height) const;
    void Relayout();
    void SetHoverItem(int index);

    std::vector<TTagCloudItem> FItems;
    std::vector<TLaidOutItem> FLaidOut;
    TTagCloudColors FColors;
    QString FFontName;
    int FBaseFontSize = 9;
    int FMaxFontSize = 50;
    int FMinValue = 0;
    int FMaxValue = 0;
    int FLaidOutHeight = 0;
    int FUpdateCount = 0;
    int FHoverItem = -1;
    bool FLogScale = true;
    bool FPlainDrawing = false;
    bool FAntialiased = false;
};
