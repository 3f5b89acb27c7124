// The audio configuration dialog: its pages, showing and building the list, and OK.
#include "audio/lxDlg_ConfigureAudio.h"

#include "audio/lxAudioIcons.h"

#include "audio/BibleAudioPlayer.h"
#include "audio/LXChapterAudioCollection.h"
#include "audio/lxFrame_AudioBibleList.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovFormState.h"
#include "uikit/ovWinHelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// Edits the linked audio Bibles and the playback options, writing both back only when OK is
// clicked. Each non-spontaneous show raises a cover, stops playback and queues AfterShow, which
// fills the list frame from AudioBibleCollection and the option controls from the global settings.
// The frame works on its own collection, so leaving without OK leaves the list in use alone. OK
// stores the options first, then saves a changed list, swaps it in and has the player set up
// again. Main-window services come through this host object, whose hooks are tested before use, so
// an unset one is skipped.
TAudioDialogHost AudioDialogHost;

namespace {

// Restoring and saving the window state share this section name; changing it loses the place and
// size users have stored.
const QString FormStateSection = QStringLiteral("ConfigureAudioDlg");
using AudioIcons::IconInfo;

// Centres a 16-pixel icon in its fixed 32-pixel square: (32 - 16) / 2 = 8, so the icon covers 8 to
// 23 both ways. While the global icon set does not exist, nothing is painted.
class TWarnIcon : public QWidget
{
public:
    explicit TWarnIcon(QWidget *parent) : QWidget(parent) { setFixedSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!GlobalIconSet)
            return;
        QPainter painter(this);
        GlobalIcon(GlobalIconSet, IconInfo).paint(&painter, QRect((width() - 16) / 2, (height() - 16) / 2, 16, 16));
    }
};

// The parent owns the new box, so callers need not delete it. The name is read as Latin-1.
QCheckBox *Check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TAudioColorPicker::TAudioColorPicker(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("RzColorVerseHighlight"));
    setFixedSize(48, 22);
    connect(this, &QToolButton::clicked, this, &TAudioColorPicker::Pick);
}

// The chosen colour is shown as a filled 36 by 14 icon, which fits inside the fixed 48 by 22
// button. This only changes the button; the settings get the colour in OKBtnClick.
void TAudioColorPicker::SetSelectedColor(const QColor &value)
{
    FColor = value;
    QPixmap swatch(36, 14);
    swatch.fill(value);
    setIcon(QIcon(swatch));
    // The icon size must match the swatch, or the button would scale the swatch down to the
    // style's default size.
    setIconSize(swatch.size());
}

// Gives the colours in list order, such as "#FF0000,#00FF00". The name form has no alpha part, so
// transparency is lost on a round trip.
QString TAudioColorPicker::CustomColorsCommaText() const
{
    QStringList names;
    for (const QColor &color : FCustomColors)
        names << color.name().toUpper();
    return names.join(QLatin1Char(','));
}

// Replaces the whole list; empty parts and names Qt cannot parse are dropped without an error. For
// example "#ff0000,,junk, #00ff00" leaves two colours, and reading them back gives
// "#FF0000,#00FF00".
void TAudioColorPicker::SetCustomColorsCommaText(const QString &value)
{
    FCustomColors.clear();
    for (const QString &name : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QColor color = QColor::fromString(name.trimmed()); color.isValid())
            FCustomColors << color;
}

void TAudioColorPicker::Pick()
{
    QColorDialog dialog(FColor, this);
    // The dialog's custom colours are static and shared by the application, so this picker's own
    // are loaded before each run. Entries beyond the slots the dialog offers are not loaded.
    for (int i = 0; i < std::min<int>(int(FCustomColors.size()), QColorDialog::customCount()); ++i)
        QColorDialog::setCustomColor(i, FCustomColors[i]);
    // Cancelling leaves both the selected colour and this picker's custom colours as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetSelectedColor(dialog.selectedColor());
    FCustomColors.clear();
    // White counts as an unused slot and is not kept. Slots red, white, blue are stored as red,
    // blue, so blue sits one slot earlier the next time the dialog opens.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        if (const QColor color = QColorDialog::customColor(i); color != Qt::white)
            FCustomColors << color;
}

