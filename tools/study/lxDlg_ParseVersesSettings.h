// The settings dialog of the scan-text tool, and the dialog of the words that the editor's reference recogniser never
// takes as book names.
#pragma once

#include "uikit/ovDlgBase.h"

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The guide's section on the scan-text tool, the help of its window and of its settings dialog.
inline constexpr int ScanTextHelpContext = 1702;

// "Scan Text for Verse References Settings": recognition options and what a click on a reference does.
class TFormParseVersesFromTextSettings : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormParseVersesFromTextSettings(QWidget *owner = nullptr);

    // Modal, centred on the owner; on OK stores the settings and returns True.
    static bool Execute(QWidget *owner);
    // Test seam: while set, Execute hands the loaded dialog to the hook, which returns the modal result.
    static void SetExecuteHook(std::function<int(TFormParseVersesFromTextSettings &dialog)> hook);

    void LoadSettings();
    void StoreSettings();

    QCheckBox *CheckBoxChapterOutRange;
    QCheckBox *CheckBoxVerseOutRange;
    QCheckBox *CheckBoxStrict;
    QCheckBox *CheckBoxRoman;
    QRadioButton *RadioButtonSetBible;
    QRadioButton *RadioButtonLoadVerseList;
};

// "Verse Reference Recognition": the exclusion word list, one word a line, and Roman chapter numbers.
class TFormVerseParseExclusionsSet : public TovDlg_Base
{
    Q_OBJECT

public:
    static constexpr int MaxChars = 2000;

    explicit TFormVerseParseExclusionsSet(QWidget *owner = nullptr);

    void LoadSettings();
    // The check box and every non-empty trimmed line.
    void StoreSettings();

    QCheckBox *CheckBoxRoman;
    QPlainTextEdit *Memo;
    QPushButton *ButtonDefault;

protected:
    void showEvent(QShowEvent *event) override;
};

// Runs the exclusion dialog over parentForm; True when the user pressed OK (the settings are then stored).
bool EditVerseParseExclusions(QWidget *parentForm);
// Test seam: while set, EditVerseParseExclusions hands the loaded dialog to the hook, which returns the modal result.
void SetEditVerseParseExclusionsHook(std::function<int(TFormVerseParseExclusionsSet &dialog)> hook);
