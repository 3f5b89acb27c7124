// A main window for tests that records every call made through ILXMain.
#include "tests/support/doubles/FakeMain.h"

#include "contracts/lxIntf_Viewer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "platform/Exception.h"
#include "platform/LXRegistryStore.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "platform/RzRegIniFile.h"
#include "uikit/ovShortcutList.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString InitialDirsSection = QStringLiteral("InitialDirs");

} // namespace

TFakeMain::TFakeMain() : FPreviousRootFile(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser))
{
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, FFolder.file(QStringLiteral("registry.ini")));
    FPrefs = std::make_unique<TRzRegIniFile>(QStringLiteral("Software\\Lectrix"));
    FLayout = std::make_unique<TRzRegIniFile>(QStringLiteral("Software\\Lectrix\\CustomLayout"));
    QDir().mkpath(SaveSettingsPath());
    MainFormIntf = this;
}

TFakeMain::~TFakeMain()
{
    if (MainFormIntf == this)
        MainFormIntf = nullptr;
    FPrefs.reset();
    FLayout.reset();
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, FPreviousRootFile);
}

void TFakeMain::Record(const char *Name, const QStringList &Args)
{
    Log.Record(QString::fromLatin1(Name), Args);
}

QFileDialog *TFakeMain::Dialog(std::unique_ptr<QFileDialog> &Slot, const QString &Name)
{
    if (!Slot) {
        Slot = std::make_unique<QFileDialog>();
        Slot->setObjectName(Name);
    }
    return Slot.get();
}

bool TFakeMain::GetCommentaryPanelShowing()
{
    return CommentaryPanelShowing;
}

ILXBibleViewer *TFakeMain::FrameBible()
{
    return BiblePanel;
}

ILXCommentViewer *TFakeMain::FrameComment()
{
    return CommentPanel;
}

ILXDictViewer *TFakeMain::FrameDict()
{
    return DictPanel;
}

bool TFakeMain::DockingValid()
{
    return Docking;
}

QString TFakeMain::AutoSaveSettingsFolder()
{
    return SaveSettingsPath() + QStringLiteral("Settings Backups");
}

QString TFakeMain::SaveSettingsPath()
{
    return FFolder.file(QStringLiteral("Settings/"));
}

QString TFakeMain::CustomColorsCommaText()
{
    return FPrefs->ReadString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), QString());
}

void TFakeMain::SetCustomColorsCommaText(const QString &Value)
{
    Record("SetCustomColorsCommaText", {Value});
    FPrefs->WriteString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), Value);
}

bool TFakeMain::CanAudioPauseResume()
{
    return AudioLoaded;
}

TRzRegIniFile *TFakeMain::GetRzRegIniFilePrefs()
{
    return FPrefs.get();
}

TRzRegIniFile *TFakeMain::GetRzRegIniFileLayout()
{
    return FLayout.get();
}

bool TFakeMain::GetTopicGuideEnabled()
{
    return TopicGuideEnabled;
}

void TFakeMain::SetActiveScheduleReadingSegment(const TActiveReadingSegment &Value)
{
    Record("SetActiveScheduleReadingSegment", {FakeArg(Value)});
    ReadingSegment = Value;
}

TActiveReadingSegment TFakeMain::ActiveScheduleReadingSegment()
{
    return ReadingSegment;
}

QDockWidget *TFakeMain::GetResourceLinkDlgParent()
{
    return nullptr;
}

void TFakeMain::PostLXMessageTo(uint32_t WM)
{
    Record("PostLXMessageTo", {QString::number(WM)});
}

void TFakeMain::ExecuteSimpleResourceSearch(const QString &SearchText, TLXDictionaryModule *Module, bool Prompt)
{
    Record("ExecuteSimpleResourceSearch", {SearchText, FakeArg(Module), FakeArg(Prompt)});
}

