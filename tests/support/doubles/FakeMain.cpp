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

// Takes the place of the main window by publishing itself in MainFormIntf and answering ILXMain
// calls from fields that a test sets. Requests to act on the program are mostly just turned into
// text and logged, so a test checks what was asked and not an effect. Exceptions are the reading
// segment, which is kept, and the settings, which go through real stores. For those, the
// constructor points the current-user registry root at a file in FFolder, and the destructor
// points it back. This section of the preferences holds the last folder of each file dialog.
const QString InitialDirsSection = QStringLiteral("InitialDirs");

} // namespace

// The previous root file is read in the initializer list because the body replaces it, and the
// destructor needs the old name. Instances that overlap must therefore go in reverse order of
// creation.
TFakeMain::TFakeMain() : FPreviousRootFile(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser))
{
    // The redirect comes before the two stores below are made, so that both are created under the
    // test's root file and not the user's settings.
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, FFolder.file(QStringLiteral("registry.ini")));
    FPrefs = std::make_unique<TRzRegIniFile>(QStringLiteral("Software\\Lectrix"));
    FLayout = std::make_unique<TRzRegIniFile>(QStringLiteral("Software\\Lectrix\\CustomLayout"));
    // SaveSettingsPath only builds a name, so the folder has to be made here before code under
    // test writes to it.
    QDir().mkpath(SaveSettingsPath());
    // Published last, once the stores and the settings folder exist, so that code reaching the
    // main window through this pointer finds them ready.
    MainFormIntf = this;
}

TFakeMain::~TFakeMain()
{
    // A main window created later may have taken the pointer over; in that case it is left alone.
    if (MainFormIntf == this)
        MainFormIntf = nullptr;
    // Both stores are released while the redirect still holds, so neither outlives the root file
    // it was created under.
    FPrefs.reset();
    FLayout.reset();
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, FPreviousRootFile);
}

// The names are plain ASCII literals, which Latin-1 decoding leaves unchanged. Overloads share one
// name in the log, so Count adds them together, and only their arguments tell them apart.
void TFakeMain::Record(const char *name, const QStringList &args)
{
    Log.Record(QString::fromLatin1(name), args);
}

// Creates the dialog on the first request and hands out the same one afterwards, so a folder or
// filter set by one caller is still there for the next. The slot keeps ownership; callers must not
// delete the result.
QFileDialog *TFakeMain::Dialog(std::unique_ptr<QFileDialog> &slot, const QString &name)
{
    if (!slot) {
        slot = std::make_unique<QFileDialog>();
        // The object name is more than a label: the short overloads that load and save the initial
        // folder use it as the settings key.
        slot->setObjectName(name);
    }
    return slot.get();
}

bool TFakeMain::GetCommentaryPanelShowing()
{
    // Plain state queries such as this one leave no log entry, so a test cannot count them but
    // also need not filter them out.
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
    // Only a flag; it has no influence on GetResourceLinkDlgParent, which returns null either way.
    return Docking;
}

QString TFakeMain::AutoSaveSettingsFolder()
{
    // The name is appended directly because SaveSettingsPath ends in a slash. This folder is named
    // here but not created.
    return SaveSettingsPath() + QStringLiteral("Settings Backups");
}

QString TFakeMain::SaveSettingsPath()
{
    // The slash at the end must stay: without it AutoSaveSettingsFolder would give
    // "SettingsSettings Backups" instead of a folder inside Settings.
    return FFolder.file(QStringLiteral("Settings/"));
}

QString TFakeMain::CustomColorsCommaText()
{
    return FPrefs->ReadString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), QString());
}

void TFakeMain::SetCustomColorsCommaText(const QString &value)
{
    // The value is both logged and stored, so CustomColorsCommaText returns it afterwards and code
    // that reads the preferences directly finds it too.
    Record("SetCustomColorsCommaText", {value});
    FPrefs->WriteString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), value);
}

bool TFakeMain::CanAudioPauseResume()
{
    return AudioLoaded;
}

