// The caption bar of every docking control of the main window: the caption, an auto-hide pin (while auto-hide is
// allowed), a Maximize/Restore button and a close button, in the palette's colours; a drag on a locked layout is
// reported instead of moving the panel.
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <functional>

class QDockWidget;
class QLabel;
class QToolButton;

// The caption as the bar draws it: "&&" shows one ampersand, a single "&" marks the next character (and is not
// drawn), as a tab of tabbed panels shows the same caption.
QString DockCaptionText(const QString &caption);

class TLXDockTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TLXDockTitleBar(QDockWidget *dock);

    QToolButton *MaximizeButton() const { return FMaximize; }
    QToolButton *CloseButton() const { return FClose; }
    QToolButton *PinButton() const { return FPin; }
    // The pin is offered (auto-hide allowed for this panel); pinned it stands upright, unpinned (the panel is
    // auto-hidden) it lies on its side.
    void SetPin(bool offered, bool pinned);
    // The button shows the restore glyph while a panel is maximised, else the maximise glyph.
    void SetMaximized(bool value);
    // The panel may not be dragged: a drag calls OnAttemptedUndock once per press instead.
    // Unlocked, a grip is drawn before the caption.
    void SetLocked(bool value);
    // The panel holds the focus: the caption is drawn in the active caption font (bold), the colours stay.
    void SetActive(bool value);
    // The colour of the caption buttons' glyphs: the caption's text colour on the bar's window-coloured background.
    QColor GlyphColor() const;

    std::function<void()> OnMaximize;
    std::function<void()> OnAttemptedUndock;
    std::function<void()> OnPin;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void UpdateCaption();
    // The caption buttons' glyphs drawn in GlyphColor.
    void UpdateButtonGlyphs();

    QDockWidget *FDock;
    QLabel *FCaption;
    QToolButton *FPin;
    QToolButton *FMaximize;
    QToolButton *FClose;
    bool FLocked = false;
    bool FActive = false;
    bool FMaximized = false;
    bool FPinned = true;
    bool FPressed = false;
    bool FOffered = false;
    QPoint FPressPos;
};
