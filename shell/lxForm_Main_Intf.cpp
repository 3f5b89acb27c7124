// The main window as every other unit reaches it: the operations of ILXMain. Operations whose feature is not built
// yet answer empty or do nothing; each says which feature completes it.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "engine/bible/LX5Bible.h"
#include "platform/Exception.h"
#include "platform/RzRegIniFile.h"
#include "render/view/lxForm_ResourceLink.h"
#include "settings/LXSettings.h"
#include "shell/LXGoToVerse.h"
#include "shell/LXModuleInfo.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXResultsPanels.h"
#include "shell/LXVerseLists.h"
#include "shell/lxForm_Splash.h"
#include "uikit/ovShortcutList.h"
#include "uikit/ovUIUtils.h"

#include <QCursor>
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

void TMain::ShowDock(QDockWidget *dock)
{
    dock->show();
    dock->raise();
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

void TMain::SetCustomColorsCommaText(const QString &value)
{
    RzRegIniFilePrefs->WriteString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), value);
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

void TMain::SetActiveScheduleReadingSegment(const TActiveReadingSegment &value)
{
    // Completed by the reading schedule.
    Q_UNUSED(value);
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

void TMain::PostLXMessageTo(uint32_t wm)
{
    // The window messages of the main window come with their own feature; a posted number is handled by nobody yet.
    QMetaObject::invokeMethod(
        this, [wm]() { Q_UNUSED(wm); }, Qt::QueuedConnection);
}

void TMain::ExecuteSimpleResourceSearch(const QString &searchText, TLXDictionaryModule *module, bool prompt)
{
    // Completed by the library searches.
    Q_UNUSED(searchText);
    Q_UNUSED(module);
    Q_UNUSED(prompt);
}

void TMain::ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, int startVerse, int endVerse)
{
    // Completed by the related-verses tool.
    Q_UNUSED(bibleModule);
    Q_UNUSED(startVerse);
    Q_UNUSED(endVerse);
}

void TMain::ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, const TVerseRangeList &vrl)
{
    // Completed by the related-verses tool.
    Q_UNUSED(bibleModule);
    Q_UNUSED(vrl);
}

void TMain::ExecuteRelatedVerseSearchFromResults(TLXBibleModule *bibleModule, const TVerseRangeList &vrl)
{
    // Completed by the related-verses tool.
    Q_UNUSED(bibleModule);
    Q_UNUSED(vrl);
}

void TMain::ExecuteBibleSearch(const QString &searchText, const QString &bibleAbbreviation, bool prompt,
                               const TVerseRangeList *searchRanges)
{
    // Completed by the Bible search dialog.
    Q_UNUSED(searchText);
    Q_UNUSED(bibleAbbreviation);
    Q_UNUSED(prompt);
    Q_UNUSED(searchRanges);
}

void TMain::ExecuteBibleSearch(TLXBibleSearchDataStruct &searchData)
{
    // Completed by the Bible search dialog.
    Q_UNUSED(searchData);
}

void TMain::ExecuteConfigureFormat()
{
    // Completed by the verse copy format dialog.
}

void TMain::MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment)
{
    // Completed by the reading schedule.
    Q_UNUSED(readingSegment);
}

void TMain::LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction, bool focus,
                             QWidget *senderFrame)
{
    FDispatcher->LoadResourceLink(src, highLightData, ctrlAction, focus, senderFrame);
}

void TMain::LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame)
{
    FDispatcher->LoadResourceLink(src, ctrlAction, focus, senderFrame);
}

void TMain::LoadReferenceVerseList(const TVerseList &verses, const QString &statusDesc, const QString &aCaption,
                                   TLXBibleModule *bible)
{
    FVerseLists->LoadReferenceVerseList(verses, statusDesc, aCaption, bible);
}

void TMain::LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms, const QString &searchModule,
                                     const QString &searchVerb, TLXBibleSearchDataStruct &searchData)
{
    // The verse list with its hits marked comes with the results panels; until then the user is told.
    Q_UNUSED(verses);
    Q_UNUSED(searchTerms);
    Q_UNUSED(searchModule);
    Q_UNUSED(searchVerb);
    Q_UNUSED(searchData);
    SetStatusText(QStringLiteral("Search result verse lists are not available yet."), true);
}

