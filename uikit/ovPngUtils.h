// Resizing and tinting of icons and of whole icon lists.
#pragma once

#include "platform/Exception.h"

#include <QColor>
#include <QImage>

class TPngImageList;

// An icon of a kind that cannot be resized or tinted (palette, grey or mono images).
LX_DECLARE_EXCEPTION(EovPngImage, Exception);

// dest becomes source resized to width x height by bilinear sampling, as RGB (QImage::Format_RGB32) or RGB with
// alpha (QImage::Format_ARGB32, not premultiplied) like the source. Raises EovPngImage "Only COLOR_RGBALPHA and
// COLOR_RGB formats are supported" for other images.
void ResizePngImage(const QImage &source, QImage &dest, int width, int height);
// dest is emptied, takes width x height and receives a resized copy of each of source's images in order.
void ResizePngImageList(const TPngImageList &source, TPngImageList &dest, int width, int height);
// dest becomes a copy of source whose pixels take color by their darkness: black gives color, white black;
// alpha stays. Not premultiplied (QImage::Format_ARGB32).
void TintPngImage(const QImage &source, QImage &dest, const QColor &color);
// dest is emptied, takes source's size and receives a tinted copy of each image in order.
void TintPngImageList(const TPngImageList &source, TPngImageList &dest, const QColor &color);
