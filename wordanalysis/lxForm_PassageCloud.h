// The "Bible Word Cloud Generator" tool window: counts the words of a passage or verse list and shows them as a tag
// cloud, with its options, colour schemes, word commands and pictures.
#pragma once

#include "contracts/lxIntf_PassageCloud.h"
#include "contracts/lxIntf_ToolWindow.h"
#include "platform/LXSortedStringList.h"
#include "uikit/ovFormBase.h"
#include "wordanalysis/BibleStats.h"

#include <QImage>

#include <cstdint>

class IlxBibleSelectButton;
class IlxPassageSelector;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QStatusBar;
class QToolButton;
class TDlgWordCloudSettings;
class TLXBibleModule;
class TTagCloud;
struct TTagCloudColors;

// Most words a cloud shows.
constexpr int PassageCloudMaxWords = 450;

// Removes from counts every word counted no more often than the (maxWords + 1)-th most frequent one, so that at most
// maxWords words stay (fewer when words tie at the cut). Returns the number of words removed.
int TrimWordCounts(TWordCounts &counts, int maxWords = PassageCloudMaxWords);
// The search link of a cloud's word: the word in the Bible over the passage, as a phrase of word forms when the
// counts were stemmed.
QString PassageCloudSearchLink(const TLXBibleModule &bible, const TVerseRangeList &passage, const QString &word,
                               bool stemmed);
// The colours of a stored colour byte: 0 Dark, 1 Mustang, 2 Light, 3 River; false for any other value.
bool PassageCloudSchemeColors(uint8_t value, TTagCloudColors &colors);

// A build is a queued call: each request queues its own, each builds the passage stored last, and none runs while
// the window or the application is closing. Main thread only.
class TDlgPassageCloud : public TovForm_Base, public IlxToolWindow, public ILXPassageCloud
{
    Q_OBJECT

public:
    explicit TDlgPassageCloud(QWidget *owner = nullptr);
    ~TDlgPassageCloud() override;

    // --- ILXPassageCloud
    void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) override;
    void ForceShow(bool wantActivate) override;
    bool IsShowing() const override;

    // --- IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes) override {}
    void NotifyGlobalZoomChanged(int) override {}
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // --- state
    TLXBibleModule *Bible() const { return FBible; }
    const TVerseRangeList &LastVRL() const { return FLastVRL; }
    bool FromVerseList() const { return FFromVerseList; }
    const TWordCounts &PassageWordListCount() const { return FPassageWordListCount; }
    int TotalWordCount() const { return FTotalWordCount; }
    int TotalVerseCount() const { return FTotalVerseCount; }
    const TLXSortedStringList &TempExclusionList() const { return FTempExclusionList; }
    bool UsingCustomExclusionList() const { return FUsingCustomExclusionList; }
    // The counts were stemmed: "Combine word forms" is checked and the Bible is English.
    bool Stemming() const;
    // Builds finished so far.
    int BuildCount() const { return FBuildCount; }
    QString StatusText() const;

    // --- commands (also run by the menus)
    void SetBible(TLXBibleModule *value);
    // Asks for a cloud of vrl after the window has repainted.
    void RequestBuild(const TVerseRangeList &vrl, bool fromVerseList);
    void TagClick(int index, Qt::KeyboardModifiers modifiers);
    QString TagHint(int index) const;
    // Sets the word-dependent menu items for the item under the pointer, as when the menu opens.
    void PreparePopupMenu();
    void ResetCloud();
    void EditExclusions();
    // The cloud as a picture of its panel.
    QImage CloudPicture();
    void CopyPicture();
    void SavePicture();
    // The exclusion dialog once it has been made; null before.
    TDlgWordCloudSettings *ExclusionDialog() const { return FExclusionDialog; }

    // --- controls
    QLabel *Label1;
    IlxPassageSelector *PassageSelector;
    QToolButton *RzToolButtonReset;
    QLabel *Label2;
    // Null when the program offers no Bible button.
    IlxBibleSelectButton *LXModuleSelectButton1 = nullptr;
    QGroupBox *GroupBox3;
    QSlider *RzTrackBarScale;
    QGroupBox *GroupBox1;
    QCheckBox *CheckBoxExcludeCommonWords;
    QCheckBox *CheckBoxStemming;
    QToolButton *RzToolButton1;
    QScrollArea *ScrollBox1;
    QWidget *Panel1;
    TTagCloud *TagCloud1;
    QPushButton *ButtonSave;
    QPushButton *ButtonCopy;
    QPushButton *ButtonClose;
    QStatusBar *StatusBar1;
    QMenu *PopupMenuRightClick;
    QMenu *PopupMenuScale;
    QAction *ViewasWordTree1;
    QAction *TempExclude1;
    QAction *Light1;
    QAction *Mustang1;
    QAction *River1;
    QAction *Dark1;
    QAction *ActionLowerCase;
    QAction *AddToExclusionList1;
    QAction *ActionEditExclusions;
    QAction *ResetScale1;
    QString PopupMenuClickWord;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- construction (lxForm_PassageCloud.cpp)
    void CreateActions();
    void CreateMenus();
    void CreateControls();
    QWidget *CreateHeader();
    QWidget *CreateOptions();
    void CreateCloudArea();
    QWidget *CreateButtons();

    // --- building (lxForm_PassageCloud.cpp)
    void RunRequestedBuild();
    void BuildWordCloud(const TVerseRangeList &vrl, bool fromVerseList);
    void FillTagCloud();
    void UpdateResetButton();
    void SetStatusText(const QString &text);
    void ApplyScale();
    void ApplyCloudColorScheme();
    void PassageSelectorPassageChanged();
    void ModuleSelected(TLXBibleModule *bible);
    void OptionClicked();
    void UpdateOptionControls();
    void UpdateExclusionHint();
    void SaveFormState();

    // --- commands (lxForm_PassageCloud_Commands.cpp)
    void ShowWordTreeOf(const QString &word);
    void RemoveWord(const QString &word);
    void AddToExclusionList();
    void ChooseColor(uint8_t value);
    void ToggleLowerCase();

    TLXBibleModule *FBible = nullptr;
    bool FIgnoreUserChanges = false;
    TVerseRangeList FLastVRL;
    int FTotalWordCount = 0;
    int FTotalVerseCount = 0;
    bool FFromVerseList = false;
    TWordCounts FPassageWordListCount;
    TLXSortedStringList FTempExclusionList;
    bool FUsingCustomExclusionList = false;
    TDlgWordCloudSettings *FExclusionDialog = nullptr;
    bool FClosing = false;
    bool FStateRestored = false;
    int FBuildCount = 0;
};

// Registers the window's getter with the contract (the shell does it at start-up).
void RegisterPassageCloudForm();
// The window when it has been made; null before.
TDlgPassageCloud *PassageCloudFormIfMade();
// Frees the window (at the end of the program, and in tests).
void FreePassageCloudForm();
