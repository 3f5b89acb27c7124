// The audio Bible in the running program on a user of its own, with our fixture recording linked: chapter playback in
// the Bible panel with the verse mark following, stepping, speed, playing on into the next chapter, the verse list
// read aloud, pause and resume from the main window, and the program without a linked audio Bible; the highlight
// switch, the list of marked verses and the rescue of a highlighting file that could not be saved.
#include "audio/BibleAudioPlayer.h"
#include "audio/LXAudioVerseTiming.h"
#include "audio/LXChapterAudioCollection.h"
#include "audio/lxCtrl_BibleAudioPlayBar.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxFrame_VerseListView.h"
#include "panels/lxLinkedVerseAudio.h"
#include "platform/Exception.h"
#include "platform/LXAtomicFile.h"
#include "platform/RzRegIniFile.h"
#include "render/text/BibleHighlighter.h"
#include "render/text/LXLink.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXDesktopRescue.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/SurfaceWarnings.h"
#include "uikit/LXFileManager.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovVirtualStringTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// The fixture recording's chapter files, written once for the whole program.
TTestFolder *RecordingFolder = nullptr;
std::vector<QString> RecordingFiles;

QVariant PageScript(TFrameResourceView *view, const QString &code)
{
    QVariant result;
    bool done = false;
    view->BrowserFrame()->Page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    WaitUntil([&done] { return done; });
    return result;
}

bool PageLoaded(TFrameResourceView *view)
{
    return !view->IsLoading() && view->IsLoaded() && view->DocumentLoadPendingCount() == 0;
}

// The verse row has the mark of the verse being read (a background of its own).
bool VerseMarked(TFrameResourceView *view, int verse)
{
    return !PageScript(view, QStringLiteral("(function(){var e=document.getElementById('Zlxbidvctnr%1');"
                                            "return e?e.style.backgroundColor:'';})()")
                                 .arg(verse))
                .toString()
                .isEmpty();
}

// The verse list's entry has the mark of the entry being read.
bool EntryMarked(TFrameResourceView *view, int listIndex)
{
    return !PageScript(view, QStringLiteral("(function(){var e=document.querySelector('.Wlxvli%1');"
                                            "return e?e.style.backgroundColor:'';})()")
                                 .arg(listIndex))
                .toString()
                .isEmpty();
}

int PlayButtonCount(TFrameResourceView *view)
{
    return PageScript(view, QStringLiteral("document.querySelectorAll('a[href^=\"lxplayverse:\"]').length")).toInt();
}

// "audiolinks" in the user's settings folder with the fixture recording as its one, active, audio Bible.
void LinkFixtureRecording(const TUserEnvironment &user)
{
    TChapterAudioFiles files;
    for (size_t i = 0; i < RecordingFiles.size(); ++i)
        files[i == 0 ? 1 : ChapterLastVerses[i - 1] + 1] = RecordingFiles[i];
    TLXChapterAudioDataCollection collection;
    auto audio = std::make_unique<TLXChapterAudioData>();
    audio->Initialize(FixtureRecording, files);
    collection.Add(std::move(audio));
    QDir().mkpath(user.SettingsFolder());
    collection.SaveCollectionToFile(user.SettingsFolder() + QStringLiteral("audiolinks"));
    StoreInteger(QStringLiteral("Misc"), QStringLiteral("ActiveAudioBibleIndex"), 0);
}

TlxBibleAudioPlayingState BarState(TFrameBibleView *bible)
{
    return bible->AudioBar()->Playing();
}

int32_t CurrentVerseInChapter()
{
    int32_t verse = 0;
    float fraction = 0;
    BAP_GetCurrentVerse(0, verse, fraction);
    return verse;
}

// Shows the John 3 page in the Bible panel and waits until its play buttons are there.
bool ShowJohn3(TFrameBibleView *bible)
{
    bible->SetVerse(John3_16, false, false);
    return WaitUntil([bible] { return PageLoaded(bible->View()) && bible->View()->HasAudioLinks(); });
}

