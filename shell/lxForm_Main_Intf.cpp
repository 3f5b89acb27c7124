// The main window as every other unit reaches it: the operations of ILXMain. Operations whose feature is not built
// yet answer empty or do nothing; each says which feature completes it.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "engine/bible/LX5Bible.h"
#include "platform/Exception.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "shell/LXGoToVerse.h"
#include "shell/LXModuleInfo.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXResultsPanels.h"
#include "shell/LXVerseLists.h"
#include "shell/lxForm_Splash.h"
#include "uikit/ovShortcutList.h"

#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>

QStringList &TMain::ModuleLog()
{
    return FModuleLoader->ModuleLoadErrors();
}

const QStringList &TMain::ModuleLoadErrors() const
{
    static const QStringList none;
    return FModuleLoader ? FModuleLoader->ModuleLoadErrors() : none;
}

void TMain::ShowDock(QDockWidget *Dock)
{
    Dock->show();
    Dock->raise();
}

bool TMain::GetCommentaryPanelShowing()
{
    return aqDockingControlCommentaries->isVisible() && isVisible();
}

ILXBibleViewer *TMain::FrameBible()
{
    return FFrameBible;
}

ILXCommentViewer *TMain::FrameComment()
{
    return FFrameComment;
}

ILXDictViewer *TMain::FrameDict()
{
    return FFrameDict;
}

bool TMain::DockingValid()
{
    return aqDockingSite1->isVisible() && FPanelsPlaced;
}

QString TMain::AutoSaveSettingsFolder()
{
    return FSaveSettingsPath + QStringLiteral("Settings Backups");
}

QString TMain::SaveSettingsPath()
{
    return FSaveSettingsPath;
}

QString TMain::CustomColorsCommaText()
{
    return RzRegIniFilePrefs->ReadString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), QString());
}

void TMain::SetCustomColorsCommaText(const QString &Value)
{
    RzRegIniFilePrefs->WriteString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), Value);
}

bool TMain::CanAudioPauseResume()
{
    // Completed by the audio Bible.
    return false;
}

TRzRegIniFile *TMain::GetRzRegIniFilePrefs()
{
    return RzRegIniFilePrefs.get();
}

TRzRegIniFile *TMain::GetRzRegIniFileLayout()
{
    return RzRegIniFileLayout.get();
}

bool TMain::GetTopicGuideEnabled()
{
    return ActionTopicGuide->isEnabled();
}

void TMain::SetActiveScheduleReadingSegment(const TActiveReadingSegment &Value)
{
    // Completed by the reading schedule.
    Q_UNUSED(Value);
}

TActiveReadingSegment TMain::ActiveScheduleReadingSegment()
{
    // Completed by the reading schedule.
    return {};
}

QDockWidget *TMain::GetResourceLinkDlgParent()
{
    return nullptr;
}

void TMain::PostLXMessageTo(uint32_t WM)
{
    // The window messages of the main window come with their own feature; a posted number is handled by nobody yet.
    QMetaObject::invokeMethod(
        this, [WM]() { Q_UNUSED(WM); }, Qt::QueuedConnection);
}

void TMain::ExecuteSimpleResourceSearch(const QString &SearchText, TLXDictionaryModule *Module, bool Prompt)
{
    // Completed by the library searches.
    Q_UNUSED(SearchText);
    Q_UNUSED(Module);
    Q_UNUSED(Prompt);
}

void TMain::ExecuteRelatedVerseSearch(TLXBibleModule *BibleModule, int StartVerse, int EndVerse)
{
    // Completed by the related-verses tool.
    Q_UNUSED(BibleModule);
    Q_UNUSED(StartVerse);
    Q_UNUSED(EndVerse);
}

void TMain::ExecuteRelatedVerseSearch(TLXBibleModule *BibleModule, const TVerseRangeList &VRL)
{
    // Completed by the related-verses tool.
    Q_UNUSED(BibleModule);
    Q_UNUSED(VRL);
}

void TMain::ExecuteRelatedVerseSearchFromResults(TLXBibleModule *BibleModule, const TVerseRangeList &VRL)
{
    // Completed by the related-verses tool.
    Q_UNUSED(BibleModule);
    Q_UNUSED(VRL);
}

void TMain::ExecuteBibleSearch(const QString &SearchText, const QString &BibleAbbreviation, bool Prompt,
                               const TVerseRangeList *SearchRanges)
{
    // Completed by the Bible search dialog.
    Q_UNUSED(SearchText);
    Q_UNUSED(BibleAbbreviation);
    Q_UNUSED(Prompt);
    Q_UNUSED(SearchRanges);
}

