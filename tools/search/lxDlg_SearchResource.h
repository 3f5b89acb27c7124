// "Search Resource": the text of a simple word or phrase search in one book or commentary, with a way to the Full
// Library Search.
#pragma once

#include "uikit/ovDlgBase.h"

class QLabel;
class TRzMRUComboBox;

// The modal result of "Open Full Library Search".
constexpr int mrOpenFullLibrarySearch = 4;

// Made for each use and freed afterwards.
class TDlgSearchResource : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgSearchResource(QWidget *owner = nullptr);

    QLabel *Label1;
    // History "SearchResource".
    TRzMRUComboBox *RzMRUComboBox1;
    QLabel *RzURLLabel1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void DoOk();
};