void TMain::LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                          TLXBibleModule *bible)
{
    FVerseLists->LoadVerseList(verses, panelCaption, desc, bible);
}

void TMain::DoGoToVerseActions(TVerseRangeList &tvl, int newVerse)
{
    FGoToVerse->DoGoToVerseActions(tvl, newVerse);
}

void TMain::BibleWordDoubleClicked(const QString &clickedWord)
{
    // Completed by the study clicks.
    Q_UNUSED(clickedWord);
}

void TMain::BibleVerseTagDoubleClicked(uint16_t verse, bool fromWidget)
{
    // Completed by the study clicks.
    Q_UNUSED(verse);
    Q_UNUSED(fromWidget);
}

ILXViewer *TMain::SpawnClonePanel(QWidget *sourceFrame, bool loadContent, bool nearMouse)
{
    // Completed by the clone panels.
    Q_UNUSED(sourceFrame);
    Q_UNUSED(loadContent);
    Q_UNUSED(nearMouse);
    return nullptr;
}

ILXViewer *TMain::SpawnClonePanel(ILXViewer *sourceFrame, bool loadContent, bool nearMouse)
{
    // Completed by the clone panels.
    Q_UNUSED(sourceFrame);
    Q_UNUSED(loadContent);
    Q_UNUSED(nearMouse);
    return nullptr;
}

void TMain::ShowBookRefControl()
{
    if (!DlgResourceLink2)
        return;
    if (!DlgResourceLink2->isVisible()) {
        // Its top-left corner at the pointer, 20 pixels up, the whole window on the pointer's monitor.
        QRect area(QCursor::pos() - QPoint(0, 20), DlgResourceLink2->size());
        ForceRectOnMonitor(area, true);
        DlgResourceLink2->move(area.topLeft());
    }
    DlgResourceLink2->show();
    DlgResourceLink2->raise();
}

void TMain::SetStatusText(const QString &statusText, bool disableAutoHint)
{
    FStatusAutoHint = !disableAutoHint;
    FStatusLabel->setText(statusText);
    FStatusLabel->repaint();
}

void TMain::ResourceWordDoubleClicked(const QString &clickedWord)
{
    // Completed by the study clicks.
    Q_UNUSED(clickedWord);
}

bool TMain::HandleCustomShortcut(TShortCut shortcut, bool onlyCheck)
{
    // Completed by the module shortcuts.
    Q_UNUSED(shortcut);
    Q_UNUSED(onlyCheck);
    return false;
}

void TMain::DoAudioPauseResume()
{
    // Completed by the audio Bible.
}

void TMain::HandleModuleFileModificationException(TLXDictionaryModule *module, const Exception &e)
{
    // Completed by the user-module commands.
    Q_UNUSED(module);
    Q_UNUSED(e);
}

void TMain::UpdateBibleTextDisplays(bool saveScrollPos, bool onlyTrueBiblePanels)
{
    // Completed by the display refresh.
    Q_UNUSED(saveScrollPos);
    Q_UNUSED(onlyTrueBiblePanels);
}

void TMain::ReloadGuides()
{
    // Completed by the Topic and Verse Guides.
}

