// The maintenance window's controls: header, the five tabs on the left edge, the progress panel in their place, the
// popup menus and the dialogs.
#include "authoring/windows/lxForm_ModuleMaintenance.h"

#include "authoring/windows/lxFrame_HTMLCleanOptions.h"
#include "contracts/lxIntf_MainForm.h"
#include "library/LXDictionaryModule.h"
#include "library/LXUserModuleFiles.h"
#include "uikit/VqImageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tabs on the left edge with their captions written across, the current one bold.
class TSideTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;
    // Sizes for an unscaled window. Width is the horizontal extent of a tab and height the
    // vertical one, because captions are not rotated. ScaleChanged overwrites all three in place,
    // so they hold the current size rather than the design size.
    int TabWidth = 75;
    int TabHeight = 40;
    int TabMargin = 5;

protected:
    // Takes neither the index nor the caption into account, so all tabs come out the same size. A
    // caption that does not fit must wrap inside 75 by 40; it does not widen the bar.
    QSize tabSizeHint(int) const override { return {TabWidth, TabHeight}; }
    // The minimum equals the normal size, so a lack of room does not make the bar shrink its tabs
    // and elide their captions.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    // Replaces the base painting completely. The style draws only the tab shape, and the caption
    // is drawn by hand, because styles turn the label of a west-side tab through ninety degrees.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            // A fresh option for each tab: initStyleOption fills in its rectangle and its selected
            // state, which both the shape and the caption below depend on.
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            // The painter keeps its font from one pass to the next, so bold has to be switched off
            // as well as on. Otherwise the tabs after the current one would be bold too.
            QFont font = painter.font();
            font.setBold(i == currentIndex());
            painter.setFont(font);
            // The colour group follows the enabled state of the whole bar, so a tab disabled on
            // its own would still get the normal text colour.
            painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
            // The margin is taken off the left and right sides only: with the starting values a 75
            // wide tab leaves 75 - 5 - 5 = 65 for the caption.
            painter.drawText(option.rect.adjusted(TabMargin, 0, -TabMargin, 0), Qt::AlignCenter | Qt::TextWordWrap,
                             tabText(i));
        }
    }
};

// The subclass is needed because QTabWidget::setTabBar is protected. ScaleChanged relies on this
// class having installed a TSideTabBar.
class TSideTabWidget : public QTabWidget
{
public:
    explicit TSideTabWidget(QWidget *parent) : QTabWidget(parent)
    {
        // Qt requires a custom bar to be set before the first page is added. Doing it in the
        // constructor guarantees that order, and the tab widget becomes the bar's owner.
        setTabBar(new TSideTabBar(this));
        setTabPosition(QTabWidget::West);
    }
};

QLabel *Heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