void TMain::ExecuteBibleSearch(TLXBibleSearchDataStruct &SearchData)
{
    // Completed by the Bible search dialog.
    Q_UNUSED(SearchData);
}

void TMain::ExecuteConfigureFormat()
{
    // Completed by the verse copy format dialog.
}

void TMain::MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &ReadingSegment)
{
    // Completed by the reading schedule.
    Q_UNUSED(ReadingSegment);
}

void TMain::LoadResourceLink(const QString &SRC, const TLXSearchKeysData &HighLightData, bool CtrlAction, bool Focus,
                             QWidget *SenderFrame)
{
    FDispatcher->LoadResourceLink(SRC, HighLightData, CtrlAction, Focus, SenderFrame);
}

void TMain::LoadResourceLink(const QString &SRC, bool CtrlAction, bool Focus, QWidget *SenderFrame)
{
    FDispatcher->LoadResourceLink(SRC, CtrlAction, Focus, SenderFrame);
}

void TMain::LoadReferenceVerseList(const TVerseList &Verses, const QString &StatusDesc, const QString &ACaption,
                                   TLXBibleModule *Bible)
{
    FVerseLists->LoadReferenceVerseList(Verses, StatusDesc, ACaption, Bible);
}

void TMain::LoadBibleSearchVerseList(const TVerseList &Verses, const QString &SearchTerms, const QString &SearchModule,
                                     const QString &SearchVerb, TLXBibleSearchDataStruct &SearchData)
{
    // Completed by the results panels.
    Q_UNUSED(Verses);
    Q_UNUSED(SearchTerms);
    Q_UNUSED(SearchModule);
    Q_UNUSED(SearchVerb);
    Q_UNUSED(SearchData);
}

void TMain::LoadVerseList(const TVerseList &Verses, const QString &PanelCaption, const QString &Desc,
                          TLXBibleModule *Bible)
{
    FVerseLists->LoadVerseList(Verses, PanelCaption, Desc, Bible);
}

void TMain::DoGoToVerseActions(TVerseRangeList &tvl, int NewVerse)
{
    FGoToVerse->DoGoToVerseActions(tvl, NewVerse);
}

void TMain::BibleWordDoubleClicked(const QString &ClickedWord)
{
    // Completed by the study clicks.
    Q_UNUSED(ClickedWord);
}

void TMain::BibleVerseTagDoubleClicked(uint16_t Verse, bool FromWidget)
{
    // Completed by the study clicks.
    Q_UNUSED(Verse);
    Q_UNUSED(FromWidget);
}

ILXViewer *TMain::SpawnClonePanel(QWidget *SourceFrame, bool LoadContent, bool NearMouse)
{
    // Completed by the clone panels.
    Q_UNUSED(SourceFrame);
    Q_UNUSED(LoadContent);
    Q_UNUSED(NearMouse);
    return nullptr;
}

ILXViewer *TMain::SpawnClonePanel(ILXViewer *SourceFrame, bool LoadContent, bool NearMouse)
{
    // Completed by the clone panels.
    Q_UNUSED(SourceFrame);
    Q_UNUSED(LoadContent);
    Q_UNUSED(NearMouse);
    return nullptr;
}

void TMain::ShowBookRefControl()
{
    // Completed by the reference-links window.
}

void TMain::SetStatusText(const QString &StatusText, bool DisableAutoHint)
{
    FStatusAutoHint = !DisableAutoHint;
    FStatusLabel->setText(StatusText);
    FStatusLabel->repaint();
}

void TMain::ResourceWordDoubleClicked(const QString &ClickedWord)
{
    // Completed by the study clicks.
    Q_UNUSED(ClickedWord);
}

bool TMain::HandleCustomShortcut(TShortCut Shortcut, bool OnlyCheck)
{
    // Completed by the module shortcuts.
    Q_UNUSED(Shortcut);
    Q_UNUSED(OnlyCheck);
    return false;
}

void TMain::DoAudioPauseResume()
{
    // Completed by the audio Bible.
}

void TMain::HandleModuleFileModificationException(TLXDictionaryModule *Module, const Exception &E)
{
    // Completed by the user-module commands.
    Q_UNUSED(Module);
    Q_UNUSED(E);
}

void TMain::UpdateBibleTextDisplays(bool SaveScrollPos, bool OnlyTrueBiblePanels)
{
    // Completed by the display refresh.
    Q_UNUSED(SaveScrollPos);
    Q_UNUSED(OnlyTrueBiblePanels);
}

void TMain::ReloadGuides()
{
    // Completed by the Topic and Verse Guides.
}

