// The entry editor's find dialog and its confirmation window. The find dialog stays open while the user finds one
// occurrence after another: its action button ("Find" or "Replace...") asks the editor what to do, and the editor says
// whether the dialog closes. The confirmation window asks about one occurrence of a replace run.
#pragma once

#include "authoring/editor/LXEditorDialog.h"
#include "uikit/ovFormBase.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormFindReplaceDlg : public TLXEditorDialog
{
    Q_OBJECT

public:
    // Called by the action button with closeDialog True: left True, the dialog closes with mrOk; set False, it stays
    // open and the next press continues the search (findingNext True) until the text or an option changes.
    using TDoFindReplaceAction = std::function<void(bool &closeDialog, bool findingNext)>;

    explicit TFormFindReplaceDlg(QWidget *owner);

    QString FindText() const;
    void SetFindText(const QString &value);
    QString ReplaceText() const;
    bool MatchCase() const;
    bool WholeWords() const;
    void SetActionCaption(const QString &value);
    // Shows or hides the replacement's row.
    void SetReplaceVisible(bool value);
    // The next press continues the search.
    bool FindingNext() const { return FFindNext; }

    TDoFindReplaceAction OnDoAction;

    QLineEdit *LabeledEditFind = nullptr;
    QLineEdit *LabeledEditReplace = nullptr;
    QCheckBox *CheckBoxCase = nullptr;
    QCheckBox *CheckBoxWholeWords = nullptr;
    QPushButton *ButtonAction = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ActionClick();

    QLabel *FReplaceLabel = nullptr;
    bool FFindNext = false;
};

// "Replace this occurrence?" with Yes (mrYes, the default), No (mrNo), All (mrRetry) and Cancel (mrCancel, Escape),
// in that order.
class TFormReplaceProgress : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormReplaceProgress(QWidget *owner);

    QPushButton *ButtonYes = nullptr;
    QPushButton *ButtonNo = nullptr;
    QPushButton *ButtonAll = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
