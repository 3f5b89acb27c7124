// The program's combo box: a one-line edit with a drop-down button over a string list or owner-drawn rows.
#include "uikit/ovVirtualComboEdit.h"

#include "uikit/ovScaleUtils.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int MinimumListHeight = 150;

// The chevron of the drop-down button, in the edit's text colour.
QIcon DropDownArrowIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath chevron;
    chevron.moveTo(4.5, 6.5);
    chevron.lineTo(8, 10);
    chevron.lineTo(11.5, 6.5);
    painter.drawPath(chevron);
    return QIcon(pixmap);
}

bool IsKey(const QKeyEvent *event, std::initializer_list<int> keys)
{
    return std::find(keys.begin(), keys.end(), event->key()) != keys.end();
}

} // namespace

// QLineEdit raises textChanged inside setText and clear, so the guard must exist before such a
// call; TextChanged then sees the flag and skips type-ahead. Guards nest: DropDownItemSelected
// holds one while SetItemIndex makes another, and restoring the saved value instead of writing
// false keeps the outer one in force.
class TovVirtualComboEdit::TChangingText
{
public:
    explicit TChangingText(TovVirtualComboEdit &edit) : FEdit(edit), FPrevious(edit.FChangingText)
    {
        FEdit.FChangingText = true;
    }
    ~TChangingText() { FEdit.FChangingText = FPrevious; }
    TChangingText(const TChangingText &) = delete;
    TChangingText &operator=(const TChangingText &) = delete;

private:
    TovVirtualComboEdit &FEdit;
    bool FPrevious;
};

