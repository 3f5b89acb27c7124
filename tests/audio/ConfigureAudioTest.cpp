// The configuration dialog over the default KJV and the fixture recording: linking, removing, choosing the active
// entry, the options, and what OK and Cancel leave behind; dialogs are answered by the seams.
#include "audio/BibleAudioPlayer.h"
#include "audio/LXAudioLibraries.h"
#include "audio/LXAudioSetup.h"
#include "audio/LXChapterAudio.h"
#include "audio/LXChapterAudioCollection.h"
#include "audio/LXFFmpegAudioPlayer.h"
#include "audio/lxDlg_ConfigureAudio.h"
#include "audio/lxDlg_LinkBibleAudioProgress.h"
#include "audio/lxFrame_AudioBibleList.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/FakeAudioPlayer.h"
#include "tests/support/TestSupport.h"
#include "uikit/ovDialogSeams.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

// Runs the real dialog with its surroundings replaced: a fake player, recorded message boxes,
// queued folder answers and a links file in a temporary folder. A test prepares the stored list
// with LinkStored, drives the dialog through Run, and then compares the global collection, the
// file and the counters. The previous hooks and globals are kept in the private fields and put
// back in TearDown.
class ConfigureAudio : public TDefaultKJVTest
{
protected:
    static void SetUpTestSuite()
    {
        TDefaultKJVTest::SetUpTestSuite();
        // Writing the 1,189 files is slow, so the suite shares one copy, which its tests only
        // read.
        Recording = new TTestFolder;
        WriteFixtureAudioBible(Recording->path());
    }
    static void TearDownTestSuite()
    {
        delete Recording;
        TDefaultKJVTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked for here.
        // TearDown asks again, because the fields it would restore from were never filled.
        if (IsSkipped())
            return;
        FPreviousReference = std::exchange(ReferenceBible, Module);
        FPreviousFactory = BAP_SetPlayerFactory([] { return std::make_unique<TFakeAudioPlayer>(); });
        // Answers Yes wherever that button is offered and OK otherwise, so confirmations are
        // accepted without a user. Boxes keeps the texts in the order shown.
        FPreviousBox = SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
            Boxes << request.Text;
            return request.Buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        // Hands out the queued folders one by one; once they run out, the empty string stands for
        // a cancelled file dialog.
        FPreviousFolder =
            SetFileDialogHook([this](QFileDialog &) { return Folders.isEmpty() ? QString() : Folders.takeFirst(); });
        AudioLinksFileName = Settings.file(QStringLiteral("audiolinks"));
        // The collection, the active index and the last folder are globals, so an earlier test's
        // values have to be cleared.
        AudioBibleCollection.Clear();
        ActiveAudioBibleIndex = 0;
        LastBibleAudioFolder.clear();
        // Counts the call and then does the real work, so tests can check both how often the
        // dialog asks for a new setup and what comes of it.
        AudioDialogHost.InitializeAudio = [this](bool loadDataFile) {
            ++Initializations;
            InitializeAudioBibles(&Main, Module, loadDataFile);
        };
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The player goes first, so that it does not outlive the audio Bible it was set up for.
        // The host and the hooks follow, since their lambdas hold this fixture's address and may
        // not be called after it is gone.
        BAP_FreePlayer();
        AudioBibleCollection.Clear();
        AudioDialogHost = {};
        AudioLinksFileName.clear();
        SetFileDialogHook(FPreviousFolder);
        SetMessageBoxHook(FPreviousBox);
        BAP_SetPlayerFactory(FPreviousFactory);
        ReferenceBible = FPreviousReference;
    }