// Builds the controls only; their values and the list come later, on showing. The warning panel
// starts hidden until the active entry is known.
TFormConfigureAudio::TFormConfigureAudio(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormConfigureAudio"));
    setWindowTitle(QStringLiteral("Configure Audio Bibles"));
    // The guide's section on audio Bibles.
    SetHelpContext(1740);
    resize(620, 520);
    PageControlMain = new QTabWidget(this);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    // The page needs no parent here, because addTab hands it over to the tab widget.
    TabSheetAudioBibles = new QWidget;
    auto *listPage = new QVBoxLayout(TabSheetAudioBibles);
    Frame_AudioBibleListConfigure1 = new TFrame_AudioBibleListConfigure(TabSheetAudioBibles);
    listPage->addWidget(Frame_AudioBibleListConfigure1);
    PageControlMain->addTab(TabSheetAudioBibles, QStringLiteral("Audio Bibles"));
    TabSheetOptions = MakeOptionsPage();
    PageControlMain->addTab(TabSheetOptions, QStringLiteral("Playback Options"));
    ContentLayout()->addWidget(PageControlMain, 1);

    PanelWarning = new QWidget(this);
    PanelWarning->setObjectName(QStringLiteral("PanelWarning"));
    auto *warning = new QHBoxLayout(PanelWarning);
    PaintBoxWarn = new TWarnIcon(PanelWarning);
    RzLabelWarning = new QLabel(
        QStringLiteral("Lectrix does not have verse timing information for your active audio Bible. Verse "
                       "synchronization features will be limited or estimated while using this audio Bible. Click Help "
                       "for details."),
        PanelWarning);
    RzLabelWarning->setWordWrap(true);
    warning->addWidget(PaintBoxWarn);
    warning->addWidget(RzLabelWarning, 1);
    PanelWarning->hide();
    ContentLayout()->addWidget(PanelWarning);

    // The window covers itself with its own "Loading..." panel.
    SetWantCover(false);
    // The cover is a plain child outside the layout, so that it can lie over everything else.
    // showEvent and resizeEvent therefore have to set its geometry by hand.
    PanelCover = new QLabel(QStringLiteral("Loading..."), this);
    PanelCover->setObjectName(QStringLiteral("PanelCover"));
    PanelCover->setAlignment(Qt::AlignCenter);
    PanelCover->setAutoFillBackground(true);
    PanelCover->hide();

    connect(Frame_AudioBibleListConfigure1, &TFrame_AudioBibleListConfigure::OnActiveChanged, this,
            &TFormConfigureAudio::RefreshWarningPanel);
    // Connections from the OK button to this dialog made before this point are cut first, so that
    // a click runs OKBtnClick alone and nothing closes the dialog before the data is stored.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TFormConfigureAudio::OKBtnClick);
    PageControlMain->setCurrentIndex(0);
}

TFormConfigureAudio::~TFormConfigureAudio() = default;

// Creates the controls without setting values; UpdateButtons does that on each load. The caller
// puts the returned page into the tab widget, which then owns it.
QWidget *TFormConfigureAudio::MakeOptionsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    Label2 = new QLabel(QStringLiteral("Verse-level synchronization and playback is supported for some audio sources. "
                                       "Click the help button below for details or to learn where you can get audio "
                                       "files with verse-level playback support."),
                        page);
    Label2->setWordWrap(true);
    CheckBoxAutoScroll =
        Check(page, "CheckBoxAutoScroll", QStringLiteral("Automatically scroll Bible panel during chapter playback."));
    // Both radio buttons have the page as parent, which is what makes them exclude each other
    // although they sit in separate row layouts. Other radio buttons with this parent would join
    // the same group.
    RadioButtonVerseByVerse = new QRadioButton(QStringLiteral("Use verse-by-verse scrolling."), page);
    RadioButtonVerseByVerse->setObjectName(QStringLiteral("RadioButtonVerseByVerse"));
    RadioButtonContinuous = new QRadioButton(QStringLiteral("Use constant scrolling."), page);
    RadioButtonContinuous->setObjectName(QStringLiteral("RadioButtonContinuous"));
    CheckBoxHighlightAudioVerse =
        Check(page, "CheckBoxHighlightAudioVerse", QStringLiteral("Highlight verses during playback:"));
    RzColorVerseHighlight = new TAudioColorPicker(page);
    LabelHighContrastWarning = new QLabel(QStringLiteral("(Color Ignored in High Contrast)"), page);
    CheckBoxVersePlayButtons =
        Check(page, "CheckBoxVersePlayButtons", QStringLiteral("Include a play button next to each verse."));
    CheckBoxPlayThroughChapters =
        Check(page, "CheckBoxPlayThroughChapters",
              QStringLiteral("When chapter playback is complete, automatically play the next chapter."));
    CheckBoxDisableScreenSaver = Check(page, "CheckBoxDisableScreenSaver",
                                       QStringLiteral("Disable screen saver and system sleep while playing audio."));
    CheckBoxRememberSpeed =
        Check(page, "CheckBoxRememberSpeed",
              QStringLiteral("Remember the audio toolbar playback speed setting when Lectrix restarts."));

    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addWidget(CheckBoxAutoScroll);
    for (QWidget *indented :
         {static_cast<QWidget *>(RadioButtonVerseByVerse), static_cast<QWidget *>(RadioButtonContinuous)}) {
        auto *row = new QHBoxLayout;
        row->addSpacing(20);
        row->addWidget(indented);
        layout->addLayout(row);
    }
    auto *highlight = new QHBoxLayout;
    highlight->addWidget(CheckBoxHighlightAudioVerse);
    highlight->addWidget(RzColorVerseHighlight);
    highlight->addWidget(LabelHighContrastWarning);
    highlight->addStretch();
    layout->addLayout(highlight);
    for (QWidget *box :
         {CheckBoxVersePlayButtons, CheckBoxPlayThroughChapters, CheckBoxDisableScreenSaver, CheckBoxRememberSpeed})
        layout->addWidget(box);
    layout->addStretch();
    // The scrolling style matters only while automatic scrolling is on, so its two buttons follow
    // the check box. Their choice is kept while they are disabled.
    connect(CheckBoxAutoScroll, &QCheckBox::toggled, this, [this](bool on) {
        RadioButtonVerseByVerse->setEnabled(on);
        RadioButtonContinuous->setEnabled(on);
    });
    return page;
}

