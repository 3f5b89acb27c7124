// The base of drop-down windows: a borderless popup beside an anchor, resizable by its edges and grip.
#pragma once

#include "uikit/ovFormBase.h"

#include <QPointer>
#include <QRect>

class QVariantAnimation;

// The direction a popup slides open in.
enum class TovSlideDirection { LeftToRight = 1, RightToLeft = 2, TopToBottom = 4, BottomToTop = 8 };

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

    explicit TovPopupForm_Base(QWidget *AOwner = nullptr);
    ~TovPopupForm_Base() override;

    // Pops up at the whole rectangle of AnchorControl, which also becomes AsChildOf; returns when it closes.
    int Popup(QWidget *AnchorControl);
    // Pops up at AnchorRect (global coordinates) for the control AsChildOf; returns when it closes.
    int Popup(const QRect &AnchorRect, QWidget *AsChildOf);
    // Pops up at the one-pixel rectangle (X, Y).
    int Popup(int X, int Y, QWidget *AsChildOf);

    // Bounds and slide direction for a popup of Size at Anchor inside the work area: below the anchor, else
    // above it, else beside it with its bottom on the work area's bottom; left or right edges aligned.
    static TovPopupPlacement PlacePopup(const QRect &Anchor, const QRect &WorkArea, QSize Size, bool LeftAligned);
    // The one open popup of the process, or none.
    static TovPopupForm_Base *OpenPopup();

    int BorderSizerSize() const { return FBorderSizerSize; }
    void SetBorderSizerSize(int Value);
    bool PaddingForGrip() const { return FPaddingForGrip; }
    void SetPaddingForGrip(bool Value);
    int SizeGripSize() const { return FSizeGripSize; }
    QRect SizeGripRect() const { return GetGripRect(false); }
    // Which resizing edge (or the client area) lies at Pos (client coordinates).
    THitTest HitTest(const QPoint &Pos) const;

    bool StyleAsComboBoxDropdown() const { return FStyleAsComboBoxDropdown; }
    void SetStyleAsComboBoxDropdown(bool Value);
    bool AnimateDropDown() const { return FAnimateDropDown; }
    void SetAnimateDropDown(bool Value) { FAnimateDropDown = Value; }
    bool DrawGrip() const { return FDrawGrip; }
    void SetDrawGrip(bool Value);
    bool PopupLeftAligned() const { return FPopupLeftAligned; }
    void SetPopupLeftAligned(bool Value) { FPopupLeftAligned = Value; }
    bool ClickedOutsideForm() const { return FClickedOutsideForm; }
    TovSlideDirection AnimateDirection() const { return FAnimateDirection; }
    QRect AnchorRect() const { return FAnchorRect; }
    QWidget *AsChildOf() const { return FAsChildOf; }
    TovForm_Base *ParentForm() const { return FovParentForm; }

    int ShowModal() override;

Q_SIGNALS:
    // The popup was hidden.
    void Dismissed(TovPopupForm_Base *Sender);

protected:
    void ScaleChanged(int M, int D) override;
    void UpdatePadding();
    QRect GetGripRect(bool Full) const;

    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void Place();
    void StartOpeningAnimation();
    // Shows the part Shown (0 to 1) of the popup, from the edge the slide starts at.
    void ApplySlideMask(qreal Shown);
    void ApplicationStateChanged(Qt::ApplicationState State);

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
    QVariantAnimation *FAnimation = nullptr;
    THitTest FResizeEdge = HTCLIENT;
    QPoint FResizeStart;
    QRect FResizeStartGeometry;
};