    // Shows the dialog and runs steps once its list is built; the steps end by pressing OK or Cancel.
    void Run(const std::function<void(TFormConfigureAudio &)> &steps)
    {
        TFormConfigureAudio dialog(&Main);
        // Connected before ShowModal, which blocks until the dialog closes. The steps are queued
        // rather than called, so they run from the dialog's event loop after the code that emitted
        // the signal has returned.
        QObject::connect(&dialog, &TFormConfigureAudio::LoadedChanged, &dialog, [&] {
            if (dialog.Loaded())
                QMetaObject::invokeMethod(
                    &dialog, [&] { steps(dialog); }, Qt::QueuedConnection);
        });
        dialog.ShowModal();
        // Qt does not support exceptions passing through its event loop, so the dialog keeps one
        // raised on saving and it is thrown again here, where the test can see it.
        if (dialog.SaveError())
            std::rethrow_exception(dialog.SaveError());
    }

    // An audio Bible in the list in use and in "audiolinks".
    void LinkStored(TKnownAudioBible recording, const QString &base)
    {
        auto audio = std::make_unique<TLXChapterAudioData>();
        TChapterAudioFiles files;
        // One entry for Genesis 1 is enough for a list row. The content is no audio; these tests
        // need only a file that exists.
        files[1] = Settings.write(base + QStringLiteral(".wav"), "x");
        audio->Initialize(recording, files);
        AudioBibleCollection.Add(std::move(audio));
        // Sorting makes the positions independent of the order of linking: the fixture recording
        // comes before an unrecognised one, whose caption is "Unknown". Tests rely on this when
        // they use index 0 or 1.
        AudioBibleCollection.SortByCaptionAndPath();
        AudioBibleCollection.SaveCollectionToFile(AudioLinksFileName);
    }

    static inline TTestFolder *Recording = nullptr;
    TTestFolder Settings;
    QWidget Main;
    QStringList Boxes;
    // Must be filled before Run, one path for each time the folder dialog is expected to open.
    QStringList Folders;
    int Initializations = 0;

private:
    TLXBibleModule *FPreviousReference = nullptr;
    TLXAudioPlayerFactory FPreviousFactory;
    TovMessageBoxHook FPreviousBox;
    TovFileDialogHook FPreviousFolder;
};

TEST_F(ConfigureAudio, LinkingTheFixtureFolderAddsARecognisedEntry)
{
    TTestFolder emptyFolder;
    // Four answers to one click: the root, a missing folder and the home folder are each refused
    // with a message and the question is asked again; the fourth is accepted. That makes the four
    // boxes checked below: three refusals and "Success!".
    Folders = {QStringLiteral("/"), emptyFolder.path() + QStringLiteral("/missing"), QDir::homePath(),
               Recording->path()};
    Run([](TFormConfigureAudio &dialog) {
        dialog.Frame_AudioBibleListConfigure1->ButtonNewClick();
        dialog.OKBtn->click();
    });
    // Stops the test on a wrong count, because the lines below index into Boxes.
    ASSERT_EQ(Boxes.size(), 4) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Boxes[0], QStringLiteral("Please select the folder on your computer containing the audio Bible."));
    EXPECT_EQ(Boxes[1], QStringLiteral("You must select a folder from a drive on your computer."));
    EXPECT_EQ(Boxes[2], QStringLiteral("Please select the folder on your computer containing the audio Bible."));
    EXPECT_TRUE(Boxes[3].startsWith(QStringLiteral("Success!"))) << "no recognition warning for a known recording";
    EXPECT_EQ(LastBibleAudioFolder, Recording->path());
    ASSERT_EQ(AudioBibleCollection.Count(), 1);
    EXPECT_EQ(AudioBibleCollection.Items(0)->Caption(), FixtureRecordingName);
    EXPECT_EQ(AudioBibleCollection.Items(0)->BaseFolder(), Recording->path() + QLatin1Char('/'));
    EXPECT_EQ(Initializations, 1);
    EXPECT_TRUE(BAP_HasVerseTiming()) << "the player was set up for the new entry";
    // Reads the file into a separate collection, so the check concerns what was saved and not what
    // is in memory.
    TLXChapterAudioDataCollection stored;
    stored.InitCollectionFromFile(AudioLinksFileName);
    EXPECT_EQ(stored.Count(), 1);
}

