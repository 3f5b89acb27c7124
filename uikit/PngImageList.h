// A list of icons of one size: premultiplied 32-bit images, drawn enabled or in the disabled look.
#pragma once

#include <QImage>
#include <QPixmap>

#include <functional>
#include <vector>

class QPainter;

// How a disabled item is drawn: faded to half opacity and/or turned grey.
enum TPngOption { pngBlendOnDisabled = 0x1, pngGrayscaleOnDisabled = 0x2 };
Q_DECLARE_FLAGS(TPngOptions, TPngOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPngOptions)

// The icons of a list are Width x Height images in QImage::Format_ARGB32_Premultiplied. A list can be filled on
// first use: it is made with its count and a filler that adds the images when one is first needed. Main thread
// only.
class TPngImageList
{
public:
    TPngImageList(int width, int height);
    // A list of count images that filler adds on first use.
    TPngImageList(int width, int height, int count, std::function<void(TPngImageList &)> filler);
    // A list of count images, each made by itemMaker when it is first needed: a window that shows a few icons of a
    // large set never pays for the rest.
    TPngImageList(int width, int height, int count, std::function<QImage(int index)> itemMaker);
    ~TPngImageList();
    TPngImageList(const TPngImageList &) = delete;
    TPngImageList &operator=(const TPngImageList &) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const;
    // Empties the list and takes the new size.
    void SetSize(int width, int height);
    void Clear();
    // Adds a copy in the premultiplied format; returns its index.
    int Add(const QImage &image);
    // The image at index (premultiplied); raises EListError outside the list.
    const QImage &Image(int index) const;
    // True once the images are there (a filler has run, every item is made, or neither was given).
    bool Filled() const { return !FFiller && !FItemMaker; }

    TPngOptions PngOptions = pngBlendOnDisabled | pngGrayscaleOnDisabled;

    // Draws item index with its top-left at (x, y), through DrawItemHook when one is installed (the dark profile's
    // recolouring), else as DrawPngImageListItem does.
    void Draw(QPainter &painter, int x, int y, int index, bool enabled) const;

    // Replaces the drawing of every list's items (installed once at start-up by the global icon sets).
    static std::function<void(const TPngImageList &, int, QPainter &, int, int, bool)> DrawItemHook;
    // Called when a list goes, so that caches keyed by it can forget it.
    static std::function<void(const TPngImageList *)> ListDestroyedHook;

private:
    void EnsureFilled() const;
    void MakeItem(size_t index) const;

    int FWidth;
    int FHeight;
    int FDeclaredCount = 0;
    std::function<void(TPngImageList &)> FFiller;
    std::vector<QImage> FImages;
    // With an item maker, FImages holds every item and FMade tells which are made yet.
    std::function<QImage(int)> FItemMaker;
    std::vector<bool> FMade;
};

// The plain drawing of an item: enabled as it is; disabled greyed and/or at half opacity by the list's options.
void DrawPngImageListItem(const TPngImageList &list, int index, QPainter &painter, int x, int y, bool enabled);
// The disabled look of a premultiplied image under options.
QImage DisabledPngImage(const QImage &image, TPngOptions options);