void TMain::ReloadCmtyAndDictPanels(TLXModuleRef OnlyWithModule)
{
    // Completed by the user-module commands.
    Q_UNUSED(OnlyWithModule);
}

void TMain::InvalidateTOC()
{
    // Completed by the table of contents.
}

void TMain::HideResults()
{
    if (QDockWidget *dock = FResults->ActiveSearchPanel())
        dock->hide();
    else
        aqDockingControlResults->hide();
}

void TMain::HideBibleView()
{
    aqDockingControlBibles->hide();
}

void TMain::HideDictionary()
{
    aqDockingControlBooks->hide();
}

void TMain::HideCommentary()
{
    aqDockingControlCommentaries->hide();
}

void TMain::ShowResults()
{
    if (InStartup || SuppressAutoShowPanels)
        return;
    if (QDockWidget *dock = FResults->ActiveSearchPanel())
        ShowDock(dock);
    else
        ShowDock(aqDockingControlResults);
}

void TMain::ShowBibleView()
{
    if (InStartup || SuppressAutoShowPanels || BibleModules.empty())
        return;
    ShowDock(aqDockingControlBibles);
}

void TMain::ShowDictionary()
{
    if (InStartup || SuppressAutoShowPanels || BookModules.empty())
        return;
    ShowDock(aqDockingControlBooks);
}

void TMain::ShowCommentary()
{
    if (InStartup || SuppressAutoShowPanels || CommentaryModules.empty())
        return;
    ShowDock(aqDockingControlCommentaries);
}

void TMain::FocusBibleOnIdle()
{
    FFocusBibleOnIdle = true;
    ScheduleIdle();
}

void TMain::ForceShowDockedControl(QWidget *AWinControl)
{
    for (QWidget *w = AWinControl; w; w = w->parentWidget()) {
        if (auto *dock = qobject_cast<QDockWidget *>(w)) {
            ShowDock(dock);
            return;
        }
    }
}

void TMain::SetLastGoToVerse(int vnum)
{
    FGoToVerse->SetLastGoToVerse(vnum);
}

void TMain::UpdateOmniSearchText(const QString &Text)
{
    FReferenceBox->setText(Text);
}

void TMain::LoadPassageStats(TLXBibleModule *Bible, const TVerseRangeList &VRL, bool FromVerseList)
{
    // Completed by passage analysis.
    Q_UNUSED(Bible);
    Q_UNUSED(VRL);
    Q_UNUSED(FromVerseList);
}

TLXReferenceSet *TMain::GetRefSetControllingTabs()
{
    // Completed by the module sets.
    return nullptr;
}

TLXReferenceSet *TMain::GetRefSetControllingLinks()
{
    // Completed by the module sets.
    return nullptr;
}

void TMain::HandleHoverClick(QWidget *SourceFrame, TLXModuleRef SourceModule, const QString &ClickedText,
                             bool Alternate)
{
    // Completed by the study clicks.
    Q_UNUSED(SourceFrame);
    Q_UNUSED(SourceModule);
    Q_UNUSED(ClickedText);
    Q_UNUSED(Alternate);
}

TLXBibleModule *TMain::GetHoverClickBibleSearchModule(TLXModuleRef SourceModule)
{
    // Completed by the study clicks.
    Q_UNUSED(SourceModule);
    return nullptr;
}

QString TMain::GetHoverClickHint(QWidget *SourceFrame, TLXModuleRef SourceModule, const QString &ClickedText,
                                 bool Alternate)
{
    // Completed by the study clicks.
    Q_UNUSED(SourceFrame);
    Q_UNUSED(SourceModule);
    Q_UNUSED(ClickedText);
    Q_UNUSED(Alternate);
    return {};
}

QString TMain::GetHoverClickBibleSearchPreview(TLXBibleModule *BibleModule, const QString &SearchText, bool Immediate,
                                               bool QuickConc)
{
    // Completed by the study clicks.
    Q_UNUSED(BibleModule);
    Q_UNUSED(SearchText);
    Q_UNUSED(Immediate);
    Q_UNUSED(QuickConc);
    return {};
}

QString TMain::GetHoverClickBookEntryPreview(TLXDictionaryModule *BookModule, const QString &EntryTitle)
{
    // Completed by the study clicks.
    Q_UNUSED(BookModule);
    Q_UNUSED(EntryTitle);
    return {};
}

QString TMain::GetImageStoreDir(bool ForHTML)
{
    const QString folder = AppPath + QStringLiteral("Images/");
    return ForHTML ? folder.chopped(1) : folder;
}