void TFakeMain::ExecuteRelatedVerseSearch(TLXBibleModule *BibleModule, int StartVerse, int EndVerse)
{
    Record("ExecuteRelatedVerseSearch", {FakeArg(BibleModule), FakeArg(StartVerse), FakeArg(EndVerse)});
}

void TFakeMain::ExecuteRelatedVerseSearch(TLXBibleModule *BibleModule, const TVerseRangeList &VRL)
{
    Record("ExecuteRelatedVerseSearch", {FakeArg(BibleModule), FakeArg(VRL)});
}

void TFakeMain::ExecuteRelatedVerseSearchFromResults(TLXBibleModule *BibleModule, const TVerseRangeList &VRL)
{
    Record("ExecuteRelatedVerseSearchFromResults", {FakeArg(BibleModule), FakeArg(VRL)});
}

void TFakeMain::ExecuteBibleSearch(const QString &SearchText, const QString &BibleAbbreviation, bool Prompt,
                                   const TVerseRangeList *SearchRanges)
{
    Record("ExecuteBibleSearch", {SearchText, BibleAbbreviation, FakeArg(Prompt),
                                  SearchRanges ? FakeArg(*SearchRanges) : QStringLiteral("null")});
}

void TFakeMain::ExecuteBibleSearch(TLXBibleSearchDataStruct &SearchData)
{
    Record("ExecuteBibleSearch", {SearchData.Text, FakeArg(SearchData.Bible)});
}

void TFakeMain::ExecuteConfigureFormat()
{
    Record("ExecuteConfigureFormat");
}

void TFakeMain::MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment)
{
    Record("MarkScheduleItemReadFromResourceView", {FakeArg(readingSegment)});
}

void TFakeMain::LoadResourceLink(const QString &SRC, const TLXSearchKeysData &HighLightData, bool CtrlAction,
                                 bool Focus, QWidget *SenderFrame)
{
    Record("LoadResourceLink", {SRC, FakeArg(HighLightData.Count()), FakeArg(CtrlAction), FakeArg(Focus),
                                FakeArg(static_cast<const QWidget *>(SenderFrame))});
}

void TFakeMain::LoadResourceLink(const QString &SRC, bool CtrlAction, bool Focus, QWidget *SenderFrame)
{
    Record("LoadResourceLink",
           {SRC, FakeArg(CtrlAction), FakeArg(Focus), FakeArg(static_cast<const QWidget *>(SenderFrame))});
}

void TFakeMain::LoadReferenceVerseList(const TVerseList &Verses, const QString &StatusDesc, const QString &ACaption,
                                       TLXBibleModule *Bible)
{
    Record("LoadReferenceVerseList", {FakeArg(Verses), StatusDesc, ACaption, FakeArg(Bible)});
}

void TFakeMain::LoadBibleSearchVerseList(const TVerseList &Verses, const QString &SearchTerms,
                                         const QString &SearchModule, const QString &SearchVerb,
                                         TLXBibleSearchDataStruct &SearchData)
{
    Record("LoadBibleSearchVerseList", {FakeArg(Verses), SearchTerms, SearchModule, SearchVerb, SearchData.Text});
}

void TFakeMain::LoadVerseList(const TVerseList &Verses, const QString &PanelCaption, const QString &Desc,
                              TLXBibleModule *Bible)
{
    Record("LoadVerseList", {FakeArg(Verses), PanelCaption, Desc, FakeArg(Bible)});
}

void TFakeMain::DoGoToVerseActions(TVerseRangeList &tvl, int NewVerse)
{
    Record("DoGoToVerseActions", {FakeArg(tvl), FakeArg(NewVerse)});
}

void TFakeMain::BibleWordDoubleClicked(const QString &ClickedWord)
{
    Record("BibleWordDoubleClicked", {ClickedWord});
}

void TFakeMain::BibleVerseTagDoubleClicked(uint16_t Verse, bool FromWidget)
{
    Record("BibleVerseTagDoubleClicked", {FakeArg(int(Verse)), FakeArg(FromWidget)});
}

