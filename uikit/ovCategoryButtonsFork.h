// A scrollable list of buttons grouped under collapsible category headers (the library-module chooser), with
// keyboard navigation, drag reordering and copying, in-place caption editing and hints.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMimeData;
class QPainter;
class TPngImageList;
class TovCategoryButtons;
class TButtonCategory;
class TButtonCategories;
class TButtonItem;

enum TCatButtonFlow { cbfVertical, cbfHorizontal };

enum TCatButtonOption {
    boAllowReorder = 0x1,
    boAllowCopyingButtons = 0x2,
    boFullSize = 0x4,
    boGradientFill = 0x8,
    boShowCaptions = 0x10,
    boVerticalCategoryCaptions = 0x20,
    boBoldCaptions = 0x40,
    boUsePlusMinus = 0x80,
    boCaptionOnlyBorder = 0x100
};
Q_DECLARE_FLAGS(TCatButtonOptions, TCatButtonOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCatButtonOptions)

enum TButtonDrawStateFlag {
    bdsSelected = 0x1,
    bdsHot = 0x2,
    bdsFocused = 0x4,
    bdsDown = 0x8,
    bdsDragged = 0x10,
    bdsInsertLeft = 0x20,
    bdsInsertTop = 0x40,
    bdsInsertRight = 0x80,
    bdsInsertBottom = 0x100
};
Q_DECLARE_FLAGS(TButtonDrawState, TButtonDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TButtonDrawState)

enum TGradientDirection { gdHorizontal, gdVertical };

// Scroll codes of ApplyScrollCode (the system's scroll-bar codes).
enum TScrollCode {
    scLineUp = 0,
    scLineDown = 1,
    scPageUp = 2,
    scPageDown = 3,
    scPosition = 4,
    scTrack = 5,
    scTop = 6,
    scBottom = 7
};

// The dark sign of the colour shifts: +1 in a dark style, -1 otherwise.
int CategoryButtonsDarkSign();
// Colour c with its luminance shifted by amount steps of the 0-240 scale (negative: darker).
QColor ShiftLuminance(const QColor &c, int amount);

// A button or a category.
class TBaseItem
{
public:
    virtual ~TBaseItem() = default;
    TBaseItem(const TBaseItem &) = delete;
    TBaseItem &operator=(const TBaseItem &) = delete;

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    // A payload the owner may attach (copied by Assign).
    std::shared_ptr<void> InterfaceData;

    // The item's rectangle in client coordinates, or (-1, -1, -1, -1) as an empty rectangle.
    virtual QRect GetBounds() const = 0;
    virtual void ScrollIntoView() = 0;
    // Starts editing the caption in place; whether editing started.
    bool EditText();
    void EndEdit(bool cancel);
    // The item step places further or back in the same collection (0 counts as 1), or none past either end.
    TBaseItem *NextSibling(int step = 1) const;
    TBaseItem *PreviousSibling(int step = 1) const;
    int Index() const;
    virtual TovCategoryButtons *CategoryButtons() const = 0;

protected:
    TBaseItem() = default;
    virtual void Changed() = 0;
    virtual const std::vector<std::unique_ptr<TBaseItem>> *Siblings() const = 0;

private:
    QString FCaption;
};

// A button: caption, hint, image, click handler or linked action, and the owner's data.
class TButtonItem : public TBaseItem
{
public:
    explicit TButtonItem(TButtonCategory *category);
    ~TButtonItem() override;

