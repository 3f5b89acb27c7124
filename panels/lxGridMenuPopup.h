// A drop-down menu of short items laid out in columns (books of the Bible, chapter numbers), with forced column
// breaks and the current item framed, and the tool button that opens it.
#pragma once

#include <QString>
#include <QToolButton>
#include <QWidget>

#include <vector>

// Where an item sits relative to the one before it.
enum TlxGridBreak {
    gbNone,     // below it, in the same column
    gbColumn,   // at the top of a new column
    gbBarColumn // at the top of a new column, after a separating bar
};

// A popup window (Qt::Popup) that does not block: it shows, the user picks with the mouse or the keyboard
// (arrows, Home, End, Enter, Space; Escape closes), and ItemClicked reports the pick after the window closed.
// Items are owner-drawn: the hot item in the style's highlight, the current item framed in its text colour.
class TlxGridMenuPopup : public QWidget
{
    Q_OBJECT

public:
    explicit TlxGridMenuPopup(QWidget *owner);

    void Clear();
    void AddItem(const QString &Caption, int Tag, TlxGridBreak Break = gbNone);
    int Count() const { return static_cast<int>(FItems.size()); }
    QString ItemCaption(int Index) const;
    int ItemTag(int Index) const;
    // The index of the first item with the tag, or -1.
    int IndexOfTag(int Tag) const;
    // The item whose tag this is gets the frame; -1 for none.
    int CurrentTag() const { return FCurrentTag; }
    void SetCurrentTag(int Tag);
    // The item under the mouse or chosen by the keyboard; -1 for none.
    int HotIndex() const { return FHotIndex; }
    // Column (0-based) of an item, and the number of columns.
    int ItemColumn(int Index) const;
    int ColumnCount() const;
    // An item's rectangle in the popup's coordinates (empty for an index out of range).
    QRect ItemRect(int Index) const;

    // Shows the popup below the anchor (above it, or beside it, when the screen has no room) with the current item
    // hot. Returns at once.
    void PopupAt(QWidget *Anchor);
    // Closes the popup as the user would, and reports the item (nothing for an index out of range).
    void ChooseItem(int Index);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user picked the item with this tag; the popup is closed already.
    void ItemClicked(int Tag);
    // The popup closed, with or without a pick.
    void Closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct TItem
    {
        QString Caption;
        int Tag = 0;
        TlxGridBreak Break = gbNone;
        QRect Rect;
    };

    void Layout();
    int ItemMargin() const;
    int BarWidth() const;
    int IndexAt(const QPoint &Pos) const;
    void SetHotIndex(int Index);
    // The item in the neighbouring column (Step -1 or 1) nearest to the hot item's row; -1 when none.
    int NeighbourInColumn(int Step) const;

    std::vector<TItem> FItems;
    // The x positions of the separating bars.
    std::vector<int> FBars;
    QSize FContentSize;
    int FCurrentTag = -1;
    int FHotIndex = -1;
    bool FLaidOut = false;
};

// A tool button with a drop-down arrow that opens a grid menu when pressed (or by OpenPopup, as if pressed).
// AboutToPopup comes first, so that the owner fills the menu for the moment of opening.
class TlxGridMenuButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TlxGridMenuButton(QWidget *parent);

    TlxGridMenuPopup *GridMenu() const { return FPopup; }
    void OpenPopup();

Q_SIGNALS:
    void AboutToPopup();

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;

private:
    TlxGridMenuPopup *FPopup;
};
