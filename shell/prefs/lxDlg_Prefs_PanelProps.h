// "Set Individual Panel Fonts and Colors": each kind of panel with its own font, size and colours, or the defaults,
// and the font of the tree views.
#pragma once

#include "uikit/ovDlgBase.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QPushButton;
class TLXColorComboBox;

class TDlgPrefs_PanelProps : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgPrefs_PanelProps(QWidget *owner = nullptr);

    // Loads every group from the settings (the colour boxes' default rows from the colour profile).
    void UpdatePanelPropChoices();
    // Writes every group into the settings (UseDefaultFont, font, size and colours; the tree-view font).
    void WriteBack();
    // Each group's controls are enabled exactly while its "Use Defaults" box is unticked.
    void UpdateEnabledSelections();

    // One group per panel kind: Bible, commentary, book, verse list.
    struct TGroup
    {
        QFontComboBox *Font = nullptr;
        TLXColorComboBox *TextColor = nullptr;
        QComboBox *Size = nullptr;
        TLXColorComboBox *Background = nullptr;
        QCheckBox *UseDefaults = nullptr;
    };
    TGroup Groups[4];
    QFontComboBox *FCTreeviews = nullptr;
    QComboBox *TxtSizeTreeviews = nullptr;
    QPushButton *ButtonApply = nullptr;

Q_SIGNALS:
    // The Apply button.
    void Applied();
};
