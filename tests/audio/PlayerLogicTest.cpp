// The BAP_ procedures on a fake player with a clock of its own: placing start and stop, re-entry, pending seeks,
// speeds, steps, answers without audio, and state changes after the player went.
#include "audio/BibleAudioPlayer.h"
#include "audio/LXChapterAudio.h"
#include "audio/ReadingTimeTable.h"
#include "audio/lxCtrl_BibleAudioPlayBar.h"
#include "settings/LXSettings.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/FakeAudioPlayer.h"
#include "tests/support/TestSupport.h"
#include "uikit/ovDialogSeams.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Verses are numbered through the whole Bible starting at 1. GlobalVerse turns book, chapter and
// verse into such a number, with John as book 43.
const int32_t Genesis1_1 = 1;
const int32_t Genesis2_1 = GlobalVerse(1, 2, 1);
const int32_t John4_2 = GlobalVerse(43, 4, 2);

// The player counts in microseconds and the timing tables in milliseconds. Multiplying by Ms
// converts a table value into a player position.
constexpr int64_t Ms = 1000;

} // namespace

// Puts recorders in the places where the player procedures reach outside: the player itself, the
// keep-awake request and the message box. Those procedures work on state shared by the whole
// program, so what a test changes there has to be put back in TearDown.
class PlayerLogic : public TDefaultKJVTest
{
protected:
    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        if (IsSkipped())
            return;
        // The factory and the hooks go in before BAP_InitPlayer, so that what it sets up already
        // uses the fake. The previous ones are kept for TearDown.
        FPreviousFactory = BAP_SetPlayerFactory([] { return std::make_unique<TFakeAudioPlayer>(); });
        FPreviousInhibit = BAP_SetInhibitHook([this](bool inhibit) { Inhibits << inhibit; });
        // Answers at once instead of waiting for a user. OnBox runs before the answer, so it
        // stands for something that happens while the box is still open.
        FPreviousBox = SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
            Boxes << request.Text;
            if (OnBox)
                OnBox();
            return QMessageBox::Ok;
        });
        TChapterAudioFiles files;
        // The files are keyed by the first verse of their chapter. They must exist on disk,
        // because a missing one ends in the "File not found" box before the player opens anything.
        for (int32_t chapterFirst : {Genesis1_1, Genesis2_1, John3_1, GlobalVerse(43, 4, 1)})
            files[chapterFirst] = Folder.write(QStringLiteral("%1.wav").arg(chapterFirst), "RIFF");
        // Both sets use the same files. Timed has verse timing through its recording, while
        // kabNone leaves Untimed without any, which forces estimated positions.
        Timed.Initialize(FixtureRecording, files);
        Untimed.Initialize(kabNone, files);
        BAP_InitPlayer(&Main, Module);
        BAP_SetChapterAudio(&Timed);
        // The fixture's address is the key under which TearDown removes the handler. An update is
        // recorded before OnUpdate runs, so a test's callback finds it in the list already.
        BAP_AddAudioUpdateHandler(this, [this](TBAP_AudioUpdate update) {
            Updates << update;
            if (OnUpdate)
                OnUpdate(update);
        });
        // Drops what the setup itself caused, so each test counts its updates from zero.
        Updates.clear();
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, which returned before saving the previous
        // hooks; there is nothing valid to restore then.
        if (IsSkipped())
            return;
        BAP_RemoveAudioUpdateHandler(this);
        // The player goes before the hooks are put back: freeing it while it keeps the computer
        // awake calls the inhibit hook, which must still be this fixture's. Some tests have freed
        // the player already, so a second call has to be accepted.
        BAP_FreePlayer();
        BAP_SetPlaybackSpeed(1.0);
        BAP_SetVerseFractions(nullptr);
        BAP_SetPlayerFactory(FPreviousFactory);
        BAP_SetInhibitHook(FPreviousInhibit);
        SetMessageBoxHook(FPreviousBox);
        DisableScreenSaver = false;
    }

    // Valid between BAP_InitPlayer and BAP_FreePlayer, since it dereferences the current fake
    // without a check.
    TFakeAudioPlayer &Fake() { return *TFakeAudioPlayer::Current; }
    // State changes travel as posted events. This delivers them on the spot, so a test decides
    // when they arrive and needs no event loop.
    static void DeliverStateChanges() { QCoreApplication::sendPostedEvents(); }
    // The last two parameters stand in a different order from those of BAP_PlayVerse, so take care
    // when moving arguments between the two. An endVerse of -1 means that no end verse is given.
    void Play(int32_t verse, bool toChapterEnd = false, int32_t endVerse = -1, bool fromChapterStart = false)
    {
        BAP_PlayVerse(verse, toChapterEnd, &Main, fromChapterStart, endVerse, -1, false);
    }

    TTestFolder Folder;
    QWidget Main;
    TLXChapterAudioData Timed, Untimed;
    QList<TBAP_AudioUpdate> Updates;
    std::function<void(TBAP_AudioUpdate)> OnUpdate;
    QStringList Boxes;
    std::function<void()> OnBox;
    QList<bool> Inhibits;

