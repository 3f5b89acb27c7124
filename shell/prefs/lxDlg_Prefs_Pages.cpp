// The preferences pages of fonts and colours, tab appearance, the two link pages, verse widgets, verse-list defaults
// and additional options: their controls and their loading from the settings.
#include "shell/prefs/lxDlg_Prefs.h"

#include "audio/BibleAudioPlayer.h"
#include "engine/bible/LX5Bible.h"
#include "panels/lxModuleTabBar.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "shell/prefs/LXTabAppearance.h"
#include "shell/prefs/PrefsModuleChoosers.h"
#include "shell/prefs/PrefsPageWidgets.h"
#include "uikit/lxColorComboBox.h"

#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <cstdlib>

namespace {

// The verse-widget symbols, in list order.
constexpr char16_t WidgetSymbols[] = {117, 118, 122, 169, 170, 171, 172, 173, 174, 203, 204,
                                      33,  38,  63,  74,  76,  75,  78,  79,  85,  89};
// Must equal the number of entries in WidgetSymbols. LoadPanelPages uses it as the upper bound for
// a stored WidgetIndex, and that index is a position in the list. A new symbol therefore belongs
// at the end, with this count raised by one; inserting or reordering would make stored indexes
// show a different symbol.
constexpr int WidgetSymbolCount = 21;

// Line heights in list order, as stored (percent; 0 normal).
constexpr int LineHeights[] = {0, 100, 110, 120, 130, 140, 150, 175, 200};

// The box is created without a parent. It gets one when the caller puts it into a page's layout,
// and Qt then deletes it with the page. The name must be plain Latin-1 because it is converted
// with fromLatin1.
QFontComboBox *NewFontBox(const char *name)
{
    auto *box = new QFontComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxVisibleItems(10);
    return box;
}

// Ownership works as in NewFontBox: the caller has to place the box in a layout for it to gain a
// parent. No colour is set here; the Load methods do that through LoadPrefsColor.
TLXColorComboBox *NewColorBox(const char *name)
{
    auto *box = new TLXColorComboBox;
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void SetFontBox(QFontComboBox *box, const QString &family)
{
    // An unknown or absurd name shows as typed text; it is written back unchanged unless the user picks one.
    box->setCurrentFont(QFont(family));
    // Must come after setCurrentFont, because selecting a font can itself rewrite the edit field.
    // In the reverse order a family that is not installed would lose its stored name.
    box->setEditText(family);
}

} // namespace

// Creates the controls in display order but gives them no stored values; LoadFontsColorsAndTabs
// does that later and dereferences these pointers, so this method has to run first. Each group
// follows one pattern: a heading, then PrefsRow calls, then PrefsEndRows to close the rows before
// the next heading starts.
void TDlgPrefs::BuildFontsColorsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppFontsColors, QStringLiteral("Fonts and Colors"), 1540));
    PrefsHeading(page, QStringLiteral("Default text settings"));
    FCDefaultTextFont = NewFontBox("FCDefaultTextFont");
    PrefsRow(page, QStringLiteral("Font:"), FCDefaultTextFont);
    // The lower bound 6 appears again as the last argument of PrefsSelectSize in
    // LoadFontsColorsAndTabs. Change both together, here and for the pop-up and tab size lists.
    FCDefaultTextSize = PrefsSizeList("FCDefaultTextSize", 6, 35);
    PrefsRow(page, QStringLiteral("Size:"), FCDefaultTextSize);
    FCDefaultTextColor = NewColorBox("FCDefaultTextColor");
    PrefsRow(page, QStringLiteral("Text Color:"), FCDefaultTextColor);
    FCDefaultTextBackground = NewColorBox("FCDefaultTextBackground");
    PrefsRow(page, QStringLiteral("Background:"), FCDefaultTextBackground);
    FCDefaultLinkColor = NewColorBox("FCDefaultLinkColor");
    PrefsRow(page, QStringLiteral("Link Color:"), FCDefaultLinkColor);
    FCDefaultSearchHighlightColor = NewColorBox("FCDefaultSearchHighlightColor");
    PrefsRow(page, QStringLiteral("Search Highlight:"), FCDefaultSearchHighlightColor);
    CheckBoxUnderlineLinks = new QCheckBox(QStringLiteral("Underline Links"));
    CheckBoxUnderlineLinks->setObjectName(QStringLiteral("CheckBoxUnderlineLinks"));
    PrefsRow(page, QString(), CheckBoxUnderlineLinks);
    CBLineSpacing = new QComboBox;
    CBLineSpacing->setObjectName(QStringLiteral("CBLineSpacing"));
    // These nine captions run parallel to the nine entries of LineHeights, since loading selects a
    // row by its position in that array: row 7 is "1.75" here and 175 there. PrefsLineHeightOfText
    // can turn each caption back into the same number, so a new caption must stay a plain decimal
    // with a point.
    CBLineSpacing->addItems({QStringLiteral("Normal"), QStringLiteral("1.0"), QStringLiteral("1.1"),
                             QStringLiteral("1.2"), QStringLiteral("1.3"), QStringLiteral("1.4"), QStringLiteral("1.5"),
                             QStringLiteral("1.75"), QStringLiteral("2")});
    PrefsRow(page, QStringLiteral("Line Height:"), CBLineSpacing);
    PrefsEndRows(page);

    PrefsHeading(page, QStringLiteral("Bible margin, Strong's links, and Bible Panel active verse"));
    ComboBoxMarginFontPct = new QComboBox;
    ComboBoxMarginFontPct->setObjectName(QStringLiteral("ComboBoxMarginFontPct"));
    // Produces six items, "50%" to "100%". Loading looks up the stored percentage by building the
    // same text, so the two patterns must stay identical.
    for (int pct = 50; pct <= 100; pct += 10)
        ComboBoxMarginFontPct->addItem(QStringLiteral("%1%").arg(pct));
    // Index 3 is "80%" (50, 60, 70, 80). It stays selected when the stored percentage is not in
    // the list, for instance 75, because loading changes the row only on a match.
    ComboBoxMarginFontPct->setCurrentIndex(3);
    PrefsRow(page, QStringLiteral("Margin Font Size:"), ComboBoxMarginFontPct);
    FCCommentaryLinkColor = NewColorBox("FCCommentaryLinkColor");
    PrefsRow(page, QStringLiteral("Commentary Link:"), FCCommentaryLinkColor);
    FCBookRefLinkColor = NewColorBox("FCBookRefLinkColor");
    PrefsRow(page, QStringLiteral("Book Ref. Link:"), FCBookRefLinkColor);
    FCFootnotesColor = NewColorBox("FCFootnotesColor");
    PrefsRow(page, QStringLiteral("Footnotes:"), FCFootnotesColor);
    FCStrongsLinkColor = NewColorBox("FCStrongsLinkColor");
    PrefsRow(page, QStringLiteral("Strong's Link:"), FCStrongsLinkColor);
    FCVerseWidgetColor = NewColorBox("FCVerseWidgetColor");
    PrefsRow(page, QStringLiteral("Verse Widgets:"), FCVerseWidgetColor);
    FCCBHighlightBiblePanelActiveVerse = new QCheckBox(QStringLiteral("Highlight Active Verse:"));
    FCCBHighlightBiblePanelActiveVerse->setObjectName(QStringLiteral("FCCBHighlightBiblePanelActiveVerse"));
    FCActiveVerseBackgroundColor = NewColorBox("FCActiveVerseBackgroundColor");
    {
        // This row has a check box where the others have a text label, so it is added directly to
        // the form instead of through PrefsRow. The form is found through the "lxForm" property of
        // the page layout. The block must stay between the PrefsRow calls of this group and its
        // PrefsEndRows, so that there is a form to find and it is the right one.
        auto *form = qobject_cast<QFormLayout *>(page->property("lxForm").value<QObject *>());
        form->addRow(FCCBHighlightBiblePanelActiveVerse, FCActiveVerseBackgroundColor);
    }
    PrefsEndRows(page);

    PrefsHeading(page, QStringLiteral("Pop-up verse text and tooltips"));
    FCPopupFont = NewFontBox("FCPopupFont");
    PrefsRow(page, QStringLiteral("Font:"), FCPopupFont);
    FCPopupTextSize = PrefsSizeList("FCPopupTextSize", 6, 30);
    PrefsRow(page, QStringLiteral("Size:"), FCPopupTextSize);
    FCPopupTextColor = NewColorBox("FCPopupTextColor");
    PrefsRow(page, QStringLiteral("Text Color:"), FCPopupTextColor);
    FCPopupBackground = NewColorBox("FCPopupBackground");
    PrefsRow(page, QStringLiteral("Background:"), FCPopupBackground);
    PrefsEndRows(page);

    PrefsHeading(page, QStringLiteral("Set fonts and colors for each panel"));
    PrefsText(page, QStringLiteral("You may override the default font and color properties for each panel type."));
    auto *row = new QHBoxLayout;
    RzURLLabelIndividualPanels = new QLabel(QStringLiteral("Set individual panel properties..."));
    RzURLLabelIndividualPanels->setObjectName(QStringLiteral("RzURLLabelIndividualPanels"));
    RzURLLabelIndividualPanels->setCursor(Qt::PointingHandCursor);
    // The palette is copied from the label, so only the text colour differs from the normal look.
    // The colour is the dialog's own highlight colour, which makes the label look like a link and
    // follow the theme in force when the page is built.
    QPalette linkPalette = RzURLLabelIndividualPanels->palette();
    linkPalette.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    RzURLLabelIndividualPanels->setPalette(linkPalette);
    // A QLabel has no clicked signal, so mouse events on it reach the dialog through its event
    // filter. The tool button beside it is a real button and is connected to PanelPropsClick in
    // the usual way.
    RzURLLabelIndividualPanels->installEventFilter(this);
    PaintBoxPanelPropertiesInfo = new QToolButton;
    PaintBoxPanelPropertiesInfo->setObjectName(QStringLiteral("PaintBoxPanelPropertiesInfo"));
    PaintBoxPanelPropertiesInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    PaintBoxPanelPropertiesInfo->setAutoRaise(true);
    PaintBoxPanelPropertiesInfo->setToolTip(
        QStringLiteral("You currently have one or more panels using custom settings."));
    connect(PaintBoxPanelPropertiesInfo, &QToolButton::clicked, this, &TDlgPrefs::PanelPropsClick);
    row->addWidget(RzURLLabelIndividualPanels);
    row->addWidget(PaintBoxPanelPropertiesInfo);
    row->addStretch();
    page->addLayout(row);
}

