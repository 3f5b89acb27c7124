// The preferences pages of verse links, study clicks, sync, layout, miscellaneous options, book abbreviations and
// module shortcuts: their controls and their loading from the settings.
#include "shell/prefs/lxDlg_Prefs.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "settings/LXSettings.h"
#include "shell/prefs/PrefsModuleChoosers.h"
#include "shell/prefs/PrefsPageWidgets.h"
#include "uikit/lxDlg_WarnInfo.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovDlgBase.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Gives the two Bible-panel combo boxes of the StudyClick page their choices. The number in each
// pair is the action's code, which need not match its place in the list: code 12 stands fourth, at
// index 3. Loading selects by code through PrefsSelectCode, so rows may be reordered or reworded,
// but a changed number would make an existing setting pick another action.
QComboBox *BibleWordActions(const char *name)
{
    return PrefsCodeList(
        name, {{0, QStringLiteral("Open the Topic Guide")},
               {1, QStringLiteral("Search the Bible (immediate)")},
               {2, QStringLiteral("Search the Bible (with options)")},
               {12, QStringLiteral("Search the Bible (Quick Concordance)")},
               {7, QStringLiteral("Open closest matching entry in Quorran's 1828 Dictionary (if installed)")},
               {5, QStringLiteral("Open closest matching entry in current book")},
               {6, QStringLiteral("Open closest matching entry in the book I select for lookup (below)")},
               {8, QStringLiteral("Full library search (immediate)")},
               {9, QStringLiteral("Full library search (with options)")},
               {10, QStringLiteral("Open Word Tree (Scope: whole Bible)")},
               {11, QStringLiteral("Open Word Tree (Scope: current chapter or Verse List)")}});
}

// Shares codes 0 and 5 to 9 with BibleWordActions, but 1 and 2 search the open book or commentary
// here, while 3, 4 and 13 search the current Bible. The same code sits at different rows in the
// two lists: the lookup-book choice, code 6, is at index 6 there and index 5 here. Comparisons
// therefore have to use the code and not the index.
QComboBox *ResourceWordActions(const char *name)
{
    return PrefsCodeList(
        name, {{0, QStringLiteral("Open the Topic Guide")},
               {1, QStringLiteral("Search the book/commentary (immediate)")},
               {2, QStringLiteral("Search the book/commentary (with options)")},
               {7, QStringLiteral("Open closest matching entry in Quorran's 1828 Dictionary (if installed)")},
               {5, QStringLiteral("Open closest matching entry in current book")},
               {6, QStringLiteral("Open closest matching entry in the book I select for lookup (below)")},
               {3, QStringLiteral("Search the current Bible module (immediate)")},
               {4, QStringLiteral("Search the current Bible module (with options)")},
               {13, QStringLiteral("Search the current Bible module (Quick Concordance)")},
               {8, QStringLiteral("Full library search (immediate)")},
               {9, QStringLiteral("Full library search (with options)")},
               {10, QStringLiteral("Open Word Tree with current Bible module")}});
}

// Code 6 is "the book I select for lookup".
constexpr int LookupBookCode = 6;
// The guide's section on layouts.
constexpr int LayoutCustomizationHelpContext = 1650;

} // namespace

// Creates the controls only. Their values come from LoadOptionPages, which dereferences them, so
// the page must be built before it is loaded. The radio ids given here are the numbers that
// loading passes to PrefsCheckRadio.
void TDlgPrefs::BuildVerseLinksPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppVerseLinks, QStringLiteral("Verse Links"), 1733));
    PrefsHeading(page, QStringLiteral("Verse Hyperlinking Style"));
    LinkMultipleGroup = PrefsRadios(
        page, this, "LinkMultipleGroup",
        {{0, QStringLiteral("Individual: Link verse references individually; click sets Bible Panel to verse. (This is "
                            "the recommended setting.)")},
         {1, QStringLiteral("Multiple: Link consecutive verse references; click loads verses in Verse List. (This "
                            "setting disables some functionality.)")}});
    CheckBoxUseFullBookNamesLinks =
        PrefsCheck(page, "CheckBoxUseFullBookNamesLinks",
                   QStringLiteral("Use full book names in links instead of abbreviations."));
    PrefsHeading(page, QStringLiteral("Verse Pop-ups"));
    CheckBoxAlwaysContextPreview = PrefsCheck(
        page, "CheckBoxAlwaysContextPreview",
        QStringLiteral("Use context preview in Book and Commentary panels for links with less than five verses."));
    VersePopupGroup = PrefsRadios(page, this, "VersePopupGroup",
                                  {{0, QStringLiteral("Use active Bible module (from Bible panel) for verse pop-ups.")},
                                   {1, QStringLiteral("Always use this Bible module for verse pop-ups:")}});
    LXModuleSelectButtonVersePopups =
        NewPrefsChooser("LXModuleSelectButtonVersePopups", TLXModuleSelectionTypes{mstBibles});
    page->addWidget(LXModuleSelectButtonVersePopups);
    // A change of choice in an exclusive group emits idToggled twice, once for the button going
    // off and once for the one coming on. The handler ignores both arguments and asks the group
    // for its checked id, so the chooser ends up enabled exactly when id 1 is chosen.
    connect(VersePopupGroup, &QButtonGroup::idToggled, this,
            [this](int, bool) { LXModuleSelectButtonVersePopups->setEnabled(VersePopupGroup->checkedId() == 1); });
}

