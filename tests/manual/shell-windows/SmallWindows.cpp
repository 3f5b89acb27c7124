// The Help menu's windows (the help window at the quick start), the update windows, the error report, the image viewer
// and the paste window, each written to a picture by the shell-windows program.
#include "tests/manual/shell-windows/SmallWindows.h"

#include "panels/lxDlg_SelectModulePopup.h"
#include "platform/Exception.h"
#include "platform/LXErrorReport.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/lxDlg_InfoBrowserWindow.h"
#include "shell/windows/LXCrashReport.h"
#include "shell/windows/LXGuide.h"
#include "shell/windows/LXSystemInformation.h"
#include "shell/windows/LXVersionInfo.h"
#include "shell/windows/lxDlg_AboutBox.h"
#include "shell/windows/lxDlg_AutoCheckUpdate.h"
#include "shell/windows/lxDlg_AutoPaste.h"
#include "shell/windows/lxDlg_Bookmark.h"
#include "shell/windows/lxDlg_CheckUpdate.h"
#include "shell/windows/lxDlg_ContactSupport.h"
#include "shell/windows/lxDlg_CopyBookRange.h"
#include "shell/windows/lxDlg_CopyrightInfo.h"
#include "shell/windows/lxDlg_CrashReport.h"
#include "shell/windows/lxDlg_ExportVerses.h"
#include "shell/windows/lxDlg_QuickStart.h"
#include "shell/windows/lxDlg_TitleBmarks.h"
#include "shell/windows/lxDlg_VerseFormat.h"
#include "shell/windows/lxForm_Help.h"
#include "shell/windows/lxForm_ImageView.h"
#include "tests/support/TestSupport.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovMRUComboBox.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Runs a nested event loop for the given time, so that queued layout and paint work is done before
// the caller goes on. Other timers and input are handled meanwhile too, so state may change across
// the call.
void Settle(int milliseconds = 300)
{
    QEventLoop settle;
    QTimer::singleShot(milliseconds, &settle, &QEventLoop::quit);
    settle.exec();
}

// A picture is blank when it holds fewer than a few colours.
bool LooksBlank(const QImage &image)
{
    // Samples every fifth pixel both ways: a picture of 640 by 420 gives 128 by 84 samples. A null
    // image has no size, so the loops do not run and it counts as blank.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
            // The ninth distinct colour ends the search; a picture with eight or fewer is blank.
            if (colours.size() > 8)
                return false;
        }
    return true;
}

// Holds the file prefix, the verify flag and the failure count for one run. Failures only add to
// the count and never stop the run, so one bad picture does not cost the ones after it.
class TPictures
{
public:
    TPictures(const QString &prefix, bool verify) : FPrefix(prefix), FVerify(verify) {}

