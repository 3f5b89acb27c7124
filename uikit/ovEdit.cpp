// The program's one-line edit: a double click selects the whole text.
#include "uikit/ovEdit.h"

#include <QPointer>
#include <QTimer>

TovEdit::TovEdit(QWidget *parent) : QLineEdit(parent)
{
}

void TovEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (!DoubleClickSelectsAll)
        return;
    // After the framework's own handling of the click, including the release that follows it.
    QTimer::singleShot(0, this, [self = QPointer<TovEdit>(this)] {
        if (self)
            self->selectAll();
    });
}