// The two word-click sections have the same shape: a CTRL action, a CTRL+ALT action and one book
// chooser that serves both. The chooser matters only when either action is the lookup-book code,
// which UpdateStudyClickLookupListEnabled works out.
void TDlgPrefs::BuildStudyClickPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppStudyClick, QStringLiteral("StudyClick"), 1720));
    const TLXModuleSelectionTypes books{mstBooks};
    PrefsHeading(page, QStringLiteral("Bible and Verse List Panels"));
    CBscBTCTRL = BibleWordActions("CBscBTCTRL");
    PrefsRow(page, QStringLiteral("When I hold CTRL and click a word..."), CBscBTCTRL);
    CBscBTCTRLALT = BibleWordActions("CBscBTCTRLALT");
    PrefsRow(page, QStringLiteral("When I hold CTRL+ALT and click a word..."), CBscBTCTRLALT);
    // The label is kept as a member, and the row is added by hand, so that the label can be greyed
    // together with its chooser.
    LabelSCBTBook = new QLabel(QStringLiteral("Use this book module for lookup:"));
    LXModuleSelectButtonSCBTBook = NewPrefsChooser("LXModuleSelectButtonSCBTBook", books);
    // The form layout that holds the rows is reached through the page's lxForm property. The cast
    // result is used at once, so the property must already hold a QFormLayout here; keep this
    // after the PrefsRow calls and before PrefsEndRows.
    qobject_cast<QFormLayout *>(page->property("lxForm").value<QObject *>())
        ->addRow(LabelSCBTBook, LXModuleSelectButtonSCBTBook);
    PrefsEndRows(page);
    PrefsHeading(page, QStringLiteral("Book and Commentary Panels"));
    CBscRTCTRL = ResourceWordActions("CBscRTCTRL");
    PrefsRow(page, QStringLiteral("When I hold CTRL and click a word..."), CBscRTCTRL);
    CBscRTCTRLALT = ResourceWordActions("CBscRTCTRLALT");
    PrefsRow(page, QStringLiteral("When I hold CTRL+ALT and click a word..."), CBscRTCTRLALT);
    LabelSCRTBook = new QLabel(QStringLiteral("Use this book module for lookup:"));
    LXModuleSelectButtonSCRTBook = NewPrefsChooser("LXModuleSelectButtonSCRTBook", books);
    qobject_cast<QFormLayout *>(page->property("lxForm").value<QObject *>())
        ->addRow(LabelSCRTBook, LXModuleSelectButtonSCRTBook);
    PrefsEndRows(page);
    PrefsHeading(page, QStringLiteral("Other StudyClick Settings"));
    CBscCtrlVerseLink =
        PrefsCodeList("CBscCtrlVerseLink", {{0, QStringLiteral("Open the verse in a Clone Bible Panel")},
                                            {1, QStringLiteral("Set the verse in the Verse Guide Panel")},
                                            {2, QStringLiteral("Open the verse in the Topic Guide")},
                                            {3, QStringLiteral("Perform \"Go To Verse\" actions (in Sync Options)")},
                                            {4, QStringLiteral("Open the Find Related Verses tool")},
                                            {5, QStringLiteral("Open the Passage Analysis tool")}});
    PrefsRow(page, QStringLiteral("When I hold CTRL and click a verse link:"), CBscCtrlVerseLink);
    // Code 1 is listed first, so index 0 means code 1 and index 1 means code 0. Read or set this
    // box by code, since using the index would swap the two choices.
    CBscCtrlModuleLink =
        PrefsCodeList("CBscCtrlModuleLink", {{1, QStringLiteral("Open the entry in a Clone library panel")},
                                             {0, QStringLiteral("Take no special action (open normally)")}});
    PrefsRow(page, QStringLiteral("When I hold CTRL and click a Commentary or Book link:"), CBscCtrlModuleLink);
    PrefsEndRows(page);
    CheckBoxStudyClickForceBibleModule =
        PrefsCheck(page, "CheckBoxStudyClickForceBibleModule",
                   QStringLiteral("When I use StudyClick to open a Bible search or Word Tree, always use:"));
    LXModuleSelectButtonSCForceBible =
        NewPrefsChooser("LXModuleSelectButtonSCForceBible", TLXModuleSelectionTypes{mstBibles});
    page->addWidget(LXModuleSelectButtonSCForceBible);
    // The tick box drives the chooser directly while the dialog is in use. LoadOptionPages sets
    // the enabled state itself as well, because toggled is emitted only when the tick really
    // changes.
    connect(CheckBoxStudyClickForceBibleModule, &QCheckBox::toggled, LXModuleSelectButtonSCForceBible,
            &QWidget::setEnabled);
    // Connected last because the slot reads all four boxes whichever one changed; an earlier
    // connection could run it while some of the pointers were not yet assigned.
    for (QComboBox *box : {CBscBTCTRL, CBscBTCTRLALT, CBscRTCTRL, CBscRTCTRLALT})
        connect(box, &QComboBox::currentIndexChanged, this, &TDlgPrefs::UpdateStudyClickLookupListEnabled);
}

