// Tab painting in the program's colours: the module tab strips of the panels hand their paint events to the main
// window through this interface.
#pragma once

#include <QTabBar>

class QColor;
class QPainter;
class QRect;

// Implemented by the main window, which publishes itself in RzTabHelperIntf together with MainFormIntf. Not owning:
// holding the pointer never keeps the window alive. Main thread only.
class ILXRzTabHelper
{
public:
    // One tab's background. In high contrast: the button face for the selected tab; for the others the
    // highlight-text colour when the tab has the corresponding-tab colour, else the window-text colour. Otherwise a
    // vertical gradient ending in the button face: from the active-tab colour over aRect with its bottom one pixel
    // lower for the selected tab, from the tab's own colour over aRect with its bottom moved down by half the tab's
    // height for the others.
    virtual void DrawTabBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect, int aTabIndex) = 0;
    // The strip behind the tabs: sets handled, clips to aRect and fills aRect with its top moved up by boundsRect's
    // top in the style's window colour, frames it in the style's border colour and removes the clipping.
    virtual void DrawTabControlBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect,
                                          const QRect &boundsRect, bool &handled) = 0;
    // In high contrast sets handled and aColor (button text for the selected tab, else the highlight colour when the
    // tab has the corresponding-tab colour, else the window colour); otherwise clears handled so the strip uses its
    // own colour. aStyle is not used.
    virtual void GetTabTextColor(QTabBar *sender, int aTabIndex, QTabBar::Shape aStyle, QColor &aColor,
                                 bool &handled) = 0;

protected:
    virtual ~ILXRzTabHelper() = default;
};

// Valid exactly while MainFormIntf is: set at the start of the main window's start-up, cleared in its destruction.
extern ILXRzTabHelper *RzTabHelperIntf;