ILXViewer *TFakeMain::SpawnClonePanel(QWidget *SourceFrame, bool LoadContent, bool NearMouse)
{
    Record("SpawnClonePanel",
           {FakeArg(static_cast<const QWidget *>(SourceFrame)), FakeArg(LoadContent), FakeArg(NearMouse)});
    return ClonePanel;
}

ILXViewer *TFakeMain::SpawnClonePanel(ILXViewer *SourceFrame, bool LoadContent, bool NearMouse)
{
    Record("SpawnClonePanel",
           {FakeArg(dynamic_cast<const QWidget *>(SourceFrame)), FakeArg(LoadContent), FakeArg(NearMouse)});
    return ClonePanel;
}

void TFakeMain::ShowBookRefControl()
{
    Record("ShowBookRefControl");
}

void TFakeMain::SetStatusText(const QString &StatusText, bool DisableAutoHint)
{
    Record("SetStatusText", {StatusText, FakeArg(DisableAutoHint)});
}

void TFakeMain::ResourceWordDoubleClicked(const QString &ClickedWord)
{
    Record("ResourceWordDoubleClicked", {ClickedWord});
}

bool TFakeMain::HandleCustomShortcut(TShortCut Shortcut, bool OnlyCheck)
{
    Record("HandleCustomShortcut", {QString::number(Shortcut), FakeArg(OnlyCheck)});
    return CustomShortcutAnswer;
}

void TFakeMain::DoAudioPauseResume()
{
    Record("DoAudioPauseResume");
}

void TFakeMain::HandleModuleFileModificationException(TLXDictionaryModule *Module, const Exception &E)
{
    Record("HandleModuleFileModificationException", {FakeArg(Module), E.Message()});
}

void TFakeMain::UpdateBibleTextDisplays(bool SaveScrollPos, bool OnlyTrueBiblePanels)
{
    Record("UpdateBibleTextDisplays", {FakeArg(SaveScrollPos), FakeArg(OnlyTrueBiblePanels)});
}

void TFakeMain::ReloadGuides()
{
    Record("ReloadGuides");
}

void TFakeMain::ReloadCmtyAndDictPanels(TLXModuleRef OnlyWithModule)
{
    Record("ReloadCmtyAndDictPanels", {FakeArg(OnlyWithModule)});
}

void TFakeMain::InvalidateTOC()
{
    Record("InvalidateTOC");
}

void TFakeMain::HideResults()
{
    Record("HideResults");
}

void TFakeMain::HideBibleView()
{
    Record("HideBibleView");
}

void TFakeMain::HideDictionary()
{
    Record("HideDictionary");
}

void TFakeMain::HideCommentary()
{
    Record("HideCommentary");
}

void TFakeMain::ShowResults()
{
    Record("ShowResults");
}

void TFakeMain::ShowBibleView()
{
    Record("ShowBibleView");
}

void TFakeMain::ShowDictionary()
{
    Record("ShowDictionary");
}

void TFakeMain::ShowCommentary()
{
    Record("ShowCommentary");
}

void TFakeMain::FocusBibleOnIdle()
{
    Record("FocusBibleOnIdle");
}

void TFakeMain::ForceShowDockedControl(QWidget *AWinControl)
{
    Record("ForceShowDockedControl", {FakeArg(static_cast<const QWidget *>(AWinControl))});
}

void TFakeMain::SetLastGoToVerse(int vnum)
{
    Record("SetLastGoToVerse", {FakeArg(vnum)});
}

void TFakeMain::UpdateOmniSearchText(const QString &Text)
{
    Record("UpdateOmniSearchText", {Text});
}

void TFakeMain::LoadPassageStats(TLXBibleModule *Bible, const TVerseRangeList &VRL, bool FromVerseList)
{
    Record("LoadPassageStats", {FakeArg(Bible), FakeArg(VRL), FakeArg(FromVerseList)});
}

TLXReferenceSet *TFakeMain::GetRefSetControllingTabs()
{
    return RefSetControllingTabs;
}