// Builds two pages that hold no settings, just links that call OpenPage for another page. Nothing
// has to be loaded for them.
void TDlgPrefs::BuildLinkPages()
{
    QVBoxLayout *tabs = PrefsPageLayout(AddPage(ppLibraryTabs, QStringLiteral("Library Tabs"), 1530));
    PrefsText(tabs, QStringLiteral("Library tabs are the tabs above the Bible, Book and Commentary panels that switch "
                                   "between the modules of your library."));
    connect(PrefsLink(tabs, QStringLiteral("Choose which library tabs are visible")), &QPushButton::clicked, this,
            [this] { OpenPage(ppVisibleTabs); });
    connect(PrefsLink(tabs, QStringLiteral("Configure the appearance of library tabs")), &QPushButton::clicked, this,
            [this] { OpenPage(ppTabAppearance); });

    QVBoxLayout *panels =
        PrefsPageLayout(AddPage(ppBibleVersePanels, QStringLiteral("Bible and Verse List Panels"), 1530));
    PrefsText(panels, QStringLiteral("Settings specific to Bible and Verse List Panels:"));
    // Each entry gives a target page, the link caption and an explanation below it. A null
    // explanation, as for Additional Options, means that the link stands alone. The texts go
    // through fromLatin1, so they must not contain characters outside Latin-1.
    const std::pair<TPrefsPage, std::pair<const char *, const char *>> links[] = {
        {ppMarginLinks, {"Margin Links", "Choose which Book and Commentary modules can be linked in the margin area."}},
        {ppVerseWidgets,
         {"Verse Widgets", "Configure Verse Widgets, the special icons that appear below verse reference tags in "
                           "Bible and Verse List panels."}},
        {ppVerseListDefaults,
         {"New Verse List Panel Default Settings",
          "When a new Verse List panel is created, these settings control how it is configured."}},
        {ppAdditionalOptions, {"Additional Options", nullptr}},
    };
    for (const auto &[target, texts] : links) {
        // The lambda below runs long after this function has returned and the links array is gone,
        // so it needs its own copy of the page code. The named copy is also required because C++17
        // does not let a lambda capture a structured binding.
        const TPrefsPage page = target;
        connect(PrefsLink(panels, QString::fromLatin1(texts.first)), &QPushButton::clicked, this,
                [this, page] { OpenPage(page); });
        if (texts.second)
            PrefsText(panels, QString::fromLatin1(texts.second));
    }
}

