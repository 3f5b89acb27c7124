// A scrollable list of buttons grouped under collapsible category headers: the items, the collections and the
// control's properties (its geometry and painting are in ovCategoryButtonsFork_Paint.cpp, what it does for the user
// in ovCategoryButtonsFork_Input.cpp).
#include "uikit/ovCategoryButtonsFork.h"

#include "uikit/ovStyleSupport.h"

#include <QAction>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// The ten colours new categories take in turn, process-wide.
const QColor DefaultCategoryColors[] = {QColor(0xFF, 0xEA, 0xFF), QColor(0xF4, 0xF4, 0xF4), QColor(0xFF, 0xEB, 0xEA),
                                        QColor(0xFF, 0xEA, 0xFF), QColor(0xEA, 0xEA, 0xFF), QColor(0xFF, 0xFF, 0xEA),
                                        QColor(0xEA, 0xFF, 0xFF), QColor(0xFF, 0xEB, 0xEA), QColor(0xEA, 0xFF, 0xEB),
                                        QColor(0xEA, 0xEA, 0xFF)};
// Shared by all controls and advanced by each TButtonCategory constructor; after entry 9 it goes
// back to 0, so an eleventh category gets the first colour again.
int NextCategoryColor = 0;

} // namespace

// Multiplying a positive amount by this before ShiftLuminance makes a colour lighter in a dark
// theme and darker in a light one.
int CategoryButtonsDarkSign()
{
    return IsDarkTheme() ? 1 : -1;
}

// Keeps hue and saturation and moves only the luminance, on a scale of 0 to 240. The result stops
// at the ends: 235 shifted by 15 gives 240, not 250.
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

// Found by comparing addresses on every call, so no stored position has to be kept right when
// items move. The cost grows with the number of siblings; -1 means the item is in no list.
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
    // A step below 1 counts as 1. From item 2 of 5 a step of 2 gives item 4, while a step of 3
    // runs past the end and gives null.
    const int at = Index() + std::max(step, 1);
    return siblings && at >= 0 && at < int(siblings->size()) ? (*siblings)[size_t(at)].get() : nullptr;
}

TBaseItem *TBaseItem::PreviousSibling(int step) const
{
    const auto *siblings = Siblings();
    // The step is raised to at least 1 here too; from item 1 a step of 3 gives -2, which is
    // answered with null rather than the first item.
    const int at = Index() - std::max(step, 1);
    return siblings && at >= 0 && at < int(siblings->size()) ? (*siblings)[size_t(at)].get() : nullptr;
}

TButtonItem::TButtonItem(TButtonCategory *category) : FCategory(category)
{
}

TButtonItem::~TButtonItem()
{
    // The connection's lambda holds this item's address and its context is the action, which may
    // live longer. Left connected, the next change of the action would call into a deleted item.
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
    // The old action is let go first, so the item follows one action at a time. Passing null just
    // ends the link: caption and hint keep their last values.
    QObject::disconnect(FActionChanged);
    FAction = action;
    if (!action)
        return;
    FActionChanged = QObject::connect(action, &QAction::changed, action, [this] { ActionChange(); });
    // The signal reports later changes only, so the present text and tool tip are fetched at once.
    ActionChange();
}

void TButtonItem::ActionChange()
{
    if (!FAction)
        return;
    // The caption goes through its setter and so repaints the button when it differs; the hint is
    // only stored.
    SetCaption(FAction->text());
    FHint = FAction->toolTip();
}

// Copies what the item shows and carries, but neither its action nor its category. The fields are
// written directly, with one Changed at the end to cover them.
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
    // Buttons of a collapsed category have no place on the control, so their bounds are empty, as
    // they are for an item outside any control.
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
    // Silent between BeginUpdate and EndUpdate, because the last EndUpdate lays out and repaints
    // everything anyway. Passing the item itself asks for a repaint of that button alone, without
    // a new layout.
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

// Moves an item here from its present category, or creates one when item is null. Ownership stays
// with the collections; the returned pointer is for use, not for deleting.
TButtonItem *TButtonCollection::AddItem(TButtonItem *item, int index)
{
    std::unique_ptr<TBaseItem> owned;
    if (item && item->FCategory) {
        // Taken out of its old collection without counting as removed.
        auto &old = item->FCategory->Items().FItems;
        const auto at = std::find_if(old.begin(), old.end(), [item](const auto &p) { return p.get() == item; });
        // The pointer is moved out before the erase; erasing first would delete the item.
        owned = std::move(*at);
        old.erase(at);
    } else {
        owned = std::make_unique<TButtonItem>(FCategory);
        item = static_cast<TButtonItem *>(owned.get());
    }
    item->FCategory = FCategory;
    // The index is applied after the item has left its old place. With A, B, C in this collection,
    // adding A at 2 finds B, C and puts it last. Negative or too large indexes append.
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
    // The item leaves the list but stays alive until the method returns, so the control can still
    // compare and examine it while dropping its pointers.
    std::unique_ptr<TBaseItem> gone = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    if (control) {
        // Sent even during an update batch: the item is about to be freed, and the control's
        // pointers to it can't wait for EndUpdate. Only the new layout is put off.
        control->ItemRemoved(gone.get());
        if (!FCategory->Collection()->Updating())
            control->ItemChanged(nullptr);
    }
}

