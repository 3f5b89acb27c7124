// The "Search Bible Text" dialog: pages, options, range menus, the word list and the regular-expression check.
#include "tools/search/lxDlg_SearchBible.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "panels/lxModuleShortcutKeys.h"
#include "settings/LXSettings.h"
#include "tools/search/lxDlg_WordList.h"
#include "tools/search/lxSearchSupport.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovTextDropTarget.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box starts unchecked, as Qt makes it, and the parent owns it. The object name repeats the
// member's name, so the widget can be found by it; it has to be Latin-1 text.
QCheckBox *SearchBibleCheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Shared by the five text boxes of the dialog, so that all of them take the same hint style, width
// rule and text drops. showEvent attaches the history later, because the store comes from the main
// form.
TRzMRUComboBox *SearchBibleCombo(QWidget *parent, const char *name, const QString &hint)
{
    auto *combo = new TRzMRUComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->SetTextHint(hint);
    // The width is worked out from the 30 characters set below instead of the longest entry, so
    // one long remembered search can't widen the whole dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(30);
    // Dropped text replaces the box's text, cut to its first 100 characters; the drop is a copy.
    new TovTextDropTarget(combo->lineEdit(),
                          [combo](const QString &text, const QPoint &) { combo->SetText(DroppedTextForBox(text)); });
    return combo;
}

QLabel *SearchBibleNote(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text keeps the line breaks of the notes and shows signs such as those in ^Oh?\b as
    // they are; with automatic detection Qt could take a text for rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Builds all the widgets first and selects a Bible last, because SelectBible writes to the range
// label and to check boxes on several pages. The range group sits below the tabs, not on one of
// them, so a single range serves all four kinds of search.
TFormSearchBible2Dlg::TFormSearchBible2Dlg(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormSearchBible2Dlg"));
    setWindowTitle(QStringLiteral("Search Bible Text"));
    SetHelpContext(1250);
    // The starting range is verse 1 to the last verse of the standard count. It has to be set
    // before SelectBible at the end, which puts this list into the range label.
    FVerseRangeList = {TVerseRange{1, BibleVerseCount}};

    auto *top = new QHBoxLayout();
    LabelSearchIn = new QLabel(QStringLiteral("Search &In:"), this);
    LabelSearchIn->setObjectName(QStringLiteral("LabelSearchIn"));
    LXModuleSelectButton1 = new TLXModuleSelectButton(this);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    LXModuleSelectButton1->SetModuleSelectionTypes({mstBibles});
    LXModuleSelectButton1->SetPopupWidth(434);
    LabelSearchIn->setBuddy(LXModuleSelectButton1);
    top->addWidget(LabelSearchIn);
    top->addWidget(LXModuleSelectButton1, 1);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // The tabs must be added in the order of the sbp constants: State casts the tab index to
    // TSearchBiblePage, and ActiveTextBox and the tooltips below use the constants as indexes. A
    // tab put in between would shift every later page.
    RzPageControl1->addTab(BuildNormalPage(), QStringLiteral("Norma&l Search"));
    RzPageControl1->addTab(BuildProximityPage(), QStringLiteral("&Proximity Search"));
    RzPageControl1->addTab(BuildCharacterStringPage(), QStringLiteral("Character &String Search"));
    RzPageControl1->addTab(BuildRegExPage(), QStringLiteral("&RegEx Search"));
    RzPageControl1->setTabToolTip(
        sbpNormal,
        QStringLiteral("<b>Normal Search:</b><hr>For most searches.<br>Includes word, multiple word, phrase, and "
                       "boolean expresions.<br>Additional options include case matching, wildcards, word "
                       "forms, and fuzzy word matching."));
    RzPageControl1->setTabToolTip(
        sbpProximity, QStringLiteral("<b>Proximity Search</b><hr>Proximity search allows you to locate words "
                                     "or phrases near each other even when separated by verses."));
    RzPageControl1->setTabToolTip(
        sbpCharacterString, QStringLiteral("<b>Character String Search</b><hr>Character string search allows you to "
                                           "search for specific sequences of characters, including letters, spacing, "
                                           "and punctuation."));
    RzPageControl1->setTabToolTip(sbpRegEx, QStringLiteral("<b>RegEx Search</b><hr>Regular Expression search.<br>An "
                                                           "advanced search method which gives you a very high level "
                                                           "of control over match conditions."));
    RzPageControl1->setCurrentIndex(sbpNormal);

    ContentLayout()->setContentsMargins(10, 10, 10, 6);
    ContentLayout()->setSpacing(8);
    ContentLayout()->addLayout(top);
    ContentLayout()->addWidget(RzPageControl1, 1);
    ContentLayout()->addWidget(BuildRangeGroup());

    OKBtn->setText(QStringLiteral("Do Search"));
    QFont bold = OKBtn->font();
    bold.setBold(true);
    OKBtn->setFont(bold);

    ActionSelectModule = new QAction(QStringLiteral("Select Search Module"), this);
    ActionSelectModule->setObjectName(QStringLiteral("ActionSelectModule"));
    ActionSelectModule->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    addAction(ActionSelectModule);
    connect(ActionSelectModule, &QAction::triggered, this, [this] { LXModuleSelectButton1->DoDropDown(QString()); });
    // A choice made on the button goes through SelectBible, so that the range caption and the
    // enabled options follow the new Bible.
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this,
            [this](TLXModuleRef selection) { SelectBible(selection.Bible()); });
    // Lets a module's own shortcut key choose the Bible while the dialog is in use. The first
    // function turns a key into a module, the second hands that module to the button.
    new TModuleShortcutKeyFilter(
        this,
        [this](TShortCut shortcut) {
            bool found = false;
            TLXModuleRef module;
            // The lookup is a hook that may be unset. Then found stays false and an empty
            // reference goes back, the same answer as for a key that belongs to no module. The
            // button's selection types go along, so the search is held to the kinds it offers.
            if (const auto &lookup = ModuleSelectButtonHooks().ShortcutLookup)
                lookup(LXModuleSelectButton1, LXModuleSelectButton1->ModuleSelectionTypes(), shortcut, found, module);
            return found ? module : TLXModuleRef();
        },
        [this](TLXModuleRef module) { LXModuleSelectButton1->DoModuleSelect(module); });
    resize(560, 560);
    // Must come after all the Build calls, since it uses their widgets. ReferenceBible may be null
    // here; the caption is then blank and the options that depend on the Bible are disabled.
    // showEvent selects again each time the dialog appears.
    SelectBible(ReferenceBible);
}

