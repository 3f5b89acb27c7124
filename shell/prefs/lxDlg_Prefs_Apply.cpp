// Loading every page of the preferences dialog from the settings, and writing them back: the settings change in
// memory, the panels that show a changed setting re-render or reload, tool windows hear which kinds changed, and an
// automatic backup "Preferences Applied" is made.
#include "shell/prefs/lxDlg_Prefs.h"

#include "audio/BibleAudioPlayer.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_ToolWindow.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsSaveFailure.h"
#include "shell/prefs/PrefsModuleChoosers.h"
#include "shell/prefs/PrefsPageWidgets.h"
#include "shell/prefs/lxDlg_Prefs_PanelProps.h"
#include "uikit/lxColorComboBox.h"

#include <QApplication>
#include <QFontComboBox>
#include <QListWidget>
#include <QSpinBox>

namespace {

// Writes value into the setting; marks are added when it changed.
template <typename T, typename U> void SetMarked(T &setting, const U &value, unsigned &marks, unsigned add)
{
    // The comparison is made after the cast to T, so a value that narrows to what is already
    // stored counts as unchanged. Marks are added with OR and never taken away here, which lets a
    // long run of calls share one set of bits.
    if (setting != static_cast<T>(value)) {
        setting = static_cast<T>(value);
        marks |= add;
    }
}

// The font a font box shows: the typed text (kept as loaded while the user picks none).
QString FontOf(const QFontComboBox *box)
{
    return box->currentText().trimmed();
}

// Turns the collected marks into the kinds that tool windows are told about. The favourite-tab
// marks have no branch of their own here; RefreshAfterApply deals with those on the frames
// directly.
TPropsChangeTypes ChangeTypesOf(unsigned marks)
{
    TPropsChangeTypes types;
    if (marks & pmBible)
        types.Include(pcBible);
    // One mark yields two kinds, since concordance views are refreshed along with verse lists:
    // pmBible | pmVerseList gives pcBible, pcVerseList and pcConcordanceView.
    if (marks & pmVerseList) {
        types.Include(pcVerseList);
        types.Include(pcConcordanceView);
    }
    if (marks & pmBook)
        types.Include(pcBook);
    if (marks & pmCommentary)
        types.Include(pcCommentary);
    if (marks & pmDefault)
        types.Include(pcDefault);
    return types;
}

// Sets the flag for the life of the scope, clearing it on every way out.
struct TSuppressAutoShow
{
    // The flag is held by reference and ends as false, not as its former value. Two of these on
    // the same flag must therefore not be nested, or the inner one would clear it while the outer
    // scope still needs it.
    explicit TSuppressAutoShow(bool &flag) : Flag(flag) { Flag = true; }
    ~TSuppressAutoShow() { Flag = false; }
    bool &Flag;
};

// Gives a reference in either case, so that TSuppressAutoShow has something to bind to. Without a
// hook that is the static variable, and setting it has no effect elsewhere.
bool &SuppressShowFlag()
{
    static bool unused = false;
    TDlgPrefsHooks &hooks = TDlgPrefs::Hooks();
    return hooks.SuppressAutoShowPanels ? hooks.SuppressAutoShowPanels() : unused;
}

} // namespace

void TDlgPrefs::UpdateChoices()
{
    // With this flag set the call does nothing, and the controls keep whatever they hold,
    // including entries not yet applied.
    if (IgnoreUpdateChoices)
        return;
    FLoading = true;
    InitModuleCheckLists();
    ReadModuleSetControl(false);
    BuildModuleSetMenu();
    // Reloading the folder list discards pending edits to it. With the flag cleared,
    // ApplyLocationChanges returns at once until the list is edited again.
    ModulePathsModified = false;
    LoadModulePathList();
    LoadFontsColorsAndTabs();
    LoadPanelPages();
    LoadOptionPages();
    FLoading = false;
    UpdateTabSample();
}

