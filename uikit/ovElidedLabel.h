// A one-line label that cuts its text to its width with an end ellipsis, so that a long text never widens its window.
#pragma once

#include <QLabel>
#include <QString>

class QPaintEvent;

// The text itself stays whole (text()); the label asks for no width of its own.
class TElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TElidedLabel(QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
    // Shows text, and the whole of it as the tool tip, for when it is cut.
    void SetTextWithHint(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};