void TButtonCollection::Clear()
{
    // Goes through Delete so that the control hears of each item, and from the end so that no
    // remaining items have to shift.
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

// The target is the index the item has afterwards: moving 0 to 2 in A, B, C gives B, C, A. Indexes
// outside the list change nothing. Unlike TButtonCategories::Move, this sends the control no
// notice.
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
    // Black is only the fallback for a category without a control; otherwise the text colour comes
    // from the palette as it is at this moment.
    if (TovCategoryButtons *control = CategoryButtons())
        FTextColor = control->palette().color(QPalette::WindowText);
}

TButtonCategory::~TButtonCategory()
{
    // Emptied here while the category is still whole, since deleting a button reaches the control
    // through FCategory. The collection's own destructor then finds nothing left.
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
    // The layout has to come before the scrolling below, which needs the rectangles of the opened
    // category.
    if (!FCollection->Updating())
        control->ItemChanged(nullptr);
    if (!value)
        ScrollIntoView();
    // Emitted for opening as well as closing, and also during an update batch, but not when the
    // state was already the wanted one.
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
    // Looked up before the move, because afterwards this category itself stands at that index. A
    // value outside the list gives a null target, while the move below is clamped: 99 among 5
    // categories means position 4.
    TButtonCategory *target = FCollection->Items(value);
    FCollection->Move(current, std::clamp(value, 0, FCollection->Count() - 1));
    ScrollIntoView();
    if (TovCategoryButtons *control = CategoryButtons())
        Q_EMIT control->ReorderCategory(this, target);
}

// An exact match anywhere wins over an earlier one that differs in case. With "save" and "Save",
// looking for "Save" gives 1 and "SAVE" gives 0.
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

// Copies the category's own properties, not its buttons; TButtonCategories::Assign adds those. The
// collapsed state is set directly, so this neither scrolls nor emits the collapse signal.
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
        // A category can name a collection as its owner without being in its list, since the
        // constructor only stores the pointer. It is then adopted below like one without an owner.
        if (at != old.end()) {
            owned = std::move(*at);
            old.erase(at);
        }
    }
    if (!owned)
        owned = item ? std::unique_ptr<TBaseItem>(item) : std::make_unique<TButtonCategory>(this);
    auto *category = static_cast<TButtonCategory *>(owned.get());
    category->FCollection = this;
    // As with buttons, the position counts after the removal from the old list; negative or too
    // large values append.
    const int at = index < 0 || index > Count() ? Count() : index;
    FItems.insert(FItems.begin() + at, std::move(owned));
    // The control it left keeps no pointer to it or to its buttons.
    if (from && from != this && from->FControl) {
        // The category lives on, but for the control it left this is a removal: selection, focus,
        // drag and edit pointers to it and its buttons are dropped there.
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
    // The category is already out of the list but not yet freed, and the notice goes out during a
    // batch too, so that the control keeps no pointer to it.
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
    // Both indexes must exist; there is no clamping here, which is why SetIndex clamps before it
    // calls.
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
    // Batches may be nested: only the call that brings the count back to 0 lays out and repaints.
    // Surplus calls do nothing, so the count can't become negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        FControl->ItemChanged(nullptr);
}

// Counts rows as if the list were flat: one per category, plus the buttons of those that are open.
// An open category with 3 buttons and a collapsed one with 5 give 4 + 1 = 5. Being scrolled out of
// view makes no difference.
int TButtonCategories::GetVisibleCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += 1 + (Items(i)->Collapsed() ? 0 : Items(i)->Items().Count());
    return count;
}