TLXReferenceSet *TFakeMain::GetRefSetControllingLinks()
{
    return RefSetControllingLinks;
}

void TFakeMain::HandleHoverClick(QWidget *SourceFrame, TLXModuleRef SourceModule, const QString &ClickedText,
                                 bool Alternate)
{
    Record("HandleHoverClick", {FakeArg(static_cast<const QWidget *>(SourceFrame)), FakeArg(SourceModule), ClickedText,
                                FakeArg(Alternate)});
}

TLXBibleModule *TFakeMain::GetHoverClickBibleSearchModule(TLXModuleRef)
{
    return HoverClickBibleSearchModule;
}

QString TFakeMain::GetHoverClickHint(QWidget *, TLXModuleRef, const QString &, bool)
{
    return HoverClickHint;
}

QString TFakeMain::GetHoverClickBibleSearchPreview(TLXBibleModule *, const QString &, bool, bool)
{
    return HoverClickBibleSearchPreview;
}

QString TFakeMain::GetHoverClickBookEntryPreview(TLXDictionaryModule *, const QString &)
{
    return HoverClickBookEntryPreview;
}

QString TFakeMain::GetImageStoreDir(bool ForHTML)
{
    const QString folder = QDir(ProgramFolder).filePath(QStringLiteral("Images"));
    return ForHTML ? folder : folder + u'/';
}

void TFakeMain::SetDockingCaption(QWidget *SrcControl, const QString &NewCaption)
{
    Record("SetDockingCaption", {FakeArg(static_cast<const QWidget *>(SrcControl)), NewCaption});
}

void TFakeMain::LoadVerseGuide(int First, int Last, const QString &Desc, bool NoDock)
{
    Record("LoadVerseGuide", {FakeArg(First), FakeArg(Last), Desc, FakeArg(NoDock)});
}

void TFakeMain::DoConfigureTabs()
{
    Record("DoConfigureTabs");
}

void TFakeMain::PrintHtml(const QString &HTML, const QString &UseTitle)
{
    Record("PrintHtml", {HTML, UseTitle});
}

void TFakeMain::RefSetChangeNotify(const QList<QUuid> &ModifiedSets, const QList<QUuid> &DeletedSets)
{
    QStringList modified, deleted;
    for (const QUuid &guid : ModifiedSets)
        modified << FakeArg(guid);
    for (const QUuid &guid : DeletedSets)
        deleted << FakeArg(guid);
    Record("RefSetChangeNotify", {modified.join(u';'), deleted.join(u';')});
}

void TFakeMain::ShowVerseListDefaultSettings()
{
    Record("ShowVerseListDefaultSettings");
}

QFileDialog *TFakeMain::GetGlobalSaveVersesDialog()
{
    return Dialog(FSaveVersesDialog, QStringLiteral("SaveVersesDialog"));
}

void TFakeMain::LoadModuleCompleteRefVerseList(TLXDictionaryModule *BookOrCmty)
{
    Record("LoadModuleCompleteRefVerseList", {FakeArg(BookOrCmty)});
}

void TFakeMain::SetVisibleTabsFromRefSet(TLXReferenceSet *)
{
    Record("SetVisibleTabsFromRefSet");
}

void TFakeMain::SetMarginLinksFromRefSet(TLXReferenceSet *)
{
    Record("SetMarginLinksFromRefSet");
}

bool TFakeMain::ActiveTabsMatchRefSet(const TLXReferenceSet *)
{
    return TabsMatchRefSet;
}

bool TFakeMain::ActiveMarginLinksMatchRefSet(const TLXReferenceSet *)
{
    return MarginLinksMatchRefSet;
}

void TFakeMain::SettingsReadBibleMarginLinks()
{
    Record("SettingsReadBibleMarginLinks");
}

void TFakeMain::SettingsReadVisibleTabs()
{
    Record("SettingsReadVisibleTabs");
}

