// Plain text dropped on a control from any program: always taken as a copy, and handed to its owner.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

// Watches one widget (a child object of it, gone with it): drags that carry plain text are accepted as a copy, so a
// drop never removes the text from its source, and the dropped text goes to OnDrop with the drop point in the
// widget's coordinates; the widget's own drop handling never runs. Main thread only.
class TovTextDropTarget : public QObject
{
    Q_OBJECT

public:
    using TDropHandler = std::function<void(const QString &text, const QPoint &pos)>;

    TovTextDropTarget(QWidget *target, TDropHandler onDrop);

    QWidget *Target() const { return FTarget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *FTarget;
    TDropHandler FOnDrop;
};

// The text a search box takes from a drop: its first maxLength characters.
QString DroppedTextForBox(const QString &text, int maxLength = 100);
