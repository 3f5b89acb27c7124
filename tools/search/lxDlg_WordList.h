// "Word List": the complete word list of one Bible with a type-ahead box and a list of similar words; the Bible
// search dialog adds the chosen word to its search text.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QListView;
class QListWidget;
class QTimer;
class TLXBibleModule;
class TovEdit;
class TWordListModel;

class TDlgWordList : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgWordList(QWidget *owner = nullptr);
    ~TDlgWordList() override;

    // The Bible whose words are listed; set before showing.
    TLXBibleModule *Bible = nullptr;

    // Always trimmed and lower-case; empty after Cancel or Escape.
    const QString &SelectedWord() const { return FSelectedWord; }
    // Stores the word and, with a Bible and unless the dialog is changing its controls itself, shows it: the box
    // text (when it differs from the word other than by letter case), the word's row selected (none when the word
    // is not listed) and scrolled to the top, and the similar words after a pause.
    void SetSelectedWord(const QString &value);
    // The similar words of the selected word: at once, or after 500 ms of quiet.
    void UpdateSuggestions(bool immediate);

    QLabel *Label1;
    TovEdit *EditWord;
    QListView *ListBoxWordList;
    QListWidget *ListBoxSuggestions;
    QTimer *TimerSuggestions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const QStringList &Words() const;
    int SelectedRow() const;
    void SelectRow(int row);
    void MoveSelection(int delta);

    QString FSelectedWord;
    bool FIgnoreChanges = false;
    std::shared_ptr<const QStringList> FWords;
    TWordListModel *FModel;
};
