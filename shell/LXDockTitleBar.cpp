// The docking controls' caption bar.
#include "shell/LXDockTitleBar.h"

#include <QApplication>
#include <QDockWidget>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Both sizes come from the parent's font height when the bar is built: a height of 16 gives a
// 14-pixel icon in a 20-pixel square button. The size is fixed, so a later font change does not
// resize the button.
QToolButton *NewCaptionButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    // A click must not take the keyboard focus away from the panel's content.
    button->setFocusPolicy(Qt::NoFocus);
    const int side = parent->fontMetrics().height();
    button->setIconSize(QSize(side - 2, side - 2));
    button->setFixedSize(side + 4, side + 4);
    return button;
}

// The pin glyph in the text colour: upright when pinned, on its side when the panel is auto-hidden.
QIcon PinIcon(int side, bool pinned, const QColor &colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre, the rotation turns the glyph about its own middle. The
    // needle's end at (0, 7) then lands at (-7, 0), so an unpinned glyph points left.
    painter.translate(side / 2.0, side / 2.0);
    if (!pinned)
        painter.rotate(90);
    // The glyph is laid out on a 16 by 16 grid and scaled: a side of 32 makes each unit 2 pixels.
    // The pen never gets thinner than one pixel.
    const qreal unit = side / 16.0;
    painter.setPen(QPen(colour, std::max<qreal>(1.0, unit)));
    painter.setBrush(Qt::NoBrush);
    // Head, collar and needle, from the top down.
    painter.drawRect(QRectF(-3 * unit, -7 * unit, 6 * unit, 7 * unit));
    painter.drawLine(QPointF(-5 * unit, 0), QPointF(5 * unit, 0));
    painter.drawLine(QPointF(0, 0), QPointF(0, 7 * unit));
    return QIcon(pixmap);
}

// The maximise (an empty window with a thick top edge), restore (two overlapping windows) or close (a cross) glyph in
// the colour given, so that it shows on the bar in the light and the dark palette.
QIcon CaptionIcon(int side, QStyle::StandardPixmap kind, const QColor &colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const qreal unit = side / 16.0;
    // Rounded to whole pixels, so that the straight edges stay even: a side of 24 gives a unit of
    // 1.5 and a line of 2.
    const qreal line = std::max<qreal>(1.0, std::round(unit));
    painter.setPen(QPen(colour, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const auto window = [&](const QRectF &frame) {
        painter.drawRect(frame);
        painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 2 * line), colour);
    };
    if (kind == QStyle::SP_TitleBarCloseButton) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 1.5 * line, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4 * unit, 4 * unit), QPointF(12 * unit, 12 * unit));
        painter.drawLine(QPointF(12 * unit, 4 * unit), QPointF(4 * unit, 12 * unit));
    } else if (kind == QStyle::SP_TitleBarNormalButton) {
        window(QRectF(5.5 * unit, 2.5 * unit, 8 * unit, 7 * unit));
        // The glyphs have no fill, so the back window would show through the front one. Clear mode
        // erases the area the front window will cover; painting a transparent colour in the normal
        // mode would change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRectF(2 * unit, 6 * unit, 9 * unit, 8 * unit), Qt::transparent);
        // Back to normal drawing, or the front window would erase pixels too.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        window(QRectF(2.5 * unit, 6.5 * unit, 8 * unit, 7 * unit));
    } else {
        window(QRectF(2.5 * unit, 2.5 * unit, 11 * unit, 11 * unit));
    }
    return QIcon(pixmap);
}

// Pixels. Unlocked, the caption starts at 3 + 6 + 3 = 12, clear of the grip; locked, it starts at
// 5.
constexpr int GripLeft = 3;
constexpr int GripWidth = 6;
constexpr int GripInset = 4;
constexpr int LockedTextLeft = 5;

} // namespace

QString DockCaptionText(const QString &caption)
{
    // As a tab shows it: "&&" is one ampersand, a single one marks the next character.
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skipping the marker makes the line below append the character after it unread, so "A&&B"
        // gives "A&B" and "&File" gives "File". A lone "&" at the very end has nothing to mark and
        // is dropped by the other branch.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == u'&')
            continue;
        shown += caption[i];
    }
    return shown;
}

TLXDockTitleBar::TLXDockTitleBar(QDockWidget *dock) : QWidget(dock), FDock(dock)
{
    setObjectName(QStringLiteral("DockTitleBar"));
    setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(LockedTextLeft, 1, 2, 1);
    layout->setSpacing(1);
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("Caption"));
    FCaption->setTextFormat(Qt::PlainText);
    FCaption->setMinimumWidth(0);
    // The text's width has no say in the layout, so a long title cannot keep the panel from being
    // made narrow.
    FCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FPin = NewCaptionButton(this, QStringLiteral("AutoHidePin"), QStringLiteral("Auto Hide"));
    FPin->hide();
    FMaximize = NewCaptionButton(this, QStringLiteral("MaximizeRestore"), QStringLiteral("Maximize/Restore"));
    FClose = NewCaptionButton(this, QStringLiteral("Close"), QStringLiteral("Close"));
    layout->addWidget(FCaption, 1);
    layout->addWidget(FPin);
    layout->addWidget(FMaximize);
    layout->addWidget(FClose);
    connect(FMaximize, &QToolButton::clicked, this, [this] {
        // The callback is looked up at the click, so it may be set after construction; calling an
        // empty std::function would throw.
        if (OnMaximize)
            OnMaximize();
    });
    connect(FPin, &QToolButton::clicked, this, [this] {
        if (OnPin)
            OnPin();
    });
    connect(FClose, &QToolButton::clicked, FDock, &QDockWidget::close);
    connect(FDock, &QDockWidget::windowTitleChanged, this, &TLXDockTitleBar::UpdateCaption);
    // Draws the first glyphs of all three buttons, so it has to come after they are created.
    SetMaximized(false);
    UpdateCaption();
}

