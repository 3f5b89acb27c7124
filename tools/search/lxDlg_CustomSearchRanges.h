// "Custom Verse Ranges": the editor of the pre-defined Bible search ranges, one range per line with an optional
// caption in brackets.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormCustomRangesList : public TovDlg_Base
{
    Q_OBJECT

public:
    // The memo takes at most this many characters.
    static constexpr int MaxLength = 2000;

    explicit TFormCustomRangesList(QWidget *owner = nullptr);

    void SetLines(const QStringList &lines);
    QStringList Lines() const;

    QLabel *Label1;
    QPlainTextEdit *MemoList;
    QPushButton *ButtonDefault;

private:
    void LimitLength();
};
