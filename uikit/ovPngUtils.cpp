// Resizing and tinting of icons and of whole icon lists.
#include "uikit/ovPngUtils.h"

#include "uikit/PngImageList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Decides by exclusion: a format not listed here counts as RGB. A null image has Format_Invalid
// and is refused.
bool IsRgbImage(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return false;
    default:
        return true;
    }
}

// With the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int RoundChannel(float value)
{
    return std::clamp(static_cast<int>(std::nearbyint(value)), 0, 255);
}

// The horizontal or vertical factor: shrinking maps the whole source, enlarging its first to its last pixel.
float Factor(int target, int source)
{
    if (target < source)
        return float(target) / float(source);
    return source > 1 ? float(target) / float(source - 1) : 0.0f;
}

// Two neighbouring source pixels on one axis and their shares, which add up to 1. First and Second
// are the same pixel at the far edge.
struct TSample
{
    int First;
    int Second;
    std::array<float, 2> Weights;
};

// Where target position t samples: the second pixel is kept inside the source, so a 1-pixel source or a float
// position rounded up at the last column never reads past the edge.
TSample SampleAt(int t, float factor, int sourceSize)
{
    // For 16 enlarged to 32, t = 5 lands at 2.34: pixel 2 with weight 0.66 and pixel 3 with 0.34.
    const float s = factor > 0 ? float(t) / factor : 0.0f;
    const int first = std::min(static_cast<int>(s), sourceSize - 1);
    const float fraction = s - float(first);
    return {first, std::min(first + 1, sourceSize - 1), {1.0f - fraction, fraction}};
}

// Straight 32-bit pixels let the callers read scan lines as QRgb, with colours not multiplied by
// alpha.
QImage StraightCopy(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void ResizePngImage(const QImage &source, QImage &dest, int width, int height)
{
    if (!IsRgbImage(source))
        throw EovPngImage(QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
    // Asked of source, because the ARGB32 copy below has an alpha channel in any case.
    const bool alpha = source.hasAlphaChannel();
    const QImage src = StraightCopy(source);
    // A width or height of 0 or less gives an empty image, and the loops do not run.
    QImage result(std::max(width, 0), std::max(height, 0), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    result.fill(0);
    const float fx = Factor(width, src.width());
    const float fy = Factor(height, src.height());
    for (int y = 0; y < result.height(); ++y) {
        const TSample sy = SampleAt(y, fy, src.height());
        const std::array<const QRgb *, 2> rows = {reinterpret_cast<const QRgb *>(src.constScanLine(sy.First)),
                                                  reinterpret_cast<const QRgb *>(src.constScanLine(sy.Second))};
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const TSample sx = SampleAt(x, fx, src.width());
            std::array<float, 4> sum{};
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const QRgb p = rows[size_t(j)][i == 0 ? sx.First : sx.Second];
                    // The four products add up to 1, so brightness is kept: fractions of 0.25
                    // across and 0.5 down give 0.375, 0.125, 0.375 and 0.125.
                    const float w = sx.Weights[size_t(i)] * sy.Weights[size_t(j)];
                    sum[0] += float(qRed(p)) * w;
                    sum[1] += float(qGreen(p)) * w;
                    sum[2] += float(qBlue(p)) * w;
                    sum[3] += float(qAlpha(p)) * w;
                }
            }
            out[x] = qRgba(RoundChannel(sum[0]), RoundChannel(sum[1]), RoundChannel(sum[2]),
                           alpha ? RoundChannel(sum[3]) : 255);
        }
    }
    dest = std::move(result);
}

// source and dest must be different lists, since dest is emptied before source is read.
void ResizePngImageList(const TPngImageList &source, TPngImageList &dest, int width, int height)
{
    dest.SetSize(width, height);
    for (int i = 0; i < source.Count(); ++i) {
        QImage resized;
        // The conversion first lets palette and grey icons through, which ResizePngImage would
        // refuse, and makes the resized icons ARGB32.
        ResizePngImage(StraightCopy(source.Image(i)), resized, width, height);
        dest.Add(resized);
    }
}

void TintPngImage(const QImage &source, QImage &dest, const QColor &color)
{
    // The copy may share its pixels with source until scanLine() detaches it, so source is not
    // changed.
    QImage result = StraightCopy(source);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 1, so darkness runs from 0 for white to 1 for black. A grey of
            // 55 gives 200 / 255 = 0.78, which turns a colour channel of 200 into 157.
            const double darkness = ((255 - qRed(p)) * 0.3 + (255 - qGreen(p)) * 0.59 + (255 - qBlue(p)) * 0.11) / 255;
            line[x] = qRgba(RoundChannel(float(darkness * color.red())), RoundChannel(float(darkness * color.green())),
                            RoundChannel(float(darkness * color.blue())), qAlpha(p));
        }
    }
    dest = std::move(result);
}

void TintPngImageList(const TPngImageList &source, TPngImageList &dest, const QColor &color)
{
    dest.SetSize(source.Width(), source.Height());
    for (int i = 0; i < source.Count(); ++i) {
        QImage tinted;
        TintPngImage(source.Image(i), tinted, color);
        dest.Add(tinted);
    }
}
