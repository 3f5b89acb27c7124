// The "Word Cloud Exclusion List" dialog: the user edits the common words that word clouds leave out.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TLXSortedStringList;

// Edits a copy: the caller loads the memo (LoadWordList) and reads the words back with GetWordList after OK.
class TDlgWordCloudSettings : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgWordCloudSettings(QWidget *owner = nullptr);

    // One word per line into the memo.
    void LoadWordList(const QStringList &words);
    // The memo's words (separated by lines, blanks or punctuation), lower-cased by the user's locale, sorted without
    // regard to case and without duplicates.
    void GetWordList(TLXSortedStringList &list) const;

    // The memo takes at most this many characters from typing.
    static constexpr int MemoMaxLength = 2000;

    QLabel *Label1;
    QPlainTextEdit *MemoList;
    QPushButton *ButtonDefault;
    // Follows typing: the default button's state is checked this long after the last change.
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MemoListChange();
    void UpdateDefaultButton();
    void ButtonDefaultClick();

    QString FAcceptedText;
    bool FLoading = false;
};
