// The main window's audio and highlighting: the pause/resume and configuration commands of the audio Bible, setting
// the player up, the highlight display switch, the list of verses with markup, and the highlighter's save handlers.
#include "shell/lxForm_Main.h"

#include "audio/BibleAudioPlayer.h"
#include "audio/LXAudioSetup.h"
#include "audio/LXChapterAudioCollection.h"
#include "audio/lxDlg_ConfigureAudio.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_VerseListView.h"
#include "platform/Exception.h"
#include "render/text/BibleHighlighter.h"
#include "settings/LXSettings.h"
#include "shell/LXDesktopRescue.h"
#include "shell/LXLinkDispatch.h"
#include "shell/lxForm_Splash.h"
#include "tools/study/lxForm_ListMarkupVerses.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

namespace {

// CreateAudioActions registers the action with this same text as a literal. The two must stay
// equal, or the lookups through Action() would miss it and its state and shortcuts would no longer
// follow the audio.
const QString AudioPauseResumeName = QStringLiteral("ActionAudioPauseResume");
const QString MarkupVersesItemsName = QStringLiteral("MarkupVersesItems");
// Marks the entries that FillMarkupVersesMenu adds, so that a refill removes just those and leaves
// the menu's other entries alone.
const char *const MarkupVerseItemProperty = "lxMarkupVersesItem";

} // namespace

void TMain::CreateAudioActions()
{
    QAction *pauseResume =
        NewAction("ActionAudioPauseResume", QStringLiteral("Pause/Resume Audio"), {QKeySequence(Qt::Key_NumLock)});
    pauseResume->setStatusTip(QStringLiteral("Pause or Resume Bible Audio Playback"));
    // Disabled until UpdateAudioActions finds that the player has audio.
    pauseResume->setEnabled(false);
    connect(pauseResume, &QAction::triggered, this, &TMain::DoAudioPauseResume);

    QAction *configure = NewAction("ActionConfigureBibleAudio", QStringLiteral("Configure Audio Bibles..."),
                                   {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A)}, 92);
    configure->setStatusTip(QStringLiteral("Link audio files for Bible playback."));
    connect(configure, &QAction::triggered, this, [this] {
        // Qt does not support exceptions leaving a slot, so a failure in the dialog ends here as a
        // message.
        try {
            ShowConfigureAudioDialog(this);
        } catch (const std::exception &e) {
            ShowPlainMessage(QString::fromUtf8(e.what()));
        }
    });

    QAction *highlighting =
        NewAction("ActionToggleHighlightingEnabled", QStringLiteral("Allow User Highlighting and Underlining"));
    highlighting->setStatusTip(QStringLiteral("Allow highlighting and underlining in the Bible panel."));
    highlighting->setCheckable(true);
    connect(highlighting, &QAction::triggered, this, [this] {
        // The property decides, not the check mark. Qt has already flipped the mark when this
        // runs; UpdateAudioActions then sets it from the property, which brings the two together
        // if they had differed. setChecked does not emit triggered, so this handler is not entered
        // again.
        BibleViewProperties.ShowUserHighlights = !BibleViewProperties.ShowUserHighlights;
        UpdateBibleTextDisplays(false, false);
        UpdateAudioActions();
    });

    // These callbacks hold a pointer to this window, which is why FreeAudio replaces the whole
    // host with an empty one.
    AudioDialogHost.Prefs = [this] { return GetRzRegIniFilePrefs(); };
    AudioDialogHost.CustomColorsCommaText = [this] { return CustomColorsCommaText(); };
    AudioDialogHost.SetCustomColorsCommaText = [this](const QString &value) { SetCustomColorsCommaText(value); };
    AudioDialogHost.InitializeAudio = [this](bool loadDataFile) { InitializeAudio(loadDataFile); };
}

// Copies the player's state and the highlight setting to the actions. It does nothing for an
// action that is not found, and has to be called after either state changes.
void TMain::UpdateAudioActions()
{
    if (QAction *pauseResume = Action(AudioPauseResumeName))
        pauseResume->setEnabled(BAP_HasAudio());
    if (QAction *highlighting = Action(QStringLiteral("ActionToggleHighlightingEnabled")))
        highlighting->setChecked(BibleViewProperties.ShowUserHighlights);
}

// --- the audio Bible

bool TMain::CanAudioPauseResume()
{
    return BAP_HasAudio();
}