// Defined here and not in the class, because TVerseLinkRegex and TDlgWordList are complete types
// in this file, and deleting them through their smart pointers needs that.
TFormSearchBible2Dlg::~TFormSearchBible2Dlg() = default;

// Needs the dialog as the owner of MethodButtons, while the visible widgets belong to the page. No
// search method is checked here, so checkedId() is -1 until showEvent checks smAll on the first
// show.
QWidget *TFormSearchBible2Dlg::BuildNormalPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetNormal"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        new QLabel(QStringLiteral("Specify the words, phrase, or boolean expression to search for:"), page));
    auto *row = new QHBoxLayout();
    RzMRUComboBoxSearchString =
        SearchBibleCombo(page, "RzMRUComboBoxSearchString", QStringLiteral("Type search words here."));
    ButtonWordList = new QPushButton(QStringLiteral("View &Word List..."), page);
    ButtonWordList->setObjectName(QStringLiteral("ButtonWordList"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the search box could
    // open the word list instead of starting the search.
    ButtonWordList->setAutoDefault(false);
    row->addWidget(RzMRUComboBoxSearchString, 1);
    row->addWidget(ButtonWordList);
    layout->addLayout(row);

    RadioGroupMethod = new QGroupBox(QStringLiteral("Search Method"), page);
    RadioGroupMethod->setObjectName(QStringLiteral("RadioGroupMethod"));
    MethodButtons = new QButtonGroup(this);
    auto *methods = new QVBoxLayout(RadioGroupMethod);
    const QStringList captions = {QStringLiteral("Find verses with ALL of the words specified"),
                                  QStringLiteral("Find verses with ANY of the words specified"),
                                  QStringLiteral("Find verses with the exact PHRASE specified"),
                                  QStringLiteral("Find verses matching the BOOLEAN EXPRESSION specified")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], RadioGroupMethod);
        // The id is the caption's position, and State casts it to TSearchMethod. The captions must
        // therefore stay in the order of that enumeration; swapping two of them would run the
        // wrong kind of search without an error.
        MethodButtons->addButton(button, i);
        methods->addWidget(button);
    }
    layout->addWidget(RadioGroupMethod);

    auto *options = new QGroupBox(QStringLiteral("Search Options"), page);
    options->setObjectName(QStringLiteral("GroupBoxOptions"));
    auto *grid = new QGridLayout(options);
    CheckBoxCase = SearchBibleCheckBox(options, "CheckBoxCase", QStringLiteral("Match case"));
    CheckBoxWOCOnly = SearchBibleCheckBox(options, "CheckBoxWOCOnly", QStringLiteral("Words of Christ only"));
    CheckBoxStemming =
        SearchBibleCheckBox(options, "CheckBoxStemming", QStringLiteral("Find all word forms (English stemming)"));
    CheckBoxFootnotes =
        SearchBibleCheckBox(options, "CheckBoxFootnotes", QStringLiteral("Include footnotes in search, if any"));
    CheckBoxFuzzy =
        SearchBibleCheckBox(options, "CheckBoxFuzzy", QStringLiteral("Find close word matches (fuzzy matches)"));
    CheckBoxConsonantsOnly =
        SearchBibleCheckBox(options, "CheckBoxConsonantsOnly", QStringLiteral("Consonant search (for Hebrew texts)"));
    CheckBoxSubstring = SearchBibleCheckBox(
        options, "CheckBoxSubstring", QStringLiteral("\"Substring\" search (partial word matches, same as *word*)"));
    grid->addWidget(CheckBoxCase, 0, 0);
    grid->addWidget(CheckBoxWOCOnly, 0, 1);
    grid->addWidget(CheckBoxStemming, 1, 0);
    grid->addWidget(CheckBoxFootnotes, 1, 1);
    grid->addWidget(CheckBoxFuzzy, 2, 0);
    grid->addWidget(CheckBoxConsonantsOnly, 2, 1);
    grid->addWidget(CheckBoxSubstring, 3, 0, 1, 2);
    layout->addWidget(options);
    layout->addStretch(1);
    connect(ButtonWordList, &QPushButton::clicked, this, &TFormSearchBible2Dlg::ShowWordList);
    return page;
}

