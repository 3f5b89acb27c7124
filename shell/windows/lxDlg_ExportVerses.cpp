// The verse export dialog.
#include "shell/windows/lxDlg_ExportVerses.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseRefStringParser.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "settings/LXSettings.h"
#include "shell/windows/LXWindowPlacement.h"
#include "shell/windows/lxDlg_VerseFormat.h"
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
    if (!dialog)
        dialog = new TDLGExportVerses(dynamic_cast<QWidget *>(MainFormIntf));
    return dialog;
}

TDLGExportVerses::TDLGExportVerses(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DLGExportVerses"));
    setWindowTitle(QStringLiteral("Copy Verses"));
    // There is no help system to show the contexts the callers set.
    HelpBtn->hide();

    auto *grid = new QGridLayout;
    LabelRange = new QLabel(QStringLiteral("Specify Verse(s):"), this);
    RzMRUComboBoxRange = new TovMRUComboBox(this);
    RzMRUComboBoxRange->setObjectName(QStringLiteral("RzMRUComboBoxRange"));
    RzMRUComboBoxRange->setCompleter(nullptr);
    if (MainFormIntf)
        RzMRUComboBoxRange->SetHistoryStore(MainFormIntf->GetRzRegIniFilePrefs(), QStringLiteral("MRUs"),
                                            QStringLiteral("Export"));
    LabelRange->setBuddy(RzMRUComboBoxRange);
    LabelBible = new QLabel(QStringLiteral("Bible text:"), this);
    LXModuleSelectButton1 = new TLXModuleSelectButton(this);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    LXModuleSelectButton1->SetModuleSelectionTypes(TLXModuleSelectionTypes{mstBibles});
    LXModuleSelectButton1->SetPopupWidth(450);
    LabelBible->setBuddy(LXModuleSelectButton1);
    auto *examples = new QLabel(QStringLiteral("For example:\n1) Joh 3:16\n2) Eph 6:17 Heb 4:12\n3) 2Ti 2:15 3:16-17 "
                                               "Isa 28:9-10"),
                                this);
    ButtonFormat = new QPushButton(QStringLiteral("Configure &Formatting..."), this);
    ButtonFormat->setObjectName(QStringLiteral("ButtonFormat"));
    grid->addWidget(LabelRange, 0, 0, 1, 2);
    grid->addWidget(RzMRUComboBoxRange, 1, 0, 1, 2);
    grid->addWidget(LabelBible, 2, 0);
    grid->addWidget(LXModuleSelectButton1, 2, 1);
    grid->addWidget(examples, 3, 0, 1, 2);
    grid->addWidget(ButtonFormat, 4, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    ContentLayout()->addLayout(grid);
    ContentLayout()->addStretch(1);
    ContentLayout()->setContentsMargins(12, 10, 12, 6);

    // OK closes only on references that parse.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TDLGExportVerses::OKBtnClick);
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
    FModule = LXModuleSelectButton1->Module();
    TrySetFocus(RzMRUComboBoxRange);
    if (QLineEdit *edit = RzMRUComboBoxRange->lineEdit())
        edit->selectAll();
}

void TDLGExportVerses::hideEvent(QHideEvent *event)
{
    RzMRUComboBoxRange->AddCurrentToHistory();
    TovDlg_Base::hideEvent(event);
}

void TDLGExportVerses::keyPressEvent(QKeyEvent *event)
{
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
    request.Caption = QApplication::applicationDisplayName();
    request.Text = QStringLiteral("Unrecognized verse reference.");
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(this, request);
}

QString TDLGExportVerses::DroppedReferences(const QString &text)
{
    if (!ReferenceBible)
        return {};
    const TVerseRangeList ranges = GetVerseRangesInText(*ReferenceBible, text, false);
    if (ranges.empty())
        return {};
    return ReferenceBible->ReadableVerseRefs(ranges, false, false, true, DefaultOmitSingleBookChapterNumber);
}

void TDLGExportVerses::TextDropped(const QString &text)
{
    const QString references = DroppedReferences(text);
    if (references.isEmpty()) {
        QApplication::beep();
        return;
    }
    RzMRUComboBoxRange->setEditText(references);
}
