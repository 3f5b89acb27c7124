// The "Module in Module Sets" dialog: which module sets hold one module, changed in one place and written at once.
#pragma once

#include "library/LXModules.h"
#include "uikit/ovDlgBase.h"

class QLabel;
class QPushButton;
class TFrameModuleSetList;

class TFormModuleRefSetList : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormModuleRefSetList(QWidget *owner = nullptr);

    // Runs the dialog for module (a Bible, book or commentary). With no module sets at all it says so and, with
    // showConfigureSets, opens the Module Sets editor instead. Afterwards the main window rechecks its reset buttons.
    void Execute(TLXModuleRef module, bool showConfigureSets);

    QLabel *LabelTitle;
    QLabel *Label1;
    TFrameModuleSetList *FrameModuleSetList1;
    QPushButton *ButtonAll;
    QPushButton *ButtonNone;
    QPushButton *ButtonFullCfg;

private:
    // Adds the module to the ticked sets and takes it out of the others; tells the main window and writes the module
    // sets when any set changed.
    void ApplyModuleSetChecks();

    TLXModuleRef FModule;
    bool FConfigureAfterwards = false;
};
