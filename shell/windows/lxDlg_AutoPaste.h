// The paste-verses window: opened by the system-wide hot key over another program's window, it takes references,
// copies the verses in the user's copy format and pastes them into that window.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovX11Desktop.h"

class ILXMain;
class QLabel;
class TLXBibleModule;
class TLXModuleSelectButton;
class TovMRUComboBox;

class TDlgAutoPaste : public TovDlg_Base
{
    Q_OBJECT

public:
    // Opens the paste window over the active window of the desktop, or brings the open one forward (its target stays).
    // timestamp: the X server time of the hot key's press.
    static void Execute(ILXMain &main, uint32_t timestamp);
    // The open paste window; null when none is.
    static TDlgAutoPaste *Instance();

    TDlgAutoPaste(ILXMain &main, uint32_t timestamp);
    ~TDlgAutoPaste() override;

    // Shows the window for the target: caption, place centred on the target, focus in the reference box.
    void ShowAutoPaste(TovX11Window activeWindow);
    // The Bible the verses come from: the one chosen while it is still open, else the Bible panel's, else the
    // reference Bible.
    TLXBibleModule *Module() const;
    const TVerseRangeList &RefList() const { return FRefList; }
    TovX11Window PasteWindow() const { return FPasteWindow; }
    bool AllowShadowDelay() const override { return true; }

    QLabel *LabelRange;
    TovMRUComboBox *RzMRUComboBoxRange;
    QLabel *LabelBible;
    TLXModuleSelectButton *LXModuleSelectButton1;
    QPushButton *ButtonFormat;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void OKClick();
    void CancelClick();
    void FormatClick();
    // The references of the box with Module: True with RefList filled, else the message and False.
    bool ParseReferences();
    void PasteIntoTarget();
    // The program's own window of an X11 window id (the entry editor's, say); null for another program's.
    static QWidget *OwnWindow(TovX11Window window);

    ILXMain &FMain;
    uint32_t FTimestamp;
    TovX11Window FPasteWindow = 0;
    bool FClosing = false;
    // The verses went to the target, which is being brought to the front already.
    bool FPasted = false;
    TLXModuleRef FModule;
    TVerseRangeList FRefList;
};