// Enables each lookup-book label and chooser when at least one of the two actions above it is code
// 6 and a book module exists. With CTRL on code 6 and CTRL+ALT on code 0, the chooser is enabled;
// with both on 0 it is greyed. The Bible and resource sections are judged separately.
void TDlgPrefs::UpdateStudyClickLookupListEnabled()
{
    // A box with nothing selected has index -1 and no code to compare. In that case the method
    // leaves all the enabled states as they were.
    for (QComboBox *box : {CBscBTCTRL, CBscBTCTRLALT, CBscRTCTRL, CBscRTCTRLALT})
        if (box->currentIndex() < 0 || box->currentIndex() >= box->count())
            return;
    // With no book modules there is nothing to pick, so both choosers are greyed even when an
    // action is set to code 6.
    const bool books = !BookModules.empty();
    const bool bible = books && (PrefsSelectedCode(CBscBTCTRL) == LookupBookCode ||
                                 PrefsSelectedCode(CBscBTCTRLALT) == LookupBookCode);
    const bool resource = books && (PrefsSelectedCode(CBscRTCTRL) == LookupBookCode ||
                                    PrefsSelectedCode(CBscRTCTRLALT) == LookupBookCode);
    LabelSCBTBook->setEnabled(bible);
    LXModuleSelectButtonSCBTBook->setEnabled(bible);
    LabelSCRTBook->setEnabled(resource);
    LXModuleSelectButtonSCRTBook->setEnabled(resource);
}

// The two module choosers on this page are not tied to the radio buttons above them.
// LoadOptionPages enables them according to whether any commentary or book module exists,
// whichever radio is selected.
void TDlgPrefs::BuildSyncOptionsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppSyncOptions, QStringLiteral("Sync Options"), 1610));
    PrefsHeading(page, QStringLiteral("When \"Go To Verse\" is Set..."));
    PrefsText(page,
              QStringLiteral("When a verse or passage is entered in the \"Go To Verse and Search\" toolbar in the "
                             "main window, the Bible panel is set to the specified verse. Select additional "
                             "actions that should be performed when you enter a verse in the toolbar here."));
    SOGTVCmt = PrefsCheck(page, "SOGTVCmt", QStringLiteral("Set commentary panel to specified verse:"));
    GTVCmtyActionGroup =
        PrefsRadios(page, this, "GTVCmtyActionGroup",
                    {{0, QStringLiteral("In active commentary.")}, {1, QStringLiteral("In this commentary:")}});
    LXModuleSelectButtonSOGTVCommentary =
        NewPrefsChooser("LXModuleSelectButtonSOGTVCommentary", TLXModuleSelectionTypes{mstCommentaries});
    page->addWidget(LXModuleSelectButtonSOGTVCommentary);
    SOGTVOpenVerseGuide = PrefsCheck(
        page, "SOGTVOpenVerseGuide",
        QStringLiteral("Open a Verse Guide library search result panel for the specified verse or passage."));
    PrefsHeading(page, QStringLiteral("Double-Clicking a Word in the Bible or Verse List Panel..."));
    DblClickWordGroup =
        PrefsRadios(page, this, "DblClickWordGroup",
                    {{0, QStringLiteral("Opens closest entry in active Book.")},
                     {1, QStringLiteral("Opens closest entry in Quorran's 1828 Dictionary (if installed).")},
                     {2, QStringLiteral("Opens closest entry in:")},
                     {3, QStringLiteral("Only selects the word.")},
                     {4, QStringLiteral("Opens the Topic Guide for the word.")}});
    LXModuleSelectButtonSODoubleClickBook =
        NewPrefsChooser("LXModuleSelectButtonSODoubleClickBook", TLXModuleSelectionTypes{mstBooks});
    page->addWidget(LXModuleSelectButtonSODoubleClickBook);
    PrefsHeading(page, QStringLiteral("Other Sync Settings"));
    SOCBDblClickBibleTagGTV = PrefsCheck(
        page, "SOCBDblClickBibleTagGTV",
        QStringLiteral("Double-clicking a verse reference tag in the Bible panel performs \"Go To Verse\" actions."));
    SOCBDblClickBibleTagTGuide =
        PrefsCheck(page, "SOCBDblClickBibleTagTGuide",
                   QStringLiteral("But open the Topic Guide Dialog instead of a Verse Guide Panel."));
    // The Topic Guide box only modifies the Go To Verse action of the box before it, so it can be
    // changed only while that one is ticked. Greying it leaves its own tick as it was.
    connect(SOCBDblClickBibleTagGTV, &QCheckBox::toggled, SOCBDblClickBibleTagTGuide, &QWidget::setEnabled);
    SOCBDblClickResourceTopicGuide =
        PrefsCheck(page, "SOCBDblClickResourceTopicGuide",
                   QStringLiteral("Double-clicking a word in the Book or Commentary panels opens the Topic Guide."));
}