// Reads the flat numbering of GetVisibleCount by using up the index category by category. With 3
// buttons in an open first category, index 4 drops to 3 for the header and to 0 for the buttons,
// which is the second category. Negative or too large indexes give null.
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
    // The category of the selected item is searched first, so a caption that occurs in several
    // categories is found near the selection.
    if (TButtonCategory *current = FControl->CurrentCategory()) {
        const int button = current->IndexOf(caption);
        if (button >= 0)
            return flatIndex(current->Items().Items(button));
    }
    // Two full passes, so an exact match further down is preferred to an earlier one in other
    // case. Category captions count as well as button captions, and buttons in collapsed
    // categories are passed over.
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
    // The batch turns the many notices from clearing and adding into a single layout at EndUpdate.
    BeginUpdate();
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        // The new category takes a colour from the rotation, which moves on, although Assign
        // replaces that colour straight away.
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
    // Without tracking, Qt reports mouse moves only while a button is held, and hovering would go
    // unnoticed.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    viewport()->grabGesture(Qt::PanGesture);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QColor buttonFace = GetButtonFaceColor();
    FColor = palette().color(QPalette::Base);
    FHotButtonColor = QColor(0xC6, 0xD3, 0xEF);
    // Both shades are derived from the button face, 10 steps darker for selected and 15 lighter
    // for regular buttons, on the 0 to 240 scale. They are computed once here.
    FSelectedButtonColor = ShiftLuminance(buttonFace, -10);
    FRegularButtonColor = ShiftLuminance(buttonFace, 15);
    // A single-shot timer fires once per start, so scrolling during a drag goes on only as long as
    // it is started again.
    FAutoScrollTimer.setSingleShot(true);
    connect(&FAutoScrollTimer, &QTimer::timeout, this, &TovCategoryButtons::DragAutoScrollStep);
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
            // valueChanged also fires when the program sets the bar. The flag marks those changes,
            // so that they aren't taken for scrolling by the user.
            if (!FSettingScrollBar)
                ApplyScrollCode(scTrack, value);
        });
    }
    UpdateButtonMetrics();
}

TovCategoryButtons::~TovCategoryButtons()
{
    // Set before anything is taken down, so that ItemRemoved returns at once and no selection
    // signal goes out from a dying control.
    FDestroying = true;
    FSelectedItem = FFocusedItem = nullptr;
    FDownButton = FDragButton = FHotButton = nullptr;
    FDragCategory = nullptr;
    // Emptied here rather than left to the member's destruction, because each deletion calls back
    // into the control, whose members must still exist.
    FButtonCategories->Clear();
}

// Derives the measures from font, button height, flow and options, so it has to run after a change
// to these and before LayoutCategories.
void TovCategoryButtons::UpdateButtonMetrics()
{
    FCollapsedHeight = fontMetrics().height();
    FGutterSize = FCollapsedHeight + 1;
    FScrollSize = FButtonHeight;
    const bool vertical = FButtonFlow == cbfVertical;
    const bool verticalCaptions = FButtonOptions.testFlag(boVerticalCategoryCaptions);
    // The side strip is wide when captions run along it: vertical flow with vertical captions, or
    // horizontal flow with horizontal ones. With a font 16 high that is 25, otherwise 8.
    FSideBufferSize = (vertical && verticalCaptions) || (!vertical && !verticalCaptions) ? FCollapsedHeight + 9 : 8;
}

void TovCategoryButtons::SetButtonFlow(TCatButtonFlow value)
{
    if (value == FButtonFlow)
        return;
    FButtonFlow = value;
    UpdateButtonMetrics();
    // The position was measured along the old direction and means nothing in the new one, so
    // scrolling starts over.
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
    // One scroll step is one button height, so the two are kept equal.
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
        // A change to a button doesn't alter the geometry, so repainting it is enough. Null, or a
        // category, means that anything may have moved and leads to a full layout.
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

// Follows the selection, not the focus: a selected category is itself the answer, a selected
// button gives its owner.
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
    // No mouse event is at hand here, so the start point is taken from the cursor and converted to
    // viewport coordinates.
    FDragStartPos = viewport()->mapFromGlobal(QCursor::pos());
}

// Moves the focus alone: no scrolling, no signal, and the selection stays. The next
// SetSelectedItem that changes the selection brings both together again.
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
    // update() only queues a repaint, so the old places can be marked before the fields change and
    // are still drawn in their new state.
    if (FFocusedItem && FFocusedItem != value)
        UpdateButton(FFocusedItem);
    if (auto *old = dynamic_cast<TButtonItem *>(FSelectedItem)) {
        UpdateButton(old);
        // The category's rectangle is refreshed too, as the button itself has no visible place
        // while its category is collapsed.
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
    // Replacing the categories also drops this control's selection and focus when they pointed at
    // old items. It lays out with the old sizes, hence the second layout at the end. Flow, colours
    // and images aren't taken over.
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
        // Caption height, gutter and side strip come from the font height, so they are renewed
        // before the layout that uses them.
        UpdateButtonMetrics();
        LayoutCategories();
        UpdateAllButtons();
    }
}
