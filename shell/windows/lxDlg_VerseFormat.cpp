// The verse copy format dialog.
#include "shell/windows/lxDlg_VerseFormat.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Edits a working copy of the verse formatting settings beside a live preview.
// ExecuteVerseFormatDialog copies the caller's settings into F before showing and copies them back
// only on OK. On showing, ReadControls loads the controls from F; from then on each control's
// handler writes its own field of F and calls UpdatePreview, which formats the sample verses again
// and refreshes the icons. DontUpdate keeps the two directions apart: while it is set, signals
// from the controls do not write to F.
constexpr int HelpContextVerseFormat = 1360;
// John 1:37-43, the preview's verses.
constexpr int PreviewFirstVerse = 26082;
// The last verse belongs to the range: 26082 to 26088 makes seven verses, 37 to 43.
constexpr int PreviewLastVerse = 26088;
constexpr int FirstSuperscriptStyle = 8;
constexpr int FormatIconSize = 16;

// Tip of the warning icons while plain-text mode is on; UpdateIcons sets and removes it.
const QString WarningHint = QStringLiteral("This option is currently disabled for clipboard copy because the Force "
                                           "Plain-Text Clipboard Mode option is selected below.");
const QString PlainHint = QStringLiteral(
    "This is a compatibility mode option which disables fonts and formatting when copying to the Windows clipboard. "
    "If this option is selected, the font and other formatting settings have no effect for clipboard copy.\r\rOnly "
    "use this if you are having problems with pasting into another application. This option is ignored when "
    "printing verses.");
const QString NoFontHint = QStringLiteral(
    "With this option selected, Lectrix will omit your selected font settings from the clipboard when copying "
    "verses. When you paste them into another application, that application will decide what font to use for the "
    "pasted text. Usually, this means that pasted text will appear with the same font and size as the target "
    "document, but the exact behavior varies among applications.\r\rYour chosen font will always be used when "
    "printing verses.");
const QString SpecifyFontHint = QStringLiteral(
    "With this option selected, Lectrix will include your chosen font and size when copying verses to the "
    "clipboard. When you paste them into another application, the application will usually retain the font "
    "settings you choose here, but the exact behavior varies among applications.\r\rYour chosen font will always be "
    "used when printing verses.");

// Hints use "\r" as line breaks; tool tips show plain text with "\n".
QString TipText(const QString &hint)
{
    // A doubled "\r" thus becomes an empty line between two paragraphs.
    return QString(hint).replace(u'\r', u'\n');
}

QLabel *NewIcon(QWidget *parent, const char *name)
{
    auto *icon = new QLabel(parent);
    icon->setObjectName(QString::fromLatin1(name));
    // The fixed size holds the place while no image is drawn, so the options do not shift when a
    // warning comes or goes.
    icon->setFixedSize(FormatIconSize, FormatIconSize);
    return icon;
}

// Draws image index of the small information icons, or nothing for -1.
void SetIconImage(QLabel *icon, int index)
{
    // The index is kept as a property because IconActive cannot tell it from the pixmap. It is
    // stored even when there is no image list to draw from.
    icon->setProperty("lxImage", index);
    if (index < 0 || !GlobalSmallInfoIconSet) {
        icon->setPixmap(QPixmap());
        return;
    }
    icon->setPixmap(GlobalIcon(GlobalSmallInfoIconSet, index).pixmap(FormatIconSize, FormatIconSize));
}

bool IsSuperscriptStyle(int style)
{
    // Style 7 (H) is false, 8 (I) is true.
    return style >= FirstSuperscriptStyle;
}

} // namespace

bool ExecuteVerseFormatDialog(TPropertiesFormatting &format)
{
    TDLGVerseFormat dialog(QApplication::activeWindow());
    // This has to come before the window is shown, since showEvent reads F into the controls.
    dialog.F = format;
    // Any result but mrOk leaves the caller's settings untouched.
    if (ovShowModal(dialog) != mrOk)
        return false;
    format = dialog.F;
    return true;
}