// Copies the options that need no re-rendering. No marks are passed in, so whatever has to take
// effect at once is handed to the main form from here.
void TDlgPrefs::ApplyOptions()
{
    // Settings without marks (steps 4 to 7 and parts of 9).
    AlwaysUseContextPreview = CheckBoxAlwaysContextPreview->isChecked();
    AllowAutoHide = LOAllowAutohide->isChecked();
    MainFormIntf->SetAutoHideEnabled(AllowAutoHide && !LayoutLocked);
    ReuseVerseLists = LOReuseVerseLists->isChecked();
    ReuseResultTrees = LOReuseResultPanels->isChecked();
    ReuseTSKRefLists = LOReuseKJVTSK->isChecked();
    ClonePanelSpawnStyle = PrefsCheckedCode(CloneStyleGroup, 0);

    BibleHoverClickAction = PrefsSelectedCode(CBscBTCTRL);
    BibleHoverClickActionAlt = PrefsSelectedCode(CBscBTCTRLALT);
    ResourceHoverClickAction = PrefsSelectedCode(CBscRTCTRL);
    ResourceHoverClickActionAlt = PrefsSelectedCode(CBscRTCTRLALT);
    VerseLinkCtrlClickAction = PrefsSelectedCode(CBscCtrlVerseLink);
    ResourceLinkCtrlClickAction = PrefsSelectedCode(CBscCtrlModuleLink);
    // An empty chooser title leaves the stored book as it was, so a chooser without a selection
    // cannot blank an earlier choice. With no book modules loaded the two choosers are not read at
    // all.
    if (!BookModules.empty()) {
        if (const QString book = PrefsChooserTitle(LXModuleSelectButtonSCBTBook); !book.isEmpty())
            BibleHoverClickLookupBook = book;
        if (const QString book = PrefsChooserTitle(LXModuleSelectButtonSCRTBook); !book.isEmpty())
            ResourceHoverClickLookupBook = book;
    }
    // Unlike the books above, an empty string is stored on purpose here: it records that no module
    // is forced. Clearing the check box therefore drops the earlier choice.
    BibleHoverClickSearchForceModule = CheckBoxStudyClickForceBibleModule->isChecked()
                                           ? PrefsChooserTitle(LXModuleSelectButtonSCForceBible)
                                           : QString();

    // A button id other than 1, including the -1 that Qt returns when no button is checked, stores
    // an empty version.
    PopUpVerseTextVersion =
        VersePopupGroup->checkedId() == 1 ? PrefsChooserTitle(LXModuleSelectButtonVersePopups) : QString();
    VerseListCompareVersion =
        VLDCompareMode->isChecked() ? PrefsChooserTitle(LXModuleSelectButtonVLDCompare) : QString();
    VerseListKJVTSKModuleUseOverride = KJVTSKGroup->checkedId() == 1;
    // The module is replaced only while the override is in use, so switching the override off and
    // on again later still finds the earlier choice.
    if (VerseListKJVTSKModuleUseOverride)
        VerseListKJVTSKModuleOverride = PrefsChooserTitle(LXModuleSelectButtonKJVTSKVerseLists);
    SyncGTVCommentary = SOGTVCmt->isChecked();
    SyncGTVVerseGuide = SOGTVOpenVerseGuide->isChecked();
    // QButtonGroup reports -1 when no button is checked. That is not a usable action code, so the
    // stored action stays.
    if (GTVCmtyActionGroup->checkedId() != -1)
        GTVCmtyAction = GTVCmtyActionGroup->checkedId();
    if (const QString commentary = PrefsChooserTitle(LXModuleSelectButtonSOGTVCommentary); !commentary.isEmpty())
        GTVCmtyFavoriteModule = commentary;
    DblClickBibleWordAction = PrefsCheckedCode(DblClickWordGroup, DblClickBibleWordAction);
    if (const QString book = PrefsChooserTitle(LXModuleSelectButtonSODoubleClickBook); !book.isEmpty())
        DblClickBibleWordSelectedBook = book;
    DblClickBibleTagGTV = SOCBDblClickBibleTagGTV->isChecked();
    DblClickBibleTagTGuide = SOCBDblClickBibleTagTGuide->isChecked();
    DblClickResourceTopicGuide = SOCBDblClickResourceTopicGuide->isChecked();
    UpdateReminder = CheckBoxUpdateCheck->isChecked();
    UpdateReminderInterval = RzSpinEditCheckUpdateInterval->value();

    // The hook is optional, and it returns a reference to the setting itself, so the assignment
    // below changes the caller's variable directly.
    if (TDlgPrefs::Hooks().BigSplitters) {
        bool &bigSplitters = TDlgPrefs::Hooks().BigSplitters();
        // The main form is asked to resize its splitters only after a real change, and only once
        // the new value is in place for it to read.
        if (bigSplitters != CheckBoxMOTempBigSplitters->isChecked()) {
            bigSplitters = CheckBoxMOTempBigSplitters->isChecked();
            MainFormIntf->SetAqSplitterSizes();
        }
    }
}