void TMain::SetDockingCaption(QWidget *SrcControl, const QString &NewCaption)
{
    // The main panels keep their own captions.
    if (!SrcControl)
        return;
    QDockWidget *dock = FResults->DockingControlOf(SrcControl);
    if (dock && dock != aqDockingControlBibles && dock != aqDockingControlBooks && dock != aqDockingControlCommentaries)
        dock->setWindowTitle(NewCaption);
}

void TMain::LoadVerseGuide(int First, int Last, const QString &Desc, bool NoDock)
{
    FGoToVerse->LoadVerseGuide(First, Last, Desc, NoDock);
}

void TMain::DoConfigureTabs()
{
    // Completed by the module tabs.
}

void TMain::PrintHtml(const QString &HTML, const QString &UseTitle)
{
    // Completed by printing.
    Q_UNUSED(HTML);
    Q_UNUSED(UseTitle);
}

void TMain::RefSetChangeNotify(const QList<QUuid> &ModifiedSets, const QList<QUuid> &DeletedSets)
{
    // Completed by the module sets.
    Q_UNUSED(ModifiedSets);
    Q_UNUSED(DeletedSets);
}

void TMain::ShowVerseListDefaultSettings()
{
    // Completed by the preferences dialog.
}

QFileDialog *TMain::GetGlobalSaveVersesDialog()
{
    // Completed by verse export.
    return nullptr;
}

void TMain::LoadModuleCompleteRefVerseList(TLXDictionaryModule *BookOrCmty)
{
    FVerseLists->LoadModuleCompleteRefVerseList(BookOrCmty);
}

void TMain::SetVisibleTabsFromRefSet(TLXReferenceSet *RefSet)
{
    // Completed by the module sets.
    Q_UNUSED(RefSet);
}

void TMain::SetMarginLinksFromRefSet(TLXReferenceSet *RefSet)
{
    // Completed by the module sets.
    Q_UNUSED(RefSet);
}

bool TMain::ActiveTabsMatchRefSet(const TLXReferenceSet *RefSet)
{
    // Completed by the module sets.
    Q_UNUSED(RefSet);
    return false;
}

bool TMain::ActiveMarginLinksMatchRefSet(const TLXReferenceSet *RefSet)
{
    // Completed by the module sets.
    Q_UNUSED(RefSet);
    return false;
}

void TMain::SettingsReadBibleMarginLinks()
{
    // Completed by the margin links.
}

void TMain::SettingsReadVisibleTabs()
{
    // Completed by the module tabs.
}

void TMain::SettingsWriteBibleMarginLinks()
{
    // Completed by the margin links.
}

void TMain::SettingsWriteVisibleTabs()
{
    // Completed by the module tabs.
}

void TMain::LayoutDataReloaded()
{
    // Completed by the docking layouts.
}

void TMain::SetAutoHideEnabled(bool Value)
{
    // Completed by the docking layouts.
    Q_UNUSED(Value);
}

void TMain::SetVersePasteHotkeyEnabled(bool Value)
{
    // Completed by the verse-paste hot key.
    Q_UNUSED(Value);
}

void TMain::SetToolTipFontsColors()
{
    // Completed by the colour modes.
}

void TMain::SetResourceTabSettings(bool RepaintNow)
{
    // Completed by the module tabs.
    Q_UNUSED(RepaintNow);
}

void TMain::ShowModule(TLXModuleRef Module)
{
    // Completed by the module choice actions.
    Q_UNUSED(Module);
}

void TMain::ShowModuleInfo(TLXModuleRef Module)
{
    ::ShowModuleInfo(Module);
}

QString TMain::GetFileVersion()
{
    return ProgramFileVersion();
}

void TMain::InitializeAudio(bool LoadDataFile)
{
    // Completed by the audio Bible.
    Q_UNUSED(LoadDataFile);
}

QString TMain::GetSystemInformation()
{
    // Completed by the support window.
    return {};
}

QString TMain::GetEmailLink()
{
    // Completed by the support window.
    return {};
}

void TMain::ClearReadFromSchedule()
{
    // Completed by the reading schedule.
}

void TMain::UpdateActiveReadingSegment(const TActiveReadingSegment &Value)
{
    // Completed by the reading schedule.
    Q_UNUSED(Value);
}

void TMain::UpdateScheduleStatus()
{
    // Completed by the reading schedule.
}

QFileDialog *TMain::GetFileOpenDlg3x()
{
    // Completed by the import of older modules.
    return nullptr;
}

QFileDialog *TMain::GetFileOpenDlg4x()
{
    // Completed by the import of older modules.
    return nullptr;
}