// Builds the tab controls and a live sample below them. A change to any of these controls leads to
// UpdateTabSample, which reads them all again and restyles the sample. A further control on this
// page needs its own connection at the end, or the sample would not follow it.
void TDlgPrefs::BuildTabAppearancePage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppTabAppearance, QStringLiteral("Tab Appearance"), 1550));
    DLrzTabsFont = NewFontBox("DLrzTabsFont");
    PrefsRow(page, QStringLiteral("Font:"), DLrzTabsFont);
    DLrzTabsFontSize = PrefsSizeList("DLrzTabsFontSize", 6, 16);
    PrefsRow(page, QStringLiteral("Size:"), DLrzTabsFontSize);
    CErzTabFontColor = NewColorBox("CErzTabFontColor");
    PrefsRow(page, QStringLiteral("Color:"), CErzTabFontColor);
    PrefsEndRows(page);
    PrefsHeading(page, QStringLiteral("Tab Shape"));
    // The ids 0 to 4 are the stored values of RzTabsStyle and are also passed to the tab bar as
    // its style, so captions may be reworded but ids must keep their meaning.
    TabShapeGroup = PrefsRadios(page, this, "TabShapeGroup",
                                {{0, QStringLiteral("Square Corners")},
                                 {1, QStringLiteral("Single Slant")},
                                 {2, QStringLiteral("Double Slant")},
                                 {3, QStringLiteral("Cut Corner")},
                                 {4, QStringLiteral("Rounded Corners")}});
    PrefsHeading(page, QStringLiteral("Tab Color"));
    DLrzActiveTabColor = NewColorBox("DLrzActiveTabColor");
    PrefsRow(page, QStringLiteral("Active:"), DLrzActiveTabColor);
    DLrzInactiveTabsColor = NewColorBox("DLrzInactiveTabsColor");
    PrefsRow(page, QStringLiteral("Inactive:"), DLrzInactiveTabsColor);
    DLrzCorrespondingTabsColor = NewColorBox("DLrzCorrespondingTabsColor");
    PrefsRow(page, QStringLiteral("Corresponding:\n(see help)"), DLrzCorrespondingTabsColor);
    PrefsEndRows(page);
    PrefsHeading(page, QStringLiteral("Alignment"));
    // One group of three stands for two stored flags: id 2 is RzTabsSingleLine, id 1 is
    // RzTabsStatic, and id 0 means that neither is set. LoadFontsColorsAndTabs and UpdateTabSample
    // both depend on this mapping.
    TabAlignGroup = PrefsRadios(page, this, "TabAlignGroup",
                                {{0, QStringLiteral("Normal Multi-Row (active tab is always on the bottom)")},
                                 {1, QStringLiteral("Static Multi-Row (tabs don't move)")},
                                 {2, QStringLiteral("Single Row")}});
    PrefsHeading(page, QStringLiteral("User Module Tabs"));
    CheckBoxUserModuleIcon = PrefsCheck(page, "CheckBoxUserModuleIcon",
                                        QStringLiteral("Show pen icon on tabs for user (editable) modules."));
    PrefsHeading(page, QStringLiteral("Sample (shows what your changes above will look like)"));
    RzTabControlSample = new TlxModuleTabBar;
    RzTabControlSample->setObjectName(QStringLiteral("RzTabControlSample"));
    // The order matters to UpdateTabSample. The captions form two sets of three, so a tab and its
    // counterpart are three places apart ("Item B" at 1, "Tab B" at 4), and the two user modules
    // sit at 2 and 5, where the pen icon is drawn.
    for (const char *caption : {"Item A", "Item B", "User1 C", "Tab A", "Tab B", "User2 C"})
        RzTabControlSample->AddModuleTab(QString::fromLatin1(caption));
    // The first tab is selected before TabChange is connected, so this call does not start an
    // update while the page is still being built.
    RzTabControlSample->SetTabIndex(0);
    page->addWidget(RzTabControlSample, 0, Qt::AlignLeft);
    connect(RzTabControlSample, &TlxModuleTabBar::TabChange, this, &TDlgPrefs::UpdateTabSample);
    // The cast gives both elements the type QComboBox pointer. A braced list in a range-based for
    // needs one common element type, and DLrzTabsFont is a QFontComboBox.
    for (QComboBox *box : {static_cast<QComboBox *>(DLrzTabsFont), DLrzTabsFontSize})
        connect(box, &QComboBox::currentIndexChanged, this, &TDlgPrefs::UpdateTabSample);
    for (TLXColorComboBox *box :
         {CErzTabFontColor, DLrzActiveTabColor, DLrzInactiveTabsColor, DLrzCorrespondingTabsColor})
        connect(box, &TLXColorComboBox::ColorChanged, this, &TDlgPrefs::UpdateTabSample);
    // idClicked reports user clicks alone, so checking a radio button from code during loading
    // does not emit it. The index signal of the combo boxes and toggled of the check box do fire
    // on changes made from code, which is why UpdateTabSample also tests FLoading.
    connect(TabShapeGroup, &QButtonGroup::idClicked, this, &TDlgPrefs::UpdateTabSample);
    connect(TabAlignGroup, &QButtonGroup::idClicked, this, &TDlgPrefs::UpdateTabSample);
    connect(CheckBoxUserModuleIcon, &QCheckBox::toggled, this, &TDlgPrefs::UpdateTabSample);
}