TDLGVerseFormat::TDLGVerseFormat(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("DLGVerseFormat"));
    setWindowTitle(QStringLiteral("Verse Export Formatting"));
    SetHelpContext(HelpContextVerseFormat);

    auto *row = new QHBoxLayout;
    auto *example = new QGroupBox(QStringLiteral("Example"), this);
    auto *exampleLayout = new QVBoxLayout(example);
    PanelHTML = new QWidget(example);
    PanelHTML->setObjectName(QStringLiteral("PanelHTML"));
    auto *panelLayout = new QVBoxLayout(PanelHTML);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    FrameResourceView1 = new TFrameResourceView(PanelHTML);
    FrameResourceView1->SetNoSelectMode();
    panelLayout->addWidget(FrameResourceView1);
    exampleLayout->addWidget(PanelHTML);
    row->addWidget(example, 1);
    row->addWidget(BuildOptions(), 0);
    ContentLayout()->addLayout(row, 1);
    resize(700, 514);
    // The larger value counts in each direction: a hint of 650 by 560 gives 700 by 560. The hint
    // comes from the layout, so this must follow the adding of the options.
    setFixedSize(sizeHint().expandedTo(QSize(700, 514)));
}

// Makes a check box bound to one bool field of the settings by a member pointer. The pair goes
// into FChecks, from which ReadControls later sets the box, so a new option needs no loading code
// of its own.
QCheckBox *TDLGVerseFormat::NewCheck(const char *name, const QString &caption, bool TPropertiesFormatting::*field)
{
    auto *check = new QCheckBox(caption, this);
    check->setObjectName(QString::fromLatin1(name));
    FChecks.emplace_back(check, field);
    // The toggled signal also comes from setChecked in code, which is why the handler tests
    // DontUpdate.
    connect(check, &QCheckBox::toggled, this, [this, field](bool checked) {
        if (DontUpdate)
            return;
        F.*field = checked;
        UpdatePreview();
    });
    return check;
}

