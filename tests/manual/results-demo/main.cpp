// The search results tools on the default library: a whole-library "love" result in the results tree with its
// first excerpt page beside a verse-list panel with the KJV search of "love", above the Topic and Verse Guide window at
// "John 3" and the search details window of the verse list. "--screenshot FILE" writes the windows, stacked, once
// their pages are on screen; "--verify" then fails when an area is blank; "--dark" uses the dark colours.
#include "contracts/ShellGlobals.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXModules.h"
#include "panels/lxForm_BibleSearchResultDetails.h"
#include "panels/lxFrame_VerseListView.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/tools/results/ResultsTestSupport.h"
#include "tools/results/lxForm_TopicGuide.h"
#include "tools/results/lxFrame_SearchResultsTree.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
// More than one colour in the area's middle half.
bool HasContent(const QImage &image)
{
    // Only the centre counts, so a frame or header at the edge does not pass for content. A 400 x
    // 200 picture is sampled in the 200 x 100 area from (100, 50), every third pixel both ways,
    // against that area's top left pixel.
    const QRect area(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y < area.bottom(); y += 3)
        for (int x = area.left(); x < area.right(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Puts the pictures below one another, left-aligned: the width is the widest part's, the height
// the sum of all. Parts of 1500 x 560, 1100 x 520 and 1100 x 480 make 1500 x 1560, and the strip
// to the right of the narrower ones stays dark grey.
QImage Stacked(const std::vector<QImage> &parts)
{
    int width = 0;
    int height = 0;
    for (const QImage &part : parts) {
        width = std::max(width, part.width());
        height += part.height();
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    int top = 0;
    for (const QImage &part : parts) {
        painter.drawImage(0, top, part);
        top += part.height();
    }
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectrix results"));
    TFormGlobalImageLists imageLists;
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write both windows to FILE once shown, then end."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"), QStringLiteral("Fail when a window is blank."));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Use the dark colours."));
    parser.addOptions({screenshot, verify, dark});
    parser.process(app);

    InitSettingsDefaults();
    ApplyKeyDefaults();
    if (parser.isSet(dark)) {
        CurrentColorStyle = cpsDark;
        TLXColorProfile::ApplyColorStyle();
    }
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->Complete()) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    auto main = std::make_unique<TPanelsTestMain>();
    int result = 0;
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Search Results: love"));
        window.resize(1500, 560);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *splitter = new QSplitter(&window);
        auto *tree = new TFrameSearchResultsTree(splitter);
        auto *verseList = new TFrameVerseListView(splitter);
        splitter->addWidget(tree);
        splitter->addWidget(verseList);
        splitter->setSizes({850, 650});
        layout->addWidget(splitter);
        verseList->Initialize(CommentaryModules, BookModules);
        verseList->SetBible(library->KJV);
        verseList->SetLexicons(HebrewLexicon, GreekLexicon);
        verseList->SetActiveProperties(VerseListViewProperties);
        window.show();
        tree->LoadSearchResultStore(WholeLibraryStore(*library, QStringLiteral("love")));
        tree->SetDescription(QStringLiteral("Library search: love"));
        TLXBibleSearchDataStruct search;
        search.Bible = library->KJV;
        search.Text = QStringLiteral("love");
        search.Evaluate = true;
        const TVerseList hits = RunBibleSearch(search);
        verseList->LoadVerseList(hits, QStringLiteral("KJV Search: love"), search, false, false, 0);
        verseList->SetPanelCaption(QStringLiteral("love [KJV]"));
        verseList->DisplaySearchInfo(false);
        // Fetched after DisplaySearchInfo and used at once, so the two calls must keep this order.
        TFormBibleSearchResultDetails *details = BibleSearchResultDetailsFormIfMade();
        details->resize(1100, 480);

        TopicMatchStyle = 1;
        auto *guide = static_cast<TTopicGuideForm *>(GetTopicGuideFormInstance());
        guide->resize(1100, 520);
        guide->move(window.x(), window.y() + 600);
        guide->InitTopicGuide(QStringLiteral("John 3"));

        const QString file = parser.value(screenshot);
        // Without --screenshot the file name is empty, no timer starts, and the windows stay up
        // for use by hand.
        if (!file.isEmpty()) {
            auto *look = new QTimer(&window);
            look->setInterval(200);
            auto attempts = std::make_shared<int>(0);
            // The handler captures local variables by reference. They stay valid because
            // app.exec() runs inside this same block and the timer is a child of window.
            QObject::connect(look, &QTimer::timeout, &window, [&, look, attempts] {
                // No list yet counts as not built, but an empty one counts as built, since all_of
                // is true for no elements.
                const auto list = tree->ExcerptList();
                const bool built = list && std::all_of(list->FExcerptList.begin(), list->FExcerptList.end(),
                                                       [](const TExcerpt &e) { return !e.ExcerptText.isEmpty(); });
                // Each area has its own sign of being done: the pages are loaded, the excerpts
                // have text, and the guide's status line reports its matches.
                const bool ready = tree->Preview()->IsLoaded() && !tree->Preview()->IsCovered() && built &&
                                   guide->StatusBar->currentMessage().contains(QStringLiteral("matches")) &&
                                   verseList->FullView()->IsLoaded() && !verseList->Cover()->isVisible() &&
                                   details->PageView()->IsLoaded();
                // The count grows by one on each 200 ms tick: here while something is not ready,
                // in the next test once all is. At 300, after about 60 s, the picture is taken
                // whatever state the pages are in.
                if (!ready && ++*attempts < 300)
                    return;
                // The excerpts and pages reach the screen with later queued calls and frames: a loaded page may not
                // be painted yet, so with --verify it looks again until every area shows something.
                const auto painted = [&] {
                    return HasContent(tree->Preview()->grab().toImage()) &&
                           HasContent(guide->Tree()->grab().toImage()) &&
                           HasContent(verseList->FullView()->grab().toImage()) &&
                           HasContent(details->PageView()->grab().toImage());
                };
                const bool verifying = parser.isSet(verify);
                // Once ready, the picture waits for a count divisible by 10, which gives queued
                // painting time: ready after a count of 13 means 7 more ticks, or 1.4 s, until 20.
                // With --verify a blank area at that count puts it off by another 10.
                if (*attempts < 300 && ((++*attempts % 10) != 0 || (verifying && !painted())))
                    return;
                look->stop();
                bool ok =
                    Stacked({window.grab().toImage(), guide->grab().toImage(), details->grab().toImage()}).save(file);
                // After the limit the areas may still be blank, so they are tested once more. The
                // file has been written by then and stays, but a blank area makes the exit code 1.
                if (ok && verifying)
                    ok = painted();
                if (!ok)
                    QTextStream(stderr) << "The screenshot " << file << " is blank or could not be written.\n";
                QApplication::exit(ok ? 0 : 1);
            });
            look->start();
        }
        result = app.exec();
        // The order matters: the tree's work ends and the browsers go while the windows and the
        // library still exist, then the two separate forms are deleted, and the window goes with
        // the block. Deleting a null pointer does nothing, should a form not have been made.
        WaitForSearchResultsTreeWork();
        TFrameResourceView::KillBrowsersForever();
        delete TopicGuideFormIfMade();
        delete BibleSearchResultDetailsFormIfMade();
    }
    // The windows had pointers to the library's modules, so the library goes last, after them and
    // the main object.
    main.reset();
    library.reset();
    return result;
}
