// Small helpers that several files of the resource view share: the kind of page, colours as page text, the hourglass.
#pragma once

#include "render/view/lxFrame_ResourceView.h"
#include "uikit/ovWinHelpers.h"

#include <QColor>
#include <QGuiApplication>
#include <QString>

// A Bible chapter or a verse list.
inline bool IsVersePageType(TResourceTextType type)
{
    return type == rttBible || type == rttVerseList;
}

// "#RRGGBB".
inline QString HexColorText(const QColor &color)
{
    return u'#' + ColorToHexRGB(color);
}

// The hourglass for the life of the object, restored however the scope ends (also a dropped page reply).
class TLXWaitCursor
{
public:
    TLXWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TLXWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TLXWaitCursor(const TLXWaitCursor &) = delete;
    TLXWaitCursor &operator=(const TLXWaitCursor &) = delete;
};
