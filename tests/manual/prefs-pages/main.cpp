// Pictures of every page of the preferences dialog and of the panel fonts and colours dialog, light and dark, over the
// default library in a user folder of its own:
//   scripts/with-window-manager build/bin/prefs-pages --screenshot PREFIX [--verify]
// writes PREFIX-light-01-fonts-and-colors.png ... and PREFIX-dark-panel-properties.png; with --verify the program
// fails when a picture is blank.
#include "engine/core/LXModuleLocations.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXApplication.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "shell/prefs/lxDlg_Prefs_PanelProps.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Starts the real program in a temporary home folder and photographs its preferences dialogs
// instead of letting anyone use them. A hook takes over modal dialogs: it draws and saves the
// preferences pages, and answers every dialog with Cancel. Once startup has finished, the light
// colours are queued; each applied colour mode opens the preferences, and the light round queues
// the dark one, after which the main window closes. The hook and the signal handlers share the
// current mode name and the failure count, which decides the exit code. Short nested event loops
// give each page time to paint.
void Settle(int milliseconds)
{
    QEventLoop settle;
    QTimer::singleShot(milliseconds, &settle, &QEventLoop::quit);
    settle.exec();
}

// Samples every fifth pixel both ways and stops at the ninth distinct colour. A picture with eight
// or fewer sampled colours counts as blank, and so does an empty image.
bool LooksBlank(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
            if (colours.size() > 8)
                return false;
        }
    return true;
}

// Makes a lower-case file name part from a page caption. "Fonts & Colors" first becomes
// "fonts---colors"; one replacement pass leaves two dashes, so the loop runs again until
// "fonts-colors" remains.
QString FileNameOf(const QString &caption)
{
    QString name;
    for (const QChar c : caption.toLower())
        name += c.isLetterOrNumber() ? c : u'-';
    while (name.contains(QStringLiteral("--")))
        name.replace(QStringLiteral("--"), QStringLiteral("-"));
    return name;
}

// Points the home and XDG folders into the temporary folder, so the run neither reads nor changes
// the user's own settings. It must run before the application object and the program look these
// variables up.
void SetFreshHome(QTemporaryDir &home)
{
    for (const auto &[name, sub] :
         {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
          std::pair{"XDG_CACHE_HOME", "/cache"}, std::pair{"XDG_RUNTIME_DIR", "/runtime"}}) {
        const QString path = home.path() + QString::fromLatin1(sub);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
    // The XDG runtime folder is expected to be open to its owner alone.
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Writes one picture; counts failures.
void Save(QWidget &window, const QString &file, bool verify, int &failures)
{
    const QImage picture = window.grab().toImage();
    const bool saved = picture.save(file);
    const bool blank = verify && LooksBlank(picture);
    std::fprintf(stderr, "%s %s%s\n", saved ? "wrote" : "could not write", qPrintable(file), blank ? " (blank)" : "");
    // Adds at most one per picture, even when it is both unsaved and blank.
    failures += !saved || blank;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last: the folder is removed only after the program
    // and application objects are gone.
    QTemporaryDir home;
    SetFreshHome(home);
    RegisterLectrixURLScheme();
    TLXApplication app(argc, argv);
    QString prefix = QStringLiteral("prefs");
    bool verify = false;
    const QStringList arguments = QApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--screenshot" && i + 1 < arguments.size())
            prefix = arguments[++i];
        else if (arguments[i] == u"--verify")
            verify = true;
    }
    // The first start's welcome is answered with Cancel; the preferences are drawn page by page instead of run.
    QString mode;
    // Captured by reference in the hook, like mode, so both must outlive it; the hook is removed
    // before main returns.
    int failures = 0;
    SetModalFormHook([&](TovForm_Base &form) {
        auto *prefs = qobject_cast<TDlgPrefs *>(&form);
        if (!prefs)
            return int(mrCancel);
        // Shown without a modal loop, because this hook stands in for it and has to step through
        // the pages itself.
        prefs->show();
        prefs->raise();
        for (int page = 0; page < ppPageCount; ++page) {
            prefs->OpenPage(static_cast<TPrefsPage>(page));
            // The locations page shows a selected row too.
            if (page == ppModuleFileLocations)
                prefs->RzRankListBoxModulePaths->setCurrentRow(1);
            Settle(250);
            // The first light page becomes PREFIX-light-01-fonts-and-colors.png. The caption is
            // read from the tree's current item, so OpenPage has to come first.
            const QString name = QStringLiteral("%1-%2-%3-%4.png")
                                     .arg(prefix, mode)
                                     .arg(page + 1, 2, 10, QChar(u'0'))
                                     .arg(FileNameOf(prefs->TreeView1->currentItem()->text(0)));
            Save(*prefs, name, verify, failures);
        }
        prefs->hide();
        if (auto *panels = prefs->findChild<TDlgPrefs_PanelProps *>()) {
            panels->UpdatePanelPropChoices();
            panels->show();
            Settle(250);
            Save(*panels, QStringLiteral("%1-%2-panel-properties.png").arg(prefix, mode), verify, failures);
            panels->hide();
        }
        return int(mrCancel);
    });
    TLXProgram program;
    // Only the program name is passed on, which keeps this tool's own options out of the startup.
    // A result of 0 or more is an exit code that ends the run; a negative one means carry on.
    const int started = program.Start({arguments.value(0)});
    if (started >= 0)
        return started;
    TMain *mainWindow = program.Main();
    QObject::connect(mainWindow, &TMain::StartupFinished, mainWindow, [&]() {
        // The locations page shows a folder of shared modules and one whose drive is gone beside the default one.
        const QString shared = home.path() + QStringLiteral("/Shared Modules/");
        QDir().mkpath(shared);
        ModuleLocations->Add(shared);
        ModuleLocations->Add(home.path() + QStringLiteral("/Removed Drive/Lectrix/"));
        mode = QStringLiteral("light");
        // Held in shared memory because the handler needs its own connection to disconnect itself,
        // and that is assigned only after the lambda has been made.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(mainWindow, &TMain::ColorModeApplied, mainWindow, [&, connection]() {
            // Returns once the hook has saved this mode's pictures, so the mode name may change
            // only afterwards.
            ExecutePrefsDialog(ppFontsColors);
            if (mode == QStringLiteral("dark")) {
                QObject::disconnect(*connection);
                mainWindow->close();
                return;
            }
            // Set before the dark mode is queued, so the next round's file names already say dark.
            mode = QStringLiteral("dark");
            mainWindow->QueueColorMode(cpsDark);
        });
        mainWindow->QueueColorMode(cpsLight);
    });
    QApplication::exec();
    // The browsers are shut down after the event loop has ended but before the program finishes.
    TFrameResourceView::KillBrowsersForever();
    program.Finish();
    SetModalFormHook(nullptr);
    return failures == 0 ? 0 : 1;
}