// Stores the settings that affect rendered Bible text and collects in marks which views are out of
// date. Nothing is redrawn here; RefreshAfterApply does that once, after all groups have added
// their marks.
void TDlgPrefs::ApplyBibleDisplay(unsigned &marks)
{
    const unsigned bibleAndLists = pmBible | pmVerseList;
    // Step 8: verse widgets.
    SetMarked(BibleTableWhitespaceLevel, PrefsSelectedCode(ComboBoxBibleWhitespaceLevel), marks, bibleAndLists);
    // Without verse timing the play-button setting is left as stored, so it is not lost on a
    // system that cannot offer the button at the moment.
    if (BAP_HasVerseTiming())
        SetMarked(IncludePlayButtonOnVerseBibleView, CheckBoxWidgetPlay->isChecked(), marks, bibleAndLists);
    SetMarked(VerseWidgetSync, CheckBoxWidgetSync->isChecked(), marks, bibleAndLists);
    SetMarked(VerseWidgetSize, PrefsCheckedCode(WidgetSizeGroup, 0), marks, bibleAndLists);
    for (int index = 0; index < 3; ++index) {
        TFavoriteModuleWidget &widget = FavoriteModuleWidgets[size_t(index)];
        SetMarked(widget.Enabled, CheckBoxCmtyWidget[index]->isChecked(), marks, bibleAndLists);
        SetMarked(widget.WidgetIndex, CBCmtyWidget[index]->currentIndex(), marks, bibleAndLists);
        // An empty title keeps the module stored for this widget, though its check box and icon
        // index above are still taken over.
        if (const QString title = PrefsChooserTitle(LXModuleSelectButtonWidgetCmty[index]); !title.isEmpty())
            SetMarked(widget.ModuleAbbr, title, marks, bibleAndLists);
    }
    SetMarked(VerseWidgetTVG, CheckBoxWidgetTopic->isChecked(), marks, bibleAndLists);
    SetMarked(VerseWidgetCopy, CheckBoxWidgetCopy->isChecked(), marks, bibleAndLists);
    SetMarked(VerseWidgetRelated, CheckBoxWidgetRelated->isChecked(), marks, bibleAndLists);
    SetMarked(MiscColors.VerseWidgetColor, PrefsColor(FCVerseWidgetColor), marks, bibleAndLists);

    // Step 9.
    VerseListViewProperties.ShowFootnotes = VLDFootnotes->isChecked();
    VerseListViewProperties.LinkCommentaries = VLDCmtLinks->isChecked();
    VerseListViewProperties.LinkDictionaries = VLDBookLinks->isChecked();
    VerseListViewProperties.ShowEditLinks = VLDUserCmtLinks->isChecked();
    VerseListBarGraph = VLDBarGraph->isChecked();
    SetMarked(ConcordanceViewIncludeWidgets, VLDConcordanceWidgets->isChecked(), marks, pmVerseList);
    ConcordanceViewByDefault = VLDConcordanceByDefault->isChecked();
    IncludeMainFormInCustomLayout = CheckBoxMainFormInCustomLayouts->isChecked();
    ClearMRUs = CheckBoxClearMRUs->isChecked();
    ForcePlainTextCopy = CheckBoxForcePlainTextCopy->isChecked();
    HookVersePasteHotKey = CheckBoxUseCopyHotKey->isChecked();
    // The check box has the opposite sense of the setting: checked stores false. The code that
    // loads the page has to invert it in the same way.
    VerseListRefCopyConsolidateChapters = !CheckBoxConsolidateChapRefsVerseListCopy->isChecked();
    MainFormIntf->SetVersePasteHotkeyEnabled(HookVersePasteHotKey);

    // Steps 10 to 17.
    const int italics = PrefsCheckedCode(ItalicsGroup, 0);
    // One choice serves both views, and the Bible view's value decides whether it changed. The
    // comparison uses the int before it is narrowed to uint8_t, so the codes must fit into 0 to
    // 255.
    if (italics != BibleViewProperties.ItalicsMode) {
        BibleViewProperties.ItalicsMode = uint8_t(italics);
        VerseListViewProperties.ItalicsMode = uint8_t(italics);
        marks |= bibleAndLists;
    }
    // The last character of the text is cut off before conversion, so "75%" becomes 75. Text that
    // is no number after the cut converts to 0.
    SetMarked(MarginFontPct, ComboBoxMarginFontPct->currentText().chopped(1).toInt(), marks, bibleAndLists);
    SetMarked(MiscColors.ActiveBibleVerseBGColor, PrefsColor(FCActiveVerseBackgroundColor), marks, pmBible);
    SetMarked(HighlightBiblePanelActiveVerse, FCCBHighlightBiblePanelActiveVerse->isChecked(), marks, pmBible);
    // Settings under this mask reach beyond Bible text. They also set pmAllFour for
    // ApplyFontsAndTabAppearance, which tests it next and passes the defaults on to the panels.
    const unsigned allAndDefault = pmAllFour | pmDefault;
    SetMarked(DefaultColors.LinkColor, PrefsColor(FCDefaultLinkColor), marks, allAndDefault);
    SetMarked(UnderlineLinks, CheckBoxUnderlineLinks->isChecked(), marks, allAndDefault);
    SetMarked(LineHeight, PrefsLineHeightOfText(CBLineSpacing->currentText()), marks, allAndDefault);
    SetMarked(StrongsNumberAsWord, CheckBoxStrongsWords->isChecked(), marks, bibleAndLists);
    SetMarked(StrongsInline, StrongsInlineGroup->checkedId() == 1, marks, bibleAndLists);
    SetMarked(BibleViewProperties.ShowParaMarks, !CheckBoxHidePilcrows->isChecked(), marks, pmBible);
    SetMarked(ParaModeNewlines, CheckBoxParaModeNewlines->isChecked(), marks, pmBible);
    // The setting is read through load(), as an atomic is, so it is compared and written by hand;
    // SetMarked would take the atomic type itself as T and try to cast to it.
    if (RemoveOptionalHyphens.load() != CheckBoxRemoveOptionalHyphenationKJV->isChecked()) {
        RemoveOptionalHyphens = CheckBoxRemoveOptionalHyphenationKJV->isChecked();
        marks |= bibleAndLists;
    }
    SetMarked(ShowRedLettersRed, CheckBoxWOC->isChecked(), marks, bibleAndLists);
    SetMarked(MiscColors.ShowRedLettersColor, PrefsColor(RzColorEditWOC), marks, bibleAndLists);
    SetMarked(ShowRedLettersBold, CheckBoxWOCBold->isChecked(), marks, bibleAndLists);
    // Both values are compared before either is written, so a change in one of them is enough for
    // the mark and neither assignment can hide the other.
    if (IncChPrev != CheckBoxPrevChap->isChecked() || IncChNext != CheckBoxNextChap->isChecked()) {
        IncChPrev = CheckBoxPrevChap->isChecked();
        IncChNext = CheckBoxNextChap->isChecked();
        marks |= pmBible;
    }
}

