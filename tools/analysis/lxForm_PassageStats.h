// The "Passage Analysis" tool window: a passage and a Bible, and the report or the complete word list of the passage
// in an HTML view whose "lxstats://" links switch pages, sort the list and open words as searches or word trees.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "tools/analysis/PassageStatsReport.h"
#include "tools/analysis/lxIntf_PassageStats.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovStyleSupport.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;
class TFrameResourceView;
class TLXModuleSelectButton;
class TlxPassageSelector;
struct TLXBibleSearchDataStruct;
struct TLXModuleRef;

// Pages are built on the main thread in one pass. Main thread only.
class TDlgPassageStats : public TovForm_Base, public IlxToolWindow, public ILXPassageStats
{
    Q_OBJECT

public:
    explicit TDlgPassageStats(QWidget *owner = nullptr);
    ~TDlgPassageStats() override;

    // --- ILXPassageStats
    void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) override;
    void ForceShow(bool wantActivate) override;
    bool IsShowing() const override;

    // --- IlxToolWindow
    // pcBible: the page is shown again.
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override { ApplyZoom(zoom); }
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // --- state
    TLXBibleModule *Bible() const { return FData.Bible; }
    const TPassageStatsData &Data() const { return FData; }
    bool FromVerseList() const { return FFromVerseList; }
    const QString &LastLoadedSource() const { return FLastLoadedSource; }

    // --- commands
    void SetBible(TLXBibleModule *value);
    void LoadReport(const TVerseRangeList &vrl, bool fromVerseList);
    void ShowWordList();
    // Handles a link of the pages; false for a link that is not one of them.
    bool LinkClick(const QString &link, Qt::KeyboardModifiers modifiers);
    // The custom hint of a word link; empty for other links.
    QString LinkHint(const QString &link) const;
    // Shows the page on display again with the current display properties.
    void RefreshDisplay();
    // 0 or less: the global zoom; else the view's zoom in percent.
    void ApplyZoom(int value);

    // --- controls
    QLabel *Label1;
    QLabel *Label2;
    TlxPassageSelector *lxPassageSelector1;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QWidget *RzPanel1;
    TFrameResourceView *FrameResourceView1;
    QMenu *PopupMenu1;
    QAction *ActionCopy;
    QAction *ActionSelectAll;
    QAction *ActionPrint;
    QAction *ActionHelp;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void FixAlignment() override;

private:
    void CreateActions();
    void CreateControls();
    void ModuleSelected(const TLXModuleRef &selection);
    void PassageChanged();
    void ApplyViewProperties();
    void ShowPage(const QString &html);
    TVerseList SearchWord(const QString &word, bool wholeBible, TLXBibleSearchDataStruct &request) const;
    void SaveFormState();

    TPassageStatsData FData;
    QString FLastLoadedSource;
    bool FFromVerseList = false;
    TLXColorProfileStyle FLoadedColorProfile;
    bool FShown = false;
    bool FStateRestored = false;
};

// The word of a word link (compared without regard to case); empty for any other link.
QString PassageStatsLinkWord(const QString &link);
// The window when it has been made; null before.
TDlgPassageStats *PassageStatsFormIfMade();
