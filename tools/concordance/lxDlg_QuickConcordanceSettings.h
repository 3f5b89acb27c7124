// "Quick Concordance Settings": the default search method and English stemming of the quick concordance.
#pragma once

#include "uikit/ovDlgBase.h"

#include <functional>

class QButtonGroup;
class QCheckBox;

class TFormQuickConcordanceSettings : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormQuickConcordanceSettings(QWidget *owner = nullptr);

    // Runs the dialog modally over ownerForm; True when OK changed a setting (Cancel changes nothing).
    static bool Execute(QWidget *ownerForm);
    // Shows the dialog's values; tests drive it with these, then call Store.
    void Load();
    // Stores the values that differ from the settings; whether any did.
    bool Store() const;

    // Called with the dialog before it runs modally; tests set the answer and the result here.
    static std::function<void(TFormQuickConcordanceSettings &dialog)> &BeforeRun();

    QButtonGroup *RadioGroupMethod;
    QCheckBox *CheckBoxStemming;

private:
    int FShownMethod = -1;
};