// Rebuilds the whole sample from the current controls, not from the stored settings, so the user
// sees choices that have not been saved. It works in a fixed order: colours and icons for each
// tab, then the overall style, then the size, which depends on both.
void TDlgPrefs::UpdateTabSample()
{
    // While settings are being loaded, each control that changes would trigger a redraw from a
    // half-filled page. Updates skipped here are not made up later, so the sample stays as it was
    // until this runs again with FLoading false.
    if (FLoading)
        return;
    // The values are assigned by position: text, active, inactive, corresponding. They have to
    // follow the order in which TLXTabColors declares its members, since swapping two would still
    // compile.
    const TLXTabColors colors{PrefsColor(CErzTabFontColor), PrefsColor(DLrzActiveTabColor),
                              PrefsColor(DLrzInactiveTabsColor), PrefsColor(DLrzCorrespondingTabsColor)};
    RzTabControlSample->SetSampleColors(colors);
    const int current = RzTabControlSample->TabIndex();
    for (int tab = 0; tab < RzTabControlSample->count(); ++tab) {
        // With tab 1 selected, tab 4 is three places away and gets the corresponding colour, while
        // 0, 2, 3 and 5 are inactive. With tab 5 selected, its counterpart is tab 2. The active
        // test comes first, and as there are six tabs exactly one can be at distance 3.
        const TColor color = tab == current                 ? colors.RzTabsActiveColor
                             : std::abs(tab - current) == 3 ? colors.RzTabsCorrespondingColor
                                                            : colors.RzTabsInactiveColor;
        RzTabControlSample->SetTabColor(tab, color);
        const bool pen = CheckBoxUserModuleIcon->isChecked() && (tab == 2 || tab == 5);
        // The empty QIcon is needed as well: it removes the pen from tabs 2 and 5 when the user
        // clears the check box again.
        RzTabControlSample->setTabIcon(tab, pen ? style()->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon());
    }
    TLXTabAppearance appearance;
    appearance.FontName = DLrzTabsFont->currentFont().family();
    // The 6 repeats the lower bound with which the size list was built.
    appearance.FontSize = PrefsSelectedSize(DLrzTabsFontSize, 6, RzTabsFontSize);
    appearance.TextColor = colors.RzTabsTextColor;
    appearance.Style = PrefsCheckedCode(TabShapeGroup, 0);
    // checkedId returns -1 when no button is checked. Both this flag and Static are then false,
    // which is the normal multi-row layout of id 0.
    appearance.SingleLine = TabAlignGroup->checkedId() == 2;
    appearance.Static = TabAlignGroup->checkedId() == 1;
    appearance.ScaleUp = ScaleUpControls;
    // Must precede the measuring below, because font, size and shape determine how wide each tab
    // is. Measuring first would give the sample the dimensions of the previous style.
    StyleModuleTabBar(RzTabControlSample, appearance);
    // The sample is as wide as its first four tabs, so that its six tabs show how the rows behave, and as high as
    // all its rows.
    int width = 0;
    // The bound of 4 relies on the six tabs added in BuildTabAppearancePage. With fewer than four
    // tabs the loop would ask for the width of tabs that do not exist.
    for (int tab = 0; tab < 4; ++tab)
        width += RzTabControlSample->TabWidth(tab);
    // The height is asked for after the width is final, since the width decides how many rows the
    // tabs need. Fixing both keeps the page layout from stretching the bar, which would change the
    // rows.
    RzTabControlSample->setFixedSize(width, RzTabControlSample->heightForWidth(width));
    RzTabControlSample->update();
}