void TDlgPrefs::ApplyFontsAndTabAppearance(unsigned &marks)
{
    // Step 18: the default text; step 19 hands the page's values to every panel that follows the default font.
    const QString font = FontOf(FCDefaultTextFont);
    const int size = PrefsSelectedSize(FCDefaultTextSize, 6, DefaultFontSize);
    const TColor text = PrefsColor(FCDefaultTextColor);
    const TColor background = PrefsColor(FCDefaultTextBackground);
    const TPropertiesResourceViewBibleColors bible{PrefsColor(FCFootnotesColor), PrefsColor(FCStrongsLinkColor),
                                                   PrefsColor(FCCommentaryLinkColor), PrefsColor(FCBookRefLinkColor)};
    if (font != DefaultFontName || size != DefaultFontSize || text != DefaultColors.TextColor ||
        background != DefaultColors.BackgroundColor ||
        PrefsColor(FCDefaultSearchHighlightColor) != MiscColors.KeyHilightColor ||
        !(bible == BibleViewProperties.BibleColors))
        marks |= pmAllFour | pmDefault;
    // Any bit of pmAllFour is enough, including bits that ApplyBibleDisplay added earlier. A
    // changed link colour, for example, leads here even when font, size and the other colours are
    // the same, so this method must run after that one.
    if (marks & pmAllFour)
        ApplyDefaultFontAndColors(font, size, background, text, bible.FootnotesColor, bible.StrongsLinkColor,
                                  bible.CommentLinkColor, bible.DictLinkColor, PrefsColor(FCDefaultLinkColor),
                                  PrefsColor(FCDefaultSearchHighlightColor));

    // Step 20: pop-ups.
    ToolTipFontName = FontOf(FCPopupFont);
    // Pop-up settings take no marks. They are stored first and SetToolTipFontsColors is called
    // after the last of them, so that it finds the complete new set.
    MiscColors.ToolTipTextColor = PrefsColor(FCPopupTextColor);
    MiscColors.ToolTipBGColor = PrefsColor(FCPopupBackground);
    ToolTipFontSize = PrefsSelectedSize(FCPopupTextSize, 6, ToolTipFontSize);
    MainFormIntf->SetToolTipFontsColors();

    // Steps 21 to 23.
    SearchBibleDefault = PrefsCheckedCode(SearchBibleDefaultGroup, 1);
    SetMarked(LinkMultipleVerses, LinkMultipleGroup->checkedId() == 1, marks, pmBook | pmCommentary);
    ApplyMarginLinksAndTabs(marks);
    SetMarked(BoldUserModuleLinks, CheckBoxBoldUserLinks->isChecked(), marks, pmBible | pmVerseList);

    // Step 24: tab appearance.
    StartupVerse = PrefsCheckedCode(StartupVerseGroup, 1);
    CopyFormatting.KJVTagOverride = PrefsCheckedCode(KJVTagGroup, 0);
    RzTabsFont = FontOf(DLrzTabsFont);
    TabColors.RzTabsTextColor = PrefsColor(CErzTabFontColor);
    RzTabsFontSize = PrefsSelectedSize(DLrzTabsFontSize, 6, RzTabsFontSize);
    // One group of three choices is split into two flags: id 2 gives single line, id 1 gives
    // static, and any other id leaves both false. The two can never be true together.
    RzTabsSingleLine = TabAlignGroup->checkedId() == 2;
    RzTabsStatic = TabAlignGroup->checkedId() == 1;
    RzTabsStyle = PrefsCheckedCode(TabShapeGroup, 0);
    TabColors.RzTabsActiveColor = PrefsColor(DLrzActiveTabColor);
    TabColors.RzTabsCorrespondingColor = PrefsColor(DLrzCorrespondingTabsColor);
    TabColors.RzTabsInactiveColor = PrefsColor(DLrzInactiveTabsColor);
    UserTabIcon = CheckBoxUserModuleIcon->isChecked();
    // Called last, when all tab fonts, colours and styles above have been stored.
    MainFormIntf->SetResourceTabSettings(true);
}

