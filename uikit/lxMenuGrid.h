// A grid of captions for drop-down menus: items laid out in columns with forced column breaks (optionally with a bar
// before the new column), the current item framed, chosen by click or keys.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;
class QPainter;

class TlxMenuGrid : public QWidget
{
    Q_OBJECT

public:
    struct TItem
    {
        QString Caption;
        // This item starts a new column; with Bar a vertical bar separates it from the column before.
        bool ColumnBreak = false;
        bool Bar = false;
        // A disabled item is drawn greyed and cannot be chosen.
        bool Enabled = true;
        // The owner's value for the item (a verse, a colour).
        int Tag = 0;
        // Shown as the tool tip of the item.
        QString Hint{};
    };
    // Draws an item in place of its caption: painter, item index, its rectangle, and whether it is hot. Returns
    // False to have the caption drawn as usual.
    using TPaintItemHook = std::function<bool(QPainter &painter, int index, const QRect &rect, bool hot)>;

    explicit TlxMenuGrid(QWidget *parent = nullptr);

    void SetItems(std::vector<TItem> items);
    const std::vector<TItem> &Items() const { return FItems; }
    // The framed item; -1 for none.
    int CurrentItem() const { return FCurrentItem; }
    void SetCurrentItem(int index);
    // The item under a point of the widget, or -1.
    int ItemAt(const QPoint &pos) const;
    QRect ItemRect(int index) const;

    QSize sizeHint() const override;

    // The owner's drawing of items, and the least size of every item (both before SetItems).
    TPaintItemHook PaintItem;
    QSize MinItemSize;

    // Puts a grid into menu as its only content; a choice closes the menu (and its parents) and emits ItemChosen.
    static TlxMenuGrid *AddToMenu(QMenu *menu, std::vector<TItem> items, int currentItem);

Q_SIGNALS:
    void ItemChosen(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void Layout();
    // The item of the same row in the next column to the right or left, else that column's last; index itself when
    // there is no such column.
    int SameRowInNextColumn(int index, bool right) const;
    void Choose(int index);

    std::vector<TItem> FItems;
    std::vector<QRect> FRects;
    std::vector<int> FBarX;
    QSize FSize;
    int FCurrentItem = -1;
    int FHotItem = -1;
};
