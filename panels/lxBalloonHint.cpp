// The balloon hint.
#include "panels/lxBalloonHint.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TLXBalloonHint::TLXBalloonHint(QWidget *owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    FTitle = new QLabel(this);
    FText = new QLabel(this);
    for (QLabel *label : {FTitle, FText}) {
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::ToolTipText);
        layout->addWidget(label);
    }
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FText->setWordWrap(true);
    FText->setMaximumWidth(320);
    FTimer.setSingleShot(true);
    FTimer.setInterval(HideAfterMs);
    connect(&FTimer, &QTimer::timeout, this, &TLXBalloonHint::HideHint);
}

TLXBalloonHint::~TLXBalloonHint()
{
    if (FWatching)
        qApp->removeEventFilter(this);
}

QString TLXBalloonHint::Title() const
{
    return FTitle->text();
}

QString TLXBalloonHint::Text() const
{
    return FText->text();
}

void TLXBalloonHint::ShowAt(QWidget *target, const QString &title, const QString &text)
{
    FTarget = target;
    FTitle->setText(title);
    FText->setText(text);
    adjustSize();
    PlaceUnderTarget();
    show();
    raise();
    if (!FPersistent)
        FTimer.start();
    if (!FWatching) {
        FWatching = true;
        qApp->installEventFilter(this);
    }
}

void TLXBalloonHint::HideHint()
{
    FTimer.stop();
    if (FWatching) {
        FWatching = false;
        qApp->removeEventFilter(this);
    }
    hide();
}

void TLXBalloonHint::PlaceUnderTarget()
{
    if (!FTarget)
        return;
    const QPoint anchor = FTarget->mapToGlobal(QPoint(FTarget->width() / 2, FTarget->height()));
    move(anchor.x() - width() / 4, anchor.y() + 4);
}

bool TLXBalloonHint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // A window manager places the window after it showed: the hint follows its button.
        if (FTarget && watched == FTarget->window())
            PlaceUnderTarget();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
        if (!FPersistent)
            HideHint();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TLXBalloonHint::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