QLabel *Text(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Stops QLabel from guessing the format, so angle brackets in a text show as typed. The
    // setting stays on the label and also covers text assigned to it later.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A label that acts as a link: highlight colour, underlined, clicked through the window's event filter.
QLabel *LinkLabel(const QString &text, const char *name, QWidget *parent)
{
    QLabel *label = Text(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    // The highlight colour is copied once, at creation, into the role QLabel draws its text with.
    // Setting it without a colour group applies it to the active, inactive and disabled states
    // alike.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QPushButton *Button(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // press one of them from another control. Switching it off matters for buttons that delete
    // files or rebuild the module.
    button->setAutoDefault(false);
    return button;
}

// Returns an empty list. The check boxes are not a property of the list: each item added to it
// needs its own check state. The custom context menu policy only makes the list emit a signal, so
// a handler has to open the menu.
QListWidget *CheckList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The leading stretch pushes the buttons to the right edge. The row has no parent yet, so the
// caller must add it to a layout, which then owns it. The buttons should already be children of
// the widget that layout manages.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

// The menu owns the action, and entries appear in the order of the calls. The returned pointer is
// what the window keeps for each command.
QAction *MenuItem(QMenu *menu, const QString &text, const char *name)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Builds a dialog without showing it. It belongs to the owner and lives as long as the owner does,
// so the same object can be opened again and again.
QFileDialog *SaveDialog(QWidget *owner, const char *name, const QString &title, const QStringList &filters,
                        const QString &suffix)
{
    auto *dialog = new QFileDialog(owner);
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Accepts a name that does not exist yet, which a save dialog needs.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    // Added when the user types a name without an extension: with the suffix txt, "notes" becomes
    // "notes.txt".
    dialog->setDefaultSuffix(suffix);
    return dialog;
}

} // namespace

// Builds the whole window once. The members it assigns, RzPageControl1 among them, are unset until
// it has run, so code that uses the controls has to come after it. FModule and MainFormIntf must
// be ready beforehand, because CreateDialogs reads both.
void TFormModuleMaintenance::CreateControls()
{
    setObjectName(QStringLiteral("FormModuleMaintenance"));
    setWindowTitle(QStringLiteral("Advanced User Module Maintenance"));
    // Replaces the complete set of flags, leaving a title bar with a close button. Changing flags
    // on a visible window hides it, so this belongs before the first show.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    LabelModuleTitle = new QLabel(this);
    LabelModuleTitle->setObjectName(QStringLiteral("LabelModuleTitle"));
    // The title is data from the module, and plain text keeps characters such as < in it from
    // being read as markup. The same holds for the path below.
    LabelModuleTitle->setTextFormat(Qt::PlainText);
    QFont bold = LabelModuleTitle->font();
    bold.setBold(true);
    LabelModuleTitle->setFont(bold);
    LabelPath = new QLabel(this);
    LabelPath->setObjectName(QStringLiteral("LabelPath"));
    LabelPath->setTextFormat(Qt::PlainText);
    LabelPath->setCursor(Qt::PointingHandCursor);
    LabelPath->setToolTip(QStringLiteral("Click to Show in File Manager"));
    LabelModuleType = new QLabel(this);
    LabelModuleType->setObjectName(QStringLiteral("LabelModuleType"));

    RzPageControl1 = new TSideTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // The page builders return widgets without a parent. The addTab calls further down hand them
    // to the tab widget, so a page that is built must also be added, or nothing owns it.
    TabSheetExport = CreateExportTab();
    TabSheetModuleAssets = CreateAssetsTab();
    TabSheetRebuild = CreateRebuildTab();
    TabSheetZip = CreateZipTab();
    // This page holds a single memo, so it is built in place instead of in a method of its own.
    // Its caption is "Validate", although the member name speaks of a report.
    TabSheetModuleReport = new QWidget;
    TabSheetModuleReport->setObjectName(QStringLiteral("TabSheetModuleReport"));
    PlusMemoModuleDetails = new QPlainTextEdit(TabSheetModuleReport);
    PlusMemoModuleDetails->setObjectName(QStringLiteral("PlusMemoModuleDetails"));
    PlusMemoModuleDetails->setReadOnly(true);
    // Without wrapping and with a fixed-width font, text aligned in columns stays aligned. Long
    // lines are reached with the horizontal scroll bar.
    PlusMemoModuleDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    PlusMemoModuleDetails->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PlusMemoModuleDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlusMemoModuleDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(TabSheetModuleReport))->addWidget(PlusMemoModuleDetails);
    // The order of these calls sets the page indexes: Export 0, Assets 1, Rebuild 2, Zip 3,
    // Validate 4.
    RzPageControl1->addTab(TabSheetExport, QStringLiteral("Export"));
    RzPageControl1->addTab(TabSheetModuleAssets, QStringLiteral("Assets"));
    RzPageControl1->addTab(TabSheetRebuild, QStringLiteral("Rebuild"));
    RzPageControl1->addTab(TabSheetZip, QStringLiteral("Zip"));
    RzPageControl1->addTab(TabSheetModuleReport, QStringLiteral("Validate"));

    // The progress panel takes the place of the tabs while they are hidden.
    PanelLoading = new QWidget(this);
    PanelLoading->setObjectName(QStringLiteral("PanelLoading"));
    LabelProgress = new QLabel(PanelLoading);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    LabelProgress->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(PanelLoading);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto *loading = new QVBoxLayout(PanelLoading);
    // Equal stretches above and below keep the label and the bar in the vertical middle of the
    // area.
    loading->addStretch(1);
    loading->addWidget(LabelProgress);
    loading->addWidget(ProgressBar1);
    loading->addStretch(1);
    loading->setContentsMargins(60, 0, 60, 0);
    // An explicit hide holds when the window is shown, so the window opens with the tabs and not
    // with the panel.
    PanelLoading->hide();
    auto *middle = new QGridLayout;
    // Both widgets share one grid cell. A hidden widget takes no part in the layout, so the
    // visible one fills the cell. Code that switches between them must hide one and show the
    // other, or they would lie on top of each other.
    middle->addWidget(RzPageControl1, 0, 0);
    middle->addWidget(PanelLoading, 0, 0);

    ButtonDone = Button(QStringLiteral("Close"), "ButtonDone", this);
    ButtonHelp = Button(QStringLiteral("Help"), "ButtonHelp", this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(LabelModuleTitle);
    layout->addWidget(LabelPath);
    layout->addWidget(LabelModuleType);
    layout->addSpacing(6);
    // The only stretch factor in the column, so all extra height goes to the tabs or the progress
    // panel while the labels and bottom buttons keep theirs.
    layout->addLayout(middle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ButtonHelp);
    bottom->addStretch(1);
    bottom->addWidget(ButtonDone);
    layout->addLayout(bottom);

    CreatePopupMenus();
    CreateDialogs();
    resize(744, 521);
}

QWidget *TFormModuleMaintenance::CreateExportTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetExport"));
    RzURLLabelBrelm = LinkLabel(QString(), "RzURLLabelBrelm", tab);
    // The tool's web address is not known here: the link stays hidden.
    RzURLLabelBrelm->hide();
    ButtonExportBrelm = Button(QStringLiteral("Export Module for Brelm"), "ButtonExportBrelm", tab);
    ButtonExportHTML = Button(QStringLiteral("Export Module as HTML Document"), "ButtonExportHTML", tab);
    CheckBoxExportScripRefTags = new QCheckBox(
        QStringLiteral("Include <scripref> tags around automatically tagged verse references. (Recommended.)"), tab);
    CheckBoxExportScripRefTags->setObjectName(QStringLiteral("CheckBoxExportScripRefTags"));

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(Heading(QStringLiteral("Export Module for Brelm"), tab));
    layout->addWidget(
        Text(QStringLiteral("Brelm for Lectrix is a module building tool for authors and publishers. Brelm can build "
                            "editable or non-editable modules. Use this export method when you want to use Brelm to "
                            "compile a new module. Advanced users can use this export file for complex processing "
                            "tasks. Please see the Brelm for Lectrix website for more information and to download "
                            "Brelm."),
             tab));
    // While hidden, the link takes no room in the layout, so the button row follows the text
    // directly.
    layout->addWidget(RzURLLabelBrelm);
    layout->addLayout(ButtonRow({ButtonExportBrelm}));
    layout->addSpacing(12);
    layout->addWidget(Heading(QStringLiteral("Export Module as HTML Document"), tab));
    layout->addWidget(Text(QStringLiteral("This will save all of the content of your module as an HTML document that "
                                          "can be loaded into any word processor that supports HTML, such as "
                                          "Microsoft Word."),
                           tab));
    layout->addLayout(ButtonRow({ButtonExportHTML}));
    layout->addSpacing(12);
    // Placed below both export sections and outside either of them, in line with the page as a
    // whole.
    layout->addWidget(CheckBoxExportScripRefTags);
    layout->addStretch(1);
    return tab;
}

