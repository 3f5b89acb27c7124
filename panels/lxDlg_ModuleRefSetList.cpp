// The "Module in Module Sets" dialog.
#include "panels/lxDlg_ModuleRefSetList.h"

#include "contracts/lxIntf_MainForm.h"
#include "panels/lxFrame_ModuleSetList.h"
#include "panels/lxIntf_UserSetsDlg.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "settings/LXSettingsSaveFailure.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the module sets with a tick at those that contain a given module, and changes the
// membership to match the ticks after OK. Execute drives it: it fills the list from the current
// sets, runs the dialog, and hands over to ApplyModuleSetChecks, which changes, announces and
// stores only what differs. FModule carries the module from Execute to that step and is emptied
// afterwards. The configure button closes the dialog as OK and leaves a flag, so the ticks are
// applied before the set configuration opens.
TFormModuleRefSetList::TFormModuleRefSetList(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormModuleRefSetList"));
    setWindowTitle(QStringLiteral("Module in Module Sets"));
    SetHelpContext(1300);
    resize(457, 326 + PanelBottomButtons->height());
    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setTextFormat(Qt::PlainText);
    QFont bold = LabelTitle->font();
    bold.setBold(true);
    LabelTitle->setFont(bold);
    // A long title is cut rather than widening the dialog.
    LabelTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label1 = new QLabel(QStringLiteral("Select which module sets should include this library module:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    FrameModuleSetList1 = new TFrameModuleSetList(this);
    ButtonAll = new QPushButton(QStringLiteral("All"), this);
    ButtonAll->setObjectName(QStringLiteral("ButtonAll"));
    ButtonNone = new QPushButton(QStringLiteral("None"), this);
    ButtonNone->setObjectName(QStringLiteral("ButtonNone"));
    // Buttons in a dialog are auto-default and could take the Enter key once focused; these should
    // react only when pressed on purpose.
    for (QPushButton *button : {ButtonAll, ButtonNone})
        button->setAutoDefault(false);

    ContentLayout()->addWidget(LabelTitle);
    ContentLayout()->addWidget(Label1);
    auto *row = new QHBoxLayout();
    row->addWidget(FrameModuleSetList1, 1);
    auto *side = new QVBoxLayout();
    side->addWidget(ButtonAll);
    side->addWidget(ButtonNone);
    side->addStretch(1);
    row->addLayout(side);
    ContentLayout()->addLayout(row, 1);

    ButtonFullCfg = new QPushButton(QStringLiteral("Configure Module Sets..."), PanelBottomButtons);
    ButtonFullCfg->setObjectName(QStringLiteral("ButtonFullCfg"));
    ButtonFullCfg->setAutoDefault(false);
    // Position 0 puts the button ahead of those already in the bottom row.
    PanelBottomButtons->ButtonLayout()->insertWidget(0, ButtonFullCfg);

    connect(ButtonAll, &QPushButton::clicked, this, [this] { FrameModuleSetList1->SetAllTicked(true); });
    connect(ButtonNone, &QPushButton::clicked, this, [this] { FrameModuleSetList1->SetAllTicked(false); });
    connect(ButtonFullCfg, &QPushButton::clicked, this, [this] {
        // The configuration is not opened from here, because this dialog is still running modally;
        // Execute reads the flag once ShowModal has returned.
        FConfigureAfterwards = true;
        SetModalResult(mrOk);
    });
}

void TFormModuleRefSetList::Execute(TLXModuleRef module, bool showConfigureSets)
{
    // Reset at each call, otherwise a configure request from an earlier run would open the
    // configuration again.
    FConfigureAfterwards = false;
    if (!GlobalReferenceSets || GlobalReferenceSets->Count() == 0) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QApplication::applicationName();
        request.Text = QStringLiteral("You must create at least one module set first.");
        request.Buttons = QMessageBox::Ok;
        // The message belongs to the parent window, as this dialog itself is not shown on this
        // path.
        ovMessageBox(parentWidget(), request);
        if (showConfigureSets)
            UserSetsDlg()->Execute(false);
    } else {
        FModule = module;
        QString title, shortTitle;
        GetModuleTitles(module, title, shortTitle);
        setWindowTitle(shortTitle + QStringLiteral(" in Module Sets"));
        ButtonFullCfg->setVisible(showConfigureSets);
        LabelTitle->setText(QStringLiteral("[%1] %2").arg(shortTitle, title));
        // The ticks start from the present membership, so pressing OK without a change leaves the
        // sets as they are.
        FrameModuleSetList1->Fill([module](const TLXReferenceSet &set) { return set.ModuleInSet(module); });
        // Any other result skips the step, and the ticks are dropped without touching a set.
        if (ShowModal() == mrOk)
            ApplyModuleSetChecks();
        // Must come after ApplyModuleSetChecks, which reads FModule.
        FModule = {};
        if (FConfigureAfterwards)
            UserSetsDlg()->Execute(false);
    }
    // Reached on every path, including Cancel and the case without any sets, since the
    // configuration may have been opened even when no tick changed.
    if (MainFormIntf) {
        MainFormIntf->TabsChanged();
        MainFormIntf->MarginLinksChanged();
    }
}

// Compares each tick with the set's current membership. Ticked but absent adds the module,
// unticked but present excludes it, and the two matching cases go on to the next set without
// recording anything.
void TFormModuleRefSetList::ApplyModuleSetChecks()
{
    QList<QUuid> changed;
    for (int i = 0; i < FrameModuleSetList1->Count(); ++i) {
        TLXReferenceSet *set = FrameModuleSetList1->Set(i);
        if (!set)
            continue;
        const bool inSet = set->ModuleInSet(FModule);
        if (FrameModuleSetList1->Ticked(i) && !inSet)
            set->AddModule(FModule);
        else if (!FrameModuleSetList1->Ticked(i) && inSet)
            set->ExcludeModule(FModule, BibleModules, BookModules, CommentaryModules);
        else
            continue;
        // Only sets that were really changed get here, so listeners are not told about untouched
        // ones.
        changed << set->Guid();
    }
    // Without a change there is nothing to announce or write. The main form is needed for both
    // steps, as it also supplies the settings store.
    if (changed.isEmpty() || !MainFormIntf)
        return;
    MainFormIntf->RefSetChangeNotify(changed, {});
    // The store may be null, in which case the listeners have been notified but nothing is
    // written. The write is limited to the module sets and leaves the other settings alone.
    if (TRzRegIniFile *store = MainFormIntf->GetRzRegIniFilePrefs())
        WriteSettingsTellingOnce(*store, {lxssModuleSets});
}