// Has two text boxes instead of one, which is why ActiveTextBox gives null for this page and
// AddHistoryOfActivePage treats it separately. Its option boxes are its own and aren't linked to
// those of the normal page.
QWidget *TFormSearchBible2Dlg::BuildProximityPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetProximity"));
    auto *layout = new QGridLayout(page);
    RzMRUComboBoxProxPrimary =
        SearchBibleCombo(page, "RzMRUComboBoxProxPrimary",
                         QStringLiteral("Type primary words, phrase in quotes, or boolean expression here."));
    RzMRUComboBoxProxSecondary =
        SearchBibleCombo(page, "RzMRUComboBoxProxSecondary",
                         QStringLiteral("Type secondary words, phrase in quotes, or boolean expression here."));
    LabelWithin = new QLabel(QStringLiteral("Within"), page);
    RzSpinEditProxNVerses = new QSpinBox(page);
    RzSpinEditProxNVerses->setObjectName(QStringLiteral("RzSpinEditProxNVerses"));
    // The range is enforced by the spin box, so State can pass on the value, from 1 to 256,
    // without a check of its own.
    RzSpinEditProxNVerses->setRange(1, 256);
    RzSpinEditProxNVerses->setValue(5);
    LabelProxVerses = new QLabel(page);
    LabelProxVerses->setObjectName(QStringLiteral("LabelProxVerses"));
    layout->addWidget(new QLabel(QStringLiteral("Find:"), page), 0, 0);
    layout->addWidget(RzMRUComboBoxProxPrimary, 0, 1, 1, 3);
    layout->addWidget(LabelWithin, 1, 0);
    layout->addWidget(RzSpinEditProxNVerses, 1, 1);
    layout->addWidget(LabelProxVerses, 1, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("of:"), page), 2, 0);
    layout->addWidget(RzMRUComboBoxProxSecondary, 2, 1, 1, 3);

    auto *chapters = new QGroupBox(QStringLiteral("Chapter Boundaries"), page);
    chapters->setObjectName(QStringLiteral("RadioGroupProxChap"));
    ProxChapterButtons = new QButtonGroup(this);
    auto *chapterLayout = new QVBoxLayout(chapters);
    const QStringList captions = {QStringLiteral("Find within N verses in same chapter."),
                                  QStringLiteral("Find within same chapter."),
                                  QStringLiteral("Ignore chapter boundaries.")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i], chapters);
        // Ids 0, 1 and 2 follow the captions: 0 counts verses inside a chapter, 1 takes the whole
        // chapter, 2 ignores chapters. UpdateProximityLabels tests for 1 and State hands the id on
        // as it is, so a new caption belongs at the end.
        ProxChapterButtons->addButton(button, i);
        chapterLayout->addWidget(button);
    }
    // One button is checked from the start, so checkedId() gives a real item when
    // UpdateProximityLabels runs a few lines below.
    ProxChapterButtons->button(0)->setChecked(true);
    layout->addWidget(chapters, 3, 0, 1, 4);
    CheckBoxProxMatchCase = SearchBibleCheckBox(page, "CheckBoxProxMatchCase", QStringLiteral("Match case"));
    CheckBoxProxStemming =
        SearchBibleCheckBox(page, "CheckBoxProxStemming", QStringLiteral("Find all word forms (English stemming)"));
    CheckBoxProxFuzzy =
        SearchBibleCheckBox(page, "CheckBoxProxFuzzy", QStringLiteral("Find close word matches (fuzzy matches)"));
    CheckBoxProxWOC = SearchBibleCheckBox(page, "CheckBoxProxWOC", QStringLiteral("Words of Christ only"));
    layout->addWidget(CheckBoxProxMatchCase, 4, 0, 1, 2);
    layout->addWidget(CheckBoxProxWOC, 4, 2, 1, 2);
    layout->addWidget(CheckBoxProxStemming, 5, 0, 1, 2);
    layout->addWidget(CheckBoxProxFuzzy, 5, 2, 1, 2);
    layout->setRowStretch(6, 1);
    layout->setColumnStretch(3, 1);
    // idClicked comes from a user's click, not from setChecked. Code that changes the choice has
    // to call UpdateProximityLabels itself, as the next line does for the starting state.
    connect(ProxChapterButtons, &QButtonGroup::idClicked, this, &TFormSearchBible2Dlg::UpdateProximityLabels);
    UpdateProximityLabels();
    return page;
}

// Its three check boxes are read into the String fields of the state, apart from the boxes with
// the same captions on other pages. A tick for "Match case" here has no effect on the normal page.
QWidget *TFormSearchBible2Dlg::BuildCharacterStringPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetCharacterString"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Specify an exact character sequence to search for:"), page));
    RzMRUComboBoxCharacterString =
        SearchBibleCombo(page, "RzMRUComboBoxCharacterString", QStringLiteral("Type character string here."));
    layout->addWidget(RzMRUComboBoxCharacterString);
    CheckBoxStringSearchMatchCase =
        SearchBibleCheckBox(page, "CheckBoxStringSearchMatchCase", QStringLiteral("Match case"));
    CheckBoxStringSearchItalBrackets =
        SearchBibleCheckBox(page, "CheckBoxStringSearchItalBrackets",
                            QStringLiteral("Place italics in [brackets] and keep bracket characters"));
    CheckBoxStringSearchWOC =
        SearchBibleCheckBox(page, "CheckBoxStringSearchWOC", QStringLiteral("Words of Christ only"));
    layout->addWidget(CheckBoxStringSearchMatchCase);
    layout->addWidget(CheckBoxStringSearchItalBrackets);
    layout->addWidget(CheckBoxStringSearchWOC);
    layout->addWidget(SearchBibleNote(
        page,
        QStringLiteral("A character string search looks for an exact sequence of characters in each verse, "
                       "including spacing and punctuation.\n\nHint: if you only want to perform a phrase search, it "
                       "is better to use the Normal Search tab and select the Exact Phrase search method.")));
    layout->addStretch(1);
    return page;
}

