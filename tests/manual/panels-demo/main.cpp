// The Bible, commentary and book panels docked side by side over the default library at John 3:16, driven by the panel
// tests' main window. "--screenshot FILE" writes the window once every panel's page is on screen; with "--verify" the
// program then reads the picture back and fails when a panel's area is blank. "--show WHAT" opens one of the panels'
// menus or windows first (context, markup, comment, book, booktabs, balloon, toc, tablist) and draws it into the
// picture;
// "--dark" uses the dark colours.
#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "panels/lxBalloonHint.h"
#include "panels/lxDlg_TOC.h"
#include "panels/lxDlg_TabListPopup.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "render/text/BibleHighlighter.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovPopupFormBase.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// A panel docked in the window, and the view whose first page the screenshot waits for.
struct TDockedPanel
{
    QDockWidget *Dock = nullptr;
    TFrameResourceView *View = nullptr;
    bool Loaded = false;
};

QDockWidget *Dock(QMainWindow &window, const QString &caption, QWidget *panel)
{
    auto *dock = new QDockWidget(caption, &window);
    dock->setObjectName(caption);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(panel);
    window.addDockWidget(Qt::TopDockWidgetArea, dock, Qt::Horizontal);
    return dock;
}

// A panel's area is blank when its page shows (almost) a single colour.
bool AreaHasContent(const QImage &image, const QRect &area)
{
    QSet<QRgb> colors;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 16)
                return true;
        }
    }
    return false;
}

// The captions of the panels whose area is blank in a picture of the window.
QStringList BlankPanels(const QImage &image, const QMainWindow &window, const std::vector<TDockedPanel> &panels)
{
    QStringList blank;
    const qreal scale = qreal(image.width()) / window.width();
    for (const TDockedPanel &panel : panels) {
        const QRect area(panel.View->mapTo(&window, QPoint(0, 0)), panel.View->size());
        const QRect scaled(QPoint(qRound(area.left() * scale), qRound(area.top() * scale)),
                           QSize(qRound(area.width() * scale), qRound(area.height() * scale)));
        if (!AreaHasContent(image, scaled))
            blank << panel.Dock->windowTitle();
    }
    return blank;
}

bool VerifyScreenshot(const QString &file, const QMainWindow &window, const std::vector<TDockedPanel> &panels)
{
    QImage image(file);
    QTextStream err(stderr);
    if (image.isNull()) {
        err << "The screenshot " << file << " cannot be read.\n";
        return false;
    }
    const QStringList blank = BlankPanels(image, window, panels);
    for (const QString &caption : blank)
        err << "The " << caption << " panel is blank in " << file << ".\n";
    return blank.isEmpty();
}

// Writes the window once every panel shows its page: a loaded page reaches the screen with the browser's next frame,
// so the window is looked at until it does (at most a minute, then it is written as it is).
void WriteScreenshotOnceShown(QMainWindow &window, const std::vector<TDockedPanel> &panels, const QString &file,
                              bool verify)
{
    auto *look = new QTimer(&window);
    look->setInterval(100);
    auto attempts = std::make_shared<int>(0);
    QObject::connect(look, &QTimer::timeout, &window, [look, attempts, &window, &panels, file, verify] {
        const QImage image = window.grab().toImage();
        if (!BlankPanels(image, window, panels).isEmpty() && ++*attempts < 600)
            return;
        look->stop();
        bool ok = image.save(file);
        if (ok && verify)
            ok = VerifyScreenshot(file, window, panels);
        QApplication::exit(ok ? 0 : 1);
    });
    look->start();
}

// What "--show" opens, and the window it opened.
struct TShowRequest
{
    QString What;
    TFrameBibleView *Bible = nullptr;
    TFrameCommentView *Comment = nullptr;
    TFrameDictView *Dict = nullptr;
    QWidget *Shown = nullptr;
};

