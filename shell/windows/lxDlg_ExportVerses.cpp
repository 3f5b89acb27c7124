// The verse export dialog.
#include "shell/windows/lxDlg_ExportVerses.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseRefStringParser.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "settings/LXSettings.h"
#include "shell/windows/LXVerseRangeControls.h"
#include "shell/windows/lxDlg_VerseFormat.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovMRUComboBox.h"
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovTextDropTarget.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Asks for verse references and a Bible, and hands the parsed ranges to the caller through
// RefList. Each showing clears the ranges and takes the Bible afresh; OK then parses the box's
// text against Module and closes only if at least one range was recognised. Dropped text goes
// another way: references found in it are rewritten in readable form and put into the box, where
// OK parses them like typed ones. A caller sets the range text before showing and reads RefList
// afterwards.
TLXBibleModule *PanelBible()
{
    if (MainFormIntf)
        if (ILXBibleViewer *panel = MainFormIntf->FrameBible())
            return panel->CurrentBible();
    return nullptr;
}

} // namespace

TDLGExportVerses *GetExportVersesDialog()
{
    // Owned by the application: it lives until the program ends, or until the main window that it served goes.
    static QPointer<TDLGExportVerses> dialog;
    // The pointer turns null when the main window deletes the dialog, so the next call makes a new
    // one.
    if (!dialog)
        dialog = new TDLGExportVerses(dynamic_cast<QWidget *>(MainFormIntf));
    return dialog;
}

TDLGExportVerses::TDLGExportVerses(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DLGExportVerses"));
    setWindowTitle(QStringLiteral("Copy Verses"));

    const TVerseRangeControls controls =
        AddVerseRangeControls(*this, *ContentLayout(), MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr);
    LabelRange = controls.LabelRange;
    RzMRUComboBoxRange = controls.Range;
    LabelBible = controls.LabelBible;
    LXModuleSelectButton1 = controls.Bible;
    ButtonFormat = controls.ButtonFormat;
    // Without a completer the box does not extend a short typed reference into a longer one from
    // its history.
    RzMRUComboBoxRange->setCompleter(nullptr);

    // OK closes only on references that parse.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TDLGExportVerses::OKBtnClick);
    // Edits the shared copy settings directly: a format accepted there stays even if this dialog
    // is then cancelled.
    connect(ButtonFormat, &QPushButton::clicked, this, [] { ExecuteVerseFormatDialog(CopyFormatting); });
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this,
            [this](TLXModuleRef selection) { FModule = selection; });
    FDropTarget =
        new TovTextDropTarget(RzMRUComboBoxRange, [this](const QString &text, const QPoint &) { TextDropped(text); });
    resize(423, 221);
}

TLXBibleModule *TDLGExportVerses::Module() const
{
    if (FModule.Bible() && IsOpenModule(FModule))
        return FModule.Bible();
    if (TLXBibleModule *bible = PanelBible())
        return bible;
    // This can still be null; OKBtnClick then treats the text as unrecognised.
    return ReferenceBible;
}

void TDLGExportVerses::SetRangeText(const QString &text)
{
    RzMRUComboBoxRange->setEditText(text);
}

void TDLGExportVerses::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    CentreOnMainWindow(*this);
    FRefList.clear();
    // Each showing starts from the Bible panel's Bible: the Bible used is always the one the button shows.
    FModule = TLXModuleRef();
    TLXBibleModule *bible = PanelBible();
    LXModuleSelectButton1->SetModule(bible ? bible : ReferenceBible);
    // Read back from the button, so that the two agree whether or not SetModule emits
    // ModuleSelected.
    FModule = LXModuleSelectButton1->Module();
    TrySetFocus(RzMRUComboBoxRange);
    // With the text selected, typing replaces a prefilled reference at once.
    if (QLineEdit *edit = RzMRUComboBoxRange->lineEdit())
        edit->selectAll();
}

void TDLGExportVerses::hideEvent(QHideEvent *event)
{
    // Runs on each hiding, so a cancelled entry reaches the history too.
    RzMRUComboBoxRange->AddCurrentToHistory();
    TovDlg_Base::hideEvent(event);
}

void TDLGExportVerses::keyPressEvent(QKeyEvent *event)
{
    // The Bible button gets the key first; a key that it takes does not reach the base class.
    if (LXModuleSelectButton1->IsModuleShortcut(KeyCombinationToShortCut(event->keyCombination()))) {
        event->accept();
        return;
    }
    TovDlg_Base::keyPressEvent(event);
}

void TDLGExportVerses::OKBtnClick()
{
    FRefList.clear();
    if (TLXBibleModule *bible = Module())
        FRefList = NewVerseRefStringParser(*bible, true)->ParseString(RzMRUComboBoxRange->currentText(), true, true);
    if (!FRefList.empty()) {
        SetModalResult(mrOk);
        return;
    }
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Information;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("Unrecognized verse reference.");
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(this, request);
}

QString TDLGExportVerses::DroppedReferences(const QString &text)
{
    if (!ReferenceBible)
        return {};
    // The same Bible finds the references and words them, whichever Bible is chosen in the dialog.
    const TVerseRangeList ranges = GetVerseRangesInText(*ReferenceBible, text, false);
    if (ranges.empty())
        return {};
    return ReferenceBible->ReadableVerseRefs(ranges, false, false, true, DefaultOmitSingleBookChapterNumber);
}

void TDLGExportVerses::TextDropped(const QString &text)
{
    const QString references = DroppedReferences(text);
    // Text without references leaves the box as it was.
    if (references.isEmpty()) {
        QApplication::beep();
        return;
    }
    RzMRUComboBoxRange->setEditText(references);
}
