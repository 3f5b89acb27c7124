// "Save Current Layout": the title of a custom layout, new or one of those saved.
#pragma once

#include "uikit/ovDlgBase.h"

class QComboBox;

class TFormCustomLayoutManager : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormCustomLayoutManager(QWidget *owner = nullptr);

    // The titles offered, in order; none is selected.
    void SetTitles(const QStringList &titles);
    // Selects the entry with exactly that title; nothing when none has it.
    void SelectTitle(const QString &title);
    // After OK: the trimmed title, and the entry it names (-1 for a new title).
    QString Title() const;
    int SelectedIndex() const;

    QComboBox *RzComboBoxTitle;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OKBtnClick();
};
