// GoogleMock mocks of the shell contracts, for tests that state expectations rather than read recordings.
#pragma once

#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_RzTabHelper.h"
#include "contracts/lxIntf_ToolWindow.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "platform/Exception.h"
#include "uikit/ovShortcutList.h"

#include <QColor>

#include <gmock/gmock.h>

// Constructors and destructors are defined in one place so that each test does not compile them again.

// Does not sit in MainFormIntf by itself: a test that needs it there sets and clears it.
class TMockLXMain : public ILXMain
{
public:
    // Defined in ContractMocks.cpp, so a test that makes this mock has to link that file.
    TMockLXMain();
    // GoogleMock checks unmet expectations when the mock is destroyed, so a mock that is leaked or
    // outlives its test does not report them in time. The override holds only because the
    // destructor of ILXMain is virtual, which also lets a test delete the mock through an ILXMain
    // pointer.
    ~TMockLXMain() override;

    // No method of this class is mocked as const. The specifiers must match the interface, or
    // override stops the build. Without an action a bool method returns false.
    MOCK_METHOD(bool, GetCommentaryPanelShowing, (), (override));
    // Null until the test sets an action. A test that needs a panel makes a TMockLXBibleViewer and
    // uses Return(&viewer); the mock keeps only the pointer, so the viewer must live as long as
    // calls can arrive. The same goes for the two methods below.
    MOCK_METHOD(ILXBibleViewer *, FrameBible, (), (override));
    MOCK_METHOD(ILXCommentViewer *, FrameComment, (), (override));
    MOCK_METHOD(ILXDictViewer *, FrameDict, (), (override));
    MOCK_METHOD(bool, DockingValid, (), (override));
    MOCK_METHOD(QString, AutoSaveSettingsFolder, (), (override));
    MOCK_METHOD(QString, SaveSettingsPath, (), (override));
    MOCK_METHOD(QString, CustomColorsCommaText, (), (override));
    // Only records the call: CustomColorsCommaText() does not start to return Value. A test that
    // needs the two to agree can save the argument with SaveArg<0>(&text) and answer the getter
    // with ReturnPointee(&text).
    MOCK_METHOD(void, SetCustomColorsCommaText, (const QString &Value), (override));
    MOCK_METHOD(bool, CanAudioPauseResume, (), (override));
    MOCK_METHOD(TRzRegIniFile *, GetRzRegIniFilePrefs, (), (override));
    MOCK_METHOD(TRzRegIniFile *, GetRzRegIniFileLayout, (), (override));
    MOCK_METHOD(bool, GetTopicGuideEnabled, (), (override));
    MOCK_METHOD(void, SetActiveScheduleReadingSegment, (const TActiveReadingSegment &Value), (override));
    // Does not follow SetActiveScheduleReadingSegment() or UpdateActiveReadingSegment(), since the
    // mocked methods share no state. The test sets the segment with an action of its own.
    MOCK_METHOD(TActiveReadingSegment, ActiveScheduleReadingSegment, (), (override));
    MOCK_METHOD(QDockWidget *, GetResourceLinkDlgParent, (), (override));
    // Nothing is queued: the call is recorded at once and no message arrives later. A test that
    // depends on the effect of the message has to bring it about itself.
    MOCK_METHOD(void, PostLXMessageTo, (uint32_t WM), (override));
    MOCK_METHOD(void, ExecuteSimpleResourceSearch,
                (const QString &SearchText, TLXDictionaryModule *Module, bool Prompt), (override));
    // Overloaded by the number of arguments, so an expectation must list its matchers: three of
    // them pick this form, two pick the next one. The bare method name does not compile for an
    // overloaded method.
    MOCK_METHOD(void, ExecuteRelatedVerseSearch, (TLXBibleModule * BibleModule, int StartVerse, int EndVerse),
                (override));
    MOCK_METHOD(void, ExecuteRelatedVerseSearch, (TLXBibleModule * BibleModule, const TVerseRangeList &VRL),
                (override));
    MOCK_METHOD(void, ExecuteRelatedVerseSearchFromResults, (TLXBibleModule * BibleModule, const TVerseRangeList &VRL),
                (override));
    // SearchRanges is a pointer, and a plain value matcher compares the address, not the ranges.
    // Pointee() looks at the list itself and does not match a null pointer.
    MOCK_METHOD(void, ExecuteBibleSearch,
                (const QString &SearchText, const QString &BibleAbbreviation, bool Prompt,
                 const TVerseRangeList *SearchRanges),
                (override));
    // SearchData is passed by non-const reference, so an action may write to it. Without one the
    // caller's structure comes back unchanged.
    MOCK_METHOD(void, ExecuteBibleSearch, (TLXBibleSearchDataStruct & SearchData), (override));
    MOCK_METHOD(void, ExecuteConfigureFormat, (), (override));
    MOCK_METHOD(void, MarkScheduleItemReadFromResourceView, (const TActiveReadingSegment &ReadingSegment), (override));
    // Five matchers pick this overload and four pick the next. CtrlAction and Focus are
    // neighbouring bools, so a caller that swaps them still compiles; only an expectation that
    // states both values notices.
    MOCK_METHOD(void, LoadResourceLink,
                (const QString &SRC, const TLXSearchKeysData &HighLightData, bool CtrlAction, bool Focus,
                 QWidget *SenderFrame),
                (override));
    MOCK_METHOD(void, LoadResourceLink, (const QString &SRC, bool CtrlAction, bool Focus, QWidget *SenderFrame),
                (override));
    MOCK_METHOD(void, LoadReferenceVerseList,
                (const TVerseList &Verses, const QString &StatusDesc, const QString &ACaption, TLXBibleModule *Bible),
                (override));
    // The strings are matched by position: terms, module, then verb. SearchData is argument 4
    // counted from 0, so SetArgReferee<4>() is the action that changes it for the caller.
    MOCK_METHOD(void, LoadBibleSearchVerseList,
                (const TVerseList &Verses, const QString &SearchTerms, const QString &SearchModule,
                 const QString &SearchVerb, TLXBibleSearchDataStruct &SearchData),
                (override));
    MOCK_METHOD(void, LoadVerseList,
                (const TVerseList &Verses, const QString &PanelCaption, const QString &Desc, TLXBibleModule *Bible),
                (override));
    // The range list is a non-const reference. Ref(list) as the matcher checks that the caller
    // passed that very object, while an equal copy would satisfy Eq().
    MOCK_METHOD(void, DoGoToVerseActions, (TVerseRangeList & tvl, int NewVerse), (override));
    MOCK_METHOD(void, BibleWordDoubleClicked, (const QString &ClickedWord), (override));
    MOCK_METHOD(void, BibleVerseTagDoubleClicked, (uint16_t Verse, bool FromWidget), (override));
    // Both overloads take three arguments and differ only in the type of the first, so a wildcard
    // there is ambiguous. An<QWidget *>() picks this one and An<ILXViewer *>() the next. Code that
    // passes an object derived from both types has to convert the pointer first.
    MOCK_METHOD(ILXViewer *, SpawnClonePanel, (QWidget * SourceFrame, bool LoadContent, bool NearMouse), (override));
    MOCK_METHOD(ILXViewer *, SpawnClonePanel, (ILXViewer * SourceFrame, bool LoadContent, bool NearMouse), (override));
    MOCK_METHOD(void, ShowBookRefControl, (), (override));
    MOCK_METHOD(void, SetStatusText, (const QString &StatusText, bool DisableAutoHint), (override));
    MOCK_METHOD(void, ResourceWordDoubleClicked, (const QString &ClickedWord), (override));
    // The default answer is false, with OnlyCheck set or not. A test of the path for a shortcut
    // that is taken needs an action returning true.
    MOCK_METHOD(bool, HandleCustomShortcut, (TShortCut Shortcut, bool OnlyCheck), (override));
    MOCK_METHOD(void, DoAudioPauseResume, (), (override));
    // E is a reference that is valid only during the call. SaveArg copies it as a plain Exception
    // and drops what a derived class adds, so details of a derived type have to be checked inside
    // a matcher or an action.
    MOCK_METHOD(bool, HandleModuleFileModificationException, (TLXDictionaryModule * Module, const Exception &E),
                (override));
    // Two bools in a row: state both in the expectation, since UpdateBibleTextDisplays(true,
    // false) and (false, true) are equally valid calls to the compiler.
    MOCK_METHOD(void, UpdateBibleTextDisplays, (bool SaveScrollPos, bool OnlyTrueBiblePanels), (override));
    MOCK_METHOD(void, ReloadGuides, (), (override));
    MOCK_METHOD(void, ReloadCmtyAndDictPanels, (TLXModuleRef OnlyWithModule), (override));
    MOCK_METHOD(void, InvalidateTOC, (), (override));
    MOCK_METHOD(void, HideResults, (), (override));
    MOCK_METHOD(void, HideBibleView, (), (override));
    MOCK_METHOD(void, HideDictionary, (), (override));
    MOCK_METHOD(void, HideCommentary, (), (override));
    MOCK_METHOD(void, ShowResults, (), (override));
    MOCK_METHOD(void, ShowBibleView, (), (override));
    MOCK_METHOD(void, ShowDictionary, (), (override));
    MOCK_METHOD(void, ShowCommentary, (), (override));
    MOCK_METHOD(void, FocusBibleOnIdle, (), (override));
    MOCK_METHOD(void, ForceShowDockedControl, (QWidget * AWinControl), (override));
    MOCK_METHOD(void, SetLastGoToVerse, (int vnum), (override));
    MOCK_METHOD(void, UpdateOmniSearchText, (const QString &Text), (override));
    MOCK_METHOD(void, LoadPassageStats, (TLXBibleModule * Bible, const TVerseRangeList &VRL, bool FromVerseList),
                (override));
    // Null by default, as is GetRefSetControllingLinks(). The mock does not own the set an action
    // returns, and SetRefSetControlTabs() does not change the answer.
    MOCK_METHOD(TLXReferenceSet *, GetRefSetControllingTabs, (), (override));
    MOCK_METHOD(TLXReferenceSet *, GetRefSetControllingLinks, (), (override));
    MOCK_METHOD(void, HandleHoverClick,
                (QWidget * SourceFrame, TLXModuleRef SourceModule, const QString &ClickedText, bool Alternate),
                (override));
    MOCK_METHOD(TLXBibleModule *, GetHoverClickBibleSearchModule, (TLXModuleRef SourceModule), (override));
    MOCK_METHOD(QString, GetHoverClickHint,
                (QWidget * SourceFrame, TLXModuleRef SourceModule, const QString &ClickedText, bool Alternate),
                (override));
    // Returns an empty string unless an action is set, so a test cannot tell a missing preview
    // from a missing action by the result alone.
    MOCK_METHOD(QString, GetHoverClickBibleSearchPreview,
                (TLXBibleModule * BibleModule, const QString &SearchText, bool Immediate, bool QuickConc), (override));
    MOCK_METHOD(QString, GetHoverClickBookEntryPreview, (TLXDictionaryModule * BookModule, const QString &EntryTitle),
                (override));
    MOCK_METHOD(QString, GetImageStoreDir, (bool ForHTML), (override));
    MOCK_METHOD(void, SetDockingCaption, (QWidget * SrcControl, const QString &NewCaption), (override));
    MOCK_METHOD(void, LoadVerseGuide, (int First, int Last, const QString &Desc, bool NoDock), (override));
    MOCK_METHOD(void, DoConfigureTabs, (), (override));
    MOCK_METHOD(void, PrintHtml, (const QString &HTML, const QString &UseTitle), (override));
    // Both lists have the same type, so a swap of modified and deleted sets compiles. An
    // expectation that matches each list separately catches it.
    MOCK_METHOD(void, RefSetChangeNotify, (const QList<QUuid> &ModifiedSets, const QList<QUuid> &DeletedSets),
                (override));
    MOCK_METHOD(void, ShowVerseListDefaultSettings, (), (override));
    // Null by default. For code that uses the dialog, the test makes a QFileDialog and returns its
    // address; the mock never deletes it. GetFileOpenDlg3x() and GetFileOpenDlg4x() work alike.
    MOCK_METHOD(QFileDialog *, GetGlobalSaveVersesDialog, (), (override));
    MOCK_METHOD(void, LoadModuleCompleteRefVerseList, (TLXDictionaryModule * BookOrCmty), (override));
    MOCK_METHOD(void, SetVisibleTabsFromRefSet, (TLXReferenceSet * RefSet), (override));
    MOCK_METHOD(void, SetMarginLinksFromRefSet, (TLXReferenceSet * RefSet), (override));
    MOCK_METHOD(bool, ActiveTabsMatchRefSet, (const TLXReferenceSet *RefSet), (override));
    MOCK_METHOD(bool, ActiveMarginLinksMatchRefSet, (const TLXReferenceSet *RefSet), (override));
    MOCK_METHOD(void, SettingsReadBibleMarginLinks, (), (override));
    MOCK_METHOD(void, SettingsReadVisibleTabs, (), (override));
    MOCK_METHOD(void, SettingsWriteBibleMarginLinks, (), (override));
    MOCK_METHOD(void, SettingsWriteVisibleTabs, (), (override));
    MOCK_METHOD(void, LayoutDataReloaded, (), (override));
    MOCK_METHOD(void, SetAutoHideEnabled, (bool Value), (override));
    MOCK_METHOD(void, SetVersePasteHotkeyEnabled, (bool Value), (override));
    MOCK_METHOD(void, SetToolTipFontsColors, (), (override));
    MOCK_METHOD(void, SetResourceTabSettings, (bool RepaintNow), (override));
    MOCK_METHOD(void, ShowModule, (TLXModuleRef Module), (override));
    MOCK_METHOD(void, ShowModuleInfo, (TLXModuleRef Module), (override));
    MOCK_METHOD(QString, GetFileVersion, (), (override));
    MOCK_METHOD(void, InitializeAudio, (bool LoadDataFile), (override));
    MOCK_METHOD(QString, GetSystemInformation, (), (override));
    MOCK_METHOD(QString, GetEmailLink, (), (override));
    MOCK_METHOD(void, ClearReadFromSchedule, (), (override));
    MOCK_METHOD(void, UpdateActiveReadingSegment, (const TActiveReadingSegment &Value), (override));
    MOCK_METHOD(void, UpdateScheduleStatus, (), (override));
    MOCK_METHOD(QFileDialog *, GetFileOpenDlg3x, (), (override));
    MOCK_METHOD(QFileDialog *, GetFileOpenDlg4x, (), (override));
    MOCK_METHOD(bool, TestUserFolderWritablePromptIfFail, (const QString &Path), (override));
    MOCK_METHOD(void, UpdateCommentariesAfterNew, (TLXCommentaryModule * NewCmty), (override));
    MOCK_METHOD(void, UpdateBooksAfterNew, (TLXDictionaryModule * NewBook), (override));
    MOCK_METHOD(void, AddBibleSearchToMRU, (const QString &Text), (override));
    // ModuleIndex is a plain int here and in DeleteUserBook(), so an index meant for the other
    // method compiles. The mock deletes nothing: lists and files stay as the test made them.
    MOCK_METHOD(void, DeleteUserCommentary, (int ModuleIndex), (override));
    MOCK_METHOD(void, DeleteUserBook, (int ModuleIndex), (override));
    MOCK_METHOD(void, ModuleMaintenance, (TLXModuleRef Module), (override));
    MOCK_METHOD(void, FocusToModule, (TLXModuleRef Module), (override));
    MOCK_METHOD(void, PrintUserCommentary, (int ModuleIndex), (override));
    MOCK_METHOD(void, PrintUserBook, (int ModuleIndex), (override));
    MOCK_METHOD(void, RenameUserCommentary, (int ModuleIndex), (override));
    MOCK_METHOD(void, RenameUserBook, (int ModuleIndex), (override));
    MOCK_METHOD(void, SetRefSetControlTabs, (const QUuid &RefSetGuid), (override));
    MOCK_METHOD(void, SetRefSetControlLinks, (const QUuid &RefSetGuid), (override));
    MOCK_METHOD(void, SetAqSplitterSizes, (), (override));
    MOCK_METHOD(void, UpdateLayoutLocked, (), (override));
    MOCK_METHOD(void, OpenUpdateWebPage, (), (override));
    MOCK_METHOD(void, ShowModuleLoadErrorLog, (), (override));
    // The caller receives ownership, and the default result is a null pointer. An action that
    // returns one prepared list by move can serve a single call; for repeated calls use a lambda
    // that makes a new list each time.
    MOCK_METHOD(std::unique_ptr<TovShortcutList>, GetNewCompleteShortcutList, (bool ForCustomCheck, bool IncludeCustom),
                (override));
    MOCK_METHOD(bool, GetHasModuleLoadErrors, (), (override));
    MOCK_METHOD(void, BookmarkChanged, (), (override));
    // Overloaded by the number of arguments: one matcher picks this form, two pick the form with a
    // settings name. False is the default, and the dialog's folder is left alone.
    MOCK_METHOD(bool, LoadOpenDialogInitialDir, (QFileDialog * OpenDialog), (override));
    MOCK_METHOD(bool, LoadOpenDialogInitialDir, (QFileDialog * OpenDialog, const QString &SettingsName), (override));
    MOCK_METHOD(void, SaveOpenDialogInitialDirFromFilename, (QFileDialog * OpenDialog), (override));
    // Takes a file name where the overload above takes the dialog. Both forms only record the
    // call, so a later LoadOpenDialogInitialDir() does not find what was saved.
    MOCK_METHOD(void, SaveOpenDialogInitialDirFromFilename, (const QString &FileName, const QString &SettingsName),
                (override));
    // No items are added to ParentMenuItem. A test that goes on to look into the menu needs an
    // action that fills it.
    MOCK_METHOD(void, CreatePopupVerseMenuItemsSubmenu,
                (QMenu * ParentMenuItem, const TVerseRangeList &VRL, const QString &Caption), (override));
    MOCK_METHOD(void, ForceShow, (bool WantActivate), (override));
    MOCK_METHOD(void, TabsChanged, (), (override));
    MOCK_METHOD(void, MarginLinksChanged, (), (override));
    MOCK_METHOD(void, UpdateZoomStatus, (), (override));
    MOCK_METHOD(void, AfterResourceDocumentUpdate, (), (override));
    MOCK_METHOD(void, ViewSelectionChanged, (), (override));
};