// Builds the five action widgets, three commentary rows and the size choice. LoadPanelPages fills
// them in and may disable the Play box.
void TDlgPrefs::BuildVerseWidgetsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppVerseWidgets, QStringLiteral("Verse Widgets"), 1716));
    PrefsText(page, QStringLiteral("Verse Widgets are displayed under the Bible reference tag in Bible and Verse List "
                                   "panels (but do not appear in paragraph mode)."));
    PrefsHeading(page, QStringLiteral("Action Widgets"));
    // Makes one row and returns its check box, so the caller can store it in a member. The box
    // shows the symbol alone and the description is a separate label, because a QCheckBox does not
    // wrap its text. A click on the description therefore does not toggle the box. The page
    // pointer is captured by value.
    auto widget = [page](const char *name, char16_t symbol, const QString &label) {
        auto *row = new QHBoxLayout;
        auto *box = new QCheckBox(QString(QChar(symbol)));
        box->setObjectName(QString::fromLatin1(name));
        row->addWidget(box);
        auto *text = new QLabel(label);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        page->addLayout(row);
        return box;
    };
    CheckBoxWidgetPlay =
        widget("CheckBoxWidgetPlay", u'u',
               QStringLiteral("Play Bible audio. Requires supported Bible audio files. See Help for details."));
    CheckBoxWidgetSync = widget("CheckBoxWidgetSync", u'v',
                                QStringLiteral("Set active verse and perform \"Go To Verse\" actions from the Sync "
                                               "Options section (left)."));
    CheckBoxWidgetTopic = widget("CheckBoxWidgetTopic", u'z', QStringLiteral("Topic and Verse Guide"));
    CheckBoxWidgetCopy = widget("CheckBoxWidgetCopy", u'\u00a9', QStringLiteral("Copy Verse(s)"));
    CheckBoxWidgetRelated = widget("CheckBoxWidgetRelated", u'\u00aa', QStringLiteral("Find Related Verses"));
    PrefsHeading(page, QStringLiteral("Favorite Commentaries"));
    PrefsText(page, QStringLiteral("You can include up to three commentary widgets. Commentary widgets work much like "
                                   "Bible margin links, with a few additional special properties, and are very useful "
                                   "for user-editable commentaries. See Help for details."));
    // Array indexes run from 0 to 2, but the visible numbers and object names run from 1 to 3:
    // index 0 is CheckBoxCmtyWidget1, CBCmtyWidget1 and LXModuleSelectButtonWidgetCmty1. Code that
    // finds a control by object name must add one.
    for (int index = 0; index < 3; ++index) {
        auto *row = new QHBoxLayout;
        CheckBoxCmtyWidget[index] = new QCheckBox(QString::number(index + 1));
        CheckBoxCmtyWidget[index]->setObjectName(QStringLiteral("CheckBoxCmtyWidget%1").arg(index + 1));
        CBCmtyWidget[index] = new QComboBox;
        CBCmtyWidget[index]->setObjectName(QStringLiteral("CBCmtyWidget%1").arg(index + 1));
        for (char16_t symbol : WidgetSymbols)
            CBCmtyWidget[index]->addItem(QString(QChar(symbol)));
        LXModuleSelectButtonWidgetCmty[index] =
            NewPrefsChooser("LXModuleSelectButtonWidgetCmty", TLXModuleSelectionTypes{mstCommentaries});
        // Replaces the common name passed to NewPrefsChooser, which would otherwise be the same
        // for all three choosers.
        LXModuleSelectButtonWidgetCmty[index]->setObjectName(
            QStringLiteral("LXModuleSelectButtonWidgetCmty%1").arg(index + 1));
        // The lambda takes this local pointer by value, since index will have moved on by the time
        // the signal arrives. Choosing a commentary switches its widget on, which saves the user a
        // second click; clearing the box leaves the chosen module in place.
        QCheckBox *box = CheckBoxCmtyWidget[index];
        connect(LXModuleSelectButtonWidgetCmty[index], &TLXModuleSelectButton::ModuleSelected, this,
                [box](TLXModuleRef) { box->setChecked(true); });
        row->addWidget(CheckBoxCmtyWidget[index]);
        row->addWidget(CBCmtyWidget[index]);
        row->addWidget(LXModuleSelectButtonWidgetCmty[index], 1);
        page->addLayout(row);
    }
    PrefsHeading(page, QStringLiteral("Widget Size"));
    // The ids are the stored values of VerseWidgetSize, and 0 is also what LoadPanelPages passes
    // as the fallback.
    WidgetSizeGroup = PrefsRadios(page, this, "WidgetSizeGroup",
                                  {{0, QStringLiteral("Proportional to Font Size")},
                                   {1, QStringLiteral("Small")},
                                   {2, QStringLiteral("Medium")},
                                   {3, QStringLiteral("Large")}});
}

// Builds the defaults for new verse lists. Two module choosers here depend on another control: the
// compare chooser on its check box, and the KJV-TSK chooser on the radio group. The connections
// keep them in step while the user works, and LoadPanelPages sets the same states explicitly.
void TDlgPrefs::BuildVerseListDefaultsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppVerseListDefaults, QStringLiteral("Verse List Defaults"), 1731));
    PrefsText(page,
              QStringLiteral("When a new Verse List is opened (from a Bible search, etc.), these settings "
                             "determine the initial configuration. (Changes take effect on next new Verse List.)"));
    PrefsHeading(page, QStringLiteral("Verse List margin area (Full View only)"));
    VLDFootnotes = PrefsCheck(page, "VLDFootnotes", QStringLiteral("Show Footnotes (if any)"));
    VLDCmtLinks = PrefsCheck(page, "VLDCmtLinks", QStringLiteral("Show Commentary Links"));
    VLDBookLinks = PrefsCheck(page, "VLDBookLinks", QStringLiteral("Show Book Reference Links"));
    VLDUserCmtLinks = PrefsCheck(page, "VLDUserCmtLinks", QStringLiteral("Show Edit User Commentary Links"));
    PrefsHeading(page, QStringLiteral("Other display mode options"));
    auto *compare = new QHBoxLayout;
    VLDCompareMode = new QCheckBox(QStringLiteral("Compare Mode (Full View Only):"));
    VLDCompareMode->setObjectName(QStringLiteral("VLDCompareMode"));
    LXModuleSelectButtonVLDCompare =
        NewPrefsChooser("LXModuleSelectButtonVLDCompare", TLXModuleSelectionTypes{mstBibles});
    compare->addWidget(VLDCompareMode);
    compare->addWidget(LXModuleSelectButtonVLDCompare, 1);
    page->addLayout(compare);
    // toggled is emitted when the state really changes, not on each setChecked call. The
    // connection alone therefore does not establish the right initial state.
    connect(VLDCompareMode, &QCheckBox::toggled, LXModuleSelectButtonVLDCompare, &QWidget::setEnabled);
    VLDBarGraph = PrefsCheck(page, "VLDBarGraph", QStringLiteral("Show Bar Graph (for Bible search results)"));
    PrefsHeading(page, QStringLiteral("Concordance View options"));
    VLDConcordanceByDefault = PrefsCheck(page, "VLDConcordanceByDefault",
                                         QStringLiteral("For Bible search results, always begin in Concordance View."));
    VLDConcordanceWidgets =
        PrefsCheck(page, "VLDConcordanceWidgets", QStringLiteral("Show Verse Widgets in Concordance View."));
    PrefsHeading(page, QStringLiteral("KJV-TSK Verse Lists"));
    KJVTSKGroup =
        PrefsRadios(page, this, "KJVTSKGroup",
                    {{0, QStringLiteral("Display KJV-TSK cross-reference lists using only the KJV-TSK module.")},
                     {1, QStringLiteral("Display KJV-TSK cross-reference lists using this module:")}});
    LXModuleSelectButtonKJVTSKVerseLists =
        NewPrefsChooser("LXModuleSelectButtonKJVTSKVerseLists", TLXModuleSelectionTypes{mstBibles});
    page->addWidget(LXModuleSelectButtonKJVTSKVerseLists);
    // Switching the choice emits idToggled twice, once for the button going off and once for the
    // one going on. The handler ignores both arguments and asks the group which id is checked, so
    // either signal leads to the same result.
    connect(KJVTSKGroup, &QButtonGroup::idToggled, this,
            [this](int, bool) { LXModuleSelectButtonKJVTSKVerseLists->setEnabled(KJVTSKGroup->checkedId() == 1); });
    connect(PrefsLink(page, QStringLiteral("See the Layout Options page for additional KJV-TSK settings.")),
            &QPushButton::clicked, this, [this] { OpenPage(ppLayoutOptions); });
}

