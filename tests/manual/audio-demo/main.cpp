// The audio Bible on its own: links a folder of the fixture recording (written at start unless --folder names one),
// plays John 3 from verse 16 with the verse being read marked in the chapter's text and the play bar below it.
// "--screenshot FILE" writes the window once the mark has followed playback to a later verse; with "--verify" the
// program reads the picture back and fails when the text or the bar is blank. "--dialogs FOLDER" writes pictures of
// the configuration dialog's two pages and of the link progress dialog there and quits.
#include "audio/BibleAudioPlayer.h"
#include "audio/LXAudioSetup.h"
#include "audio/LXChapterAudio.h"
#include "audio/LXChapterAudioCollection.h"
#include "audio/lxCtrl_BibleAudioPlayBar.h"
#include "audio/lxDlg_ConfigureAudio.h"
#include "audio/lxDlg_LinkBibleAudioProgress.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "tests/support/AudioFixture.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Links a folder of chapter recordings, plays it through the BAP_ functions and shows the progress
// in a small window. The linked data must be in the global collection before the window is built
// and the player is initialized, since both start from there. The window keeps no playback state:
// clicks on the bar go to the player, and a timer reads the player's state back into the bar, the
// verse list and the status line. For a screenshot a second timer watches the marked verse, saves
// the picture and ends the event loop. The dialog pictures take their own path, which returns
// before playback starts.
constexpr int32_t Book = 43, Chapter = 3;

// The demo's window: a status line, the chapter's verses and the play bar, kept in step with the player.
class TAudioDemoWindow : public QWidget
{
public:
    // The Bible is kept by reference and must outlive the window; the audio data is read only
    // here, for its caption.
    TAudioDemoWindow(const TLXBibleModule &bible, const TLXChapterAudioData &audio) : FBible(bible)
    {
        setWindowTitle(QStringLiteral("Audio Bible - John 3"));
        resize(760, 520);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *top = new QHBoxLayout;
        top->setContentsMargins(8, 6, 8, 6);
        FStatus = new QLabel(this);
        auto *configure = new QPushButton(QStringLiteral("Configure Audio Bibles..."), this);
        QObject::connect(configure, &QPushButton::clicked, this, [this] { ShowConfigureAudioDialog(this); });
        top->addWidget(FStatus, 1);
        top->addWidget(configure);
        layout->addLayout(top);
        FVerses = new QListWidget(this);
        FVerses->setWordWrap(true);
        FVerses->setSelectionMode(QAbstractItemView::SingleSelection);
        // Verse numbers run on through the whole Bible, so verse v of the chapter is first + v -
        // 1. Row v - 1 of the list holds verse v, which MarkedVerse and Poll rely on.
        const int32_t first = bible.GetVerseNum(Book, Chapter, 1);
        for (int32_t v = 1; v <= bible.GetMaxVerse(Book, Chapter); ++v)
            FVerses->addItem(QStringLiteral("%1  %2").arg(v).arg(bible.GetVerseText(first + v - 1)));
        layout->addWidget(FVerses, 1);
        FBar = new TlxBibleAudioPlayBar(this);
        FBar->SetBorderEdges({beTop});
        layout->addWidget(FBar);
        FCaption = audio.Caption();
        ConnectBar();
        FTimer.setInterval(50);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
        FTimer.start();
    }

    // The verse marked as being read (1-based), 0 for none.
    int MarkedVerse() const { return FVerses->currentRow() + 1; }

private:
    // The handlers only call the player and leave the bar alone; the next Poll, at most about 50
    // ms later, shows the effect.
    void ConnectBar()
    {
        // One button does three things, chosen by the player's state at the moment of the click:
        // pause while playing, resume while paused, otherwise start the chapter.
        QObject::connect(FBar, &TlxBibleAudioPlayBar::OnClickPlay, this, [this] {
            if (BAP_IsPlaying())
                BAP_Pause();
            else if (BAP_IsPaused())
                BAP_Resume();
            else
                BAP_PlayChapter(Book, Chapter, this);
        });
        QObject::connect(FBar, &TlxBibleAudioPlayBar::OnClickStop, this, [] { BAP_Stop(); });
        QObject::connect(FBar, &TlxBibleAudioPlayBar::OnClickPrev, this, [] { BAP_StepBack(); });
        QObject::connect(FBar, &TlxBibleAudioPlayBar::OnClickNext, this, [] { BAP_StepForward(); });
        QObject::connect(FBar, &TlxBibleAudioPlayBar::OnClickSpeed, this, [] { BAP_NextPlaybackSpeed(); });
        QObject::connect(FBar, &TlxBibleAudioPlayBar::OnClickMeter, this, [](int32_t ms) { BAP_SeekToMS(ms); });
    }