// Slot for the auto-hide tick box. It shows a warning when the user turns the option on, and takes
// the tick back if the warning is cancelled; any other answer lets the tick stand.
void TDlgPrefs::AutoHideTicked(bool checked)
{
    // Three cases need no warning: the box was unticked, the dialog is not on screen, so the
    // change did not come from a user's click, or the user has asked not to see the warning again.
    if (!checked || !isVisible() || !WarnAutoHide)
        return;
    TFormWarnInfo box(this);
    box.setWindowTitle(QStringLiteral("Enable Auto Hide"));
    box.SetHelpContext(1660);
    box.CheckBoxNoShowAgain->setChecked(false);
    box.SetHTMLText(QStringLiteral(
        "Please note: Auto Hide is an advanced feature and is not recommended for most users.<br><br>Auto Hide is "
        "only available when <i>Enable Layout Customization</i> is selected on the <i>View</i> menu.<br><br>At any "
        "time, you may use the <i>Restore Layout</i> command on the View menu or toolbar to reset panel locations."));
    const int answer = box.ShowModal();
    // Stored before the answer is looked at, so a request not to be shown the warning again counts
    // even when the user cancels. WarnAutoHide holds the opposite of the tick: ticked means false.
    WarnAutoHide = !box.CheckBoxNoShowAgain->isChecked();
    if (answer == mrCancel) {
        // Taking the tick back would emit toggled and call this slot a second time. The blocker
        // keeps the correction silent, and the box still redraws itself.
        const QSignalBlocker blocker(LOAllowAutohide);
        LOAllowAutohide->setChecked(false);
    }
}

void TDlgPrefs::BuildLayoutOptionsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppLayoutOptions, QStringLiteral("Layout Options"), 1600));
    CheckBoxLayoutCustom = PrefsCheck(page, "CheckBoxLayoutCustom", QStringLiteral("Enable Layout Customization"));
    PrefsText(page, QStringLiteral("Allows undocking and manual positioning of the text display panels."));
    // The link target is only a marker. A QLabel does not open links itself unless told to, so
    // activating it just emits linkActivated, and the handler opens the help topic without looking
    // at the target. The keyboard flag below lets the link be reached and followed without a
    // mouse.
    auto *learnMore = new QLabel(QStringLiteral("<a href=\"layouts\">Learn more...</a>"));
    learnMore->setObjectName(QStringLiteral("LabelLayoutCustomHelp"));
    learnMore->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(learnMore, &QLabel::linkActivated, this, [] { ShowApplicationHelp(LayoutCustomizationHelpContext); });
    page->addWidget(learnMore);
    LOAllowAutohide = PrefsCheck(page, "LOAllowAutohide",
                                 QStringLiteral("Allow \"auto-hide\" feature with custom layout (not recommended)"));
    connect(LOAllowAutohide, &QCheckBox::toggled, this, &TDlgPrefs::AutoHideTicked);
    LOReuseVerseLists = PrefsCheck(page, "LOReuseVerseLists", QStringLiteral("Re-use verse list panels"));
    LOReuseKJVTSK = PrefsCheck(page, "LOReuseKJVTSK", QStringLiteral("Always re-use KJV-TSK reference list panels."));
    LabelReuseKJVTSK = PrefsText(page, QStringLiteral("Do not open multiple verse list panels for KJV-TSK reference "
                                                      "links. (See help.)"));
    // Re-using verse list panels in general makes the narrower KJV-TSK choice pointless, so that
    // box and its explanation are greyed while the general one is ticked. The narrower tick is
    // kept and counts again once the general option is turned off.
    connect(LOReuseVerseLists, &QCheckBox::toggled, this, [this](bool checked) {
        LOReuseKJVTSK->setEnabled(!checked);
        LabelReuseKJVTSK->setEnabled(!checked);
    });
    LOReuseResultPanels =
        PrefsCheck(page, "LOReuseResultPanels", QStringLiteral("Re-use library search result panels"));
    PrefsHeading(page, QStringLiteral("Cloned Panel Window Style:"));
    CloneStyleGroup = PrefsRadios(page, this, "CloneStyleGroup",
                                  {{0, QStringLiteral("Top-level Window (can be minimized to the taskbar)")},
                                   {1, QStringLiteral("Docked Layout Panel")},
                                   {2, QStringLiteral("Undocked (floating) Layout Panel")}});
    CheckBoxMainFormInCustomLayouts = PrefsCheck(page, "CheckBoxMainFormInCustomLayouts",
                                                 QStringLiteral("Include main window position in custom layouts"));
    PrefsText(page, QStringLiteral("Restoring a custom layout will also restore the main window size and position if "
                                   "this is checked."));
}

