// A scrollable list of buttons grouped under collapsible category headers.
#include "uikit/ovCategoryButtonsFork.h"

#include "uikit/PngImageList.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovStyleSupport.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPanGesture>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace {

const QString DragMimeType = QStringLiteral("application/x-lectrix-category-buttons");

// The ten colours new categories take in turn, process-wide.
const QColor DefaultCategoryColors[] = {QColor(0xFF, 0xEA, 0xFF), QColor(0xF4, 0xF4, 0xF4), QColor(0xFF, 0xEB, 0xEA),
                                        QColor(0xFF, 0xEA, 0xFF), QColor(0xEA, 0xEA, 0xFF), QColor(0xFF, 0xFF, 0xEA),
                                        QColor(0xEA, 0xFF, 0xFF), QColor(0xFF, 0xEB, 0xEA), QColor(0xEA, 0xFF, 0xEB),
                                        QColor(0xEA, 0xEA, 0xFF)};
int NextCategoryColor = 0;

QRect LTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

int Right(const QRect &r)
{
    return r.x() + r.width();
}

int Bottom(const QRect &r)
{
    return r.y() + r.height();
}

int CeilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

void FrameRect(QPainter &canvas, const QRect &r, const QColor &color)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    canvas.fillRect(LTRB(r.left(), r.top(), Right(r), r.top() + 1), color);
    canvas.fillRect(LTRB(r.left(), Bottom(r) - 1, Right(r), Bottom(r)), color);
    canvas.fillRect(LTRB(r.left(), r.top(), r.left() + 1, Bottom(r)), color);
    canvas.fillRect(LTRB(Right(r) - 1, r.top(), Right(r), Bottom(r)), color);
}

QColor Resolve(const QColor &color, const QColor &fallback)
{
    return color.isValid() ? color : fallback;
}

} // namespace

int CategoryButtonsDarkSign()
{
    return IsDarkTheme() ? 1 : -1;
}

QColor ShiftLuminance(const QColor &c, int amount)
{
    int h = 0, s = 0, l = 0;
    ColorToHSL240(c, h, s, l);
    return HSL240ToColor(h, s, std::clamp(l + amount, 0, 240));
}

// ---------------------------------------------------------------------------------------------------------------
// Items

void TBaseItem::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    Changed();
}

bool TBaseItem::EditText()
{
    TovCategoryButtons *control = CategoryButtons();
    return control && control->EditItem(this);
}

void TBaseItem::EndEdit(bool cancel)
{
    if (TovCategoryButtons *control = CategoryButtons())
        control->FinishEdit(cancel);
}

int TBaseItem::Index() const
{
    const auto *siblings = Siblings();
    if (!siblings)
        return -1;
    for (size_t i = 0; i < siblings->size(); ++i) {
        if ((*siblings)[i].get() == this)
            return int(i);
    }
    return -1;
}

TBaseItem *TBaseItem::NextSibling(int step) const
{
    const auto *siblings = Siblings();
    const int at = Index() + std::max(step, 1);
    return siblings && at >= 0 && at < int(siblings->size()) ? (*siblings)[size_t(at)].get() : nullptr;
}

TBaseItem *TBaseItem::PreviousSibling(int step) const
{
    const auto *siblings = Siblings();
    const int at = Index() - std::max(step, 1);
    return siblings && at >= 0 && at < int(siblings->size()) ? (*siblings)[size_t(at)].get() : nullptr;
}

TButtonItem::TButtonItem(TButtonCategory *category) : FCategory(category)
{
}

TButtonItem::~TButtonItem()
{
    QObject::disconnect(FActionChanged);
}

TovCategoryButtons *TButtonItem::CategoryButtons() const
{
    return FCategory ? FCategory->CategoryButtons() : nullptr;
}

void TButtonItem::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    Changed();
}

void TButtonItem::SetAction(QAction *action)
{
    QObject::disconnect(FActionChanged);
    FAction = action;
    if (!action)
        return;
    FActionChanged = QObject::connect(action, &QAction::changed, action, [this] { ActionChange(); });
    ActionChange();
}

void TButtonItem::ActionChange()
{
    if (!FAction)
        return;
    SetCaption(FAction->text());
    FHint = FAction->toolTip();
}

void TButtonItem::Assign(const TButtonItem &source)
{
    SetCaption(source.Caption());
    FImageIndex = source.FImageIndex;
    FHint = source.FHint;
    Data = source.Data;
    InterfaceData = source.InterfaceData;
    Changed();
}

QRect TButtonItem::GetBounds() const
{
    TovCategoryButtons *control = CategoryButtons();
    if (!FCategory || FCategory->Collapsed() || !control)
        return QRect();
    return control->GetButtonRect(this);
}

void TButtonItem::ScrollIntoView()
{
    if (TovCategoryButtons *control = CategoryButtons())
        control->ScrollIntoView(this);
}

void TButtonItem::Changed()
{
    TovCategoryButtons *control = CategoryButtons();
    if (control && !FCategory->Collection()->Updating())
        control->ItemChanged(this);
}

const std::vector<std::unique_ptr<TBaseItem>> *TButtonItem::Siblings() const
{
    return FCategory ? &FCategory->Items().FItems : nullptr;
}

TButtonCollection::~TButtonCollection()
{
    Clear();
}

TButtonItem *TButtonCollection::Items(int index) const
{
    return index >= 0 && index < Count() ? static_cast<TButtonItem *>(FItems[size_t(index)].get()) : nullptr;
}

TButtonItem *TButtonCollection::Add()
{
    return AddItem(nullptr, -1);
}

TButtonItem *TButtonCollection::AddItem(TButtonItem *item, int index)
{
    std::unique_ptr<TBaseItem> owned;
    if (item && item->FCategory) {
        // Taken out of its old collection without counting as removed.
        auto &old = item->FCategory->Items().FItems;
        const auto at = std::find_if(old.begin(), old.end(), [item](const auto &p) { return p.get() == item; });
        owned = std::move(*at);
        old.erase(at);
    } else {
        owned = std::make_unique<TButtonItem>(FCategory);
        item = static_cast<TButtonItem *>(owned.get());
    }
    item->FCategory = FCategory;
    const int at = index < 0 || index > Count() ? Count() : index;
    FItems.insert(FItems.begin() + at, std::move(owned));
    if (TovCategoryButtons *control = FCategory->CategoryButtons(); control && !FCategory->Collection()->Updating())
        control->ItemChanged(nullptr);
    return item;
}

void TButtonCollection::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    TovCategoryButtons *control = FCategory->CategoryButtons();
    std::unique_ptr<TBaseItem> gone = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    if (control) {
        control->ItemRemoved(gone.get());
        if (!FCategory->Collection()->Updating())
            control->ItemChanged(nullptr);
    }
}

void TButtonCollection::Clear()
{
    while (!FItems.empty())
        Delete(Count() - 1);
}

int TButtonCollection::IndexOf(const TButtonItem *item) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems[size_t(i)].get() == item)
            return i;
    }
    return -1;
}

void TButtonCollection::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    std::unique_ptr<TBaseItem> item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

TButtonCategory::TButtonCategory(TButtonCategories *collection)
    : FCollection(collection), FColor(DefaultCategoryColors[NextCategoryColor]), FTextColor(Qt::black), FItems(this)
{
    NextCategoryColor = (NextCategoryColor + 1) % int(std::size(DefaultCategoryColors));
    if (TovCategoryButtons *control = CategoryButtons())
        FTextColor = control->palette().color(QPalette::WindowText);
}

TButtonCategory::~TButtonCategory()
{
    FItems.Clear();
}

TovCategoryButtons *TButtonCategory::CategoryButtons() const
{
    return FCollection ? FCollection->Control() : nullptr;
}

void TButtonCategory::SetCollapsed(bool value)
{
    if (value == FCollapsed)
        return;
    FCollapsed = value;
    TovCategoryButtons *control = CategoryButtons();
    if (!control)
        return;
    if (!FCollection->Updating())
        control->ItemChanged(nullptr);
    if (!value)
        ScrollIntoView();
    Q_EMIT control->CategoryCollapase(this);
}

void TButtonCategory::SetColor(const QColor &value)
{
    if (value == FColor)
        return;
    FColor = value;
    Changed();
}

void TButtonCategory::SetGradientColor(const QColor &value)
{
    if (value == FGradientColor)
        return;
    FGradientColor = value;
    Changed();
}

void TButtonCategory::SetTextColor(const QColor &value)
{
    if (value == FTextColor)
        return;
    FTextColor = value;
    Changed();
}

void TButtonCategory::SetIndex(int value)
{
    const int current = Index();
    if (value == current || current < 0)
        return;
    TButtonCategory *target = FCollection->Items(value);
    FCollection->Move(current, std::clamp(value, 0, FCollection->Count() - 1));
    ScrollIntoView();
    if (TovCategoryButtons *control = CategoryButtons())
        Q_EMIT control->ReorderCategory(this, target);
}