    void Poll()
    {
        FBar->setVisible(BAP_HasAudio());
        FBar->SetStepEnabled(BAP_HasVerseTiming());
        FBar->SetPlaying(BAP_IsPlaying() ? psPlaying : BAP_IsPaused() ? psPaused : psStopped);
        const bool open = BAP_IsOpen();
        // With nothing open the duration goes in as 0 and both flags as false. While audio is
        // open, the first flag turns true once the position has moved past 0.
        FBar->SetAudioProgress(int32_t(BAP_GetPositionMS()), open ? int32_t(BAP_GetDurationMS()) : 0,
                               open && BAP_GetPositionMS() > 0, open && BAP_CanStepForward());
        if (open) {
            int32_t verse = 0;
            float posPct = 0;
            BAP_GetCurrentVerse(50, verse, posPct);
            // Without verse timing the number is treated as one counted through the whole Bible
            // and is brought back to the chapter: if the chapter began at verse 1000, 1015 - 999
            // would give verse 16.
            if (!BAP_HasVerseTiming())
                verse -= FBible.GetVerseNum(Book, Chapter, 1) - 1;
            // The range check drops 0 and negative numbers, so the last mark stays. Skipping a
            // verse that is already marked keeps the list from scrolling back at every tick, so it
            // can be scrolled by hand between two verses.
            if (verse >= 1 && verse <= FVerses->count() && verse != MarkedVerse()) {
                FVerses->setCurrentRow(verse - 1);
                FVerses->scrollToItem(FVerses->currentItem());
            }
        }
        // The two-argument form of arg fills both places in one pass, so a %2 inside the caption
        // would be left as it is.
        FStatus->setText(QStringLiteral("%1 - %2").arg(FCaption, BAP_IsPlaying()  ? QStringLiteral("playing")
                                                                 : BAP_IsPaused() ? QStringLiteral("paused")
                                                                                  : QStringLiteral("stopped")));
    }

    const TLXBibleModule &FBible;
    QString FCaption;
    QLabel *FStatus;
    QListWidget *FVerses;
    TlxBibleAudioPlayBar *FBar;
    QTimer FTimer;
};

// An area is blank when it shows (almost) a single colour.
bool AreaHasContent(const QImage &image, const QRect &area)
{
    QSet<QRgb> colors;
    const QRect inside = area.intersected(image.rect());
    // Every second pixel of every second row is enough of a sample. The ninth different colour
    // ends the search with true; an area outside the picture gives an empty rectangle, no samples
    // and false.
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 8)
                return true;
        }
    return false;
}

// Pictures of the dialogs: the list page (the linked fixture recording and an unrecognised copy), the options page
// and the link progress dialog.
int WriteDialogPictures(const QString &folder, QWidget *owner)
{
    QDir().mkpath(folder);
    auto copy = std::make_unique<TLXChapterAudioData>();
    // The copy takes the files of the first recording, so the collection must already hold one,
    // but gets the type kabNone to stand for an unrecognised recording.
    copy->Initialize(kabNone, AudioBibleCollection.Items(0)->ChapterFiles());
    AudioBibleCollection.Add(std::move(copy));
    bool ok = true;
    TFormConfigureAudio dialog(owner);
    // This has to be connected before ShowModal, which does not return until the dialog closes.
    // The handler takes both pictures once the data is loaded and then clicks Cancel, so no user
    // is needed.
    QObject::connect(&dialog, &TFormConfigureAudio::LoadedChanged, &dialog, [&] {
        if (!dialog.Loaded())
            return;
        // The save stands left of the &&, so a later picture is still written after an earlier one
        // failed, and the failure is kept.
        ok = dialog.grab().save(folder + QStringLiteral("/configure-list.png")) && ok;
        dialog.PageControlMain->setCurrentIndex(1);
        ok = dialog.grab().save(folder + QStringLiteral("/configure-options.png")) && ok;
        dialog.CancelBtn->click();
    });
    dialog.ShowModal();
    TFormLinkAudio link(owner);
    link.LabelStatus->setText(QStringLiteral("Checking audio timing... (Psalms)"));
    link.show();
    ok = link.grab().save(folder + QStringLiteral("/link-progress.png")) && ok;
    return ok ? 0 : 1;
}