// The operations every panel offers, for a mock of ILXViewer or of one of its descendants.
template <typename TViewer> class TMockViewerOf : public TViewer
{
public:
    // Since TViewer is a template parameter, the override is checked when the template is
    // instantiated: a changed signature in ILXViewer shows up as an error at each instantiation.
    MOCK_METHOD(bool, ContainsControl, (const QWidget *Control), (const, override));
    MOCK_METHOD(void, ShowAllTabs, (), (override));
    MOCK_METHOD(void, ShowFavoriteTabs, (), (override));
    MOCK_METHOD(void, InitTabHints, (), (override));
    MOCK_METHOD(void, DoEdit, (), (override));
    MOCK_METHOD(void, FocusViewer, (), (override));
    // Independent of CurrentBible(), CurrentCommentary() and CurrentDictionary() in the mocks
    // derived from this one. A test whose code reads both must set both to the same module.
    MOCK_METHOD(TLXModuleRef, GetCurrentViewerModule, (), (const, override));
};

using TMockLXViewer = TMockViewerOf<ILXViewer>;

// Adds the Bible panel's own methods to the common ones. A pure virtual method added to
// ILXBibleViewer needs a line here, or the mock becomes abstract and tests can no longer create
// it.
class TMockLXBibleViewer : public TMockViewerOf<ILXBibleViewer>
{
public:
    TMockLXBibleViewer();
    ~TMockLXBibleViewer() override;