int TButtonCategory::IndexOf(const QString &caption) const
{
    for (int i = 0; i < FItems.Count(); ++i) {
        if (FItems.Items(i)->Caption() == caption)
            return i;
    }
    for (int i = 0; i < FItems.Count(); ++i) {
        if (FItems.Items(i)->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TButtonCategory::Assign(const TButtonCategory &source)
{
    SetCaption(source.Caption());
    FColor = source.FColor;
    FGradientColor = source.FGradientColor;
    FTextColor = source.FTextColor;
    FCollapsed = source.FCollapsed;
    Data = source.Data;
    InterfaceData = source.InterfaceData;
    Changed();
}

QRect TButtonCategory::GetBounds() const
{
    return GetButtonRect(false);
}

QRect TButtonCategory::GetButtonRect(bool buttonOnly) const
{
    TovCategoryButtons *control = CategoryButtons();
    return control ? control->GetCategoryRect(this, buttonOnly) : QRect();
}

void TButtonCategory::ScrollIntoView()
{
    if (TovCategoryButtons *control = CategoryButtons())
        control->ScrollIntoView(this);
}

void TButtonCategory::Changed()
{
    TovCategoryButtons *control = CategoryButtons();
    if (control && !FCollection->Updating())
        control->ItemChanged(nullptr);
}

const std::vector<std::unique_ptr<TBaseItem>> *TButtonCategory::Siblings() const
{
    return FCollection ? &FCollection->FItems : nullptr;
}

TButtonCategories::~TButtonCategories()
{
    Clear();
}

TButtonCategory *TButtonCategories::Items(int index) const
{
    return index >= 0 && index < Count() ? static_cast<TButtonCategory *>(FItems[size_t(index)].get()) : nullptr;
}

TButtonCategory *TButtonCategories::Add()
{
    return AddItem(nullptr, -1);
}

TButtonCategory *TButtonCategories::AddItem(TButtonCategory *item, int index)
{
    // Room first: once the item has left its old owner nothing may fail, or it would be lost or freed twice.
    FItems.reserve(FItems.size() + 1);
    TButtonCategories *from = item ? item->FCollection : nullptr;
    std::unique_ptr<TBaseItem> owned;
    if (from) {
        // Taken out of its old collection (this one, maybe) without counting as removed.
        auto &old = item->FCollection->FItems;
        const auto at = std::find_if(old.begin(), old.end(), [item](const auto &p) { return p.get() == item; });
        if (at != old.end()) {
            owned = std::move(*at);
            old.erase(at);
        }
    }
    if (!owned)
        owned = item ? std::unique_ptr<TBaseItem>(item) : std::make_unique<TButtonCategory>(this);
    auto *category = static_cast<TButtonCategory *>(owned.get());
    category->FCollection = this;
    const int at = index < 0 || index > Count() ? Count() : index;
    FItems.insert(FItems.begin() + at, std::move(owned));
    // The control it left keeps no pointer to it or to its buttons.
    if (from && from != this && from->FControl) {
        for (int b = 0; b < category->Items().Count(); ++b)
            from->FControl->ItemRemoved(category->Items().Items(b));
        from->FControl->ItemRemoved(category);
        if (!from->Updating())
            from->FControl->ItemChanged(nullptr);
    }
    if (!Updating())
        FControl->ItemChanged(nullptr);
    return category;
}

void TButtonCategories::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    std::unique_ptr<TBaseItem> gone = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    // Its buttons leave first, then the category itself.
    static_cast<TButtonCategory *>(gone.get())->Items().Clear();
    FControl->ItemRemoved(gone.get());
    if (!Updating())
        FControl->ItemChanged(nullptr);
}

void TButtonCategories::Clear()
{
    while (!FItems.empty())
        Delete(Count() - 1);
}

int TButtonCategories::IndexOf(const QString &caption) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Caption() == caption)
            return i;
    }
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TButtonCategories::IndexOf(const TButtonCategory *category) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i) == category)
            return i;
    }
    return -1;
}

void TButtonCategories::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    std::unique_ptr<TBaseItem> item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
    if (!Updating())
        FControl->ItemChanged(nullptr);
}

void TButtonCategories::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        FControl->ItemChanged(nullptr);
}

int TButtonCategories::GetVisibleCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += 1 + (Items(i)->Collapsed() ? 0 : Items(i)->Items().Count());
    return count;
}

TBaseItem *TButtonCategories::ItemAt(int index) const
{
    for (int i = 0; i < Count() && index >= 0; ++i) {
        TButtonCategory *category = Items(i);
        if (index == 0)
            return category;
        --index;
        if (category->Collapsed())
            continue;
        if (index < category->Items().Count())
            return category->Items().Items(index);
        index -= category->Items().Count();
    }
    return nullptr;
}

int TButtonCategories::ItemIndex(const QString &caption) const
{
    const auto flatIndex = [this](const TBaseItem *item) {
        for (int i = 0; i < GetVisibleCount(); ++i) {
            if (ItemAt(i) == item)
                return i;
        }
        return -1;
    };
    if (TButtonCategory *current = FControl->CurrentCategory()) {
        const int button = current->IndexOf(caption);
        if (button >= 0)
            return flatIndex(current->Items().Items(button));
    }
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int i = 0; i < GetVisibleCount(); ++i) {
            if (ItemAt(i)->Caption().compare(caption, sensitivity) == 0)
                return i;
        }
    }
    return -1;
}

void TButtonCategories::Assign(const TButtonCategories &source)
{
    BeginUpdate();
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        TButtonCategory *copy = Add();
        copy->Assign(*source.Items(i));
        for (int b = 0; b < source.Items(i)->Items().Count(); ++b)
            copy->Items().Add()->Assign(*source.Items(i)->Items().Items(b));
    }
    EndUpdate();
}

// ---------------------------------------------------------------------------------------------------------------
// The control: construction, properties and notices

TovCategoryButtons::TovCategoryButtons(QWidget *parent)
    : QAbstractScrollArea(parent), FButtonCategories(std::make_unique<TButtonCategories>(this))
{
    resize(100, 100);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    viewport()->grabGesture(Qt::PanGesture);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QColor buttonFace = GetButtonFaceColor();
    FColor = palette().color(QPalette::Base);
    FHotButtonColor = QColor(0xC6, 0xD3, 0xEF);
    FSelectedButtonColor = ShiftLuminance(buttonFace, -10);
    FRegularButtonColor = ShiftLuminance(buttonFace, 15);
    FAutoScrollTimer.setSingleShot(true);
    connect(&FAutoScrollTimer, &QTimer::timeout, this, &TovCategoryButtons::DragAutoScrollStep);
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
            if (!FSettingScrollBar)
                ApplyScrollCode(scTrack, value);
        });
    }
    UpdateButtonMetrics();
}

TovCategoryButtons::~TovCategoryButtons()
{
    FDestroying = true;
    FSelectedItem = FFocusedItem = nullptr;
    FDownButton = FDragButton = FHotButton = nullptr;
    FDragCategory = nullptr;
    FButtonCategories->Clear();
}

void TovCategoryButtons::UpdateButtonMetrics()
{
    FCollapsedHeight = fontMetrics().height();
    FGutterSize = FCollapsedHeight + 1;
    FScrollSize = FButtonHeight;
    const bool vertical = FButtonFlow == cbfVertical;
    const bool verticalCaptions = FButtonOptions.testFlag(boVerticalCategoryCaptions);
    FSideBufferSize = (vertical && verticalCaptions) || (!vertical && !verticalCaptions) ? FCollapsedHeight + 9 : 8;
}

void TovCategoryButtons::SetButtonFlow(TCatButtonFlow value)
{
    if (value == FButtonFlow)
        return;
    FButtonFlow = value;
    UpdateButtonMetrics();
    FScrollBarPos = 0;
    SetScrollBarShown(false);
    LayoutCategories();
    viewport()->update();
}

void TovCategoryButtons::SetButtonOptions(TCatButtonOptions value)
{
    if (value == FButtonOptions)
        return;
    FButtonOptions = value;
    UpdateButtonMetrics();
    LayoutCategories();
    UpdateAllButtons();
}

void TovCategoryButtons::SetButtonWidth(int value)
{
    if (value <= 0 || value == FButtonWidth)
        return;
    FButtonWidth = value;
    LayoutCategories();
    UpdateAllButtons();
}

void TovCategoryButtons::SetButtonHeight(int value)
{
    if (value <= 0 || value == FButtonHeight)
        return;
    FButtonHeight = value;
    FScrollSize = value;
    LayoutCategories();
    UpdateAllButtons();
}

void TovCategoryButtons::SetHotButtonColor(const QColor &value)
{
    FHotButtonColor = value;
    viewport()->update();
}

void TovCategoryButtons::SetSelectedButtonColor(const QColor &value)
{
    FSelectedButtonColor = value;
    viewport()->update();
}

void TovCategoryButtons::SetRegularButtonColor(const QColor &value)
{
    FRegularButtonColor = value;
    viewport()->update();
}

void TovCategoryButtons::SetColor(const QColor &value)
{
    FColor = value;
    viewport()->update();
}

void TovCategoryButtons::SetBackgroundGradientColor(const QColor &value)
{
    FBackgroundGradientColor = value;
    viewport()->update();
}

void TovCategoryButtons::SetImages(TPngImageList *value)
{
    FImages = value;
    UpdateAllButtons();
}