// With LECTRIX_SCREENSHOTS set to a folder, the screen as the user sees it is saved there under the name.
void SaveAudioScreenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("LECTRIX_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // The browser paints the page's last change on its own time: a moment for it, for the picture only.
    QEventLoop settle;
    QTimer::singleShot(400, &settle, &QEventLoop::quit);
    settle.exec();
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png"));
}

// A highlight on the first word of a verse in the KJV, as the markup menu makes it.
void MarkVerse(int verse)
{
    TBibleHighlighterLock lock(*GlobalBibleHighlighter);
    TBHHighlightProperties style = TBibleHighlighter::EmptyPropertiesRec();
    style.BackColorRGB = DefaultHighlightColors[0];
    GlobalBibleHighlighter->SetHighlightingFromSelection(
        QStringLiteral("<span id=\"lx_vw_%1_KJV_1\"></span>").arg(verse), style, TBHReplacements{hbReplaceBackColor});
}

void MarkJohn3_16()
{
    MarkVerse(John3_16);
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TAudioShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void withoutAudioBibleTheCommandsAreOff();
    void damagedLinkFileIsLoggedAtStart();
    void chapterPlaysWithTheMarkFollowing();
    void pauseResumeAndSpeedFromTheMainWindow();
    void playsOnIntoTheNextChapter();
    void verseListIsReadAloud();
    void concordanceLinesAreReadAloud();
    void bookLinkIsReadAloud();
    void highlightSwitchAndMarkedVerses();
    void highlighterSaveFailureRescuesTheCopy();
};

void TAudioShellTest::cleanup()
{
    BAP_FreePlayer();
    AudioBibleCollection.Clear();
}

void TAudioShellTest::withoutAudioBibleTheCommandsAreOff()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QAction *pauseResume = main->findChild<QAction *>(QStringLiteral("ActionAudioPauseResume"));
    QVERIFY(pauseResume);
    main->UpdateActions();
    QVERIFY(!pauseResume->isEnabled());
    QVERIFY(!main->CanAudioPauseResume());
    QCOMPARE(pauseResume->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_NumLock)});
    TFrameBibleView *bible = BiblePanel(main);
    QVERIFY(bible->AudioBar()->isHidden());
    QVERIFY(bible->PrepareRightClickMenu(QString(), QString(), QString(), John3_16, 0, 0));
    QVERIFY(!bible->PlayAudio1->isVisible());
    QVERIFY(!bible->ActionPlayChapter->isEnabled());
    // The command does nothing.
    main->DoAudioPauseResume();
    QVERIFY(!BAP_IsPlaying());
    QAction *configure = main->findChild<QAction *>(QStringLiteral("ActionConfigureBibleAudio"));
    QVERIFY(configure && configure->isEnabled());
    QCOMPARE(configure->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A));
}