// Playback under way comes first, whichever panel is active: playing audio is paused and paused
// audio resumed. Only when neither holds is something new started, tried in the order active Bible
// panel, active verse list, main Bible panel.
void TMain::DoAudioPauseResume()
{
    if (BAP_IsPlaying()) {
        BAP_Pause();
        return;
    }
    if (BAP_IsPaused()) {
        BAP_Resume();
        return;
    }
    if (!BAP_HasAudio())
        return;
    QWidget *frame = GetActivePanelFrame();
    if (auto *bible = qobject_cast<TFrameBibleView *>(frame)) {
        bible->DoPlayChapterAudio();
        return;
    }
    auto *verseList = qobject_cast<TFrameVerseListView *>(frame);
    // A verse list needs verse timing to be played. Without it control falls through, and the main
    // Bible panel plays its chapter instead.
    if (verseList && BAP_HasVerseTiming()) {
        verseList->PlayVerseListAudio();
        return;
    }
    // A hidden main panel starts nothing, so the command then has no effect.
    if (auto *mainBible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget); mainBible && mainBible->isVisible())
        mainBible->DoPlayChapterAudio();
}

// Can run more than once, since the audio dialog host also calls it. The shortcut therefore goes
// back to Num Lock first, and setShortcuts replaces the whole list with Pause and Ctrl+Space only
// if audio is there afterwards. A run that ends without audio so leaves no playback keys from an
// earlier one.
void TMain::InitializeAudio(bool loadDataFile)
{
    QAction *pauseResume = Action(AudioPauseResumeName);
    if (pauseResume)
        pauseResume->setShortcuts({QKeySequence(Qt::Key_NumLock)});
    const QString error = InitializeAudioBibles(this, ReferenceBible, loadDataFile);
    if (!error.isEmpty()) {
        // During the start the splash hides message boxes: the failure goes to the load-error log.
        if (InStartup || SplashIsShowing())
            ModuleLog().append(QStringLiteral("Unable to load audio file link data: %1").arg(error));
        else
            ShowPlainMessage(QStringLiteral("Error initializing audio. ") + error);
    }
    if (pauseResume && BAP_HasAudio())
        pauseResume->setShortcuts({QKeySequence(Qt::Key_Pause), QKeySequence(Qt::CTRL | Qt::Key_Space)});
    UpdateAudioActions();
}

void TMain::SaveAudioState()
{
    // With no audio Bibles in the collection the earlier index is kept, so an empty collection
    // does not overwrite the remembered choice.
    if (AudioBibleCollection.Count() > 0)
        ActiveAudioBibleIndex = AudioBibleCollection.ActiveAudioIndex();
    // The speeds are whole percents: stored as such, not as the float's nearest double (1.20000004768).
    SavedPlaybackSpeed = std::nearbyint(double(BAP_GetPlaybackSpeed()) * 100.0) / 100.0;
}

// The player is released before the host's callbacks are cleared.
void TMain::FreeAudio()
{
    BAP_FreePlayer();
    AudioDialogHost = TAudioDialogHost();
}

// --- highlighting

void TMain::ConnectHighlighterEvents()
{
    // Call this once the highlighter exists; before that nothing is connected and saves go
    // unreported here.
    if (!GlobalBibleHighlighter)
        return;
    // Both run under the highlighter's lock, which page builds take too: the pages are built again (and the message
    // shown) once the save has let go of it.
    GlobalBibleHighlighter->OnSave = [this](TBibleHighlighter &) {
        // The queued call runs later from the event loop of this window's thread. Because the
        // window is the context object, Qt drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(this, &TMain::HighlighterSaved, Qt::QueuedConnection);
    };
    GlobalBibleHighlighter->OnSaveFailure = [this](TBibleHighlighter &highlighter) {
        // The store as it failed to be saved, for a copy on the desktop when no whole new file was left.
        const QByteArray image = highlighter.BackupFileName().isEmpty() ? highlighter.FileImage() : QByteArray();
        // The names, the error text and the image are copied into the lambda now, so the later
        // call does not depend on what the highlighter holds by then.
        QMetaObject::invokeMethod(
            this,
            [this, fileName = highlighter.FileName(), backup = highlighter.BackupFileName(),
             error = highlighter.SaveError(), image] { HighlighterSaveFailed(fileName, backup, error, image); },
            Qt::QueuedConnection);
    };
}

