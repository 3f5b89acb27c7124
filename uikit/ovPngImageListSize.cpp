// Icon sets of one set of icons at several heights, resampled and tinted on demand.
#include "uikit/ovPngImageListSize.h"

#include "platform/StringLists.h"
#include "uikit/ovPngUtils.h"

#include <QWidget>

// The lists are entered under their heights alone, so two of one height clash whatever their
// widths. They must outlive this set, which keeps plain pointers to them. Equal counts keep an
// index valid in whichever list a height leads to.
TovPngImageListSize::TovPngImageListSize(const std::vector<TPngImageList *> &sourceLists)
{
    if (sourceLists.empty())
        throw EovPngImageListSize(QStringLiteral("SourceLists cannot be empty"));
    for (TPngImageList *list : sourceLists) {
        if (!FSourceSizes.emplace(list->Height(), list).second)
            throw EListError(QStringLiteral("Duplicates not allowed"));
        if (list->Count() != sourceLists.front()->Count())
            throw EovPngImageListSize(QStringLiteral("SourceLists must contain lists of equal counts."));
        FContainedLists.push_back(list);
    }
}

// With sources of 16 and 24, size 27 becomes 24 (3 below), while 30 stays 30 because 24 is 6
// below. The nearest smaller source decides, since the others lie farther away still.
int TovPngImageListSize::SnapSize(int size) const
{
    if (FSourceSizes.count(size))
        return size;
    const int tolerance = size > 15 ? 4 : 2;
    // The closest source height below size within the tolerance.
    for (auto it = FSourceSizes.rbegin(); it != FSourceSizes.rend(); ++it) {
        if (it->first < size)
            return size - it->first <= tolerance ? it->first : size;
    }
    return size;
}

TPngImageList *TovPngImageListSize::GetPngImageListAtSize(int height)
{
    const auto exact = FSourceSizes.find(height);
    if (exact != FSourceSizes.end())
        return exact->second;
    const int snapped = SnapSize(height);
    if (const auto source = FSourceSizes.find(snapped); source != FSourceSizes.end())
        return source->second;
    // Here snapped equals height: a height that snapped to a source has returned above.
    if (const auto made = FResampledSizes.find(snapped); made != FResampledSizes.end())
        return made->second.get();
    const auto taller = FSourceSizes.upper_bound(snapped);
    const TPngImageList &from = taller != FSourceSizes.end() ? *taller->second : *FSourceSizes.rbegin()->second;
    auto resampled = std::make_unique<TPngImageList>(snapped, snapped);
    resampled->PngOptions = from.PngOptions;
    ResizePngImageList(from, *resampled, snapped, snapped);
    // Taken before the move empties resampled. The list stays at its address while the map grows,
    // so callers may hold the pointer as long as the set lives.
    TPngImageList *list = resampled.get();
    FResampledSizes.emplace(snapped, std::move(resampled));
    FContainedLists.push_back(list);
    return list;
}

void TovPngImageListSize::DrawToControlHeight(QPainter &painter, const QWidget &control, int index, bool enabled)
{
    GetPngImageListAtSize(control.height())->Draw(painter, 0, 0, index, enabled);
}

// Compares addresses without reading through the pointer, so null simply gives false.
bool TovPngImageListSize::GetContainsList(const TPngImageList *list) const
{
    return std::find(FContainedLists.begin(), FContainedLists.end(), list) != FContainedLists.end();
}

TovPngImageListSizeColor::TovPngImageListSizeColor(const std::vector<TPngImageList *> &sourceLists)
    : FSourceImageListSize(sourceLists)
{
}

TPngImageList *TovPngImageListSizeColor::GetPngImageListAtColorSize(const QColor &color, int height)
{
    const int snapped = SnapSize(height);
    // rgb() drops the alpha, so colours differing in opacity alone share one list, as do heights
    // that snap to the same source.
    const std::pair<QRgb, int> key(color.rgb(), snapped);
    if (const auto found = FColoredSizes.find(key); found != FColoredSizes.end())
        return found->second.get();
    // Snapping again inside changes nothing: a snapped height is a source's or snaps to itself.
    const TPngImageList &source = *FSourceImageListSize.GetPngImageListAtSize(snapped);
    auto tinted = std::make_unique<TPngImageList>(source.Width(), source.Height());
    tinted->PngOptions = source.PngOptions;
    TintPngImageList(source, *tinted, color);
    TPngImageList *list = tinted.get();
    FColoredSizes.emplace(key, std::move(tinted));
    return list;
}
