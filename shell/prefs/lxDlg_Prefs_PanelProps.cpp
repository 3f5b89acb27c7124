// "Set Individual Panel Fonts and Colors".
#include "shell/prefs/lxDlg_Prefs_PanelProps.h"

#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "shell/prefs/PrefsModuleChoosers.h"
#include "shell/prefs/PrefsPageWidgets.h"
#include "uikit/lxColorComboBox.h"
#include "uikit/ovBottomFormButtonsPanel.h"

#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

namespace {

// The four records in group order.
struct TPanelRecord
{
    // All three pointers lead into the global settings records, so a write through them changes
    // the live settings at once. The struct owns nothing and is cheap to return by value.
    TPropertiesBaseColors *Colors;
    TPropertiesBaseFont *Font;
    bool *UseDefaultFont;
};

// The index must follow the order of the headings and suffixes in the constructor, because
// Groups[n] is loaded from and saved to PanelRecord(n). Group 1, for example, is the "Commentary
// Panel" box and yields CommentaryViewProperties. Index 3 takes the default branch, as would any
// number outside 0 to 2.
TPanelRecord PanelRecord(int group)
{
    switch (group) {
    case 0:
        return {&BibleViewProperties.Colors, &BibleViewProperties.Font, &BibleViewProperties.UseDefaultFont};
    case 1:
        return {&CommentaryViewProperties.Colors, &CommentaryViewProperties.Font,
                &CommentaryViewProperties.UseDefaultFont};
    case 2:
        return {&BookViewProperties.Colors, &BookViewProperties.Font, &BookViewProperties.UseDefaultFont};
    default:
        return {&VerseListViewProperties.Colors, &VerseListViewProperties.Font,
                &VerseListViewProperties.UseDefaultFont};
    }
}

// The box is created without a parent; adding it to a form layout later gives it one.
QFontComboBox *PanelFontBox(const QString &name)
{
    auto *box = new QFontComboBox;
    box->setObjectName(name);
    box->setMaxVisibleItems(10);
    return box;
}

} // namespace

// Builds the controls but loads no values, so UpdatePanelPropChoices has to run before WriteBack,
// or the settings would receive whatever the fresh controls hold.
TDlgPrefs_PanelProps::TDlgPrefs_PanelProps(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DlgPrefs_PanelProps"));
    setWindowTitle(QStringLiteral("Set Individual Panel Fonts and Colors"));
    auto *grid = new QGridLayout;
    const char *headings[] = {"Bible Panel", "Commentary Panel", "Books and Dictionaries Panel", "Verse List Panels"};
    const char *suffixes[] = {"Bible", "Cmty", "Book", "VL"};
    // Each pass joins a name prefix with the group's suffix, so group 1 gets "FCCmty",
    // "TxtClrCmty", "TxtSizeCmty", "BkgClrCmty" and "CBDefsCmty".
    for (int group = 0; group < 4; ++group) {
        auto *box = new QGroupBox(QString::fromLatin1(headings[group]));
        auto *form = new QFormLayout(box);
        TGroup &controls = Groups[group];
        const QString suffix = QString::fromLatin1(suffixes[group]);
        controls.Font = PanelFontBox(QStringLiteral("FC") + suffix);
        controls.TextColor = new TLXColorComboBox;
        controls.TextColor->setObjectName(QStringLiteral("TxtClr") + suffix);
        // The name is left empty here because the next line sets it with the suffix. The 6 is
        // passed again to PrefsSelectSize and PrefsSelectedSize, so the three calls have to change
        // together.
        controls.Size = PrefsSizeList("", 6, 35);
        controls.Size->setObjectName(QStringLiteral("TxtSize") + suffix);
        controls.Background = new TLXColorComboBox;
        controls.Background->setObjectName(QStringLiteral("BkgClr") + suffix);
        controls.UseDefaults = new QCheckBox(QStringLiteral("Use Defaults"));
        controls.UseDefaults->setObjectName(QStringLiteral("CBDefs") + suffix);
        form->addRow(QStringLiteral("Font:"), controls.Font);
        form->addRow(QStringLiteral("Text Color:"), controls.TextColor);
        form->addRow(QStringLiteral("Size:"), controls.Size);
        form->addRow(QStringLiteral("Background:"), controls.Background);
        form->addRow(QString(), controls.UseDefaults);
        // The signal comes from setChecked as well as from the user's click, so loading can
        // trigger it too. The slot refreshes all groups, which spares it from finding out which
        // box sent the signal.
        connect(controls.UseDefaults, &QCheckBox::toggled, this, &TDlgPrefs_PanelProps::UpdateEnabledSelections);
        // Two boxes per row: groups 0 and 1 land in row 0, groups 2 and 3 in row 1, which leaves
        // row 2 for the tree-view box.
        grid->addWidget(box, group / 2, group % 2);
    }
    auto *trees = new QGroupBox(QStringLiteral("Treeviews and Module Selector Tool"));
    auto *treeForm = new QFormLayout(trees);
    FCTreeviews = PanelFontBox(QStringLiteral("FCTreeviews"));
    TxtSizeTreeviews = PrefsSizeList("TxtSizeTreeviews", 6, 35);
    treeForm->addRow(QStringLiteral("Font:"), FCTreeviews);
    treeForm->addRow(QStringLiteral("Size:"), TxtSizeTreeviews);
    grid->addWidget(trees, 2, 0);
    ContentLayout()->addLayout(grid);
    auto *note = new QLabel(QStringLiteral("The above settings apply to the currently active color mode."));
    ContentLayout()->addWidget(note);
    ButtonApply = new QPushButton(QStringLiteral("Apply"), PanelBottomButtons);
    ButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    // Index 0 puts Apply ahead of the buttons already in the bottom row.
    PanelBottomButtons->ButtonLayout()->insertWidget(0, ButtonApply);
    HelpBtn->hide();
    // The click is passed on as a signal and nothing is saved here; whoever receives Applied has
    // to call WriteBack.
    connect(ButtonApply, &QPushButton::clicked, this, &TDlgPrefs_PanelProps::Applied);
}