void TMain::HighlighterSaved()
{
    UpdateBibleTextDisplays(true, true);
    TFormListMarkupVerses::ReloadIfShowing();
}

// Three outcomes, tested in this order: the folder is gone, so the user is told to reconnect or
// change it; no backup exists, so the image in memory is rescued; a backup exists, so that file is
// rescued to the desktop.
void TMain::HighlighterSaveFailed(const QString &fileName, const QString &backup, const QString &error,
                                  const QByteArray &image)
{
    const QString folder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(folder).isDir()) {
        ShowUnaskedMessage(
            QStringLiteral("The highlighter data file folder \"%1\" is not available, so your changes have NOT been "
                           "saved. You must reconnect the device containing this location or change the highlighter "
                           "data file location (File > Preferences > Module File Locations).")
                .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // OnSaveFailure fills the image in just this case; with a backup name present it is empty and
    // must not be used.
    if (backup.isEmpty()) {
        // No whole new file was left in the folder: the highlighting that could not be saved goes to the desktop.
        ShowUnaskedMessage(RescueUnsavedData(image, fileName, error,
                                             {QStringLiteral("highlighting"), QStringLiteral("highlighting"),
                                              QStringLiteral("Highlighting.lx6hilite")}));
        return;
    }
    const TRescuedFile rescued = RescueFileToDesktop(backup, QStringLiteral("Highlighting.lx6hilite"));
    ShowUnaskedMessage(
        QStringLiteral("We are sorry about this, but an error has occurred that has prevented your highlighting file "
                       "from being successfully updated. \r\n\r\n") +
        RescuedBackupSentence(QStringLiteral("highlighting file"), rescued) +
        QStringLiteral(" To avert permanent loss of your highlighting data, it is very important that you immediately "
                       "make a copy of this file. You can use this backup in case Lectrix is unable to successfully "
                       "load your highlighting data the next time it starts.\r\n\r\nYour backup highlighting file: ") +
        QDir::toNativeSeparators(rescued.Path));
}

// Rebuilds the entries from scratch, one for each Bible module that has markup, so it has to run
// again when modules or markup change.
void TMain::FillMarkupVersesMenu()
{
    QMenu *menu = FMainMenu->findChild<QMenu *>(QStringLiteral("MenuMarkupVerses"));
    if (!menu)
        return;
    // The loop walks a copy of the list, because removeAction changes the menu's own.
    const auto actions = menu->actions();
    for (QAction *action : actions)
        if (action->property(MarkupVerseItemProperty).toBool()) {
            menu->removeAction(action);
            // Deletion waits for the event loop, so an entry whose triggered signal is still being
            // delivered is not destroyed under it.
            action->deleteLater();
        }
    int count = 0;
    for (size_t i = 0; i < BibleModules.size(); ++i) {
        TLXBibleModule *bible = BibleModules[i];
        if (!GlobalBibleHighlighter || !GlobalBibleHighlighter->ContainsMarkup(bible->ShortTitle()))
            continue;
        // A single ampersand in menu text marks the shortcut letter. Doubled, it is shown as
        // itself: "Law & Prophets" becomes "Law && Prophets" and reads as the former. The title is
        // copied first because replace works in place.
        auto *item = new QAction(QString(bible->ShortTitle()).replace(u'&', QStringLiteral("&&")), menu);
        item->setProperty(MarkupVerseItemProperty, true);
        // The entry keeps a position in BibleModules, not a pointer, and the position is checked
        // again on the click. With five modules left, a stored 5 is out of range and the click
        // does nothing. The position names the right Bible only while the order of the modules
        // stays the same.
        item->setData(static_cast<int>(i));
        menu->addAction(item);
        connect(item, &QAction::triggered, this, [item] {
            const int index = item->data().toInt();
            if (index >= 0 && index < static_cast<int>(BibleModules.size()))
                TFormListMarkupVerses::InitShow(BibleModules[static_cast<size_t>(index)]);
        });
        ++count;
    }
    menu->menuAction()->setToolTip(QStringLiteral("Show a complete list of verses containing user markup."));
    menu->menuAction()->setStatusTip(menu->menuAction()->toolTip());
    // Hiding the menu's own action removes the submenu from its parent when no Bible has markup; a
    // later fill brings it back.
    menu->menuAction()->setVisible(count > 0);
}
