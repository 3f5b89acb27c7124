// The Module Sets editor: create, copy, rename and delete module sets, tick their modules in the module tree, and
// choose the sets that control the visible tabs and the Bible margin links. It edits a working copy and writes
// everything back at once when the user confirms.
#pragma once

#include "panels/lxIntf_UserSetsDlg.h"
#include "uikit/ovFormBase.h"

#include <QList>
#include <QUuid>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class TFrameResourceTreeList;
class TLXBalloonHint;
class TLXReferenceSet;
class TLXReferenceSetCollection;
class TUserSetsIconBox;

// A box that draws one global icon, in its normal or disabled look; each press (also the second of a double click)
// reports a click.
class TUserSetsIconBox : public QWidget
{
    Q_OBJECT

public:
    explicit TUserSetsIconBox(QWidget *parent, int yOffset = 0);
    void SetImage(int index, bool normalLook);
    int ImageIndex() const { return FImageIndex; }
    bool NormalLook() const { return FNormalLook; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int FImageIndex = -1;
    bool FNormalLook = true;
    int FYOffset;
};

// One instance for the program's life (FormUserSetsInstance); hidden between runs. Main thread only.
class TFormUserSets : public TovForm_Base, public ILXUserSetsDlg
{
    Q_OBJECT

public:
    explicit TFormUserSets(QWidget *owner = nullptr);
    ~TFormUserSets() override;

    // Runs the editor modally on a working copy of GlobalReferenceSets; afterwards the main window rechecks its reset
    // buttons. Nothing while it is already showing.
    void Execute(bool collapseBibles) override;
    // Asks for a new set name ("Module Set <n>" proposed) until it is unique among the sets of workingSetCollection
    // and the loaded modules' titles and short titles, then adds an empty set of that name to the collection; null
    // when the user gave up.
    static TLXReferenceSet *NewRefSetPrompt(TLXReferenceSetCollection &workingSetCollection);

    // Write before Execute to preselect a set of GlobalReferenceSets; read afterwards for the set selected at closing.
    TLXReferenceSet *SelectedSet() const { return FSelectedSetOnClose; }
    void SetSelectedSet(TLXReferenceSet *value) { FSelectSetOnOpen = value; }
    const QList<QUuid> &ModifiedRefSets() const { return FModifiedRefSets; }
    const QList<QUuid> &DeletedRefSets() const { return FDeletedRefSets; }
    bool ChangesApplied() const { return FChangesApplied; }
    bool Canceled() const { return FCanceled; }

    // The working copy while a run lasts (null otherwise), and the local choices of the controlling sets.
    TLXReferenceSetCollection *WorkingRefSets() const { return FWorkingRefSets.get(); }
    const QUuid &LocalRefSetControlTabs() const { return FLocalRefSetControlTabs; }
    const QUuid &LocalRefSetControlLinks() const { return FLocalRefSetControlLinks; }
    bool ChangesPending() const;
    // The images of the two status icons (global icons, -1 for none).
    int TabStatusImageIndex() const { return FTabStatusImageIndex; }
    int LinkStatusImageIndex() const { return FLinkStatusImageIndex; }
    QString StatusText() const;

    QListWidget *ListBoxSetList;
    QLabel *LabelRefSetTitle;
    QCheckBox *CheckBoxTabs;
    QCheckBox *CheckBoxLinks;
    TUserSetsIconBox *PaintBoxTabs;
    TUserSetsIconBox *PaintBoxLinks;
    TUserSetsIconBox *PaintBoxStatusTabs;
    TUserSetsIconBox *PaintBoxStatusLinks;
    TFrameResourceTreeList *FrameResourceTreeList1;
    QPushButton *ButtonNew;
    QPushButton *ButtonRename;
    QPushButton *ButtonCopy;
    QPushButton *ButtonDelete;
    QPushButton *ButtonAll;
    QPushButton *ButtonNone;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;
    QAction *ActionNewSet;
    QAction *ActionCopySet;
    QAction *ActionDeleteSet;
    QAction *ActionRenameSet;
    QAction *ActionCheckAll;
    QAction *ActionUncheckAll;
    TLXBalloonHint *BalloonHint;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void ScaleChanged(int m, int d) override;

private:
    friend class TUserSetsListDelegate;

    QWidget *BuildLeftPanel();
    QWidget *BuildRightPanel();
    QWidget *BuildStatusBar();
    void BuildActions();
    void FillSetList(int index);
    void ShowSelectedSet();
    void UpdateControlChecks();
    void UpdateStatusIcons();
    void UpdateActions();
    void ApplyChecksToSet();
    void ControlTabsClicked(bool checked);
    void ControlLinksClicked(bool checked);
    void NewSet();
    void CopySet();
    void RenameSet();
    void DeleteSet();
    void ApplyChanges();
    void OkClick();
    void CancelClick();
    void EndRun();
    void SetStatusText(const QString &text);
    TLXReferenceSet *SelectedWorkingSet() const;
    int SelectedIndex() const;
    void AddModified(const QUuid &guid);

    std::unique_ptr<TLXReferenceSetCollection> FWorkingRefSets;
    QList<QUuid> FModifiedRefSets;
    QList<QUuid> FDeletedRefSets;
    QUuid FLocalRefSetControlTabs;
    QUuid FLocalRefSetControlLinks;
    bool FModuleSetsChanged = false;
    TLXReferenceSet *FSelectSetOnOpen = nullptr;
    TLXReferenceSet *FSelectedSetOnClose = nullptr;
    int FInitialSelectIndex = 0;
    bool FValidExecute = false;
    bool FChangesApplied = false;
    bool FCanceled = false;
    bool FIgnoreRefSetListChange = false;
    bool FIgnoreControlSetChange = false;
    int FTabStatusImageIndex = -1;
    int FLinkStatusImageIndex = -1;
    QLabel *FStatusPaneText;
    QWidget *FPanelLeft;
    QSplitter *FSplitter;
};

// The editor, made on first use (no owner); freed by FreeFormUserSets in the main window's shut-down.
extern TFormUserSets *FormUserSets;
TFormUserSets *FormUserSetsInstance();
void FreeFormUserSets();
// A typed set name as it is stored: control characters removed (a line break would split its settings line), then
// trimmed.
QString CleanRefSetName(const QString &typed);
