// The Module Sets editor's commands: new, copy, rename and delete with their naming rules, and applying or discarding
// the run's changes.
#include "contracts/lxIntf_MainForm.h"
#include "panels/lxBalloonHint.h"
#include "panels/lxDlg_UserSets.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "platform/SysUtils.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "settings/LXSettingsSaveFailure.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>

namespace {

QWidget *PromptParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return FormUserSets && FormUserSets->isVisible() ? FormUserSets : QApplication::activeWindow();
}

QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    TovMessageBoxRequest request;
    request.Icon = icon;
    request.Caption = QApplication::applicationName();
    request.Text = text;
    request.Buttons = buttons;
    request.DefaultButton = defaultButton;
    request.TextFormat = Qt::PlainText;
    return ovMessageBox(PromptParent(), request);
}

void ShowNameClash()
{
    Ask(QMessageBox::Warning,
        QStringLiteral("That name is already in use in Lectrix.\nPlease use a unique name for the set."),
        QMessageBox::Ok, QMessageBox::Ok);
}

// A set name must differ, ignoring case, from the other sets' names (unless skipSets) and from every loaded module's
// title and short title.
bool NameInUse(const TLXReferenceSetCollection &sets, const QString &name, bool skipSets)
{
    int index = -1;
    return (!skipSets && sets.Find(name, index)) || LoadedModuleNames.Contains(name);
}

// Asks until the answer is a unique name: empty when the user gave up.
QString AskUniqueName(const TLXReferenceSetCollection &sets, const QString &caption, const QString &prompt,
                      const QString &proposed)
{
    for (;;) {
        QString typed = proposed;
        if (!ovTextPrompt(PromptParent(), {caption, prompt, proposed}, typed))
            return {};
        const QString name = CleanRefSetName(typed);
        if (name.isEmpty())
            return {};
        if (!NameInUse(sets, name, false))
            return name;
        ShowNameClash();
    }
}

QString ProposedName(const TLXReferenceSetCollection &sets)
{
    return QStringLiteral("Module Set %1").arg(sets.Count() + 1);
}

} // namespace

QString CleanRefSetName(const QString &typed)
{
    QString name;
    name.reserve(typed.size());
    for (const QChar c : typed) {
        const bool lineOrControl =
            c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        if (!lineOrControl)
            name += c;
    }
    return Trim(name);
}

TLXReferenceSet *TFormUserSets::NewRefSetPrompt(TLXReferenceSetCollection &workingSetCollection)
{
    const QString name =
        AskUniqueName(workingSetCollection, QStringLiteral("New Module Set"),
                      QStringLiteral("What do you wish to call this set?"), ProposedName(workingSetCollection));
    return name.isEmpty() ? nullptr : workingSetCollection.New(name);
}

void TFormUserSets::NewSet()
{
    TLXReferenceSet *set = NewRefSetPrompt(*FWorkingRefSets);
    if (!set)
        return;
    FModuleSetsChanged = true;
    FillSetList(FWorkingRefSets->IndexOf(set));
    AddModified(set->Guid());
    if (FWorkingRefSets->Count() == 1) {
        BalloonHint->ShowAt(FrameResourceTreeList1->VirtualStringTree1, QStringLiteral("Add library items."),
                            QStringLiteral("Select individual library items or entire categories to include in this "
                                           "module set."));
    }
}

void TFormUserSets::CopySet()
{
    const TLXReferenceSet *source = SelectedWorkingSet();
    if (!source)
        return;
    const QString name =
        AskUniqueName(*FWorkingRefSets, QStringLiteral("Copy ") + ListBoxSetList->currentItem()->text(),
                      QStringLiteral("What do you wish to call the new set?"), ProposedName(*FWorkingRefSets));
    if (name.isEmpty())
        return;
    FModuleSetsChanged = true;
    TLXReferenceSet *copy = FWorkingRefSets->New(name);
    // The copy keeps its own GUID and remembers the source's.
    copy->Assign(*source, false);
    AddModified(copy->Guid());
    FillSetList(FWorkingRefSets->IndexOf(copy));
}

void TFormUserSets::RenameSet()
{
    TLXReferenceSet *set = SelectedWorkingSet();
    if (!set)
        return;
    const QString current = ListBoxSetList->currentItem()->text();
    QString proposed = current;
    for (;;) {
        QString typed = proposed;
        if (!ovTextPrompt(
                PromptParent(),
                {QStringLiteral("Rename ") + current, QStringLiteral("Enter the new name for this set:"), proposed},
                typed))
            return;
        const QString name = CleanRefSetName(typed);
        if (name.isEmpty() || name == current)
            return;
        // Only the letter case changes: the set's own name is no clash.
        const bool caseOnly = AnsiSameText(name, current);
        if (NameInUse(*FWorkingRefSets, name, caseOnly)) {
            ShowNameClash();
            proposed = typed;
            continue;
        }
        FModuleSetsChanged = true;
        FWorkingRefSets->Rename(FWorkingRefSets->IndexOf(set), name);
        AddModified(set->Guid());
        FillSetList(FWorkingRefSets->IndexOf(set));
        return;
    }
}