// Returns whether anything that affects how book names are written has changed. ApplyChanges then
// marks all four kinds of view, as references can appear in each of them.
bool TDlgPrefs::ApplyBookAbbreviations()
{
    bool changed = false;
    // The list must hold exactly 66 rows, since row book - 1 is taken to belong to that book
    // number. A list that is not filled leaves the overrides untouched.
    if (ReferenceBible && BibleBooksOverride && RzEditListBoxBookAbbreviations->count() == 66) {
        for (int book = 1; book <= 66; ++book) {
            const QString text =
                RzEditListBoxBookAbbreviations->item(book - 1)->data(Qt::UserRole).toString().trimmed();
            const bool existed = BibleBooksOverride->OverrideExists(book);
            // A book without an override counts as empty text, so an empty row with no override is
            // skipped and so is a row that still shows the stored name.
            if (text == (existed ? BibleBooksOverride->OverrideName(book) : QString()))
                continue;
            if (!text.isEmpty() && ValidateBookAbbreviation(*ReferenceBible, book, text)) {
                BibleBooksOverride->SetOverrideName(book, text);
                changed = true;
            } else {
                // Empty or rejected text removes the override. That is a change only if one
                // existed: replacing a stored "Gn" with invalid text reports true, while invalid
                // text for a book without an override does not.
                BibleBooksOverride->SetOverrideName(book, QString());
                changed = changed || existed;
            }
        }
    }
    // Serves as a plain yes-or-no collector for the two settings below; its bit never mixes with
    // the dialog's real marks.
    unsigned ignored = 0;
    SetMarked(PreferFullBookNamesTags, CheckBoxFullBookNameTags->isChecked(), ignored, 1);
    SetMarked(PreferFullBookNamesLinks, CheckBoxUseFullBookNamesLinks->isChecked(), ignored, 1);
    return changed || ignored != 0;
}

