// The dialog that asks for a range of book entries to copy or print: the first and the last entry.
#pragma once

#include "uikit/ovDlgBase.h"

class QComboBox;
#include <QStringList>

class TBookRangeDlg : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TBookRangeDlg(QWidget *owner = nullptr);

    // Both lists get the titles, in entry order, with the first selected.
    void SetEntryTitles(const QStringList &titles);
    // The smaller and the larger of the two chosen indexes.
    int FirstEntry() const;
    int LastEntry() const;

    QComboBox *CBFrom;
    QComboBox *CBThrough;
};
