// A balloon hint: a small window with a bold title and a line of advice pointing at a control, gone after 15 seconds
// or at the next click or key press anywhere in the program.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

class TLXBalloonHint : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HideAfterMs = 15000;

    explicit TLXBalloonHint(QWidget *owner);
    ~TLXBalloonHint() override;

    // Shows title and text (plain text) below the middle of target; replaces a hint that shows.
    void ShowAt(QWidget *target, const QString &title, const QString &text);
    void HideHint();
    // A persistent hint has no time-out and outlives clicks and keys; it goes only with HideHint.
    void SetPersistent(bool value) { FPersistent = value; }
    bool Showing() const { return isVisible(); }
    QString Title() const;
    QString Text() const;
    QWidget *Target() const { return FTarget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void PlaceUnderTarget();
    QLabel *FTitle;
    QLabel *FText;
    QPointer<QWidget> FTarget;
    QTimer FTimer;
    bool FWatching = false;
    bool FPersistent = false;
};