TEST_F(ConfigureAudio, CancelKeepsFileAndListEvenAfterRemoving)
{
    LinkStored(FixtureRecording, QStringLiteral("a"));
    LinkStored(kabNone, QStringLiteral("b"));
    const QByteArray before = ReadFile(AudioLinksFileName);
    Run([](TFormConfigureAudio &dialog) {
        TFrame_AudioBibleListConfigure *frame = dialog.Frame_AudioBibleListConfigure1;
        // Raises the row's own signal instead of looking for its button; the confirmation that
        // follows is answered Yes by the hook.
        Q_EMIT frame->ItemFrames()[0]->OnRemove();
        // Delivers the events posted to the frame now, so that the removal is complete before the
        // rows are counted.
        QCoreApplication::sendPostedEvents(frame);
        EXPECT_EQ(frame->ItemFrames().size(), 1u);
        dialog.CancelBtn->click();
    });
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].startsWith(QStringLiteral("Are you sure you wish to un-link this Audio Bible from Lectrix? "
                                                   "(This will NOT delete any files.)\r\n")));
    // The dialog had already dropped the row, so equal bytes and a count of 2 show that it edits a
    // copy of its own until OK.
    EXPECT_EQ(ReadFile(AudioLinksFileName), before);
    EXPECT_EQ(AudioBibleCollection.Count(), 2);
    EXPECT_EQ(Initializations, 0);
}

TEST_F(ConfigureAudio, RemovingEveryEntryDeletesTheFile)
{
    LinkStored(FixtureRecording, QStringLiteral("a"));
    // Sets the player up before the dialog opens, so that having no audio at the end is a real
    // change.
    InitializeAudioBibles(&Main, Module, true);
    EXPECT_TRUE(BAP_HasAudio());
    Run([](TFormConfigureAudio &dialog) {
        TFrame_AudioBibleListConfigure *frame = dialog.Frame_AudioBibleListConfigure1;
        Q_EMIT frame->ItemFrames()[0]->OnRemove();
        QCoreApplication::sendPostedEvents(frame);
        EXPECT_TRUE(frame->ItemFrames().empty());
        EXPECT_FALSE(frame->SpacerLabel()->text().isEmpty());
        dialog.OKBtn->click();
    });
    // An empty list is stored as no file at all, not as a file without records.
    EXPECT_FALSE(QFile::exists(AudioLinksFileName));
    EXPECT_EQ(AudioBibleCollection.Count(), 0);
    EXPECT_FALSE(BAP_HasAudio());
}

TEST_F(ConfigureAudio, TheActiveEntryAndTheWarnings)
{
    LinkStored(FixtureRecording, QStringLiteral("a"));
    LinkStored(kabNone, QStringLiteral("b"));
    // Index 1 is the unrecognised entry. Removing the file of entry 0 then gives each row a
    // different reason to warn.
    AudioBibleCollection.SetActiveAudioIndex(1);
    QFile::remove(AudioBibleCollection.Items(0)->ChapterFiles().at(1));
    Run([](TFormConfigureAudio &dialog) {
        TFrame_AudioBibleListConfigure *frame = dialog.Frame_AudioBibleListConfigure1;
        const auto &rows = frame->ItemFrames();
        EXPECT_EQ(rows[0]->WarnIconIndex(), 116) << "the first row's file is gone";
        EXPECT_TRUE(rows[0]->WarnMessage().startsWith(QStringLiteral("One or more files")));
        EXPECT_EQ(rows[1]->WarnIconIndex(), 61);
        EXPECT_EQ(rows[1]->RzLabelCaption->text(), QStringLiteral("Unknown"));
        EXPECT_TRUE(rows[1]->IsActiveAudio());
        // isHidden asks about the panel's own state, whether or not its parents are on screen.
        EXPECT_FALSE(dialog.PanelWarning->isHidden()) << "the active entry has no verse timing";
        // It promises no list of supported recordings: none ships with verse timings.
        EXPECT_TRUE(dialog.RzLabelWarning->text().endsWith(QStringLiteral("estimated while using this audio Bible. "
                                                                          "Click Help for details.")));
        // Choosing one row has to clear the other and update the warning panel at once; the
        // setting itself follows on OK.
        Q_EMIT rows[0]->OnWantActive();
        EXPECT_TRUE(rows[0]->IsActiveAudio());
        EXPECT_FALSE(rows[1]->IsActiveAudio());
        EXPECT_TRUE(dialog.PanelWarning->isHidden());
        dialog.OKBtn->click();
    });
    EXPECT_EQ(ActiveAudioBibleIndex, 0);
    EXPECT_EQ(AudioBibleCollection.ActiveAudio()->Caption(), FixtureRecordingName);
}

