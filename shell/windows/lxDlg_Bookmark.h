// The dialog that sets one bookmark: what it holds now, and the three places it can be set to (the Bible panel's
// verse, the commentary panel's comment, the book panel's entry).
#pragma once

#include "uikit/ovDlgBase.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

class TDlgBookmark : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgBookmark(QWidget *owner = nullptr);

    // The bookmark's number as the user sees it (1 to 10), what it holds now ("Currently ...") and the three items.
    void Prepare(int number, const QString &currently, const QString &passage, const QString &commentary,
                 const QString &dictionary, int preselected);
    // The chosen item: 0 passage, 1 commentary, 2 dictionary.
    int Choice() const;

    QLabel *LabelSetNo;
    QLabel *LabelCurrently;
    QGroupBox *RadioGroup;
    QButtonGroup *RadioItems;

protected:
    void showEvent(QShowEvent *event) override;
};