    MOCK_METHOD(TLXBibleModule *, CurrentBible, (), (const, override));
    MOCK_METHOD(void, SetCurrentBible, (TLXBibleModule * Value), (override));
    // Does not follow SetVerse() or SetVerseQuietly(): after Return(5), a SetVerse(9, false,
    // false) leaves the answer at 5. Code that reads the verse back needs an action that returns a
    // variable the setter's action changes.
    MOCK_METHOD(int, Verse, (), (const, override));
    MOCK_METHOD(TVerseRangeList, Chapter, (), (const, override));
    MOCK_METHOD(TLXBibleModule *, CurrentCompareBible, (), (const, override));
    MOCK_METHOD(void, SetCurrentCompareBible, (TLXBibleModule * Value), (override));
    MOCK_METHOD(void, SetActiveViewProperties, (const TPropertiesBibleView &Value), (override));
    MOCK_METHOD(TPropertiesBibleView, ActiveViewProperties, (), (const, override));
    // A separate mock from SetVerseQuietly(), so an expectation on one is not met by a call to the
    // other.
    MOCK_METHOD(void, SetVerse, (int Verse, bool AllowEased, bool AnimateHighlightOut), (override));
    MOCK_METHOD(void, SetVerseQuietly, (int AVerseNum), (override));
    MOCK_METHOD(TVerseRange, CurrentVerseRange, (), (const, override));
};