    TButtonCategory *Category() const { return FCategory; }
    TovCategoryButtons *CategoryButtons() const override;
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &value) { FHint = value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    void *Data = nullptr;
    std::function<void(TovCategoryButtons *sender)> OnClick;
    // Links an action: its text, tool tip (and changes to them) become the caption and hint; a click triggers it.
    QAction *Action() const { return FAction; }
    void SetAction(QAction *action);

    // Copies caption, image index, hint, data and the payload (not the action or the click handler).
    void Assign(const TButtonItem &source);
    QRect GetBounds() const override;
    void ScrollIntoView() override;

protected:
    void Changed() override;
    const std::vector<std::unique_ptr<TBaseItem>> *Siblings() const override;

private:
    friend class TButtonCollection;
    void ActionChange();

    TButtonCategory *FCategory;
    QString FHint;
    int FImageIndex = -1;
    QPointer<QAction> FAction;
    QMetaObject::Connection FActionChanged;
};

// The buttons of a category.
class TButtonCollection
{
public:
    explicit TButtonCollection(TButtonCategory *category) : FCategory(category) {}
    ~TButtonCollection();

    int Count() const { return int(FItems.size()); }
    TButtonItem *Items(int index) const;
    TButtonItem *Add();
    // Moves item (a new one when null) into this collection at index (the end when negative); returns it.
    TButtonItem *AddItem(TButtonItem *item, int index);
    TButtonItem *Insert(int index) { return AddItem(nullptr, index); }
    void Delete(int index);
    void Clear();
    int IndexOf(const TButtonItem *item) const;
    // Moves an item to another index within the collection.
    void Move(int from, int to);

private:
    friend class TButtonItem;
    friend class TBaseItem;
    TButtonCategory *FCategory;
    std::vector<std::unique_ptr<TBaseItem>> FItems;
};

// A category: a band with caption and expand glyph, and its buttons.
class TButtonCategory : public TBaseItem
{
public:
    explicit TButtonCategory(TButtonCategories *collection);
    ~TButtonCategory() override;

    TButtonCategories *Collection() const { return FCollection; }
    TovCategoryButtons *CategoryButtons() const override;
    TButtonCollection &Items() { return FItems; }
    const TButtonCollection &Items() const { return FItems; }

    bool Collapsed() const { return FCollapsed; }
    // Relays out; an expanded category scrolls itself into view; OnCategoryCollapase either way.
    void SetCollapsed(bool value);
    const QColor &Color() const { return FColor; }
    void SetColor(const QColor &value);
    // An invalid colour stands for none (clNone).
    const QColor &GradientColor() const { return FGradientColor; }
    void SetGradientColor(const QColor &value);
    const QColor &TextColor() const { return FTextColor; }
    void SetTextColor(const QColor &value);
    void *Data = nullptr;
    int Start() const { return FStart; }
    int End() const { return FEnd; }

    // Moves the category to another index; it scrolls into view and OnReorderCategory reports the category that
    // was at the target index.
    void SetIndex(int value);
    // The first button with exactly this caption, then the first equal ignoring case; -1 for none.
    int IndexOf(const QString &caption) const;
    void Assign(const TButtonCategory &source);
    QRect GetBounds() const override;
    QRect GetButtonRect(bool buttonOnly) const;
    void ScrollIntoView() override;

protected:
    void Changed() override;
    const std::vector<std::unique_ptr<TBaseItem>> *Siblings() const override;

private:
    friend class TovCategoryButtons;
    friend class TButtonCategories;
    TButtonCategories *FCollection;
    bool FCollapsed = false;
    QColor FColor;
    QColor FGradientColor;
    QColor FTextColor;
    TButtonCollection FItems;
    int FStart = 0;
    int FEnd = 0;
};

// The categories of the control.
class TButtonCategories
{
public:
    explicit TButtonCategories(TovCategoryButtons *control) : FControl(control) {}
    ~TButtonCategories();

    TovCategoryButtons *Control() const { return FControl; }
    int Count() const { return int(FItems.size()); }
    TButtonCategory *Items(int index) const;
    TButtonCategory *Add();
    // Moves item (a new one when null) into this collection at index (the end when negative) and returns it. An item
    // of a collection leaves it without counting as removed; the collection takes over an item of none. When the
    // room for it cannot be made, nothing changes.
    TButtonCategory *AddItem(TButtonCategory *item, int index);
    TButtonCategory *Insert(int index) { return AddItem(nullptr, index); }
    void Delete(int index);
    void Clear();
    int IndexOf(const QString &caption) const;
    int IndexOf(const TButtonCategory *category) const;
    void Move(int from, int to);