// Ties the pattern box to CheckRegEx, so that a faulty expression is marked while it is being
// typed and not first when the search runs.
QWidget *TFormSearchBible2Dlg::BuildRegExPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetRegEx"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Specify the regular expression:"), page));
    auto *row = new QHBoxLayout();
    RzMRUComboBoxRegex = SearchBibleCombo(page, "RzMRUComboBoxRegex", QStringLiteral("Type regular expression here."));
    // A fixed-width font makes blanks, brackets and backslashes in a pattern easier to tell apart.
    RzMRUComboBoxRegex->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LabelRegexError = new QLabel(QStringLiteral("\u2022"), page);
    LabelRegexError->setObjectName(QStringLiteral("LabelRegexError"));
    LabelRegexError->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelRegexError->setToolTip(QStringLiteral("Invalid RegEx"));
    // Hidden at first, since nothing has been typed yet. From then on CheckRegEx alone shows or
    // hides the mark and changes its tooltip.
    LabelRegexError->hide();
    row->addWidget(RzMRUComboBoxRegex, 1);
    row->addWidget(LabelRegexError);
    layout->addLayout(row);
    CheckBoxRegexMatchCase = SearchBibleCheckBox(page, "CheckBoxRegexMatchCase", QStringLiteral("Match case"));
    CheckBoxRegexItalBrackets = SearchBibleCheckBox(
        page, "CheckBoxRegexItalBrackets", QStringLiteral("Place italics in [brackets] and keep bracket characters"));
    CheckBoxRegexRemovePS =
        SearchBibleCheckBox(page, "CheckBoxRegexRemovePS", QStringLiteral("Remove pre- and post-scripts from verses"));
    // The one option of the dialog that is ticked at the start. With pre- and post-scripts
    // removed, an anchor such as ^ meets the verse's own first word and not a heading before it.
    CheckBoxRegexRemovePS->setChecked(true);
    CheckBoxRegexWOC = SearchBibleCheckBox(page, "CheckBoxRegexWOC", QStringLiteral("Words of Christ only"));
    for (QCheckBox *box : {CheckBoxRegexMatchCase, CheckBoxRegexItalBrackets, CheckBoxRegexRemovePS, CheckBoxRegexWOC})
        layout->addWidget(box);
    layout->addWidget(SearchBibleNote(
        page,
        QStringLiteral("RegEx Search allows you to specify a \"regular expression\" to find in verses. This is an "
                       "advanced feature. Please see the help file for details.\n\nFind all verses that start with "
                       "the word Oh: ^Oh\\b\nFind all verses that start with the word O or Oh: ^Oh?\\b")));
    layout->addStretch(1);
    connect(RzMRUComboBoxRegex, &QComboBox::editTextChanged, this, &TFormSearchBible2Dlg::CheckRegEx);
    return page;
}