class TMockLXCommentViewer : public TMockViewerOf<ILXCommentViewer>
{
public:
    TMockLXCommentViewer();
    ~TMockLXCommentViewer() override;

    MOCK_METHOD(TLXCommentaryModule *, CurrentCommentary, (), (const, override));
    MOCK_METHOD(int, Entry, (), (const, override));
    // The three LoadEntryText methods start with an int whose meaning differs, and the compiler
    // accepts any number in each. An expectation on the exact method together with the exact value
    // tells them apart.
    MOCK_METHOD(void, LoadEntryTextByNum, (int Value, bool WantShow), (override));
    MOCK_METHOD(void, LoadEntryTextByVerse0, (int VNum0base, bool WantShow), (override));
    MOCK_METHOD(void, LoadEntryTextByVerseRange, (int FirstVerse, int LastVerse, bool WantShow), (override));
    // Int and bool convert to each other silently, so a shifted argument still compiles. Matchers
    // go by position: in the call (2, 5, true, 7, 8, 6, false) the third sees Force as true, the
    // fourth and fifth the highlight bounds 7 and 8, and the sixth ThroughVerseIndex0 as 6.
    MOCK_METHOD(void, LoadModuleAndEntryByVerse0,
                (int MNum, int VerseIndex0, bool Force, int HighLightVerseLow, int HighLightVerseHi,
                 int ThroughVerseIndex0, bool WantShow),
                (override));
};

