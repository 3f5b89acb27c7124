// The main window's small windows over the default library, each written to a picture: the "Installed Modules" page,
// the module load-error log (with a damaged "<b>x&y.lx8bible" and a second KJV in a user folder), the KJV's module
// information, the warning box and a verse list in the results panels, then the windows of TakeSmallWindowPictures.
// Usage: shell-windows PREFIX [--verify] writes PREFIX-installed.png, PREFIX-errorlog.png, PREFIX-moduleinfo.png,
// PREFIX-warn.png, PREFIX-verselist.png and the others; with --verify a blank picture fails the program.
#include "engine/bible/LX5Bible.h"
#include "platform/RzRegIniFile.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "shell/LXModuleInfo.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXResultsPanels.h"
#include "shell/lxDlg_InfoBrowserWindow.h"
#include "shell/windows/LXSystemInformation.h"
#include "shell/windows/LXVersionInfo.h"
#include "tests/manual/shell-windows/SmallWindows.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/lxDlg_WarnInfo.h"

#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Runs the event loop until the view shows its page (at most 20 s), then a moment more for the compositor.
bool WaitForPage(TFrameResourceView *view)
{
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(view, &TFrameResourceView::PageLoaded, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // A view covers itself while its window changes; the picture waits for the page itself.
    for (int i = 0; i < 200 && view->IsCovered(); ++i) {
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (qEnvironmentVariableIsSet("SHELL_WINDOWS_DUMP"))
        std::fprintf(stderr, "%s\n", qPrintable(view->DocumentSource()));
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    return loaded;
}

bool Save(QWidget &window, const QString &file)
{
    const bool ok = window.grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

bool ShowInfo(const QString &file, const std::function<void()> &show)
{
    bool ok = false;
    TFormInfoWindow::SetExecuteHook([&](TFormInfoWindow &window) {
        window.resize(760, 520);
        ok = WaitForPage(window.FrameResourceView1) && Save(window, file);
    });
    show();
    TFormInfoWindow::SetExecuteHook({});
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell-windows PREFIX\n");
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    TFakeMain fakeMain;
    // Settings as a first start reads them: every default.
    InitSettingsDefaults();
    ReadSettings(*fakeMain.GetRzRegIniFilePrefs(), TLXSettingsSections{lxssAll});
    const QString modules = QCoreApplication::applicationDirPath() + QStringLiteral("/Modules/");
    QTemporaryDir userFolder;
    {
        QFile kjv(modules + QStringLiteral("KJV.lx8bible"));
        QFile damaged(userFolder.filePath(QStringLiteral("<b>x&y.lx8bible")));
        if (!kjv.open(QIODevice::ReadOnly) || !damaged.open(QIODevice::WriteOnly))
            return 1;
        damaged.write(kjv.read(5000));
        QFile::copy(kjv.fileName(), userFolder.filePath(QStringLiteral("KJV.lx8bible")));
    }
    int failures = 0;
    {
        TLXModuleLoader loader;
        if (!loader.LoadAllModules(modules, {userFolder.path()}, {}))
            return 1;
        failures += !ShowInfo(prefix + QStringLiteral("-installed.png"), [] { ShowInstalledModules(); });
        failures += !ShowInfo(prefix + QStringLiteral("-errorlog.png"),
                              [&] { ShowModuleLoadErrorLog(loader.ModuleLoadErrors()); });
        failures += !ShowInfo(prefix + QStringLiteral("-moduleinfo.png"), [] { ShowModuleInfo(ReferenceBible); });

        TFormWarnInfo warn;
        warn.setWindowTitle(QStringLiteral("Layouts"));
        warn.SetHTMLText(QStringLiteral("<b>Apply the layout?</b><br>The panels are <i>moved</i> to their places."));
        warn.FYesNo = true;
        warn.show();
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        failures += !Save(warn, prefix + QStringLiteral("-warn.png"));
        warn.hide();

        QMainWindow site;
        site.setCentralWidget(new QWidget(&site));
        site.centralWidget()->hide();
        site.resize(900, 600);
        TLXResultsPanels results(&site);
        site.show();
        ILXVerseListPanel *panel = results.NewVerseListPanel(QStringLiteral("References"));
        panel->LoadVerseList({static_cast<uint16_t>(ReferenceBible->GetVerseNum(43, 3, 16)),
                              static_cast<uint16_t>(ReferenceBible->GetVerseNum(45, 5, 8)),
                              static_cast<uint16_t>(ReferenceBible->GetVerseNum(62, 4, 9))},
                             QStringLiteral("References"), 0);
        failures += !(WaitForPage(static_cast<TFrameVerseListView *>(panel)->FullView()) &&
                      Save(site, prefix + QStringLiteral("-verselist.png")));
        site.hide();
        fakeMain.FileVersion = ProgramFileVersion();
        fakeMain.SystemInformation = SystemInformationText(CurrentSystemFacts(fakeMain.FileVersion));
        failures += TakeSmallWindowPictures(fakeMain, prefix, QCoreApplication::arguments().contains(u"--verify"));
        TFrameResourceView::KillBrowsersForever();
    }
    return failures == 0 ? 0 : 1;
}
