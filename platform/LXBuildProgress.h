// The progress display a long build on the main thread reports to; the window that shows it lives in a higher layer.
#pragma once

#include <QString>

// What a module build tells its progress window. Every call repaints at once, because the build runs on the main
// thread without returning to the event loop.
class ILXBuildProgress
{
public:
    virtual ~ILXBuildProgress() = default;

    // The current pass ("Reindexing...", "Compiling module...").
    virtual void UpdatePass(const QString &s) = 0;
    // The detail of the current step, often empty.
    virtual void UpdateProg(const QString &s) = 0;
    // Bounds of the meter; a max not above min becomes min + 1. The position goes to min.
    virtual void SetMeterBounds(int min, int max) = 0;
    // Sets the position; nothing happens when pos is the current one.
    virtual void UpdateMeterPos(int pos) = 0;
    virtual void UpdateMeterPosAndProgCaption(int pos, const QString &progText) = 0;
};

// The program's one build progress window: a progress display that is shown for the time of a build. While it
// shows, the program's other windows cannot be used.
class ILXBuildProgressWindow : public ILXBuildProgress
{
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// Set by the application once its progress window exists, cleared before the window goes; null until then. Only the
// main thread shows it.
extern ILXBuildProgressWindow *BuildProgressWindow;

// Shows BuildProgressWindow for the life of the object when the caller runs on the application's main thread, and
// hides it again on every path, also when the build raises. Progress() is null when no window is shown.
class TBuildProgressShown
{
public:
    TBuildProgressShown();
    ~TBuildProgressShown();
    TBuildProgressShown(const TBuildProgressShown &) = delete;
    TBuildProgressShown &operator=(const TBuildProgressShown &) = delete;

    ILXBuildProgressWindow *Progress() const { return FWindow; }

private:
    ILXBuildProgressWindow *FWindow;
};

// BuildProgressWindow when the caller runs on the application's main thread, else null: a build on a worker thread
// reports nowhere.
ILXBuildProgressWindow *BuildProgressWindowForThisThread();
