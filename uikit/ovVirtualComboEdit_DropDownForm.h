// The drop-down list window of the virtual combo edit: a frameless window that never takes the focus, over a list of
// any length whose texts are asked for only for the rows being painted.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TovSlideAnimation;
class TovShadowWindow;
class TovFormVCEDropDown;

// How a row is drawn: selected, focused, under the mouse.
enum TovOwnerDrawStateFlag { odSelected = 0x1, odFocused = 0x2, odHotLight = 0x4 };
Q_DECLARE_FLAGS(TovOwnerDrawState, TovOwnerDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TovOwnerDrawState)

// Draws row index into rect; the owner's drawing replaces the list's own.
using TovVCEDrawItemEvent =
    std::function<void(QPainter &canvas, const QRect &rect, TovOwnerDrawState state, int index)>;
// The list is about to close without a choice; the handler may keep it open (shouldHideList False) or ask for the
// focus to move to the clicked control (forwardFocus).
using TovVCECancelListQueryEvent =
    std::function<void(bool mouseOutside, QWidget *clickedControl, bool &shouldHideList, bool &forwardFocus)>;

// A piece of a row's text, drawn bold or not.
struct TovTextPiece
{
    QString Text;
    bool Bold = false;
    bool operator==(const TovTextPiece &other) const = default;
};
// text split at every occurrence of bold (found ignoring case, left to right, each search resuming after the last
// occurrence): the occurrences bold, the rest normal. One normal piece when bold is empty or absent.
std::vector<TovTextPiece> BoldPieces(const QString &text, const QString &bold);

// A list model of a number of rows and nothing else; texts come from OnData when a row is painted.
class TovVCEListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    int Count() const { return FCount; }
    void SetCount(int count);
    // The text of a row; asked only for rows being painted (and matched).
    std::function<QString(int index)> OnData;
    // How often OnData was asked (for tests of the virtual list).
    int DataRequests() const { return FDataRequests; }

private:
    int FCount = 0;
    mutable int FDataRequests = 0;
};

// The list of the drop-down: the edit keeps the focus, so the list only follows the mouse and is moved by the
// window's Select* operations. A press on a row makes it the active row; releasing on a row chooses the active row;
// releasing elsewhere chooses nothing.
class TovVCEListBox : public QListView
{
    Q_OBJECT

public:
    explicit TovVCEListBox(TovFormVCEDropDown *owner);

    TovVCEListModel *Model() const { return FModel; }
    int Count() const { return FModel->Count(); }
    // The active row, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The first visible row.
    int TopIndex() const;
    void SetTopIndex(int index);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    // Rows that fit the client area.
    int VisibleRows() const;
    int HoverItemIndex() const { return FHoveringItem; }
    void ClearHover();
    // The row at a point of the viewport, -1 for none.
    int RowAt(const QPoint &point) const;

Q_SIGNALS:
    void ItemSelect(int itemIndex, Qt::KeyboardModifiers shift);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateHoverItem(const QPoint &point);
    void InvalidateRow(int row);

    TovVCEListModel *FModel;
    int FItemIndex = -1;
    int FHoveringItem = -1;
    int FItemHeight = 16;
    QPoint FLastMousePos{-1, -1};
};

// The drop-down window. Shown, it watches the whole application: a press anywhere outside it is swallowed and
// cancels the list (the handler may keep it open); the application losing activation cancels it too. With Sizable it
// has a band and a grip at the bottom that resize it (by our own code: no window manager moves it).
class TovFormVCEDropDown : public QWidget
{
    Q_OBJECT

public:
    // owner is the edit whose font the list takes; the window is destroyed with it.
    explicit TovFormVCEDropDown(QWidget *owner);
    ~TovFormVCEDropDown() override;

    TovVCEListBox *vListBox() const { return FvListBox; }
    QWidget *OwnerEdit() const { return FOwner; }

