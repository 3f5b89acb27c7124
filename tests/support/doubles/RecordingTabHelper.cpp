// A tab-painting helper for tests.
#include "tests/support/doubles/RecordingTabHelper.h"

#include <QRect>

namespace {

// Position first, then size: QRect(4, 2, 100, 30) gives "4,2 100x30".
QString RectArg(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

TRecordingTabHelper::TRecordingTabHelper()
{
    // Takes the global slot without keeping the helper that was there.
    RzTabHelperIntf = this;
}

TRecordingTabHelper::~TRecordingTabHelper()
{
    // A helper made later may have taken the slot, and it must not be cleared from under its
    // owner.
    if (RzTabHelperIntf == this)
        RzTabHelperIntf = nullptr;
}

void TRecordingTabHelper::DrawTabBackground(QTabBar *sender, QPainter *, const QRect &aRect, int aTabIndex)
{
    Log.Record(QStringLiteral("DrawTabBackground"), {FakeArg(sender), RectArg(aRect), FakeArg(aTabIndex)});
}

void TRecordingTabHelper::DrawTabControlBackground(QTabBar *sender, QPainter *, const QRect &aRect,
                                                   const QRect &boundsRect, bool &handled)
{
    Log.Record(QStringLiteral("DrawTabControlBackground"), {FakeArg(sender), RectArg(aRect), RectArg(boundsRect)});
    // The test's setting decides whether the caller is told that the background is done; nothing
    // is painted here.
    handled = HandleBackground;
}

void TRecordingTabHelper::GetTabTextColor(QTabBar *sender, int aTabIndex, QTabBar::Shape, QColor &aColor, bool &handled)
{
    Log.Record(QStringLiteral("GetTabTextColor"), {FakeArg(sender), FakeArg(aTabIndex)});
    // A default QColor is invalid, so until a test sets TextColor the answer is not handled and
    // the caller's colour stays untouched.
    handled = TextColor.isValid();
    if (handled)
        aColor = TextColor;
}