// Makes the label, buttons and menus for the range. Every choice ends in SetVerseRangeList, which
// keeps the list and its caption in step.
QGroupBox *TFormSearchBible2Dlg::BuildRangeGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Search Range: "), this);
    group->setObjectName(QStringLiteral("GroupBoxSearchRange"));
    auto *layout = new QVBoxLayout(group);
    RzLabelRange = new QLabel(group);
    RzLabelRange->setObjectName(QStringLiteral("RzLabelRange"));
    RzLabelRange->setTextFormat(Qt::PlainText);
    // An ignored width keeps a long list of references from pushing the dialog wider. The label
    // takes the room it is given, and UpdateRangeLabel cuts the text to fit.
    RzLabelRange->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = RzLabelRange->font();
    bold.setBold(true);
    RzLabelRange->setFont(bold);
    layout->addWidget(RzLabelRange);
    auto *buttons = new QHBoxLayout();
    ButtonAll = new QPushButton(QStringLiteral("&All"), group);
    ButtonOT = new QPushButton(QStringLiteral("&Old Testament"), group);
    ButtonNT = new QPushButton(QStringLiteral("&New Testament"), group);
    ButtonBook = new QToolButton(group);
    ButtonBook->setText(QStringLiteral("&Book"));
    ButtonCustom = new QToolButton(group);
    ButtonCustom->setText(QStringLiteral("&Custom"));
    PopupMenuBook = new QMenu(this);
    PopupMenuBook->setObjectName(QStringLiteral("PopupMenuBook"));
    PopupMenuCustom = new QMenu(this);
    PopupMenuCustom->setObjectName(QStringLiteral("PopupMenuCustom"));
    for (QToolButton *button : {ButtonBook, ButtonCustom}) {
        // The menu opens at once on a press, as these two buttons have no action of their own.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    ButtonBook->setMenu(PopupMenuBook);
    ButtonCustom->setMenu(PopupMenuCustom);
    // The same care as for the word list button: Enter has to stay with "Do Search" and not change
    // the range.
    for (QPushButton *button : {ButtonAll, ButtonOT, ButtonNT})
        button->setAutoDefault(false);
    buttons->addWidget(ButtonAll);
    buttons->addWidget(ButtonOT);
    buttons->addWidget(ButtonNT);
    buttons->addWidget(ButtonBook);
    buttons->addWidget(ButtonCustom);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    ActionManualCustomSearchRange = new QAction(QStringLiteral("Manually enter search range..."), this);
    ActionManualCustomSearchRange->setObjectName(QStringLiteral("ActionManualCustomSearchRange"));
    ActionManualCustomSearchRange->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
    // The action must belong to the dialog for its shortcut to work before the "Custom" menu has
    // been opened; BuildCustomMenu adds it to the menu only then.
    addAction(ActionManualCustomSearchRange);
    ActionEditCustomRanges = new QAction(QStringLiteral("Edit pre-defined ranges..."), this);
    ActionEditCustomRanges->setObjectName(QStringLiteral("ActionEditCustomRanges"));

    // Asks at the time of the click, not when the dialog is built, so a change of the reference
    // Bible is followed. With no reference Bible the standard verse count stands in.
    const auto referenceCount = [] { return ReferenceBible ? ReferenceBible->NumberOfVerses() : BibleVerseCount; };
    connect(ButtonAll, &QPushButton::clicked, this, [this, referenceCount] {
        SetVerseRangeList({TVerseRange{1, referenceCount()}});
    });
    // Both ends are fixed numbers, so unlike "All" and "New Testament" this range doesn't depend
    // on which reference Bible is loaded.
    connect(ButtonOT, &QPushButton::clicked, this, [this] {
        SetVerseRangeList({TVerseRange{1, OldTestamentLastVerse}});
    });
    // The end is the reference Bible's last verse, so verses it numbers beyond the standard count
    // fall inside this range.
    connect(ButtonNT, &QPushButton::clicked, this, [this, referenceCount] {
        SetVerseRangeList({TVerseRange{NewTestamentFirstVerse, referenceCount()}});
    });
    // Both menus are filled each time they are about to open. That way the book list fits the
    // Bible selected by then, and edited presets show up without any notice to the dialog.
    connect(PopupMenuBook, &QMenu::aboutToShow, this, &TFormSearchBible2Dlg::BuildBookMenu);
    connect(PopupMenuCustom, &QMenu::aboutToShow, this, &TFormSearchBible2Dlg::BuildCustomMenu);
    connect(ActionManualCustomSearchRange, &QAction::triggered, this, &TFormSearchBible2Dlg::ManualCustomSearchRange);
    connect(ActionEditCustomRanges, &QAction::triggered, this, [] {
        // Does nothing if the helper isn't there. The result needs no handling here, as the custom
        // menu is built again from the presets the next time it opens.
        if (BibleInfoHelperIntf)
            BibleInfoHelperIntf->BIHConfigurePresetRanges();
    });
    return group;
}

// --- Bible and request

TSearchBibleDialogState TFormSearchBible2Dlg::State() const
{
    // Takes the values of all four pages, whichever is in front; Page tells the reader which of
    // them count. The copy holds plain values, so the request can be worked out without touching a
    // widget.
    TSearchBibleDialogState state;
    state.Page = TSearchBiblePage(RzPageControl1->currentIndex());
    state.Bible = FBible;
    state.Ranges = FVerseRangeList;
    state.NormalText = RzMRUComboBoxSearchString->Text();
    // Relies on a method being checked, which showEvent sees to. Before the first show the id
    // would be -1, which matches no button.
    state.Method = TSearchMethod(MethodButtons->checkedId());
    state.MatchCase = CheckBoxCase->isChecked();
    state.WordsOfChristOnly = CheckBoxWOCOnly->isChecked();
    state.Stemming = CheckBoxStemming->isChecked();
    state.Footnotes = CheckBoxFootnotes->isChecked();
    state.Fuzzy = CheckBoxFuzzy->isChecked();
    state.ConsonantsOnly = CheckBoxConsonantsOnly->isChecked();
    state.Substring = CheckBoxSubstring->isChecked();
    state.ProximityPrimary = RzMRUComboBoxProxPrimary->Text();
    state.ProximitySecondary = RzMRUComboBoxProxSecondary->Text();
    state.ProximityVerses = RzSpinEditProxNVerses->value();
    state.ProximityChapterItem = ProxChapterButtons->checkedId();
    state.ProximityMatchCase = CheckBoxProxMatchCase->isChecked();
    state.ProximityStemming = CheckBoxProxStemming->isChecked();
    state.ProximityFuzzy = CheckBoxProxFuzzy->isChecked();
    state.ProximityWordsOfChrist = CheckBoxProxWOC->isChecked();
    state.CharacterString = RzMRUComboBoxCharacterString->Text();
    state.StringMatchCase = CheckBoxStringSearchMatchCase->isChecked();
    state.StringKeepBrackets = CheckBoxStringSearchItalBrackets->isChecked();
    state.StringWordsOfChrist = CheckBoxStringSearchWOC->isChecked();
    state.RegEx = RzMRUComboBoxRegex->Text();
    state.RegexMatchCase = CheckBoxRegexMatchCase->isChecked();
    state.RegexKeepBrackets = CheckBoxRegexItalBrackets->isChecked();
    state.RegexRemovePScripts = CheckBoxRegexRemovePS->isChecked();
    state.RegexWordsOfChrist = CheckBoxRegexWOC->isChecked();
    return state;
}

