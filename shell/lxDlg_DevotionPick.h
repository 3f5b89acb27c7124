// "Select Devotional": the month, day and time of day of a devotional reading to open.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QStringList>

class QListWidget;

// Made once and kept, so that its choice stays from one use to the next. The days listed are those the devotional
// index holds for the chosen month. Main thread only.
class TDlgDevotionPick : public TovDlg_Base
{
    Q_OBJECT

public:
    // devotionIndex: the main window's index, which outlives the dialog.
    explicit TDlgDevotionPick(const QStringList &devotionIndex, QWidget *owner = nullptr);

    // Runs the dialog over the centre of the main window (or where it was last left). True after OK, with the chosen
    // month (1-12), day (1-31) and whether "Morning" is chosen. On the first use today's month, day and "Morning" are
    // chosen.
    bool Execute(int &month, int &day, bool &morning);
    // Lists the chosen month's days and chooses the first.
    void FillDays();

    QListWidget *ListBoxMonth;
    QListWidget *ListBoxDay;
    QListWidget *ListBoxAMPM;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ChooseToday();

    const QStringList &FDevotionIndex;
};
