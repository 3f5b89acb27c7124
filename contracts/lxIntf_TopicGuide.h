// The Topic and Verse Guide window as the panels, the main window and the results tree reach it: one window,
// created on first request by a factory that the program installs at start-up.
#pragma once

#include <QString>

#include <functional>

class ILXTopicGuide
{
public:
    // The tree takes the tree-view font and colours again.
    virtual void UpdateFont() = 0;
    // Puts the trimmed text into the lookup box, shows and activates the window and looks up when the box is not
    // empty.
    virtual void InitTopicGuide(const QString &text) = 0;
    // Runs the last guide again after modules changed.
    virtual void ReloadGuide() = 0;
    virtual void ForceShow(bool wantActivate) = 0;

protected:
    virtual ~ILXTopicGuide() = default;
};

// Makes the one window on the first call, then returns it; installed by the program (and by tests).
using TTopicGuideFactory = std::function<ILXTopicGuide *()>;
void SetTopicGuideFactory(TTopicGuideFactory factory);
// The window, made on first request; null while no factory is installed (callers hide the guide's commands then).
ILXTopicGuide *GetTopicGuideForm();
// A factory is installed.
bool TopicGuideAvailable();