private:
    TLXAudioPlayerFactory FPreviousFactory;
    TBAP_InhibitHook FPreviousInhibit;
    TovMessageBoxHook FPreviousBox;
};

TEST_F(PlayerLogic, OneVersePlaysFromItsLeadToItsCut)
{
    Play(John3_16);
    EXPECT_EQ(Fake().Opened, QStringList{Timed.GetVerseAudioFile(John3_16, *Module)});
    // Playback begins 70 ms ahead of the verse's recorded start of 7650 ms, at 7580.
    EXPECT_EQ(Fake().Seeks.back(), (7650 - 70) * Ms);
    EXPECT_EQ(Fake().StopPosition(), (8149 - 140) * Ms) << "140 ms before the next verse's recorded start";
    // The fake is in psResume after a start, not psPlaying, and BAP_IsPlaying has to count that as
    // playing.
    EXPECT_EQ(Fake().State(), psResume);
    EXPECT_TRUE(BAP_IsPlaying());
    EXPECT_EQ(Updates, (QList<TBAP_AudioUpdate>{auSysChange, auPlayChange}))
        << "the speed applied at the start, then the play change";

    const TBAP_PlayInfo info = BAP_GetPlayInfo();
    EXPECT_EQ(info.Book, 43);
    EXPECT_EQ(info.Chapter, 3);
    EXPECT_EQ(info.Verse, 16);
    EXPECT_EQ(info.ChapterFirstVerse, John3_1);
    EXPECT_EQ(info.View, &Main);
    EXPECT_FALSE(info.ToChapterEnd);
}

TEST_F(PlayerLogic, PlacingStartAndStop)
{
    // An empty Stop means that no stop is set and the file plays to its end.
    struct TCase
    {
        int32_t Start, End;
        bool ToChapterEnd, FromChapterStart;
        int64_t Seek;
        std::optional<int64_t> Stop;
        const char *What;
    };
    // A stop lies 140 ms before the finish of the last verse wanted: verse 18 finishes at 9149,
    // giving 9009. The chapter's last verse has no verse after it, so its 17999 is used uncut.
    // Starts are held at 0 or above, which matters when a verse begins less than 70 ms into the
    // file.
    const TCase cases[] = {
        {John3_36, -1, false, false, (17650 - 70) * Ms, 17999 * Ms, "the last verse ends at the last-verse end"},
        {John3_16, John4_2, false, false, 7580 * Ms, 17999 * Ms, "a range into the next chapter ends the chapter"},
        {John3_16, John3_16 + 2, false, false, 7580 * Ms, (9149 - 140) * Ms, "a range within the chapter"},
        {John3_16, John3_16 - 3, false, false, 7580 * Ms, (8149 - 140) * Ms, "an end before the start: one verse"},
        {John3_1, -1, true, false, 80 * Ms, std::nullopt, "verse 1 starts at its recorded start less 70 ms"},
        {John3_1, -1, true, true, 0, std::nullopt, "from the chapter's start"},
        {Genesis2_1, -1, true, false, 0, std::nullopt, "a verse within the file's first 70 ms starts at 0"},
    };
    // The same player takes all the requests, so a stop from one row must be replaced or removed
    // by the next.
    for (const TCase &c : cases) {
        Play(c.Start, c.ToChapterEnd, c.End, c.FromChapterStart);
        EXPECT_EQ(Fake().Seeks.back(), c.Seek) << c.What;
        EXPECT_EQ(Fake().StopPosition(), c.Stop) << c.What;
    }
    BAP_PlayChapter(43, 3, &Main);
    EXPECT_EQ(Fake().Seeks.back(), 0);
    EXPECT_EQ(Fake().StopPosition(), std::nullopt);
    // The first six rows share the John 3 file, the seventh opens Genesis 2, and the whole-chapter
    // request opens John 3 again.
    EXPECT_EQ(Fake().Opened.size(), 3) << "a file already open and playing is not opened again";
}

