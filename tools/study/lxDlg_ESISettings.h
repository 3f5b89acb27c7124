// The settings dialog of the English-Strong's indexer: glosses, stemming, sample verse links and their number, and
// whether details start expanded.
#pragma once

#include "uikit/ovDlgBase.h"

class QCheckBox;
class QSpinBox;

// The guide's section on the indexer, the help of its window and of this dialog.
inline constexpr int IndexerHelpContext = 1330;

class TFormESISettings : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormESISettings(QWidget *owner = nullptr);

    // Shows the dialog centred on its owner with the five settings. On OK stores the changed values and returns
    // whether the index must be built again: a change of glosses, stemming, expansion or sample links, or of the
    // number of links while links are on. Cancel changes nothing and returns False.
    static bool Execute(QWidget *ownerForm);
    // Test seam: while set, Execute hands the dialog (loaded, not shown) to the hook in place of the user; the hook
    // returns the modal result.
    static void SetExecuteHook(std::function<int(TFormESISettings &dialog)> hook);

    // The controls take the settings; StoreSettings writes them back and tells whether a rebuild is needed.
    void LoadSettings();
    bool StoreSettings();

    QCheckBox *CheckBoxIncludeDefinitions;
    QCheckBox *CheckBoxStemming;
    QCheckBox *CheckBoxIncludeVerseLinks;
    QSpinBox *SpinEditMaxVerses;
    QCheckBox *CheckBoxAutoExpand;
};