void TovCategoryButtons::ItemChanged(TBaseItem *item)
{
    if (FIgnoreUpdate)
        return;
    if (auto *button = dynamic_cast<TButtonItem *>(item)) {
        UpdateButton(button);
        return;
    }
    LayoutCategories();
    UpdateAllButtons();
}

void TovCategoryButtons::ItemRemoved(TBaseItem *item)
{
    if (FDestroying)
        return;
    if (FSelectedItem == item)
        SetSelectedItem(nullptr);
    if (FFocusedItem == item)
        FFocusedItem = nullptr;
    if (FDownButton == item)
        FDownButton = nullptr;
    if (FDragButton == item)
        FDragButton = nullptr;
    if (FHotButton == item)
        FHotButton = nullptr;
    // Nothing may point at a removed item: marks, the dragged category, an open edit.
    for (TBaseItem **mark : {&FInsertLeft, &FInsertTop, &FInsertRight, &FInsertBottom}) {
        if (*mark == item)
            *mark = nullptr;
    }
    if (FDragCategory == item)
        FDragCategory = nullptr;
    if (FEditItem == item)
        FinishEdit(true);
}

void TovCategoryButtons::UpdateButton(const TBaseItem *item)
{
    if (!item)
        return;
    QRect r;
    auto *category = dynamic_cast<const TButtonCategory *>(item);
    if (category && FButtonOptions.testFlag(boCaptionOnlyBorder))
        r = GetCategoryRect(category, true);
    else
        r = GetButtonRect(item);
    if (!r.isEmpty())
        viewport()->update(r.adjusted(-2, -2, 2, 2));
}

void TovCategoryButtons::UpdateAllButtons()
{
    viewport()->update();
}

TButtonCategory *TovCategoryButtons::CurrentCategory() const
{
    if (auto *category = dynamic_cast<TButtonCategory *>(FSelectedItem))
        return category;
    if (auto *button = dynamic_cast<TButtonItem *>(FSelectedItem))
        return button->Category();
    return nullptr;
}

void TovCategoryButtons::SetDragButton(TButtonItem *value)
{
    FDragButton = value;
    FDragStarted = true;
    FDragStartPos = viewport()->mapFromGlobal(QCursor::pos());
}

void TovCategoryButtons::SetFocusedItem(TBaseItem *value)
{
    if (value == FFocusedItem)
        return;
    FFocusedItem = value;
    UpdateAllButtons();
}

void TovCategoryButtons::SetSelectedItem(TBaseItem *value)
{
    if (value == FSelectedItem)
        return;
    if (FFocusedItem && FFocusedItem != value)
        UpdateButton(FFocusedItem);
    if (auto *old = dynamic_cast<TButtonItem *>(FSelectedItem)) {
        UpdateButton(old);
        if (old->Category() && old->Category()->Collapsed())
            viewport()->update(GetCategoryRect(old->Category()));
    }
    if (value) {
        QRect r = GetButtonRect(value);
        if (auto *category = dynamic_cast<TButtonCategory *>(value))
            AdjustCaptionBounds(category, r, false);
        ScrollRectIntoView(r, false);
    }
    FSelectedItem = value;
    FFocusedItem = value;
    UpdateButton(value);
    if (auto *button = dynamic_cast<TButtonItem *>(value); button && button->Category()->Collapsed())
        viewport()->update(GetCategoryRect(button->Category()));
    if (!FDestroying)
        SelectedItemChanged(value);
}

void TovCategoryButtons::SelectedItemChanged(TBaseItem *item)
{
    if (auto *category = dynamic_cast<TButtonCategory *>(item))
        Q_EMIT SelectedCategoryChange(category);
    else
        Q_EMIT SelectedItemChange(static_cast<TButtonItem *>(item));
}

void TovCategoryButtons::Assign(const TovCategoryButtons &source)
{
    FButtonCategories->Assign(*source.FButtonCategories);
    FButtonHeight = source.FButtonHeight;
    FScrollSize = FButtonHeight;
    FButtonWidth = source.FButtonWidth;
    FButtonOptions = source.FButtonOptions;
    UpdateButtonMetrics();
    LayoutCategories();
    UpdateAllButtons();
}

void TovCategoryButtons::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateButtonMetrics();
        LayoutCategories();
        UpdateAllButtons();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Geometry

int TovCategoryButtons::ColumnCount() const
{
    if (FButtonOptions.testFlag(boFullSize))
        return 1;
    return std::max((viewport()->width() - FSideBufferSize) / FButtonWidth, 1);
}

int TovCategoryButtons::RowCount() const
{
    return std::max((viewport()->height() - FSideBufferSize) / FButtonHeight, 1);
}

int TovCategoryButtons::CategoryHeight(const TButtonCategory *category, int columns) const
{
    const int n = category->Items().Count();
    if (category->Collapsed() || n == 0)
        return FCollapsedHeight + 5;
    return CeilDiv(n, columns) * FButtonHeight + 5 +
           (FButtonOptions.testFlag(boVerticalCategoryCaptions) ? 0 : FGutterSize);
}

int TovCategoryButtons::CategoryWidth(const TButtonCategory *category, int rows) const
{
    const int n = category->Items().Count();
    if (category->Collapsed() || n == 0)
        return FCollapsedHeight + 5;
    return CeilDiv(n, rows) * FButtonWidth + 5 +
           (FButtonOptions.testFlag(boVerticalCategoryCaptions) ? FGutterSize : 0);
}

void TovCategoryButtons::GetCategoryBounds(const TButtonCategory *category, int startingPos, QRect &categoryBounds,
                                           QRect &buttonBounds) const
{
    const int clientWidth = viewport()->width(), clientHeight = viewport()->height();
    const bool verticalCaptions = FButtonOptions.testFlag(boVerticalCategoryCaptions);
    const int n = category->Items().Count();
    if (FButtonFlow == cbfVertical) {
        const int h = CategoryHeight(category, ColumnCount());
        int bottom = startingPos + h - 1;
        categoryBounds = LTRB(2, startingPos + 1, clientWidth - 2, bottom);
        if (category->Collapsed())
            return;
        if (FButtonOptions.testFlag(boCaptionOnlyBorder)) {
            bottom += 3;
            categoryBounds = LTRB(2, startingPos + 1, clientWidth - 2, bottom);
        }
        const int left = verticalCaptions ? FGutterSize + 7 : 4;
        const int base = verticalCaptions ? startingPos : startingPos + FGutterSize + 2;
        buttonBounds = LTRB(left, base + 3, clientWidth - 3, base + CeilDiv(n, ColumnCount()) * FButtonHeight);
        return;
    }
    const int w = CategoryWidth(category, RowCount());
    categoryBounds = LTRB(startingPos + 1, 2, startingPos + w - 1, clientHeight - 3);
    if (category->Collapsed())
        return;
    int left = startingPos + 3;
    int top = FGutterSize + 3;
    if (verticalCaptions) {
        top = 4;
        left += FGutterSize;
    }
    buttonBounds = LTRB(left, top, left + CeilDiv(n, RowCount()) * FButtonWidth, clientHeight - 4);
}

void TovCategoryButtons::AdjustCaptionBounds(const TButtonCategory *category, QRect &r, bool always) const
{
    if ((!always && FButtonFlow == cbfHorizontal) || category->Collapsed() || category->Items().Count() == 0)
        return;
    if (FButtonOptions.testFlag(boVerticalCategoryCaptions))
        r = LTRB(r.left(), r.top(), r.left() + FCollapsedHeight + 5, Bottom(r) - 3);
    else
        r = LTRB(r.left(), r.top(), Right(r), r.top() + FCollapsedHeight + 3);
}

QRect TovCategoryButtons::GetCategoryRect(const TButtonCategory *category, bool buttonOnly) const
{
    QRect categoryBounds, buttonBounds;
    GetCategoryBounds(category, category->FStart - ScrollOffset(), categoryBounds, buttonBounds);
    if (buttonOnly)
        AdjustCaptionBounds(category, categoryBounds, false);
    return categoryBounds;
}

QRect TovCategoryButtons::GetButtonRect(const TBaseItem *item) const
{
    const auto *button = dynamic_cast<const TButtonItem *>(item);
    if (!button)
        return item ? item->GetBounds() : QRect();
    const TButtonCategory *category = button->Category();
    QRect categoryBounds, bounds;
    GetCategoryBounds(category, category->FStart - ScrollOffset(), categoryBounds, bounds);
    if (bounds.isNull())
        return QRect();
    const int cols = FButtonFlow == cbfHorizontal ? std::max(bounds.width() / FButtonWidth, 1) : ColumnCount();
    const int index = button->Index();
    const int top = (index / cols) * FButtonHeight + bounds.top();
    if (FButtonFlow == cbfVertical && FButtonOptions.testFlag(boFullSize))
        return LTRB(bounds.left(), top, Right(bounds), top + FButtonHeight);
    const int left = (index % cols) * FButtonWidth + bounds.left();
    return LTRB(left, top, left + FButtonWidth, top + FButtonHeight);
}

