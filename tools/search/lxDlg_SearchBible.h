// "Search Bible Text": the full form of a Bible search on four pages (normal, proximity, character string, regular
// expression) with its range and Bible. It only collects the request; the main window searches.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "tools/search/lxSearchBibleRules.h"
#include "uikit/ovDlgBase.h"

#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TDlgWordList;
class TLXBibleModule;
class TLXModuleSelectButton;
class TRzMRUComboBox;
class TVerseLinkRegex;

// One instance for the whole run (the main window makes it at start-up); range, page, options, method and proximity
// settings last between uses within the run. Main thread only.
class TFormSearchBible2Dlg : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormSearchBible2Dlg(QWidget *owner = nullptr);
    ~TFormSearchBible2Dlg() override;

    // The request of the active page.
    TLXBibleSearchDataStruct GetSearchDataStruct() const;
    TSearchBibleDialogState State() const;
    // The Bible searched: shown on the select button (without its selection signal), the range caption redrawn and
    // the options it supports enabled.
    void SelectBible(TLXBibleModule *value);
    TLXBibleModule *Bible() const { return FBible; }
    // The search range (1..31102 at first).
    const TVerseRangeList &VerseRangeList() const { return FVerseRangeList; }
    void SetVerseRangeList(const TVerseRangeList &value);
    // The range as the label shows it, before it is cut to the label's width.
    const QString &RangeCaption() const { return FRangeCaption; }

    // The Bible to select when the dialog shows next; cleared after each showing.
    TLXBibleModule *ForceModule = nullptr;

    // The menus, built as they are when they open.
    void BuildBookMenu();
    void BuildCustomMenu();
    // "Manually enter search range...": asks for ranges through the text prompt.
    void ManualCustomSearchRange();
    // "View Word List...": the word list of the Bible; the chosen word is added to the search text.
    void ShowWordList();
    TDlgWordList *WordListDialog() const { return FDlgWordList.get(); }

    QLabel *LabelSearchIn;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QTabWidget *RzPageControl1;
    // Normal page.
    TRzMRUComboBox *RzMRUComboBoxSearchString;
    QPushButton *ButtonWordList;
    QGroupBox *RadioGroupMethod;
    QButtonGroup *MethodButtons;
    QCheckBox *CheckBoxCase;
    QCheckBox *CheckBoxWOCOnly;
    QCheckBox *CheckBoxStemming;
    QCheckBox *CheckBoxFootnotes;
    QCheckBox *CheckBoxFuzzy;
    QCheckBox *CheckBoxConsonantsOnly;
    QCheckBox *CheckBoxSubstring;
    // Proximity page.
    TRzMRUComboBox *RzMRUComboBoxProxPrimary;
    QSpinBox *RzSpinEditProxNVerses;
    QLabel *LabelWithin;
    QLabel *LabelProxVerses;
    TRzMRUComboBox *RzMRUComboBoxProxSecondary;
    QButtonGroup *ProxChapterButtons;
    QCheckBox *CheckBoxProxMatchCase;
    QCheckBox *CheckBoxProxStemming;
    QCheckBox *CheckBoxProxFuzzy;
    QCheckBox *CheckBoxProxWOC;
    // Character string page.
    TRzMRUComboBox *RzMRUComboBoxCharacterString;
    QCheckBox *CheckBoxStringSearchMatchCase;
    QCheckBox *CheckBoxStringSearchItalBrackets;
    QCheckBox *CheckBoxStringSearchWOC;
    // Regular expression page.
    TRzMRUComboBox *RzMRUComboBoxRegex;
    QLabel *LabelRegexError;
    QCheckBox *CheckBoxRegexMatchCase;
    QCheckBox *CheckBoxRegexItalBrackets;
    QCheckBox *CheckBoxRegexRemovePS;
    QCheckBox *CheckBoxRegexWOC;
    // Range.
    QLabel *RzLabelRange;
    QPushButton *ButtonAll;
    QPushButton *ButtonOT;
    QPushButton *ButtonNT;
    QToolButton *ButtonBook;
    QToolButton *ButtonCustom;
    QMenu *PopupMenuBook;
    QMenu *PopupMenuCustom;
    QAction *ActionManualCustomSearchRange;
    QAction *ActionEditCustomRanges;
    QAction *ActionSelectModule;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *BuildNormalPage();
    QWidget *BuildProximityPage();
    QWidget *BuildCharacterStringPage();
    QWidget *BuildRegExPage();
    QGroupBox *BuildRangeGroup();
    void UpdateProximityLabels();
    void UpdateRangeLabel();
    void CheckRegEx();
    void EnableOptions();
    TRzMRUComboBox *ActiveTextBox() const;
    TVerseLinkRegex &Parser();
    void AddHistoryOfActivePage();

    TLXBibleModule *FBible = nullptr;
    TVerseRangeList FVerseRangeList;
    QString FRangeCaption;
    std::unique_ptr<TVerseLinkRegex> FParser;
    const TLXBibleModule *FParserBible = nullptr;
    std::unique_ptr<TDlgWordList> FDlgWordList;
};