TEST_F(PlayerLogic, WithoutVerseTimingTheStartIsEstimated)
{
    // The typical start of Genesis 1:1 as the fraction table's author wrote it down.
    std::vector<float> fractions(ReadingTimeVerseFractions().begin(), ReadingTimeVerseFractions().end());
    // Fixing the first entry keeps the expected position independent of the table in use, of which
    // the other entries are a copy.
    fractions[0] = 0.0508616f;
    BAP_SetVerseFractions(fractions.data());
    BAP_SetChapterAudio(&Untimed);
    Play(Genesis1_1);
    // 298,000 x 0.0508616 rounds to 15,157, less 300,000 div 31 div 6 = 1,612.
    EXPECT_EQ(Fake().Seeks.back(), 13545 * Ms);
    EXPECT_EQ(Fake().StopPosition(), std::nullopt);
    EXPECT_TRUE(BAP_GetPlayInfo().ToChapterEnd) << "no timing always plays to the chapter's end";
}

TEST_F(PlayerLogic, FailuresAreShownOncePerRequest)
{
    TChapterAudioFiles files = Timed.ChapterFiles();
    // The two entries fail at different stages: this path leads to no file, while the Genesis file
    // exists and the fake is told to refuse it.
    files[John3_1] = Folder.file(QStringLiteral("gone.wav"));
    files[Genesis1_1] = Folder.write(QStringLiteral("bad.wav"), "x");
    TLXChapterAudioData broken;
    broken.Initialize(FixtureRecording, files);
    BAP_SetChapterAudio(&broken);
    Fake().FailingFiles << files[Genesis1_1];
    Updates.clear();

    Play(John3_16);
    Play(Genesis1_1);
    ASSERT_EQ(Boxes.size(), 2);
    EXPECT_EQ(Boxes[0],
              QStringLiteral("Error playing audio. File not found: ") + files[John3_1] +
                  QStringLiteral("\nThe file may have been moved since configuring the audio Bible. Please "
                                 "select \"Configure Audio Bibles\" from the File menu to link audio files."));
    EXPECT_EQ(Boxes[1], QStringLiteral("Error loading audio file: %1\nUnable to open file \"%1\": Invalid data found "
                                       "when processing input")
                            .arg(files[Genesis1_1]));
    // Each failed request still gives one auPlayChange. There is no auSysChange, unlike a
    // successful start, where the speed is applied.
    EXPECT_EQ(Updates, (QList<TBAP_AudioUpdate>{auPlayChange, auPlayChange}));
    EXPECT_EQ(BAP_GetPlayInfo().StartVerse, Genesis1_1) << "the failed request stays";
}

TEST_F(PlayerLogic, ARequestWhileTheErrorBoxShowsReturnsAtOnce)
{
    TChapterAudioFiles files = Timed.ChapterFiles();
    files[John3_1] = Folder.file(QStringLiteral("gone.wav"));
    TLXChapterAudioData broken;
    broken.Initialize(FixtureRecording, files);
    BAP_SetChapterAudio(&broken);
    Updates.clear();
    // The value -1 shows that the callback has not run, which keeps a box that did not appear from
    // passing as "no updates".
    int updatesInBox = -1;
    OnBox = [&] {
        // The outer request is still on the stack here. Genesis 1 has a good file, so this request
        // would open it if it were let through.
        Play(Genesis1_1);
        updatesInBox = int(Updates.size());
    };
    Play(John3_16);
    EXPECT_EQ(updatesInBox, 0) << "the nested request neither played nor notified";
    EXPECT_TRUE(Fake().Opened.isEmpty());
    EXPECT_EQ(Boxes.size(), 1);
    // The one update belongs to the outer request, sent after its box has closed.
    EXPECT_EQ(Updates, QList<TBAP_AudioUpdate>{auPlayChange});
}