    // Shows the window, lets it settle, writes PREFIX-name.png.
    void Take(QWidget &window, const QString &name)
    {
        // The window has to be on screen and settled before the grab, so that its layout has
        // reached its final size.
        window.show();
        window.raise();
        Settle();
        const QImage picture = window.grab().toImage();
        // The prefix is joined with a hyphen, not used as a folder: "out/shot" and "about" give
        // "out/shot-about.png".
        const QString file = FPrefix + u'-' + name + QStringLiteral(".png");
        const bool saved = picture.save(file);
        const bool blank = FVerify && LooksBlank(picture);
        std::fprintf(stderr, "%s %s%s\n", saved ? "wrote" : "could not write", qPrintable(file),
                     blank ? " (blank)" : "");
        // The expression is a bool and adds 0 or 1, so a picture that is both unsaved and blank
        // counts once.
        FFailures += !saved || blank;
        window.hide();
    }
    // A window with a preview page: the picture is taken once the page shows.
    void TakeWithPage(QWidget &window, TFrameResourceView *view, const QString &name)
    {
        // The loop is connected before the window is shown, so that a load which ends after the
        // state test below still wakes it. The timer bounds the wait at 20 seconds; after that the
        // picture is taken of whatever the view shows.
        QEventLoop loop;
        QObject::connect(view, &TFrameResourceView::PageLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        window.show();
        // A page that finished during show has already sent its signal, and quitting a loop that
        // is not running has no effect. Testing the state first avoids waiting the full 20 seconds
        // for a signal that has passed.
        if (!view->IsLoaded() || view->IsLoading())
            loop.exec();
        // Waits for the view to uncover itself, in at most 200 steps of 50 ms, about 10 seconds.
        for (int i = 0; i < 200 && view->IsCovered(); ++i)
            Settle(50);
        Take(window, name);
    }
    // An information window of the program: the picture is taken once its page shows.
    void TakeInfo(const QString &name, const std::function<void()> &show)
    {
        // Stays false when show never reaches the hook; the missing window is then counted as a
        // failure at the end.
        bool shown = false;
        // The hook receives the information window once show opens it, and takes the picture from
        // inside that call. It captures locals of this method by reference, so it must not stay
        // installed after the method returns.
        TFormInfoWindow::SetExecuteHook([&](TFormInfoWindow &window) {
            window.resize(760, 520);
            QEventLoop loop;
            QObject::connect(window.FrameResourceView1, &TFrameResourceView::PageLoaded, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            for (int i = 0; i < 200 && window.FrameResourceView1->IsCovered(); ++i)
                Settle(50);
            Take(window, name);
            shown = true;
        });
        show();
        // Removes the hook, whose captured references end with this call.
        TFormInfoWindow::SetExecuteHook({});
        FFailures += !shown;
    }
    int Failures() const { return FFailures; }

private:
    QString FPrefix;
    bool FVerify;
    int FFailures = 0;
};

// A picture for the viewer: a small map of coloured regions.
void WriteMap(const QString &file)
{
    QImage map(640, 420, QImage::Format_RGB32);
    QPainter painter(&map);
    QLinearGradient sea(0, 0, 640, 420);
    sea.setColorAt(0, QColor(70, 130, 180));
    sea.setColorAt(1, QColor(30, 80, 140));
    painter.fillRect(map.rect(), sea);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 180, 120));
    painter.setPen(QPen(QColor(90, 70, 40), 3));
    painter.drawPolygon(QPolygon(
        {QPoint(180, 40), QPoint(420, 30), QPoint(520, 200), QPoint(430, 390), QPoint(220, 380), QPoint(140, 220)}));
    painter.setBrush(QColor(120, 160, 90));
    painter.drawEllipse(QPoint(330, 210), 70, 50);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("Sans"), 18, QFont::Bold));
    painter.drawText(QRect(240, 190, 180, 40), Qt::AlignCenter, QStringLiteral("Jerusalem"));
    // Painting must be finished before the image is saved.
    painter.end();
    // Saving an image does not create folders, so the folder of the file is made first.
    QDir().mkpath(QFileInfo(file).path());
    map.save(file);
}

} // namespace