// Starts no search: the rules that turn dialog values into a request are all in
// BibleSearchRequest, and this passes it a fresh snapshot on each call.
TLXBibleSearchDataStruct TFormSearchBible2Dlg::GetSearchDataStruct() const
{
    return BibleSearchRequest(State());
}

// The one way to change the Bible, whether from the button, a shortcut key or showEvent. Null is
// allowed. The verse ranges are kept; just their caption is written anew, in the wording of the
// new Bible.
void TFormSearchBible2Dlg::SelectBible(TLXBibleModule *value)
{
    // Set first, because both UpdateRangeLabel and EnableOptions read FBible and not the
    // parameter.
    FBible = value;
    LXModuleSelectButton1->SetModule(value);
    UpdateRangeLabel();
    EnableOptions();
}

// Allows an option where the Bible has something for it to work on: footnotes, red letters, Hebrew
// text or English words. With no Bible, all the boxes handled here are disabled. Ticks are left
// alone, so a choice is still there when a suitable Bible comes back; State reads the tick and not
// the enabled state.
void TFormSearchBible2Dlg::EnableOptions()
{
    const bool redLetter = FBible && FBible->HasRedletters();
    CheckBoxFootnotes->setEnabled(FBible && FBible->HasFootnotes());
    // "Words of Christ only" exists once on each page, and all four boxes depend on the same
    // red-letter data.
    for (QCheckBox *box : {CheckBoxWOCOnly, CheckBoxProxWOC, CheckBoxStringSearchWOC, CheckBoxRegexWOC})
        box->setEnabled(redLetter);
    CheckBoxConsonantsOnly->setEnabled(FBible && FBible->HasHebrew());
    CheckBoxStemming->setEnabled(FBible && !FBible->NonEnglish());
}

// Takes the list as it comes, without a check for empty. The callers that parse text, the preset
// items and the manual entry, turn away an empty result before they get here.
void TFormSearchBible2Dlg::SetVerseRangeList(const TVerseRangeList &value)
{
    FVerseRangeList = value;
    UpdateRangeLabel();
}

// Builds the caption from the verse list each time and keeps it whole in FRangeCaption. The label
// shows a shortened copy and the tooltip the full text, so nothing is lost when the dialog is
// narrow. Without a Bible there is no one to word the references, and the caption is empty.
void TFormSearchBible2Dlg::UpdateRangeLabel()
{
    FRangeCaption = FBible ? FBible->ReadableVerseRefs(FVerseRangeList, true, true, true, true) : QString();
    // The floor of 50 pixels covers a label that hasn't been laid out yet or is very narrow: a
    // width of 20 is treated as 50, a width of 400 stays 400.
    RzLabelRange->setText(
        RzLabelRange->fontMetrics().elidedText(FRangeCaption, Qt::ElideRight, std::max(RzLabelRange->width(), 50)));
    RzLabelRange->setToolTip(FRangeCaption);
}

// The shortened text fits one width only, so it has to be cut again from the full caption whenever
// the dialog changes size.
void TFormSearchBible2Dlg::resizeEvent(QResizeEvent *event)
{
    TovDlg_Base::resizeEvent(event);
    UpdateRangeLabel();
}

void TFormSearchBible2Dlg::UpdateProximityLabels()
{
    const int item = ProxChapterButtons->checkedId();
    // Item 1 searches the whole chapter, where a number of verses has no meaning. Items 0 and 2
    // both use the number. The spin box is just disabled, so its value is still there when the
    // user switches back.
    const bool versesCount = item != 1;
    LabelWithin->setEnabled(versesCount);
    RzSpinEditProxNVerses->setEnabled(versesCount);
    LabelProxVerses->setEnabled(versesCount);
    LabelProxVerses->setText(ProximityVersesLabel(item));
}

// Runs on every change of the pattern text. It informs and doesn't block: "Do Search" stays
// enabled with a faulty pattern.
void TFormSearchBible2Dlg::CheckRegEx()
{
    QString hint;
    if (CheckRegExPattern(RzMRUComboBoxRegex->Text(), hint)) {
        LabelRegexError->hide();
        // Drops the old message, so that a hint about an earlier pattern can't outlive its error.
        LabelRegexError->setToolTip(QString());
    } else {
        LabelRegexError->setToolTip(hint);
        LabelRegexError->show();
    }
}

// --- ranges

TVerseLinkRegex &TFormSearchBible2Dlg::Parser()
{
    // The parser is kept between calls and made anew when ReferenceBible points to another Bible,
    // because it is bound to the one it was built with. ReferenceBible is dereferenced here and
    // must not be null; BuildCustomMenu and ManualCustomSearchRange test it first.
    if (!FParser || FParserBible != ReferenceBible) {
        FParser = std::make_unique<TVerseLinkRegex>(*ReferenceBible, true, QStringList(), false, false, true, true);
        // These settings live in the parser object, so they have to be repeated for each new one;
        // set anywhere else, they would be lost with the next change of the reference Bible.
        FParser->OutOfRangeChapters = pehAllow;
        FParser->OutOfRangeVerses = pehAllow;
        FParser->PartialFullChapters = pehAllow;
        FParser->AllowBookSpans = true;
        FParserBible = ReferenceBible;
    }
    return *FParser;
}

