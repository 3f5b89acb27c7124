// The program block: one instance per user, the hand-off of a second start's argument, the check of the required files,
// the splash, the main window and the message loop.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TImportProgressBuildAdapter;
class TMain;
class TLXInstanceServer;

// The files that must lie in the program folder, in the order they are checked.
QStringList RequiredProgramFiles();
// The message for missing files (full paths, in table order); empty when none is missing.
QString MissingFilesMessage(const QStringList &missingPaths);

// One run of the program. Start does everything before the message loop; Finish everything after it.
class TLXProgram
{
public:
    TLXProgram();
    ~TLXProgram();
    TLXProgram(const TLXProgram &) = delete;
    TLXProgram &operator=(const TLXProgram &) = delete;

    // arguments as QApplication left them (its own options removed); the first after the program name is used.
    // Returns -1 when the main window runs and the loop must follow, else the exit code: 0 after a hand-off to the
    // running program, 1 for a refused or aborted start.
    int Start(const QStringList &arguments);
    // The message loop after a start that returned -1. It ends when the main window has closed (its close button,
    // File > Exit, a session end or a "kill"), whatever other windows are still open.
    void RunLoop();
    // After the loop: frees the main window and everything it holds. Returns the exit code.
    int Finish();
    TMain *Main() const { return FMain.get(); }
    TLXInstanceServer *InstanceServer() const { return FServer.get(); }

private:
    void UninstallBuildProgress();

    std::unique_ptr<TLXInstanceServer> FServer;
    std::unique_ptr<TMain> FMain;
    // The build progress window as the module builds reach it; installed by Start, removed by Finish.
    std::unique_ptr<TImportProgressBuildAdapter> FBuildProgress;
    // The program's hint window is installed by Start and removed by Finish.
    bool FHintWindowInstalled = false;
};

// The whole program after the application object exists: Start, the loop, Finish.
int RunLectrix(const QStringList &arguments);
// main(): the URL scheme, the application object, RunLectrix, and the web engine's end before the application's.
int LectrixMain(int argc, char **argv);