// Builds each window with sample data and pictures it in turn through one TPictures, which sums
// the failures. The windows that are locals stay alive, hidden, until the function returns, and
// are then destroyed in reverse order.
int TakeSmallWindowPictures(ILXMain &main, const QString &prefix, bool verify)
{
    TPictures pictures(prefix, verify);
    const QString version = ProgramFileVersion();

    // The three callbacks are empty, as nobody presses a button while the picture is taken.
    TAboutDlg about(version, {[] {}, [] {}, [] {}});
    pictures.Take(about, QStringLiteral("about"));
    TDlgCopyrightInfo copyright;
    pictures.Take(copyright, QStringLiteral("copyright"));
    TFormContactSupport support(
        main, {QStringLiteral("support@example.org"), QStringLiteral("https://forum.example.org"), {}});
    pictures.Take(support, QStringLiteral("support"));
    TFormQuickStart welcome;
    pictures.Take(welcome, QStringLiteral("welcome"));
    TFormCheckUpdateReminder reminder;
    reminder.SetIntervalDays(45);
    pictures.Take(reminder, QStringLiteral("reminder"));
    TFormAutoCheckUpdatePrompt prompt;
    pictures.Take(prompt, QStringLiteral("prompt"));

    // The exception is built but not thrown; the report text is made from its address, so the
    // object has to exist during that call.
    const Exception error(QStringLiteral("The list is out of step."));
    TDlgCrashReport report(error.Message(),
                           QStringLiteral("/home/reader/.local/share/Lectrix/Crash Reports/Lectrix-1.txt"),
                           GuardReportText("a button", &error, error.Message()));
    pictures.Take(report, QStringLiteral("crashreport"));
    // The box is built as an object and shown by Take. The static QMessageBox functions would
    // block until somebody answered.
    QMessageBox damaged(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                        DamagedDataMessage(QStringLiteral("Unexpected decompressed stream size")), QMessageBox::Ok);
    // Plain text keeps characters such as "<" in the message visible; by default Qt guesses
    // whether a text is markup.
    damaged.setTextFormat(Qt::PlainText);
    pictures.Take(damaged, QStringLiteral("damaged"));

    // Declared before the viewer, so it is destroyed after it and the folder object outlives the
    // window that reads from it.
    TTestFolder images;
    WriteMap(images.file(QStringLiteral("Images/Maps/Jerusalem.png")));
    // "Map 9" and "Map 10" make the sort order visible: compared character by character, "Map 10"
    // would come first.
    WriteMap(images.file(QStringLiteral("Images/Maps/Map 9.png")));
    WriteMap(images.file(QStringLiteral("Images/Maps/Map 10.png")));
    WriteMap(images.file(QStringLiteral("Images/Temple/Court.png")));
    TImageViewForm viewer(images.file(QStringLiteral("Images")), nullptr);
    viewer.resize(900, 560);
    viewer.SelectImage(QStringLiteral("Maps/Jerusalem.png"));
    pictures.Take(viewer, QStringLiteral("imageviewer"));

    InstallModuleSelectPopupHooks();
    TDlgAutoPaste::Execute(main, 0);
    // Execute hands back no window here, so it is fetched through Instance, which can be null.
    if (TDlgAutoPaste *paste = TDlgAutoPaste::Instance()) {
        paste->RzMRUComboBoxRange->setEditText(QStringLiteral("John 3:16-18"));
        pictures.Take(*paste, QStringLiteral("paste"));
        // This window is not a local, so it is deleted by hand after its picture.
        delete paste;
    }

    // The dialogs draw their small icons from the program's image lists.
    if (!FormGlobalImageLists)
        new TFormGlobalImageLists(nullptr);
    // Starts from the current copy settings and overrides four of them before the window is shown.
    TDLGVerseFormat format;
    format.F = CopyFormatting;
    format.F.VerseExportStyle = 9;
    format.F.SuperScriptInnerNumberTags = true;
    format.F.PlainTextClipboard = true;
    format.F.KJVTagOverride = 2;
    pictures.TakeWithPage(format, format.FrameResourceView1, QStringLiteral("verseformat"));
    TDLGExportVerses *verses = GetExportVersesDialog();
    verses->setWindowTitle(QStringLiteral("Export Verse(s) to File"));
    // Shown before its range text is set; the show inside Take then finds it already visible.
    verses->show();
    verses->SetRangeText(QStringLiteral("Ps 23"));
    pictures.Take(*verses, QStringLiteral("exportverses"));
    TDlgBookmark bookmark;
    bookmark.Prepare(3, QStringLiteral("Currently MHCC: Genesis 1:1"), QStringLiteral("Romans 8:28"),
                     QStringLiteral("MHCC: John 3:16"), QStringLiteral("(no dictionary entry selected)"), 1);
    pictures.Take(bookmark, QStringLiteral("bookmark"));
    TDlgTitleBmarks titles;
    QStringList labels;
    // Gives ten labels: number 1 reads "1 (Romans 8:28)", number 2 "2 (Not in use)" and so on.
    // Only one title is passed, so the rows without a title are pictured as well.
    for (int number = 1; number <= 10; ++number)
        labels.append(number == 1 ? QStringLiteral("1 (Romans 8:28)") : QStringLiteral("%1 (Not in use)").arg(number));
    titles.SetRows(labels, {QStringLiteral("Morning reading")});
    pictures.Take(titles, QStringLiteral("bookmarktitles"));
    TBookRangeDlg range;
    range.setWindowTitle(QStringLiteral("Copy range of entries: Nave"));
    range.SetEntryTitles({QStringLiteral("AARON"), QStringLiteral("ABEL"), QStringLiteral("ABRAHAM")});
    pictures.Take(range, QStringLiteral("bookrange"));

    // Execute runs into the hook that TakeInfo has set. The module name holds "<b>" and "&", so
    // the picture shows whether such characters appear as text or act as markup.
    pictures.TakeInfo(QStringLiteral("sysinfo"), [&] {
        TFormInfoWindow::Execute(
            SystemInformationHtml(SystemInformationText(CurrentSystemFacts(version)),
                                  QStringLiteral("The module file \"<b>x&y.lx8bible\" could not be "
                                                 "loaded.")),
            QStringLiteral("System information"),
            QStringLiteral("To copy this information to the clipboard, right-click in the window "
                           "and select Copy All."),
            QString());
    });
    TFormHelp help(TLXGuide::Instance());
    help.resize(900, 620);
    // The section is chosen before the window is shown, so its page may be loaded early;
    // TakeWithPage copes with both cases.
    help.ShowSection(QStringLiteral("quick-start"));
    pictures.TakeWithPage(help, help.FrameResourceView1, QStringLiteral("help"));
    return pictures.Failures();
}