// Three inner pages hold external, unused and missing files, each with its own list and buttons.
// The folder link and the info label start out empty, and the lists without items, so they must be
// filled once the module's assets have been examined.
QWidget *TFormModuleMaintenance::CreateAssetsTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetModuleAssets"));
    LabelAssetsFolder = LinkLabel(QString(), "LabelAssetsFolder", tab);
    LabelAssetFolderInfo = Text(QString(), tab);
    LabelAssetFolderInfo->setObjectName(QStringLiteral("LabelAssetFolderInfo"));
    RzPageControlAssets = new QTabWidget(tab);
    RzPageControlAssets->setObjectName(QStringLiteral("RzPageControlAssets"));

    auto *external = new QWidget;
    RzCheckListExternalFiles = CheckList("RzCheckListExternalFiles", external);
    ButtonCopyExternalImageReport =
        Button(QStringLiteral("Copy Detailed Report"), "ButtonCopyExternalImageReport", external);
    ButtonLocalizeImages =
        Button(QStringLiteral("Convert Checked Items to Module Assets"), "ButtonLocalizeImages", external);
    auto *externalLayout = new QVBoxLayout(external);
    externalLayout->addWidget(RzCheckListExternalFiles, 1);
    externalLayout->addLayout(ButtonRow({ButtonCopyExternalImageReport, ButtonLocalizeImages}));

    auto *unused = new QWidget;
    RzCheckListUnusedAssetFiles = CheckList("RzCheckListUnusedAssetFiles", unused);
    PanelUnusedPreview = new QGroupBox(QStringLiteral("Image Preview"), unused);
    PanelUnusedPreview->setObjectName(QStringLiteral("PanelUnusedPreview"));
    // Gives the preview box the disabled text colour in every state, which mutes its title while
    // the box itself stays enabled. Child widgets inherit this palette too.
    QPalette grey = PanelUnusedPreview->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    PanelUnusedPreview->setPalette(grey);
    VqImageBoxUnusedPreview = new TVqImageBox(PanelUnusedPreview);
    VqImageBoxUnusedPreview->setObjectName(QStringLiteral("VqImageBoxUnusedPreview"));
    VqImageBoxUnusedPreview->SetImageFitToWindow(true);
    VqImageBoxUnusedPreview->SetImageFitOnlyBig(true);
    VqImageBoxUnusedPreview->Image()->SetResample(true);
    // With no file selected there is nothing to show, so the box starts with only its title.
    VqImageBoxUnusedPreview->hide();
    (new QVBoxLayout(PanelUnusedPreview))->addWidget(VqImageBoxUnusedPreview);
    // The fixed width keeps the list beside it from changing size when a picture appears in the
    // box or goes away.
    PanelUnusedPreview->setFixedWidth(190);
    ButtonCopyUnusedFileList = Button(QStringLiteral("Copy Report"), "ButtonCopyUnusedFileList", unused);
    ButtonDeleteCheckedUnusedFiles =
        Button(QStringLiteral("Delete Checked Files"), "ButtonDeleteCheckedUnusedFiles", unused);
    ButtonMoveCheckedUnusedFiles = Button(QStringLiteral("Move Checked Files"), "ButtonMoveCheckedUnusedFiles", unused);
    auto *unusedTop = new QHBoxLayout;
    unusedTop->addWidget(RzCheckListUnusedAssetFiles, 1);
    unusedTop->addWidget(PanelUnusedPreview);
    auto *unusedLayout = new QVBoxLayout(unused);
    unusedLayout->addLayout(unusedTop, 1);
    unusedLayout->addLayout(
        ButtonRow({ButtonCopyUnusedFileList, ButtonDeleteCheckedUnusedFiles, ButtonMoveCheckedUnusedFiles}));

    auto *missing = new QWidget;
    // A plain list without the custom context menu of the other two: the one command for missing
    // files is the report button below it.
    RzListBoxMissingAssetFiles = new QListWidget(missing);
    RzListBoxMissingAssetFiles->setObjectName(QStringLiteral("RzListBoxMissingAssetFiles"));
    ButtonCopyDetailsMissingAssetFiles =
        Button(QStringLiteral("Copy Detailed Report"), "ButtonCopyDetailsMissingAssetFiles", missing);
    auto *missingLayout = new QVBoxLayout(missing);
    missingLayout->addWidget(RzListBoxMissingAssetFiles, 1);
    missingLayout->addLayout(ButtonRow({ButtonCopyDetailsMissingAssetFiles}));

    RzPageControlAssets->addTab(external, QStringLiteral("External Images"));
    // Tooltips are set by fixed index, 0 to 2, matching the order of the addTab calls. Each page
    // has to be added before its tooltip, and inserting a page in between means renumbering the
    // ones after it.
    RzPageControlAssets->setTabToolTip(
        0, QStringLiteral("Images with SRC URLs that are either WWW addresses or hard-coded local file paths. These "
                          "images can be automatically converted to module assets. (WWW images will be downloaded; "
                          "local images will be copied to the Assets folder if necessary, and URLs updated to use the "
                          "module asset links.)"));
    RzPageControlAssets->addTab(unused, QStringLiteral("Unused Asset Files"));
    RzPageControlAssets->setTabToolTip(
        1, QStringLiteral("These are files in the module's Assets folder that do not appear to be used in the module. "
                          "These can be automatically deleted after your review."));
    RzPageControlAssets->addTab(missing, QStringLiteral("Missing Asset Files"));
    RzPageControlAssets->setTabToolTip(2, QStringLiteral("These are files that the module references in the "
                                                         "module's Assets folder, but do not exist."));
    // Until the first scan nothing is listed, so nothing can be copied, converted or removed.
    for (QPushButton *button :
         {ButtonCopyExternalImageReport, ButtonLocalizeImages, ButtonCopyUnusedFileList, ButtonDeleteCheckedUnusedFiles,
          ButtonMoveCheckedUnusedFiles, ButtonCopyDetailsMissingAssetFiles})
        button->setEnabled(false);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(Heading(QStringLiteral("Module Assets"), tab));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Local Assets Folder:"), tab));
    folderRow->addWidget(LabelAssetsFolder, 1);
    layout->addLayout(folderRow);
    layout->addWidget(LabelAssetFolderInfo);
    layout->addWidget(RzPageControlAssets, 1);
    return tab;
}