TButtonCategory *TovCategoryButtons::GetCategoryAt(int x, int y) const
{
    if (x < 0 || x >= viewport()->width() || y < 0 || y >= viewport()->height())
        return nullptr;
    const int along = (FButtonFlow == cbfVertical ? y : x) + ScrollOffset();
    for (int i = 0; i < FButtonCategories->Count(); ++i) {
        TButtonCategory *category = FButtonCategories->Items(i);
        if (category->FEnd >= along)
            return category;
    }
    return nullptr;
}

TButtonItem *TovCategoryButtons::GetButtonAt(int x, int y, TButtonCategory *category) const
{
    if (!category)
        category = GetCategoryAt(x, y);
    if (!category)
        return nullptr;
    if (FButtonFlow == cbfVertical)
        y += ScrollOffset();
    else
        x += ScrollOffset();
    QRect categoryBounds, bounds;
    GetCategoryBounds(category, category->FStart, categoryBounds, bounds);
    if (bounds.isNull() || x < bounds.left() || x > Right(bounds) || y < bounds.top() || y > Bottom(bounds))
        return nullptr;
    const int row = (y - bounds.top()) / FButtonHeight;
    int col = 0;
    if (!(FButtonFlow == cbfVertical && FButtonOptions.testFlag(boFullSize))) {
        col = (x - bounds.left()) / FButtonWidth;
        // A partial column at the right edge holds no button.
        if (bounds.left() + FButtonWidth * (col + 1) > Right(bounds))
            return nullptr;
    }
    const int cols = FButtonFlow == cbfHorizontal ? std::max(bounds.width() / FButtonWidth, 1) : ColumnCount();
    const int index = col + row * cols;
    return category->Items().Items(index);
}

int TovCategoryButtons::FirstVisibleCategory() const
{
    for (int i = 0; i < FButtonCategories->Count(); ++i) {
        if (FButtonCategories->Items(i)->FEnd >= ScrollOffset())
            return i;
    }
    return -1;
}

QRect TovCategoryButtons::GetGlyphRect(const QPoint &p) const
{
    const int dpi = GetControlDPI(viewport());
    const auto s = [dpi](int v) { return MulDiv(v, dpi, LayoutPixelsPerInch); };
    return QRect(p.x() + s(2), p.y() + s(2), s(13), s(13));
}

bool TovCategoryButtons::HasVerticalCaption(const TButtonCategory *category) const
{
    const bool verticalCaptions = FButtonOptions.testFlag(boVerticalCategoryCaptions);
    const bool empty = category->Collapsed() || category->Items().Count() == 0;
    if (FButtonFlow == cbfVertical)
        return verticalCaptions && !empty;
    return verticalCaptions || empty;
}

void TovCategoryButtons::LayoutCategories()
{
    if (FGutterSize == 0)
        return;
    int total = 0;
    for (int i = 0; i < FButtonCategories->Count(); ++i) {
        TButtonCategory *category = FButtonCategories->Items(i);
        category->FStart = total;
        total +=
            FButtonFlow == cbfVertical ? CategoryHeight(category, ColumnCount()) : CategoryWidth(category, RowCount());
        category->FEnd = total;
    }
    const int visible = FButtonFlow == cbfVertical ? viewport()->height() : viewport()->width();
    QScrollBar *bar = FButtonFlow == cbfVertical ? verticalScrollBar() : horizontalScrollBar();
    FSettingScrollBar = true;
    const auto done = qScopeGuard([this] { FSettingScrollBar = false; });
    if (visible >= total) {
        FScrollBarPos = 0;
        FScrollBarMax = 0;
        bar->setRange(0, 0);
        SetScrollBarShown(false);
        return;
    }
    const int max = total / FScrollSize;
    FPageAmount = std::min(visible / FScrollSize, max);
    FScrollBarMax = max - FPageAmount + 1;
    FScrollBarPos = std::min(FScrollBarPos, FScrollBarMax);
    bar->setRange(0, FScrollBarMax);
    bar->setPageStep(std::max(FPageAmount, 1));
    bar->setValue(FScrollBarPos);
    SetScrollBarShown(true);
}

