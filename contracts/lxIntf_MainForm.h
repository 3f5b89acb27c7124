// The main window as every other unit reaches it: panels, links, verse lists, searches, settings stores and folders,
// display refreshes and the user-module commands. Callers never name the main window's class.
#pragma once

#include "contracts/ActiveReadingSegment.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"
#include "platform/ShortCut.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>

class Exception;
class ILXBibleViewer;
class ILXCommentViewer;
class ILXDictViewer;
class ILXViewer;
class QDockWidget;
class QFileDialog;
class QMenu;
class QWidget;
class TLXBibleModule;
struct TLXBibleSearchDataStruct;
class TLXReferenceSet;
class TRzRegIniFile;
class TovShortcutList;
struct TLXSearchKeysData;

// Implemented by the main window only. Every operation runs on the main thread and may be called only while
// MainFormIntf is set. Operations report failures to the user themselves; those that open modal dialogs return when
// the dialog closes. An "idle request" only records a flag for the main window's next idle pass: cheap, and harmless
// to repeat. Module arguments typed TLXModuleRef take any open module (Bible, book or commentary) or none.
// Not owning: holding the interface never keeps the window alive.
class ILXMain
{
public:
    // --- panels and docking
    // The docked commentaries panel is showing.
    virtual bool GetCommentaryPanelShowing() = 0;
    // The three main panels.
    virtual ILXBibleViewer *FrameBible() = 0;
    virtual ILXCommentViewer *FrameComment() = 0;
    virtual ILXDictViewer *FrameDict() = 0;
    // The docking site shows and the panels were placed by the first idle pass; before that, callers must not dock,
    // float or position windows relative to panels.
    virtual bool DockingValid() = 0;

    // --- settings stores, folders and shared dialogs
    // SaveSettingsPath followed by "Settings Backups": the folder of the automatic settings backups.
    virtual QString AutoSaveSettingsFolder() = 0;
    // The settings folder, ending with a path separator.
    virtual QString SaveSettingsPath() = 0;
    // The custom colours of colour dialogs as comma text, section "Misc", key "CustomColors" of the preferences store
    // (empty when absent); writing stores at once.
    virtual QString CustomColorsCommaText() = 0;
    virtual void SetCustomColorsCommaText(const QString &value) = 0;
    // The audio player has audio loaded.
    virtual bool CanAudioPauseResume() = 0;
    // The preferences store; callers read and write their own keys through it.
    virtual TRzRegIniFile *GetRzRegIniFilePrefs() = 0;
    // The store of the custom docking layouts.
    virtual TRzRegIniFile *GetRzRegIniFileLayout() = 0;
    // The Topic Guide can be used (there are books or commentaries).
    virtual bool GetTopicGuideEnabled() = 0;

    // --- reading schedule
    // When the segment is the same as the current one (SameAs) and the Bible panel's verse lies in the chapter of the
    // segment's last verse, only goes to the segment (DoGoToVerseActions with its range and first verse); otherwise
    // stores a copy, hands it to the Bible panel and goes there the same way. Nothing is navigated when the range's
    // first verse is 0 or less.
    virtual void SetActiveScheduleReadingSegment(const TActiveReadingSegment &value) = 0;
    // A copy of the current segment.
    virtual TActiveReadingSegment ActiveScheduleReadingSegment() = 0;

    // Always null: the reference-links window has no docking parent.
    virtual QDockWidget *GetResourceLinkDlgParent() = 0;
    // Returns at once; the main window handles the message number in a queued call.
    virtual void PostLXMessageTo(uint32_t wm) = 0;