bool TMain::TestUserFolderWritablePromptIfFail(const QString &Path)
{
    // Completed by the user-module commands.
    Q_UNUSED(Path);
    return false;
}

void TMain::UpdateCommentariesAfterNew(TLXCommentaryModule *NewCmty)
{
    // Completed by the user-module commands.
    Q_UNUSED(NewCmty);
}

void TMain::UpdateBooksAfterNew(TLXDictionaryModule *NewBook)
{
    // Completed by the user-module commands.
    Q_UNUSED(NewBook);
}

void TMain::AddBibleSearchToMRU(const QString &Text)
{
    // Completed by the Bible search dialog.
    Q_UNUSED(Text);
}

void TMain::DeleteUserCommentary(int ModuleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(ModuleIndex);
}

void TMain::DeleteUserBook(int ModuleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(ModuleIndex);
}

void TMain::ModuleMaintenance(TLXModuleRef Module)
{
    // Completed by the user-module commands.
    Q_UNUSED(Module);
}

void TMain::FocusToModule(TLXModuleRef Module)
{
    // Completed by the module choice actions.
    Q_UNUSED(Module);
}

void TMain::PrintUserCommentary(int ModuleIndex)
{
    // Completed by printing.
    Q_UNUSED(ModuleIndex);
}

void TMain::PrintUserBook(int ModuleIndex)
{
    // Completed by printing.
    Q_UNUSED(ModuleIndex);
}

void TMain::RenameUserCommentary(int ModuleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(ModuleIndex);
}

void TMain::RenameUserBook(int ModuleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(ModuleIndex);
}

void TMain::SetRefSetControlTabs(const QUuid &RefSetGuid)
{
    // Completed by the module sets.
    Q_UNUSED(RefSetGuid);
}

void TMain::SetRefSetControlLinks(const QUuid &RefSetGuid)
{
    // Completed by the module sets.
    Q_UNUSED(RefSetGuid);
}

void TMain::SetAqSplitterSizes()
{
    // Completed by the docking styles.
}

void TMain::UpdateLayoutLocked()
{
    // Completed by the docking layouts.
}

void TMain::OpenUpdateWebPage()
{
    // Completed by the update check.
}

void TMain::ShowModuleLoadErrorLog()
{
    if (FModuleLoader)
        ::ShowModuleLoadErrorLog(FModuleLoader->ModuleLoadErrors());
}

std::unique_ptr<TovShortcutList> TMain::GetNewCompleteShortcutList(bool ForCustomCheck, bool IncludeCustom)
{
    // Completed by the keyboard shortcuts.
    Q_UNUSED(ForCustomCheck);
    Q_UNUSED(IncludeCustom);
    return nullptr;
}

bool TMain::GetHasModuleLoadErrors()
{
    return FModuleLoader && FModuleLoader->HasModuleLoadErrors();
}

void TMain::BookmarkChanged()
{
    // Completed by the bookmarks.
}

bool TMain::LoadOpenDialogInitialDir(QFileDialog *OpenDialog)
{
    // Completed by the dialog folders.
    Q_UNUSED(OpenDialog);
    return false;
}

bool TMain::LoadOpenDialogInitialDir(QFileDialog *OpenDialog, const QString &SettingsName)
{
    // Completed by the dialog folders.
    Q_UNUSED(OpenDialog);
    Q_UNUSED(SettingsName);
    return false;
}

void TMain::SaveOpenDialogInitialDirFromFilename(QFileDialog *OpenDialog)
{
    // Completed by the dialog folders.
    Q_UNUSED(OpenDialog);
}

void TMain::SaveOpenDialogInitialDirFromFilename(const QString &FileName, const QString &SettingsName)
{
    // Completed by the dialog folders.
    Q_UNUSED(FileName);
    Q_UNUSED(SettingsName);
}

void TMain::CreatePopupVerseMenuItemsSubmenu(QMenu *ParentMenuItem, const TVerseRangeList &VRL, const QString &Caption)
{
    FVerseLists->CreatePopupVerseMenuItemsSubmenu(ParentMenuItem, VRL, Caption);
}

void TMain::ForceShow(bool WantActivate)
{
    TovForm_Base::ForceShow(WantActivate);
}

void TMain::TabsChanged()
{
    FIdleUpdates |= iuResetTabs;
    ScheduleIdle();
}

void TMain::MarginLinksChanged()
{
    FIdleUpdates |= iuResetLinks;
    ScheduleIdle();
}

void TMain::UpdateZoomStatus()
{
    FIdleUpdates |= iuZoomStatus;
    ScheduleIdle();
}

void TMain::AfterResourceDocumentUpdate()
{
    FGoToVerse->AfterResourceDocumentUpdate();
}
