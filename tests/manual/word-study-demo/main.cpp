// The word cloud or the passage analysis window over the default library's KJV, as a user opens it on a passage:
// build/bin/word-study-demo [--window cloud|analysis] [--passage Romans] [--scheme dark|mustang|light|river]
// [--screenshot file.png [--verify]]. The passage is a book's long name, optionally with chapters ("Genesis 1-2"), or
// "all" for the whole Bible. With a screenshot the window is written once it is built and drawn, and the program
// ends; with --verify it then fails when the cloud or the page is blank.
#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxPassageControlFactories.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tools/analysis/lxForm_PassageStats.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "wordanalysis/TagCloud.h"
#include "wordanalysis/lxForm_PassageCloud.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A name that is not listed, "mustang" among them, gets 1. The word tree's style bytes are
// numbered differently (there light is 0 and dark is 2), so the two tables cannot be swapped.
uint8_t SchemeNamed(const QString &name)
{
    if (name == QLatin1String("dark"))
        return 0;
    if (name == QLatin1String("light"))
        return 2;
    if (name == QLatin1String("river"))
        return 3;
    return 1;
}

// "Romans", "Genesis 1-2", "Psalms 23" or "all".
TVerseRangeList PassageNamed(const TLXBibleModule &bible, const QString &name)
{
    // The title is matched lazily and the numbers must end the text, so "Genesis 1-2" gives
    // "Genesis", 1 and 2, while "1 John" keeps its leading digit and has no chapter.
    static const QRegularExpression pattern(QStringLiteral("^(.*?)\\s*(?:(\\d+)(?:-(\\d+))?)?$"));
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    const QString title = match.captured(1);
    for (int book = 1; book <= bible.NumberOfBooks(); ++book) {
        if (bible.GetLongBookTitle(book).compare(title, Qt::CaseInsensitive) != 0)
            continue;
        if (match.captured(2).isEmpty())
            return bible.GetVRLForBookNum(book);
        const int first = match.captured(2).toInt();
        const int last = match.captured(3).isEmpty() ? first : match.captured(3).toInt();
        // A single chapter is a range with equal ends: "Psalms 23" runs from 23:1 to the end of
        // 23. Verse 255 stands for that end without a lookup of the chapter's length; the longest
        // chapter has 176 verses.
        return {TVerseRange{bible.GetVerseNum(book, first, 1), bible.GetVerseNum(book, last, 255)}};
    }
    // "all" gets here because it matches no book title, and so does a misspelt name.
    return bible.GetFullVerseRange();
}

// Looks at every second pixel of every second row and wants at least 17 different colours, so a
// plain background with a few flat tones counts as blank. An empty image does too.
bool HasContent(const QImage &image)
{
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 16)
                return true;
        }
    return false;
}

// Writes the window once ready() holds and the part has content and stayed the same for half a second (at most a
// minute), then ends the program.
void WriteWhenDrawn(QWidget *window, QWidget *part, const QString &file, bool verify,
                    const std::function<bool()> &ready, int &result)
{
    auto *look = new QTimer(window);
    look->setInterval(100);
    // The counters and the last picture are shared pointers because the lambda holds copies and
    // outlives this call; each tick must find what the one before it left. The result is held by
    // reference, so the caller's variable has to live until the event loop ends.
    auto attempts = std::make_shared<int>(0);
    auto steady = std::make_shared<int>(0);
    auto last = std::make_shared<QImage>();
    QObject::connect(look, &QTimer::timeout, window, [=, &result] {
        // Both waits draw on one budget of 600 ticks of 100 ms, about a minute. When it runs out
        // here the code falls through and the window is written as it stands.
        if (!ready() && ++*attempts < 600)
            return;
        const QImage image = window->grab().toImage();
        *steady = HasContent(part->grab().toImage()) && image == *last ? *steady + 1 : 0;
        *last = image;
        if (*steady < 5 && ++*attempts < 600)
            return;
        look->stop();
        bool ok = image.save(file);
        if (!ok)
            QTextStream(stderr) << "The screenshot " << file << " cannot be written.\n";
        // Checks the picture that was saved, not a new grab. Without verify a blank part still
        // ends with 0.
        if (ok && verify && !HasContent(image.copy(QRect(part->mapTo(window, QPoint(0, 0)), part->size())))) {
            QTextStream(stderr) << part->objectName() << " is blank in " << file << ".\n";
            ok = false;
        }
        // Quitting makes exec() return 0, so a failure reaches the exit code through this
        // variable.
        result = ok ? 0 : 1;
        QApplication::quit();
    });
    look->start();
}