void TovCategoryButtons::SetScrollBarShown(bool shown)
{
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const bool vertical = FButtonFlow == cbfVertical;
    // The bar of the other flow never shows.
    if (vertical && horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!vertical && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (shown == FScrollBarShown && (vertical ? verticalScrollBarPolicy() : horizontalScrollBarPolicy()) == policy)
        return;
    FScrollBarShown = shown;
    if (vertical)
        setVerticalScrollBarPolicy(policy);
    else
        setHorizontalScrollBarPolicy(policy);
}

void TovCategoryButtons::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    LayoutCategories();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

void TovCategoryButtons::paintEvent(QPaintEvent *)
{
    QPainter canvas(viewport());
    const QRect client = viewport()->rect();
    if (!FBackgroundGradientColor.isValid()) {
        canvas.fillRect(client, FColor);
    } else {
        QLinearGradient gradient(client.topLeft(),
                                 BackgroundGradientDirection == gdHorizontal ? client.topRight() : client.bottomLeft());
        gradient.setColorAt(0, FColor);
        gradient.setColorAt(1, FBackgroundGradientColor);
        canvas.fillRect(client, gradient);
    }
    const int first = FirstVisibleCategory();
    if (first < 0)
        return;
    const int limit = FButtonFlow == cbfVertical ? client.height() : client.width();
    int pos = FButtonCategories->Items(first)->FStart - ScrollOffset();
    for (int i = first; i < FButtonCategories->Count(); ++i) {
        TButtonCategory *category = FButtonCategories->Items(i);
        PaintCategory(category, canvas, pos);
        pos += category->FEnd - category->FStart;
        if (pos > limit)
            break;
    }
}

void TovCategoryButtons::PaintCategory(TButtonCategory *category, QPainter &canvas, int startingPos)
{
    const int d = CategoryButtonsDarkSign();
    const int dpi = GetControlDPI(viewport());
    const auto s = [dpi](int v) { return MulDiv(v, dpi, LayoutPixelsPerInch); };
    QRect cb, bb;
    GetCategoryBounds(category, startingPos, cb, bb);
    const bool selected = FSelectedItem == category;
    QColor band =
        selected && FSelectedButtonColor.isValid() ? FSelectedButtonColor : Resolve(category->Color(), FColor);
    QRect cp = cb;
    AdjustCaptionBounds(category, cp, false);
    QRect f = FButtonOptions.testFlag(boCaptionOnlyBorder) ? cp : cb;

    if (!selected && FButtonOptions.testFlag(boGradientFill)) {
        QLinearGradient gradient(f.topLeft(), GradientDirection == gdHorizontal ? QPoint(Right(f), f.top())
                                                                                : QPoint(f.left(), Bottom(f)));
        gradient.setColorAt(0, band);
        gradient.setColorAt(1, Resolve(category->GradientColor(), FColor));
        canvas.fillRect(f, gradient);
    } else {
        canvas.fillRect(f, band);
    }
    f.setWidth(f.width() - 1);
    FrameRect(canvas, f, ShiftLuminance(band, d * 10));

    auto *selectedButton = dynamic_cast<TButtonItem *>(FSelectedItem);
    if (selected || (category->Collapsed() && selectedButton && selectedButton->Category() == category))
        FrameRect(canvas, LTRB(cp.left() + 1, cp.top() + 1, Right(cp), Bottom(cp)), ShiftLuminance(band, d * 75));

    if (category->Items().Count() > 0)
        PaintExpandGlyph(canvas, category, f.topLeft());

    const bool vertical = HasVerticalCaption(category);
    QFont font = canvas.font();
    font.setBold(FButtonOptions.testFlag(boBoldCaptions));
    canvas.setFont(font);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(category->Caption());
    const int avail = vertical ? cb.height() - s(3) - s(13) : cb.width() - s(2) - s(13);
    int off = (avail - textWidth) / 2;
    if (off < 2)
        off = s(2);
    canvas.setPen(category->TextColor());
    const QString caption = metrics.elidedText(category->Caption(), Qt::ElideRight, std::max(avail, 0));
    if (vertical) {
        // Reads from bottom to top, its glyphs' tops towards the band's left edge.
        canvas.save();
        canvas.translate(cb.left() + 1, Bottom(cb) - off);
        canvas.rotate(-90);
        canvas.drawText(QRect(0, 0, avail, metrics.height()), Qt::AlignLeft | Qt::AlignTop, caption);
        canvas.restore();
    } else {
        const int left = cb.left() + s(4) + s(13);
        canvas.drawText(LTRB(left, cb.top() + 1, left + avail, cb.top() + 1 + s(4) + s(13)),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
    font.setBold(false);
    canvas.setFont(font);

    if (category->Collapsed())
        return;
    const int bw = FButtonFlow == cbfHorizontal          ? FButtonWidth
                   : FButtonOptions.testFlag(boFullSize) ? viewport()->width() - FSideBufferSize
                                                         : FButtonWidth;
    int x = bb.left(), y = bb.top();
    for (int i = 0; i < category->Items().Count(); ++i) {
        TButtonItem *button = category->Items().Items(i);
        if (FButtonFlow == cbfVertical && y > viewport()->height())
            break;
        int right = x + bw;
        if (vertical && !FButtonOptions.testFlag(boCaptionOnlyBorder))
            right -= s(3);
        if (y + FButtonHeight >= 0 && right >= 0) {
            TButtonDrawState state;
            if (button == FHotButton) {
                state |= bdsHot;
                if (button == FDownButton)
                    state |= bdsDown;
            }
            if (button == FSelectedItem)
                state |= bdsSelected;
            else if (button == FFocusedItem && hasFocus() && !FDownButton)
                state |= bdsFocused;
            if (button == FInsertTop)
                state |= bdsInsertTop;
            else if (button == FInsertBottom)
                state |= bdsInsertBottom;
            else if (button == FInsertRight)
                state |= bdsInsertRight;
            else if (button == FInsertLeft)
                state |= bdsInsertLeft;
            PaintButton(button, canvas, LTRB(x, y, right, y + FButtonHeight), state);
        }
        x += bw;
        if (x + bw > Right(bb)) {
            x = bb.left();
            y += FButtonHeight;
        }
    }
}

void TovCategoryButtons::PaintExpandGlyph(QPainter &canvas, const TButtonCategory *category, const QPoint &origin)
{
    const QRect glyph = GetGlyphRect(origin);
    const int dpi = GetControlDPI(viewport());
    const auto s = [dpi](int v) { return MulDiv(v, dpi, LayoutPixelsPerInch); };
    const QPalette &p = palette();
    canvas.save();
    if (FButtonOptions.testFlag(boUsePlusMinus)) {
        const int x = glyph.x() + s(2), y = glyph.y() + s(2), z = s(13) - s(2);
        canvas.fillRect(LTRB(x, y, x + z, y + z), p.color(QPalette::Base));
        FrameRect(canvas, LTRB(x, y, x + z, y + z), p.color(QPalette::Mid));
        const int half = z / 2;
        canvas.fillRect(LTRB(x + 2, y + half, x + z - 2, y + half + 1), p.color(QPalette::Text));
        if (category->Collapsed())
            canvas.fillRect(LTRB(x + half, y + 2, x + half + 1, y + z - 2), p.color(QPalette::Text));
    } else {
        // A filled arrow: down when expanded, right when collapsed.
        const int half = s(13) / 2, size = s(3);
        const QPoint at = category->Collapsed() ? QPoint(glyph.x() + half, glyph.y() + half - 3)
                                                : QPoint(glyph.x() + half - 2, glyph.y() + half - 1);
        QPolygon arrow;
        if (category->Collapsed())
            arrow << at << QPoint(at.x() + size, at.y() + size) << QPoint(at.x(), at.y() + 2 * size);
        else
            arrow << at << QPoint(at.x() + 2 * size, at.y()) << QPoint(at.x() + size, at.y() + size);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(p.color(QPalette::Mid));
        canvas.drawPolygon(arrow);
    }
    canvas.restore();
}

void TovCategoryButtons::PaintButton(TButtonItem *button, QPainter &canvas, const QRect &rect, TButtonDrawState state)
{
    if (OnDrawButton) {
        OnDrawButton(button, canvas, rect, state);
        return;
    }
    if (OnBeforeDrawButton)
        OnBeforeDrawButton(button, canvas, rect, state);
    const int d = CategoryButtonsDarkSign();
    QRect r = rect.adjusted(1, 1, -1, -1);
    const QColor textColor = palette().color(QPalette::Text);
    QColor fill, border;
    if (state.testFlag(bdsHot)) {
        fill = state.testFlag(bdsSelected) ? ShiftLuminance(FHotButtonColor, d * 10) : FHotButtonColor;
        border = ShiftLuminance(fill, d * 49);
    } else if (state.testFlag(bdsSelected)) {
        fill = FSelectedButtonColor;
        border = ShiftLuminance(fill, d * 49);
    } else {
        fill = FRegularButtonColor;
        border = ShiftLuminance(state.testFlag(bdsFocused) ? FSelectedButtonColor : fill, d * 49);
    }
    if (fill.isValid()) {
        canvas.fillRect(r, fill);
        FrameRect(canvas, r, border);
    }
    if (state.testFlag(bdsFocused)) {
        r.adjust(1, 1, -1, -1);
        FrameRect(canvas, r, border);
    }
    const int full = FButtonOptions.testFlag(boFullSize) ? 4 : 0;
    int tx = r.left() + 4 + full;
    int ty = std::max(r.top() + (r.height() - fontMetrics().height()) / 2, r.top());
    if (state.testFlag(bdsDown)) {
        ++tx;
        ++ty;
    }
    int textOffset = 0;
    if (OnDrawIcon) {
        OnDrawIcon(button, canvas, rect, state, textOffset);
    } else if (FImages && button->ImageIndex() >= 0 && button->ImageIndex() < FImages->Count()) {
        int iy = std::max(r.top() + (r.height() - FImages->Height()) / 2, r.top());
        if (state.testFlag(bdsDown))
            ++iy;
        FImages->Draw(canvas, tx - 1, iy, button->ImageIndex(), isEnabled());
        textOffset = FImages->Width() + 1;
    }
    const QColor mark = ShiftLuminance(border, d * 49);
    if (state.testFlag(bdsInsertLeft))
        canvas.fillRect(LTRB(r.left() - 2, r.top(), r.left(), Bottom(r)), mark);
    else if (state.testFlag(bdsInsertTop))
        canvas.fillRect(LTRB(r.left(), r.top() - 1, Right(r), r.top() + 1), mark);
    else if (state.testFlag(bdsInsertRight))
        canvas.fillRect(LTRB(Right(r), r.top(), Right(r) + 2, Bottom(r)), mark);
    else if (state.testFlag(bdsInsertBottom))
        canvas.fillRect(LTRB(r.left(), Bottom(r) - 1, Right(r), Bottom(r) + 1), mark);
    if (FButtonOptions.testFlag(boShowCaptions)) {
        const QRect t = LTRB(tx + textOffset, ty, Right(r) - 2, Bottom(r) - 2);
        if (OnDrawText) {
            OnDrawText(button, canvas, t, state);
        } else {
            canvas.setPen(textColor);
            canvas.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                            fontMetrics().elidedText(button->Caption(), Qt::ElideRight, std::max(t.width(), 0)));
        }
    }
    if (OnAfterDrawButton)
        OnAfterDrawButton(button, canvas, rect, state);
}

QPixmap TovCategoryButtons::GenerateDragImage()
{
    QPixmap image;
    const QColor face = GetButtonFaceColor();
    if (FDragButton) {
        const QRect r = GetButtonRect(FDragButton);
        image = QPixmap(std::max(r.width(), 1), std::max(r.height(), 1));
        image.fill(face);
        QPainter painter(&image);
        painter.setFont(font());
        TButtonDrawState state = bdsDragged;
        if (FDragButton == FSelectedItem)
            state |= bdsSelected;
        PaintButton(FDragButton, painter, QRect(QPoint(0, 0), r.size()), state);
    } else if (FDragCategory) {
        const QRect r = GetCategoryRect(FDragCategory, false);
        image = QPixmap(std::max(r.width() + 3, 1), std::max(r.height() + 2, 1));
        image.fill(face);
        QPainter painter(&image);
        painter.setFont(font());
        PaintCategory(FDragCategory, painter, 0);
    }
    return image;
}

// ---------------------------------------------------------------------------------------------------------------
// Scrolling

void TovCategoryButtons::ApplyScrollCode(int scrollCode, int pos)
{
    int next = FScrollBarPos;
    switch (scrollCode) {
    case scLineUp:
        if (next > 0)
            --next;
        break;
    case scLineDown:
        if (next < FScrollBarMax)
            ++next;
        break;
    case scPageUp:
        next = std::max(next - FPageAmount, 0);
        break;
    case scPageDown:
        next = std::min(next + FPageAmount, FScrollBarMax);
        break;
    case scPosition:
    case scTrack:
        // Kept inside the range: a position beyond it would scroll past the content.
        next = std::clamp(pos, 0, FScrollBarMax);
        break;
    case scTop:
        next = 0;
        break;
    case scBottom:
        next = FScrollBarMax;
        break;
    default:
        break;
    }
    if (next == FScrollBarPos)
        return;
    FScrollBarPos = next;
    {
        FSettingScrollBar = true;
        const auto done = qScopeGuard([this] { FSettingScrollBar = false; });
        (FButtonFlow == cbfVertical ? verticalScrollBar() : horizontalScrollBar())->setValue(next);
    }
    viewport()->repaint();
}

void TovCategoryButtons::ScrollRectIntoView(const QRect &r, bool makeFirst)
{
    if (r.isNull())
        return;
    const bool vertical = FButtonFlow == cbfVertical;
    const int start = vertical ? r.top() : r.left();
    const int end = vertical ? Bottom(r) : Right(r);
    const int client = vertical ? viewport()->height() : viewport()->width();
    const auto steps = [this](int a, bool roundUp) {
        return a / FScrollSize + (roundUp && std::abs(a % FScrollSize) > 3 ? 1 : 0);
    };
    if (start < 0) {
        const int k = std::min(steps(-start, true), FScrollBarPos);
        ApplyScrollCode(scPosition, FScrollBarPos - k);
    } else if (start > client || end > client) {
        const int k = makeFirst || end - start > client ? steps(start, false) : steps(end - client, true);
        ApplyScrollCode(scPosition, std::min(FScrollBarPos + k, FScrollBarMax));
    }
}

void TovCategoryButtons::ScrollIntoView(TBaseItem *item)
{
    if (auto *button = dynamic_cast<TButtonItem *>(item)) {
        if (button->Category()->Collapsed())
            item = button->Category();
    }
    QRect r;
    if (auto *button = dynamic_cast<TButtonItem *>(item))
        r = GetButtonRect(button);
    else if (auto *category = dynamic_cast<TButtonCategory *>(item))
        r = GetCategoryRect(category, false);
    else
        return;
    ScrollRectIntoView(r, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse, keys, focus, hints

void TovCategoryButtons::SetHotButton(TButtonItem *button, bool notify)
{
    if (button == FHotButton)
        return;
    TButtonItem *old = FHotButton;
    FHotButton = button;
    UpdateButton(old);
    UpdateButton(button);
    if (notify)
        NotifyHotButton();
}

void TovCategoryButtons::NotifyHotButton()
{
    Q_EMIT HotButtonChanged(FHotButton);
}

void TovCategoryButtons::mousePressEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    FDragStarted = false;
    TButtonCategory *category = GetCategoryAt(p.x(), p.y());
    FDownButton = GetButtonAt(p.x(), p.y(), category);
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (FDownButton) {
        SetSelectedItem(FDownButton);
        FDragButton = FDownButton;
        FDragStartPos = p;
        UpdateButton(FDownButton);
    } else if (category) {
        SetSelectedItem(category);
        if (ReorderAllowed()) {
            FDragCategory = category;
            FDragStartPos = p;
        }
    }
}

void TovCategoryButtons::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    const int threshold = QApplication::startDragDistance();
    if (ReorderAllowed() && (FDragButton || FDragCategory) && event->buttons().testFlag(Qt::LeftButton) &&
        (std::abs(p.x() - FDragStartPos.x()) >= threshold || std::abs(p.y() - FDragStartPos.y()) >= threshold)) {
        FDragStartPos = p;
        FDownButton = nullptr;
        SetHotButton(nullptr, true);
        FDragStarted = true;
        StartButtonDrag();
        return;
    }
    SetHotButton(GetButtonAt(p.x(), p.y()), true);
}

void TovCategoryButtons::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const auto reset = qScopeGuard([this] { FDragStarted = false; });
    if (FDragStarted)
        return;
    const QPoint p = event->position().toPoint();
    TButtonItem *pressed = FDownButton;
    FDownButton = nullptr;
    FDragButton = nullptr;
    FDragCategory = nullptr;
    UpdateButton(pressed);
    if (pressed && pressed == GetButtonAt(p.x(), p.y())) {
        SetSelectedItem(pressed);
        ItemClicked(pressed);
    } else if (TButtonCategory *category = GetCategoryAt(p.x(), p.y());
               category && category->Items().Count() > 0 && GetCategoryRect(category, true).contains(p)) {
        category->SetCollapsed(!category->Collapsed());
    }
    Q_EMIT Click();
}

void TovCategoryButtons::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    SetHotButton(nullptr, true);
}