TEST_F(PlayerLogic, APendingSeekHoldsThePositionAtItsTarget)
{
    Play(John3_1, true);
    Fake().SetPosition(9000 * Ms);
    // The fake has not moved yet, so its own position is still 9000 ms. Until the seek is carried
    // out, the target is what gets reported.
    BAP_SeekToMS(12000);
    EXPECT_EQ(BAP_GetPositionMS(), 12000) << "not the old position";
    EXPECT_EQ(BAP_PendingSeekPTS(), 12000 * Ms);
    EXPECT_EQ(Fake().StopPosition(), std::nullopt);
    EXPECT_EQ(BAP_GetPlayInfo().StartVerse, John3_1);
    // Advancing completes the seek and then plays 500 ms, so 12000 becomes 12500 and nothing is
    // pending any more.
    Fake().Advance(500 * Ms);
    EXPECT_EQ(BAP_GetPositionMS(), 12500);
    EXPECT_EQ(BAP_PendingSeekPTS(), BAP_NoPendingSeek);
}

TEST_F(PlayerLogic, Speeds)
{
    // A factor that is not on offer falls back to 100 percent and not to the nearest speed: 1.15
    // gives 100, although 1.1 is available.
    const std::pair<double, int> settings[] = {{1.15, 100}, {1.1, 110}, {0.9, 90}, {1.3, 130}, {2.0, 100}};
    for (const auto &[factor, percent] : settings) {
        BAP_SetPlaybackSpeed(factor);
        EXPECT_FLOAT_EQ(BAP_GetPlaybackSpeed(), percent / 100.0f) << factor;
        EXPECT_DOUBLE_EQ(Fake().Speed, percent / 100.0);
        EXPECT_FLOAT_EQ(PlayBarsSpeed(), percent / 100.0f);
    }
    BAP_SetPlaybackSpeed(1.3);
    // After 1.3 the next speed wraps round to the slowest, 0.9, and the one after that is 1.0.
    BAP_NextPlaybackSpeed();
    EXPECT_FLOAT_EQ(BAP_GetPlaybackSpeed(), 0.9f);
    BAP_NextPlaybackSpeed();
    EXPECT_FLOAT_EQ(BAP_GetPlaybackSpeed(), 1.0f);
    EXPECT_DOUBLE_EQ(Fake().Speed, 1.0);
}

TEST_F(PlayerLogic, WithoutTimeStretchingTheSpeedStaysAtOneHundred)
{
    // The speed is chosen while the player still supports it. Applying it again after support is
    // gone must bring the stored value back to 1.0, not just leave the player unchanged.
    BAP_SetPlaybackSpeed(1.2);
    Fake().SupportsSpeed = false;
    BAP_ApplyPlaybackSpeed();
    EXPECT_FALSE(BAP_SpeedAvailable());
    EXPECT_FLOAT_EQ(BAP_GetPlaybackSpeed(), 1.0f);
    BAP_NextPlaybackSpeed();
    EXPECT_FLOAT_EQ(BAP_GetPlaybackSpeed(), 1.0f);
    EXPECT_DOUBLE_EQ(Fake().Speed, 1.0);
    // This bar is built while speeds are unavailable and starts out disabled. The last check shows
    // that a living bar follows when support returns.
    TlxBibleAudioPlayBar bar;
    EXPECT_FALSE(bar.SpeedAction()->isEnabled());
    Fake().SupportsSpeed = true;
    BAP_ApplyPlaybackSpeed();
    EXPECT_TRUE(bar.SpeedAction()->isEnabled());
}