// Every text change, typed or set by code, arrives at TextChanged, which tells the two apart by
// FChangingText. The list window is not made here, so methods that may run before the first
// opening test FDropDownForm.
TovVirtualComboEdit::TovVirtualComboEdit(QWidget *parent) : QLineEdit(parent)
{
    FDropDownButton = addAction(DropDownArrowIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    FDropDownButton->setToolTip(QString());
    connect(FDropDownButton, &QAction::triggered, this, &TovVirtualComboEdit::DoDropDownClick);
    connect(this, &QLineEdit::textChanged, this, &TovVirtualComboEdit::TextChanged);
    setFixedHeight(CalcEditHeight());
}

TovVirtualComboEdit::~TovVirtualComboEdit() = default;

// With text bounds of 16 pixels and a margin of 6 at 96 DPI the wish is 22; if the style asks for
// 24, the result is 24.
int TovVirtualComboEdit::CalcEditHeight() const
{
    const int height = QFontMetrics(font()).boundingRect(QStringLiteral("|M")).height() + ScaleForControl(6, this);
    // Never shorter than the style's own edit of this font, whose frame the text must fit inside.
    return std::max(height, QLineEdit::minimumSizeHint().height());
}

void TovVirtualComboEdit::SetMode(TovVCEMode value)
{
    if (value == FMode)
        return;
    FMode = value;
    // An existing form is told here; one made later gets the handler in EnsureDropDownForm. With
    // an empty handler, as in mNormal, the form draws the row text itself.
    if (FDropDownForm)
        FDropDownForm->SetCustomDrawItem(FMode == mVirtualOnDemand ? OnCustomDrawItem : TovVCEDrawItemEvent());
}

void TovVirtualComboEdit::SetStringList(const QStringList *value)
{
    FItemIndex = -1;
    FStringList = value;
    TChangingText changing(*this);
    clear();
}

void TovVirtualComboEdit::SetItemIndex(int value)
{
    TChangingText changing(*this);
    CloseDropDown();
    // Stored as given: with five entries, 7 leaves the text empty and ItemIndex() at 7, and
    // ValidIndex keeps later readers away from the list.
    FItemIndex = value;
    setText(value == -1 ? QString() : GetItemText(value));
}

void TovVirtualComboEdit::SetEditText(const QString &value)
{
    TChangingText changing(*this);
    setText(value);
    selectAll();
}

bool TovVirtualComboEdit::ValidIndex(int index) const
{
    return FStringList && index >= 0 && index < FStringList->size();
}

QString TovVirtualComboEdit::GetItemText(int index) const
{
    if (!ValidIndex(index))
        return QString();
    // A copy, so the handler can rewrite what is shown without touching the list. Searches go
    // through this method too and therefore match the shown text.
    QString text = FStringList->at(index);
    if (OnGettingListItemText)
        OnGettingListItemText(index, text);
    return text;
}

void TovVirtualComboEdit::SetItemHeight(int value)
{
    FItemHeight = value;
    if (FDropDownForm)
        FDropDownForm->SetListItemHeight(value);
}

void TovVirtualComboEdit::SetSizable(bool value)
{
    FSizeable = value;
    if (FDropDownForm)
        FDropDownForm->SetSizable(value);
}

bool TovVirtualComboEdit::ButtonVisible() const
{
    return FDropDownButton->isVisible();
}

void TovVirtualComboEdit::SetButtonVisible(bool value)
{
    FDropDownButton->setVisible(value);
}

int TovVirtualComboEdit::Count() const
{
    return FDropDownForm ? FDropDownForm->Count() : 0;
}

bool TovVirtualComboEdit::Dropped() const
{
    return FDropDownForm && FDropDownForm->isVisible();
}

int TovVirtualComboEdit::DroppedActiveItemIndex() const
{
    return Dropped() ? FDropDownForm->vListBox()->ItemIndex() : -1;
}

QRect TovVirtualComboEdit::DropDownScreenRect() const
{
    return Dropped() ? FDropDownForm->geometry() : QRect();
}

void TovVirtualComboEdit::EnsureDropDownForm()
{
    if (FDropDownForm)
        return;
    FDropDownForm = new TovFormVCEDropDown(this);
    FDropDownForm->SetOnData([this](int row) { return RowText(row); });
    connect(FDropDownForm, &TovFormVCEDropDown::ItemSelected, this, &TovVirtualComboEdit::DropDownItemSelected);
    // A callback and not a signal, because the form needs the two answers back before it decides
    // on hiding and focus.
    FDropDownForm->OnDropDownCancelled = [this](bool mouseOutside, QWidget *clicked, bool &hide, bool &forward) {
        DropDownCancelQuery(mouseOutside, clicked, hide, forward);
    };
    connect(FDropDownForm, &TovFormVCEDropDown::DropDownUserSized, this,
            &TovVirtualComboEdit::DropDownUserSizedHandler);
    connect(FDropDownForm, &TovFormVCEDropDown::DropDownHidden, this, &TovVirtualComboEdit::DropDownHiddenHandler);
    FDropDownForm->SetCount(0);
    FDropDownForm->SetListItemHeight(FItemHeight);
    FDropDownForm->SetSizable(FSizeable);
    if (FMode == mVirtualOnDemand)
        FDropDownForm->SetCustomDrawItem(OnCustomDrawItem);
}

QString TovVirtualComboEdit::RowText(int row) const
{
    if (FMode != mNormal)
        return QString();
    // A suggestion row is a position in FSuggestList, which holds indexes into the string list:
    // with {1, 0, 2}, row 0 shows entry 1. The range check matters because BuildSuggestList
    // refills the vector before UpdateListCount gives the form the new count.
    if (FCurrentListKind == ddlkSuggestions)
        return row >= 0 && row < int(FSuggestList.size()) ? GetItemText(FSuggestList[size_t(row)]) : QString();
    return GetItemText(row);
}

void TovVirtualComboEdit::UpdateListCount()
{
    if (FMode == mVirtualOnDemand) {
        // SetCount resets the model and loses the active and hovered row, so an unchanged count
        // only repaints.
        if (FDropDownForm->Count() != FOnDemandCount)
            FDropDownForm->SetCount(FOnDemandCount);
        else
            FDropDownForm->vListBox()->viewport()->update();
        return;
    }
    if (!FStringList) {
        FDropDownForm->SetCount(0);
        return;
    }
    if (FCurrentListKind == ddlkSuggestions) {
        FDropDownForm->SetCount(int(FSuggestList.size()));
    } else {
        FDropDownForm->SetBoldText(QString());
        FDropDownForm->SetCount(FStringList->size());
    }
}

void TovVirtualComboEdit::DoDropDownClick()
{
    if (FMode == mNormal) {
        FCurrentListKind = ddlkComplete;
        DropDownList(FItemIndex);
    } else {
        Q_EMIT DemandButtonClicked();
    }
}

void TovVirtualComboEdit::DemandDropDownVirtual(int itemCount)
{
    if (FMode != mVirtualOnDemand)
        return;
    FOnDemandCount = itemCount;
    if (itemCount > 0)
        DropDownList(-1);
    else if (Dropped())
        CloseDropDown();
}

// suggestItemIndex is a row of the list named by FCurrentListKind, so the caller sets that first;
// -1 makes no row active. A shown list is filled, re-fitted and re-selected in place, without
// moving or calling OnDroppingDown. A hidden one is placed under the edit, cut to the screen,
// filled, fitted to its rows, shown and only then given its active row.
void TovVirtualComboEdit::DropDownList(int suggestItemIndex)
{
    try {
        int w = ScaleForControl(ListBoxWidth, this);
        int h = ScaleForControl(ListBoxHeight, this);
        // The list window takes no focus itself. Keys reach it through this edit, and
        // focusOutEvent closes it, so the edit must hold the focus while it shows.
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
        if (FMode == mNormal)
            setToolTip(QString());
        const QPoint anchor = mapToGlobal(QPoint(-2, height() - 1));
        EnsureDropDownForm();
        TovVCEListBox *list = FDropDownForm->vListBox();
        if (Dropped()) {
            // Re-fitted to the unscaled height, as the list has always done.
            if (FMode == mVirtualOnDemand) {
                FDropDownForm->PreAdjustHeight(ListBoxHeight, FOnDemandCount);
                UpdateListCount();
            } else {
                // AdjustHeight counts the model's rows, so here the count goes in first;
                // PreAdjustHeight above is given the count and can run before it.
                UpdateListCount();
                FDropDownForm->AdjustHeight(ListBoxHeight);
            }
            list->SetItemIndex(suggestItemIndex);
            return;
        }
        const QScreen *screen = QGuiApplication::screenAt(anchor);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // Without any screen the wished rectangle itself serves as the work area, so neither cut
        // below applies.
        const QRect work = screen ? screen->availableGeometry() : QRect(anchor, QSize(w, h));
        const int workBottom = work.y() + work.height(), workRight = work.x() + work.width();
        // With a work area ending at 1040, an anchor at 900 and a height of 200, 1100 lies beyond
        // the edge and the height becomes 139.
        if (anchor.y() + h > workBottom)
            h = workBottom - anchor.y() - 1;
        if (anchor.x() + w > workRight)
            w = workRight - anchor.x() - 1;
        w = std::max(w, width());
        h = std::max(h, ScaleForControl(MinimumListHeight, this));

        FDropDownForm->setFont(font());
        int scrollToIndex = suggestItemIndex;
        bool selectIndex = true;
        if (FCurrentListKind == ddlkComplete && OnDroppingDown)
            OnDroppingDown(scrollToIndex, selectIndex);
        UpdateListCount();
        FDropDownForm->resize(w, h);
        h = FDropDownForm->AdjustHeight(h);
        // While this is false CloseDropDown returns at once, so events raised by showing the
        // window cannot close it half-way.
        FBeenShown = false;
        FDropDownForm->ShowAt(QRect(anchor, QSize(w, h)), AnimateDropDown);
        list->SetItemIndex(selectIndex ? scrollToIndex : -1);
        // SetItemIndex scrolls just enough to show the row; this brings it to the top as far as
        // the scroll range allows.
        list->SetTopIndex(scrollToIndex);
        FBeenShown = true;
    } catch (...) {
        // The list simply stays closed.
    }
}

void TovVirtualComboEdit::CloseDropDown()
{
    if (!FBeenShown)
        return;
    FInDropdownKeyNav = false;
    FOnDemandCount = 0;
    if (Dropped())
        FDropDownForm->hide();
}

void TovVirtualComboEdit::InvalidateDropdown()
{
    if (FDropDownForm)
        FDropDownForm->vListBox()->viewport()->update();
}

// Fills FSuggestList with indexes into the string list and tells whether there is anything to
// show. For {"Ebro", "Brook", "Cobra"} and the text "br" the first pass finds 1, the second adds 0
// and 2, giving {1, 0, 2}; added keeps 1 from appearing twice.
bool TovVirtualComboEdit::BuildSuggestList()
{
    const QString t = text().trimmed();
    if (t.isEmpty() || !FStringList || FStringList->isEmpty())
        return false;
    FSuggestList.clear();
    // A custom handler replaces both passes and works with AllowSuggestions off. Its false return
    // or an empty vector sends TextChanged to the prefix search.
    if (OnGetCustomSuggestList) {
        const bool doSuggest = OnGetCustomSuggestList(*FStringList, FSuggestList, t);
        return doSuggest && !FSuggestList.empty();
    }
    if (!AllowSuggestions)
        return false;
    std::vector<bool> added(size_t(FStringList->size()), false);
    for (int i = 0; i < FStringList->size(); ++i) {
        if (GetItemText(i).startsWith(t, Qt::CaseInsensitive)) {
            FSuggestList.push_back(i);
            added[size_t(i)] = true;
        }
    }
    for (int i = 0; i < FStringList->size(); ++i) {
        if (!added[size_t(i)] && GetItemText(i).contains(t, Qt::CaseInsensitive))
            FSuggestList.push_back(i);
    }
    return !FSuggestList.empty();
}

int TovVirtualComboEdit::FindFirstPrefixMatch(const QString &value) const
{
    if (value.isEmpty() || !FStringList)
        return -1;
    for (int i = 0; i < FStringList->size(); ++i) {
        if (GetItemText(i).startsWith(value, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Typed text in mNormal tries suggestions first, then the first entry with this prefix; if neither
// fits, an open list stays open with no active row.
void TovVirtualComboEdit::TextChanged()
{
    if (FChangingText) {
        if (FMode == mNormal)
            Q_EMIT Change();
        UpdateOverflowHint();
        return;
    }
    if (FMode == mVirtualOnDemand) {
        // Typing cancels a row reached with the arrow keys, so that Enter hands the owner -1 for
        // the typed text and not that row.
        FInDropdownKeyNav = false;
        if (Dropped())
            FDropDownForm->vListBox()->SetItemIndex(-1);
        Q_EMIT Change();
        UpdateOverflowHint();
        return;
    }
    const QString trimmed = text().trimmed();
    if (!trimmed.isEmpty() && BuildSuggestList()) {
        FCurrentListKind = ddlkSuggestions;
        DropDownList(DisableAutoSelectFirstSuggestion ? -1 : 0);
    } else if (const int match = FindFirstPrefixMatch(text()); match >= 0) {
        // The complete list already shows the right rows, so only the active one moves; otherwise
        // the list has to be opened, or refilled in place of the suggestions.
        if (Dropped() && FCurrentListKind != ddlkSuggestions) {
            FDropDownForm->vListBox()->SetItemIndex(match);
        } else {
            FCurrentListKind = ddlkComplete;
            DropDownList(match);
        }
    } else if (Dropped()) {
        if (FCurrentListKind == ddlkComplete) {
            FDropDownForm->vListBox()->SetItemIndex(-1);
        } else {
            FCurrentListKind = ddlkComplete;
            DropDownList(-1);
        }
    }
    if (FDropDownForm) {
        // Comes after DropDownList, which may have made the form and which clears the bold text
        // whenever it fills the complete list.
        FDropDownForm->SetBoldText(BoldSuggestionMatches ? trimmed : QString());
        InvalidateDropdown();
    }
    Q_EMIT Change();
    UpdateOverflowHint();
}

// index is a row of the shown list, or -1 for no row. From the mouse it comes after the form has
// hidden itself, from Enter possibly while the list still shows, hence CloseDropDown here.
void TovVirtualComboEdit::DropDownItemSelected(int index, Qt::KeyboardModifiers shift)
{
    CloseDropDown();
    if (FMode == mVirtualOnDemand) {
        Q_EMIT ItemSelect(index, shift);
        return;
    }
    TChangingText changing(*this);
    int entry = index;
    if (FCurrentListKind == ddlkSuggestions) {
        FCurrentListKind = ddlkComplete;
        // Turns the row into an entry; one outside the vector becomes -1 and falls to the unlisted
        // branches.
        entry = index >= 0 && index < int(FSuggestList.size()) ? FSuggestList[size_t(index)] : -1;
    }
    if (ValidIndex(entry)) {
        FItemIndex = entry;
        setText(GetItemText(entry));
        Q_EMIT ItemSelect(entry, shift);
    } else if (!AllowUnlistedTextEntry) {
        SetItemIndex(FItemIndex);
        QApplication::beep();
    } else {
        Q_EMIT InvalidItemSelected(text());
    }
    selectAll();
}

// Enter with the list closed in mNormal. The first entry equal to the text apart from case is
// chosen and its own spelling shown, so "oslo" becomes "Oslo". The text is compared untrimmed.
void TovVirtualComboEdit::ChooseEnteredText()
{
    if (FStringList) {
        for (int i = 0; i < FStringList->size(); ++i) {
            if (GetItemText(i).compare(text(), Qt::CaseInsensitive) == 0) {
                TChangingText changing(*this);
                FItemIndex = i;
                setText(GetItemText(i));
                Q_EMIT ItemSelect(i, {});
                return;
            }
        }
    }
    // Without a valid earlier choice there is nothing to go back to, so the text then stays and is
    // reported even when unlisted entries are not allowed.
    if (!AllowUnlistedTextEntry && ValidIndex(FItemIndex)) {
        TChangingText changing(*this);
        setText(GetItemText(FItemIndex));
        QApplication::beep();
    } else if (isSignalConnected(QMetaMethod::fromSignal(&TovVirtualComboEdit::InvalidItemSelected))) {
        Q_EMIT InvalidItemSelected(text());
    } else {
        QApplication::beep();
    }
}

void TovVirtualComboEdit::DropDownCancelQuery(bool mouseOutside, QWidget *clickedControl, bool &, bool &forwardFocus)
{
    if (FMode != mVirtualOnDemand || !mouseOutside)
        return;
    // The form swallows the outside click, so the control under it would not get the focus by
    // itself. A click on the edit or a child of it closes the list and leaves the focus here.
    forwardFocus = clickedControl && clickedControl != this && !isAncestorOf(clickedControl);
    Q_EMIT CancelingDropDown();
}

void TovVirtualComboEdit::DropDownUserSizedHandler(int width, int height)
{
    const int dpi = GetControlDPI(this);
    // 450 pixels at 144 DPI are stored as 300, and DropDownList scales them up again for the DPI
    // of its day.
    ListBoxWidth = MulDiv(width, LayoutPixelsPerInch, dpi);
    ListBoxHeight = MulDiv(height, LayoutPixelsPerInch, dpi);
    Q_EMIT DropDownUserSized(ListBoxWidth, ListBoxHeight);
}

void TovVirtualComboEdit::DropDownHiddenHandler()
{
    UpdateOverflowHint();
    update();
}

// Serves both loss of focus and Escape. In mNormal typed text that was not chosen gives way to the
// chosen entry's text, or to the owner's no-entry text, empty without a handler; in
// mVirtualOnDemand only the list closes and the text stays.
void TovVirtualComboEdit::HandleKillFocus()
{
    CloseDropDown();
    if (FMode != mNormal)
        return;
    TChangingText changing(*this);
    if (ValidIndex(FItemIndex)) {
        setText(GetItemText(FItemIndex));
    } else {
        QString displayText;
        if (OnGetNoEntrySelectEditText)
            OnGetNoEntrySelectEditText(displayText);
        setText(displayText);
    }
    selectAll();
}

void TovVirtualComboEdit::UpdateOverflowHint()
{
    if (FMode != mNormal)
        return;
    if (Dropped()) {
        setToolTip(QString());
        return;
    }
    const int buttonWidth = FDropDownButton->isVisible() ? ScaleForControl(22, this) : 0;
    // With 200 pixels inside, 22 of them under the button, 178 remain; a text 190 wide becomes the
    // hint in full.
    const bool overflows = fontMetrics().horizontalAdvance(text()) > contentsRect().width() - buttonWidth;
    setToolTip(overflows ? text() : QString());
}

bool TovVirtualComboEdit::event(QEvent *event)
{
    // Enter and Escape belong to the edit, never to the default and cancel buttons of a dialog around it.
    if (event->type() == QEvent::ShortcutOverride &&
        IsKey(static_cast<QKeyEvent *>(event), {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TovVirtualComboEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        HandleKillFocus();
        Q_EMIT ItemCursorHilightChange();
        return;
    }
    if (IsKey(event, {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down})) {
        event->accept();
        if (Dropped()) {
            switch (event->key()) {
            case Qt::Key_PageUp:
                FDropDownForm->SelectPageUp();
                break;
            case Qt::Key_PageDown:
                FDropDownForm->SelectPageDown();
                break;
            case Qt::Key_Up:
                FDropDownForm->SelectUp();
                break;
            default:
                FDropDownForm->SelectDown();
                break;
            }
            // Tells Enter in mVirtualOnDemand that the active row was reached with the keys and is
            // meant, not the typed text.
            FInDropdownKeyNav = true;
            InvalidateDropdown();
            Q_EMIT ItemCursorHilightChange();
        } else if (FMode == mNormal && FStringList && !FStringList->isEmpty()) {
            FCurrentListKind = ddlkComplete;
            DropDownList(FItemIndex);
            FInDropdownKeyNav = true;
        } else if (FMode == mVirtualOnDemand) {
            Q_EMIT DemandRequestDropDown();
        }
        return;
    }
    if (IsKey(event, {Qt::Key_Return, Qt::Key_Enter})) {
        event->accept();
        if (FMode == mVirtualOnDemand)
            DropDownItemSelected(FInDropdownKeyNav && Dropped() ? FDropDownForm->ActiveSelection() : -1,
                                 event->modifiers());
        else if (Dropped())
            DropDownItemSelected(FDropDownForm->ActiveSelection(), event->modifiers());
        else
            ChooseEnteredText();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TovVirtualComboEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (IsKey(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void TovVirtualComboEdit::focusInEvent(QFocusEvent *event)
{
    // Marks the click that brings the focus: its release selects the whole text, while later
    // clicks place the cursor as usual.
    if (event->reason() == Qt::MouseFocusReason)
        FActivating = true;
    QLineEdit::focusInEvent(event);
}

void TovVirtualComboEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A menu opening takes the focus for its time only (a click outside the list would have closed it already).
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // While the user drags the list's edge or grip, a loss of focus does not count as leaving.
    if (FDropDownForm && !FDropDownForm->Sizing()) {
        HandleKillFocus();
        // HandleKillFocus may have selected the text; this drops the selection and scrolls back to
        // its start.
        setCursorPosition(0);
    }
}

void TovVirtualComboEdit::mousePressEvent(QMouseEvent *event)
{
    if (!hasFocus())
        FActivating = true;
    QLineEdit::mousePressEvent(event);
}

void TovVirtualComboEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (FActivating) {
        selectAll();
        FActivating = false;
    }
}

void TovVirtualComboEdit::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    if (Dropped()) {
        TovVCEListBox *list = FDropDownForm->vListBox();
        // One row per wheel event, however large its delta; SetTopIndex and the scroll bar clamp
        // at the ends.
        list->SetTopIndex(list->TopIndex() + (delta <= 0 ? 1 : -1));
    } else if (delta > 0) {
        Q_EMIT MouseWheelUp();
    } else {
        Q_EMIT MouseWheelDown();
    }
}

void TovVirtualComboEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    UpdateOverflowHint();
}

void TovVirtualComboEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        setFixedHeight(CalcEditHeight());
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        FDropDownButton->setIcon(DropDownArrowIcon(palette().color(QPalette::Text)));
}