TRzRegIniFile *TFakeMain::GetRzRegIniFilePrefs()
{
    // The store is lent, not handed over; the pointer is good until this object is destroyed.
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

void TFakeMain::SetActiveScheduleReadingSegment(const TActiveReadingSegment &value)
{
    // The segment is kept after logging so that ActiveScheduleReadingSegment can return it.
    // UpdateActiveReadingSegment sets the same field and differs only in the logged name.
    Record("SetActiveScheduleReadingSegment", {FakeArg(value)});
    ReadingSegment = value;
}

TActiveReadingSegment TFakeMain::ActiveScheduleReadingSegment()
{
    // Returned by value, so changes a caller makes to the result do not reach the stored segment.
    return ReadingSegment;
}

QDockWidget *TFakeMain::GetResourceLinkDlgParent()
{
    return nullptr;
}

void TFakeMain::PostLXMessageTo(uint32_t wm)
{
    // Nothing is posted, so no handler runs later. The number is formatted as unsigned; through
    // FakeArg(int) the value 4294967295 would be logged as -1.
    Record("PostLXMessageTo", {QString::number(wm)});
}

void TFakeMain::ExecuteSimpleResourceSearch(const QString &searchText, TLXDictionaryModule *module, bool prompt)
{
    Record("ExecuteSimpleResourceSearch", {searchText, FakeArg(module), FakeArg(prompt)});
}

void TFakeMain::ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, int startVerse, int endVerse)
{
    // The two ends are separate arguments here, "1" and "31", while the overload with a range list
    // logs one argument such as "1-31".
    Record("ExecuteRelatedVerseSearch", {FakeArg(bibleModule), FakeArg(startVerse), FakeArg(endVerse)});
}

void TFakeMain::ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, const TVerseRangeList &vrl)
{
    Record("ExecuteRelatedVerseSearch", {FakeArg(bibleModule), FakeArg(vrl)});
}

void TFakeMain::ExecuteRelatedVerseSearchFromResults(TLXBibleModule *bibleModule, const TVerseRangeList &vrl)
{
    Record("ExecuteRelatedVerseSearchFromResults", {FakeArg(bibleModule), FakeArg(vrl)});
}

void TFakeMain::ExecuteBibleSearch(const QString &searchText, const QString &bibleAbbreviation, bool prompt,
                                   const TVerseRangeList *searchRanges)
{
    // A null pointer is logged as "null" and an empty list as empty text, so a test can tell no
    // ranges given from no ranges chosen.
    Record("ExecuteBibleSearch", {searchText, bibleAbbreviation, FakeArg(prompt),
                                  searchRanges ? FakeArg(*searchRanges) : QStringLiteral("null")});
}

void TFakeMain::ExecuteBibleSearch(TLXBibleSearchDataStruct &searchData)
{
    // Only the text and the Bible are logged. The data is passed by reference but left unchanged,
    // so a caller that reads it afterwards sees its own values.
    Record("ExecuteBibleSearch", {searchData.Text, FakeArg(searchData.Bible)});
}

void TFakeMain::ExecuteConfigureFormat()
{
    Record("ExecuteConfigureFormat");
}

void TFakeMain::MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment)
{
    // The stored segment stays unread after this call; only ClearReadFromSchedule drops its flag.
    Record("MarkScheduleItemReadFromResourceView", {FakeArg(readingSegment)});
}

void TFakeMain::LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction,
                                 bool focus, QWidget *senderFrame)
{
    // The search keys are reduced to their count, so two calls with different words but equally
    // many keys look the same. The count also shifts the later arguments: ctrlAction is at index 2
    // here and at index 1 in the shorter overload.
    Record("LoadResourceLink", {src, FakeArg(highLightData.Count()), FakeArg(ctrlAction), FakeArg(focus),
                                FakeArg(static_cast<const QWidget *>(senderFrame))});
}

void TFakeMain::LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame)
{
    Record("LoadResourceLink",
           {src, FakeArg(ctrlAction), FakeArg(focus), FakeArg(static_cast<const QWidget *>(senderFrame))});
}

void TFakeMain::LoadReferenceVerseList(const TVerseList &verses, const QString &statusDesc, const QString &aCaption,
                                       TLXBibleModule *bible)
{
    Record("LoadReferenceVerseList", {FakeArg(verses), statusDesc, aCaption, FakeArg(bible)});
}

