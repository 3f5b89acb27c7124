// The dialog "Configure Audio Bibles": the linked audio Bibles on a copy of the list, and the playback options.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QToolButton>

#include <exception>
#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class TFrame_AudioBibleListConfigure;
class TRzRegIniFile;

// What the dialog needs of the main window; the shell fills it at start-up, tests fill it with their own.
struct TAudioDialogHost
{
    // The settings store that keeps the dialog's position and size.
    std::function<TRzRegIniFile *()> Prefs;
    std::function<QString()> CustomColorsCommaText;
    std::function<void(const QString &value)> SetCustomColorsCommaText;
    // Sets the player up again for the active entry (loadDataFile: read "audiolinks" first).
    std::function<void(bool loadDataFile)> InitializeAudio;
};
extern TAudioDialogHost AudioDialogHost;

// A colour button: shows its colour and picks another in the colour dialog, with a default colour and custom colours.
class TAudioColorPicker : public QToolButton
{
    Q_OBJECT

public:
    explicit TAudioColorPicker(QWidget *parent = nullptr);
    QColor SelectedColor() const { return FColor; }
    void SetSelectedColor(const QColor &value);
    QColor DefaultColor;
    // The custom colours as comma text of "#RRGGBB" values.
    QString CustomColorsCommaText() const;
    void SetCustomColorsCommaText(const QString &value);

private:
    void Pick();
    QColor FColor;
    QList<QColor> FCustomColors;
};

class TFormConfigureAudio : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormConfigureAudio(QWidget *owner = nullptr);
    ~TFormConfigureAudio() override;

    // Sets every option control from the settings.
    void UpdateButtons();
    // The warning above the buttons: shown while the active entry has no verse timing.
    void RefreshWarningPanel();
    // Stores the options and, when the list changed, saves it and sets the player up again. A list that cannot be
    // saved changes nothing of the list; the failure is kept for ShowConfigureAudioDialog to raise.
    void OKBtnClick();
    std::exception_ptr SaveError() const { return FSaveError; }
    // The list has been built after showing (the cover is gone).
    bool Loaded() const { return FLoaded; }

    QTabWidget *PageControlMain;
    QWidget *TabSheetAudioBibles;
    QWidget *TabSheetOptions;
    TFrame_AudioBibleListConfigure *Frame_AudioBibleListConfigure1;
    QWidget *PanelWarning;
    QWidget *PaintBoxWarn;
    QLabel *RzLabelWarning;
    QLabel *PanelCover;
    QLabel *Label2;
    QCheckBox *CheckBoxAutoScroll;
    QRadioButton *RadioButtonVerseByVerse;
    QRadioButton *RadioButtonContinuous;
    QCheckBox *CheckBoxHighlightAudioVerse;
    TAudioColorPicker *RzColorVerseHighlight;
    QLabel *LabelHighContrastWarning;
    QCheckBox *CheckBoxVersePlayButtons;
    QCheckBox *CheckBoxPlayThroughChapters;
    QCheckBox *CheckBoxDisableScreenSaver;
    QCheckBox *CheckBoxRememberSpeed;

Q_SIGNALS:
    // Tests wait for it: the list is built and the cover hidden.
    void LoadedChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *MakeOptionsPage();
    void AfterShow();
    void SaveList();
    void RestoreFormState();
    void SaveFormState();

    std::exception_ptr FSaveError;
    bool FLoaded = false;
    bool FKeepFormState = false;
};

// Runs the dialog modally over owner; raises the failure to save "audiolinks" (the old file stays).
void ShowConfigureAudioDialog(QWidget *owner);
