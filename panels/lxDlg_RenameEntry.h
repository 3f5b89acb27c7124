// The dialog that renames an entry of a user book, refusing a blank title or one the book already uses.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QSet>

class QLabel;
class TovEdit;

class TFormRenameEntry : public TovDlg_Base
{
    Q_OBJECT

public:
    static constexpr int MaxTitleLength = 256;
    // The status icon of the global icon set.
    static constexpr int StatusIcon = 116;

    explicit TFormRenameEntry(QWidget *owner = nullptr);

    // Shows the dialog for originalTitle among entries with newTitle in the edit, all selected. newTitle becomes the
    // edit's text (also after Cancel); True when the dialog closed with OK.
    bool Execute(const QString &moduleAbbreviation, const QString &originalTitle, QString &newTitle,
                 const QStringList &entries);
    QString NewTitle() const;
    // The live check of the edit; also run by every change.
    void CheckTitle();
    int StatusImageIndex() const { return FStatusImageIndex; }

    QLabel *Label_Info;
    QLabel *Label_OriginalTitle;
    QLabel *Label1;
    TovEdit *Edit_NewTitle;
    QLabel *PaintBoxStatus;
    QLabel *LabelStatus;

private:
    void OKClick();

    QSet<QString> FAllEntries;
    QString FOriginalTitle;
    int FStatusImageIndex = -1;
};