void TDlgPrefs::BuildMiscOptionsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppMiscOptions, QStringLiteral("Misc. Options"), 1590));
    PrefsHeading(page, QStringLiteral("Search Bible Window Default Bible Module"));
    SearchBibleDefaultGroup =
        PrefsRadios(page, this, "SearchBibleDefaultGroup",
                    {{0, QStringLiteral("Last Searched Bible Version")}, {1, QStringLiteral("Active Bible Version")}});
    // Update reminders need an update site: the group shows only when the packager configured one.
    GroupUpdateCheck = new QWidget;
    // Heading, tick box, interval and link all live inside this one widget, so a single setVisible
    // call shows or hides the whole group, with no heading left behind.
    GroupUpdateCheck->setObjectName(QStringLiteral("GroupUpdateCheck"));
    auto *update = new QVBoxLayout(GroupUpdateCheck);
    // Without margins of its own, the group lines up with the controls placed directly on the
    // page.
    update->setContentsMargins(0, 0, 0, 0);
    PrefsHeading(update, QStringLiteral("Checking for Updates"));
    auto *reminder = new QHBoxLayout;
    CheckBoxUpdateCheck = new QCheckBox(QStringLiteral("Remind me to check for updates every"));
    CheckBoxUpdateCheck->setObjectName(QStringLiteral("CheckBoxUpdateCheck"));
    RzSpinEditCheckUpdateInterval = new QSpinBox;
    RzSpinEditCheckUpdateInterval->setObjectName(QStringLiteral("RzSpinEditCheckUpdateInterval"));
    // The spin box forces any value into 7 to 120, including one set from code. A stored interval
    // of 3 would therefore be shown as 7, and 200 as 120.
    RzSpinEditCheckUpdateInterval->setRange(7, 120);
    reminder->addWidget(CheckBoxUpdateCheck);
    reminder->addWidget(RzSpinEditCheckUpdateInterval);
    reminder->addWidget(new QLabel(QStringLiteral("days.")));
    reminder->addStretch();
    update->addLayout(reminder);
    LinkCheckNow = PrefsLink(update, QStringLiteral("Check Now"));
    LinkCheckNow->setObjectName(QStringLiteral("LinkCheckNow"));
    connect(LinkCheckNow, &QPushButton::clicked, this, [] {
        // The main form interface may be absent, in which case a click on the link does nothing.
        if (MainFormIntf)
            MainFormIntf->OpenUpdateWebPage();
    });
    page->addWidget(GroupUpdateCheck);
    // Hidden from the start; LoadOptionPages decides whether it is shown, by asking the
    // update-site hook.
    GroupUpdateCheck->hide();
    PrefsHeading(page, QStringLiteral("Search Boxes and Search Toolbar"));
    CheckBoxClearMRUs =
        PrefsCheck(page, "CheckBoxClearMRUs", QStringLiteral("Clear history lists from search, etc boxes on exit."));
    PrefsHeading(page, QStringLiteral("Advanced Clipboard Settings"));
    CheckBoxConsolidateChapRefsVerseListCopy =
        PrefsCheck(page, "CheckBoxConsolidateChapRefsVerseListCopy",
                   QStringLiteral("When copying a reference list from a Verse List panel, put the book tag on each new "
                                  "chapter reference."));
    CheckBoxForcePlainTextCopy =
        PrefsCheck(page, "CheckBoxForcePlainTextCopy",
                   QStringLiteral("Use plain-text clipboard copy with marked text in displays."));
    CheckBoxForcePlainTextCopy->setToolTip(QStringLiteral(
        "This is a compatibility mode option which disables fonts and formatting when copying to the "
        "clipboard.\n\nOnly use this if you are having problems with pasting into another application."));
    CheckBoxUseCopyHotKey = PrefsCheck(page, "CheckBoxUseCopyHotKey",
                                       QStringLiteral("Use system-wide hotkey for auto verse copy+paste in other "
                                                      "applications (Ctrl+Alt+V)."));
    PrefsHeading(page, QStringLiteral("Enhancments for Touch Input and Visual Impairment"));
    CheckBoxMOTempBigSplitters = PrefsCheck(page, "CheckBoxMOTempBigSplitters",
                                            QStringLiteral("Temporarily use \"touch-size\" splitters for panels."));
    PrefsHeading(page, QStringLiteral("KJV Version Tag for Export (Copy, Print, etc.)"));
    KJVTagGroup = PrefsRadios(page, this, "KJVTagGroup",
                              {{0, QStringLiteral("KJV")}, {1, QStringLiteral("KJB")}, {2, QStringLiteral("AV")}});
    // Looks the button up by its id, not its position, so the radio list above must keep an entry
    // with id 0.
    KJVTagGroup->button(0)->setToolTip(QStringLiteral(
        "The tag changes only the copy and export output of the primary KJV module, not its abbreviation "
        "or tab. See Edit, Configure Copy/Export Formatting."));
}

