// The book panel and a passage selector over the default library, as the main window docks them: Nave's Topical
// Bible at AARON, every book as a tab, links served by the panels' test main window. "--screenshot FILE" writes the
// window to FILE once the page has loaded; with "--menu" the selector's menu and its book grid are open in it.
#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "panels/lxFrame_DictView.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The window and the open menus drawn into one picture at their places on the screen.
QImage GrabWithMenus(QWidget *window)
{
    QImage image(window->frameGeometry().size().expandedTo(QSize(1200, 800)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPoint origin = window->geometry().topLeft();
    painter.drawPixmap(0, 0, window->grab());
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
            painter.drawPixmap(menu->geometry().topLeft() - origin, menu->grab());
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Write the window to <file>."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption withMenu(QStringLiteral("menu"), QStringLiteral("Open the selector's menu first."));
    parser.addOption(withMenu);
    parser.process(app);

    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    BookViewProperties.Colors = DefaultColors;
    BookViewProperties.Font.FontName = QStringLiteral("DejaVu Sans");
    BookViewProperties.Font.Size = 12;
    TPanelsLibrary library;
    if (!library.Complete()) {
        qWarning("The default library is missing from %s", qPrintable(TPanelsLibrary::ModulesFolder()));
        return 1;
    }
    TPanelsTestMain main;
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*library.KJV);

    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Book panel"));
    window->resize(900, 700);
    auto *layout = new QVBoxLayout(window.get());
    auto *selector = new TlxPassageSelector(window.get());
    selector->SetPassage({{library.KJV->GetVerseNum(43, 3, 1), library.KJV->GetVerseNum(43, 3, 21)}});
    auto *status = new QLabel(window.get());
    QObject::connect(selector, &TlxPassageSelector::PassageChanged, status,
                     [selector, status] { status->setText(QStringLiteral("Passage: ") + selector->text()); });
    layout->addWidget(selector);
    layout->addWidget(status);
    auto *panel = new TFrameDictView(window.get());
    layout->addWidget(panel, 1);
    panel->Initialize(BookModules);
    main.DictPanel = panel;
    window->show();
    panel->SetDictAndEntry(library.Nave, static_cast<int>(library.Nave->EntryTitles().indexOf(QStringLiteral("AARON"))),
                           0, 0);

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        TFrameResourceView *view = panel->FrameResourceView1;
        QObject::connect(view, &TFrameResourceView::PageLoaded, &app, [&] {
            // The menu opens after the page is on screen; the picture is taken once the menu has shown.
            if (parser.isSet(withMenu))
                selector->DropDown();
            QMenu *menu = parser.isSet(withMenu) ? selector->findChild<QMenu *>() : nullptr;
            QMenu *books = menu ? menu->findChild<QMenu *>(QStringLiteral("BookMenu")) : nullptr;
            if (books)
                books->popup(menu->geometry().topRight() + QPoint(0, menu->actionGeometry(books->menuAction()).top()));
            QTimer::singleShot(300, &app, [&] {
                const bool written = GrabWithMenus(window.get()).save(file);
                app.exit(written ? 0 : 2);
            });
        });
    }
    const int result = app.exec();
    window.reset();
    TFrameResourceView::KillBrowsersForever();
    BibleInfoHelperIntf.reset();
    return result;
}
