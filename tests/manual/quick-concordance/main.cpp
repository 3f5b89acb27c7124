// The quick concordance window on the default library with a search typed ("charity" unless a word is given), light
// above dark. "--screenshot FILE" writes the window once the result is painted, then ends; "--verify" then fails when
// the lines or the bars are blank. "--right-click" right-clicks the first line once the result is there and ends when
// the results menu shows. A stand-in editor is registered, as the program registers its own, for the menu's
// "Send Verse Link to Editor".
#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "library/LXModules.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "panels/lxFrame_MatchGraph.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/doubles/FakeEditor.h"
#include "tools/concordance/lxForm_QuickConcordance.h"
#include "tools/concordance/lxFrame_QuickConcordance.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovVirtualStringTree.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// More than one colour in the middle half of the image.
bool HasContent(const QImage &image)
{
    const QRect area(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Shows the window with the word searched and calls done once the result is on screen.
void ShowSearched(TFormQuickConcordance &window, const QString &word, const std::function<void()> &done)
{
    window.resize(900, 560);
    window.show();
    window.ShowNewSearch(word, nullptr);
    auto *look = new QTimer(&window);
    look->setInterval(50);
    QObject::connect(look, &QTimer::timeout, &window, [&window, look, done] {
        TFrameQuickConcordance *frame = window.ActiveFrame();
        if (!frame || frame->SearchRunning() || frame->StatusCaption() == QStringLiteral("Searching...") ||
            window.StatusText() != frame->StatusCaption())
            return;
        look->stop();
        // The lines paint with the next frame.
        QTimer::singleShot(200, &window, done);
    });
    look->start();
}

// Shows the search, right-clicks its first line and ends with 0 once the results menu shows (1 after two minutes).
int RightClickFirstLine(QApplication &app, TFormQuickConcordance &window, const QString &word)
{
    int result = 1;
    ShowSearched(window, word, [&window, &result] {
        TFrameQuickConcordance *frame = window.ActiveFrame();
        QMenu *menu = frame->PopupMenuQuickConcordanceResults;
        QObject::connect(menu, &QMenu::aboutToShow, &window, [menu, &result] {
            result = 0;
            QTimer::singleShot(0, menu, [menu] {
                menu->close();
                QApplication::quit();
            });
        });
        QWidget *viewport = frame->FFrameConcordanceView->Tree()->viewport();
        const QPoint at(20, 8);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &click);
        }
    });
    QTimer::singleShot(120000, &app, [] { QApplication::quit(); });
    app.exec();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectrix quick concordance"));
    TFormGlobalImageLists imageLists;
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("word"), QStringLiteral("The text searched (charity)."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write the window, light above dark, to FILE, then end."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"), QStringLiteral("Fail when the result is blank."));
    const QCommandLineOption rightClick(QStringLiteral("right-click"),
                                        QStringLiteral("Right-click the first line, then end once the menu shows."));
    parser.addOptions({screenshot, verify, rightClick});
    parser.process(app);
    const QString word = parser.positionalArguments().value(0, QStringLiteral("charity"));
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->Complete()) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    auto main = std::make_unique<TPanelsTestMain>();
    TFakeEditorRegistration editor;
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(*library->KJV);
    const QString file = parser.value(screenshot);
    auto window = std::make_unique<TFormQuickConcordance>();
    if (parser.isSet(rightClick))
        return RightClickFirstLine(app, *window, word);
    if (file.isEmpty()) {
        window->resize(900, 560);
        window->ShowNewSearch(word, nullptr);
        return app.exec();
    }
    QImage light;
    int result = 0;
    const auto finish = [&] {
        const QImage dark = window->grab().toImage();
        QImage image(std::max(light.width(), dark.width()), light.height() + dark.height(), QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        painter.drawImage(0, 0, light);
        painter.drawImage(0, light.height(), dark);
        painter.end();
        bool ok = image.save(file);
        if (ok && parser.isSet(verify)) {
            TFrameQuickConcordance *frame = window->ActiveFrame();
            ok = HasContent(frame->FFrameConcordanceView->grab().toImage()) &&
                 HasContent(frame->FrameMatchGraph->grab().toImage());
        }
        result = ok ? 0 : 1;
        QApplication::quit();
    };
    ShowSearched(*window, word, [&] {
        light = window->grab().toImage();
        window.reset();
        CurrentColorStyle = cpsDark;
        TLXColorProfile::ApplyColorStyle();
        TLXColorProfile::ApplyStartupDefaultColors();
        window = std::make_unique<TFormQuickConcordance>();
        ShowSearched(*window, word, finish);
    });
    QTimer::singleShot(120000, &app, [&] {
        result = 1;
        QApplication::quit();
    });
    app.exec();
    window.reset();
    return result;
}
