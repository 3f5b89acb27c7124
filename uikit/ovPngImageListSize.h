// Icon sets of one set of icons at several heights: the list that fits a height, resampled when no source fits,
// and tinted copies per colour.
#pragma once

#include "platform/Exception.h"
#include "uikit/PngImageList.h"

#include <QColor>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class QWidget;

// Bad construction arguments of an icon set.
LX_DECLARE_EXCEPTION(EovPngImageListSize, Exception);

// Source lists (not owned) entered under their heights; other heights are resampled once and kept.
class TovPngImageListSize
{
public:
    // Raises EovPngImageListSize "SourceLists cannot be empty" for no lists, EListError "Duplicates not allowed"
    // for two lists of one height, EovPngImageListSize "SourceLists must contain lists of equal counts." when the
    // counts differ.
    explicit TovPngImageListSize(const std::vector<TPngImageList *> &sourceLists);

    // size when a source has that height; else a source height a little below it (within 4 above 15, within 2
    // up to 15), so that an icon is drawn a few pixels short rather than resampled; else size itself.
    int SnapSize(int size) const;
    // The source list of that height, else the one of SnapSize(height), else a list resampled to
    // SnapSize(height) from the smallest taller source (the tallest when none is taller), made on first request.
    TPngImageList *GetPngImageListAtSize(int height);
    // Draws item index of the list that fits the control's height at (0, 0).
    void DrawToControlHeight(QPainter &painter, const QWidget &control, int index, bool enabled);
    // Whether the list is one of the source or resampled lists.
    bool GetContainsList(const TPngImageList *list) const;

private:
    std::map<int, TPngImageList *> FSourceSizes;
    std::map<int, std::unique_ptr<TPngImageList>> FResampledSizes;
    std::vector<const TPngImageList *> FContainedLists;
};

// A set with tinted copies: each (colour, height) list is made once from the set's list of that height.
class TovPngImageListSizeColor
{
public:
    explicit TovPngImageListSizeColor(const std::vector<TPngImageList *> &sourceLists);

    int SnapSize(int size) const { return FSourceImageListSize.SnapSize(size); }
    TPngImageList *GetPngImageListAtColorSize(const QColor &color, int height);

private:
    TovPngImageListSize FSourceImageListSize;
    std::map<std::pair<QRgb, int>, std::unique_ptr<TPngImageList>> FColoredSizes;
};