void TFakeMain::SettingsWriteBibleMarginLinks()
{
    Record("SettingsWriteBibleMarginLinks");
}

void TFakeMain::SettingsWriteVisibleTabs()
{
    Record("SettingsWriteVisibleTabs");
}

void TFakeMain::LayoutDataReloaded()
{
    Record("LayoutDataReloaded");
}

void TFakeMain::SetAutoHideEnabled(bool Value)
{
    Record("SetAutoHideEnabled", {FakeArg(Value)});
}

void TFakeMain::SetVersePasteHotkeyEnabled(bool Value)
{
    Record("SetVersePasteHotkeyEnabled", {FakeArg(Value)});
}

void TFakeMain::SetToolTipFontsColors()
{
    Record("SetToolTipFontsColors");
}

void TFakeMain::SetResourceTabSettings(bool RepaintNow)
{
    Record("SetResourceTabSettings", {FakeArg(RepaintNow)});
}

void TFakeMain::ShowModule(TLXModuleRef Module)
{
    Record("ShowModule", {FakeArg(Module)});
}

void TFakeMain::ShowModuleInfo(TLXModuleRef Module)
{
    Record("ShowModuleInfo", {FakeArg(Module)});
}

QString TFakeMain::GetFileVersion()
{
    return FileVersion;
}

void TFakeMain::InitializeAudio(bool LoadDataFile)
{
    Record("InitializeAudio", {FakeArg(LoadDataFile)});
}

QString TFakeMain::GetSystemInformation()
{
    return SystemInformation;
}

QString TFakeMain::GetEmailLink()
{
    return EmailLink;
}

void TFakeMain::ClearReadFromSchedule()
{
    Record("ClearReadFromSchedule");
    ReadingSegment.ValidAndUnread = false;
}

void TFakeMain::UpdateActiveReadingSegment(const TActiveReadingSegment &Value)
{
    Record("UpdateActiveReadingSegment", {FakeArg(Value)});
    ReadingSegment = Value;
}

void TFakeMain::UpdateScheduleStatus()
{
    Record("UpdateScheduleStatus");
}

QFileDialog *TFakeMain::GetFileOpenDlg3x()
{
    return Dialog(FOpenDialog3x, QStringLiteral("OpenDialog3x"));
}

QFileDialog *TFakeMain::GetFileOpenDlg4x()
{
    return Dialog(FOpenDialog4x, QStringLiteral("OpenDialog4x"));
}

bool TFakeMain::TestUserFolderWritablePromptIfFail(const QString &Path)
{
    Record("TestUserFolderWritablePromptIfFail", {Path});
    return QDir().mkpath(Path) && IsFolderWritable(Path);
}

void TFakeMain::UpdateCommentariesAfterNew(TLXCommentaryModule *NewCmty)
{
    Record("UpdateCommentariesAfterNew", {FakeArg(NewCmty)});
}

void TFakeMain::UpdateBooksAfterNew(TLXDictionaryModule *NewBook)
{
    Record("UpdateBooksAfterNew", {FakeArg(NewBook)});
}

void TFakeMain::AddBibleSearchToMRU(const QString &Text)
{
    Record("AddBibleSearchToMRU", {Text});
}

void TFakeMain::DeleteUserCommentary(int ModuleIndex)
{
    Record("DeleteUserCommentary", {FakeArg(ModuleIndex)});
}

void TFakeMain::DeleteUserBook(int ModuleIndex)
{
    Record("DeleteUserBook", {FakeArg(ModuleIndex)});
}

void TFakeMain::ModuleMaintenance(TLXModuleRef Module)
{
    Record("ModuleMaintenance", {FakeArg(Module)});
}

void TFakeMain::FocusToModule(TLXModuleRef Module)
{
    Record("FocusToModule", {FakeArg(Module)});
}

void TFakeMain::PrintUserCommentary(int ModuleIndex)
{
    Record("PrintUserCommentary", {FakeArg(ModuleIndex)});
}