void TFakeMain::LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms,
                                         const QString &searchModule, const QString &searchVerb,
                                         TLXBibleSearchDataStruct &searchData)
{
    // Unlike ExecuteBibleSearch, this entry holds only the text of searchData and not its Bible.
    Record("LoadBibleSearchVerseList", {FakeArg(verses), searchTerms, searchModule, searchVerb, searchData.Text});
}

void TFakeMain::LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                              TLXBibleModule *bible)
{
    Record("LoadVerseList", {FakeArg(verses), panelCaption, desc, FakeArg(bible)});
}

void TFakeMain::DoGoToVerseActions(TVerseRangeList &tvl, int newVerse)
{
    // The list can be modified through its reference but comes back as it was, and no verse field
    // moves to newVerse.
    Record("DoGoToVerseActions", {FakeArg(tvl), FakeArg(newVerse)});
}

void TFakeMain::BibleWordDoubleClicked(const QString &clickedWord)
{
    Record("BibleWordDoubleClicked", {clickedWord});
}

void TFakeMain::BibleVerseTagDoubleClicked(uint16_t verse, bool fromWidget)
{
    Record("BibleVerseTagDoubleClicked", {FakeArg(int(verse)), FakeArg(fromWidget)});
}

ILXViewer *TFakeMain::SpawnClonePanel(QWidget *sourceFrame, bool loadContent, bool nearMouse)
{
    Record("SpawnClonePanel",
           {FakeArg(static_cast<const QWidget *>(sourceFrame)), FakeArg(loadContent), FakeArg(nearMouse)});
    // No panel is created. Both overloads return the panel set in ClonePanel, so repeated calls
    // give the same one, whatever loadContent says.
    return ClonePanel;
}

ILXViewer *TFakeMain::SpawnClonePanel(ILXViewer *sourceFrame, bool loadContent, bool nearMouse)
{
    // The cross-cast finds the QWidget part of the object behind the viewer interface. A null
    // viewer, or one that is not a widget, is logged as "null".
    Record("SpawnClonePanel",
           {FakeArg(dynamic_cast<const QWidget *>(sourceFrame)), FakeArg(loadContent), FakeArg(nearMouse)});
    return ClonePanel;
}

void TFakeMain::ShowBookRefControl()
{
    Record("ShowBookRefControl");
}

void TFakeMain::SetStatusText(const QString &statusText, bool disableAutoHint)
{
    Record("SetStatusText", {statusText, FakeArg(disableAutoHint)});
}

void TFakeMain::ResourceWordDoubleClicked(const QString &clickedWord)
{
    Record("ResourceWordDoubleClicked", {clickedWord});
}

bool TFakeMain::HandleCustomShortcut(TShortCut shortcut, bool onlyCheck)
{
    Record("HandleCustomShortcut", {QString::number(shortcut), FakeArg(onlyCheck)});
    // The answer is the same for a mere check and for a real execution; the second logged argument
    // tells which one was asked for.
    return CustomShortcutAnswer;
}

void TFakeMain::DoAudioPauseResume()
{
    Record("DoAudioPauseResume");
}

bool TFakeMain::HandleModuleFileModificationException(TLXDictionaryModule *module, const Exception &e)
{
    // The message is copied into the log at once, and the exception is neither kept nor thrown
    // again. The result comes from a field, so a test can lead the caller down either branch.
    Record("HandleModuleFileModificationException", {FakeArg(module), e.Message()});
    return ModuleWriteFailureReported;
}

void TFakeMain::UpdateBibleTextDisplays(bool saveScrollPos, bool onlyTrueBiblePanels)
{
    Record("UpdateBibleTextDisplays", {FakeArg(saveScrollPos), FakeArg(onlyTrueBiblePanels)});
}

void TFakeMain::ReloadGuides()
{
    Record("ReloadGuides");
}

void TFakeMain::ReloadCmtyAndDictPanels(TLXModuleRef onlyWithModule)
{
    // With a null module the entry reads "null", which a test can tell from a reload limited to
    // one module.
    Record("ReloadCmtyAndDictPanels", {FakeArg(onlyWithModule)});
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
    // Showing and hiding are logged without changing state: CommentaryPanelShowing keeps the
    // test's value even after this call.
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
    // No idle time is waited for; the entry is in the log as soon as the call returns.
    Record("FocusBibleOnIdle");
}

