// Tab painting in the program's colours: the module tab strips of the panels paint through ILXRzTabHelper.
#pragma once

#include "contracts/lxIntf_RzTabHelper.h"

// The main window's tab painting; it publishes itself in RzTabHelperIntf for its life. The colours are the settings'
// tab colours; high contrast follows the desktop (or HighContrastOverride while a test sets it).
class TLXRzTabPainter : public ILXRzTabHelper
{
public:
    TLXRzTabPainter();
    ~TLXRzTabPainter() override;
    TLXRzTabPainter(const TLXRzTabPainter &) = delete;
    TLXRzTabPainter &operator=(const TLXRzTabPainter &) = delete;

    void DrawTabBackground(QTabBar *Sender, QPainter *ACanvas, const QRect &ARect, int ATabIndex) override;
    void DrawTabControlBackground(QTabBar *Sender, QPainter *ACanvas, const QRect &ARect, const QRect &BoundsRect,
                                  bool &Handled) override;
    void GetTabTextColor(QTabBar *Sender, int ATabIndex, QTabBar::Shape AStyle, QColor &AColor, bool &Handled) override;

    // -1: the desktop decides; 0 or 1: off or on.
    int HighContrastOverride = -1;

private:
    bool HighContrast() const;
    // The tab has the corresponding-tab colour.
    static bool IsCorresponding(const QTabBar *Sender, int Index);
};