void TFormSearchBible2Dlg::BuildBookMenu()
{
    // Without clearing, each opening would add another grid below the last one. With no Bible the
    // menu stays empty.
    PopupMenuBook->clear();
    if (!FBible)
        return;
    TlxMenuGrid *grid = AddBookGridMenu(PopupMenuBook, *FBible);
    grid->setObjectName(QStringLiteral("BookGrid"));
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this](int index) {
        // Grid items count from 0 and books from 1, so the first item is book 1 and item 39 is
        // book 40.
        const int book = index + 1;
        // No book has 255 chapters and no chapter 255 verses (the longest, Psalm 119, has 176), so
        // 255:255 stands for the end of the book. This saves looking up the real last chapter and
        // verse.
        SetVerseRangeList({TVerseRange{FBible->GetVerseNum(book, 1, 1), FBible->GetVerseNum(book, 255, 255)}});
    });
}

void TFormSearchBible2Dlg::BuildCustomMenu()
{
    // Deletes the items the menu made itself, the presets and separators. The manual and edit
    // actions belong to the dialog, so they survive and can be added again below.
    PopupMenuCustom->clear();
    PopupMenuCustom->addAction(ActionManualCustomSearchRange);
    // The two named separators enclose the presets, which lets that part of the menu be found by
    // object name.
    PopupMenuCustom->addSeparator()->setObjectName(QStringLiteral("SearchRangeBreakStart"));
    // Presets are parsed against the reference Bible, so without one they are left out; the manual
    // and edit entries still appear.
    if (ReferenceBible) {
        for (const QString &text : PredefinedBibleSearchRanges) {
            // A preset that is just a hyphen is a dividing line and must not reach the parser,
            // which would make a disabled item of it.
            if (text == QStringLiteral("-")) {
                PopupMenuCustom->addSeparator();
                continue;
            }
            QString caption, references;
            const TVerseRangeList ranges = ParseLabeledReferences(Parser(), text, caption, references);
            QAction *item = PopupMenuCustom->addAction(PresetRangeMenuCaption(caption, references));
            // A preset whose references can't be read stays visible but disabled, so the user can
            // see which entry needs editing.
            item->setEnabled(!ranges.empty());
            // Keeps a copy of the text, not a reference into the preset list, which may change
            // before the click. The text is parsed again at that moment, so the ranges match the
            // reference Bible then in use.
            connect(item, &QAction::triggered, this, [this, text] {
                QString label, refs;
                const TVerseRangeList chosen = ParseLabeledReferences(Parser(), text, label, refs);
                // The item was enabled from the earlier parse. Should the second one find nothing,
                // the present range stays as it is.
                if (!chosen.empty())
                    SetVerseRangeList(chosen);
            });
        }
    }
    PopupMenuCustom->addSeparator()->setObjectName(QStringLiteral("SearchRangeBreakEnd"));
    PopupMenuCustom->addAction(ActionEditCustomRanges);
}

// Reached from the menu and from Alt+M. Both cancelling and an unreadable entry leave the present
// range unchanged.
void TFormSearchBible2Dlg::ManualCustomSearchRange()
{
    if (!ReferenceBible)
        return;
    TovTextPromptRequest request;
    request.Caption = QStringLiteral("Enter Bible search range");
    request.Prompt = QStringLiteral("Enter a custom range or list of ranges.");
    // The prompt opens with the present range, worded by the reference Bible and not the selected
    // one, because the parser that reads the answer is bound to the reference Bible too.
    request.Value = ReferenceBible->ReadableVerseRefs(FVerseRangeList, false, true, true, true);
    QString text = request.Value;
    if (!ovTextPrompt(this, request, text))
        return;
    TVerseLinkRegex &parser = Parser();
    parser.ParseFullAndPartialLow(ToParseTextEx(text, text.size(), false, '~'), false);
    const TVerseRangeList ranges = parser.GetAllParsedVerseRanges();
    // The parser is shared with the preset menu and lives on, so its results are cleared once the
    // ranges have been copied out.
    parser.Clear();
    // One message and back to the dialog, without a second prompt; the user has to open the entry
    // again.
    if (ranges.empty()) {
        ShowSearchMessage(this,
                          QStringLiteral("Verse range(s) not recognized. Enter verse range(s) in this format:\nGe-Ex; "
                                         "Mt-Joh; 1Jo-3Jo; Psalm 119"));
        return;
    }
    SetVerseRangeList(ranges);
}

// --- word list

void TFormSearchBible2Dlg::ShowWordList()
{
    // Made on first use and then kept while the search dialog is open, so a second look reuses the
    // window. hideEvent frees it. It has no parent, so the smart pointer is its sole owner.
    if (!FDlgWordList)
        FDlgWordList = std::make_unique<TDlgWordList>(nullptr);
    // A list that already shows this Bible is left untouched; title and Bible are changed
    // together, so the heading can't name another Bible than the one listed.
    if (FDlgWordList->Bible != FBible) {
        FDlgWordList->setWindowTitle((FBible ? FBible->ShortTitle() : QString()) + QStringLiteral(" Word List"));
        FDlgWordList->Bible = FBible;
    }
    FDlgWordList->ShowModal();
    const QString word = FDlgWordList->SelectedWord();
    // No word was picked, so the search text stays as it was.
    if (word.isEmpty())
        return;
    QString text = RzMRUComboBoxSearchString->Text();
    // Puts in one blank where it is needed: "grace" and "mercy" give "grace mercy", "grace " gets
    // no second blank, and an empty box becomes just "mercy".
    if (!text.isEmpty() && !text.endsWith(u' '))
        text += u' ';
    RzMRUComboBoxSearchString->SetText(text + word);
}