// Builds the abbreviation list empty; UpdateBookAbbreviations fills it on loading. A row's text
// plays two parts: normally it is the long name plus the abbreviation, and during editing the
// abbreviation alone. The real value is kept in the row's Qt::UserRole data, so the text can be
// rebuilt from it at any time.
void TDlgPrefs::BuildAbbreviationsAndShortcutPages()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppBookAbbreviations, QStringLiteral("Bible Book Abbreviations"), 1721));
    PrefsText(page,
              QStringLiteral("Your abbreviations replace the default book abbreviations in verse tags and links. "
                             "Each must be recognised as a reference to its book; abbreviations cannot change how "
                             "references are recognised. Double-click an abbreviation in the list to change it."));
    RzEditListBoxBookAbbreviations = new QListWidget;
    RzEditListBoxBookAbbreviations->setObjectName(QStringLiteral("RzEditListBoxBookAbbreviations"));
    RzEditListBoxBookAbbreviations->setMinimumHeight(300);
    // The editor opens on the abbreviation alone (double-click or Enter); the row shows the book's name beside it.
    RzEditListBoxBookAbbreviations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->addWidget(RzEditListBoxBookAbbreviations, 1);
    // Swaps the row's text for the bare override before opening the editor, since the editor takes
    // its starting text from the row. A book without an override opens on an empty field, not on
    // its default abbreviation. The value is remembered in AbbreviationBeforeEdit so that
    // AbbreviationEdited can tell whether anything changed.
    auto edit = [this](QListWidgetItem *item) {
        AbbreviationBeforeEdit = item->data(Qt::UserRole).toString();
        {
            // Without the blocker, this setText would emit itemChanged and be handled as if the
            // user had typed it.
            const QSignalBlocker blocker(RzEditListBoxBookAbbreviations);
            item->setText(AbbreviationBeforeEdit);
        }
        RzEditListBoxBookAbbreviations->editItem(item);
    };
    connect(RzEditListBoxBookAbbreviations, &QListWidget::itemActivated, this, edit);
    // Puts the long name back once editing ends. This is needed when the editor is cancelled or
    // closed without a change, because then no itemChanged arrives and the row would keep showing
    // the bare abbreviation. The queued connection lets the view finish closing the editor before
    // the row texts are rewritten. It is bound to the current delegate, so a replaced delegate
    // would need connecting again.
    connect(RzEditListBoxBookAbbreviations->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &TDlgPrefs::UpdateBookAbbreviations, Qt::QueuedConnection);
    // itemChanged fires for a change to any role of the item, not just for typed text. That is why
    // the methods that rewrite row texts do so under a QSignalBlocker.
    connect(RzEditListBoxBookAbbreviations, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { AbbreviationEdited(RzEditListBoxBookAbbreviations->row(item)); });
    auto *reset = new QPushButton(QStringLiteral("Reset All to Defaults"));
    reset->setObjectName(QStringLiteral("ButtonResetAbbreviations"));
    page->addWidget(reset, 0, Qt::AlignLeft);
    connect(reset, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < RzEditListBoxBookAbbreviations->count(); ++row)
            RzEditListBoxBookAbbreviations->item(row)->setData(Qt::UserRole, QString());
        UpdateBookAbbreviations();
    });

    QVBoxLayout *shortcuts = PrefsPageLayout(AddPage(ppModuleShortcuts, QStringLiteral("Module Shortcuts"), 1734));
    PrefsText(shortcuts, QStringLiteral("You may assign custom keyboard shortcuts to modules. These shortcuts can be "
                                        "used to make the module visible and focused, and to quickly select it in any "
                                        "of the module selection pop-up windows or drop-down menus."));
    // The editor widget comes from a hook. It is created without a parent, and adding it to the
    // layout gives it one. When the hook is not set, the page holds just the explanation and
    // ShortcutEditor is not assigned here.
    if (Hooks().NewShortcutEditor) {
        ShortcutEditor = Hooks().NewShortcutEditor(nullptr);
        shortcuts->addWidget(ShortcutEditor, 1);
    }
}

