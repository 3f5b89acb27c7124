// The small stay-on-top window with a busy bar that callers place and show while a long operation runs.
#include "uikit/lxForm_ProgressStayOnTop.h"

#include <QProgressBar>
#include <QVBoxLayout>

TFormProgressBar::TFormProgressBar(QWidget *owner) : TovForm_Base(owner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::Button);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // No range: the platform's busy (marquee) bar.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1);
    resize(100, 10);
}