class TMockLXDictViewer : public TMockViewerOf<ILXDictViewer>
{
public:
    TMockLXDictViewer();
    ~TMockLXDictViewer() override;

    MOCK_METHOD(TLXDictionaryModule *, CurrentDictionary, (), (const, override));
    MOCK_METHOD(int, Entry, (), (const, override));
    MOCK_METHOD(void, SetDictByName, (const QString &DictName), (override));
    MOCK_METHOD(void, SetDictByClass, (TLXDictionaryModule * NewDict), (override));
    // Leaves CurrentDictionary() and Entry() as they were. With no actions they keep returning
    // null and 0, whatever was set here.
    MOCK_METHOD(void, SetDictAndEntry,
                (TLXDictionaryModule * NewDict, int EntryNum, int HiLightVerseLow, int HiLightVerseHi), (override));
};

class TMockLXModuleEntryEditor : public ILXModuleEntryEditor
{
public:
    TMockLXModuleEntryEditor();
    ~TMockLXModuleEntryEditor() override;

    MOCK_METHOD(bool, Editing, (), (const, override));
    // StartEditor() changes neither this nor Editing(). A test of code that runs while an entry is
    // edited sets actions for both, so that they agree.
    MOCK_METHOD(TLXModuleRef, EditingModule, (), (const, override));
    MOCK_METHOD(bool, GetEditorShowing, (), (const, override));
    MOCK_METHOD(void, StartEditor, (TLXModuleRef Module, int Entry), (override));
    MOCK_METHOD(void, InsertResourceLink, (const QString &Link), (override));
    MOCK_METHOD(void, FocusEditor, (), (override));
    // The default is false, so a caller that goes on only when it gets true stops here until the
    // test sets Return(true).
    MOCK_METHOD(bool, CloseQuery, (), (override));
    MOCK_METHOD(void, UpdateDesignScale, (), (override));
    MOCK_METHOD(void, DoPaste, (), (override));
    MOCK_METHOD(bool, SameHWND, (const QWidget *Window), (const, override));
};