    // Changes inside a bracket lay out once, at its end.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    // The flattened list: each category followed by its buttons when it is expanded.
    int GetVisibleCount() const;
    TBaseItem *ItemAt(int index) const;
    int ItemIndex(const QString &caption) const;

    // A copy of another collection's categories and buttons.
    void Assign(const TButtonCategories &source);

private:
    friend class TButtonCategory;
    friend class TBaseItem;
    TovCategoryButtons *FControl;
    std::vector<std::unique_ptr<TBaseItem>> FItems;
    int FUpdateCount = 0;
};

// The control. The metrics come from the font's text height ("Wg"); categories stack along the flow and buttons wrap
// in rows (vertical flow) or columns (horizontal flow).
class TovCategoryButtons : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TovCategoryButtons(QWidget *parent = nullptr);
    ~TovCategoryButtons() override;

    TButtonCategories &Categories() { return *FButtonCategories; }
    TCatButtonFlow ButtonFlow() const { return FButtonFlow; }
    void SetButtonFlow(TCatButtonFlow value);
    TCatButtonOptions ButtonOptions() const { return FButtonOptions; }
    void SetButtonOptions(TCatButtonOptions value);
    int ButtonWidth() const { return FButtonWidth; }
    // Values of 0 or less are ignored.
    void SetButtonWidth(int value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);
    QColor HotButtonColor() const { return FHotButtonColor; }
    void SetHotButtonColor(const QColor &value);
    QColor SelectedButtonColor() const { return FSelectedButtonColor; }
    void SetSelectedButtonColor(const QColor &value);
    QColor RegularButtonColor() const { return FRegularButtonColor; }
    void SetRegularButtonColor(const QColor &value);
    // The control's own colour (clWindow at first) and the end of a background gradient (invalid: none).
    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);
    QColor BackgroundGradientColor() const { return FBackgroundGradientColor; }
    void SetBackgroundGradientColor(const QColor &value);
    TGradientDirection GradientDirection = gdHorizontal;
    TGradientDirection BackgroundGradientDirection = gdHorizontal;
    TPngImageList *Images() const { return FImages; }
    void SetImages(TPngImageList *value);

    TBaseItem *SelectedItem() const { return FSelectedItem; }
    void SetSelectedItem(TBaseItem *value);
    TBaseItem *FocusedItem() const { return FFocusedItem; }
    void SetFocusedItem(TBaseItem *value);
    // The selected category, or the category of the selected button, or none.
    TButtonCategory *CurrentCategory() const;
    TButtonItem *DragButton() const { return FDragButton; }
    // Marks a drag as started with the current cursor position as its start.
    void SetDragButton(TButtonItem *value);
    TButtonCategory *DragCategory() const { return FDragCategory; }
    TButtonItem *HotButton() const { return FHotButton; }
    TButtonItem *DownButton() const { return FDownButton; }

    // Geometry (client pixels).
    int CollapsedHeight() const { return FCollapsedHeight; }
    int GutterSize() const { return FGutterSize; }
    int SideBufferSize() const { return FSideBufferSize; }
    int ColumnCount() const;
    int RowCount() const;
    int CategoryHeight(const TButtonCategory *category, int columns) const;
    int CategoryWidth(const TButtonCategory *category, int rows) const;
    QRect GetCategoryRect(const TButtonCategory *category, bool buttonOnly = false) const;
    QRect GetButtonRect(const TBaseItem *item) const;
    TButtonCategory *GetCategoryAt(int x, int y) const;
    TButtonItem *GetButtonAt(int x, int y, TButtonCategory *category = nullptr) const;
    void GetTargetAt(int x, int y, TButtonItem *&targetButton, TButtonCategory *&targetCategory) const;
    int FirstVisibleCategory() const;
    QRect GetGlyphRect(const QPoint &p) const;
    bool HasVerticalCaption(const TButtonCategory *category) const;
    void AdjustCaptionBounds(const TButtonCategory *category, QRect &r, bool always) const;

    // Scrolling (in steps of ButtonHeight).
    int ScrollBarPos() const { return FScrollBarPos; }
    int ScrollBarMax() const { return FScrollBarMax; }
    int PageAmount() const { return FPageAmount; }
    void ApplyScrollCode(int scrollCode, int pos = 0);
    void ScrollIntoView(TBaseItem *item);
    void ScrollRectIntoView(const QRect &r, bool makeFirst);

    // Drag and drop, from client points (the drag loop calls these; tests may too).
    enum TDragState { dsDragEnter, dsDragMove, dsDragLeave };
    void DragOver(const QPoint &point, Qt::KeyboardModifiers modifiers, TDragState state, bool &accept);
    void DragDrop(const QPoint &point, Qt::KeyboardModifiers modifiers);
    void EndDrag();
    void SetInsertionButton(TButtonItem *insertionButton, TButtonCategory *insertionCategory);
    void RemoveInsertionPoints();
    TBaseItem *InsertMark(TButtonDrawStateFlag side) const;
    // Delays of the automatic scrolling at a point; 0 when the point lies outside the zone.
    int ScrollForwardDelay(const QPoint &point) const;
    int ScrollBackwardDelay(const QPoint &point) const;
    bool AutoScrolling() const { return FAutoScrollTimer.isActive(); }
    int AutoScrollInterval() const { return FAutoScrollTimer.interval(); }
    // The picture dragged under the cursor.
    QPixmap GenerateDragImage();

    bool IsEditing() const;
    QLineEdit *InplaceEdit() const { return FInplaceEdit; }
    bool EditItem(TBaseItem *item);
    void FinishEdit(bool cancel);

    void UpdateButton(const TBaseItem *item);
    void UpdateAllButtons();
    // Clicks an item as the control's own mouse and keyboard handling does.
    virtual void ItemClicked(TBaseItem *item);
    void Assign(const TovCategoryButtons &source);

    // Events that hand values back, and the drawing events.
    std::function<void(TButtonItem *button, TButtonCategory *category, QString &hintStr, bool &handled)> OnGetHint;
    std::function<void(TBaseItem *item, bool &allowEdit)> OnEditing;
    std::function<void(TBaseItem *item, QString &s)> OnEdited;
    std::function<void(TButtonItem *button, QPainter &canvas, QRect rect, TButtonDrawState state, int &textOffset)>
        OnDrawIcon;
    std::function<void(TButtonItem *button, QPainter &canvas, QRect rect, TButtonDrawState state)> OnDrawText;
    std::function<void(TButtonItem *button, QPainter &canvas, QRect rect, TButtonDrawState state)> OnDrawButton;
    std::function<void(TButtonItem *button, QPainter &canvas, QRect rect, TButtonDrawState state)> OnBeforeDrawButton;
    std::function<void(TButtonItem *button, QPainter &canvas, QRect rect, TButtonDrawState state)> OnAfterDrawButton;

    // Called by the collections.
    void ItemChanged(TBaseItem *item);
    void ItemRemoved(TBaseItem *item);
    void LayoutCategories();