// Builds the column of option groups and connects the controls. It reads no settings: the controls
// get their values in showEvent. The constructor calls it once and places the returned widget.
QWidget *TDLGVerseFormat::BuildOptions()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *style = new QGroupBox(QStringLiteral("Main Style"), column);
    auto *styleGrid = new QGridLayout(style);
    RGStyle = new QButtonGroup(this);
    RGStyle->setObjectName(QStringLiteral("RGStyle"));
    for (int i = 0; i < 12; ++i) {
        auto *item = new QRadioButton(QString(QChar(u'A' + i)), style);
        item->setObjectName(QStringLiteral("RGStyle%1").arg(QChar(u'A' + i)));
        RGStyle->addButton(item, i);
        styleGrid->addWidget(item, i / 6, i % 6);
    }
    // idClicked comes from the user's clicks and not from setChecked, so ReadControls does not
    // trigger it.
    connect(RGStyle, &QButtonGroup::idClicked, this, [this](int id) {
        if (DontUpdate)
            return;
        F.VerseExportStyle = id;
        UpdatePreview();
    });
    layout->addWidget(style);

    // A check box with its icon on the right.
    const auto withIcon = [](QGridLayout *grid, int line, QCheckBox *check, QLabel *icon) {
        grid->addWidget(check, line, 0);
        // A check box without an icon leaves the second column empty, and the others stay aligned.
        if (icon)
            grid->addWidget(icon, line, 1);
    };
    auto *tags = new QGroupBox(QStringLiteral("Additional Tag Options"), column);
    auto *tagGrid = new QGridLayout(tags);
    CheckBoxVersionTag = NewCheck("CheckBoxVersionTag", QStringLiteral("Include Version Tag"),
                                  &TPropertiesFormatting::IncludeVersionTag);
    CheckBoxBoldTags =
        NewCheck("CheckBoxBoldTags", QStringLiteral("Bold Verse Tags"), &TPropertiesFormatting::BoldTags);
    CheckBoxParaMark = NewCheck("CheckBoxParaMark", QStringLiteral("Include Paragraph Markers"),
                                &TPropertiesFormatting::IncludeParaMarks);
    CheckBoxSuperscriptTags = NewCheck("CheckBoxSuperscriptTags", QStringLiteral("Superscript Verse No. (I, J, K, L)"),
                                       &TPropertiesFormatting::SuperScriptInnerNumberTags);
    PaintBoxVersionTagOverrideInfo = NewIcon(tags, "PaintBoxVersionTagOverrideInfo");
    PaintBoxBoldWarning = NewIcon(tags, "PaintBoxBoldWarning");
    PaintBoxSuperscriptWarning = NewIcon(tags, "PaintBoxSuperscriptWarning");
    withIcon(tagGrid, 0, CheckBoxVersionTag, PaintBoxVersionTagOverrideInfo);
    withIcon(tagGrid, 1, CheckBoxBoldTags, PaintBoxBoldWarning);
    withIcon(tagGrid, 2, CheckBoxParaMark, nullptr);
    withIcon(tagGrid, 3, CheckBoxSuperscriptTags, PaintBoxSuperscriptWarning);
    layout->addWidget(tags);

    auto *formatting = new QGroupBox(QStringLiteral("Additional Formatting Options"), column);
    auto *formattingGrid = new QGridLayout(formatting);
    CheckBoxRedLetter = NewCheck("CheckBoxRedLetter", QStringLiteral("Keep Red-Letter Formatting"),
                                 &TPropertiesFormatting::IncludeRedFormat);
    CheckBoxItalicFormatting = NewCheck("CheckBoxItalicFormatting", QStringLiteral("Keep Italic Formatting"),
                                        &TPropertiesFormatting::ItalicFormatting);
    CheckBoxBrackets = NewCheck("CheckBoxBrackets", QStringLiteral("Add Brackets for Italic Words"),
                                &TPropertiesFormatting::IncludeBrackets);
    CheckBoxFootnotes =
        NewCheck("CheckBoxFootnotes", QStringLiteral("Include {Footnotes}"), &TPropertiesFormatting::IncludeFootnotes);
    PaintBoxRedWarning = NewIcon(formatting, "PaintBoxRedWarning");
    PaintBoxItalicWarning = NewIcon(formatting, "PaintBoxItalicWarning");
    withIcon(formattingGrid, 0, CheckBoxRedLetter, PaintBoxRedWarning);
    withIcon(formattingGrid, 1, CheckBoxItalicFormatting, PaintBoxItalicWarning);
    withIcon(formattingGrid, 2, CheckBoxBrackets, nullptr);
    withIcon(formattingGrid, 3, CheckBoxFootnotes, nullptr);
    layout->addWidget(formatting);

    auto *font = new QGroupBox(QStringLiteral("Font"), column);
    auto *fontGrid = new QGridLayout(font);
    RzFontComboBox1 = new QFontComboBox(font);
    RzFontComboBox1->setObjectName(QStringLiteral("RzFontComboBox1"));
    // Scalable fonts of the Latin script: symbol fonts stay out of the list.
    RzFontComboBox1->setFontFilters(QFontComboBox::ScalableFonts);
    RzFontComboBox1->setWritingSystem(QFontDatabase::Latin);
    RzComboBoxFontSize = new QComboBox(font);
    RzComboBoxFontSize->setObjectName(QStringLiteral("RzComboBoxFontSize"));
    // Typing allows sizes that the list lacks, up to the limit in AcceptableSize.
    RzComboBoxFontSize->setEditable(true);
    // A typed size is used but not added to the list.
    RzComboBoxFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size = 5; size <= 30; ++size)
        RzComboBoxFontSize->addItem(QString::number(size));
    CheckBoxAllItalics =
        NewCheck("CheckBoxAllItalics", QStringLiteral("All Italics"), &TPropertiesFormatting::FontItalics);
    PaintBoxAllItalicsWarning = NewIcon(font, "PaintBoxAllItalicsWarning");
    // The three clipboard choices share one parent, which makes them exclusive without a button
    // group.
    RadioButtonForceClipboardPlain = new QRadioButton(QStringLiteral("Force Plain-Text Clipboard Mode"), font);
    RadioButtonForceClipboardPlain->setObjectName(QStringLiteral("RadioButtonForceClipboardPlain"));
    RadioButtonNoFont = new QRadioButton(QStringLiteral("Let Paste Application Choose Font"), font);
    RadioButtonNoFont->setObjectName(QStringLiteral("RadioButtonNoFont"));
    RadioButtonSpecifyFont = new QRadioButton(QStringLiteral("Use My Font on the Clipboard"), font);
    RadioButtonSpecifyFont->setObjectName(QStringLiteral("RadioButtonSpecifyFont"));
    PaintBoxPlainInfo = NewIcon(font, "PaintBoxPlainInfo");
    PaintBoxNoFontInfo = NewIcon(font, "PaintBoxNoFontInfo");
    PaintBoxSpecifyFontInfo = NewIcon(font, "PaintBoxSpecifyFontInfo");
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(RzFontComboBox1, 1);
    sizeRow->addWidget(RzComboBoxFontSize);
    fontGrid->addLayout(sizeRow, 0, 0, 1, 2);
    withIcon(fontGrid, 1, CheckBoxAllItalics, PaintBoxAllItalicsWarning);
    fontGrid->addWidget(RadioButtonForceClipboardPlain, 2, 0);
    fontGrid->addWidget(PaintBoxPlainInfo, 2, 1);
    fontGrid->addWidget(RadioButtonNoFont, 3, 0);
    fontGrid->addWidget(PaintBoxNoFontInfo, 3, 1);
    fontGrid->addWidget(RadioButtonSpecifyFont, 4, 0);
    fontGrid->addWidget(PaintBoxSpecifyFontInfo, 4, 1);
    layout->addWidget(font);
    layout->addStretch(1);

    // These three explain the choices and keep their tips for good; the tips of the warning icons
    // change with the settings.
    PaintBoxPlainInfo->setToolTip(TipText(PlainHint));
    PaintBoxNoFontInfo->setToolTip(TipText(NoFontHint));
    PaintBoxSpecifyFontInfo->setToolTip(TipText(SpecifyFontHint));
    // One handler serves all three, as it reads the state of the buttons and not which one was
    // clicked.
    for (QRadioButton *radio : {RadioButtonForceClipboardPlain, RadioButtonNoFont, RadioButtonSpecifyFont})
        connect(radio, &QRadioButton::clicked, this, &TDLGVerseFormat::RadioClick);
    // This signal also follows setCurrentFont in ReadControls; DontUpdate then keeps F.FontName as
    // it was stored.
    connect(RzFontComboBox1, &QFontComboBox::currentFontChanged, this, [this](const QFont &chosen) {
        if (DontUpdate)
            return;
        F.FontName = chosen.family();
        UpdatePreview();
    });
    // Two signals cover the size: this one a choice from the list, the next one typed text, on
    // Enter or when the focus leaves.
    connect(RzComboBoxFontSize, &QComboBox::textActivated, this, &TDLGVerseFormat::SizeChosen);
    connect(RzComboBoxFontSize->lineEdit(), &QLineEdit::editingFinished, this, &TDLGVerseFormat::SizeEdited);
    return column;
}

