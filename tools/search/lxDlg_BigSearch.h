// "Full Library Search": the search text, method, options and the modules to search (a set or one module) of a
// search over the whole library. The main window drives it in a loop and runs the search it describes.
#pragma once

#include "library/LXModules.h"
#include "tools/search/lxBigSearchRules.h"
#include "uikit/ovDlgBase.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class TLXModuleSelectButton;
class TLXReferenceSet;
class TRzMRUComboBox;
class TSearchResultStore;

// The modal result of "Configure Sets...".
constexpr int mrConfigureSets = 12;

// One dialog for the run (GetBigSearchForm); its controls keep their values until the program ends.
class TFormBigSearch : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormBigSearch(QWidget *owner = nullptr);

    // Stores the module; a module also selects "Search single module:" and shows it on the select button.
    void SetSingleModule(TLXModuleRef module);
    TLXModuleRef SingleModule() const { return FSingleModule; }
    // Rebuilds the module-set items after the five fixed ones and selects one: selSet when listed, else the item
    // chosen before, else on the first call the setting "BigSearchRefSet" (the first item when out of range).
    void LoadRefSetList(const TLXReferenceSet *selSet);
    // The select button is enabled exactly while "Search single module:" is selected.
    void UpdateSearchDisplay();
    // The set of the selected module-set item; null for a fixed item.
    TLXReferenceSet *SelectedSet() const;

    // The dialog's choices, and the request they make (raises EBigSearchError for a set item without its set).
    TBigSearchChoices Choices() const;
    std::unique_ptr<TSearchResultStore> BuildSearchStore() const;

    TRzMRUComboBox *RzMRUComboBox1;
    QButtonGroup *RadioGroupMethod;
    QCheckBox *CheckBoxCase;
    QCheckBox *CheckBoxSubstring;
    QCheckBox *CheckBoxStemming;
    QCheckBox *CheckBoxFuzzy;
    QRadioButton *RadioButtonSet;
    QComboBox *ComboBoxRefSet;
    QPushButton *ButtonRefSets;
    QRadioButton *RadioButtonSingle;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QPushButton *ButtonSearch;
    QPushButton *ButtonDone;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void DoSearch();
    void ModulePicked(TLXModuleRef module);

    TLXModuleRef FSingleModule;
    bool FRefSetListLoaded = false;
};

// The one dialog, made on first use with no owner; FreeBigSearchForm frees it at shut-down.
TFormBigSearch *GetBigSearchForm();
void FreeBigSearchForm();