void TovCategoryButtons::ItemClicked(TBaseItem *item)
{
    if (auto *button = dynamic_cast<TButtonItem *>(item)) {
        if (button->OnClick)
            button->OnClick(this);
        else if (button->Action())
            button->Action()->trigger();
        else
            Q_EMIT ButtonClicked(button);
        return;
    }
    if (auto *category = dynamic_cast<TButtonCategory *>(item))
        Q_EMIT CategoryClicked(category);
}

void TovCategoryButtons::wheelEvent(QWheelEvent *event)
{
    event->accept();
    SetHotButton(nullptr, false);
    const bool up = event->angleDelta().y() > 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool plain =
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && event->buttons() == Qt::NoButton;
    if (FScrollBarMax > 0 && plain) {
        ApplyScrollCode(up ? scLineUp : scLineDown);
    } else if (FScrollBarMax > 0 && modifiers.testFlag(Qt::ControlModifier)) {
        ApplyScrollCode(up ? scPageUp : scPageDown);
    } else if (modifiers.testFlag(Qt::ShiftModifier)) {
        if (TButtonItem *next = NextButtonAcross(FSelectedItem, !up))
            SetSelectedItem(next);
    }
}

int TovCategoryButtons::ColumnsOf(const TButtonCategory *category) const
{
    if (FButtonFlow == cbfVertical)
        return ColumnCount();
    QRect cb, bb;
    GetCategoryBounds(category, 0, cb, bb);
    return std::max(cb.width() / FButtonWidth, 1);
}

TBaseItem *TovCategoryButtons::NavigateItem(bool forward, int step)
{
    TBaseItem *current = FSelectedItem ? FSelectedItem : FFocusedItem;
    TButtonCategories &categories = *FButtonCategories;
    if (!current)
        return categories.Items(0);
    auto *button = dynamic_cast<TButtonItem *>(current);
    TButtonCategory *c = button ? button->Category() : static_cast<TButtonCategory *>(current);
    const int ci = categories.IndexOf(c);
    if (button) {
        if (!c->Collapsed()) {
            const int places = step <= 0 ? ColumnsOf(c) : step;
            if (TBaseItem *r = forward ? button->NextSibling(places) : button->PreviousSibling(places))
                return r;
        }
        return forward ? categories.Items(ci + 1) : c;
    }
    if (forward) {
        if (!c->Collapsed() && c->Items().Count() > 0)
            return c->Items().Items(0);
        return categories.Items(ci + 1);
    }
    TButtonCategory *previous = categories.Items(ci - 1);
    if (previous && !previous->Collapsed() && previous->Items().Count() > 0)
        return previous->Items().Items(previous->Items().Count() - 1);
    return previous;
}

TBaseItem *TovCategoryButtons::PageTarget(bool down)
{
    int d = down ? viewport()->height() : -viewport()->height();
    TBaseItem *current = FSelectedItem ? FSelectedItem : FFocusedItem;
    if (current)
        d += ScrollOffset() + GetButtonRect(current).top();
    TButtonCategories &categories = *FButtonCategories;
    if (categories.Count() == 0)
        return nullptr;
    d = std::max(d, 0);
    const int last = categories.Items(categories.Count() - 1)->FEnd;
    if (d > last)
        d = last - 1;
    TButtonCategory *c = nullptr;
    for (int i = 0; i < categories.Count(); ++i) {
        if (categories.Items(i)->Items().Count() > 0 && categories.Items(i)->FEnd > d) {
            c = categories.Items(i);
            break;
        }
    }
    if (!c)
        return nullptr;
    QRect cb, bb;
    GetCategoryBounds(c, c->FStart, cb, bb);
    if (c->Collapsed() || d < bb.top())
        return c;
    const int b = std::max(0, d - bb.top() + 1);
    int index = ColumnCount() * (b / FButtonHeight) + (b % FButtonHeight != 0 ? 1 : 0);
    index = std::clamp(index, 0, c->Items().Count() - 1);
    return c->Items().Items(index);
}

TButtonItem *TovCategoryButtons::NextButtonAcross(TBaseItem *item, bool forward) const
{
    auto *button = dynamic_cast<TButtonItem *>(item);
    if (!button)
        return nullptr;
    if (auto *next = static_cast<TButtonItem *>(forward ? button->NextSibling() : button->PreviousSibling()))
        return next;
    const TButtonCategories &categories = *FButtonCategories;
    const int ci = categories.IndexOf(button->Category());
    for (int i = ci + (forward ? 1 : -1); i >= 0 && i < categories.Count(); i += forward ? 1 : -1) {
        TButtonCategory *c = categories.Items(i);
        if (!c->Collapsed() && c->Items().Count() > 0)
            return c->Items().Items(forward ? 0 : c->Items().Count() - 1);
    }
    return nullptr;
}

