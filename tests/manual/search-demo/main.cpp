// The search tools over the default library: the omni search box on a toolbar-like row with "love" typed and its
// drop-down open, the "Search Bible Text" and "Full Library Search" dialogs and the "Searching..." window of a running
// library search. "--screenshot DIR" writes each of them, light and dark, into DIR and ends; the program fails when a
// picture comes out blank. Without it the box and buttons for the dialogs stay open to be used by hand.
#include "library/LibrarySearchResultStore.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tools/search/lxBigSearchRules.h"
#include "tools/search/lxDlg_BigProgress.h"
#include "tools/search/lxDlg_BigSearch.h"
#include "tools/search/lxDlg_SearchBible.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QSet>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The row of the main window's toolbar that holds the box, with buttons for the two search dialogs.
class TSearchDemoWindow : public QWidget
{
public:
    TSearchDemoWindow()
    {
        setWindowTitle(QStringLiteral("Lectrix search tools"));
        auto *layout = new QHBoxLayout(this);
        auto *icon = new QLabel(QStringLiteral("Go to / Search:"), this);
        Omni = new TFrameOmniSearch(this);
        Omni->setFixedWidth(330);
        auto *bible = new QPushButton(QStringLiteral("Search Bible..."), this);
        auto *library = new QPushButton(QStringLiteral("Full Library Search..."), this);
        layout->addWidget(icon);
        layout->addWidget(Omni);
        layout->addWidget(bible);
        layout->addWidget(library);
        layout->addStretch(1);
        connect(bible, &QPushButton::clicked, this, [this] { SearchBible.ShowModal(); });
        connect(library, &QPushButton::clicked, this, [] { GetBigSearchForm()->ShowModal(); });
        resize(760, 52);
    }

    TFrameOmniSearch *Omni;
    TFormSearchBible2Dlg SearchBible;
};

// Lets layouts, queued work and paints run (a picture program may wait by the clock; tests never do).
void Settle(int ms = 300)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A picture is blank when it shows (almost) a single colour.
bool HasContent(const QImage &image)
{
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 16)
                return true;
        }
    }
    return false;
}

// The window with the box's drop-down below it, drawn together.
QImage OmniPicture(TSearchDemoWindow &window)
{
    TFrameOmniSearch *omni = window.Omni;
    omni->DoFocus(false, QString());
    omni->vcEdit->setFocus();
    omni->vcEdit->selectAll();
    omni->vcEdit->insert(QString());
    // Typed a letter at a time, as the user would.
    for (const QChar ch : QStringLiteral("love"))
        omni->vcEdit->insert(QString(ch));
    QElapsedTimer clock;
    clock.start();
    while ((omni->BackgroundWorkRunning() || !omni->vcEdit->Dropped()) && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
    const QImage row = window.grab().toImage();
    QWidget *list = omni->vcEdit->DropDownForm();
    if (!list || !list->isVisible())
        return row;
    const QImage drop = list->grab().toImage();
    const QPoint at = list->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
    QImage both(std::max(row.width(), at.x() + drop.width()), std::max(row.height(), at.y() + drop.height()),
                QImage::Format_RGB32);
    both.fill(QColor(0x80, 0x80, 0x88));
    QPainter painter(&both);
    painter.drawImage(0, 0, row);
    painter.drawImage(at, drop);
    painter.end();
    omni->vcEdit->CloseDropDown();
    return both;
}

// Runs open, which shows a modal window and returns when it closes; pictures the window once it has settled.
QImage ModalPicture(const std::function<void()> &open, const std::function<QWidget *()> &window)
{
    QImage image;
    QTimer::singleShot(0, qApp, [&] {
        Settle();
        if (QWidget *shown = window()) {
            image = shown->grab().toImage();
            shown->close();
        }
    });
    open();
    return image;
}

// A library search of every module, held after two modules so that the window shows progress.
QImage ProgressPicture()
{
    TSearchResultStore store(QStringLiteral("covenant"));
    AddBigSearchSetNodes(store, 0, nullptr);
    QSemaphore proceed(2);
    BigSearchNodeHook = [&proceed](int) { proceed.acquire(); };
    BigSearchEndWait = [](TBigSearchThread &) { return false; };
    QImage image;
    QTimer::singleShot(0, qApp, [&] {
        TFormBigProgress *window = BigProgressForm();
        QElapsedTimer clock;
        clock.start();
        while (window->SearchingThread() && window->SearchingThread()->Progress() < 2 && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        Settle();
        window->UpdateDisplay();
        Settle(100);
        image = window->grab().toImage();
        window->ButtonStopClick();
        proceed.release(store.Count());
    });
    ExecuteBigSearchWithProgress(store, true);
    BigSearchNodeHook = nullptr;
    BigSearchEndWait = nullptr;
    return image;
}

int WriteScreenshots(const QString &folder)
{
    QDir().mkpath(folder);
    bool ok = true;
    for (const bool dark : {false, true}) {
        CurrentColorStyle = dark ? cpsDark : cpsLight;
        TLXColorProfile::ApplyColorStyle();
        const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
        TSearchDemoWindow window;
        window.move(20, 20);
        window.show();
        window.activateWindow();
        Settle();
        const std::vector<std::pair<QString, QImage>> pictures = {
            {QStringLiteral("omni-love"), OmniPicture(window)},
            {QStringLiteral("search-bible"),
             ModalPicture([&] { window.SearchBible.ShowModal(); }, [&] { return &window.SearchBible; })},
            {QStringLiteral("library-search"),
             ModalPicture([] { GetBigSearchForm()->ShowModal(); }, [] { return GetBigSearchForm(); })},
            {QStringLiteral("progress"), ProgressPicture()},
        };
        for (const auto &[name, image] : pictures) {
            const QString file = QDir(folder).filePath(name + suffix);
            if (image.isNull() || !HasContent(image) || !image.save(file)) {
                QTextStream(stderr) << "No picture of " << name << suffix << ".\n";
                ok = false;
            }
        }
        FreeBigSearchForm();
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectrix search tools"));
    SetApplicationDefaultFont();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write the pictures, light and dark, into DIR, then end."),
                                        QStringLiteral("DIR"));
    parser.addOption(screenshot);
    parser.process(app);

    InitSettingsDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    TFormGlobalImageLists imageLists;
    InstallModuleSelectPopupHooks();
    auto library = std::make_unique<TPanelsLibrary>();
    if (!library->Complete()) {
        QTextStream(stderr) << "The default library was not found in " << TPanelsLibrary::ModulesFolder() << ".\n";
        return 1;
    }
    auto main = std::make_unique<TPanelsTestMain>();
    TFakeBibleViewer biblePanel(library->KJV);
    biblePanel.SetVerse(26137, false, false);
    main->BiblePanel = &biblePanel;

    int result = 0;
    if (parser.isSet(screenshot)) {
        result = WriteScreenshots(parser.value(screenshot));
    } else {
        TSearchDemoWindow window;
        window.show();
        result = QApplication::exec();
    }
    FreeBigSearchForm();
    FreeBigProgressForm();
    main->BiblePanel = nullptr;
    main.reset();
    library.reset();
    return result;
}