// The cleaning options sit in a frame of their own, to be used together with the check box above
// it. No link between the check box and the frame is made here.
QWidget *TFormModuleMaintenance::CreateRebuildTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetRebuild"));
    LabelConfigVerseRefRecog = LinkLabel(QStringLiteral("Configure verse reference recognition for user modules..."),
                                         "LabelConfigVerseRefRecog", tab);
    CheckBoxRebuildRemoveStyles = new QCheckBox(QStringLiteral("Remove Styles and Formatting from Entries"), tab);
    CheckBoxRebuildRemoveStyles->setObjectName(QStringLiteral("CheckBoxRebuildRemoveStyles"));
    FrameHTMLCleanOptions1 = new TFrameHTMLCleanOptions(tab);
    FrameHTMLCleanOptions1->setObjectName(QStringLiteral("FrameHTMLCleanOptions1"));
    ButtonRebuild = Button(QStringLiteral("Rebuild Module"), "ButtonRebuild", tab);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(Heading(QStringLiteral("Rebuild Module"), tab));
    layout->addWidget(Text(QStringLiteral("Rebuilding the module causes all of the search indexes to be recompiled and "
                                          "each entry to be re-parsed for verse reference recognition. Typically "
                                          "there is no need to re-build a user module. Please see the help file for "
                                          "further details."),
                           tab));
    layout->addWidget(LabelConfigVerseRefRecog);
    layout->addSpacing(6);
    layout->addWidget(Text(
        QStringLiteral("Additionally, you can remove styles and formatting from all of the entries at once. This "
                       "removes all hard-coded font names, sizes, and colors, as well as all CSS-based formatting, and "
                       "can optionally remove table, heading, list, and other types of formatting from the entries. "
                       "This is useful if your module contains a lot of entries pasted in from external sources with "
                       "inconsistent or undesirable formatting, and allows users of the module to see the text in the "
                       "font, size, and color they have chosen in their preferences. (Using this option will "
                       "permanently remove formatting information from all entries in the module.)"),
        tab));
    layout->addWidget(CheckBoxRebuildRemoveStyles);
    auto *frameRow = new QHBoxLayout;
    // The indent of 20 shows that the options belong to the check box above them.
    frameRow->addSpacing(20);
    frameRow->addWidget(FrameHTMLCleanOptions1, 1);
    layout->addLayout(frameRow);
    // The stretch comes before the button here, which puts Rebuild at the bottom of the page. On
    // the Export and Zip pages the stretch comes last and the content stays together at the top.
    layout->addStretch(1);
    layout->addLayout(ButtonRow({ButtonRebuild}));
    return tab;
}