void TFormUserSets::DeleteSet()
{
    TLXReferenceSet *set = SelectedWorkingSet();
    if (!set)
        return;
    const QString text =
        QStringLiteral("Are you sure you wish to delete module set \"%1?\"").arg(ListBoxSetList->currentItem()->text());
    if (Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::No)
        return;
    FModuleSetsChanged = true;
    const QUuid guid = set->Guid();
    FModifiedRefSets.removeAll(guid);
    if (!FDeletedRefSets.contains(guid))
        FDeletedRefSets << guid;
    if (FLocalRefSetControlTabs == guid)
        FLocalRefSetControlTabs = QUuid();
    if (FLocalRefSetControlLinks == guid)
        FLocalRefSetControlLinks = QUuid();
    FrameResourceTreeList1->SetWorkingRefSet(nullptr);
    FWorkingRefSets->Delete(FWorkingRefSets->IndexOf(set));
    FillSetList(0);
}

// --- the run's end

bool TFormUserSets::ChangesPending() const
{
    return FModuleSetsChanged || FLocalRefSetControlTabs != RefSetControlTabs ||
           FLocalRefSetControlLinks != RefSetControlLinks;
}

void TFormUserSets::ApplyChanges()
{
    FChangesApplied = true;
    GlobalReferenceSets->Assign(*FWorkingRefSets, true);
    if (FLocalRefSetControlTabs != RefSetControlTabs) {
        if (!FLocalRefSetControlTabs.isNull())
            AddModified(FLocalRefSetControlTabs);
        RefSetControlTabs = FLocalRefSetControlTabs;
    }
    if (FLocalRefSetControlLinks != RefSetControlLinks) {
        if (!FLocalRefSetControlLinks.isNull())
            AddModified(FLocalRefSetControlLinks);
        RefSetControlLinks = FLocalRefSetControlLinks;
    }
    if (MainFormIntf) {
        MainFormIntf->RefSetChangeNotify(FModifiedRefSets, FDeletedRefSets);
        if (TRzRegIniFile *store = MainFormIntf->GetRzRegIniFilePrefs())
            WriteSettingsTellingOnce(*store, {lxssModuleSets});
    }
    const int index = SelectedIndex();
    FSelectedSetOnClose =
        index >= 0 && index < GlobalReferenceSets->Count() ? GlobalReferenceSets->GetReferenceSet(index) : nullptr;
    FModuleSetsChanged = false;
    FModifiedRefSets.clear();
    FDeletedRefSets.clear();
    if (MainFormIntf) {
        MainFormIntf->SettingsWriteBibleMarginLinks();
        MainFormIntf->SettingsWriteVisibleTabs();
        const QString folder = MainFormIntf->AutoSaveSettingsFolder();
        // A backup that cannot be written is told once; the changes themselves are in place already.
        BackupSettingsTellingOnce(QStringLiteral("Module Sets Modified"), folder);
    }
}

void TFormUserSets::OkClick()
{
    BalloonHint->HideHint();
    if (ChangesPending())
        ApplyChanges();
    SetModalResult(mrOk);
}

void TFormUserSets::CancelClick()
{
    BalloonHint->HideHint();
    if (ChangesPending()) {
        if (Ask(QMessageBox::Warning,
                QStringLiteral("Are you sure you want to cancel without saving the changes you made?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        FSelectedSetOnClose = FSelectSetOnOpen;
        FModifiedRefSets.clear();
        FDeletedRefSets.clear();
        FModuleSetsChanged = false;
        FLocalRefSetControlTabs = RefSetControlTabs;
        FLocalRefSetControlLinks = RefSetControlLinks;
    }
    FCanceled = true;
    SetModalResult(mrCancel);
}

void TFormUserSets::closeEvent(QCloseEvent *event)
{
    bool keepOpen = false;
    RunGuarded("module sets close", [&] {
        BalloonHint->HideHint();
        if (!FWorkingRefSets || !ChangesPending())
            return;
        switch (Ask(QMessageBox::Question, QStringLiteral("Do you want to save module set changes?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            ApplyChanges();
            break;
        case QMessageBox::No:
            FSelectedSetOnClose = FSelectSetOnOpen;
            FModifiedRefSets.clear();
            FDeletedRefSets.clear();
            FCanceled = true;
            break;
        default:
            keepOpen = true;
            break;
        }
    });
    if (keepOpen) {
        event->ignore();
        return;
    }
    TovForm_Base::closeEvent(event);
}
