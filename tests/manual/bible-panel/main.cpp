// A window around one Bible panel on the default library (KJV, WEB and MHCC): tabs, drop-downs, history, display
// toggles and the compare version by hand. "--screenshot FILE" shows John 3:16 (with "--compare" beside the WEB),
// writes the window to FILE once the page has loaded, then the book drop-down to FILE with "-books" before ".png".
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "panels/lxFrame_BibleView.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Opens the modules from disk, shows them in one Bible panel and can save pictures of it. The
// settings, colours, paragraph map and global module lists are set up before the panel is
// initialized with them. The global lists hold plain pointers to modules that main owns, so they
// are cleared before main returns. Module files are looked for beside the program first and then
// under LECTRIX_BIN. In screenshot mode the page-loaded signal starts a chain of timers that saves
// the pictures and quits.
QString ModuleFile(const QString &name)
{
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Modules/") + name;
    return QFileInfo::exists(besideProgram) ? besideProgram
                                            : qEnvironmentVariable("LECTRIX_BIN") + QStringLiteral("/Modules/") + name;
}

void LoadParagraphMap()
{
    // The map lies one level above the folder that holds the KJV module, so it is found in
    // whichever place ModuleFile chose.
    QFile map(QFileInfo(ModuleFile(QStringLiteral("KJV.lx8bible"))).dir().filePath(QStringLiteral("../pmap.dat")));
    if (!map.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = map.readAll();
    // The sizes must match exactly, because the copy does not check the room in ParagraphMap and a
    // longer file would write past its end. A missing file or one of another size leaves the map
    // unchanged.
    if (bytes.size() == static_cast<qsizetype>(ParagraphMap.size()))
        std::copy(bytes.begin(), bytes.end(), ParagraphMap.begin());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Write the window to this file."),
                                        QStringLiteral("file"));
    const QCommandLineOption compare(QStringLiteral("compare"), QStringLiteral("Show the WEB beside the KJV."));
    parser.addOptions({screenshot, compare});
    parser.process(app);

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TFormGlobalImageLists lists;
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    LoadParagraphMap();
    TFakeMain main;
    auto kjv = std::make_unique<TLXBibleModule>(ModuleFile(QStringLiteral("KJV.lx8bible")));
    auto web = std::make_unique<TLXBibleModule>(ModuleFile(QStringLiteral("WEB.lx8bible")));
    auto mhcc = std::make_unique<TLXCommentaryModule>(ModuleFile(QStringLiteral("MHCC.lx8cmty")), false);
    ReferenceBible = kjv.get();
    BibleModules = {kjv.get(), web.get()};
    CommentaryModules = {mhcc.get()};

    QWidget window;
    window.setWindowTitle(QStringLiteral("Bible panel"));
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new TFrameBibleView(&window);
    layout->addWidget(panel);
    main.BiblePanel = panel;
    // This is a copy, so the changes below reach this panel only and leave the global properties
    // as they are.
    TPropertiesBibleView props = BibleViewProperties;
    props.LinkCommentaries = true;
    props.ShowFootnotes = true;
    props.ShowCompare = parser.isSet(compare);
    props.LastCompareVersion = QStringLiteral("WEB");
    panel->Initialize(BibleModules, CommentaryModules, BookModules, props, true);
    window.show();
    panel->SetVerse(kjv->GetVerseNum(43, 3, 16), false, false);

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QObject::connect(panel->View(), &TFrameResourceView::PageLoaded, &window, [&] {
            // The cover lifts and the verse scrolls at the view's next idle passes.
            QTimer::singleShot(1500, &window, [&] {
                window.grab().save(file);
                panel->OpenBookMenu();
                // The menu is grabbed from a later timer so that the event loop has 300 ms to show
                // and paint it.
                QTimer::singleShot(300, &window, [&] {
                    QString books = file;
                    books.replace(QStringLiteral(".png"), QStringLiteral("-books.png"));
                    panel->PopupMenuBook->grab().save(books);
                    app.quit();
                });
            });
        });
    }
    const int result = app.exec();
    // The window would delete its child only at the end of main. Deleting the panel here makes its
    // views go before the browsers are shut down for good and while the modules still exist; the
    // panel also takes itself off the window, so it is not deleted twice.
    delete panel;
    TFrameResourceView::KillBrowsersForever();
    BibleModules.clear();
    CommentaryModules.clear();
    ReferenceBible = nullptr;
    return result;
}