QWidget *TFormModuleMaintenance::CreateZipTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheetZip"));
    LabelZipHelp =
        LinkLabel(QStringLiteral("See the help file section on user module sharing and backup."), "LabelZipHelp", tab);
    // The warning gets its full text now, so bringing it up later only takes making it visible.
    LabelZipImageWarning = Text(
        QStringLiteral("Your module contains potential problems with image links. It is possible that images in your "
                       "module will appear as broken links to other Lectrix users, and your zip file may not contain "
                       "images used in the module. You should use the Assets tab to correct these problems."),
        tab);
    LabelZipImageWarning->setObjectName(QStringLiteral("LabelZipImageWarning"));
    QFont bold = LabelZipImageWarning->font();
    bold.setBold(true);
    LabelZipImageWarning->setFont(bold);
    // Hidden explicitly, so opening the Zip page does not reveal it. It leaves no gap between the
    // help link and the first group while hidden.
    LabelZipImageWarning->hide();

    GroupBoxZipEditable = new QGroupBox(tab);
    GroupBoxZipEditable->setObjectName(QStringLiteral("GroupBoxZipEditable"));
    // The button is a child of the group box, not of the tab, so hiding or disabling the group
    // takes its button and text along. The read-only group works the same way.
    ButtonZipEditable =
        Button(QStringLiteral("Zip an editable copy of the module"), "ButtonZipEditable", GroupBoxZipEditable);
    auto *editable = new QVBoxLayout(GroupBoxZipEditable);
    editable->addWidget(Text(QStringLiteral("Good for personal backup use or if you need to share your module in "
                                            "editable form."),
                             GroupBoxZipEditable));
    editable->addLayout(ButtonRow({ButtonZipEditable}));

    GroupBoxZipReadOnly = new QGroupBox(tab);
    GroupBoxZipReadOnly->setObjectName(QStringLiteral("GroupBoxZipReadOnly"));
    ButtonZipReadOnly =
        Button(QStringLiteral("Zip a read-only copy of the module"), "ButtonZipReadOnly", GroupBoxZipReadOnly);
    auto *readOnly = new QVBoxLayout(GroupBoxZipReadOnly);
    // The label is plain text, so the two line breaks show as a blank line before the warning.
    readOnly->addWidget(Text(QStringLiteral("Use this if you want to share your module but do not want it to appear "
                                            "as a user-editable module.\n\nWarning! If you zip the module in read-only "
                                            "form, you will not be able to use the zip file to restore an editable "
                                            "copy of your content."),
                             GroupBoxZipReadOnly));
    readOnly->addLayout(ButtonRow({ButtonZipReadOnly}));

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(Heading(QStringLiteral("Zip Module"), tab));
    layout->addWidget(Text(QStringLiteral("You can package a copy of this module file into a zip file for easy sharing "
                                          "or as a means of backup. Zipping the module includes all used Asset folder "
                                          "files (if any)."),
                           tab));
    layout->addWidget(LabelZipHelp);
    layout->addWidget(LabelZipImageWarning);
    layout->addWidget(GroupBoxZipEditable);
    layout->addWidget(GroupBoxZipReadOnly);
    layout->addStretch(1);
    return tab;
}