// Builds mostly independent check boxes and radio groups. The ids and codes given here are the
// stored values or are mapped from them in LoadPanelPages, so captions can change freely while
// numbers cannot.
void TDlgPrefs::BuildAdditionalOptionsPage()
{
    QVBoxLayout *page = PrefsPageLayout(AddPage(ppAdditionalOptions, QStringLiteral("Additional Options"), 1732));
    PrefsHeading(page, QStringLiteral("Additional Bible Panel Settings"));
    // Entries are selected by code through PrefsSelectCode, not by row, so the number in each pair
    // is what has to match BibleTableWhitespaceLevel.
    ComboBoxBibleWhitespaceLevel = PrefsCodeList("ComboBoxBibleWhitespaceLevel", {{0, QStringLiteral("Compact")},
                                                                                  {1, QStringLiteral("Low")},
                                                                                  {2, QStringLiteral("Normal")},
                                                                                  {3, QStringLiteral("High")}});
    PrefsRow(page, QStringLiteral("Bible column spacing:"), ComboBoxBibleWhitespaceLevel);
    PrefsEndRows(page);
    CheckBoxPrevChap = PrefsCheck(page, "CheckBoxPrevChap",
                                  QStringLiteral("Include \"Previous Chapter\" link at beginning of chapter."));
    CheckBoxNextChap =
        PrefsCheck(page, "CheckBoxNextChap", QStringLiteral("Include \"Next Chapter\" link at end of chapter."));
    // The caption is the opposite of the stored flag: a tick means that ShowParaMarks is false.
    // LoadPanelPages negates the flag for this reason, and any code that reads the box has to
    // negate it too.
    CheckBoxHidePilcrows = PrefsCheck(page, "CheckBoxHidePilcrows", QStringLiteral("Hide Paragraph Markers \u00b6"));
    CheckBoxParaModeNewlines =
        PrefsCheck(page, "CheckBoxParaModeNewlines", QStringLiteral("Newline Every Verse in Paragraph Mode"));
    PrefsHeading(page, QStringLiteral("Display of Italicization in Bible Text"));
    ItalicsGroup = PrefsRadios(page, this, "ItalicsGroup",
                               {{0, QStringLiteral("Normal (Italicized)")},
                                {1, QStringLiteral("Bracketed")},
                                {2, QStringLiteral("None (No Italicization)")}});
    PrefsHeading(page, QStringLiteral("Additional Bible and Verse List Settings"));
    auto *woc = new QHBoxLayout;
    CheckBoxWOC = new QCheckBox(QStringLiteral("Color words of Christ (supported modules only):"));
    CheckBoxWOC->setObjectName(QStringLiteral("CheckBoxWOC"));
    RzColorEditWOC = NewColorBox("RzColorEditWOC");
    CheckBoxWOCBold = new QCheckBox(QStringLiteral("Bold"));
    CheckBoxWOCBold->setObjectName(QStringLiteral("CheckBoxWOCBold"));
    woc->addWidget(CheckBoxWOC);
    woc->addWidget(RzColorEditWOC);
    woc->addWidget(CheckBoxWOCBold);
    woc->addStretch();
    page->addLayout(woc);
    // Bold is tied to the colouring option and is greyed out without it. Its tick is kept while it
    // is disabled, so it returns when colouring is switched on again.
    connect(CheckBoxWOC, &QCheckBox::toggled, CheckBoxWOCBold, &QWidget::setEnabled);
    CheckBoxBoldUserLinks =
        PrefsCheck(page, "CheckBoxBoldUserLinks",
                   QStringLiteral("Use bold type for user-editable resource links in the Bible margin."));
    CheckBoxFullBookNameTags =
        PrefsCheck(page, "CheckBoxFullBookNameTags",
                   QStringLiteral("Use full book names in verse tags instead of abbreviations."));
    PrefsHeading(page, QStringLiteral("When Lectrix starts, set Bible panel to:"));
    StartupVerseGroup = PrefsRadios(
        page, this, "StartupVerseGroup",
        {{0, QStringLiteral("Most recently viewed verse.")}, {1, QStringLiteral("Proverbs chapter of the day.")}});
    PrefsHeading(page, QStringLiteral("Strong's Linking (KJVSL)"));
    StrongsInlineGroup = PrefsRadios(page, this, "StrongsInlineGroup",
                                     {{0, QStringLiteral("Display Strong's Links as Reverse Interlinear")},
                                      {1, QStringLiteral("Display Strong's Links Inline")}});
    CheckBoxStrongsWords = PrefsCheck(page, "CheckBoxStrongsWords",
                                      QStringLiteral("Show Strong's Numbers as Lexicon Words (Root Forms)."));
    PrefsHeading(page, QStringLiteral("Optional Hyphenation of Compound Names (KJV)"));
    PrefsText(page, QStringLiteral("Tubal-cain becomes Tubalcain, Bar-jona becomes Barjona, etc. See Help for more "
                                   "details."));
    CheckBoxRemoveOptionalHyphenationKJV =
        PrefsCheck(page, "CheckBoxRemoveOptionalHyphenationKJV",
                   QStringLiteral("Remove optional hyphenation of compound names. (KJV)"));
}