    // --- searches and tools
    // Searches the entries of one book or commentary into a search-results panel. With prompt a "Quick search in "
    // dialog asks first and the edited text is searched as a phrase; without, searchText is a search expression.
    // Nothing for a null module.
    virtual void ExecuteSimpleResourceSearch(const QString &searchText, TLXDictionaryModule *module, bool prompt) = 0;
    // The related-verses tool for one range, for a range list, and for a range list of search results.
    virtual void ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, int startVerse, int endVerse) = 0;
    virtual void ExecuteRelatedVerseSearch(TLXBibleModule *bibleModule, const TVerseRangeList &vrl) = 0;
    virtual void ExecuteRelatedVerseSearchFromResults(TLXBibleModule *bibleModule, const TVerseRangeList &vrl) = 0;
    // prompt: the Bible search dialog with the cleaned text and the Bible of that abbreviation selected. Otherwise
    // searches at once in that Bible (else the Bible panel's), within searchRanges when given (may be null).
    virtual void ExecuteBibleSearch(const QString &searchText, const QString &bibleAbbreviation, bool prompt,
                                    const TVerseRangeList *searchRanges) = 0;
    // Shows "Searching..." and the hourglass, runs the search and shows its hits (LoadBibleSearchVerseList), or
    // "No verses found matching search parameters (<short title>)."
    virtual void ExecuteBibleSearch(TLXBibleSearchDataStruct &searchData) = 0;
    // The verse copy format dialog on the global copy-format settings.
    virtual void ExecuteConfigureFormat() = 0;
    // Only for a valid, unread segment: marks that reading done in its plan (when the plan exists), saves the
    // schedule and re-initialises the reading-schedule window.
    virtual void MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment) = 0;

    // --- links, verse lists and navigation
    // Follows an internal link in the context of senderFrame's module (senderFrame may be null); an unusable link does
    // nothing. highLightData marks the hits in the target; ctrlAction applies the user's Ctrl-click choice; focus
    // focuses the target panel.
    virtual void LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction,
                                  bool focus, QWidget *senderFrame) = 0;
    // The same without search keys.
    virtual void LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame) = 0;
    // LoadVerseList with aCaption as panel caption and statusDesc as description.
    virtual void LoadReferenceVerseList(const TVerseList &verses, const QString &statusDesc, const QString &aCaption,
                                        TLXBibleModule *bible) = 0;
    // Search hits with their search data (so hits are marked) into the reused or a new verse-list panel, captioned
    // "<terms> [<module>]" (terms longer than 20 characters cut to 19 and "…") and described
    // "<module> <verb>: <terms>"; the panel is focused at the next idle.
    virtual void LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms,
                                          const QString &searchModule, const QString &searchVerb,
                                          TLXBibleSearchDataStruct &searchData) = 0;
    // Any verse list into the reused or a new verse-list panel; an empty list does nothing.
    virtual void LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                               TLXBibleModule *bible) = 0;
    // Goes to a verse: remembers newVerse, limits the first range of tvl in place to the verse count of its first
    // verse's chapter, synchronises the commentary panel and the verse guide, shows the list's references in the omni
    // search box when the first range spans more than one verse, sets newVerse on the Bible panel and keeps the list
    // as the last go-to range.
    virtual void DoGoToVerseActions(TVerseRangeList &tvl, int newVerse) = 0;
    // Acts on a double-clicked Bible word by the setting DblClickBibleWordAction.
    virtual void BibleWordDoubleClicked(const QString &clickedWord) = 0;
    // The verse's reference in the omni search box and the go-to-verse synchronisation; the verse becomes the last
    // go-to range.
    virtual void BibleVerseTagDoubleClicked(uint16_t verse, bool fromWidget) = 0;
    // A clone of a Bible, commentary or book panel (sourceFrame is one of them), loaded at once when loadContent,
    // placed near the mouse when nearMouse; returns the clone.
    virtual ILXViewer *SpawnClonePanel(QWidget *sourceFrame, bool loadContent, bool nearMouse) = 0;
    // The same for a panel given by its interface.
    virtual ILXViewer *SpawnClonePanel(ILXViewer *sourceFrame, bool loadContent, bool nearMouse) = 0;
    // Shows the reference-links window near the mouse.
    virtual void ShowBookRefControl() = 0;
    // The status-bar text, painted at once; while disableAutoHint, control hints do not overwrite it.
    virtual void SetStatusText(const QString &statusText, bool disableAutoHint) = 0;
    // Sends the trimmed word to the Topic Guide when DblClickResourceTopicGuide is on.
    virtual void ResourceWordDoubleClicked(const QString &clickedWord) = 0;
    // True when a module shortcut bound to the key names an open module; unless onlyCheck, that module is then shown
    // and focused.
    virtual bool HandleCustomShortcut(TShortCut shortcut, bool onlyCheck) = 0;
    // Pauses, resumes, or starts the chapter (or verse list) audio of the focused panel.
    virtual void DoAudioPauseResume() = 0;

    // --- user modules
    // After a failed write of a user module: clears the status text and, when the module kept a backup, moves it to
    // the desktop (opened in the file manager) and reports the failure with the exception's message, naming the
    // backup where it is now. True when it reported; false when there was no backup and nothing was shown, so the
    // caller must tell the user that the change was not saved (the report is shown once, by one of the two).
    virtual bool HandleModuleFileModificationException(TLXDictionaryModule *module, const Exception &e) = 0;

    // --- display refresh
    // Re-renders every Bible panel and, unless onlyTrueBiblePanels, every verse-list panel and search-results tree.
    virtual void UpdateBibleTextDisplays(bool saveScrollPos, bool onlyTrueBiblePanels) = 0;
    // Rebuilds the active verse guide and reloads the Topic Guide.
    virtual void ReloadGuides() = 0;
    // Re-syncs the tabs of every commentary and book panel and reloads those that show onlyWithModule (all when
    // null).
    virtual void ReloadCmtyAndDictPanels(TLXModuleRef onlyWithModule) = 0;
    // Marks the table-of-contents window out of date when it exists.
    virtual void InvalidateTOC() = 0;
    // Take the active results panel, the Bibles, Books or Commentaries panel out of the layout.
    virtual void HideResults() = 0;
    virtual void HideBibleView() = 0;
    virtual void HideDictionary() = 0;
    virtual void HideCommentary() = 0;
    // Bring the panel back, visible and active; nothing while starting, while synchronising to a new verse, or
    // without modules of the panel's kind. A showing results panel is only focused.
    virtual void ShowResults() = 0;
    virtual void ShowBibleView() = 0;
    virtual void ShowDictionary() = 0;
    virtual void ShowCommentary() = 0;
    // Idle request: focus the Bible panel.
    virtual void FocusBibleOnIdle() = 0;
    // Makes the nearest docking control that holds the control visible; nothing when there is none.
    virtual void ForceShowDockedControl(QWidget *aWinControl) = 0;
    // The last go-to range becomes the single verse vnum.
    virtual void SetLastGoToVerse(int vnum) = 0;
    virtual void UpdateOmniSearchText(const QString &text) = 0;
    // Passage analysis for the ranges.
    virtual void LoadPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) = 0;

    // --- module sets, study clicks and previews
    // The module set that controls the visible tabs, or the margin links; null when none or it no longer exists.
    virtual TLXReferenceSet *GetRefSetControllingTabs() = 0;
    virtual TLXReferenceSet *GetRefSetControllingLinks() = 0;
    // A study click on the clicked text (reduced to its words); nothing when that is empty.
    virtual void HandleHoverClick(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                                  bool alternate) = 0;
    // The Bible that study-click searches use.
    virtual TLXBibleModule *GetHoverClickBibleSearchModule(TLXModuleRef sourceModule) = 0;
    // The hint HTML of the study click HandleHoverClick would carry out; empty when the reduced text is empty.
    virtual QString GetHoverClickHint(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                                      bool alternate) = 0;
    // The HTML preview of a study-click Bible search.
    virtual QString GetHoverClickBibleSearchPreview(TLXBibleModule *bibleModule, const QString &searchText,
                                                    bool immediate, bool quickConc) = 0;
    // The HTML preview of a book's best-matching entry; empty when the book has no entry.
    virtual QString GetHoverClickBookEntryPreview(TLXDictionaryModule *bookModule, const QString &entryTitle) = 0;
    // The program folder followed by "Images/"; forHtml: without the trailing separator.
    virtual QString GetImageStoreDir(bool forHtml) = 0;
    // The caption of the docking control or clone window that holds the control; ignored for the main panels.
    virtual void SetDockingCaption(QWidget *srcControl, const QString &newCaption) = 0;
    // The verse guide for the range, in the active verse-guide panel or a new one (not docked when noDock).
    virtual void LoadVerseGuide(int first, int last, const QString &desc, bool noDock) = 0;
    // The module-set editor on the set controlling the tabs, else the preferences' visible-tabs page; then
    // TabsChanged. Modal.
    virtual void DoConfigureTabs() = 0;
    // Prints HTML with the given title; "No printers installed." without a printer.
    virtual void PrintHtml(const QString &html, const QString &useTitle) = 0;
    // After module sets were edited: a controlling set that was deleted (or every one, when no sets remain) stops
    // controlling, a modified one is applied again; both reset-button updates are requested.
    virtual void RefSetChangeNotify(const QList<QUuid> &modifiedSets, const QList<QUuid> &deletedSets) = 0;
    // The preferences on their verse-list defaults page. Modal.
    virtual void ShowVerseListDefaultSettings() = 0;
    // The shared save dialog of verse exports.
    virtual QFileDialog *GetGlobalSaveVersesDialog() = 0;
    // Every verse the module refers to as a verse list captioned "<short title>Ref. Verses"; "No verses referenced
    // in this module." when none.
    virtual void LoadModuleCompleteRefVerseList(TLXDictionaryModule *bookOrCmty) = 0;
    // Every open module's tab shown exactly when it is in the set (the reference Bible always), the main panels show
    // their marked tabs again; then TabsChanged.
    virtual void SetVisibleTabsFromRefSet(TLXReferenceSet *refSet) = 0;
    // Each book's and commentary's margin link on exactly when it is in the set; then MarginLinksChanged.
    virtual void SetMarginLinksFromRefSet(TLXReferenceSet *refSet) = 0;
    // The visible tabs, or the margin links, are exactly those of the set.
    virtual bool ActiveTabsMatchRefSet(const TLXReferenceSet *refSet) = 0;
    virtual bool ActiveMarginLinksMatchRefSet(const TLXReferenceSet *refSet) = 0;
    // Re-apply the margin links or the visible tabs from the exclusion lists read from the settings.
    virtual void SettingsReadBibleMarginLinks() = 0;
    virtual void SettingsReadVisibleTabs() = 0;
    // Bring the exclusion lists of margin links and hidden tabs up to date from the panels, ready to be written.
    virtual void SettingsWriteBibleMarginLinks() = 0;
    virtual void SettingsWriteVisibleTabs() = 0;
    // After the custom layouts were replaced: rebuilds the layouts menu.
    virtual void LayoutDataReloaded() = 0;
    virtual void SetAutoHideEnabled(bool value) = 0;
    // The system-wide verse-paste hot key on or off.
    virtual void SetVersePasteHotkeyEnabled(bool value) = 0;
    // Tool-tip font and colours from the settings.
    virtual void SetToolTipFontsColors() = 0;
    // Module-tab appearance from the settings, for the three main panels.
    virtual void SetResourceTabSettings(bool repaintNow) = 0;
    // Shows the panel of the module's kind with the module selected, and focuses it.
    virtual void ShowModule(TLXModuleRef module) = 0;
    // The module information window; nothing for null or another object.
    virtual void ShowModuleInfo(TLXModuleRef module) = 0;
    // The program's version text.
    virtual QString GetFileVersion() = 0;
    // Sets the audio player up again for the active linked audio Bible, reading the audio link file first when
    // loadDataFile.
    virtual void InitializeAudio(bool loadDataFile) = 0;
    // A plain-text report for support.
    virtual QString GetSystemInformation() = 0;
    // The support mail link with the system information.
    virtual QString GetEmailLink() = 0;
    // Marks the current segment no longer valid and unread and hands it to the Bible panel.
    virtual void ClearReadFromSchedule() = 0;
    // Stores the segment and hands it to the Bible panel without navigating.
    virtual void UpdateActiveReadingSegment(const TActiveReadingSegment &value) = 0;
    // The reading-schedule action's image from the schedule's status.
    virtual void UpdateScheduleStatus() = 0;
    // The shared open dialogs for importing older note sets and older user modules.
    virtual QFileDialog *GetFileOpenDlg3x() = 0;
    virtual QFileDialog *GetFileOpenDlg4x() = 0;
    // Creates the folder with its parents and tests that a file can be created in it; on failure tells the user and
    // returns False. Callers test the result before writing into a user folder.
    virtual bool TestUserFolderWritablePromptIfFail(const QString &path) = 0;
    // A new user commentary or book joins the open modules, in order by short title, and the panels and menus.
    virtual void UpdateCommentariesAfterNew(TLXCommentaryModule *newCmty) = 0;
    virtual void UpdateBooksAfterNew(TLXDictionaryModule *newBook) = 0;
    // Adds the text to the Bible search dialog's recent searches.
    virtual void AddBibleSearchToMRU(const QString &text) = 0;
    // Delete a user module (index in the open commentaries or books): refused while an entry is edited; a read-only
    // module is left alone; asks first. The questions are asked before the user-module write lock is taken, and the
    // lock is never held across a modal dialog (every page build would wait behind it).
    virtual void DeleteUserCommentary(int moduleIndex) = 0;
    virtual void DeleteUserBook(int moduleIndex) = 0;
    // The maintenance window of a writable user module; refused while an entry is edited.
    virtual void ModuleMaintenance(TLXModuleRef module) = 0;
    // Shows the panel of the module's kind with the module current, and focuses it; nothing for null.
    virtual void FocusToModule(TLXModuleRef module) = 0;
    // Prints every entry with text of a user module (index in the open commentaries or books).
    virtual void PrintUserCommentary(int moduleIndex) = 0;
    virtual void PrintUserBook(int moduleIndex) = 0;
    // Rename a user module (index in the open commentaries or books): refused while an entry is edited; a read-only
    // module is left alone. The rename dialog runs before the user-module write lock is taken, and the lock is never
    // held across a modal dialog.
    virtual void RenameUserCommentary(int moduleIndex) = 0;
    virtual void RenameUserBook(int moduleIndex) = 0;
    // The set with that GUID controls the visible tabs, or the margin links, and is applied; an empty GUID or an
    // unknown set only records the choice.
    virtual void SetRefSetControlTabs(const QUuid &refSetGuid) = 0;
    virtual void SetRefSetControlLinks(const QUuid &refSetGuid) = 0;
    // The splitter-size setting applied to the docking styles.
    virtual void SetAqSplitterSizes() = 0;
    // Auto-hide only when AllowAutoHide is on and LayoutLocked off; the docking laid out again.
    virtual void UpdateLayoutLocked() = 0;
    // Opens the update web page and remembers the time of the last update reminder.
    virtual void OpenUpdateWebPage() = 0;
    // The logged module load errors in the information window; nothing when there are none.
    virtual void ShowModuleLoadErrorLog() = 0;
    // A new list, owned by the caller, of the program's key shortcuts ("Main", "Image Viewer", "Editor" and, unless
    // forCustomCheck, every other open window), with the module shortcuts when includeCustom.
    virtual std::unique_ptr<TovShortcutList> GetNewCompleteShortcutList(bool forCustomCheck, bool includeCustom) = 0;
    virtual bool GetHasModuleLoadErrors() = 0;
    // Refreshes the captions and hints of the ten bookmark actions.
    virtual void BookmarkChanged() = 0;
    // The dialog's initial folder from section "InitialDirs" of the preferences store, under the dialog's own name or
    // settingsName; True when a remembered folder that still exists was used, else the documents folder.
    virtual bool LoadOpenDialogInitialDir(QFileDialog *openDialog) = 0;
    virtual bool LoadOpenDialogInitialDir(QFileDialog *openDialog, const QString &settingsName) = 0;
    // Remembers the folder of the dialog's chosen file, or of fileName under settingsName.
    virtual void SaveOpenDialogInitialDirFromFilename(QFileDialog *openDialog) = 0;
    virtual void SaveOpenDialogInitialDirFromFilename(const QString &fileName, const QString &settingsName) = 0;
    // Fills the menu with one item per range (at most 30, then a disabled "..."), a separator and "Load Verse List";
    // an empty list leaves it empty.
    virtual void CreatePopupVerseMenuItemsSubmenu(QMenu *parentMenuItem, const TVerseRangeList &vrl,
                                                  const QString &caption) = 0;
    // Restores and shows the main window, activating it when asked.
    virtual void ForceShow(bool wantActivate) = 0;
    // Idle requests: the reset-tabs button, the reset-links button, the zoom status.
    virtual void TabsChanged() = 0;
    virtual void MarginLinksChanged() = 0;
    virtual void UpdateZoomStatus() = 0;
    // Idle requests after a panel loaded a page; the Bible panel's verse becomes the last verse.
    virtual void AfterResourceDocumentUpdate() = 0;
    // Idle request: the selection of a page changed (by the mouse, a key or a command); the target of "Copy Selected
    // Text" is decided again.
    virtual void ViewSelectionChanged() = 0;

protected:
    virtual ~ILXMain() = default;
};

// The main window, set as the very first step of its start-up (before settings are read and modules loaded) and
// cleared in its destruction after the worker threads stopped. Callers do not test it for null: calling it is allowed
// only while the main window exists. Not owning.
extern ILXMain *MainFormIntf;