TEST_F(ConfigureAudio, OptionsGoIntoTheSettingsOnOKOnly)
{
    // Known starting values, so the controls can be checked against the settings: with continuous
    // scrolling off, the verse by verse button is the one checked.
    ScrollAudioVerse = true;
    ForceContinuousScroll = false;
    PlayThroughChapters = false;
    Run([](TFormConfigureAudio &dialog) {
        EXPECT_TRUE(dialog.CheckBoxAutoScroll->isChecked());
        EXPECT_TRUE(dialog.RadioButtonVerseByVerse->isChecked());
        dialog.RadioButtonContinuous->setChecked(true);
        dialog.CheckBoxPlayThroughChapters->setChecked(true);
        dialog.CancelBtn->click();
    });
    EXPECT_FALSE(ForceContinuousScroll);
    // A second dialog starts from the settings again, so the same changes have to be made once
    // more before OK.
    Run([](TFormConfigureAudio &dialog) {
        dialog.RadioButtonContinuous->setChecked(true);
        dialog.CheckBoxPlayThroughChapters->setChecked(true);
        dialog.OKBtn->click();
    });
    EXPECT_TRUE(ForceContinuousScroll);
    EXPECT_TRUE(PlayThroughChapters);
    EXPECT_EQ(Initializations, 0) << "the list did not change";
    // SetUp does not reset these two globals, so they are put back here for the tests that follow.
    ForceContinuousScroll = PlayThroughChapters = false;
}

TEST_F(ConfigureAudio, ALongErrorIsCut)
{
    TTestFolder partial;
    // Only Genesis 1 is present, so the error would list the other 1,188 chapters, far beyond 500
    // characters.
    QFile(partial.file(QStringLiteral("OT TN 1.wav"))).open(QIODevice::WriteOnly);
    Folders = {partial.path()};
    Run([](TFormConfigureAudio &dialog) {
        dialog.Frame_AudioBibleListConfigure1->ButtonNewClick();
        dialog.CancelBtn->click();
    });
    ASSERT_EQ(Boxes.size(), 1);
    const QString prefix = QStringLiteral("Unable to link audio files due to the following error:\n\r\n\r");
    ASSERT_TRUE(Boxes[0].startsWith(prefix));
    const QString error = Boxes[0].mid(prefix.size());
    // 500 characters of the error, three dots, the two characters of the line break and the 17 of
    // "(error truncated)": 522 in all.
    EXPECT_EQ(error.size(), 500 + 3 + 2 + 17);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Missing chapter audio for: Gen 2; Gen 3; ")));
    EXPECT_TRUE(error.endsWith(QStringLiteral("...\n\r(error truncated)")));
    EXPECT_EQ(AudioBibleCollection.Count(), 0);
}

TEST_F(ConfigureAudio, LinkingWithoutTheAudioLibrariesSaysWhy)
{
    // The library stays hidden for as long as this object lives, so it has to be in place before
    // the dialog links.
    const TLXHideAudioLibraries hidden({QStringLiteral("libSDL2-2.0.so.0")});
    Folders = {Recording->path()};
    Run([](TFormConfigureAudio &dialog) {
        dialog.Frame_AudioBibleListConfigure1->ButtonNewClick();
        dialog.CancelBtn->click();
    });
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0], QStringLiteral("Unable to link audio files due to the following error:\n\r\n\rThe SDL2 library "
                                       "could not be loaded (libSDL2-2.0.so.0: hidden)."));
    EXPECT_EQ(AudioBibleCollection.Count(), 0);
}