// Stores everything, refreshes the views, and only then deals with the module folders. The result
// is false only when the folder change was cancelled or failed; the other preferences are applied
// by then and are not rolled back.
bool TDlgPrefs::ApplyChanges()
{
    MainFormIntf->TabsChanged();
    MainFormIntf->MarginLinksChanged();
    unsigned marks = 0;
    if (FGlobalCustomShortcutsCopy)
        FGlobalCustomShortcutsCopy->Assign(GlobalCustomShortcuts);
    // Step 3: the controlling module sets.
    if (FLocalGlobalRefSetTabs.isNull())
        MainFormIntf->SetRefSetControlTabs(QUuid());
    else if (UpdateRefSetTabsOnApply)
        MainFormIntf->SetRefSetControlTabs(FLocalGlobalRefSetTabs);
    // A null id always clears the controlling set, while any other id is sent only if it was
    // flagged as changed.
    if (FLocalGlobalRefSetLinks.isNull())
        MainFormIntf->SetRefSetControlLinks(QUuid());
    else if (UpdateRefSetLinksOnApply)
        MainFormIntf->SetRefSetControlLinks(FLocalGlobalRefSetLinks);
    // Both requests are used up, so a second Apply without further edits does not send the same
    // sets again.
    UpdateRefSetTabsOnApply = false;
    UpdateRefSetLinksOnApply = false;
    // Step 4 ends with the switch that the docking lacks a form for.
    NoForceUserFolder = CheckBoxNoForceUserFolder->isChecked();
    ApplyOptions();
    // This has to come before the fonts step, which reads the marks collected here.
    ApplyBibleDisplay(marks);
    ApplyFontsAndTabAppearance(marks);
    if (ApplyBookAbbreviations())
        marks |= pmAllFour;
    RefreshAfterApply(marks);
    FLastMarks = marks;
    // The outcome is kept rather than returned at once, so that margin links, visible tabs and the
    // backup are still written when the folder change is refused.
    const bool locationsApplied = ApplyLocationChanges();
    MainFormIntf->SettingsWriteBibleMarginLinks();
    MainFormIntf->SettingsWriteVisibleTabs();
    // A backup that cannot be written is told once; the preferences apply all the same.
    BackupSettingsTellingOnce(QStringLiteral("Preferences Applied"), MainFormIntf->AutoSaveSettingsFolder());
    return locationsApplied;
}