void TLXDockTitleBar::UpdateCaption()
{
    const QString caption = DockCaptionText(FDock->windowTitle());
    // The label holds only the shortened text, so each update starts again from the dock's full
    // title; the tool tip keeps the whole caption.
    FCaption->setText(FCaption->fontMetrics().elidedText(caption, Qt::ElideRight, qMax(0, FCaption->width())));
    FCaption->setToolTip(caption);
}

void TLXDockTitleBar::SetMaximized(bool value)
{
    FMaximized = value;
    UpdateButtonGlyphs();
}

QColor TLXDockTitleBar::GlyphColor() const
{
    // The application's palette, as in paintEvent, so that glyphs and background come from the
    // same colours.
    return QApplication::palette().color(QPalette::WindowText);
}

// The colour is painted into the pixmaps, so they have to be drawn again whenever the palette or a
// button's state changes.
void TLXDockTitleBar::UpdateButtonGlyphs()
{
    const int side = FMaximize->iconSize().width();
    const QColor colour = GlyphColor();
    FMaximize->setIcon(
        CaptionIcon(side, FMaximized ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton, colour));
    FClose->setIcon(CaptionIcon(side, QStyle::SP_TitleBarCloseButton, colour));
    FPin->setIcon(PinIcon(FPin->iconSize().width(), FPinned, colour));
}

void TLXDockTitleBar::SetPin(bool offered, bool pinned)
{
    FPinned = pinned;
    FPin->setVisible(offered);
    // The maximised state stays as it is; the call is made to redraw the glyphs, the pin's among
    // them.
    SetMaximized(FMaximized);
}

void TLXDockTitleBar::SetActive(bool value)
{
    if (FActive == value)
        return;
    FActive = value;
    QFont font = FCaption->font();
    font.setBold(value);
    FCaption->setFont(font);
    // Bold text is wider, and the label's own font change does not reach this bar's event(), so
    // the caption is shortened again here.
    UpdateCaption();
}

QSize TLXDockTitleBar::sizeHint() const
{
    // Room for the text or the buttons, whichever needs more. With a font height of 16 both come
    // to 22; if the font grows later, the text decides, since the buttons keep their size.
    const int height = qMax(fontMetrics().height() + 6, FClose->height() + 2);
    return {100, height};
}

QSize TLXDockTitleBar::minimumSizeHint() const
{
    return {20, sizeHint().height()};
}

void TLXDockTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &palette = QApplication::palette();
    // The window colour, active or not: the caption and the buttons stay readable in the light and the dark palette.
    painter.fillRect(rect(), palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    if (FLocked)
        return;
    // The grip of a panel that can be dragged: two columns of dots.
    const QColor dots = palette.color(QPalette::Dark);
    // Dots of 2 pixels, 3 apart: x takes 3 and 6, and in a bar 22 high y runs 4, 7, 10, 13, 16.
    for (int y = GripInset; y + 2 <= height() - GripInset; y += 3)
        for (int x = GripLeft; x + 2 <= GripLeft + GripWidth; x += 3)
            painter.fillRect(x, y, 2, 2, dots);
}

void TLXDockTitleBar::SetLocked(bool value)
{
    FLocked = value;
    if (layout())
        layout()->setContentsMargins(value ? LockedTextLeft : GripLeft + GripWidth + 3, 1, 2, 1);
    update();
}

bool TLXDockTitleBar::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A new width or font changes how much of the caption fits.
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
        UpdateCaption();
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        UpdateButtonGlyphs();
    return handled;
}

void TLXDockTitleBar::mousePressEvent(QMouseEvent *event)
{
    // Unlocked, the docking control itself drags the panel.
    if (!FLocked || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Each press starts a new drag attempt, which may be reported once.
    FPressed = true;
    FOffered = false;
    FPressPos = event->position().toPoint();
    event->accept();
}

void TLXDockTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!FLocked || !FPressed) {
        event->ignore();
        return;
    }
    // The distance is the sum of both axes: 6 across and 4 down count as 10. Clearing FPressed
    // makes further moves of the same press fall out at the check above, so the callback runs
    // once.
    if (!FOffered && (event->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        FOffered = true;
        FPressed = false;
        if (OnAttemptedUndock)
            OnAttemptedUndock();
    }
    event->accept();
}

void TLXDockTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FLocked) {
        event->ignore();
        return;
    }
    FPressed = false;
    event->accept();
}

void TLXDockTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click floats the panel only where it may move.
    if (FLocked)
        event->accept();
    else
        event->ignore();
}
