// A tab-painting helper for tests.
#include "tests/support/doubles/RecordingTabHelper.h"

#include <QRect>

namespace {

QString RectArg(const QRect &Rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(Rect.x()).arg(Rect.y()).arg(Rect.width()).arg(Rect.height());
}

} // namespace

TRecordingTabHelper::TRecordingTabHelper()
{
    RzTabHelperIntf = this;
}

TRecordingTabHelper::~TRecordingTabHelper()
{
    if (RzTabHelperIntf == this)
        RzTabHelperIntf = nullptr;
}

void TRecordingTabHelper::DrawTabBackground(QTabBar *Sender, QPainter *, const QRect &ARect, int ATabIndex)
{
    Log.Record(QStringLiteral("DrawTabBackground"), {FakeArg(Sender), RectArg(ARect), FakeArg(ATabIndex)});
}

void TRecordingTabHelper::DrawTabControlBackground(QTabBar *Sender, QPainter *, const QRect &ARect,
                                                   const QRect &BoundsRect, bool &Handled)
{
    Log.Record(QStringLiteral("DrawTabControlBackground"), {FakeArg(Sender), RectArg(ARect), RectArg(BoundsRect)});
    Handled = HandleBackground;
}

void TRecordingTabHelper::GetTabTextColor(QTabBar *Sender, int ATabIndex, QTabBar::Shape, QColor &AColor, bool &Handled)
{
    Log.Record(QStringLiteral("GetTabTextColor"), {FakeArg(Sender), FakeArg(ATabIndex)});
    Handled = TextColor.isValid();
    if (Handled)
        AColor = TextColor;
}
