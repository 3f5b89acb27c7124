// The program's one-line edit: a double click selects the whole text.
#pragma once

#include <QLineEdit>

class TovEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TovEdit(QWidget *parent = nullptr);

    // A double click first selects the word, then (when on) the whole text.
    bool DoubleClickSelectsAll = true;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