void TFakeMain::PrintUserBook(int ModuleIndex)
{
    Record("PrintUserBook", {FakeArg(ModuleIndex)});
}

void TFakeMain::RenameUserCommentary(int ModuleIndex)
{
    Record("RenameUserCommentary", {FakeArg(ModuleIndex)});
}

void TFakeMain::RenameUserBook(int ModuleIndex)
{
    Record("RenameUserBook", {FakeArg(ModuleIndex)});
}

void TFakeMain::SetRefSetControlTabs(const QUuid &RefSetGuid)
{
    Record("SetRefSetControlTabs", {FakeArg(RefSetGuid)});
}

void TFakeMain::SetRefSetControlLinks(const QUuid &RefSetGuid)
{
    Record("SetRefSetControlLinks", {FakeArg(RefSetGuid)});
}

void TFakeMain::SetAqSplitterSizes()
{
    Record("SetAqSplitterSizes");
}

void TFakeMain::UpdateLayoutLocked()
{
    Record("UpdateLayoutLocked");
}

void TFakeMain::OpenUpdateWebPage()
{
    Record("OpenUpdateWebPage");
}

void TFakeMain::ShowModuleLoadErrorLog()
{
    Record("ShowModuleLoadErrorLog");
}

std::unique_ptr<TovShortcutList> TFakeMain::GetNewCompleteShortcutList(bool ForCustomCheck, bool IncludeCustom)
{
    Record("GetNewCompleteShortcutList", {FakeArg(ForCustomCheck), FakeArg(IncludeCustom)});
    auto result = NewShortcutList();
    for (const auto &[line, shortcut] : AppShortcuts)
        result->Add(line, shortcut);
    return result;
}

bool TFakeMain::GetHasModuleLoadErrors()
{
    return HasModuleLoadErrors;
}

void TFakeMain::BookmarkChanged()
{
    Record("BookmarkChanged");
}

bool TFakeMain::LoadOpenDialogInitialDir(QFileDialog *OpenDialog)
{
    return LoadOpenDialogInitialDir(OpenDialog, OpenDialog->objectName());
}

bool TFakeMain::LoadOpenDialogInitialDir(QFileDialog *OpenDialog, const QString &SettingsName)
{
    Record("LoadOpenDialogInitialDir", {FakeArg(static_cast<const QWidget *>(OpenDialog)), SettingsName});
    const QString folder = FPrefs->ReadString(InitialDirsSection, SettingsName, QString());
    const bool found = !folder.isEmpty() && QFileInfo(folder).isDir();
    OpenDialog->setDirectory(found ? folder : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return found;
}

void TFakeMain::SaveOpenDialogInitialDirFromFilename(QFileDialog *OpenDialog)
{
    SaveOpenDialogInitialDirFromFilename(OpenDialog->selectedFiles().value(0), OpenDialog->objectName());
}

void TFakeMain::SaveOpenDialogInitialDirFromFilename(const QString &FileName, const QString &SettingsName)
{
    Record("SaveOpenDialogInitialDirFromFilename", {FileName, SettingsName});
    FPrefs->WriteString(InitialDirsSection, SettingsName, QFileInfo(FileName).absolutePath());
}

void TFakeMain::CreatePopupVerseMenuItemsSubmenu(QMenu *, const TVerseRangeList &VRL, const QString &Caption)
{
    Record("CreatePopupVerseMenuItemsSubmenu", {FakeArg(VRL), Caption});
}

void TFakeMain::ForceShow(bool WantActivate)
{
    Record("ForceShow", {FakeArg(WantActivate)});
}

void TFakeMain::TabsChanged()
{
    Record("TabsChanged");
}

void TFakeMain::MarginLinksChanged()
{
    Record("MarginLinksChanged");
}

void TFakeMain::UpdateZoomStatus()
{
    Record("UpdateZoomStatus");
}

void TFakeMain::AfterResourceDocumentUpdate()
{
    Record("AfterResourceDocumentUpdate");
}