void TFakeMain::ForceShowDockedControl(QWidget *aWinControl)
{
    // The control is identified by its object name, so a test that checks which one was shown has
    // to name it first.
    Record("ForceShowDockedControl", {FakeArg(static_cast<const QWidget *>(aWinControl))});
}

void TFakeMain::SetLastGoToVerse(int vnum)
{
    Record("SetLastGoToVerse", {FakeArg(vnum)});
}

void TFakeMain::UpdateOmniSearchText(const QString &text)
{
    Record("UpdateOmniSearchText", {text});
}

void TFakeMain::LoadPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    Record("LoadPassageStats", {FakeArg(bible), FakeArg(vrl), FakeArg(fromVerseList)});
}

TLXReferenceSet *TFakeMain::GetRefSetControllingTabs()
{
    // SetRefSetControlTabs does not update this field. A test that needs the two to agree must set
    // it itself, and the same holds for the links.
    return RefSetControllingTabs;
}

TLXReferenceSet *TFakeMain::GetRefSetControllingLinks()
{
    return RefSetControllingLinks;
}

void TFakeMain::HandleHoverClick(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                                 bool alternate)
{
    Record("HandleHoverClick", {FakeArg(static_cast<const QWidget *>(sourceFrame)), FakeArg(sourceModule), clickedText,
                                FakeArg(alternate)});
}