// Takes "--scheme NAME" out of the arguments; "--style" is Qt's.
QString ArgumentValue(const QCommandLineParser &parser, const QString &name)
{
    return parser.value(name);
}

} // namespace

int main(int argc, char **argv)
{
    // Stays ahead of QApplication: Qt WebEngine, for one, accepts custom URL schemes only until
    // the application object exists.
    RegisterLectrixURLScheme();
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A blinking text cursor would make successive pictures differ and keep resetting the steady
    // count.
    QApplication::setCursorFlashTime(0);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{QStringLiteral("window"), QStringLiteral("cloud or analysis."), QStringLiteral("name"),
          QStringLiteral("cloud")},
         {QStringLiteral("passage"), QStringLiteral("A book's long name with optional chapters, or \"all\"."),
          QStringLiteral("name"), QStringLiteral("Romans")},
         {QStringLiteral("scheme"), QStringLiteral("The cloud's colours: dark, mustang, light or river."),
          QStringLiteral("name"), QStringLiteral("mustang")},
         {QStringLiteral("screenshot"), QStringLiteral("Write the window to FILE once it is built, then end."),
          QStringLiteral("file")},
         {QStringLiteral("verify"), QStringLiteral("After the screenshot, fail when the window is blank.")}});
    parser.process(application);

    // Runs before the chosen scheme goes into MiscColors, so the defaults cannot replace it.
    InitSettingsDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    TFormGlobalImageLists imageLists;
    // Held by pointer, like the main window below, so that both can be destroyed in a set order
    // before main returns.
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->Complete()) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    auto main = std::make_unique<TPanelsTestMain>();
    TLXBibleModule *kjv = library->KJV;
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*kjv);
    InstallPassageControlFactories();
    InstallModuleSelectPopupHooks();
    MiscColors.WordCloudColor = SchemeNamed(ArgumentValue(parser, QStringLiteral("scheme")));

    const TVerseRangeList passage = PassageNamed(*kjv, parser.value(QStringLiteral("passage")));
    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    const bool verify = parser.isSet(QStringLiteral("verify"));
    int result = 0;
    // Any other value, even a misspelt one, opens the cloud.
    if (parser.value(QStringLiteral("window")) == QLatin1String("analysis")) {
        ShowPassageStats(kjv, passage, false);
        // The pointer is used unchecked, so the call that shows the window has to come first.
        TDlgPassageStats *window = PassageStatsFormIfMade();
        window->resize(820, 760);
        if (!screenshot.isEmpty())
            WriteWhenDrawn(
                window, window->FrameResourceView1, screenshot, verify,
                [window] {
                    return window->FrameResourceView1->IsLoaded() && !window->FrameResourceView1->IsLoading() &&
                           !window->FrameResourceView1->IsCovered();
                },
                result);
    } else {
        RegisterPassageCloudForm();
        ShowPassageCloud(kjv, passage, false);
        TDlgPassageCloud *window = PassageCloudFormIfMade();
        window->resize(900, 700);
        if (!screenshot.isEmpty())
            WriteWhenDrawn(
                window, window->TagCloud1, screenshot, verify, [window] { return window->BuildCount() > 0; }, result);
    }
    const int code = application.exec();
    // A failed screenshot takes precedence over the event loop's own code.
    result = result != 0 ? result : code;

    // Teardown runs from users to what they use: the windows go first, while the Bible and its
    // helper still exist, and the library that supplied the Bible goes last. Both calls are made
    // whichever window was opened.
    FreePassageStatsForm();
    FreePassageCloudForm();
    TFrameResourceView::KillBrowsersForever();
    BibleInfoHelperIntf.reset();
    main.reset();
    library.reset();
    return result;
}