// Works in two modes. On an empty list it creates one row for each of the 66 books and takes the
// overrides from BibleBooksOverride; on a filled list it only redraws the texts from the data in
// the rows. Edits in the dialog therefore survive later calls, and clearing the list first is what
// makes it read the stored overrides again.
void TDlgPrefs::UpdateBookAbbreviations()
{
    // Row data: the override (empty = the Bible's own name); the text shown: "<long name>    <abbreviation>".
    const QSignalBlocker blocker(RzEditListBoxBookAbbreviations);
    // Decided once, before the loop, because the count grows with the first row added. Tested
    // inside the loop, it would be false from book 2 onwards, and item(1) would return null.
    const bool fill = RzEditListBoxBookAbbreviations->count() == 0;
    if (!ReferenceBible)
        return;
    // Books count from 1 and rows from 0, so book 1 is row 0 and book 66 is row 65.
    // AbbreviationEdited relies on the same mapping, so the list must not be sorted or filtered.
    for (int book = 1; book <= 66; ++book) {
        // Constructing an item with the list as its parent appends it and hands it over to the
        // list, so no separate add or delete is needed.
        QListWidgetItem *item =
            fill ? new QListWidgetItem(RzEditListBoxBookAbbreviations) : RzEditListBoxBookAbbreviations->item(book - 1);
        if (fill) {
            // List widget items are not editable by default, and editItem would not open an editor
            // on them without this flag.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            const QString override = BibleBooksOverride && BibleBooksOverride->OverrideExists(book)
                                         ? BibleBooksOverride->OverrideName(book)
                                         : QString();
            item->setData(Qt::UserRole, override);
        }
        const QString abbreviation = item->data(Qt::UserRole).toString();
        // True while the row shows the Bible's own abbreviation and not an override.
        item->setData(Qt::UserRole + 1, abbreviation.isEmpty());
        // Pads the name to 24 characters and adds a tab: a title of 7 characters gets 17 spaces,
        // while one longer than 24 is kept whole. The default comes from the lookup that ignores
        // overrides; otherwise a row whose override was just removed could go on showing the old
        // one.
        item->setText(ReferenceBible->GetLongBookTitle(book).leftJustified(24, u' ') + u'\t' +
                      (abbreviation.isEmpty() ? ReferenceBible->GetShortBookTitleNoOverride(book) : abbreviation));
    }
}

// Handles the text typed into a row. Unchanged text keeps the old override, empty text removes it,
// and text that passes ValidateBookAbbreviation for this book replaces it. Refused text also
// removes the override, then the user is told why and the editor opens again on an empty field.
void TDlgPrefs::AbbreviationEdited(int row)
{
    QListWidgetItem *item = RzEditListBoxBookAbbreviations->item(row);
    if (!item || !ReferenceBible)
        return;
    const QString text = item->text().trimmed();
    // The unchanged case needs no further work, which is why its branch below is empty. Skipping
    // validation there also means that a value already in place is not refused merely because its
    // editor was opened.
    QString accepted = AbbreviationBeforeEdit;
    bool reopen = false;
    if (text == AbbreviationBeforeEdit) {
    } else if (text.isEmpty()) {
        accepted.clear();
    } else if (ValidateBookAbbreviation(*ReferenceBible, row + 1, text)) {
        accepted = text;
    } else {
        // The former override is dropped along with the refused text, so if the user then leaves
        // the reopened editor empty, the book falls back to its default abbreviation.
        accepted.clear();
        reopen = true;
    }
    {
        // Storing the value emits itemChanged, which would call this method again from within
        // itself. The blocker's scope ends before the texts are redrawn, as
        // UpdateBookAbbreviations sets its own.
        const QSignalBlocker blocker(RzEditListBoxBookAbbreviations);
        item->setData(Qt::UserRole, accepted);
    }
    // Must follow the setData call, because the row texts are rebuilt from the stored value and
    // not from what was typed.
    UpdateBookAbbreviations();
    if (reopen) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Warning;
        request.Caption = windowTitle();
        request.Text = BookAbbreviationError;
        request.TextFormat = Qt::PlainText;
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        // The stored override is now empty, so the remembered value has to be empty too. Otherwise
        // an untouched empty field would look like a change from the earlier abbreviation.
        AbbreviationBeforeEdit.clear();
        {
            const QSignalBlocker blocker(RzEditListBoxBookAbbreviations);
            item->setText(QString());
        }
        RzEditListBoxBookAbbreviations->editItem(item);
    }
}