// Reads the settings only and never writes them. The colour is not set here, since showEvent has
// already done so.
void TFormConfigureAudio::UpdateButtons()
{
    CheckBoxAutoScroll->setChecked(ScrollAudioVerse);
    RadioButtonVerseByVerse->setChecked(!ForceContinuousScroll);
    RadioButtonContinuous->setChecked(ForceContinuousScroll);
    // Set explicitly because toggled fires only on a change: if the box already had the stored
    // value, the connected handler would not run.
    RadioButtonVerseByVerse->setEnabled(ScrollAudioVerse);
    RadioButtonContinuous->setEnabled(ScrollAudioVerse);
    CheckBoxHighlightAudioVerse->setChecked(HilightAudioVerse);
    CheckBoxVersePlayButtons->setChecked(IncludePlayButtonOnVerseBibleView);
    CheckBoxPlayThroughChapters->setChecked(PlayThroughChapters);
    CheckBoxDisableScreenSaver->setChecked(DisableScreenSaver);
    CheckBoxRememberSpeed->setChecked(RememberPlaybackSpeed);
}

// Without an active entry there is no warning. Nothing happens when the visibility is already
// right, so repeated OnActiveChanged signals do not move the list.
void TFormConfigureAudio::RefreshWarningPanel()
{
    const TLXChapterAudioData *active = Frame_AudioBibleListConfigure1->Collection().ActiveAudio();
    const bool visible = active && active->KnownAudioBible() == kabNone;
    if (visible != PanelWarning->isVisible()) {
        PanelWarning->setVisible(visible);
        // Showing or hiding the panel changes the height left for the list, which could push the
        // active entry out of view.
        Frame_AudioBibleListConfigure1->ScrollActiveIntoView();
    }
}

// Prepares a fresh load each time the dialog is shown by the program. Shows that come from the
// window system, such as restoring a minimised window, are left out, as they would reload the list
// and discard the user's edits.
void TFormConfigureAudio::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    if (event->spontaneous())
        return;
    FLoaded = false;
    PanelCover->setGeometry(rect());
    PanelCover->show();
    PanelCover->raise();
    // Repaint draws the cover at once instead of waiting for the event loop, so it is on screen
    // before the following calls run.
    PanelCover->repaint();
    BAP_Stop();
    RzColorVerseHighlight->DefaultColor = ColorFromTColor(TLXColorProfile::DefaultMiscColors().HilightAudioVerseColor);
    if (AudioDialogHost.CustomColorsCommaText)
        RzColorVerseHighlight->SetCustomColorsCommaText(AudioDialogHost.CustomColorsCommaText());
    RzColorVerseHighlight->SetSelectedColor(ColorFromTColor(MiscColors.HilightAudioVerseColor));
    RestoreFormState();
    // The window shows first; the list is built from the event loop.
    QMetaObject::invokeMethod(this, &TFormConfigureAudio::AfterShow, Qt::QueuedConnection);
}