bool TDLGVerseFormat::IconActive(const QLabel *icon)
{
    // An icon that was never given an image has no such property, which reads as 0 and passes the
    // first test; its empty tip then makes it inactive.
    return icon->property("lxImage").toInt() >= 0 && !icon->toolTip().isEmpty();
}

void TDLGVerseFormat::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // Must be set before ReadControls. Otherwise each changed check box would format the preview
    // again, and the font box could replace the stored name with the family it settled on.
    DontUpdate = true;
    // Clears the flag on every way out of this method; were it left set, the controls would stop
    // working.
    const auto reset = qScopeGuard([this] { DontUpdate = false; });
    ReadControls();
    UpdatePreview();
    // The tip names the override by an abbreviation taken from the reference Bible, so without
    // that Bible the icon stays hidden.
    const bool overridden = F.KJVTagOverride != 0 && ReferenceBible;
    PaintBoxVersionTagOverrideInfo->setVisible(overridden);
    if (overridden) {
        // UpdateIcons leaves this icon alone; it is settled once per showing, as no control here
        // changes the override.
        SetIconImage(PaintBoxVersionTagOverrideInfo, 3);
        PaintBoxVersionTagOverrideInfo->setToolTip(
            QStringLiteral("You have chosen to override the KJV module version tag with <b>%1</b>.<br><br>This only "
                           "applies when copying or printing text from the KJV module.<br><br>You can change this in "
                           "<i>File, Preferences, Misc. Options</i>.")
                .arg(BibleCitationAbbreviation(*ReferenceBible, F.KJVTagOverride)));
    } else {
        PaintBoxVersionTagOverrideInfo->setToolTip(QString());
    }
    // Paired with the call in hideEvent, which passes false.
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QString(), true);
}

void TDLGVerseFormat::hideEvent(QHideEvent *event)
{
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QString(), false);
    TovDlg_Base::hideEvent(event);
}

void TDLGVerseFormat::ReadControls()
{
    // There is no button for a number outside 0 to 11; F then keeps its value until the user picks
    // a style.
    if (QAbstractButton *item = RGStyle->button(F.VerseExportStyle))
        item->setChecked(true);
    // Sets each box from the field it was bound to in NewCheck.
    for (const auto &[check, field] : FChecks)
        check->setChecked(F.*field);
    // Two flags make three choices, and plain text wins: with both set, the plain button is
    // chosen. Plain off and font on means the user's font; both off leaves the font to the other
    // program.
    RadioButtonForceClipboardPlain->setChecked(F.PlainTextClipboard);
    RadioButtonSpecifyFont->setChecked(!F.PlainTextClipboard && F.ForceFontOnClipboard);
    RadioButtonNoFont->setChecked(!F.PlainTextClipboard && !F.ForceFontOnClipboard);
    // An empty name leaves the font box as it is.
    if (!F.FontName.isEmpty())
        RzFontComboBox1->setCurrentFont(QFont(F.FontName));
    // Set as text, so a size missing from the list, such as 48, shows as well.
    RzComboBoxFontSize->setEditText(QString::number(F.FontSize));
}