void TAudioShellTest::damagedLinkFileIsLoggedAtStart()
{
    TUserEnvironment user;
    QDir().mkpath(user.SettingsFolder());
    QFile file(user.SettingsFolder() + QStringLiteral("audiolinks"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x14\x00\x00\x00\x63\x02\x00\x00garbage", 15));
    file.close();
    TFrameRun run;
    QVERIFY(run.Start());
    const QStringList errors = run.Main()->ModuleLoadErrors();
    QVERIFY2(std::any_of(errors.begin(), errors.end(),
                         [](const QString &line) {
                             return line.startsWith(QStringLiteral("Unable to load audio file link data: "));
                         }),
             qPrintable(errors.join(u'\n')));
    QVERIFY(!BAP_HasAudio());
}

void TAudioShellTest::chapterPlaysWithTheMarkFollowing()
{
    TUserEnvironment user;
    LinkFixtureRecording(user);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(BAP_HasAudio());
    QVERIFY(BAP_HasVerseTiming());
    TFrameBibleView *bible = BiblePanel(main);
    QVERIFY(ShowJohn3(bible));
    QVERIFY(bible->AudioBar()->isVisible());
    QCOMPARE(BarState(bible), psStopped);
    QCOMPARE(PlayButtonCount(bible->View()), 36);

    // The context menu names the verse and plays from it to the chapter's end.
    QVERIFY(bible->PrepareRightClickMenu(QString(), QString(), QString(), John3_16, 0, 0));
    QVERIFY(bible->PlayAudio1->isVisible());
    QCOMPARE(bible->PUPlayVerse->text(), QStringLiteral("Play Audio for John 3:16"));
    QCOMPARE(bible->PUPlayVerseContinuous->text(), QStringLiteral("Play Audio from John 3:16 to End"));
    bible->PUPlayVerseContinuous->trigger();
    QVERIFY(WaitUntil([&] { return BAP_IsPlaying(); }));
    QVERIFY(bible->AudioTimerActive());
    QCOMPARE(BarState(bible), psPlaying);
    // The mark follows the reading: verse 16, then 17, in the page.
    QVERIFY(WaitUntil([&] { return bible->LastHighlightedVerseAudio() >= John3_16; }));
    QVERIFY(WaitUntil([&] { return bible->LastHighlightedVerseAudio() > John3_16; }));
    // Paused, the mark stays where the reading is, in the page too.
    BAP_Pause();
    // Played to the chapter's end, the mark leads the audio by the time the page takes to scroll to it.
    int32_t ahead = 0;
    float fraction = 0;
    BAP_GetCurrentVerse(BAP_UseContinuousScroll() ? 50 : 450, ahead, fraction);
    QVERIFY(WaitUntil([&] { return bible->LastHighlightedVerseAudio() == John3_1 + ahead - 1; }));
    const int marked = bible->LastHighlightedVerseAudio();
    QVERIFY(WaitUntil([&] { return VerseMarked(bible->View(), marked); }));
    QVERIFY(!VerseMarked(bible->View(), John3_16 - 1));
    SaveAudioScreenshot(QStringLiteral("audio-bible-panel"));
    BAP_Resume();
    QVERIFY(bible->AudioBar()->AudioLength() > 0);

    // Next on the bar steps a verse on.
    const int32_t before = CurrentVerseInChapter();
    Q_EMIT bible->AudioBar()->OnClickNext();
    QVERIFY(WaitUntil([&] { return CurrentVerseInChapter() >= before + 1; }));

    // The play button of the verse being read stops; another verse's plays from there.
    bible->VersePlayAudio(John3_1 + CurrentVerseInChapter() - 1, false);
    QVERIFY(!BAP_IsPlaying());
    QVERIFY(WaitUntil([&] { return bible->LastHighlightedVerseAudio() == 0; }));
    bible->VersePlayAudio(John3_1 + 29, true);
    QVERIFY(WaitUntil([&] { return bible->LastHighlightedVerseAudio() == John3_1 + 29; }));
    // Shift: this verse only; the player stops after it and the mark goes.
    QVERIFY(WaitUntil([&] { return !BAP_IsPlaying(); }, 10000));
    QVERIFY(WaitUntil([&] { return bible->LastHighlightedVerseAudio() == 0 && BarState(bible) == psStopped; }));

    // Going to another chapter stops what this panel plays.
    bible->DoPlayChapterAudio();
    QVERIFY(WaitUntil([&] { return BAP_IsPlaying(); }));
    bible->SetVerse(ReferenceBible->GetVerseNum(1, 1, 1), false, false);
    QVERIFY(!BAP_IsPlaying());

    // Without the play-button setting the page loses its buttons.
    QVERIFY(ShowJohn3(bible));
    IncludePlayButtonOnVerseBibleView = false;
    bible->UpdateAudioState();
    QVERIFY(WaitUntil([&] { return PageLoaded(bible->View()) && PlayButtonCount(bible->View()) == 0; }));
    IncludePlayButtonOnVerseBibleView = true;

    // Hiding the docked panel stops what it plays.
    QVERIFY(run.WaitForLayout());
    bible->DoPlayChapterAudio();
    QVERIFY(WaitUntil([&] { return BAP_IsPlaying(); }));
    main->HideBibleView();
    QVERIFY(WaitUntil([&] { return !BAP_IsPlaying(); }));
}

void TAudioShellTest::pauseResumeAndSpeedFromTheMainWindow()
{
    TUserEnvironment user;
    LinkFixtureRecording(user);
    StoreInteger(QStringLiteral("Misc"), QStringLiteral("RememberPlaybackSpeed"), 1);
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QAction *pauseResume = main->findChild<QAction *>(QStringLiteral("ActionAudioPauseResume"));
        QCOMPARE(pauseResume->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::Key_Pause), QKeySequence(Qt::CTRL | Qt::Key_Space)}));
        main->UpdateActions();
        QVERIFY(pauseResume->isEnabled());
        QVERIFY(main->CanAudioPauseResume());
        TFrameBibleView *bible = BiblePanel(main);
        QVERIFY(ShowJohn3(bible));
        // Nothing plays yet and the Bible panel has the focus: the command plays its chapter.
        QVERIFY(FocusBiblePanel(main));
        main->activateWindow();
        QTest::keyClick(main, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(WaitUntil([&] { return BAP_IsPlaying(); }));
        QCOMPARE(BAP_GetPlayInfo().ChapterFirstVerse, John3_1);
        QVERIFY(WaitUntil([&] { return BAP_GetPositionMS() > 600; }));
        QTest::keyClick(main, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(BAP_IsPaused());
        QVERIFY(WaitUntil([&] { return BarState(bible) == psPaused; }));
        const int64_t at = BAP_GetPositionMS();
        pauseResume->trigger();
        QVERIFY(BAP_IsPlaying());
        QVERIFY(BAP_GetPositionMS() >= at);
        // ×1.1, then ×1.2 from the bar's speed button.
        QVERIFY(BAP_SpeedAvailable());
        Q_EMIT bible->AudioBar()->OnClickSpeed();
        Q_EMIT bible->AudioBar()->OnClickSpeed();
        QCOMPARE(BAP_GetPlaybackSpeed(), 1.2f);
        run.Close();
    }
    QCOMPARE(TRzRegIniFile(QStringLiteral("Software\\Lectrix"))
                 .ReadFloat(QStringLiteral("Misc"), QStringLiteral("SavedPlaybackSpeed"), 0),
             1.2);
    BAP_SetPlaybackSpeed(1.0);
    TFrameRun run;
    QVERIFY(run.Start());
    QCOMPARE(BAP_GetPlaybackSpeed(), 1.2f);
    BAP_SetPlaybackSpeed(1.0);
}