TEST_F(PlayerLogic, StepsWithVerseTiming)
{
    Play(John3_16, true);
    // 7650 ms is the exact start of verse 16, so the next verse is 17, whose start of 8150 less
    // the lead gives 8080.
    Fake().SetPosition(7650 * Ms);
    EXPECT_TRUE(BAP_CanStepForward());
    EXPECT_TRUE(BAP_StepForward());
    EXPECT_EQ(Fake().Seeks.back(), (8150 - 70) * Ms);
    EXPECT_EQ(BAP_GetPlayInfo().Verse, 17);

    Play(John3_36, true);
    // Verse 36 runs from 17650 to 17999 ms, so this position lies in the chapter's last verse.
    Fake().SetPosition(17700 * Ms);
    const qsizetype seeks = Fake().Seeks.size();
    EXPECT_FALSE(BAP_CanStepForward());
    EXPECT_FALSE(BAP_StepForward()) << "no verse after the last";
    EXPECT_EQ(Fake().Seeks.size(), seeks);

    Play(John3_1, true);
    // 200 ms lies in verse 1, which starts at 150. Stepping back goes to the start of the file,
    // not to 80 ms as a plain request for verse 1 would.
    Fake().SetPosition(200 * Ms);
    EXPECT_TRUE(BAP_StepBack()) << "the file is at least 5 s long";
    EXPECT_EQ(Fake().Seeks.back(), 0) << "verse 1 restarts the chapter from its start";
    // 8200 is 50 ms into verse 17, and the step goes to verse 16 rather than to the start of the
    // verse being read.
    Fake().SetPosition(8200 * Ms);
    BAP_StepBack();
    EXPECT_EQ(Fake().Seeks.back(), (7650 - 70) * Ms);
}

TEST_F(PlayerLogic, StepsWithoutVerseTiming)
{
    BAP_SetChapterAudio(&Untimed);
    Play(John3_1, true, -1, true);
    const float *fractions = ReadingTimeVerseFractions().data();
    // Within verse 16: one estimated verse length forward.
    const int64_t duration = Fake().FileDuration;
    // The entry at verse - 1 is the share of the file at which that verse begins. Adding 0.001, or
    // 300 ms of a 300 s file, puts the position just inside verse 16.
    const int64_t inVerse16 = int64_t(double(duration) * (fractions[John3_16 - 1] + 0.001));
    Fake().SetPosition(inVerse16);
    int32_t verse = 0;
    float posPct = 0;
    BAP_EstimateCurrentVerse(verse, posPct);
    EXPECT_EQ(verse, John3_16);
    EXPECT_GT(posPct, 0.0f);
    EXPECT_LT(posPct, 0.5f);
    ASSERT_TRUE(BAP_StepForward());
    // The difference between two neighbouring entries is the estimated length of verse 16. The
    // step adds that length to the current position, so the offset within the verse is kept and
    // the target is not verse 17's own start.
    const int64_t length = std::llround(double(duration) * (fractions[John3_16] - fractions[John3_16 - 1]));
    EXPECT_NEAR(double(Fake().Seeks.back()), double(inVerse16 + length), 1.0);
    Fake().SetPosition(duration - 4000 * Ms);
    EXPECT_FALSE(BAP_CanStepForward()) << "the last five seconds";
    Fake().SetPosition(duration - 6000 * Ms);
    EXPECT_TRUE(BAP_CanStepForward());
}

TEST_F(PlayerLogic, NoAudioAnswers)
{
    BAP_SetChapterAudio(nullptr);
    EXPECT_FALSE(BAP_HasAudio());
    const TBAP_Status status = BAP_GetStatus();
    // Seconds answer -1 without audio, while the millisecond calls below answer 0, so a caller
    // cannot test both in the same way.
    EXPECT_EQ(status.DurationSec, -1);
    EXPECT_EQ(status.PositionSec, -1);
    EXPECT_FALSE(status.Valid);
    EXPECT_EQ(BAP_GetPositionMS(), 0);
    EXPECT_EQ(BAP_GetDurationMS(), 0);
    EXPECT_EQ(BAP_GetProgressFraction(), 0.0f);
    int32_t verse = 0;
    float posPct = 0;
    BAP_EstimateCurrentVerse(verse, posPct);
    EXPECT_EQ(verse, -1);
    // With no verse to report, the position comes back as the middle value 0.5, not 0.
    EXPECT_EQ(posPct, 0.5f);
    EXPECT_EQ(BAP_GetPlayInfo().StartVerse, 0);
    EXPECT_FALSE(BAP_StepForward());
    Play(John3_16);
    EXPECT_TRUE(Fake().Opened.isEmpty());
    EXPECT_EQ(Updates.back(), auPlayChange) << "subscribers hear of the request all the same";
}