// Copies the stored settings into the controls of the Fonts and Colors and Tab Appearance pages,
// so both Build methods must have run. Many of these calls emit change signals; the tab controls
// are connected to UpdateTabSample, which ignores them while FLoading is set. The sample itself is
// not refreshed here.
void TDlgPrefs::LoadFontsColorsAndTabs()
{
    // The profile defaults are fetched once and handed to LoadPrefsColor next to each stored
    // colour. The stored colour and its default must name the same field of matching structures,
    // as nothing would flag a mismatched pair of colours.
    const TPropertiesBaseColors baseDefaults = TLXColorProfile::DefaultProfileBaseColors();
    const TPropertiesResourceViewBibleColors bibleDefaults = TLXColorProfile::DefaultProfileBibleColors();
    const TLXMiscColors miscDefaults = TLXColorProfile::DefaultMiscColors();
    const TLXTabColors tabDefaults = TLXColorProfile::DefaultProfileTabColors();
    SetFontBox(FCDefaultTextFont, DefaultFontName);
    PrefsSelectSize(FCDefaultTextSize, DefaultFontSize, 6);
    LoadPrefsColor(FCDefaultTextColor, DefaultColors.TextColor, baseDefaults.TextColor);
    LoadPrefsColor(FCDefaultTextBackground, DefaultColors.BackgroundColor, baseDefaults.BackgroundColor);
    LoadPrefsColor(FCDefaultLinkColor, DefaultColors.LinkColor, baseDefaults.LinkColor);
    LoadPrefsColor(FCDefaultSearchHighlightColor, MiscColors.KeyHilightColor, miscDefaults.KeyHilightColor);
    CheckBoxUnderlineLinks->setChecked(UnderlineLinks);
    // Row 0, "Normal", is both the match for 0 and the result for a height that is not listed, so
    // the search can start at row 1. A stored 150 selects row 6, "1.5"; a stored 115 matches
    // nothing and shows as "Normal".
    int lineRow = 0;
    for (int row = 1; row < int(std::size(LineHeights)); ++row)
        if (LineHeights[row] == LineHeight)
            lineRow = row;
    CBLineSpacing->setCurrentIndex(lineRow);
    // A stored size that is not listed keeps what the list showed before.
    if (const int row = ComboBoxMarginFontPct->findText(QStringLiteral("%1%").arg(MarginFontPct)); row >= 0)
        ComboBoxMarginFontPct->setCurrentIndex(row);
    // The four link and footnote colours come from the Bible view's own properties, whereas the
    // verse widget and active verse colours of the same group on the page are kept in MiscColors.
    const TPropertiesResourceViewBibleColors &bible = BibleViewProperties.BibleColors;
    LoadPrefsColor(FCCommentaryLinkColor, bible.CommentLinkColor, bibleDefaults.CommentLinkColor);
    LoadPrefsColor(FCBookRefLinkColor, bible.DictLinkColor, bibleDefaults.DictLinkColor);
    LoadPrefsColor(FCFootnotesColor, bible.FootnotesColor, bibleDefaults.FootnotesColor);
    LoadPrefsColor(FCStrongsLinkColor, bible.StrongsLinkColor, bibleDefaults.StrongsLinkColor);
    LoadPrefsColor(FCVerseWidgetColor, MiscColors.VerseWidgetColor, miscDefaults.VerseWidgetColor);
    FCCBHighlightBiblePanelActiveVerse->setChecked(HighlightBiblePanelActiveVerse);
    LoadPrefsColor(FCActiveVerseBackgroundColor, MiscColors.ActiveBibleVerseBGColor,
                   miscDefaults.ActiveBibleVerseBGColor);
    SetFontBox(FCPopupFont, ToolTipFontName);
    PrefsSelectSize(FCPopupTextSize, ToolTipFontSize, 6);
    LoadPrefsColor(FCPopupTextColor, MiscColors.ToolTipTextColor, miscDefaults.ToolTipTextColor);
    LoadPrefsColor(FCPopupBackground, MiscColors.ToolTipBGColor, miscDefaults.ToolTipBGColor);
    UpdateIndividualPrefsLink();

    SetFontBox(DLrzTabsFont, RzTabsFont);
    PrefsSelectSize(DLrzTabsFontSize, RzTabsFontSize, 6);
    LoadPrefsColor(CErzTabFontColor, TabColors.RzTabsTextColor, tabDefaults.RzTabsTextColor);
    PrefsCheckRadio(TabShapeGroup, RzTabsStyle, 0);
    LoadPrefsColor(DLrzActiveTabColor, TabColors.RzTabsActiveColor, tabDefaults.RzTabsActiveColor);
    LoadPrefsColor(DLrzInactiveTabsColor, TabColors.RzTabsInactiveColor, tabDefaults.RzTabsInactiveColor);
    LoadPrefsColor(DLrzCorrespondingTabsColor, TabColors.RzTabsCorrespondingColor,
                   tabDefaults.RzTabsCorrespondingColor);
    // Turns the two flags back into one id. RzTabsSingleLine is tested first, so if both flags are
    // set the result is 2, single row, and the static setting does not show.
    PrefsCheckRadio(TabAlignGroup, RzTabsSingleLine ? 2 : RzTabsStatic ? 1 : 0, 0);
    CheckBoxUserModuleIcon->setChecked(UserTabIcon);
}