// Overwrites the controls with the stored values, so edits not yet written back are lost.
void TDlgPrefs_PanelProps::UpdatePanelPropChoices()
{
    const TColor defaultText = TLXColorProfile::DefaultProfileBaseColors().TextColor;
    const TColor defaultBackground = TLXColorProfile::DefaultProfileBaseColors().BackgroundColor;
    for (int group = 0; group < 4; ++group) {
        const TPanelRecord record = PanelRecord(group);
        TGroup &controls = Groups[group];
        LoadPrefsColor(controls.TextColor, record.Colors->TextColor, defaultText);
        LoadPrefsColor(controls.Background, record.Colors->BackgroundColor, defaultBackground);
        controls.Font->setCurrentFont(QFont(record.Font->FontName));
        // The font box may settle on another family when the stored one is not installed. Setting
        // the text afterwards keeps the stored name, and WriteBack reads that text, so an
        // unavailable font survives loading and saving.
        controls.Font->setEditText(record.Font->FontName);
        PrefsSelectSize(controls.Size, record.Font->Size, 6);
        controls.UseDefaults->setChecked(*record.UseDefaultFont);
    }
    FCTreeviews->setCurrentFont(QFont(TreeviewProperties.FontName));
    FCTreeviews->setEditText(TreeviewProperties.FontName);
    PrefsSelectSize(TxtSizeTreeviews, TreeviewProperties.FontSize, 6);
    // A box whose tick did not change during loading sends no toggled signal, so the enabled state
    // is set here in any case.
    UpdateEnabledSelections();
}

void TDlgPrefs_PanelProps::UpdateEnabledSelections()
{
    for (TGroup &controls : Groups) {
        const bool own = !controls.UseDefaults->isChecked();
        // The "Use Defaults" box is left out of the list so that it can still be unticked. The
        // casts give the braced list one common element type.
        for (QWidget *control : {static_cast<QWidget *>(controls.Font), static_cast<QWidget *>(controls.TextColor),
                                 static_cast<QWidget *>(controls.Size), static_cast<QWidget *>(controls.Background)})
            control->setEnabled(own);
    }
}

void TDlgPrefs_PanelProps::WriteBack()
{
    for (int group = 0; group < 4; ++group) {
        const TPanelRecord record = PanelRecord(group);
        const TGroup &controls = Groups[group];
        *record.UseDefaultFont = controls.UseDefaults->isChecked();
        // With defaults on, the default values are copied into the record and the group's own
        // controls are ignored. The panel's former font and colours are overwritten, so unticking
        // the box later does not bring them back.
        if (*record.UseDefaultFont) {
            record.Font->FontName = DefaultFontName;
            record.Font->Size = DefaultFontSize;
            record.Colors->TextColor = DefaultColors.TextColor;
            record.Colors->BackgroundColor = DefaultColors.BackgroundColor;
        } else {
            // The text is read rather than the selected font, so a name typed by hand or restored
            // by the load is kept, without outer spaces.
            record.Font->FontName = controls.Font->currentText().trimmed();
            record.Font->Size = PrefsSelectedSize(controls.Size, 6, record.Font->Size);
            record.Colors->TextColor = PrefsColor(controls.TextColor);
            record.Colors->BackgroundColor = PrefsColor(controls.Background);
        }
    }
    // The tree-view font has no "Use Defaults" box, so it is written on every call.
    TreeviewProperties.FontName = FCTreeviews->currentText().trimmed();
    TreeviewProperties.FontSize = PrefsSelectedSize(TxtSizeTreeviews, 6, TreeviewProperties.FontSize);
}