void TDlgPrefs::RefreshAfterApply(unsigned marks)
{
    ILXMain &main = *MainFormIntf;
    if (marks & pmBibleTabs)
        main.FrameBible()->ShowFavoriteTabs();
    if (marks & pmBookTabs)
        main.FrameDict()->ShowFavoriteTabs();
    if (marks & pmCommentaryTabs)
        main.FrameComment()->ShowFavoriteTabs();
    {
        // The suppression covers the reloads alone. The inner block ends it before the layout lock
        // is updated and tool windows are notified.
        const TSuppressAutoShow suppress(SuppressShowFlag());
        if (marks & (pmBible | pmVerseList))
            main.UpdateBibleTextDisplays(false, false);
        // A mark alone is not enough: with no modules of that kind there is nothing to reload, so
        // the call is skipped unless the other kind needs it.
        if (((marks & pmBook) && !BookModules.empty()) || ((marks & pmCommentary) && !CommentaryModules.empty()))
            main.ReloadCmtyAndDictPanels(TLXModuleRef());
    }
    // The check box says that the layout may be customised, so the locked state is its inverse.
    const bool locked = !CheckBoxLayoutCustom->isChecked();
    if (locked != LayoutLocked) {
        LayoutLocked = locked;
        main.UpdateLayoutLocked();
    }
    main.FrameBible()->InitTabHints();
    main.FrameDict()->InitTabHints();
    main.FrameComment()->InitTabHints();
    if (const TPropsChangeTypes types = ChangeTypesOf(marks); !types.IsEmpty())
        NotifyToolWindowsPropsChanged(types);
    // Handles waiting events, repaints among them, before ApplyChanges goes on to the folder
    // change and its questions. Other slots can run during this call.
    QCoreApplication::processEvents();
}

void TDlgPrefs::ApplyPanelPropChanges()
{
    if (!FPanelProps)
        return;
    // The edited panel properties must be stored before the reloads below, which would otherwise
    // render with the old ones. No marks are kept for them, so every display is refreshed.
    FPanelProps->WriteBack();
    {
        const TSuppressAutoShow suppress(SuppressShowFlag());
        MainFormIntf->UpdateBibleTextDisplays(false, false);
        MainFormIntf->ReloadCmtyAndDictPanels(TLXModuleRef());
        // Two checks are needed: the guide may be unavailable altogether, or available without a
        // form to update.
        if (TopicGuideAvailable())
            if (ILXTopicGuide *guide = GetTopicGuideForm())
                guide->UpdateFont();
        UpdateIndividualPrefsLink();
    }
    // A fixed set is sent, because WriteBack gives no account here of what changed. Unlike
    // ChangeTypesOf it includes the tree views and leaves out the default kind.
    TPropsChangeTypes types;
    for (TPropsChangeType type : {pcBible, pcVerseList, pcBook, pcCommentary, pcTreeViews, pcConcordanceView})
        types.Include(type);
    NotifyToolWindowsPropsChanged(types);
}