void TAudioShellTest::playsOnIntoTheNextChapter()
{
    TUserEnvironment user;
    LinkFixtureRecording(user);
    TFrameRun run;
    QVERIFY(run.Start());
    TFrameBibleView *bible = BiblePanel(run.Main());
    const int psalm117 = ReferenceBible->GetVerseNum(19, 117, 1);
    const int psalm118 = ReferenceBible->GetVerseNum(19, 118, 1);
    bible->SetVerse(psalm117, false, false);
    QVERIFY(WaitUntil([&] { return PageLoaded(bible->View()); }));
    const size_t backBefore = bible->BackList().size();
    PlayThroughChapters = true;
    // Previous at the chapter's start with timing: the last verse of Psalm 116, and that chapter shows.
    bible->DoPlayChapterAudio();
    QVERIFY(WaitUntil([&] { return BAP_IsPlaying(); }));
    BAP_Pause();
    // Psalm 117 is shorter than the 5 s a step back needs within the file.
    Q_EMIT bible->AudioBar()->OnClickPrev();
    QVERIFY(WaitUntil([&] { return BAP_GetPlayInfo().StartVerse == psalm117 - 1; }));
    QCOMPARE(bible->CurrentVerseRange().Last, psalm117 - 1);
    // Psalm 117 to its end goes on into Psalm 118 without scrolling; the verse left is in the back list.
    bible->SetVerse(psalm117, false, false);
    bible->DoPlayChapterAudio();
    QVERIFY(WaitUntil([&] { return BAP_GetPlayInfo().ChapterFirstVerse == psalm118; }, 20000));
    QVERIFY(WaitUntil([&] { return bible->CurrentVerseRange().First == psalm118; }));
    QVERIFY(bible->BackList().size() > backBefore);
    BAP_Stop();
    // The last chapter of the Bible ends the playback: there is no next chapter to go on with.
    const int revelation22 = ReferenceBible->GetVerseNum(66, 22, 1);
    bible->SetVerse(revelation22, false, false);
    bible->DoPlayChapterAudio();
    QVERIFY(WaitUntil([&] { return BAP_IsPlaying(); }));
    QVERIFY(WaitUntil([&] { return !BAP_IsPlaying() && BarState(bible) == psStopped; }, 10000));
    QCOMPARE(bible->CurrentVerseRange().First, revelation22);
    PlayThroughChapters = false;
}

