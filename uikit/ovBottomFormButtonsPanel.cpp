// The dialog button strip: button-face background, separator line along the top, size grip on request.
#include "uikit/ovBottomFormButtonsPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>

namespace {
constexpr int BottomPanelHeight = 41;
constexpr int DefaultGripSize = 16;
constexpr int ButtonMargin = 8;
} // namespace

TovBottomFormButtonsPanel::TovBottomFormButtonsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelBottomButtons"));
    setFixedHeight(BottomPanelHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);

    FButtonLayout = new QHBoxLayout(this);
    FButtonLayout->setContentsMargins(ButtonMargin, ButtonMargin, ButtonMargin, ButtonMargin);
    FButtonLayout->setSpacing(6);
    FButtonLayout->addStretch(1);

    // The grip is a child rather than a hit-test trick: QSizeGrip resizes the top-level window it sits in.
    FSizeGrip = new QSizeGrip(this);
    FSizeGrip->setVisible(false);
    UpdateGripSize();
}

void TovBottomFormButtonsPanel::SetShowSizeGrip(bool value)
{
    if (value == FShowSizeGrip) {
        return;
    }
    FShowSizeGrip = value;
    FSizeGrip->setVisible(value);
    PlaceGrip();
    FButtonLayout->activate();
    update();
}

QRect TovBottomFormButtonsPanel::SizeGripRect() const
{
    const QRect client = rect();
    return QRect(client.right() + 1 - FGripSize.width(), client.bottom() + 1 - FGripSize.height(), FGripSize.width(),
                 FGripSize.height());
}

void TovBottomFormButtonsPanel::UpdateGripSize()
{
    FGripSize = QSize(DefaultGripSize, DefaultGripSize);
    const QSize styled = FSizeGrip->sizeHint();
    if (styled.isValid() && !styled.isEmpty()) {
        FGripSize = styled;
    }
    PlaceGrip();
}

void TovBottomFormButtonsPanel::PlaceGrip()
{
    FSizeGrip->setGeometry(SizeGripRect());
    FSizeGrip->raise();
    // Buttons keep clear of the grip's corner while it shows.
    QMargins margins = FButtonLayout->contentsMargins();
    margins.setRight(FShowSizeGrip ? FGripSize.width() + 2 : ButtonMargin);
    FButtonLayout->setContentsMargins(margins);
}

void TovBottomFormButtonsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // One device-independent pixel: Qt scales it to the screen, as the 96 DPI design value would be.
    painter.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Mid));
}

void TovBottomFormButtonsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceGrip();
}

void TovBottomFormButtonsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        UpdateGripSize();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
}
