// A tab-painting helper for tests: records the paint calls of tab strips and answers with settable values.
#pragma once

#include "contracts/lxIntf_RzTabHelper.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <QColor>

// Sits in RzTabHelperIntf for its life.
class TRecordingTabHelper : public ILXRzTabHelper
{
public:
    TRecordingTabHelper();
    ~TRecordingTabHelper() override;
    TRecordingTabHelper(const TRecordingTabHelper &) = delete;
    TRecordingTabHelper &operator=(const TRecordingTabHelper &) = delete;

    void DrawTabBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect, int aTabIndex) override;
    void DrawTabControlBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect, const QRect &boundsRect,
                                  bool &handled) override;
    void GetTabTextColor(QTabBar *sender, int aTabIndex, QTabBar::Shape aStyle, QColor &aColor, bool &handled) override;

    TFakeCallLog Log;
    // What the two callbacks with a handled flag answer; a text colour is set only when it is valid.
    bool HandleBackground = true;
    QColor TextColor;
};
