// The program's combo box: a one-line edit with a drop-down button whose list shows a string list with type-ahead
// and suggestions (mNormal), or rows the owner counts and draws itself (mVirtualOnDemand, the front of a search box).
#pragma once

#include "uikit/ovVirtualComboEdit_DropDownForm.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;

enum TovVCEMode { mNormal, mVirtualOnDemand };
enum TovVCEDropDownListKind { ddlkComplete, ddlkSuggestions };

// The edit. In mNormal the list is the string list (not owned); typing opens it at the first entry that starts with
// the text, or shows suggestions (entries that start with, then entries that contain the text, AllowSuggestions);
// Enter or a click chooses, Escape restores the chosen entry. In mVirtualOnDemand the owner opens the list with
// DemandDropDownVirtual, draws its rows (OnCustomDrawItem) and receives the chosen row, or -1 for the typed text.
// Enter and Escape never reach the window around the edit.
class TovVirtualComboEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TovVirtualComboEdit(QWidget *parent = nullptr);
    ~TovVirtualComboEdit() override;

    TovVCEMode Mode() const { return FMode; }
    void SetMode(TovVCEMode value);
    const QStringList *StringList() const { return FStringList; }
    // Takes the list (not a copy; it must outlive its use here), clears the choice and the text.
    void SetStringList(const QStringList *value);
    int ItemIndex() const { return FItemIndex; }
    // Closes the list and shows the entry's text (empty for -1 or an index outside the list), without OnItemSelect
    // or type-ahead.
    void SetItemIndex(int value);
    QString EditText() const { return text(); }
    // Sets the text as the control's own (no type-ahead) and selects it.
    void SetEditText(const QString &value);
    // The entry's text through OnGettingListItemText; empty outside the list.
    QString GetItemText(int index) const;

    bool AllowUnlistedTextEntry = false;
    bool AllowSuggestions = false;
    bool BoldSuggestionMatches = false;
    bool DisableAutoSelectFirstSuggestion = false;
    bool AnimateDropDown = true;
    // List size in pixels at 96 DPI.
    int ListBoxWidth = 300;
    int ListBoxHeight = 200;

    void SetItemHeight(int value);
    bool Sizable() const { return FSizeable; }
    void SetSizable(bool value);
    bool ButtonVisible() const;
    void SetButtonVisible(bool value);
    bool Activating() const { return FActivating; }

    // Rows in the list window (0 before it exists), whether it shows, its active row while shown (else -1) and its
    // bounds while shown (else empty).
    int Count() const;
    bool Dropped() const;
    int DroppedActiveItemIndex() const;
    QRect DropDownScreenRect() const;
    TovVCEDropDownListKind CurrentListKind() const { return FCurrentListKind; }
    const std::vector<int> &SuggestList() const { return FSuggestList; }
    // The list window, made on the first drop-down (null before).
    TovFormVCEDropDown *DropDownForm() const { return FDropDownForm; }

    // The drop-down button (and its click) in mNormal opens the complete list at the chosen entry; in
    // mVirtualOnDemand it raises DemandButtonClicked.
    void DoDropDownClick();
    // mVirtualOnDemand only: opens (or re-fits) the list with itemCount rows; 0 or less closes it.
    void DemandDropDownVirtual(int itemCount);
    void DropDownList(int suggestItemIndex);
    void CloseDropDown();
    void InvalidateDropdown();

    // Events that hand values back.
    std::function<void(QString &displayText)> OnGetNoEntrySelectEditText;
    std::function<bool(const QStringList &list, std::vector<int> &suggestList, const QString &text)>
        OnGetCustomSuggestList;
    std::function<void(int &scrollToIndex, bool &selectIndex)> OnDroppingDown;
    std::function<void(int index, QString &text)> OnGettingListItemText;
    TovVCEDrawItemEvent OnCustomDrawItem;

Q_SIGNALS:
    void ItemSelect(int itemIndex, Qt::KeyboardModifiers shift);
    void InvalidItemSelected(const QString &text);
    void MouseWheelUp();
    void MouseWheelDown();
    void DemandButtonClicked();
    void DemandRequestDropDown();
    void ItemCursorHilightChange();
    void CancelingDropDown();
    // The user resized the list: its new size at 96 DPI (also stored in ListBoxWidth and ListBoxHeight).
    void DropDownUserSized(int width, int height);
    // The text changed: in mNormal every change, in mVirtualOnDemand typed changes only.
    void Change();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Holds FChangingText true for its life, restoring the previous value.
    class TChangingText;

    void EnsureDropDownForm();
    void UpdateListCount();
    void TextChanged();
    bool BuildSuggestList();
    int FindFirstPrefixMatch(const QString &text) const;
    void DropDownItemSelected(int index, Qt::KeyboardModifiers shift);
    void DropDownCancelQuery(bool mouseOutside, QWidget *clickedControl, bool &shouldHideList, bool &forwardFocus);
    void DropDownUserSizedHandler(int width, int height);
    void DropDownHiddenHandler();
    void HandleKillFocus();
    void UpdateOverflowHint();
    void ChooseEnteredText();
    bool ValidIndex(int index) const;
    QString RowText(int row) const;
    int CalcEditHeight() const;

    bool FBeenShown = false;
    bool FActivating = false;
    bool FChangingText = false;
    int FItemIndex = -1;
    QPointer<TovFormVCEDropDown> FDropDownForm;
    TovVCEDropDownListKind FCurrentListKind = ddlkComplete;
    const QStringList *FStringList = nullptr;
    std::vector<int> FSuggestList;
    TovVCEMode FMode = mNormal;
    int FOnDemandCount = 0;
    bool FInDropdownKeyNav = false;
    int FItemHeight = -1;
    bool FSizeable = false;
    QAction *FDropDownButton = nullptr;
};