// Opens the requested menu or window over the panels.
void OpenShown(TShowRequest &request, TPanelsLibrary &library)
{
    const int verse = library.KJV->GetVerseNum(43, 3, 16);
    const QPoint bibleCentre = request.Bible->View()->mapToGlobal(QPoint(80, 120));
    if (request.What == u"context") {
        request.Bible->PrepareRightClickMenu(QStringLiteral("lectrix://strongs/h430"), QStringLiteral("loved"),
                                             QString(), verse, bibleCentre.x(), bibleCentre.y());
        request.Bible->PopupRightClick->popup(bibleCentre);
        request.Shown = request.Bible->PopupRightClick;
    } else if (request.What == u"markup") {
        request.Bible->OpenMarkupMenu(bibleCentre);
        request.Shown = request.Bible->PopupMenuHighlight;
    } else if (request.What == u"comment") {
        request.Comment->PrepareTextMenu(QStringLiteral("lectrix://verselist/John3.16;Rom5.8;1John4.8"));
        request.Comment->PopupMenuText->popup(request.Comment->FrameResourceView1->mapToGlobal(QPoint(20, 60)));
        request.Shown = request.Comment->PopupMenuText;
    } else if (request.What == u"book") {
        request.Dict->PrepareTextMenu(QStringLiteral("lectrix://verselist/John3.16;Rom5.8;1John4.8"));
        request.Dict->PopupRightClick->popup(request.Dict->FrameResourceView1->mapToGlobal(QPoint(20, 40)));
        request.Shown = request.Dict->PopupRightClick;
    } else if (request.What == u"balloon") {
        // The last book is the run's own empty user book: its add-entry button gets the balloon.
        request.Dict->window()->activateWindow();
        request.Dict->SetDictByClass(BookModules.back());
        request.Shown = request.Dict->BalloonHintDict;
    } else if (request.What == u"booktabs") {
        request.Dict->PrepareTabMenu(0);
        request.Dict->PopupMenuTabs->popup(request.Dict->RzTabControl1->mapToGlobal(QPoint(10, 20)));
        request.Shown = request.Dict->PopupMenuTabs;
    } else if (request.What == u"toc") {
        auto *toc = static_cast<TFormTOC *>(GetTOCDlg());
        const auto nave = std::find(BookModules.begin(), BookModules.end(), library.Nave);
        toc->ShowEntry(mtBook, static_cast<int>(nave - BookModules.begin()),
                       static_cast<int>(library.Nave->EntryTitles().indexOf(QStringLiteral("AARON"))));
        toc->move(request.Bible->window()->mapToGlobal(QPoint(100, 60)));
        request.Shown = toc;
    } else if (request.What == u"tablist") {
        // The drop-down runs its own loop: it is looked at from a timer while open.
        QTimer::singleShot(0, request.Comment, [&request] { request.Comment->TabList->DisplayTabListMenu(); });
    }
}