// The menus are only built here, not attached to the lists. The lists ask for a menu through their
// custom context menu signal, and the handler must open the matching one. Both menus have similar
// entries but separate actions, so each action stands for one list.
void TFormModuleMaintenance::CreatePopupMenus()
{
    PopupMenuUnusedAssetList = new QMenu(this);
    PopupMenuUnusedAssetList->setObjectName(QStringLiteral("PopupMenuUnusedAssetList"));
    PUUnused_ShowinExplorer =
        MenuItem(PopupMenuUnusedAssetList, QStringLiteral("Show in File Manager"), "PUUnused_ShowinExplorer");
    PUUnused_UncheckAll = MenuItem(PopupMenuUnusedAssetList, QStringLiteral("Uncheck All"), "PUUnused_UncheckAll");
    PUUnused_CheckAll = MenuItem(PopupMenuUnusedAssetList, QStringLiteral("Check All"), "PUUnused_CheckAll");
    PUUnused_CheckLXFiles = MenuItem(PopupMenuUnusedAssetList, QStringLiteral("Check Only Files Created by Lectrix"),
                                     "PUUnused_CheckLXFiles");

    PopupMenuExternalImages = new QMenu(this);
    PopupMenuExternalImages->setObjectName(QStringLiteral("PopupMenuExternalImages"));
    PUExternalImages_CopyURL =
        MenuItem(PopupMenuExternalImages, QStringLiteral("Copy Path"), "PUExternalImages_CopyURL");
    PUExternalImages_Explore =
        MenuItem(PopupMenuExternalImages, QStringLiteral("Show in File Manager"), "PUExternalImages_Explore");
    PUExternalImages_CheckAll =
        MenuItem(PopupMenuExternalImages, QStringLiteral("Check All"), "PUExternalImages_CheckAll");
    PUExternalImages_UncheckAll =
        MenuItem(PopupMenuExternalImages, QStringLiteral("Uncheck All"), "PUExternalImages_UncheckAll");
}