// Fills in the Verse Widgets, Verse List Defaults and Additional Options pages, which must have
// been built. Where one control enables another, the enabled state is set here directly as well,
// because the connected signal stays silent if the loaded value equals the one already shown.
void TDlgPrefs::LoadPanelPages()
{
    // Verse Widgets
    const bool timing = BAP_HasVerseTiming();
    // Without verse timing the box is greyed out and unticked even if the stored setting is on. An
    // unticked box is therefore not proof that the user turned the option off, which matters to
    // code that writes the setting back.
    CheckBoxWidgetPlay->setEnabled(timing);
    CheckBoxWidgetPlay->setChecked(timing && IncludePlayButtonOnVerseBibleView);
    CheckBoxWidgetSync->setChecked(VerseWidgetSync);
    CheckBoxWidgetTopic->setChecked(VerseWidgetTVG);
    CheckBoxWidgetCopy->setChecked(VerseWidgetCopy);
    CheckBoxWidgetRelated->setChecked(VerseWidgetRelated);
    // The item shown in each of the three rows when its stored index is not usable. The values
    // differ so that the rows fall back to different symbols, and each must itself be below
    // WidgetSymbolCount.
    constexpr int outOfRangeItem[3] = {5, 1, 0};
    for (int index = 0; index < 3; ++index) {
        const TFavoriteModuleWidget &widget = FavoriteModuleWidgets[size_t(index)];
        CheckBoxCmtyWidget[index]->setChecked(widget.Enabled);
        const int item = widget.WidgetIndex;
        // Valid indexes are 0 to 20. A stored 21 or -1 in the first row selects item 5, and in the
        // third row item 0. Without the check, setCurrentIndex would leave the list with no
        // selection.
        CBCmtyWidget[index]->setCurrentIndex(item >= 0 && item < WidgetSymbolCount ? item : outOfRangeItem[index]);
        LoadPrefsChooser(LXModuleSelectButtonWidgetCmty[index], widget.ModuleAbbr, {});
    }
    PrefsCheckRadio(WidgetSizeGroup, VerseWidgetSize, 0);

    // Verse List Defaults
    VLDFootnotes->setChecked(VerseListViewProperties.ShowFootnotes);
    VLDCmtLinks->setChecked(VerseListViewProperties.LinkCommentaries);
    VLDBookLinks->setChecked(VerseListViewProperties.LinkDictionaries);
    VLDUserCmtLinks->setChecked(VerseListViewProperties.ShowEditLinks);
    // The stored compare version counts as set when it resolves to an open Bible module. If it
    // does not, the box is unticked and the chooser is disabled but shows the reference Bible, so
    // the user has a starting point on ticking the box. ReferenceBible is wrapped in TLXModuleRef
    // to give both branches of the conditional one type.
    const TLXModuleRef compare = OpenModuleOfKind(VerseListCompareVersion, TLXModuleSelectionTypes{mstBibles});
    VLDCompareMode->setChecked(bool(compare));
    LXModuleSelectButtonVLDCompare->SetModule(compare ? compare : TLXModuleRef(ReferenceBible));
    // Needed although toggled is connected to setEnabled: if the box was already unticked,
    // setChecked(false) emits nothing and the chooser would stay enabled.
    LXModuleSelectButtonVLDCompare->setEnabled(bool(compare));
    VLDBarGraph->setChecked(VerseListBarGraph);
    VLDConcordanceByDefault->setChecked(ConcordanceViewByDefault);
    VLDConcordanceWidgets->setChecked(ConcordanceViewIncludeWidgets);
    PrefsCheckRadio(KJVTSKGroup, VerseListKJVTSKModuleUseOverride ? 1 : 0, 0);
    // Unlike the commentary choosers, which get an empty fallback, this one is given the reference
    // Bible. The module is loaded even when the override is off, so it is visible in the disabled
    // chooser.
    LoadPrefsChooser(LXModuleSelectButtonKJVTSKVerseLists, VerseListKJVTSKModuleOverride, ReferenceBible);
    // Repeats the rule of the idToggled handler, because checking a radio button that is already
    // checked emits no signal.
    LXModuleSelectButtonKJVTSKVerseLists->setEnabled(VerseListKJVTSKModuleUseOverride);

    // Additional Options
    PrefsSelectCode(ComboBoxBibleWhitespaceLevel, BibleTableWhitespaceLevel);
    CheckBoxPrevChap->setChecked(IncChPrev);
    CheckBoxNextChap->setChecked(IncChNext);
    // Negated because the setting says whether marks are shown and the box says whether they are
    // hidden.
    CheckBoxHidePilcrows->setChecked(!BibleViewProperties.ShowParaMarks);
    CheckBoxParaModeNewlines->setChecked(ParaModeNewlines);
    PrefsCheckRadio(ItalicsGroup, BibleViewProperties.ItalicsMode, 0);
    CheckBoxWOC->setChecked(ShowRedLettersRed);
    LoadPrefsColor(RzColorEditWOC, MiscColors.ShowRedLettersColor,
                   TLXColorProfile::DefaultMiscColors().ShowRedLettersColor);
    CheckBoxWOCBold->setChecked(ShowRedLettersBold);
    // Set directly for the same reason as the compare chooser: toggled is not emitted when the
    // colouring option keeps its state.
    CheckBoxWOCBold->setEnabled(ShowRedLettersRed);
    CheckBoxBoldUserLinks->setChecked(BoldUserModuleLinks);
    CheckBoxFullBookNameTags->setChecked(PreferFullBookNamesTags);
    // Any stored value other than 0 selects the second choice, so 2 or -1 shows the same as 1.
    PrefsCheckRadio(StartupVerseGroup, StartupVerse == 0 ? 0 : 1, 1);
    PrefsCheckRadio(StrongsInlineGroup, StrongsInline ? 1 : 0, 0);
    CheckBoxStrongsWords->setChecked(StrongsNumberAsWord);
    // RemoveOptionalHyphens is read with an explicit load() into a plain bool, unlike the other
    // settings, which are read as ordinary variables.
    CheckBoxRemoveOptionalHyphenationKJV->setChecked(RemoveOptionalHyphens.load());
}

// The reverse of the LineHeights lookup: it turns a line height caption into the stored
// percentage, so "1.75" gives 175 and "2" gives 200. It does not check the result against the
// list. Empty text is no number either and gives 0.
int PrefsLineHeightOfText(const QString &text)
{
    // "Normal" (or any text that is no number) is 0; otherwise the number times 100, truncated.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? int(value * 100 + 1e-9) : 0;
}