// Copies the settings into the controls of all these pages. Setting a tick or a selection emits a
// signal only when the value changes, so the enabled states of dependent controls are set here
// explicitly and not left to the connections. A box that starts unticked and is loaded as
// unticked, for example, triggers nothing.
void TDlgPrefs::LoadOptionPages()
{
    // Verse Links
    PrefsCheckRadio(LinkMultipleGroup, LinkMultipleVerses ? 1 : 0, 0);
    CheckBoxUseFullBookNamesLinks->setChecked(PreferFullBookNamesLinks);
    CheckBoxAlwaysContextPreview->setChecked(AlwaysUseContextPreview);
    // The stored name counts only if it leads to a Bible module. When it does not, the page falls
    // back to the active Bible choice, and the greyed chooser shows the reference Bible as a
    // starting point.
    const TLXModuleRef popup = OpenModuleOfKind(PopUpVerseTextVersion, TLXModuleSelectionTypes{mstBibles});
    PrefsCheckRadio(VersePopupGroup, popup ? 1 : 0, 0);
    LXModuleSelectButtonVersePopups->SetModule(popup ? popup : TLXModuleRef(ReferenceBible));
    LXModuleSelectButtonVersePopups->setEnabled(bool(popup));

    // StudyClick
    PrefsSelectCode(CBscBTCTRL, BibleHoverClickAction);
    PrefsSelectCode(CBscBTCTRLALT, BibleHoverClickActionAlt);
    LoadPrefsChooser(LXModuleSelectButtonSCBTBook, BibleHoverClickLookupBook, FirstBookModule());
    PrefsSelectCode(CBscRTCTRL, ResourceHoverClickAction);
    PrefsSelectCode(CBscRTCTRLALT, ResourceHoverClickActionAlt);
    LoadPrefsChooser(LXModuleSelectButtonSCRTBook, ResourceHoverClickLookupBook, FirstBookModule());
    PrefsSelectCode(CBscCtrlVerseLink, VerseLinkCtrlClickAction);
    PrefsSelectCode(CBscCtrlModuleLink, ResourceLinkCtrlClickAction);
    // There is no separate on/off setting: a non-empty module name is itself the switch. An empty
    // name leaves the box unticked and the chooser greyed.
    CheckBoxStudyClickForceBibleModule->setChecked(!BibleHoverClickSearchForceModule.isEmpty());
    LoadPrefsChooser(LXModuleSelectButtonSCForceBible, BibleHoverClickSearchForceModule, ReferenceBible);
    LXModuleSelectButtonSCForceBible->setEnabled(!BibleHoverClickSearchForceModule.isEmpty());
    // The calls above may run this slot while only some of the boxes are loaded, or not at all if
    // no selection changed. This last call settles the state with all four in place.
    UpdateStudyClickLookupListEnabled();

    // Sync Options
    SOGTVCmt->setChecked(SyncGTVCommentary);
    PrefsCheckRadio(GTVCmtyActionGroup, GTVCmtyAction, 0);
    LoadPrefsChooser(LXModuleSelectButtonSOGTVCommentary, GTVCmtyFavoriteModule, FirstCommentaryModule());
    LXModuleSelectButtonSOGTVCommentary->setEnabled(!CommentaryModules.empty());
    SOGTVOpenVerseGuide->setChecked(SyncGTVVerseGuide);
    PrefsCheckRadio(DblClickWordGroup, DblClickBibleWordAction, 0);
    LoadPrefsChooser(LXModuleSelectButtonSODoubleClickBook, DblClickBibleWordSelectedBook, FirstBookModule());
    LXModuleSelectButtonSODoubleClickBook->setEnabled(!BookModules.empty());
    SOCBDblClickBibleTagGTV->setChecked(DblClickBibleTagGTV);
    SOCBDblClickBibleTagTGuide->setChecked(DblClickBibleTagTGuide);
    SOCBDblClickBibleTagTGuide->setEnabled(DblClickBibleTagGTV);
    SOCBDblClickResourceTopicGuide->setChecked(DblClickResourceTopicGuide);

    // Layout Options
    CheckBoxLayoutCustom->setChecked(!LayoutLocked);
    {
        // Loading never raises the auto-hide warning.
        const QSignalBlocker blocker(LOAllowAutohide);
        LOAllowAutohide->setChecked(AllowAutoHide);
    }
    LOReuseVerseLists->setChecked(ReuseVerseLists);
    LOReuseKJVTSK->setChecked(ReuseTSKRefLists);
    LOReuseKJVTSK->setEnabled(!ReuseVerseLists);
    LabelReuseKJVTSK->setEnabled(!ReuseVerseLists);
    LOReuseResultPanels->setChecked(ReuseResultTrees);
    PrefsCheckRadio(CloneStyleGroup, ClonePanelSpawnStyle, 0);
    CheckBoxMainFormInCustomLayouts->setChecked(IncludeMainFormInCustomLayout);

    // Misc. Options
    PrefsCheckRadio(SearchBibleDefaultGroup, SearchBibleDefault == 0 ? 0 : 1, 1);
    // An unset hook counts as no update site, so the group stays hidden.
    GroupUpdateCheck->setVisible(Hooks().UpdateSiteConfigured && Hooks().UpdateSiteConfigured());
    CheckBoxUpdateCheck->setChecked(UpdateReminder);
    RzSpinEditCheckUpdateInterval->setValue(UpdateReminderInterval);
    CheckBoxClearMRUs->setChecked(ClearMRUs);
    // Inverted: the box asks for the book tag on each new chapter reference, which is what happens
    // when chapters are not consolidated.
    CheckBoxConsolidateChapRefsVerseListCopy->setChecked(!VerseListRefCopyConsolidateChapters);
    CheckBoxForcePlainTextCopy->setChecked(ForcePlainTextCopy);
    CheckBoxUseCopyHotKey->setChecked(HookVersePasteHotKey);
    // Reads the present state from the hook and not from a setting; with no hook the box is simply
    // unticked.
    CheckBoxMOTempBigSplitters->setChecked(Hooks().BigSplitters && Hooks().BigSplitters());
    PrefsCheckRadio(KJVTagGroup, CopyFormatting.KJVTagOverride, 0);

    // Bible Book Abbreviations
    RzEditListBoxBookAbbreviations->clear();
    UpdateBookAbbreviations();
}
