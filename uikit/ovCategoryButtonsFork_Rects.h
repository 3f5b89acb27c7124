// The rectangle arithmetic the category buttons' files share: right and bottom edges one past the last pixel, as the
// control's layout counts them.
#pragma once

#include <QRect>

namespace CategoryButtonRects {

inline QRect LTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

inline int Right(const QRect &r)
{
    return r.x() + r.width();
}

inline int Bottom(const QRect &r)
{
    return r.y() + r.height();
}

} // namespace CategoryButtonRects