void TovCategoryButtons::keyPressEvent(QKeyEvent *event)
{
    TBaseItem *current = FSelectedItem ? FSelectedItem : FFocusedItem;
    auto *button = dynamic_cast<TButtonItem *>(current);
    auto *category = dynamic_cast<TButtonCategory *>(current);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    TBaseItem *target = nullptr;
    bool handled = true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (IsEditing()) {
            FinishEdit(false);
        } else if (button) {
            button->Category()->SetCollapsed(false);
            SetSelectedItem(button);
            ItemClicked(button);
        }
        break;
    case Qt::Key_Escape:
        if (IsEditing())
            FinishEdit(true);
        else
            handled = false;
        break;
    case Qt::Key_PageUp:
        target = PageTarget(false);
        break;
    case Qt::Key_PageDown:
        target = PageTarget(true);
        break;
    case Qt::Key_End:
        if (TButtonCategory *last = FButtonCategories->Items(FButtonCategories->Count() - 1)) {
            target = !last->Collapsed() && last->Items().Count() > 0
                         ? static_cast<TBaseItem *>(last->Items().Items(last->Items().Count() - 1))
                         : last;
        }
        break;
    case Qt::Key_Home:
        target = FButtonCategories->Items(0);
        break;
    case Qt::Key_Left:
        if (button) {
            if (ctrl && !button->Category()->Collapsed())
                button->Category()->SetCollapsed(true);
            else
                target = ColumnsOf(button->Category()) == 1 ? static_cast<TBaseItem *>(button->Category())
                                                            : NavigateItem(false, 1);
        } else if (category) {
            if (category->Collapsed()) {
                target = NavigateItem(false, 1);
            } else {
                category->SetCollapsed(true);
                target = category;
            }
        }
        break;
    case Qt::Key_Up:
        target = NavigateItem(false, 0);
        break;
    case Qt::Key_Right:
        if (button) {
            if (ctrl && button->Category()->Collapsed())
                button->Category()->SetCollapsed(false);
            else
                target = NavigateItem(true, 1);
        } else if (category) {
            if (category->Collapsed())
                category->SetCollapsed(false);
            else
                target = NavigateItem(true, 1);
        }
        break;
    case Qt::Key_Down:
        target = NavigateItem(true, 0);
        break;
    case Qt::Key_Asterisk:
        handled = keypad;
        if (keypad) {
            for (int i = 0; i < FButtonCategories->Count(); ++i)
                FButtonCategories->Items(i)->SetCollapsed(false);
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        handled = keypad;
        if (keypad && category)
            category->SetCollapsed(event->key() == Qt::Key_Minus);
        break;
    default:
        handled = false;
        break;
    }
    if (target) {
        SetHotButton(nullptr, false);
        SetSelectedItem(target);
    }
    if (handled)
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TovCategoryButtons::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    UpdateButton(FFocusedItem);
}

void TovCategoryButtons::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (!FDestroying)
        UpdateButton(FFocusedItem);
    // Editing ends with confirmation when the focus goes elsewhere than the editor.
    if (IsEditing() && QApplication::focusWidget() != FInplaceEdit)
        FinishEdit(false);
}