TEST_F(PlayerLogic, TheEndOfAVerseIsReportedOnTheMainThreadLater)
{
    Play(John3_16);
    // Delivers the changes left from the start, so that the list below holds nothing but what the
    // end of the verse causes.
    DeliverStateChanges();
    Updates.clear();
    // Playback began at 7580 ms with its stop at 8009, so 1000 ms passes the stop.
    Fake().Advance(1000 * Ms);
    EXPECT_TRUE(Updates.isEmpty()) << "queued, not called from the player's thread";
    DeliverStateChanges();
    EXPECT_EQ(Updates, QList<TBAP_AudioUpdate>{auEndOfStream});
}

TEST_F(PlayerLogic, AStateChangeAfterThePlayerWentReachesNoOne)
{
    Play(John3_16);
    Updates.clear();
    // The end is reported while the player exists but is still queued when the player is freed;
    // delivering it afterwards must have no effect.
    Fake().Report(psEnd);
    BAP_FreePlayer();
    DeliverStateChanges();
    EXPECT_TRUE(Updates.isEmpty());
    EXPECT_FALSE(BAP_HasAudio());
}

TEST_F(PlayerLogic, ANotificationInsideAHandlerIsDropped)
{
    qsizetype heardDuringNestedPlay = -1;
    OnUpdate = [&](TBAP_AudioUpdate update) {
        // Reacts to the first end of stream alone. Other updates would be too early, and a second
        // end would start verse 17 again.
        if (update != auEndOfStream || heardDuringNestedPlay >= 0)
            return;
        // Counts the updates during the nested request by itself, because the list already
        // contains the one being handled.
        const qsizetype before = Updates.size();
        Play(John3_16 + 1);
        heardDuringNestedPlay = Updates.size() - before;
    };
    Play(John3_16);
    DeliverStateChanges();
    Fake().Advance(1000 * Ms);
    DeliverStateChanges();
    EXPECT_EQ(heardDuringNestedPlay, 0) << "the handler's own request is not heard inside the handler";
    EXPECT_EQ(Fake().Seeks.back(), (8150 - 70) * Ms) << "the handler's request played";
}

TEST_F(PlayerLogic, KeepAwakeWhilePlayingOnly)
{
    DisableScreenSaver = true;
    Play(John3_16, true);
    BAP_GetStatus();
    BAP_GetStatus();
    // Two status calls give one entry: the hook is told about changes and not about each query.
    EXPECT_EQ(Inhibits, QList<bool>{true});
    BAP_Pause();
    DeliverStateChanges();
    EXPECT_EQ(Inhibits, (QList<bool>{true, false}));
    BAP_Resume();
    BAP_GetPlayInfo();
    // Playback was resumed, so freeing the player has to withdraw the keep-awake request, which is
    // the last false in the list.
    BAP_FreePlayer();
    EXPECT_EQ(Inhibits, (QList<bool>{true, false, true, false}));
}

TEST_F(PlayerLogic, CurrentVerseWithALead)
{
    Play(John3_1, true, -1, true);
    Fake().SetPosition(8040 * Ms);
    int32_t verse = 0;
    float posPct = 0;
    // The lookup adds the 70 ms lead to the position: 8040 + 70 = 8110 is still short of 8150. The
    // result is the verse within its chapter, whereas BAP_EstimateCurrentVerse gives a number
    // counted through the whole Bible.
    BAP_GetCurrentVerse(0, verse, posPct);
    EXPECT_EQ(verse, 16);
    BAP_GetCurrentVerse(50, verse, posPct);
    EXPECT_EQ(verse, 17) << "8,040 + 50 + 70 passes verse 17's start at 8,150";
    // The status reports whole seconds, so 8040 ms reads as 8, while the progress fraction keeps
    // the milliseconds.
    EXPECT_EQ(BAP_GetStatus().PositionSec, 8);
    EXPECT_EQ(BAP_GetStatus().DurationSec, 300);
    EXPECT_NEAR(BAP_GetProgressFraction(), 8.04 / 300.0, 1e-6);
}
