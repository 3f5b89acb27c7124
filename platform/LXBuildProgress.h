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
    virtual void UpdatePass(const QString &S) = 0;
    // The detail of the current step, often empty.
    virtual void UpdateProg(const QString &S) = 0;
    // Bounds of the meter; a Max not above Min becomes Min + 1. The position goes to Min.
    virtual void SetMeterBounds(int Min, int Max) = 0;
    // Sets the position; nothing happens when Pos is the current one.
    virtual void UpdateMeterPos(int Pos) = 0;
    virtual void UpdateMeterPosAndProgCaption(int Pos, const QString &ProgText) = 0;
};
