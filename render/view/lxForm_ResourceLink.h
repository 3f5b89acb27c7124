// The "Reference Links" window: the entries of a book that refer to one Bible verse, to pick one from. One window for
// the whole program, made at start-up, filled by its caller and shown near the mouse by the main window.
#pragma once

#include "uikit/ovFormBase.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class TLXBibleModule;
class TLXDictionaryModule;

class TDlgResourceLink2 : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TDlgResourceLink2(QWidget *owner = nullptr);

    QWidget *Panel1 = nullptr;
    QLabel *LabelTitle = nullptr;
    QLabel *LabelRef = nullptr;
    QListWidget *ListBox = nullptr;
    // The book whose entries are listed and the global verse they refer to.
    TLXDictionaryModule *CurBook = nullptr;
    int Ref = 0;

    // Lists the entries of book that refer to verse (in the order of the book's verse index), with the window's
    // caption and labels for the verse in bible. The caller then asks the main window to show it.
    void Fill(TLXDictionaryModule &book, int verse, const TLXBibleModule &bible);
    // Opens the chosen entry: in the main book panel, or with Ctrl (when the study-click setting asks for it) in a
    // new clone of it.
    void ListBoxClick(QListWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool WantShadow() const override { return false; }

private:
    void UpdateColors();
};

// The program's one reference-links window; null until the program start makes it.
extern TDlgResourceLink2 *DlgResourceLink2;
