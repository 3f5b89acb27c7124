// The Word Trees window over the default library's KJV, as a user opens it on a phrase in a passage:
// build/bin/wordtree-demo [--phrase love] [--passage John] [--previews] [--style light|mustang|river|dark]
// [--screenshot file.png [--verify]]. The passage is a book's long name ("all" for the whole Bible); --previews opens
// the window without a phrase, on its previews page. With a screenshot the window is written once both trees (or the
// previews) have been built and faded in, and the program ends; with --verify it then fails when a tree or the
// previews are blank.
#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxPassageControlFactories.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "wordanalysis/lxForm_WordTree.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

// The stored colour byte of a style's name (Mustang for an unknown name).
uint8_t StyleNamed(const QString &name)
{
    if (name == QLatin1String("light"))
        return 0;
    if (name == QLatin1String("dark"))
        return 2;
    if (name == QLatin1String("river"))
        return 3;
    return 1;
}

TVerseRangeList PassageNamed(const TLXBibleModule &bible, const QString &name)
{
    for (int book = 1; book <= bible.NumberOfBooks(); ++book)
        if (bible.GetLongBookTitle(book).compare(name, Qt::CaseInsensitive) == 0)
            return bible.GetVRLForBookNum(book);
    return bible.GetFullVerseRange();
}

// More than a few colours in the widget's part of the window's picture.
bool HasContent(const QImage &image, const QWidget &window, const QWidget &widget)
{
    const QRect area = QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()).intersected(image.rect());
    QSet<QRgb> colors;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 16)
                return true;
        }
    return false;
}

// Takes "--style NAME" (or "--style=NAME") out of the arguments before QApplication sees them: Qt reads that option
// as its widget style.
QString TakeStyleArgument(int &argc, char **argv)
{
    QString style = QStringLiteral("mustang");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--style") && i + 1 < argc)
            style = QString::fromLocal8Bit(argv[++i]);
        else if (argument.startsWith(QLatin1String("--style=")))
            style = argument.mid(8);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return style;
}

bool ViewerDone(const TovScrollingWordTreeViewer &viewer)
{
    const TovWordTreeViewer &inner = *viewer.Viewer();
    return !inner.Building() && !inner.Animating() && (!inner.Empty() || inner.NoContent());
}

// Writes the window's picture once ready() holds (looked at every 20 ms), then ends the program.
void ScreenshotWhen(TDlgWordTrees &window, const QString &file, bool verify, const std::function<bool()> &ready,
                    int &result)
{
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, file, verify, ready, poll, &result] {
        if (!ready())
            return;
        poll->stop();
        const QImage image = window.grab().toImage();
        QTextStream err(stderr);
        if (!image.save(file)) {
            err << "The screenshot " << file << " cannot be written.\n";
            result = 1;
        } else if (verify) {
            const QWidget *parts[] = {window.ViewerTop, window.ViewerBottom};
            if (window.PreviewsShowing())
                parts[0] = parts[1] = window.Previews;
            for (const QWidget *part : parts)
                if (!HasContent(image, window, *part)) {
                    err << part->objectName() << " is blank in " << file << ".\n";
                    result = 1;
                }
        }
        QApplication::quit();
    });
    poll->start(20);
}

} // namespace

int main(int argc, char **argv)
{
    const QString style = TakeStyleArgument(argc, argv);
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{QStringLiteral("phrase"), QStringLiteral("The phrase."), QStringLiteral("text"), QStringLiteral("love")},
         {QStringLiteral("passage"), QStringLiteral("A book's long name, or \"all\"."), QStringLiteral("name"),
          QStringLiteral("John")},
         {QStringLiteral("previews"), QStringLiteral("Open the previews of the passage's words instead.")},
         {QStringLiteral("screenshot"), QStringLiteral("Write the window to FILE once it is built, then end."),
          QStringLiteral("file")},
         {QStringLiteral("verify"),
          QStringLiteral("After the screenshot, fail when a tree or the previews are blank.")}});
    parser.process(application);
    if (!QFileInfo::exists(DefaultKJVFile())) {
        QTextStream(stderr) << "The default library's KJV is missing: " << DefaultKJVFile() << "\n";
        return 1;
    }
    // The fake main window keeps the settings store in a temporary folder.
    TFakeMain main;
    InitSettingsDefaults();
    new TFormGlobalImageLists(nullptr);
    TLXBibleModule kjv(DefaultKJVFile());
    ReferenceBible = &kjv;
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(kjv);
    InstallPassageControlFactories();
    InstallModuleSelectPopupHooks();
    MiscColors.WordTreeColor = StyleNamed(style);

    int result = 0;
    {
        TDlgWordTrees window;
        window.ApplyWordTreeColorStyle();
        window.resize(1000, 700);
        window.show();
        const bool previews = parser.isSet(QStringLiteral("previews"));
        window.InitTree(previews ? QString() : parser.value(QStringLiteral("phrase")), &kjv,
                        PassageNamed(kjv, parser.value(QStringLiteral("passage"))), false, false);
        if (previews)
            window.RzTabControlCard->setCurrentIndex(0);
        const QString screenshot = parser.value(QStringLiteral("screenshot"));
        if (!screenshot.isEmpty())
            ScreenshotWhen(
                window, screenshot, parser.isSet(QStringLiteral("verify")),
                [&window, previews] {
                    if (window.Building())
                        return false;
                    if (previews)
                        return window.Previews->Content() != nullptr && !window.Previews->Working();
                    return window.TreesShownCount() > 0 && ViewerDone(*window.ViewerTop) &&
                           ViewerDone(*window.ViewerBottom);
                },
                result);
        const int code = application.exec();
        result = result != 0 ? result : code;
    }
    BibleInfoHelperIntf.reset();
    ReferenceBible = nullptr;
    FinalizeSettings();
    return result;
}
