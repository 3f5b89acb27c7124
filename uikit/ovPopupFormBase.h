// The base of drop-down windows: a borderless popup beside an anchor, resizable by its edges and grip.
#pragma once

#include "uikit/ovFormBase.h"
#include "uikit/ovSlideAnimation.h"

#include <QPointer>
#include <QRect>

// Where a popup goes for an anchor rectangle, and the direction it slides open in.
struct TovPopupPlacement
{
    QRect Bounds;
    TovSlideDirection AnimateDirection = TovSlideDirection::TopToBottom;
};

// A popup window that opens under (or above, or beside) an anchor, slides open, can be resized by its edges
// and its size grip, and closes on a click outside it (the click is swallowed), when the application loses
// the focus, or when a control sets its ModalResult. Focus returns to the window that had it.
class TovPopupForm_Base : public TovForm_Base
{
    Q_OBJECT

public:
    // What a point of the popup does for the mouse.
    enum THitTest { HTCLIENT, HTLEFT, HTRIGHT, HTTOP, HTTOPLEFT, HTTOPRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT };

    explicit TovPopupForm_Base(QWidget *owner = nullptr);
    ~TovPopupForm_Base() override;

    // Pops up at the whole rectangle of anchorControl, which also becomes asChildOf; returns when it closes.
    int Popup(QWidget *anchorControl);
    // Pops up at anchorRect (global coordinates) for the control asChildOf; returns when it closes.
    int Popup(const QRect &anchorRect, QWidget *asChildOf);
    // Pops up at the one-pixel rectangle (x, y).
    int Popup(int x, int y, QWidget *asChildOf);

    // Bounds and slide direction for a popup of size at anchor inside the work area: below the anchor, else
    // above it, else beside it with its bottom on the work area's bottom; left or right edges aligned.
    static TovPopupPlacement PlacePopup(const QRect &anchor, const QRect &workArea, QSize size, bool leftAligned);
    // The one open popup of the process, or none.
    static TovPopupForm_Base *OpenPopup();

    int BorderSizerSize() const { return FBorderSizerSize; }
    void SetBorderSizerSize(int value);
    bool PaddingForGrip() const { return FPaddingForGrip; }
    void SetPaddingForGrip(bool value);
    int SizeGripSize() const { return FSizeGripSize; }
    QRect SizeGripRect() const { return GetGripRect(false); }
    // Which resizing edge (or the client area) lies at pos (client coordinates).
    THitTest HitTest(const QPoint &pos) const;

    bool StyleAsComboBoxDropdown() const { return FStyleAsComboBoxDropdown; }
    void SetStyleAsComboBoxDropdown(bool value);
    bool AnimateDropDown() const { return FAnimateDropDown; }
    void SetAnimateDropDown(bool value) { FAnimateDropDown = value; }
    bool DrawGrip() const { return FDrawGrip; }
    bool PopupLeftAligned() const { return FPopupLeftAligned; }
    void SetPopupLeftAligned(bool value) { FPopupLeftAligned = value; }
    bool ClickedOutsideForm() const { return FClickedOutsideForm; }
    TovSlideDirection AnimateDirection() const { return FAnimateDirection; }
    QRect AnchorRect() const { return FAnchorRect; }
    QWidget *AsChildOf() const { return FAsChildOf; }
    TovForm_Base *ParentForm() const { return FovParentForm; }

    int ShowModal() override;

Q_SIGNALS:
    // The popup was hidden.
    void Dismissed(TovPopupForm_Base *sender);

protected:
    void ScaleChanged(int m, int d) override;
    void UpdatePadding();
    QRect GetGripRect(bool full) const;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Place();
    void ApplicationStateChanged(Qt::ApplicationState state);

    QPointer<TovForm_Base> FovParentForm;
    TovSlideDirection FAnimateDirection = TovSlideDirection::TopToBottom;
    int FBorderSizerSize = 5;
    QPointer<QWidget> FAsChildOf;
    QPointer<QWidget> FPreviousFocus;
    QRect FAnchorRect;
    int FSizeGripSize = 16;
    bool FStyleAsComboBoxDropdown = true;
    bool FClickedOutsideForm = false;
    bool FAnimateDropDown = true;
    bool FDrawGrip = true;
    bool FPaddingForGrip = true;
    bool FPopupLeftAligned = false;
    TovSlideAnimation *FAnimation; // a child object
    THitTest FResizeEdge = HTCLIENT;
    QPoint FResizeStart;
    QRect FResizeStartGeometry;
};
