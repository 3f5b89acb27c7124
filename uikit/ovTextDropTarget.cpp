// Plain-text drops on a control, served as copies.
#include "uikit/ovTextDropTarget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

TovTextDropTarget::TovTextDropTarget(QWidget *target, TDropHandler onDrop)
    : QObject(target), FTarget(target), FOnDrop(std::move(onDrop))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool TovTextDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FTarget)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData() && drag->mimeData()->hasText()) {
            // A move is served as a copy: the source keeps its text.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasText()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (FOnDrop)
            FOnDrop(drop->mimeData()->text(), drop->position().toPoint());
        return true;
    }
    default:
        return false;
    }
}

QString DroppedTextForBox(const QString &text, int maxLength)
{
    return text.left(maxLength);
}
