// The "Select a Module" window: one module picked from the module tree, optionally limited to some kinds and to
// user-editable modules, optionally anchored under a control and with a button that picks no module at all.
#pragma once

#include "library/LXModules.h"
#include "uikit/ovFormBase.h"

class QLabel;
class QPushButton;
class TFrameResourceTreeList;
class TModuleShortcutKeyFilter;

// The modal result of the "None" button.
constexpr int mrSelectNone = 114;

// Made, run and freed by the two entry points below. Main thread only.
class TFormSelectModuleFromTree : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormSelectModuleFromTree(QWidget *owner = nullptr);
    ~TFormSelectModuleFromTree() override;

    // Caption, prompt (hidden when empty), the tree with kind rows, the kinds, and only writable books and
    // commentaries when onlyEditable.
    void SetUp(const QString &caption, const QString &prompt, bool showBibles, bool showBooks, bool showCommentaries,
               bool onlyEditable);
    // Top-left corner at the anchor's bottom-left corner, kept inside the work area of its nearest screen.
    void PlaceUnder(QWidget *anchorControl);
    // Centred on the window reference (the screen when null).
    void CenterOn(QWidget *reference);

    TLXModuleRef SelectedModule() const { return FSelectedModule; }
    // OK is enabled exactly when the tree has a current module.
    void UpdateActions();

    QLabel *LabelInfo;
    QWidget *Panel1;
    TFrameResourceTreeList *FrameResourceTreeList1;
    QPushButton *ButtonNone;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

protected:
    bool event(QEvent *event) override;

private:
    void Finish(TLXModuleRef module, int result);

    TLXModuleRef FSelectedModule;
    TModuleShortcutKeyFilter *FShortcutKeys;
    // Placed by PlaceUnder or CenterOn: kept on the screen again once the window frame is known.
    bool FKeepOnMonitor = false;
};

// The picked module, or none when the user cancelled.
TLXModuleRef SelectModuleFromTree(const QString &caption, const QString &prompt, bool showBibles, bool showBooks,
                                  bool showCommentaries, bool onlyEditable);
// True with the picked module, or with none after "None" (captioned noneCaption when given, shown when
// showNoneButton); False with none when cancelled. Anchored under anchorControl unless centerOnMainWindow; module is
// preselected and scrolled into view.
bool SelectModuleFromTreeAt(QWidget *anchorControl, bool centerOnMainWindow, const QString &caption,
                            const QString &prompt, const QString &noneCaption, bool showBibles, bool showBooks,
                            bool showCommentaries, bool onlyEditable, bool showNoneButton, TLXModuleRef module,
                            TLXModuleRef &selected);