    // The active row: the last chosen one while hidden, the list's while shown. Writing scrolls to it too.
    int ActiveSelection() const;
    void SetActiveSelection(int value);
    int ListItemHeight() const { return FvListBox->ItemHeight(); }
    // -1: from the font (the height of a blank plus 2 scaled pixels).
    void SetListItemHeight(int value);
    QString BoldText() const { return FBoldText; }
    void SetBoldText(const QString &value) { FBoldText = value; }
    void SetCustomDrawItem(TovVCEDrawItemEvent handler);
    bool HasCustomDrawItem() const { return bool(FCustomDrawItem); }
    bool Sizable() const { return FSizeable; }
    void SetSizable(bool value);
    // The user is dragging the window's size.
    bool Sizing() const { return FSizing; }
    bool UseTheme() const { return FUseTheme; }

    void SetCount(int count);
    int Count() const { return FvListBox->Count(); }
    void SetOnData(std::function<QString(int index)> handler);

    // Fits the window to maxHeight or its rows, whichever is less; with Sizable returns maxHeight and changes
    // nothing. Returns the window's height.
    int AdjustHeight(int maxHeight);
    // The same fit for count rows (0 counts as one), sizable or not.
    void PreAdjustHeight(int maxHeight, int count);

    // Keyboard movement (the edit keeps the focus and calls these); each clears the hover row.
    void SelectDown();
    void SelectUp();
    void SelectPageDown();
    void SelectPageUp();

    // Shows the window at bounds (screen coordinates) without taking the focus; slides open with animate.
    void ShowAt(const QRect &bounds, bool animate);
    // Closes without a choice (see OnDropDownCancelled).
    void CancelList(bool mouseOutside);
    // Closes with a choice.
    void ItemSelect(int itemIndex, Qt::KeyboardModifiers shift);
    // Re-reads the row colours from the palette and the desktop's high contrast.
    void UpdateColors();

    // The grip's and the band's rectangles (window coordinates) while Sizable.
    QRect GripRect() const;
    QRect BandRect() const;
    int GripSize() const;

    TovVCECancelListQueryEvent OnDropDownCancelled;

    QColor LIST_WINDOWCOLOR, LIST_TEXTCOLOR, LIST_TEXTHIGHLIGHTCOLOR, LIST_HOTBGCOLOR, LIST_HOTTEXTCOLOR,
        LIST_SELECTEDBGCOLOR;

    // Draws a row as the list does (or through the owner's drawing); called by the list's delegate.
    void DrawListItem(QPainter &painter, const QRect &rect, TovOwnerDrawState state, int index) const;

Q_SIGNALS:
    void ItemSelected(int itemIndex, Qt::KeyboardModifiers shift);
    // The user finished resizing: the window's new width and height.
    void DropDownUserSized(int width, int height);
    // The window was hidden, whatever the reason.
    void DropDownHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum TSizingPart { spNone, spGrip, spBand };

    void ApplyLayout();
    int ChromeHeight() const;
    void CancelListAt(bool mouseOutside, const QPoint &globalPos);
    void StopWatching();
    void ApplicationStateChanged(Qt::ApplicationState state);
    bool IsInside(QObject *object) const;
    TSizingPart PartAt(const QPoint &point) const;
    void UpdateShadow();
    int MinimumWidth() const;

    QPointer<QWidget> FOwner;
    TovVCEListBox *FvListBox;
    int FLastItemSelect = -1;
    QString FBoldText;
    TovVCEDrawItemEvent FCustomDrawItem;
    int FListItemHeight = -1;
    bool FSizeable = false;
    bool FSizing = false;
    bool FUseTheme = true;
    bool FWatching = false;
    bool FSwallowRelease = false;
    TSizingPart FSizingPart = spNone;
    QPoint FSizingStart;
    QRect FSizingStartGeometry;
    TovSlideAnimation *FAnimation; // a child object
    std::unique_ptr<TovShadowWindow> FShadow;
};

// Draws the list's rows through its window.
class TovVCEItemDelegate : public QStyledItemDelegate
{
public:
    explicit TovVCEItemDelegate(TovFormVCEDropDown *form) : QStyledItemDelegate(form), FForm(form) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TovFormVCEDropDown *FForm;
};