void TMain::ReloadCmtyAndDictPanels(TLXModuleRef onlyWithModule)
{
    // Completed by the user-module commands.
    Q_UNUSED(onlyWithModule);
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

void TMain::ForceShowDockedControl(QWidget *aWinControl)
{
    for (QWidget *w = aWinControl; w; w = w->parentWidget()) {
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

void TMain::UpdateOmniSearchText(const QString &text)
{
    FReferenceBox->setText(text);
}

void TMain::LoadPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    // Completed by passage analysis.
    Q_UNUSED(bible);
    Q_UNUSED(vrl);
    Q_UNUSED(fromVerseList);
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

void TMain::HandleHoverClick(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                             bool alternate)
{
    // Completed by the study clicks.
    Q_UNUSED(sourceFrame);
    Q_UNUSED(sourceModule);
    Q_UNUSED(clickedText);
    Q_UNUSED(alternate);
}

TLXBibleModule *TMain::GetHoverClickBibleSearchModule(TLXModuleRef sourceModule)
{
    // Completed by the study clicks.
    Q_UNUSED(sourceModule);
    return nullptr;
}

QString TMain::GetHoverClickHint(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                                 bool alternate)
{
    // Completed by the study clicks.
    Q_UNUSED(sourceFrame);
    Q_UNUSED(sourceModule);
    Q_UNUSED(clickedText);
    Q_UNUSED(alternate);
    return {};
}

QString TMain::GetHoverClickBibleSearchPreview(TLXBibleModule *bibleModule, const QString &searchText, bool immediate,
                                               bool quickConc)
{
    // Completed by the study clicks.
    Q_UNUSED(bibleModule);
    Q_UNUSED(searchText);
    Q_UNUSED(immediate);
    Q_UNUSED(quickConc);
    return {};
}

QString TMain::GetHoverClickBookEntryPreview(TLXDictionaryModule *bookModule, const QString &entryTitle)
{
    // Completed by the study clicks.
    Q_UNUSED(bookModule);
    Q_UNUSED(entryTitle);
    return {};
}

QString TMain::GetImageStoreDir(bool forHtml)
{
    const QString folder = AppPath + QStringLiteral("Images/");
    return forHtml ? folder.chopped(1) : folder;
}

void TMain::SetDockingCaption(QWidget *srcControl, const QString &newCaption)
{
    // The main panels keep their own captions.
    if (!srcControl)
        return;
    QDockWidget *dock = FResults->DockingControlOf(srcControl);
    if (dock && dock != aqDockingControlBibles && dock != aqDockingControlBooks && dock != aqDockingControlCommentaries)
        dock->setWindowTitle(newCaption);
}

void TMain::LoadVerseGuide(int first, int last, const QString &desc, bool noDock)
{
    FGoToVerse->LoadVerseGuide(first, last, desc, noDock);
}

void TMain::DoConfigureTabs()
{
    // Completed by the module tabs.
}

void TMain::PrintHtml(const QString &html, const QString &useTitle)
{
    // Completed by printing.
    Q_UNUSED(html);
    Q_UNUSED(useTitle);
}

void TMain::RefSetChangeNotify(const QList<QUuid> &modifiedSets, const QList<QUuid> &deletedSets)
{
    // Completed by the module sets.
    Q_UNUSED(modifiedSets);
    Q_UNUSED(deletedSets);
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

void TMain::LoadModuleCompleteRefVerseList(TLXDictionaryModule *bookOrCmty)
{
    FVerseLists->LoadModuleCompleteRefVerseList(bookOrCmty);
}

void TMain::SetVisibleTabsFromRefSet(TLXReferenceSet *refSet)
{
    // Completed by the module sets.
    Q_UNUSED(refSet);
}

void TMain::SetMarginLinksFromRefSet(TLXReferenceSet *refSet)
{
    // Completed by the module sets.
    Q_UNUSED(refSet);
}

bool TMain::ActiveTabsMatchRefSet(const TLXReferenceSet *refSet)
{
    // Completed by the module sets.
    Q_UNUSED(refSet);
    return false;
}

bool TMain::ActiveMarginLinksMatchRefSet(const TLXReferenceSet *refSet)
{
    // Completed by the module sets.
    Q_UNUSED(refSet);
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

void TMain::SetAutoHideEnabled(bool value)
{
    // Completed by the docking layouts.
    Q_UNUSED(value);
}

void TMain::SetVersePasteHotkeyEnabled(bool value)
{
    // Completed by the verse-paste hot key.
    Q_UNUSED(value);
}

void TMain::SetToolTipFontsColors()
{
    // Completed by the colour modes.
}

void TMain::SetResourceTabSettings(bool repaintNow)
{
    // Completed by the module tabs.
    Q_UNUSED(repaintNow);
}

void TMain::ShowModule(TLXModuleRef module)
{
    // Completed by the module choice actions.
    Q_UNUSED(module);
}

void TMain::ShowModuleInfo(TLXModuleRef module)
{
    ::ShowModuleInfo(module);
}

QString TMain::GetFileVersion()
{
    return ProgramFileVersion();
}

void TMain::InitializeAudio(bool loadDataFile)
{
    // Completed by the audio Bible.
    Q_UNUSED(loadDataFile);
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

void TMain::UpdateActiveReadingSegment(const TActiveReadingSegment &value)
{
    // Completed by the reading schedule.
    Q_UNUSED(value);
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

bool TMain::TestUserFolderWritablePromptIfFail(const QString &path)
{
    // Completed by the user-module commands.
    Q_UNUSED(path);
    return false;
}

void TMain::UpdateCommentariesAfterNew(TLXCommentaryModule *newCmty)
{
    // Completed by the user-module commands.
    Q_UNUSED(newCmty);
}

void TMain::UpdateBooksAfterNew(TLXDictionaryModule *newBook)
{
    // Completed by the user-module commands.
    Q_UNUSED(newBook);
}

void TMain::AddBibleSearchToMRU(const QString &text)
{
    // Completed by the Bible search dialog.
    Q_UNUSED(text);
}

void TMain::DeleteUserCommentary(int moduleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(moduleIndex);
}

void TMain::DeleteUserBook(int moduleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(moduleIndex);
}

void TMain::ModuleMaintenance(TLXModuleRef module)
{
    // Completed by the user-module commands.
    Q_UNUSED(module);
}

void TMain::FocusToModule(TLXModuleRef module)
{
    // Completed by the module choice actions.
    Q_UNUSED(module);
}

void TMain::PrintUserCommentary(int moduleIndex)
{
    // Completed by printing.
    Q_UNUSED(moduleIndex);
}

void TMain::PrintUserBook(int moduleIndex)
{
    // Completed by printing.
    Q_UNUSED(moduleIndex);
}

void TMain::RenameUserCommentary(int moduleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(moduleIndex);
}

void TMain::RenameUserBook(int moduleIndex)
{
    // Completed by the user-module commands.
    Q_UNUSED(moduleIndex);
}

void TMain::SetRefSetControlTabs(const QUuid &refSetGuid)
{
    // Completed by the module sets.
    Q_UNUSED(refSetGuid);
}

void TMain::SetRefSetControlLinks(const QUuid &refSetGuid)
{
    // Completed by the module sets.
    Q_UNUSED(refSetGuid);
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

std::unique_ptr<TovShortcutList> TMain::GetNewCompleteShortcutList(bool forCustomCheck, bool includeCustom)
{
    // Completed by the keyboard shortcuts.
    Q_UNUSED(forCustomCheck);
    Q_UNUSED(includeCustom);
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

bool TMain::LoadOpenDialogInitialDir(QFileDialog *openDialog)
{
    // Completed by the dialog folders.
    Q_UNUSED(openDialog);
    return false;
}

bool TMain::LoadOpenDialogInitialDir(QFileDialog *openDialog, const QString &settingsName)
{
    // Completed by the dialog folders.
    Q_UNUSED(openDialog);
    Q_UNUSED(settingsName);
    return false;
}

void TMain::SaveOpenDialogInitialDirFromFilename(QFileDialog *openDialog)
{
    // Completed by the dialog folders.
    Q_UNUSED(openDialog);
}

void TMain::SaveOpenDialogInitialDirFromFilename(const QString &fileName, const QString &settingsName)
{
    // Completed by the dialog folders.
    Q_UNUSED(fileName);
    Q_UNUSED(settingsName);
}

void TMain::CreatePopupVerseMenuItemsSubmenu(QMenu *parentMenuItem, const TVerseRangeList &vrl, const QString &caption)
{
    FVerseLists->CreatePopupVerseMenuItemsSubmenu(parentMenuItem, vrl, caption);
}

void TMain::ForceShow(bool wantActivate)
{
    TovForm_Base::ForceShow(wantActivate);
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