void TFormModuleMaintenance::CreateDialogs()
{
    // Taken from the module's short title once, when the window is built. The names proposed below
    // do not follow a title that changes afterwards.
    const QString base = ModuleFileBaseName(FModule.ShortTitle());
    SaveDialogExportUserModule =
        SaveDialog(this, "SaveDialogExportUserModule", QStringLiteral("Export User Module"),
                   {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}, QStringLiteral("txt"));
    SaveDialogExportHTML = SaveDialog(this, "SaveDialogExportHTML", QStringLiteral("Export User Module as HTML"),
                                      {QStringLiteral("HTML Files (*.htm *.html)"), QStringLiteral("All Files (*)")},
                                      QStringLiteral("html"));
    // Unlike the export dialogs, this one gets no title and no proposed file name here. Both zip
    // commands have their own button on the page, but there is only this one dialog for zip files.
    SaveDialogZip =
        SaveDialog(this, "SaveDialogZip", QString(), {QStringLiteral("Zip Files (*.zip)")}, QStringLiteral("zip"));
    RzSelectFolderDialog1 = new QFileDialog(this);
    RzSelectFolderDialog1->setObjectName(QStringLiteral("RzSelectFolderDialog1"));
    RzSelectFolderDialog1->setWindowTitle(QStringLiteral("Select Destination Folder"));
    RzSelectFolderDialog1->setFileMode(QFileDialog::Directory);
    // ShowDirsOnly takes effect only in the Directory mode set on the line above.
    RzSelectFolderDialog1->setOption(QFileDialog::ShowDirsOnly);
    for (QFileDialog *dialog : {SaveDialogExportUserModule, SaveDialogExportHTML, SaveDialogZip})
        MainFormIntf->LoadOpenDialogInitialDir(dialog);
    // Only a proposal that the user can overwrite: a base of "Notes" gives "Notes.txt" here and
    // "Notes.html" below. The extensions agree with the default suffixes and the first filter of
    // each dialog.
    SaveDialogExportUserModule->selectFile(base + QStringLiteral(".txt"));
    SaveDialogExportHTML->selectFile(base + QStringLiteral(".html"));
}

// Scales the side tabs by m / d along with the rest of the form. Their sizes are plain numbers
// that only this class's own code can adjust.
void TFormModuleMaintenance::ScaleChanged(int m, int d)
{
    TovForm_Base::ScaleChanged(m, d);
    // Checked after the base class has had its turn, so the base sees every call. It keeps a zero
    // divisor, and a negative one, away from the divisions below.
    if (d <= 0)
        return;
    // The cast is valid because RzPageControl1 is created as a TSideTabWidget, whose constructor
    // installs this bar. CreateControls must have run before this line is reached.
    auto *bar = static_cast<TSideTabBar *>(RzPageControl1->tabBar());
    // Multiplying before dividing keeps the fraction until the last step: at 3 / 2 the width
    // becomes 225 / 2 = 112, the height 60 and the margin 7. The factor applies to the current
    // value, so m / d must be relative to the previous scale, not to the design size.
    bar->TabWidth = bar->TabWidth * m / d;
    bar->TabHeight = bar->TabHeight * m / d;
    bar->TabMargin = bar->TabMargin * m / d;
    // Changing the numbers notifies nobody, so the surrounding layout has to be told that the
    // bar's size hint may be different.
    bar->updateGeometry();
}