TLXBibleModule *TFakeMain::GetHoverClickBibleSearchModule(TLXModuleRef)
{
    // The hover queries ignore their arguments and leave no log entry, so every clicked module or
    // word gets the same preset answer.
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

QString TFakeMain::GetImageStoreDir(bool forHtml)
{
    const QString folder = QDir(ProgramFolder).filePath(QStringLiteral("Images"));
    // The two forms differ only in the final slash: with ProgramFolder "/p" the HTML form is
    // "/p/Images" and the other is "/p/Images/".
    return forHtml ? folder : folder + u'/';
}

void TFakeMain::SetDockingCaption(QWidget *srcControl, const QString &newCaption)
{
    Record("SetDockingCaption", {FakeArg(static_cast<const QWidget *>(srcControl)), newCaption});
}

void TFakeMain::LoadVerseGuide(int first, int last, const QString &desc, bool noDock)
{
    Record("LoadVerseGuide", {FakeArg(first), FakeArg(last), desc, FakeArg(noDock)});
}

void TFakeMain::DoConfigureTabs()
{
    Record("DoConfigureTabs");
}

void TFakeMain::PrintHtml(const QString &html, const QString &useTitle)
{
    // The whole HTML text becomes the first argument, so a test can examine the page without a
    // printer.
    Record("PrintHtml", {html, useTitle});
}

void TFakeMain::RefSetChangeNotify(const QList<QUuid> &modifiedSets, const QList<QUuid> &deletedSets)
{
    QStringList modified, deleted;
    for (const QUuid &guid : modifiedSets)
        modified << FakeArg(guid);
    for (const QUuid &guid : deletedSets)
        deleted << FakeArg(guid);
    // Each list is joined into a single argument, so the entry has two arguments whatever the list
    // sizes: two modified sets and no deleted one give "{a};{b}" and empty text.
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

void TFakeMain::LoadModuleCompleteRefVerseList(TLXDictionaryModule *bookOrCmty)
{
    Record("LoadModuleCompleteRefVerseList", {FakeArg(bookOrCmty)});
}

void TFakeMain::SetVisibleTabsFromRefSet(TLXReferenceSet *)
{
    // The set is left out of the entry, so the log shows that the call came but not for which set.
    Record("SetVisibleTabsFromRefSet");
}

void TFakeMain::SetMarginLinksFromRefSet(TLXReferenceSet *)
{
    Record("SetMarginLinksFromRefSet");
}

bool TFakeMain::ActiveTabsMatchRefSet(const TLXReferenceSet *)
{
    // No comparison takes place; every set passed in, null included, gets the preset answer.
    return TabsMatchRefSet;
}

bool TFakeMain::ActiveMarginLinksMatchRefSet(const TLXReferenceSet *)
{
    return MarginLinksMatchRefSet;
}

void TFakeMain::SettingsReadBibleMarginLinks()
{
    // Nothing is loaded from the preference or layout store, so a test that relies on changed
    // margin links has to supply them itself.
    Record("SettingsReadBibleMarginLinks");
}

void TFakeMain::SettingsReadVisibleTabs()
{
    Record("SettingsReadVisibleTabs");
}

void TFakeMain::SettingsWriteBibleMarginLinks()
{
    // The stores stay as they were, so reading the settings back after this call gives the earlier
    // values.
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

void TFakeMain::SetAutoHideEnabled(bool value)
{
    Record("SetAutoHideEnabled", {FakeArg(value)});
}

void TFakeMain::SetVersePasteHotkeyEnabled(bool value)
{
    Record("SetVersePasteHotkeyEnabled", {FakeArg(value)});
}

void TFakeMain::SetToolTipFontsColors()
{
    Record("SetToolTipFontsColors");
}

void TFakeMain::SetResourceTabSettings(bool repaintNow)
{
    Record("SetResourceTabSettings", {FakeArg(repaintNow)});
}

void TFakeMain::ShowModule(TLXModuleRef module)
{
    Record("ShowModule", {FakeArg(module)});
}

void TFakeMain::ShowModuleInfo(TLXModuleRef module)
{
    Record("ShowModuleInfo", {FakeArg(module)});
}

QString TFakeMain::GetFileVersion()
{
    return FileVersion;
}

void TFakeMain::InitializeAudio(bool loadDataFile)
{
    // AudioLoaded is not changed, so CanAudioPauseResume answers after this call as it did before.
    Record("InitializeAudio", {FakeArg(loadDataFile)});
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
    // Only the flag drops. The plan title, range and indexes stay, so the segment can still be
    // read, and FakeArg then writes it with "none" in place of "unread".
    ReadingSegment.ValidAndUnread = false;
}

void TFakeMain::UpdateActiveReadingSegment(const TActiveReadingSegment &value)
{
    Record("UpdateActiveReadingSegment", {FakeArg(value)});
    ReadingSegment = value;
}

void TFakeMain::UpdateScheduleStatus()
{
    Record("UpdateScheduleStatus");
}

QFileDialog *TFakeMain::GetFileOpenDlg3x()
{
    // The 3x and 4x dialogs have separate slots and names, so a folder remembered for one does not
    // appear in the other.
    return Dialog(FOpenDialog3x, QStringLiteral("OpenDialog3x"));
}

QFileDialog *TFakeMain::GetFileOpenDlg4x()
{
    return Dialog(FOpenDialog4x, QStringLiteral("OpenDialog4x"));
}

bool TFakeMain::TestUserFolderWritablePromptIfFail(const QString &path)
{
    Record("TestUserFolderWritablePromptIfFail", {path});
    // This call works on the real disk: mkpath also creates missing parent folders and succeeds
    // when the folder already exists, and only then is writing tested. On failure no prompt
    // appears here; the caller just gets false.
    return QDir().mkpath(path) && IsFolderWritable(path);
}

void TFakeMain::UpdateCommentariesAfterNew(TLXCommentaryModule *newCmty)
{
    Record("UpdateCommentariesAfterNew", {FakeArg(newCmty)});
}

void TFakeMain::UpdateBooksAfterNew(TLXDictionaryModule *newBook)
{
    Record("UpdateBooksAfterNew", {FakeArg(newBook)});
}

void TFakeMain::AddBibleSearchToMRU(const QString &text)
{
    Record("AddBibleSearchToMRU", {text});
}

void TFakeMain::DeleteUserCommentary(int moduleIndex)
{
    // No module is removed, so moduleIndex still refers to the same one in later calls.
    Record("DeleteUserCommentary", {FakeArg(moduleIndex)});
}

void TFakeMain::DeleteUserBook(int moduleIndex)
{
    Record("DeleteUserBook", {FakeArg(moduleIndex)});
}

void TFakeMain::ModuleMaintenance(TLXModuleRef module)
{
    Record("ModuleMaintenance", {FakeArg(module)});
}

void TFakeMain::FocusToModule(TLXModuleRef module)
{
    Record("FocusToModule", {FakeArg(module)});
}

void TFakeMain::PrintUserCommentary(int moduleIndex)
{
    // The position is logged as given and not looked up, so an index with no module behind it is
    // recorded like any other.
    Record("PrintUserCommentary", {FakeArg(moduleIndex)});
}

void TFakeMain::PrintUserBook(int moduleIndex)
{
    Record("PrintUserBook", {FakeArg(moduleIndex)});
}

void TFakeMain::RenameUserCommentary(int moduleIndex)
{
    Record("RenameUserCommentary", {FakeArg(moduleIndex)});
}

void TFakeMain::RenameUserBook(int moduleIndex)
{
    Record("RenameUserBook", {FakeArg(moduleIndex)});
}

void TFakeMain::SetRefSetControlTabs(const QUuid &refSetGuid)
{
    // The GUID is logged in its braced form, so expected text in a test needs the braces too.
    Record("SetRefSetControlTabs", {FakeArg(refSetGuid)});
}

void TFakeMain::SetRefSetControlLinks(const QUuid &refSetGuid)
{
    Record("SetRefSetControlLinks", {FakeArg(refSetGuid)});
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
    // No browser is started, so code that ends here can run without a desktop or network.
    Record("OpenUpdateWebPage");
}

void TFakeMain::ShowModuleLoadErrorLog()
{
    Record("ShowModuleLoadErrorLog");
}

std::unique_ptr<TovShortcutList> TFakeMain::GetNewCompleteShortcutList(bool forCustomCheck, bool includeCustom)
{
    Record("GetNewCompleteShortcutList", {FakeArg(forCustomCheck), FakeArg(includeCustom)});
    // Each call builds a new list that the caller owns, so changes to it do not reach later calls.
    // Both flags are logged but do not filter anything: all of AppShortcuts is added, in order.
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

bool TFakeMain::LoadOpenDialogInitialDir(QFileDialog *openDialog)
{
    // The dialog must not be null, and its object name selects the stored folder. The log entry
    // comes from the longer overload, so one call leaves one entry.
    return LoadOpenDialogInitialDir(openDialog, openDialog->objectName());
}

bool TFakeMain::LoadOpenDialogInitialDir(QFileDialog *openDialog, const QString &settingsName)
{
    Record("LoadOpenDialogInitialDir", {FakeArg(static_cast<const QWidget *>(openDialog)), settingsName});
    const QString folder = FPrefs->ReadString(InitialDirsSection, settingsName, QString());
    // A stored folder counts only while it exists as a directory. If it has been deleted since,
    // the dialog is set to the documents folder and the result is false, just as when nothing was
    // stored.
    const bool found = !folder.isEmpty() && QFileInfo(folder).isDir();
    openDialog->setDirectory(found ? folder : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return found;
}

void TFakeMain::SaveOpenDialogInitialDirFromFilename(QFileDialog *openDialog)
{
    // With several files selected the first one decides the folder; value(0) keeps an empty
    // selection from being an out-of-range access.
    SaveOpenDialogInitialDirFromFilename(openDialog->selectedFiles().value(0), openDialog->objectName());
}

void TFakeMain::SaveOpenDialogInitialDirFromFilename(const QString &fileName, const QString &settingsName)
{
    Record("SaveOpenDialogInitialDirFromFilename", {fileName, settingsName});
    // Only the folder is stored: "/a/b/c.txt" saves "/a/b", which LoadOpenDialogInitialDir finds
    // again under the same settingsName. A relative file name is resolved against the current
    // directory.
    FPrefs->WriteString(InitialDirsSection, settingsName, QFileInfo(fileName).absolutePath());
}

void TFakeMain::CreatePopupVerseMenuItemsSubmenu(QMenu *, const TVerseRangeList &vrl, const QString &caption)
{
    // The menu is neither filled nor logged, so a test can check the ranges and the caption but
    // finds no new menu items.
    Record("CreatePopupVerseMenuItemsSubmenu", {FakeArg(vrl), caption});
}

void TFakeMain::ForceShow(bool wantActivate)
{
    // No window is shown or activated, whatever wantActivate says, so focus stays where the test
    // put it.
    Record("ForceShow", {FakeArg(wantActivate)});
}

void TFakeMain::TabsChanged()
{
    // Nothing is refreshed in answer to this or the notices that follow; Count shows how often
    // each came, and Names shows their order among other calls.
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

void TFakeMain::ViewSelectionChanged()
{
    // The entry does not say which view changed, so a test with several views has to check after
    // each step.
    Record("ViewSelectionChanged");
}