Q_SIGNALS:
    void ButtonClicked(TButtonItem *button);
    void CategoryClicked(TButtonCategory *category);
    void CopyButton(TButtonItem *sourceButton, TButtonItem *copiedButton);
    void SelectedItemChange(TButtonItem *button);
    void SelectedCategoryChange(TButtonCategory *category);
    void HotButtonChanged(TButtonItem *button);
    void ReorderButton(TButtonItem *button, TButtonCategory *sourceCategory, TButtonCategory *targetCategory);
    void CancelEdit(TBaseItem *item);
    void ReorderCategory(TButtonCategory *sourceCategory, TButtonCategory *targetCategory);
    void CategoryCollapase(TButtonCategory *category);
    // The control's own click, after a button click or a category toggle.
    void Click();

protected:
    virtual void PaintButton(TButtonItem *button, QPainter &canvas, const QRect &rect, TButtonDrawState state);
    virtual bool CanEditItem(TBaseItem *item);
    virtual void MoveButton(TButtonItem *button, TButtonCategory *targetCategory, TButtonItem *targetButton);
    virtual void MoveCategory(TButtonCategory *sourceCategory, TButtonCategory *targetCategory);
    virtual TButtonItem *DoCopyButton(TButtonItem *button, TButtonCategory *targetCategory, TButtonItem *targetButton);
    virtual bool ReorderAllowed() const { return FButtonOptions.testFlag(boAllowReorder); }
    virtual void StartButtonDrag();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateButtonMetrics();
    void GetCategoryBounds(const TButtonCategory *category, int startingPos, QRect &categoryBounds,
                           QRect &buttonBounds) const;
    int ScrollOffset() const { return FScrollBarPos * FScrollSize; }
    void SetScrollBarShown(bool shown);
    void PaintCategory(TButtonCategory *category, QPainter &canvas, int startingPos);
    void PaintExpandGlyph(QPainter &canvas, const TButtonCategory *category, const QPoint &origin);
    void SelectedItemChanged(TBaseItem *item);
    void NotifyHotButton();
    void SetHotButton(TButtonItem *button, bool notify);
    TBaseItem *NavigateItem(bool forward, int step);
    TBaseItem *PageTarget(bool down);
    TButtonItem *NextButtonAcross(TBaseItem *item, bool forward) const;
    int ColumnsOf(const TButtonCategory *category) const;
    QRect GetEditRect(TBaseItem *item) const;
    void DragAutoScrollStep();
    void ShowHint(const QPoint &point);
    bool IsOurDrag(const QMimeData *mime) const;

    TCatButtonFlow FButtonFlow = cbfVertical;
    int FCollapsedHeight = 0;
    TButtonItem *FDownButton = nullptr;
    TButtonItem *FDragButton = nullptr;
    TButtonItem *FHotButton = nullptr;
    TButtonCategory *FDragCategory = nullptr;
    QPoint FDragStartPos;
    bool FDragStarted = false;
    int FGutterSize = 0;
    int FScrollSize = 24;
    int FSideBufferSize = 8;
    TPngImageList *FImages = nullptr;
    TBaseItem *FInsertLeft = nullptr;
    TBaseItem *FInsertTop = nullptr;
    TBaseItem *FInsertRight = nullptr;
    TBaseItem *FInsertBottom = nullptr;
    bool FIgnoreUpdate = false;
    int FScrollBarMax = 0;
    int FScrollBarPos = 0;
    int FPageAmount = 0;
    std::unique_ptr<TButtonCategories> FButtonCategories;
    TCatButtonOptions FButtonOptions = boGradientFill | boShowCaptions | boVerticalCategoryCaptions;
    int FButtonWidth = 24;
    int FButtonHeight = 24;
    TBaseItem *FSelectedItem = nullptr;
    TBaseItem *FFocusedItem = nullptr;
    bool FScrollBarShown = false;
    QColor FColor;
    QColor FBackgroundGradientColor;
    QColor FHotButtonColor;
    QColor FSelectedButtonColor;
    QColor FRegularButtonColor;
    QLineEdit *FInplaceEdit = nullptr;
    TBaseItem *FEditItem = nullptr;
    bool FDestroying = false;
    QTimer FAutoScrollTimer;
    QPoint FAutoScrollPoint;
    bool FAutoScrollForward = false;
    bool FSettingScrollBar = false;
    QPoint FPanPoint;
};