void TDLGVerseFormat::RadioClick()
{
    if (DontUpdate)
        return;
    DontUpdate = true;
    // The third button needs no reading: when it is chosen, both flags become false. Choosing
    // plain text clears the font flag too, as the buttons exclude each other.
    F.PlainTextClipboard = RadioButtonForceClipboardPlain->isChecked();
    F.ForceFontOnClipboard = RadioButtonSpecifyFont->isChecked();
    DontUpdate = false;
    UpdatePreview();
}

// Turns the text into a whole size and writes it to size only on success, so the caller's value
// survives a refusal.
bool TDLGVerseFormat::AcceptableSize(const QString &text, int &size)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Both limits are allowed: " 12 " gives 12, while "4", "100", "12.5" and an empty text are
    // refused.
    if (!ok || value < 5 || value > 99)
        return false;
    size = value;
    return true;
}

void TDLGVerseFormat::SizeChosen(const QString &text)
{
    if (DontUpdate)
        return;
    int size = 0;
    // Refused text is left standing here; SizeEdited is the one that restores the box.
    if (!AcceptableSize(text, size))
        return;
    F.FontSize = size;
    UpdatePreview();
}

void TDLGVerseFormat::SizeEdited()
{
    if (DontUpdate)
        return;
    int size = 0;
    if (!AcceptableSize(RzComboBoxFontSize->currentText(), size)) {
        // Puts the last accepted size back: after 12, typing "100" returns the box to 12.
        RzComboBoxFontSize->setEditText(QString::number(F.FontSize));
        return;
    }
    // Editing also finishes when the focus merely leaves, or after a choice from the list; an
    // equal size saves formatting the preview again.
    if (size == F.FontSize)
        return;
    F.FontSize = size;
    UpdatePreview();
}

void TDLGVerseFormat::UpdatePreview()
{
    QString body;
    // Without a reference Bible the body stays empty and the preview shows no verses, but the
    // icons are still updated.
    if (ReferenceBible)
        body = FormatVerseRange(PreviewFirstVerse, PreviewLastVerse, *ReferenceBible, F, true, false, true);
    QString head = QStringLiteral("<head><meta http-equiv=\"X-UA-Compatible\" content=\"IE=8,9,10\"><style>body{-ms-"
                                  "high-contrast-adjust:none;}");
    if (IsSuperscriptStyle(F.VerseExportStyle) && F.SuperScriptInnerNumberTags)
        head += QStringLiteral("sup{font-size:0.8em;vertical-align:top}");
    head += QStringLiteral("</style></head>");
    FPreviewHTML = head + body;
    FrameResourceView1->LoadGenericText(FPreviewHTML);
    // The icons depend on the same settings, so refreshing them here spares each handler a call of
    // its own.
    UpdateIcons();
}

void TDLGVerseFormat::UpdateIcons()
{
    const bool plain = F.PlainTextClipboard;
    // These four options lose their effect on the clipboard in plain-text mode. The tip and the
    // image change together, since IconActive asks for both.
    for (QLabel *icon : {PaintBoxBoldWarning, PaintBoxRedWarning, PaintBoxItalicWarning, PaintBoxAllItalicsWarning}) {
        icon->setToolTip(plain ? WarningHint : QString());
        SetIconImage(icon, plain ? 0 : -1);
    }
    const bool superscript = IsSuperscriptStyle(F.VerseExportStyle);
    PaintBoxSuperscriptWarning->setVisible(superscript);
    CheckBoxSuperscriptTags->setEnabled(superscript);
    // The tip needs both conditions, so the hidden icon also counts as inactive, although the next
    // line may still give it an image.
    PaintBoxSuperscriptWarning->setToolTip(superscript && plain ? WarningHint : QString());
    SetIconImage(PaintBoxSuperscriptWarning, plain ? 0 : -1);
    // While plain-text mode is on, its own icon shows the warning image 0; otherwise it shows
    // image 1 like the two below.
    SetIconImage(PaintBoxPlainInfo, plain ? 0 : 1);
    SetIconImage(PaintBoxNoFontInfo, 1);
    SetIconImage(PaintBoxSpecifyFontInfo, 1);
}

void TDLGVerseFormat::ScaleChanged(int m, int d)
{
    TovDlg_Base::ScaleChanged(m, d);
    // The preview's zoom is refreshed after the base class has dealt with the new scale.
    FrameResourceView1->UpdateZoom();
}