void TAudioShellTest::verseListIsReadAloud()
{
    TUserEnvironment user;
    LinkFixtureRecording(user);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    const int first = ReferenceBible->GetVerseNum(19, 134, 1);
    main->LoadVerseList({uint16_t(first), uint16_t(first + 1), uint16_t(first + 2)}, QStringLiteral("Psalm 134"),
                        QString(), ReferenceBible);
    auto *list = main->findChild<TFrameVerseListView *>();
    QVERIFY(list);
    QVERIFY(list->TotalReadTime() > 0);
    QVERIFY(WaitUntil([&] { return PageLoaded(list->FullView()) && list->FullView()->HasAudioLinks(); }));
    QVERIFY(list->AudioBar()->isVisible());
    TFrameBibleView *bible = BiblePanel(main);
    list->PlayVerseListAudio();
    QVERIFY(WaitUntil([&] { return BAP_IsPlaying(); }));
    QCOMPARE(list->AudioBar()->Playing(), psPlaying);
    QVERIFY(WaitUntil([&] { return bible->AudioBar()->Playing() == psPlayingOther; }));
    // The mark goes through the three entries in order, then the player stops.
    QVERIFY(WaitUntil([&] { return list->LastHighlightedVerseAudio() == 0; }));
    QVERIFY(WaitUntil([&] { return list->LastHighlightedVerseAudio() == 1; }));
    // Pause keeps the entry; play resumes it.
    list->PlayVerseListAudio();
    QVERIFY(BAP_IsPaused());
    QCOMPARE(BAP_GetPlayInfo().CallerIndex, 1);
    QVERIFY(WaitUntil([&] { return list->AudioBar()->Playing() == psPaused; }));
    QVERIFY(WaitUntil([&] { return EntryMarked(list->FullView(), 1); }));
    QVERIFY(!EntryMarked(list->FullView(), 0));
    SaveAudioScreenshot(QStringLiteral("audio-verse-list"));
    list->PlayVerseListAudio();
    QVERIFY(BAP_IsPlaying());
    QVERIFY(WaitUntil([&] { return list->LastHighlightedVerseAudio() == 2; }));
    QVERIFY(WaitUntil([&] { return list->AudioBar()->Playing() == psStopped && !BAP_IsPlaying(); }, 10000));
    QCOMPARE(BAP_GetPlayInfo().View, nullptr);
    // A Shift-click plays one entry only; a second click on it stops it.
    list->PlayEntryAudio(0, true);
    QVERIFY(BAP_IsPlaying());
    QCOMPARE(BAP_GetPlayInfo().CallerFlag, false);
    list->PlayEntryAudio(0, true);
    QVERIFY(!BAP_IsPlaying());
    // Stop during an entry: nothing follows.
    list->PlayEntryAudio(1, false);
    QVERIFY(BAP_IsPlaying());
    Q_EMIT list->AudioBar()->OnClickStop();
    QVERIFY(WaitUntil([&] { return list->AudioBar()->Playing() == psStopped; }));
    QCOMPARE(BAP_GetPlayInfo().CallerIndex, 1);
}