// The window's picture with the shown menu or window drawn where it lies on the screen.
QImage PictureWithShown(QMainWindow &window, const TShowRequest &request)
{
    QImage image = window.grab().toImage();
    QWidget *shown = request.Shown ? request.Shown : TovPopupForm_Base::OpenPopup();
    if (shown && shown->isVisible()) {
        QPainter painter(&image);
        painter.drawPixmap(shown->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)), shown->grab());
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectrix panels"));
    // The program's icon sets, made once before any panel draws an icon.
    TFormGlobalImageLists imageLists;
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"), QStringLiteral("Write the window to FILE once every page has loaded, then end."),
        QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("After the screenshot, fail when a panel's area is blank."));
    const QCommandLineOption show(
        QStringLiteral("show"),
        QStringLiteral("Open context, markup, comment, book, booktabs, balloon, toc or tablist first."),
        QStringLiteral("WHAT"));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Use the dark colours."));
    parser.addOption(screenshot);
    parser.addOption(verify);
    parser.addOption(show);
    parser.addOption(dark);
    parser.process(app);

    InitSettingsDefaults();
    ApplyKeyDefaults();
    if (parser.isSet(dark)) {
        CurrentColorStyle = cpsDark;
        TLXColorProfile::ApplyColorStyle();
    }
    TLXColorProfile::ApplyStartupDefaultColors();
    // Marks on John 3:16 in a highlighting file of the run's own.
    QTemporaryDir highlightFolder;
    GlobalBibleHighlighter = new TBibleHighlighter(QStringLiteral("Default Highlighter"));
    GlobalBibleHighlighter->OpenAtStartup(highlightFolder.filePath(QString::fromLatin1(HighlightingFileName)));
    ApplicationIsActive = true;
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->Complete()) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    auto main = std::make_unique<TPanelsTestMain>();
    int result = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Lectrix panels at John 3:16"));
        window.resize(1500, 800);
        window.setCentralWidget(nullptr);
        std::vector<TDockedPanel> panels;

        // Docked as the main window docks them: the Bible, then the commentaries, then the books.
        auto *bible = new TFrameBibleView;
        main->BiblePanel = bible;
        bible->Initialize(BibleModules, CommentaryModules, BookModules, BibleViewProperties, true);
        bible->SetLexicons(HebrewLexicon, GreekLexicon);
        panels.push_back({Dock(window, QStringLiteral("Bibles"), bible), bible->View()});

        auto *comment = new TFrameCommentView;
        main->CommentPanel = comment;
        comment->Initialize(CommentaryModules);
        panels.push_back({Dock(window, QStringLiteral("Commentaries"), comment), comment->FrameResourceView1});

        std::unique_ptr<TLXDictionaryModule> userBook;
        if (parser.value(show) == u"balloon") {
            QByteArray image;
            CreateEmptyUserBookModule(image, QStringLiteral("My Book"), QStringLiteral("MyBook"), *library->KJV);
            userBook =
                TLXDictionaryModule::CreateNew(image, highlightFolder.filePath(QStringLiteral("MyBook.lx5book")));
            BookModules.push_back(userBook.get());
        }
        auto *dict = new TFrameDictView;
        main->DictPanel = dict;
        dict->Initialize(BookModules);
        panels.push_back({Dock(window, QStringLiteral("Books"), dict), dict->FrameResourceView1});

        const QString file = parser.value(screenshot);
        TShowRequest request{parser.value(show), bible, comment, dict, nullptr};
        {
            const int john316 = library->KJV->GetVerseNum(43, 3, 16);
            TBHHighlightProperties highlight = TBibleHighlighter::EmptyPropertiesRec();
            highlight.BackColorRGB = DefaultHighlightColors[0];
            GlobalBibleHighlighter->SetHighlightingFromSelection(
                QStringLiteral("lx_vw_%1_KJV_1 lx_vw_%1_KJV_2 lx_vw_%1_KJV_3").arg(john316), highlight,
                TBHReplacements{hbReplaceBackColor});
        }
        bool writing = false;
        for (TDockedPanel &panel : panels) {
            QObject::connect(panel.View, &TFrameResourceView::PageLoaded, &window,
                             [&panel, &panels, &window, &file, &parser, &verify, &writing, &request, &library] {
                                 panel.Loaded = true;
                                 if (file.isEmpty())
                                     return;
                                 for (const TDockedPanel &other : panels) {
                                     if (!other.Loaded || other.View->IsCovered())
                                         return;
                                 }
                                 if (writing)
                                     return;
                                 writing = true;
                                 if (request.What.isEmpty()) {
                                     WriteScreenshotOnceShown(window, panels, file, parser.isSet(verify));
                                     return;
                                 }
                                 OpenShown(request, *library);
                                 // The menu or window paints, then the picture is taken.
                                 QTimer::singleShot(1500, &window, [&window, &request, &file] {
                                     const bool ok = PictureWithShown(window, request).save(file);
                                     if (TovPopupForm_Base *popup = TovPopupForm_Base::OpenPopup())
                                         popup->hide();
                                     QApplication::exit(ok ? 0 : 1);
                                 });
                             });
        }
        window.show();
        window.resizeDocks({panels[0].Dock, panels[1].Dock, panels[2].Dock}, {640, 470, 390}, Qt::Horizontal);
        // The Bible panel goes to the verse and the commentary follows it, as in the main window; the book panel
        // shows the Greek word for "loved" in the verse.
        bible->SetVerse(library->KJV->GetVerseNum(43, 3, 16), false, false);
        if (library->StrGrk)
            dict->SetDictAndEntry(library->StrGrk, 25 - 1, 0, 0);
        result = app.exec();
        FreeTOCDlg();
        TFrameResourceView::KillBrowsersForever();
        std::erase(BookModules, userBook.get());
    }
    delete GlobalBibleHighlighter;
    GlobalBibleHighlighter = nullptr;
    main.reset();
    library.reset();
    return result;
}
