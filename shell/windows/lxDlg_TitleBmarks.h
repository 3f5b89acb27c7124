// The dialog that edits the ten bookmark titles: one row per bookmark, its description beside its title.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QStringList>

class QPushButton;
class QTableWidget;

class TDlgTitleBmarks : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgTitleBmarks(QWidget *owner = nullptr);

    // Rows "1" to "10": the bookmark descriptions and the titles they start with.
    void SetRows(const QStringList &descriptions, const QStringList &titles);
    // The titles of rows "1" to "10", trimmed.
    QStringList Titles() const;

    QTableWidget *ValueListEditor;
    QPushButton *ButtonClearAll;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ClearAllClick();
};