// --- showing and hiding

TRzMRUComboBox *TFormSearchBible2Dlg::ActiveTextBox() const
{
    switch (RzPageControl1->currentIndex()) {
    case sbpNormal:
        return RzMRUComboBoxSearchString;
    case sbpCharacterString:
        return RzMRUComboBoxCharacterString;
    case sbpRegEx:
        return RzMRUComboBoxRegex;
    // The proximity page has two boxes and no single answer. Callers must be ready for null:
    // showEvent then sets no focus, and AddHistoryOfActivePage doesn't ask for that page.
    default:
        return nullptr;
    }
}

// Prepares each use of the dialog: histories, a search method, the Bible and the focus. Texts,
// options, page and range aren't reset here, so they last from one use to the next.
void TFormSearchBible2Dlg::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // Paired with the call in hideEvent, which passes false; a way out that skipped that call
    // would leave the main form in the state set here.
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QString(), true);
    TRzRegIniFile *store = MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
    // Each box has its own history name, so a pattern doesn't turn up among the normal searches.
    // The names are keys in the stored settings: after a renaming, the user's earlier entries
    // would no longer be found.
    const std::vector<std::pair<TRzMRUComboBox *, QString>> histories = {
        {RzMRUComboBoxSearchString, QStringLiteral("SearchBible")},
        {RzMRUComboBoxProxPrimary, QStringLiteral("SearchBibleProximityPrimary")},
        {RzMRUComboBoxProxSecondary, QStringLiteral("SearchBibleProximitySecondary")},
        {RzMRUComboBoxCharacterString, QStringLiteral("SearchBibleCharacterString")},
        {RzMRUComboBoxRegex, QStringLiteral("SearchBibleRegex")}};
    for (const auto &[combo, id] : histories) {
        // Attaches the store once and again only if it has changed, so showing the dialog
        // repeatedly doesn't set up the same history anew.
        if (combo->MruRegIniFile() != store)
            combo->SetMruStore(store, QStringLiteral("MRUs"), id);
    }
    // True before a first choice has been made; later shows keep the user's method.
    if (MethodButtons->checkedId() < 0)
        MethodButtons->button(smAll)->setChecked(true);
    // A caller can set ForceModule before showing the dialog, and that Bible goes before the
    // user's setting. Otherwise the reference Bible is the fallback, replaced by the last searched
    // Bible for setting 0 or the main form's current Bible for setting 1.
    if (!ForceModule) {
        ForceModule = ReferenceBible;
        if (SearchBibleDefault == 0) {
            // The title may belong to a Bible that is no longer found; the reference Bible then
            // stays selected.
            if (TLXBibleModule *last = FindBibleByShortTitle(LastSearchedVersion))
                ForceModule = last;
        } else if (SearchBibleDefault == 1 && MainFormIntf && MainFormIntf->FrameBible() &&
                   MainFormIntf->FrameBible()->CurrentBible()) {
            ForceModule = MainFormIntf->FrameBible()->CurrentBible();
        }
    }
    SelectBible(ForceModule);
    // Valid for one show. Left set, it would override the user's setting at every later opening.
    ForceModule = nullptr;
    if (TRzMRUComboBox *box = ActiveTextBox()) {
        box->setFocus(Qt::OtherFocusReason);
        // With the old text selected, typing replaces it, while a press of Enter repeats the last
        // search.
        box->lineEdit()->selectAll();
    }
    // The chapter choice may have been set by code since the last show, which sends no idClicked,
    // so the label is brought up to date here.
    UpdateProximityLabels();
}

// Stores the text of the page in front and leaves the others out, since text on a page that wasn't
// used for the search is no entry for its history.
void TFormSearchBible2Dlg::AddHistoryOfActivePage()
{
    if (RzPageControl1->currentIndex() == sbpProximity) {
        RzMRUComboBoxProxPrimary->UpdateMRUList();
        RzMRUComboBoxProxSecondary->UpdateMRUList();
    } else if (TRzMRUComboBox *box = ActiveTextBox()) {
        box->UpdateMRUList();
    }
}

void TFormSearchBible2Dlg::hideEvent(QHideEvent *event)
{
    // Frees the word list with each closing, so its window isn't held while the dialog is out of
    // use; ShowWordList makes a new one when asked.
    FDlgWordList.reset();
    // Not tied to the result below: the text is remembered after a cancel as well as after a
    // search.
    AddHistoryOfActivePage();
    // A cancelled dialog doesn't change the last searched Bible. The short title is kept rather
    // than a pointer, and showEvent looks it up again when SearchBibleDefault is 0.
    if (ModalResult() == mrOk && FBible)
        LastSearchedVersion = FBible->ShortTitle();
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QString(), false);
    TovDlg_Base::hideEvent(event);
}