// Runs from the event loop after showEvent, under the cover. The frame is hidden while it is
// filled, so its intermediate states are not drawn.
void TFormConfigureAudio::AfterShow()
{
    Frame_AudioBibleListConfigure1->hide();
    Frame_AudioBibleListConfigure1->Init(AudioBibleCollection);
    Frame_AudioBibleListConfigure1->show();
    // Needs the list built by Init, because it asks that collection for the active entry.
    RefreshWarningPanel();
    LabelHighContrastWarning->setVisible(IsHighContrast());
    UpdateButtons();
    // From here on hiding may store the window state. A dialog closed before this step leaves the
    // stored state untouched.
    FKeepFormState = true;
    // Queued once more, so that events already posted by the filling are handled before the cover
    // goes and LoadedChanged is emitted.
    QMetaObject::invokeMethod(
        this,
        [this] {
            PanelCover->hide();
            FLoaded = true;
            Q_EMIT LoadedChanged();
        },
        Qt::QueuedConnection);
}

// Undoes the load on a real hide: the state is saved, the cover is put back for the next show and
// the frame gives up its list. Whatever needs the edited collection, such as SaveList, must run
// before this.
void TFormConfigureAudio::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        SaveFormState();
        PanelCover->show();
        PanelCover->raise();
        Frame_AudioBibleListConfigure1->UnInit();
        FLoaded = false;
    }
    TovDlg_Base::hideEvent(event);
}

void TFormConfigureAudio::resizeEvent(QResizeEvent *event)
{
    TovDlg_Base::resizeEvent(event);
    PanelCover->setGeometry(rect());
}

void TFormConfigureAudio::RestoreFormState()
{
    // Without a stored state the dialog keeps its default place and size; a stored place is moved onto the desktop.
    if (TRzRegIniFile *prefs = AudioDialogHost.Prefs ? AudioDialogHost.Prefs() : nullptr)
        TovFormState::Restore(this, prefs, FormStateSection);
}

// Writes only when a settings store exists and AfterShow has run at least once.
void TFormConfigureAudio::SaveFormState()
{
    TRzRegIniFile *prefs = AudioDialogHost.Prefs ? AudioDialogHost.Prefs() : nullptr;
    if (prefs && FKeepFormState)
        TovFormState::Save(this, prefs, FormStateSection);
}

// Options are stored before the list is handled, so InitializeAudio already runs with the new
// values. They stay stored even when saving the list fails.
void TFormConfigureAudio::OKBtnClick()
{
    if (AudioDialogHost.SetCustomColorsCommaText)
        AudioDialogHost.SetCustomColorsCommaText(RzColorVerseHighlight->CustomColorsCommaText());
    ScrollAudioVerse = CheckBoxAutoScroll->isChecked();
    ForceContinuousScroll = RadioButtonContinuous->isChecked();
    HilightAudioVerse = CheckBoxHighlightAudioVerse->isChecked();
    MiscColors.HilightAudioVerseColor = TColorFromColor(RzColorVerseHighlight->SelectedColor());
    IncludePlayButtonOnVerseBibleView = CheckBoxVersePlayButtons->isChecked();
    PlayThroughChapters = CheckBoxPlayThroughChapters->isChecked();
    DisableScreenSaver = CheckBoxDisableScreenSaver->isChecked();
    RememberPlaybackSpeed = CheckBoxRememberSpeed->isChecked();
    if (Frame_AudioBibleListConfigure1->CollectionChanged()) {
        try {
            SaveList();
        } catch (...) {
            // An exception must not travel through Qt's signal delivery, so it is parked here. The
            // dialog still closes with mrOk, and ShowConfigureAudioDialog raises it after the
            // modal loop has ended.
            FSaveError = std::current_exception();
        }
    }
    SetModalResult(mrOk);
}

// An emptied list is stored as no file at all rather than as an empty one.
void TFormConfigureAudio::SaveList()
{
    TLXChapterAudioDataCollection &edited = Frame_AudioBibleListConfigure1->Collection();
    // The file is written before the list in use changes, so that a failed save changes nothing.
    if (edited.Count() == 0)
        RetryDeleteFile(AudioLinksFileName);
    else
        edited.SaveCollectionToFile(AudioLinksFileName);
    // The player holds an entry of the list in use: it goes before the entries do, and InitializeAudio makes it anew.
    BAP_FreePlayer();
    AudioBibleCollection.Assign(edited);
    // Read after Assign, so that the index refers to the entries now in use.
    ActiveAudioBibleIndex = AudioBibleCollection.ActiveAudioIndex();
    if (AudioDialogHost.InitializeAudio)
        AudioDialogHost.InitializeAudio(false);
}

// Returns when the dialog closes, whether by OK or not. Callers must be ready for an exception,
// which is raised here, outside the dialog's event handling.
void ShowConfigureAudioDialog(QWidget *owner)
{
    TFormConfigureAudio dialog(owner);
    dialog.ShowModal();
    if (dialog.SaveError())
        std::rethrow_exception(dialog.SaveError());
}
