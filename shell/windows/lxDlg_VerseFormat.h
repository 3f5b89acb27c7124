// The verse copy format dialog: the twelve styles, tag and formatting options and the font of copied, exported and
// printed verses, with a live preview of John 1:37-43.
#pragma once

#include "settings/LXSettingsRecords.h"
#include "uikit/ovDlgBase.h"

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QRadioButton;
class QWidget;
class TFrameResourceView;

// Edits format in the dialog; True with format changed after OK, False with format unchanged otherwise.
bool ExecuteVerseFormatDialog(TPropertiesFormatting &format);

class TDLGVerseFormat : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDLGVerseFormat(QWidget *owner = nullptr);

    // The working copy the controls change; ExecuteVerseFormatDialog copies it in and out.
    TPropertiesFormatting F;

    // The HTML the preview shows now (head and body).
    const QString &PreviewHTML() const { return FPreviewHTML; }
    // Whether the icon beside a control shows its hint and image now (tests look at the warning icons).
    static bool IconActive(const QLabel *icon);

    QButtonGroup *RGStyle;
    QCheckBox *CheckBoxVersionTag;
    QCheckBox *CheckBoxBoldTags;
    QCheckBox *CheckBoxParaMark;
    QCheckBox *CheckBoxSuperscriptTags;
    QCheckBox *CheckBoxRedLetter;
    QCheckBox *CheckBoxItalicFormatting;
    QCheckBox *CheckBoxBrackets;
    QCheckBox *CheckBoxFootnotes;
    QFontComboBox *RzFontComboBox1;
    QComboBox *RzComboBoxFontSize;
    QCheckBox *CheckBoxAllItalics;
    QRadioButton *RadioButtonForceClipboardPlain;
    QRadioButton *RadioButtonSpecifyFont;
    QRadioButton *RadioButtonNoFont;
    QLabel *PaintBoxVersionTagOverrideInfo;
    // The warning icons beside bold tags, red letter, italic formatting, all italics and superscript.
    QLabel *PaintBoxBoldWarning;
    QLabel *PaintBoxRedWarning;
    QLabel *PaintBoxItalicWarning;
    QLabel *PaintBoxAllItalicsWarning;
    QLabel *PaintBoxSuperscriptWarning;
    // The icons beside the three clipboard choices.
    QLabel *PaintBoxPlainInfo;
    QLabel *PaintBoxNoFontInfo;
    QLabel *PaintBoxSpecifyFontInfo;
    QWidget *PanelHTML;
    TFrameResourceView *FrameResourceView1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void ScaleChanged(int m, int d) override;

private:
    QWidget *BuildOptions();
    QCheckBox *NewCheck(const char *name, const QString &caption, bool TPropertiesFormatting::*field);
    void ReadControls();
    void RadioClick();
    void SizeChosen(const QString &text);
    void SizeEdited();
    // A size the box accepts: a whole number from 5 to 99.
    static bool AcceptableSize(const QString &text, int &size);
    void UpdatePreview();
    void UpdateIcons();

    bool DontUpdate = true;
    QString FPreviewHTML;
    std::vector<std::pair<QCheckBox *, bool TPropertiesFormatting::*>> FChecks;
};
