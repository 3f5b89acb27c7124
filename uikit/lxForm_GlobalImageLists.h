// The program's four icon sets (general, tab, small information and editor icons), drawn from SVG pictures at
// every size, with their recolouring in the dark colour profile and QIcon access for widgets.
#pragma once

#include "uikit/ovFormBase.h"
#include "uikit/ovPngImageListSize.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <vector>

class QPainter;

// An icon of the manifest (resources/icons/manifest.txt): its name, its picture and the badge drawn in its
// bottom-right quarter. Pictures are "tango/<folder>/<name>", "own/<name>" or "empty", with "~grey" to grey them.
struct TovIconEntry
{
    QString Name;
    QString Picture;
    QString Badge;
};
// The icons of a set of the manifest ("icons", "editor", "tabs", "smallinfo") in index order.
const std::vector<TovIconEntry> &IconManifest(const QString &setName);
// The icon drawn at size x size pixels (premultiplied); a picture that cannot be read draws nothing.
QImage RenderIconEntry(const TovIconEntry &entry, int size);

// The form that holds the lists; made once at start-up (before any icon is drawn) and never shown. Its lists are
// drawn from the pictures on first use of their height; the four sets hold them.
class TFormGlobalImageLists : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormGlobalImageLists(QWidget *owner = nullptr);
    ~TFormGlobalImageLists() override;

    bool WantShadow() const override { return false; }

    TPngImageList GlobalIcons16, GlobalIcons20, GlobalIcons24, GlobalIcons32, GlobalIcons48;
    TPngImageList GlobalTabIcons11, GlobalTabIcons14, GlobalTabIcons24;
    TPngImageList GlobalSmallInfoIcons12, GlobalSmallInfoIcons24;
    TPngImageList GlobalEditorIcons16, GlobalEditorIcons20, GlobalEditorIcons24, GlobalEditorIcons32,
        GlobalEditorIcons48;
    // One 30-pixel picture (the library), in no set.
    TPngImageList Global30x30Icons;
};

extern TFormGlobalImageLists *FormGlobalImageLists;
extern TovPngImageListSize *GlobalIconSet;
extern TovPngImageListSize *GlobalTabIconSet;
extern TovPngImageListSize *GlobalSmallInfoIconSet;
extern TovPngImageListSize *GlobalEditorIconSet;

// The list of a set at height snapped to the set's design sizes (icons: below 20 → 16, below 23 → 20, below 30
// → 24, below 46 → 32, else 48; tab icons: up to 12 → 11, up to 20 → 14, else 24; editor icons as the icons but
// below 19 → 16; small info icons and other sets: height itself).
TPngImageList *GetGlobalImageListAtSize(TovPngImageListSize *set, int height);
// The global set holding list (icons, tab icons, small info icons, editor icons, tested in that order) and the
// list's height; false with null and -1 when none does.
bool FindGlobalIconSet(const TPngImageList *list, TovPngImageListSize *&set, int &height);
// When list belongs to a global set, replaces it by the set's list at MulDiv(height, m, d).
void RescaleImageListRef(TPngImageList *&list, int m, int d);

// A control that draws from an image list; RescaleOwnedImageLists swaps its list on a change of scale.
class IovImageListUser
{
public:
    virtual TPngImageList *ImageList() const = 0;
    virtual void SetImageList(TPngImageList *list) = 0;

protected:
    ~IovImageListUser() = default;
};
// Nothing when m = d; else every image-list user among owner's descendants whose list belongs to a global set
// gets that set's list at MulDiv(height, m, d).
void RescaleOwnedImageLists(QObject *owner, int m, int d);

// The recolouring an icon gets in the dark profile.
struct TovDarkBlend
{
    enum TKind { None, AddColor, ShiftHue } Kind = None;
    QColor Color;
    int FromHue = 0;
    int ToHue = 0;
};
TovDarkBlend CustomDarkBlendFor(const TPngImageList &list, int index);
// Adds alpha/255 x color to every pixel with alpha (premultiplied), each channel kept at most at the alpha.
void AddColorToBitmap(QImage &bitmap, const QColor &color);
// Pixels whose hue (0..240) lies within 2 of fromHue take toHue plus that difference; saturation, lightness and
// alpha stay.
void ShiftHueInBitmap(QImage &bitmap, int fromHue, int toHue);
// Every list's item drawing while the sets exist: in the dark profile (CurrentColorStyle) icons with a recolouring
// are drawn from a cached recoloured copy (at half opacity when disabled), all others as usual.
void DrawPngImageListItemDark(const TPngImageList &list, int index, QPainter &painter, int x, int y, bool enabled);
// How many (list, icon) pairs the dark drawing has looked at (recoloured or not); for tests of the cache.
int DarkDrawingCacheSize();

// A QIcon drawn from a set: the list for the requested size x devicePixelRatio, the disabled look, the dark path.
QIcon GlobalIcon(TovPngImageListSize *set, int index);
