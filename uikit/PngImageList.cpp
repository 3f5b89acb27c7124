// A list of icons of one size: premultiplied 32-bit images, drawn enabled or in the disabled look.
#include "uikit/PngImageList.h"

#include "platform/StringLists.h"

#include <QPainter>

// Holds icons that are added directly, supplied by one filler, or made one at a time by an item
// maker. Count answers without building anything, Image builds what it has to return, and Add
// first completes pending work so that the new index follows the existing items. Draw hands over
// to the shared hook when one is set; the plain drawing takes its pixels from Image and alters a
// copy for the disabled look.
std::function<void(const TPngImageList &, int, QPainter &, int, int, bool)> TPngImageList::DrawItemHook;
std::function<void(const TPngImageList *)> TPngImageList::ListDestroyedHook;

TPngImageList::TPngImageList(int width, int height) : FWidth(width), FHeight(height)
{
}

TPngImageList::TPngImageList(int width, int height, int count, std::function<void(TPngImageList &)> filler)
    : FWidth(width), FHeight(height), FDeclaredCount(count), FFiller(std::move(filler))
{
}

// FMade takes its size from FImages, so FImages has to stay declared before it in the class. A
// negative count gives an empty list.
TPngImageList::TPngImageList(int width, int height, int count, std::function<QImage(int index)> itemMaker)
    : FWidth(width), FHeight(height), FImages(size_t(std::max(count, 0))), FItemMaker(std::move(itemMaker)),
      FMade(FImages.size(), false)
{
}

TPngImageList::~TPngImageList()
{
    if (ListDestroyedHook)
        ListDestroyedHook(this);
}

int TPngImageList::Count() const
{
    // While a filler is pending FImages is still empty, so the declared count answers; an item
    // maker's list has its full size from the start.
    return FFiller ? FDeclaredCount : int(FImages.size());
}

// Only logically const: the list makes its items as they are first asked for.
void TPngImageList::MakeItem(size_t index) const
{
    auto &self = const_cast<TPngImageList &>(*this);
    self.FImages[index] = FItemMaker(int(index)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    self.FMade[index] = true;
}

void TPngImageList::EnsureFilled() const
{
    // Completing the items and dropping the maker turns this into a plain list, so FMade need not
    // grow with later additions.
    if (FItemMaker) {
        for (size_t i = 0; i < FImages.size(); ++i)
            if (!FMade[i])
                MakeItem(i);
        auto &self = const_cast<TPngImageList &>(*this);
        self.FItemMaker = nullptr;
        self.FMade.clear();
    }
    if (!FFiller)
        return;
    // A filler runs once; the list is only logically const while it fills itself.
    auto &self = const_cast<TPngImageList &>(*this);
    // The filler leaves the member before it runs: it calls Add, which comes back here, and a
    // filler still in place would be started again without end.
    const std::function<void(TPngImageList &)> filler = std::move(self.FFiller);
    self.FFiller = nullptr;
    filler(self);
}

void TPngImageList::SetSize(int width, int height)
{
    FWidth = width;
    FHeight = height;
    Clear();
}

void TPngImageList::Clear()
{
    FFiller = nullptr;
    FItemMaker = nullptr;
    FMade.clear();
    FDeclaredCount = 0;
    FImages.clear();
}

int TPngImageList::Add(const QImage &image)
{
    EnsureFilled();
    FImages.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return int(FImages.size()) - 1;
}

const QImage &TPngImageList::Image(int index) const
{
    // With an item maker only the requested item is made; EnsureFilled would make them all.
    if (!FItemMaker)
        EnsureFilled();
    if (index < 0 || index >= int(FImages.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    if (FItemMaker && !FMade[size_t(index)])
        MakeItem(size_t(index));
    return FImages[size_t(index)];
}

void TPngImageList::Draw(QPainter &painter, int x, int y, int index, bool enabled) const
{
    if (DrawItemHook)
        DrawItemHook(*this, index, painter, x, y, enabled);
    else
        DrawPngImageListItem(*this, index, painter, x, y, enabled);
}

QImage DisabledPngImage(const QImage &image, TPngOptions options)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            QRgb p = line[x];
            int a = qAlpha(p), r = qRed(p), g = qGreen(p), b = qBlue(p);
            // The weights add up to 32, so grey stays within the largest channel and thus within
            // alpha: 200, 100, 40 give 4000 / 32 = 125.
            if (options.testFlag(pngGrayscaleOnDisabled))
                r = g = b = (r * 11 + g * 16 + b * 5) / 32;
            if (options.testFlag(pngBlendOnDisabled)) {
                // Premultiplied colours may not exceed their alpha, so all four values are halved
                // together: alpha 255 with grey 125 becomes 127 with 62.
                a /= 2;
                r /= 2;
                g /= 2;
                b /= 2;
            }
            line[x] = qRgba(r, g, b, a);
        }
    }
    return result;
}

void DrawPngImageListItem(const TPngImageList &list, int index, QPainter &painter, int x, int y, bool enabled)
{
    // An index outside the list draws nothing, where Image would throw.
    if (index < 0 || index >= list.Count())
        return;
    const QImage &image = list.Image(index);
    painter.drawImage(QPoint(x, y), enabled ? image : DisabledPngImage(image, list.PngOptions));
}