void TAudioShellTest::concordanceLinesAreReadAloud()
{
    TUserEnvironment user;
    LinkFixtureRecording(user);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // A Bible search of "charity" from the omni box, then Switch View Mode.
    main->OmniSearchBox()->setText(QStringLiteral("charity"));
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_Return);
    TFrameVerseListView *list = nullptr;
    QVERIFY(WaitUntil([&] {
        list = main->findChild<TFrameVerseListView *>();
        return list && list->SearchData().SearchResultKeysData.SearchProperties.MatchCount == 28;
    }));
    list->ActionToggleConcordanceView->trigger();
    QVERIFY(list->ConcordanceView());
    auto *view = list->findChild<TFrameConcordanceView *>();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->LineCount(), 28);
    QVERIFY(list->AudioBar()->isVisible());
    // With an audio Bible that has verse timing the lines carry play widgets.
    const auto play = std::find(view->Widgets().begin(), view->Widgets().end(), TWidgetColumnInfo{wPlay, 0});
    QVERIFY(play != view->Widgets().end());
    const int playColumn = 2 + int(play - view->Widgets().begin());

    // A right click on the first line of 1 Corinthians 13:4 opens the panel's menu; its audio item reads that verse.
    const int verse4 = ReferenceBible->GetVerseNum(46, 13, 4);
    QVERIFY(view->FocusVerse(verse4, true, true, false));
    const int line = view->ActiveOrFirstVisibleLine();
    QCOMPARE(view->GetVerseNumForLine(line), verse4);
    QTest::mouseClick(view->Tree()->viewport(), Qt::RightButton, {}, view->CellRect(line, 1).center());
    QMenu *menu = list->RightClickMenu();
    QVERIFY(WaitUntil([menu] { return menu->isVisible(); }));
    QAction *playItem = nullptr;
    for (QAction *action : menu->actions())
        if (action->objectName() == QStringLiteral("PUPlayVerseAudio"))
            playItem = action;
    QVERIFY(playItem && playItem->isVisible());
    QCOMPARE(playItem->text(),
             QStringLiteral("Play Audio for ") + ReferenceBible->ReadableVerseRefs(verse4, verse4, false, false, true));
    SaveAudioScreenshot(QStringLiteral("audio-concordance-menu"));
    menu->hide();
    playItem->trigger();
    QVERIFY(WaitUntil([] { return BAP_IsPlaying(); }));
    QCOMPARE(BAP_GetPlayInfo().View.data(), static_cast<QObject *>(list));
    QCOMPARE(BAP_GetPlayInfo().CallerIndex, line);
    QCOMPARE(BAP_GetPlayInfo().CallerFlag, false);
    // The line being read is marked, and the mark goes when the one verse has been read.
    QVERIFY(WaitUntil([&] { return view->AudioHighlightIndex() == line; }));
    QCOMPARE(list->AudioBar()->Playing(), psPlaying);
    QVERIFY(WaitUntil([&] { return !BAP_IsPlaying() && view->AudioHighlightIndex() == -1; }, 10000));

    // The play widget reads on: after the three lines of verse 4 comes the line of verse 8.
    QTest::mouseClick(view->Tree()->viewport(), Qt::LeftButton, {}, view->CellRect(line, playColumn).center());
    QVERIFY(WaitUntil([&] { return view->AudioHighlightIndex() == line; }));
    QCOMPARE(BAP_GetPlayInfo().CallerFlag, true);
    const int next = view->GetNextLineWithNewVerse(line);
    QCOMPARE(view->GetVerseNumForLine(next), ReferenceBible->GetVerseNum(46, 13, 8));
    QVERIFY(WaitUntil([&] { return view->AudioHighlightIndex() == next; }));
    // Paused, the mark stays on the line being read.
    Q_EMIT list->AudioBar()->OnClickPlay();
    QVERIFY(BAP_IsPaused());
    QCOMPARE(BAP_GetPlayInfo().CallerIndex, next);
    QVERIFY(WaitUntil([&] { return list->AudioBar()->Playing() == psPaused; }));
    QCOMPARE(view->AudioHighlightIndex(), next);
    SaveAudioScreenshot(QStringLiteral("audio-concordance"));
    // Stop: nothing follows, and the mark goes.
    Q_EMIT list->AudioBar()->OnClickStop();
    QVERIFY(WaitUntil([&] { return list->AudioBar()->Playing() == psStopped && view->AudioHighlightIndex() == -1; }));
    QCOMPARE(BAP_GetPlayInfo().CallerIndex, next);
    QVERIFY(!BAP_IsPlaying());
}