// Receives notifications and returns nothing, so the calls themselves are what a test can check.
// Where their order matters, put the expectations in an InSequence scope; otherwise GoogleMock
// accepts them in any order.
class TMockLXToolWindow : public IlxToolWindow
{
public:
    TMockLXToolWindow();
    ~TMockLXToolWindow() override;

    MOCK_METHOD(void, NotifyPropsChanged, (TPropsChangeTypes PropsTypes), (override));
    MOCK_METHOD(void, NotifyGlobalZoomChanged, (int Zoom), (override));
    MOCK_METHOD(void, NotifyAppClosing, (), (override));
    MOCK_METHOD(void, NotifyAppBeforeChangeColorMode, (), (override));
};

class TMockLXRzTabHelper : public ILXRzTabHelper
{
public:
    TMockLXRzTabHelper();
    ~TMockLXRzTabHelper() override;

    MOCK_METHOD(void, DrawTabBackground, (QTabBar * Sender, QPainter *ACanvas, const QRect &ARect, int ATabIndex),
                (override));
    // Handled is an output, argument 4 counted from 0. Without an action it keeps the value the
    // caller gave it; SetArgReferee<4>(true) reports the drawing as done, though the mock paints
    // nothing.
    MOCK_METHOD(void, DrawTabControlBackground,
                (QTabBar * Sender, QPainter *ACanvas, const QRect &ARect, const QRect &BoundsRect, bool &Handled),
                (override));
    // Two outputs: AColor is argument 3 and Handled argument 4. An action that sets the colour
    // should be joined with one for Handled by DoAll(), since setting either leaves the other as
    // the caller passed it.
    MOCK_METHOD(void, GetTabTextColor,
                (QTabBar * Sender, int ATabIndex, QTabBar::Shape AStyle, QColor &AColor, bool &Handled), (override));
};

