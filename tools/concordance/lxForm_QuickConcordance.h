// The quick concordance window: a strip of tabs, each one search (its own text, range and Bible), the active tab's
// status text, and the settings dialog.
#pragma once

#include "contracts/lxIntf_QuickConcordance.h"
#include "contracts/lxIntf_ToolWindow.h"
#include "uikit/ovFormBase.h"

#include <QList>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTabBar;
class QToolButton;
#include "tools/concordance/lxFrame_QuickConcordance.h"

class TFormQuickConcordance : public TovForm_Base, public IlxToolWindow, public ILXQuickConcordance
{
    Q_OBJECT

public:
    explicit TFormQuickConcordance(QWidget *owner = nullptr);
    ~TFormQuickConcordance() override;

    void ForceShow(bool wantActivate) override;
    void ShowNewSearch(const QString &text, TLXBibleModule *bible) override;

    void NotifyPropsChanged(TPropsChangeTypes) override {}
    void NotifyGlobalZoomChanged(int) override {}
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // Opens a new tab before the new-tab tab and makes it active.
    TFrameQuickConcordance *AddNewFrame();
    // Closes the active tab; the last one closed leaves a new empty tab.
    void CloseActiveFrame();
    // Closes every tab and leaves one new empty tab.
    void CloseAllFrames();
    TFrameQuickConcordance *ActiveFrame() const { return FActiveFrame; }
    const QList<TFrameQuickConcordance *> &Frames() const { return FConcFrames; }
    // The frame a tab carries; null for the new-tab tab.
    TFrameQuickConcordance *FrameOfTab(int index) const;
    // Text dropped on the tab strip at a point of the strip.
    void DropTextOnTabs(const QString &text, QPoint at);
    QString StatusText() const;

    QTabBar *RzTabControlConcFrames;
    QStatusBar *StatusBar1;
    QLabel *StatusLabel;
    QToolButton *RzToolButtonSettings;
    QAction *ActionSettings;
    // "Close All Tabs", in the tab strip's menu and in every tab's results menu; it closes the tabs once the menu it
    // was chosen from has finished (a tab's results menu goes with its tab).
    QAction *ActionCloseAllFrames;
    QMenu *PopupMenuTabs;

    // The window's section of the settings store.
    static const QString FormStateSection;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A key nothing else took may be a custom module short cut: it switches the active tab's Bible.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetActiveFrame(TFrameQuickConcordance *frame);
    void FrameChanged(TFrameQuickConcordance *frame);
    void UpdateTabCaptions();
    void ResetTabs();
    int NewTabIndex() const;
    void TabChanged(int index);
    void TabMoved();
    void UpdateTabButtons();
    void SaveFormState();

    unsigned FFrameCreateCount = 0;
    QPointer<TFrameQuickConcordance> FActiveFrame;
    QList<TFrameQuickConcordance *> FConcFrames;
    QWidget *PanelActiveConcFrame;
    bool FChangingTabs = false;
    bool FHasBeenShown = false;
};

// The one window, made on the first call.
TFormQuickConcordance *GetQuickConcordanceWindow();
// Destroys the window when it exists.
void FreeQuickConcordanceWindow();