void TAudioShellTest::bookLinkIsReadAloud()
{
    TUserEnvironment user;
    LinkFixtureRecording(user);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameDictView *book = BookPanel(main);
    QVERIFY(book && book->isVisible());
    // A right click on a link to John 3:16-17 in an entry offers to play the linked verses.
    QVERIFY(book->PrepareTextMenu(BuildBibleLink(TVerseRange{John3_16, John3_16 + 1}, *ReferenceBible, false, false)));
    QAction *play = book->PUPlayVerseLinkAudio;
    QVERIFY(play->isVisible());
    QVERIFY(play->isEnabled());
    QCOMPARE(play->text(), QStringLiteral("Play Audio for John 3:16-17"));
    play->trigger();
    QVERIFY(WaitUntil([] { return BAP_IsPlaying(); }));
    const TBAP_PlayInfo info = BAP_GetPlayInfo();
    QCOMPARE(info.View.data(), static_cast<QObject *>(book));
    QCOMPARE(info.StartVerse, John3_16);
    QCOMPARE(info.EndVerse, John3_16 + 1);
    QVERIFY(book->LinkedVerseAudio()->Following());
    // Hiding the panel ends its playback.
    main->HideDictionary();
    QVERIFY(WaitUntil([&] { return !BAP_IsPlaying() && !book->LinkedVerseAudio()->Following(); }));
    // A place without a verse link: the item shows, disabled, with the general caption.
    QVERIFY(book->PrepareTextMenu(QString()));
    QVERIFY(play->isVisible());
    QVERIFY(!play->isEnabled());
    QCOMPARE(play->text(), QStringLiteral("Play Audio for Verse from this Link"));
}

void TAudioShellTest::highlightSwitchAndMarkedVerses()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QAction *highlighting = main->findChild<QAction *>(QStringLiteral("ActionToggleHighlightingEnabled"));
    QVERIFY(highlighting);
    main->UpdateActions();
    const bool before = BibleViewProperties.ShowUserHighlights;
    QCOMPARE(highlighting->isChecked(), before);
    highlighting->trigger();
    QCOMPARE(BibleViewProperties.ShowUserHighlights, !before);
    QCOMPARE(highlighting->isChecked(), !before);
    highlighting->trigger();
    QCOMPARE(BibleViewProperties.ShowUserHighlights, before);

    QMenu *markup = main->findChild<QMenu *>(QStringLiteral("MenuMarkupVerses"));
    QMenu *bibleMenu = main->findChild<QMenu *>(QStringLiteral("MenuBible"));
    QVERIFY(markup && bibleMenu);
    Q_EMIT bibleMenu->aboutToShow();
    QVERIFY(!markup->menuAction()->isVisible());
    MarkJohn3_16();
    Q_EMIT bibleMenu->aboutToShow();
    QVERIFY(markup->menuAction()->isVisible());
    QStringList captions;
    for (QAction *item : markup->actions())
        if (item->isVisible())
            captions << item->text();
    QCOMPARE(captions, QStringList{QStringLiteral("KJV")});
}