// Returns an error text, or an empty string on success; audio is filled in only on success.
QString LinkFolder(const QString &folder, const TLXBibleModule &bible, TLXChapterAudioData &audio)
{
    const TChapterAudioFiles files = FindChapterAudioFiles(folder, bible, 5, nullptr);
    // The scan reports its failure through this separate error text, which is checked first so
    // that the real cause is shown and not just a wrong file count.
    if (!GetLastAudioScanError().isEmpty())
        return GetLastAudioScanError();
    if (files.size() != size_t(BibleChapterCount))
        return QStringLiteral("%1 holds %2 chapter files, not 1,189.").arg(folder).arg(files.size());
    audio.Initialize(GetTimingTypeForFiles(files, bible, nullptr), files);
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // With no display and no driver chosen, SDL gets its silent dummy driver. The variable must be
    // set before SDL starts its audio.
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("A folder of chapter audio files to link."),
                      QStringLiteral("folder")});
    parser.addOption(
        {QStringLiteral("screenshot"), QStringLiteral("Write the window to file and quit."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("verify"), QStringLiteral("Fail when the screenshot's text or bar is blank.")});
    parser.addOption({QStringLiteral("dialogs"), QStringLiteral("Write pictures of the dialogs into folder and quit."),
                      QStringLiteral("folder")});
    parser.process(app);
    QTextStream err(stderr);

    const QString kjvFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Modules/KJV.lx8bible");
    if (!QFileInfo::exists(kjvFile)) {
        err << kjvFile << " not found: build the default library first\n";
        return 1;
    }
    const TLXBibleModule kjv(kjvFile);
    // The global takes a non-const pointer, hence the cast. It points to a local of main, so it is
    // valid only until main returns.
    ReferenceBible = const_cast<TLXBibleModule *>(&kjv);
    InitializeKnownAudioBibles(FixtureKnownAudioBibles());
    TFormGlobalImageLists imageLists;

    // The temporary folder is deleted with this object at the end of main, and the fixture
    // recording and the links file go with it.
    QTemporaryDir scratch;
    QString folder = parser.value(QStringLiteral("folder"));
    if (folder.isEmpty()) {
        folder = scratch.filePath(QStringLiteral("Fixture Recording"));
        QDir().mkpath(folder);
        WriteFixtureAudioBible(folder);
    }
    auto audio = std::make_unique<TLXChapterAudioData>();
    if (const QString error = LinkFolder(folder, kjv, *audio); !error.isEmpty()) {
        err << error << '\n';
        return 1;
    }
    // The links file is placed in the temporary folder before anything is saved, so the demo's
    // links are not written to the file named there before.
    AudioLinksFileName = scratch.filePath(QStringLiteral("audiolinks"));
    AudioBibleCollection.Add(std::move(audio));
    AudioBibleCollection.SaveCollectionToFile(AudioLinksFileName);

    TAudioDemoWindow window(kjv, *AudioBibleCollection.Items(0));
    // The dialogs start the player again through this hook. It refers to main's locals, so it may
    // be called only while they exist.
    AudioDialogHost.InitializeAudio = [&](bool loadDataFile) { InitializeAudioBibles(&window, &kjv, loadDataFile); };
    // An error here is printed but does not end the program; the window still opens, and Poll
    // hides the bar when there is no audio.
    if (const QString error = InitializeAudioBibles(&window, &kjv, false); !error.isEmpty())
        err << error << '\n';
    if (!BAP_HasAudio())
        err << "Audio is off: " << QStringLiteral("no player could be made (see the log above).") << '\n';
    window.show();
    if (parser.isSet(QStringLiteral("dialogs"))) {
        const int written = WriteDialogPictures(parser.value(QStringLiteral("dialogs")), &window);
        AudioBibleCollection.Clear();
        return written;
    }
    BAP_PlayVerse(kjv.GetVerseNum(Book, Chapter, 16), true, &window, false, -1, -1, false);

    int result = 0;
    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    if (!screenshot.isEmpty()) {
        // The picture is taken once the mark has followed the playback past verse 16.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            // Waits only while playback runs. If it ends early or never started, the picture is
            // taken at once, and with --verify the low verse number then makes the run fail.
            if (window.MarkedVerse() < 17 && BAP_IsPlaying())
                return;
            // Stopped first, so that no further tick can take a second picture.
            poll.stop();
            const QImage picture = window.grab().toImage();
            if (!picture.save(screenshot)) {
                err << "cannot write " << screenshot << '\n';
                result = 1;
            } else if (parser.isSet(QStringLiteral("verify"))) {
                // The saved file is read back instead of using the picture in memory, so a damaged
                // file fails too.
                const QImage read(screenshot);
                // The text area leaves out 40 pixels at the top and at the bottom. In a picture
                // 520 high the text is rows 40 to 479 and the bar rows 496 to 519.
                const QRect text(0, 40, read.width(), read.height() - 80), bar(0, read.height() - 24, read.width(), 24);
                if (window.MarkedVerse() < 17 || !AreaHasContent(read, text) || !AreaHasContent(read, bar)) {
                    err << "the picture is blank or the mark did not follow (verse " << window.MarkedVerse() << ")\n";
                    result = 1;
                }
            }
            app.quit();
        });
        poll.start(50);
        app.exec();
    } else {
        result = app.exec();
    }
    // The player is freed before the collection it plays from, and while the window and the Bible
    // it was given still exist.
    BAP_FreePlayer();
    AudioBibleCollection.Clear();
    return result;
}