TEST_F(ConfigureAudio, AbortingDuringRecognitionAddsNothing)
{
    // The first file measured holds the linking thread until the test has pressed Abort.
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    // The reader runs on the linking thread. It posts the click to the main thread and sleeps
    // until the click has been made, so the abort always falls inside recognition and never before
    // or after it.
    const TAudioFileDurationReader previous =
        SetAudioFileDurationReader([&](const QString &file, int64_t &duration, QString &error) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
                LinkAudioForm()->ButtonCancel->click();
                std::lock_guard guard(lock);
                release = true;
                released.notify_all();
            });
            std::unique_lock guard(lock);
            // The flag is tested under the lock, so a click made before the wait begins is not
            // lost and a spurious wake-up is ignored. Once set, it lets later files through
            // without waiting.
            released.wait(guard, [&] { return release; });
            // Goes on with the real measurement, so the thread has to notice the abort by itself.
            return ReadAudioFileDuration(file, duration, error);
        });
    Folders = {Recording->path()};
    Run([](TFormConfigureAudio &dialog) {
        dialog.Frame_AudioBibleListConfigure1->ButtonNewClick();
        EXPECT_TRUE(dialog.Frame_AudioBibleListConfigure1->ItemFrames().empty());
        dialog.OKBtn->click();
    });
    // The reader refers to locals of this test and must be replaced before they go out of scope.
    SetAudioFileDurationReader(previous);
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(AudioBibleCollection.Count(), 0);
    EXPECT_FALSE(QFile::exists(AudioLinksFileName));
}

TEST_F(ConfigureAudio, ADamagedFileAtStartUpKeepsTheRecordsBeforeTheDamage)
{
    LinkStored(FixtureRecording, QStringLiteral("a"));
    QFile file(AudioLinksFileName);
    // Appending leaves the first record whole and puts ten bytes after it that do not form another
    // one.
    file.open(QIODevice::Append);
    file.write(QByteArray(10, '\x01'));
    file.close();
    AudioBibleCollection.Clear();
    // The error is returned as text, and the records already read are kept along with it.
    const QString error = InitializeAudioBibles(&Main, Module, true);
    EXPECT_EQ(error, QStringLiteral("Stream read error"));
    EXPECT_EQ(AudioBibleCollection.Count(), 1);
    EXPECT_TRUE(BAP_HasVerseTiming()) << "the record read before the damage plays";
}

TEST_F(ConfigureAudio, AnUnrecognisedRecordingIsLinkedWithWhatItStillGives)
{
    // The fixture recording with one chapter far longer than any known recording's: recognised as none.
    TTestFolder partial;
    // Chapter index 0, Genesis 1, is made 60,000 ms longer. All files are still present, so
    // linking succeeds and only the recognition fails.
    ASSERT_EQ(WriteFixtureAudioBible(partial.path(), {{0, 60000}}).size(), 1189u);
    Folders = {partial.path()};
    Run([](TFormConfigureAudio &dialog) {
        dialog.Frame_AudioBibleListConfigure1->ButtonNewClick();
        dialog.OKBtn->click();
    });
    ASSERT_EQ(AudioBibleCollection.Count(), 1) << Boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(AudioBibleCollection.Items(0)->KnownAudioBible(), kabNone);
    ASSERT_FALSE(Boxes.isEmpty());
    // The warning is the last box shown, and the entry has been added in spite of it.
    EXPECT_TRUE(Boxes.last().startsWith(QStringLiteral("Warning: Lectrix does not recognize this audio Bible.")));
    EXPECT_TRUE(Boxes.last().endsWith(
        QStringLiteral("You can still listen to this audio Bible chapter by chapter: Lectrix plays the chapter you "
                       "choose and follows along with estimated verse positions, so the highlighted verse may run a "
                       "little ahead of or behind the reader.")))
        << Boxes.last().toStdString();
}