void TAudioShellTest::highlighterSaveFailureRescuesTheCopy()
{
    TUserEnvironment user;
    TTestFolder desktop;
    SetDesktopFolderForTesting(desktop.path());
    // The desktop's file manager, which the messages name only when it was asked to show the copy.
    QStringList shown;
    const TFileManagerHook previousHook =
        SetFileManagerHook([&shown](TFileManagerShow, const QString &path) { shown << path; });
    TFrameRun run;
    QVERIFY(run.Start());
    TMessageRecorder boxes;
    MarkJohn3_16();
    {
        // The new copy is written, the rename over the old file fails: the copy goes to the desktop, twice.
        TLXAtomicFileFault fault(TLXAtomicFileStep::Rename, EACCES, QStringLiteral("Highlighting.lx6hilite"));
        GlobalBibleHighlighter->WriteToFile();
        QVERIFY(WaitUntil([&] { return boxes.Texts.size() == 1; }));
        GlobalBibleHighlighter->WriteToFile();
        QVERIFY(WaitUntil([&] { return boxes.Texts.size() == 2; }));
    }
    QVERIFY(QFileInfo::exists(desktop.file(QStringLiteral("Highlighting.lx6hilite"))));
    QVERIFY(QFileInfo::exists(desktop.file(QStringLiteral("Highlighting(2).lx6hilite"))));
    QVERIFY2(boxes.Texts.at(1).startsWith(QStringLiteral("We are sorry about this")), qPrintable(boxes.Texts.at(1)));
    QVERIFY(boxes.Texts.at(1).contains(QStringLiteral("has been opened in a file manager window.")));
    QCOMPARE(shown.size(), 2);
    QVERIFY(boxes.Texts.at(1).endsWith(
        QDir::toNativeSeparators(desktop.file(QStringLiteral("Highlighting(2).lx6hilite")))));
    // A failure before the copy was whole (a folder that takes no new file): the file in place keeps what it held,
    // the highlighting with the change goes to the desktop; a desktop that takes nothing either is named as such.
    GlobalBibleHighlighter->WriteToFile();
    QCOMPARE(boxes.Texts.size(), qsizetype(2));
    const QString fileName = GlobalBibleHighlighter->FileName();
    const QByteArray saved = FileBytes(fileName);
    const QString blocker = desktop.write(QStringLiteral("NotAFolder"), "x");
    const struct
    {
        QString Desktop;
        QString Copy;
    } cases[] = {
        {desktop.path(), desktop.file(QStringLiteral("Highlighting(3).lx6hilite"))},
        {blocker + QStringLiteral("/Desktop"), QString()},
    };
    int verse = John3_16;
    for (const auto &[desktopFolder, copy] : cases) {
        SetDesktopFolderForTesting(desktopFolder);
        const qsizetype before = boxes.Texts.size();
        MarkVerse(++verse);
        const QByteArray withChange = GlobalBibleHighlighter->FileImage();
        {
            TLXAtomicFileFault fault(TLXAtomicFileStep::Create, EACCES, QStringLiteral("Highlighting.lx6hilite"));
            GlobalBibleHighlighter->WriteToFile();
            QVERIFY(WaitUntil([&] { return boxes.Texts.size() == before + 1; }));
        }
        const QString text = boxes.Texts.back();
        QVERIFY2(text.startsWith(QStringLiteral("Your highlighting could not be saved in ") +
                                 QDir::toNativeSeparators(QFileInfo(fileName).absolutePath() + u'/') +
                                 QStringLiteral(" (")),
                 qPrintable(text));
        QVERIFY(text.contains(SysErrorMessage(EACCES)));
        // The reason is the system's alone: the new file's generated name means nothing to the user.
        QVERIFY2(!text.contains(QStringLiteral("_new-")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("The highlighting file there still holds your highlighting as it was")));
        QVERIFY(!text.contains(QStringLiteral("when Lectrix started")));
        QCOMPARE(FileBytes(fileName), saved);
        if (copy.isEmpty()) {
            QVERIFY2(text.contains(QStringLiteral("could not be written to your desktop either")), qPrintable(text));
            continue;
        }
        QVERIFY2(text.endsWith(QStringLiteral("Your backup highlighting file: ") + QDir::toNativeSeparators(copy)),
                 qPrintable(text));
        QCOMPARE(FileBytes(copy), withChange);
        QVERIFY(text.contains(QStringLiteral("saved on your desktop and opened in a file manager window.")));
        QCOMPARE(shown.back(), copy);
    }
    SetFileManagerHook(previousHook);
    SetDesktopFolderForTesting(QString());
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    InitializeKnownAudioBibles(FixtureKnownAudioBibles());
    RecordingFolder = new TTestFolder;
    RecordingFiles = WriteFixtureAudioBible(RecordingFolder->path());
    int failed = 0;
    {
        const TovModalFormHook previous = SetModalFormHook([](TovForm_Base &) { return int(mrCancel); });
        TAudioShellTest audio;
        failed += RunQtTest(&audio, argc, argv);
        SetModalFormHook(previous);
    }
    delete RecordingFolder;
    TFrameResourceView::KillBrowsersForever();
    return failed;
}

#include "AudioShellTest.moc"
