// The spell checker's options for the entry editor: checking while typing, the words left alone, and the user's own
// dictionary (its words listed, added and removed).
#pragma once

#include "render/text/LXSpellChecker.h"
#include "uikit/ovDlgBase.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormSpellOptions : public TovDlg_Base
{
    Q_OBJECT

public:
    // Shows the checker's options and words; nothing changes until Apply.
    TFormSpellOptions(QWidget *owner, TLXHunspellChecker &checker);

    // Stores the options and words shown in the checker and its files; raises when a file cannot be written (the
    // checker then keeps what it had for that file).
    void Apply();

    QCheckBox *CheckBoxLiveSpelling = nullptr;
    QCheckBox *CheckBoxIgnoreUpperCase = nullptr;
    QCheckBox *CheckBoxIgnoreMixedCase = nullptr;
    QGroupBox *GroupBoxCustomDictionary = nullptr;
    QListWidget *ListBoxCustomWords = nullptr;
    QLineEdit *EditWord = nullptr;
    QPushButton *ButtonAddWord = nullptr;
    QPushButton *ButtonRemoveWord = nullptr;

private:
    void AddWord();
    void RemoveWords();
    void UpdateButtons();

    TLXHunspellChecker &FChecker;
};