class TMockLXBibleInfoHelper : public IlxBibleInfoHelper
{
public:
    TMockLXBibleInfoHelper();
    ~TMockLXBibleInfoHelper() override;

    MOCK_METHOD(TVerseRangeList, BIHGetPassageVRL, (TlxBibleInfoPassage Passage, TLXBibleModule *BibleModule),
                (override));
    MOCK_METHOD(QString, BIHGetVRLCaption,
                (const TVerseRangeList &VRL, bool LongBookNames, TLXBibleModule *BibleModule), (override));
    // Text is not parsed. The test supplies the list for each text it expects, and
    // BIHGetUserTextErrorMessage() has to be set separately for a text meant to fail.
    MOCK_METHOD(TVerseRangeList, BIHGetVRLFromText, (const QString &Text, TLXBibleModule *BibleModule), (override));
    MOCK_METHOD(QString, BIHGetUserTextErrorMessage, (const QString &AttemptedText), (override));
    MOCK_METHOD(int, BIHGetBibleBookCount, (TLXBibleModule * BibleModule), (override));
    MOCK_METHOD(TVerseRangeList, BIHGetVRLFromBookNumber, (int BibleBookNumber, TLXBibleModule *BibleModule),
                (override));
    MOCK_METHOD(QString, BIHGetBookName, (int BibleBookNumber, TLXBibleModule *BibleModule), (override));
    // Zero by default, so a loop over the presets does not run. With Return(2), a loop from 0 asks
    // BIHGetPresetRangeData() for indexes 0 and 1, and the test should give data for both.
    MOCK_METHOD(int, BIHGetPresetRangesCount, (), (override));
    // Index is the input; the caption, the range text and the list are outputs, arguments 1 to 3
    // counted from 0. Outputs that no action sets keep the caller's values, so a variable reused
    // between calls still holds the previous preset.
    MOCK_METHOD(void, BIHGetPresetRangeData, (int Index, QString &RangeCaption, QString &Range, TVerseRangeList &VRL),
                (override));
    MOCK_METHOD(void, BIHConfigurePresetRanges, (), (override));
};