bool TovCategoryButtons::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        ShowHint(static_cast<QHelpEvent *>(event)->pos());
        return true;
    case QEvent::Gesture: {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pan = static_cast<QPanGesture *>(gestures->gesture(Qt::PanGesture))) {
            gestures->accept(pan);
            const QPoint at = pan->hotSpot().toPoint();
            if (pan->state() == Qt::GestureStarted) {
                FPanPoint = at;
            } else if (pan->state() == Qt::GestureUpdated) {
                // One step per pan event, whatever its distance.
                ApplyScrollCode(at.y() - FPanPoint.y() <= 0 ? scLineDown : scLineUp);
                FPanPoint = at;
            }
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // A press on the control outside the editor ends editing with confirmation.
        if (IsEditing())
            FinishEdit(false);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TovCategoryButtons::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && IsEditing()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TovCategoryButtons::ShowHint(const QPoint &point)
{
    TButtonCategory *category = GetCategoryAt(point.x(), point.y());
    TButtonItem *button = GetButtonAt(point.x(), point.y(), category);
    bool handled = false;
    QString text;
    if (OnGetHint)
        OnGetHint(button, category, text, handled);
    QRect area;
    if (button) {
        if (!handled)
            text = button->Hint().isEmpty() ? button->Caption() : button->Hint();
        area = GetButtonRect(button);
    } else if (category) {
        if (!handled)
            text = category->Caption();
        area = GetCategoryRect(category, false);
        if (!category->Collapsed())
            area.setWidth(FGutterSize);
    }
    if (button || category || handled)
        QToolTip::showText(viewport()->mapToGlobal(point), text, viewport(), area);
    else
        QToolTip::hideText();
}

// ---------------------------------------------------------------------------------------------------------------
// Dragging

void TovCategoryButtons::StartButtonDrag()
{
    auto *mime = new QMimeData;
    mime->setData(DragMimeType, QByteArray::number(quintptr(this)));
    QDrag drag(this);
    drag.setMimeData(mime);
    const QPixmap image = GenerateDragImage();
    drag.setPixmap(image);
    const QRect from = FDragButton     ? GetButtonRect(FDragButton)
                       : FDragCategory ? GetCategoryRect(FDragCategory)
                                       : QRect();
    const int threshold = QApplication::startDragDistance();
    drag.setHotSpot(FDragStartPos - from.topLeft() - QPoint(threshold, threshold));
    drag.exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    EndDrag();
}

void TovCategoryButtons::EndDrag()
{
    FAutoScrollTimer.stop();
    FDragButton = nullptr;
    FDragCategory = nullptr;
    RemoveInsertionPoints();
}

bool TovCategoryButtons::IsOurDrag(const QMimeData *mime) const
{
    return mime && mime->data(DragMimeType) == QByteArray::number(quintptr(this));
}

int TovCategoryButtons::ScrollForwardDelay(const QPoint &point) const
{
    if (FScrollBarPos >= FScrollBarMax)
        return 0;
    const bool vertical = FButtonFlow == cbfVertical;
    const int along = vertical ? point.y() : point.x(), across = vertical ? point.x() : point.y();
    const int extent = vertical ? viewport()->height() : viewport()->width();
    const int acrossExtent = vertical ? viewport()->width() : viewport()->height();
    const int zone = 2 * FScrollSize > 4 ? 2 * FScrollSize : 6;
    if (across < 0 || across > acrossExtent || along < extent - zone || along > extent)
        return 0;
    return static_cast<int>(double(extent - along) / zone * 400) + 20;
}

int TovCategoryButtons::ScrollBackwardDelay(const QPoint &point) const
{
    if (FScrollBarPos <= 0)
        return 0;
    const bool vertical = FButtonFlow == cbfVertical;
    const int along = vertical ? point.y() : point.x(), across = vertical ? point.x() : point.y();
    const int acrossExtent = vertical ? viewport()->width() : viewport()->height();
    const int zone = 2 * FScrollSize > 4 ? 2 * FScrollSize : 6;
    if (across < 0 || across > acrossExtent || along < 0 || along > zone)
        return 0;
    return static_cast<int>(double(along) / zone * 400) + 20;
}

void TovCategoryButtons::DragAutoScrollStep()
{
    // One step per delay, from the timer: the window keeps running while the list scrolls.
    const int delay = FAutoScrollForward ? ScrollForwardDelay(FAutoScrollPoint) : ScrollBackwardDelay(FAutoScrollPoint);
    if (delay <= 0)
        return;
    RemoveInsertionPoints();
    ApplyScrollCode(FAutoScrollForward ? scLineDown : scLineUp);
    const int next = FAutoScrollForward ? ScrollForwardDelay(FAutoScrollPoint) : ScrollBackwardDelay(FAutoScrollPoint);
    if (next > 0)
        FAutoScrollTimer.start(next);
}

void TovCategoryButtons::GetTargetAt(int x, int y, TButtonItem *&targetButton, TButtonCategory *&targetCategory) const
{
    targetCategory = GetCategoryAt(x, y);
    targetButton = GetButtonAt(x, y, targetCategory);
    const bool singleColumn = FButtonFlow == cbfVertical && ColumnCount() == 1;
    if (targetButton) {
        const QRect r = GetButtonRect(targetButton);
        const bool after = singleColumn ? y > r.top() + r.height() / 2 : x > r.left() + r.width() / 2;
        if (after)
            targetButton = static_cast<TButtonItem *>(targetButton->NextSibling());
        return;
    }
    if (targetCategory && targetCategory->Items().Count() > 0 && !targetCategory->Collapsed()) {
        bool first = false;
        if (singleColumn) {
            const int content = y + ScrollOffset();
            first = content < (targetCategory->FStart + targetCategory->FEnd) / 2;
        } else {
            first = x < viewport()->width() / 2;
        }
        if (first)
            targetButton = targetCategory->Items().Items(0);
    }
}

void TovCategoryButtons::DragOver(const QPoint &point, Qt::KeyboardModifiers modifiers, TDragState state, bool &accept)
{
    accept = false;
    if (state == dsDragLeave) {
        FAutoScrollTimer.stop();
        RemoveInsertionPoints();
        return;
    }
    FAutoScrollPoint = point;
    if (const int forward = ScrollForwardDelay(point); forward > 0) {
        FAutoScrollForward = true;
        if (!FAutoScrollTimer.isActive())
            FAutoScrollTimer.start(forward);
    } else if (const int backward = ScrollBackwardDelay(point); backward > 0) {
        FAutoScrollForward = false;
        if (!FAutoScrollTimer.isActive())
            FAutoScrollTimer.start(backward);
    } else {
        FAutoScrollTimer.stop();
    }
    TButtonItem *targetButton = nullptr;
    TButtonCategory *targetCategory = nullptr;
    GetTargetAt(point.x(), point.y(), targetButton, targetCategory);
    const bool copy = FButtonOptions.testFlag(boAllowCopyingButtons) && modifiers.testFlag(Qt::ControlModifier);
    const auto isNextOfDragged = [this](const TButtonItem *target) {
        return target->Category() == FDragButton->Category() && target->Index() == FDragButton->Index() + 1;
    };
    if (copy) {
        accept = FDragButton != nullptr;
    } else {
        accept = FDragButton && targetButton && targetButton != FDragButton && !isNextOfDragged(targetButton);
    }
    if (!accept) {
        accept = FDragButton && targetCategory &&
                 (!targetButton || FDragButton->Category() != targetCategory ||
                  (targetButton != FDragButton && !isNextOfDragged(targetButton)));
    }
    if (!accept && FDragCategory) {
        targetButton = nullptr;
        accept = targetCategory ? targetCategory != FDragCategory
                                : FButtonCategories->IndexOf(FDragCategory) != FButtonCategories->Count() - 1;
    }
    if (FDragButton) {
        if (accept)
            SetInsertionButton(targetButton, targetCategory);
        else
            RemoveInsertionPoints();
    }
}

void TovCategoryButtons::DragDrop(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    FAutoScrollTimer.stop();
    RemoveInsertionPoints();
    TButtonItem *targetButton = nullptr;
    TButtonCategory *targetCategory = nullptr;
    GetTargetAt(point.x(), point.y(), targetButton, targetCategory);
    if (!targetCategory || !FDragButton) {
        if (FDragCategory)
            MoveCategory(FDragCategory, targetCategory);
    } else if (FButtonOptions.testFlag(boAllowCopyingButtons) && modifiers.testFlag(Qt::ControlModifier)) {
        DoCopyButton(FDragButton, targetCategory, targetButton);
    } else {
        MoveButton(FDragButton, targetCategory, targetButton);
    }
    FDragButton = nullptr;
    FDragCategory = nullptr;
}

TBaseItem *TovCategoryButtons::InsertMark(TButtonDrawStateFlag side) const
{
    switch (side) {
    case bdsInsertLeft:
        return FInsertLeft;
    case bdsInsertTop:
        return FInsertTop;
    case bdsInsertRight:
        return FInsertRight;
    case bdsInsertBottom:
        return FInsertBottom;
    default:
        return nullptr;
    }
}

void TovCategoryButtons::SetInsertionButton(TButtonItem *insertionButton, TButtonCategory *insertionCategory)
{
    if (FDragCategory)
        return;
    int cols = ColumnCount();
    if (FButtonFlow == cbfHorizontal && insertionCategory) {
        QRect cb, bb;
        GetCategoryBounds(insertionCategory, 0, cb, bb);
        cols = cb.width() / FButtonWidth;
    }
    const bool single = cols == 1;
    if (!insertionButton) {
        RemoveInsertionPoints();
        if (insertionCategory && insertionCategory->Items().Count() > 0) {
            TButtonItem *last = insertionCategory->Items().Items(insertionCategory->Items().Count() - 1);
            (single ? FInsertBottom : FInsertRight) = last;
        }
    } else {
        if ((single ? FInsertTop : FInsertLeft) == insertionButton)
            return;
        RemoveInsertionPoints();
        (single ? FInsertTop : FInsertLeft) = insertionButton;
        if (TBaseItem *before = insertionButton->PreviousSibling())
            (single ? FInsertBottom : FInsertRight) = before;
    }
    for (TBaseItem *mark : {FInsertTop, FInsertLeft, FInsertRight, FInsertBottom})
        UpdateButton(mark);
}

void TovCategoryButtons::RemoveInsertionPoints()
{
    for (TBaseItem **mark : {&FInsertTop, &FInsertLeft, &FInsertRight, &FInsertBottom}) {
        TBaseItem *item = *mark;
        *mark = nullptr;
        UpdateButton(item);
    }
}

void TovCategoryButtons::MoveButton(TButtonItem *button, TButtonCategory *targetCategory, TButtonItem *targetButton)
{
    TButtonCategory *source = button->Category();
    {
        // The collections' change notices would lay out in the middle of the move.
        FIgnoreUpdate = true;
        const auto restore = qScopeGuard([this] { FIgnoreUpdate = false; });
        if (targetButton && targetButton->Category() == source) {
            const int from = button->Index(), to = targetButton->Index();
            source->Items().Move(from, from < to ? to - 1 : to);
        } else if (targetCategory == source) {
            source->Items().Move(button->Index(), source->Items().Count() - 1);
        } else if (targetCategory) {
            targetCategory->Items().AddItem(button, targetButton ? targetButton->Index() : -1);
        }
    }
    LayoutCategories();
    UpdateAllButtons();
    Q_EMIT ReorderButton(button, source, targetCategory);
}

void TovCategoryButtons::MoveCategory(TButtonCategory *sourceCategory, TButtonCategory *targetCategory)
{
    sourceCategory->SetIndex(targetCategory ? targetCategory->Index() : FButtonCategories->Count() - 1);
}

TButtonItem *TovCategoryButtons::DoCopyButton(TButtonItem *button, TButtonCategory *targetCategory,
                                              TButtonItem *targetButton)
{
    TButtonItem *copy = targetCategory->Items().AddItem(nullptr, targetButton ? targetButton->Index() : -1);
    copy->Assign(*button);
    Q_EMIT CopyButton(button, copy);
    return copy;
}

void TovCategoryButtons::dragEnterEvent(QDragEnterEvent *event)
{
    if (!IsOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    dragMoveEvent(event);
}

void TovCategoryButtons::dragMoveEvent(QDragMoveEvent *event)
{
    if (!IsOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    bool accept = false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    DragOver(event->position().toPoint(), modifiers, dsDragMove, accept);
    const bool copy = FButtonOptions.testFlag(boAllowCopyingButtons) && modifiers.testFlag(Qt::ControlModifier);
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    if (accept)
        event->accept();
    else
        event->ignore();
}

void TovCategoryButtons::dragLeaveEvent(QDragLeaveEvent *)
{
    bool accept = false;
    DragOver(FAutoScrollPoint, {}, dsDragLeave, accept);
}

void TovCategoryButtons::dropEvent(QDropEvent *event)
{
    if (!IsOurDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    DragDrop(event->position().toPoint(), event->modifiers());
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------------------------------
// In-place editing

bool TovCategoryButtons::IsEditing() const
{
    return FInplaceEdit && FInplaceEdit->isVisible();
}

bool TovCategoryButtons::CanEditItem(TBaseItem *item)
{
    if (!item)
        return false;
    setFocus(Qt::OtherFocusReason);
    if (!hasFocus())
        return false;
    if (dynamic_cast<TButtonItem *>(item) &&
        !(FButtonOptions.testFlag(boShowCaptions) && FButtonOptions.testFlag(boFullSize)))
        return false;
    if (auto *category = dynamic_cast<TButtonCategory *>(item); category && HasVerticalCaption(category))
        return false;
    bool allow = true;
    if (OnEditing)
        OnEditing(item, allow);
    return allow;
}

QRect TovCategoryButtons::GetEditRect(TBaseItem *item) const
{
    if (auto *category = dynamic_cast<TButtonCategory *>(item)) {
        QRect r = GetCategoryRect(category, false);
        AdjustCaptionBounds(category, r, true);
        r.adjust(3, 1, -3, -1);
        r.adjust(14, 1, 0, 0);
        return r;
    }
    auto *button = static_cast<TButtonItem *>(item);
    QRect r = GetButtonRect(button).adjusted(3, 3, -3, -3);
    r.adjust(2, 0, 0, 0);
    if (FImages && button->ImageIndex() >= 0)
        r.adjust(FImages->Width() + 1, 0, 0, 0);
    return r;
}

bool TovCategoryButtons::EditItem(TBaseItem *item)
{
    if (IsEditing())
        return true;
    if (!CanEditItem(item))
        return false;
    SetSelectedItem(item);
    if (!FInplaceEdit) {
        FInplaceEdit = new QLineEdit(viewport());
        FInplaceEdit->setFocusPolicy(Qt::StrongFocus);
        FInplaceEdit->setTextMargins(2, 2, 2, 0);
        FInplaceEdit->installEventFilter(this);
    }
    FEditItem = item;
    FInplaceEdit->setFrame(dynamic_cast<TButtonItem *>(item) != nullptr);
    FInplaceEdit->setGeometry(GetEditRect(item));
    QPalette p = FInplaceEdit->palette();
    p.setColor(QPalette::Base, FSelectedButtonColor);
    FInplaceEdit->setPalette(p);
    FInplaceEdit->setText(item->Caption());
    FInplaceEdit->selectAll();
    FInplaceEdit->show();
    FInplaceEdit->setFocus(Qt::OtherFocusReason);
    return true;
}

void TovCategoryButtons::FinishEdit(bool cancel)
{
    if (!IsEditing())
        return;
    TBaseItem *item = FEditItem;
    QString text = FInplaceEdit->text();
    FEditItem = nullptr;
    FInplaceEdit->hide();
    setFocus(Qt::OtherFocusReason);
    if (!item)
        return;
    if (cancel) {
        Q_EMIT CancelEdit(item);
        return;
    }
    if (OnEdited)
        OnEdited(item, text);
    item->SetCaption(text);
}

bool TovCategoryButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FInplaceEdit || !FInplaceEdit)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            FinishEdit(key == Qt::Key_Escape);
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        if (QApplication::focusWidget() != this && FInplaceEdit->isVisible())
            FinishEdit(false);
        break;
    case QEvent::Wheel:
        FinishEdit(false);
        return true;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
