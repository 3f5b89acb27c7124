// Tab painting in the program's colours: the module tab strips of the panels paint through ILXRzTabHelper.
#pragma once

#include "contracts/lxIntf_RzTabHelper.h"

// The main window's tab painting; it publishes itself in RzTabHelperIntf for its life. The colours are the strip's
// (the settings' tab colours, or the preferences sample's own); high contrast follows the desktop (or
// HighContrastOverride while a test sets it).
class TLXRzTabPainter : public ILXRzTabHelper
{
public:
    TLXRzTabPainter();
    ~TLXRzTabPainter() override;
    TLXRzTabPainter(const TLXRzTabPainter &) = delete;
    TLXRzTabPainter &operator=(const TLXRzTabPainter &) = delete;

    void DrawTabBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect, int aTabIndex) override;
    void DrawTabControlBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect, const QRect &boundsRect,
                                  bool &handled) override;
    void GetTabTextColor(QTabBar *sender, int aTabIndex, QTabBar::Shape aStyle, QColor &aColor, bool &handled) override;

    // -1: the desktop decides; 0 or 1: off or on.
    int HighContrastOverride = -1;

private:
    bool HighContrast() const;
    // The tab has the corresponding-tab colour.
    static bool IsCorresponding(const QTabBar *sender, int index);
};
