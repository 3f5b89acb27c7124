// The find dialog of a resource view: searches the page for a text (the browser's own find, with its marks), down or
// up, with or without matching case, and tells which match of how many is shown.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWebEnginePage;

class TLXFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TLXFindDialog(QWidget *parent);
    ~TLXFindDialog() override;

    // The page searched (the view's browser can be replaced between two finds).
    void SetPage(QWebEnginePage *page);

    QLineEdit *EditFind = nullptr;
    QCheckBox *CheckMatchCase = nullptr;
    QRadioButton *RadioUp = nullptr;
    QRadioButton *RadioDown = nullptr;
    QPushButton *ButtonFindNext = nullptr;
    QLabel *LabelCount = nullptr;

    // Searches for the next match in the chosen direction.
    void FindNext();

Q_SIGNALS:
    // A search came back: the match shown (1-based, 0 for none) of how many.
    void Found(int active, int count);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWebEnginePage> FPage;
};
