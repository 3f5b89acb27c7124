// The program's four icon sets, drawn from SVG pictures at every size, with their dark-profile recolouring.
#include "uikit/lxForm_GlobalImageLists.h"

#include "uikit/ovStyleSupport.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <optional>

// Turns a text manifest and SVG pictures into icon lists of several heights, groups the lists of
// one kind into a set, and picks a list from a set by the height wanted. The manifest is read
// once; pictures are rendered when an icon is first drawn. The form's constructor creates the sets
// and installs the drawing hooks, so these pointers are null before it runs and after its
// destructor. In the dark profile the draw hook sends icons through a cache of recoloured copies
// keyed by list address and index.
TFormGlobalImageLists *FormGlobalImageLists = nullptr;
TovPngImageListSize *GlobalIconSet = nullptr;
TovPngImageListSize *GlobalTabIconSet = nullptr;
TovPngImageListSize *GlobalSmallInfoIconSet = nullptr;
TovPngImageListSize *GlobalEditorIconSet = nullptr;

// Outside any namespace: the macro declares the resource's initialiser where it is used.
static void InitIconResources()
{
    // A resource linked in from a static library may have its automatic registration dropped by
    // the linker; this call registers it regardless, and it must come before the first ":/icons"
    // path is opened.
    Q_INIT_RESOURCE(lxIcons);
}

namespace {

using TManifest = std::map<QString, std::vector<TovIconEntry>>;

// Reads lines of the form set|index|name|picture|badge, where a badge of "-" means none. For
// example "tabs|2|find|own/find|-" fills entry 2 of "tabs" without a badge. Blank lines, lines
// starting with "#" and lines without exactly five fields are skipped. If the file cannot be
// opened the manifest is empty, so the lists get a count of 0.
TManifest ReadManifest()
{
    InitIconResources();
    TManifest manifest;
    QFile file(QStringLiteral(":/icons/manifest.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return manifest;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() != 5)
            continue;
        const auto field = [&](int i) { return fields.at(i).trimmed(); };
        std::vector<TovIconEntry> &set = manifest[field(0)];
        const size_t index = field(1).toUInt();
        // Indexes may come in any order: the vector grows to fit, and a number that no line fills
        // keeps an empty entry, which draws nothing. Gaps therefore do not move the icons after
        // them.
        if (set.size() <= index)
            set.resize(index + 1);
        set[index] = {field(2), field(3), field(4) == QLatin1String("-") ? QString() : field(4)};
    }
    return manifest;
}

// The parsed pictures, kept for the process (each is read once).
QSvgRenderer *Picture(const QString &name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> pictures;
    auto found = pictures.find(name);
    if (found == pictures.end())
        found = pictures.insert(name, std::make_shared<QSvgRenderer>(QStringLiteral(":/icons/%1.svg").arg(name)));
    // A picture that failed to load stays in the table as an invalid renderer, so it is not read
    // again and callers get null for it.
    return found.value()->isValid() ? found.value().get() : nullptr;
}

// The weights 11, 16 and 5 add up to 32, so white stays white and no result exceeds the largest
// channel. That also keeps premultiplied pixels valid, since grey cannot rise above the alpha. For
// example (200, 100, 0) gives 3800 / 32 = 118.
void ToGrey(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int grey = (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
}

void DrawPicture(QPainter &painter, const QString &picture, const QRect &area)
{
    QString name = picture;
    const bool grey = name.endsWith(QLatin1String("~grey"));
    if (grey)
        name.chop(5);
    if (name.isEmpty() || name == QLatin1String("empty"))
        return;
    QSvgRenderer *renderer = Picture(name);
    if (!renderer)
        return;
    if (!grey) {
        renderer->render(&painter, area);
        return;
    }
    // Greying works on whole pixels, so the picture is drawn on a layer of its own first. Done on
    // the target, it would also grey what is already there, such as the main picture beneath a
    // grey badge.
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        // The inner block ends this painter before ToGrey writes to the pixels of the same image.
        renderer->render(&layerPainter, QRectF(QPointF(0, 0), area.size()));
    }
    ToGrey(layer);
    painter.drawImage(area.topLeft(), layer);
}

// Makes the icons of a manifest set at a list's height, one by one as they are first drawn: rendering a whole set
// from its pictures costs tens of milliseconds, and a window shows few of them.
std::function<QImage(int)> Filler(const QString &setName, int height)
{
    // The name and height are captured by value because the list calls this long after the
    // constructor's arguments are gone. The lists take their count from the same manifest, so an
    // index below that count is valid for at().
    return [setName, height](int index) { return RenderIconEntry(IconManifest(setName).at(size_t(index)), height); };
}

int ManifestCount(const QString &setName)
{
    return int(IconManifest(setName).size());
}

// The dark-profile cache: (list, index) → recoloured copy, or none when the icon keeps its colours.
std::map<std::pair<const TPngImageList *, int>, std::optional<QImage>> &DarkCache()
{
    static std::map<std::pair<const TPngImageList *, int>, std::optional<QImage>> cache;
    return cache;
}

// The cache is keyed by address, so entries must go with their list; a later list at the same
// address would otherwise be drawn with the old list's pictures.
void ForgetList(const TPngImageList *list)
{
    auto &cache = DarkCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->first.first == list)
            it = cache.erase(it);
        else
            ++it;
    }
}

// Chooses a design height, which may be above or below the one asked for: 36 gives 32, but 30 also
// gives 32. At 19 the general icons drop to 16 while the editor icons take 20. Sets are told apart
// by pointer, so this depends on the global pointers being assigned.
int SnapToRule(TovPngImageListSize *set, int height)
{
    if (set == GlobalIconSet || set == GlobalEditorIconSet) {
        const int smallest = set == GlobalIconSet ? 20 : 19;
        if (height < smallest)
            return 16;
        if (height < 23)
            return 20;
        if (height < 30)
            return 24;
        if (height < 46)
            return 32;
        return 48;
    }
    if (set == GlobalTabIconSet)
        return height <= 12 ? 11 : height <= 20 ? 14 : 24;
    return height;
}

bool InSet(TovPngImageListSize *set, const TPngImageList &list)
{
    return set && set->GetContainsList(&list);
}

// Picks the list when the icon is painted, so one QIcon serves all sizes and follows the current
// colour profile. It holds the set without owning it, so such an icon must not be painted once the
// form has deleted the sets.
class TGlobalIconEngine : public QIconEngine
{
public:
    TGlobalIconEngine(TovPngImageListSize *set, int index) : FSet(set), FIndex(index) {}

    QIconEngine *clone() const override { return new TGlobalIconEngine(FSet, FIndex); }
    QString key() const override { return QStringLiteral("lectrix-global-icon"); }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        QPixmap result(size);
        result.fill(Qt::transparent);
        const int height = std::min(size.width(), size.height());
        if (!FSet || height <= 0)
            return result;
        const TPngImageList *list = GetGlobalImageListAtSize(FSet, height);
        if (FIndex < 0 || FIndex >= list->Count())
            return result;
        QPainter painter(&result);
        // A list a few pixels short of the size (snapped) is centred.
        list->Draw(painter, (size.width() - list->Width()) / 2, (size.height() - list->Height()) / 2, FIndex,
                   mode != QIcon::Disabled);
        return result;
    }

    // size is in device pixels already (the logical size times scale).
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The ratio tells Qt that these are device pixels. A 16-pixel icon at scale 1.5 arrives
        // here as 24, is drawn from the 24-pixel list and still takes up 16 logical pixels.
        QPixmap result = pixmap(size, mode, state);
        result.setDevicePixelRatio(scale);
        return result;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qreal(1);
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

private:
    TovPngImageListSize *FSet;
    int FIndex;
};

} // namespace

// The first call reads the manifest and later calls share it. The returned reference stays valid
// for the rest of the process, also for an unknown set name, which yields the shared empty vector.
const std::vector<TovIconEntry> &IconManifest(const QString &setName)
{
    static const TManifest manifest = ReadManifest();
    static const std::vector<TovIconEntry> none;
    const auto found = manifest.find(setName);
    return found == manifest.end() ? none : found->second;
}

QImage RenderIconEntry(const TovIconEntry &entry, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawPicture(painter, entry.Picture, QRect(0, 0, size, size));
    if (!entry.Badge.isEmpty()) {
        const int half = size / 2;
        // Using size - half rather than half lets the badge reach the edge at odd sizes: at 11 it
        // starts at 5 and is 6 wide.
        DrawPicture(painter, entry.Badge, QRect(half, half, size - half, size - half));
    }
    return image;
}

// Asking for the counts reads the manifest here, while the pictures wait for the first drawing.
// The sets store pointers to this form's member lists, so the form must outlive all use of the
// sets.
TFormGlobalImageLists::TFormGlobalImageLists(QWidget *owner)
    : TovForm_Base(owner),
      GlobalIcons16(16, 16, ManifestCount(QStringLiteral("icons")), Filler(QStringLiteral("icons"), 16)),
      GlobalIcons20(20, 20, ManifestCount(QStringLiteral("icons")), Filler(QStringLiteral("icons"), 20)),
      GlobalIcons24(24, 24, ManifestCount(QStringLiteral("icons")), Filler(QStringLiteral("icons"), 24)),
      GlobalIcons32(32, 32, ManifestCount(QStringLiteral("icons")), Filler(QStringLiteral("icons"), 32)),
      GlobalIcons48(48, 48, ManifestCount(QStringLiteral("icons")), Filler(QStringLiteral("icons"), 48)),
      GlobalTabIcons11(11, 11, ManifestCount(QStringLiteral("tabs")), Filler(QStringLiteral("tabs"), 11)),
      GlobalTabIcons14(14, 14, ManifestCount(QStringLiteral("tabs")), Filler(QStringLiteral("tabs"), 14)),
      GlobalTabIcons24(24, 24, ManifestCount(QStringLiteral("tabs")), Filler(QStringLiteral("tabs"), 24)),
      GlobalSmallInfoIcons12(12, 12, ManifestCount(QStringLiteral("smallinfo")),
                             Filler(QStringLiteral("smallinfo"), 12)),
      GlobalSmallInfoIcons24(24, 24, ManifestCount(QStringLiteral("smallinfo")),
                             Filler(QStringLiteral("smallinfo"), 24)),
      GlobalEditorIcons16(16, 16, ManifestCount(QStringLiteral("editor")), Filler(QStringLiteral("editor"), 16)),
      GlobalEditorIcons20(20, 20, ManifestCount(QStringLiteral("editor")), Filler(QStringLiteral("editor"), 20)),
      GlobalEditorIcons24(24, 24, ManifestCount(QStringLiteral("editor")), Filler(QStringLiteral("editor"), 24)),
      GlobalEditorIcons32(32, 32, ManifestCount(QStringLiteral("editor")), Filler(QStringLiteral("editor"), 32)),
      GlobalEditorIcons48(48, 48, ManifestCount(QStringLiteral("editor")), Filler(QStringLiteral("editor"), 48)),
      Global30x30Icons(30, 30, 1, [](TPngImageList &list) {
          list.Add(RenderIconEntry({QStringLiteral("library"), QStringLiteral("own/library"), QString()}, 30));
      })
{
    Global30x30Icons.PngOptions = {};
    GlobalIconSet =
        new TovPngImageListSize({&GlobalIcons16, &GlobalIcons20, &GlobalIcons24, &GlobalIcons32, &GlobalIcons48});
    GlobalTabIconSet = new TovPngImageListSize({&GlobalTabIcons11, &GlobalTabIcons14, &GlobalTabIcons24});
    GlobalSmallInfoIconSet = new TovPngImageListSize({&GlobalSmallInfoIcons12, &GlobalSmallInfoIcons24});
    GlobalEditorIconSet = new TovPngImageListSize(
        {&GlobalEditorIcons16, &GlobalEditorIcons20, &GlobalEditorIcons24, &GlobalEditorIcons32, &GlobalEditorIcons48});
    FormGlobalImageLists = this;
    // The hooks are static and so apply to lists outside the four sets too; the dark drawing hands
    // those on to the usual drawing.
    TPngImageList::DrawItemHook = DrawPngImageListItemDark;
    TPngImageList::ListDestroyedHook = ForgetList;
}

// The draw hook goes first, so nothing is drawn through the sets while they are deleted.
// ListDestroyedHook stays installed because the member lists are destroyed after this body and
// their cache entries still have to go.
TFormGlobalImageLists::~TFormGlobalImageLists()
{
    TPngImageList::DrawItemHook = nullptr;
    for (TovPngImageListSize **set :
         {&GlobalIconSet, &GlobalTabIconSet, &GlobalSmallInfoIconSet, &GlobalEditorIconSet}) {
        delete *set;
        *set = nullptr;
    }
    if (FormGlobalImageLists == this)
        FormGlobalImageLists = nullptr;
}

TPngImageList *GetGlobalImageListAtSize(TovPngImageListSize *set, int height)
{
    return set ? set->GetPngImageListAtSize(SnapToRule(set, height)) : nullptr;
}

bool FindGlobalIconSet(const TPngImageList *list, TovPngImageListSize *&set, int &height)
{
    for (TovPngImageListSize *candidate :
         {GlobalIconSet, GlobalTabIconSet, GlobalSmallInfoIconSet, GlobalEditorIconSet}) {
        if (list && candidate && candidate->GetContainsList(list)) {
            set = candidate;
            height = list->Height();
            return true;
        }
    }
    set = nullptr;
    height = -1;
    return false;
}

// Scales from the height of the list itself and then snaps: a 16-pixel list with m = 144 and d =
// 96 becomes the 24-pixel one, and a 20-pixel list asks for 30 and gets 32. A list outside the
// global sets, or null, is left unchanged.
void RescaleImageListRef(TPngImageList *&list, int m, int d)
{
    TovPngImageListSize *set = nullptr;
    int height = -1;
    if (FindGlobalIconSet(list, set, height))
        list = GetGlobalImageListAtSize(set, MulDiv(height, m, d));
}

void RescaleOwnedImageLists(QObject *owner, int m, int d)
{
    if (m == d || !owner)
        return;
    for (QObject *child : owner->findChildren<QObject *>()) {
        // IovImageListUser is not a QObject, so a dynamic_cast across to it finds the controls
        // that implement it. The search covers descendants at any depth but not owner itself.
        auto *user = dynamic_cast<IovImageListUser *>(child);
        if (!user)
            continue;
        TPngImageList *list = user->ImageList();
        RescaleImageListRef(list, m, d);
        if (list != user->ImageList())
            user->SetImageList(list);
    }
}

// The case numbers are icon indexes in the manifest, the same at every height of a set. Moving an
// icon to another index there means changing its number here as well. An icon not named here gets
// Kind None and keeps its colours.
TovDarkBlend CustomDarkBlendFor(const TPngImageList &list, int index)
{
    const auto add = [](int r, int g, int b) { return TovDarkBlend{TovDarkBlend::AddColor, QColor(r, g, b), 0, 0}; };
    // Hues run from 0 to 240 here, so 140 is 210 degrees, a blue, and 39 is about 58 degrees, a
    // yellow.
    const TovDarkBlend shiftLinkHue{TovDarkBlend::ShiftHue, QColor(), 140, 39};
    if (InSet(GlobalIconSet, list)) {
        switch (index) {
        case 43:
        case 44:
            return add(16, 68, 1);
        case 57:
            return add(5, 34, 5);
        case 128:
            return add(83, 163, 213);
        case 0:
        case 21:
        case 22:
        case 23:
        case 40:
        case 41:
        case 42:
        case 47:
        case 52:
        case 84:
        case 111:
            return shiftLinkHue;
        default:
            return {};
        }
    }
    if (InSet(GlobalEditorIconSet, list)) {
        if ((index >= 10 && index <= 20) || index == 23 || index == 25 || (index >= 40 && index <= 42))
            return add(5, 51, 5);
        if (index == 24)
            return add(80, 128, 80);
        return {};
    }
    if (InSet(GlobalTabIconSet, list) && index == 0)
        return shiftLinkHue;
    return {};
}

// Scales the added colour by the pixel's alpha, as premultiplied channels require, so soft edges
// gain less than solid areas. With alpha 128 an added 68 becomes 34; a channel at 100 would reach
// 134 and is held at 128.
void AddColorToBitmap(QImage &bitmap, const QColor &color)
{
    if (bitmap.format() != QImage::Format_ARGB32_Premultiplied)
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            const double g = a / 255.0;
            // Premultiplied: a channel above the alpha would no longer be a colour, so it stops there.
            const auto channel = [&](int value, int added) {
                return std::min(value + static_cast<int>(std::nearbyint(g * added)), a);
            };
            line[x] = qRgba(channel(qRed(p), color.red()), channel(qGreen(p), color.green()),
                            channel(qBlue(p), color.blue()), a);
        }
    }
}

// Works on straight alpha, because premultiplied channels would make half-transparent pixels look
// darker than their real colour. With fromHue 140 and toHue 39, hues 138 to 142 match and 141
// becomes 40, which keeps small differences in shade.
void ShiftHueInBitmap(QImage &bitmap, int fromHue, int toHue)
{
    QImage straight = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0)
                continue;
            int hue = 0, saturation = 0, lightness = 0;
            ColorToHSL240(QColor::fromRgb(p), hue, saturation, lightness);
            const int difference = hue - fromHue;
            if (difference < -2 || difference > 2)
                continue;
            const QColor shifted = HSL240ToColor(toHue + difference, saturation, lightness);
            line[x] = qRgba(shifted.red(), shifted.green(), shifted.blue(), qAlpha(p));
        }
    }
    bitmap = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void DrawPngImageListItemDark(const TPngImageList &list, int index, QPainter &painter, int x, int y, bool enabled)
{
    // An index out of range goes to the usual drawing as well, so it never reaches the cache or
    // list.Image.
    if (CurrentColorStyle != cpsDark || index < 0 || index >= list.Count()) {
        DrawPngImageListItem(list, index, painter, x, y, enabled);
        return;
    }
    auto &cache = DarkCache();
    const auto key = std::make_pair(&list, index);
    auto found = cache.find(key);
    if (found == cache.end()) {
        std::optional<QImage> recoloured;
        const TovDarkBlend blend = CustomDarkBlendFor(list, index);
        if (blend.Kind != TovDarkBlend::None) {
            // QImage shares its pixels until one copy is written to, so recolouring this copy
            // leaves the list's own picture intact for the other profiles.
            QImage bitmap = list.Image(index);
            if (blend.Kind == TovDarkBlend::AddColor)
                AddColorToBitmap(bitmap, blend.Color);
            else
                ShiftHueInBitmap(bitmap, blend.FromHue, blend.ToHue);
            recoloured = std::move(bitmap);
        }
        // An icon without recolouring is stored too, as an empty optional, so the choice is made
        // once per list and index. Entries survive a change of profile and are used again when the
        // dark one returns.
        found = cache.emplace(key, std::move(recoloured)).first;
    }
    if (!found->second) {
        DrawPngImageListItem(list, index, painter, x, y, enabled);
        return;
    }
    const qreal opacity = painter.opacity();
    // Multiplies into the painter's own opacity instead of replacing it: 0.5 becomes about 0.25.
    // The old value is put back below because the painter belongs to the caller. Without
    // pngBlendOnDisabled, a disabled recoloured icon looks the same as an enabled one.
    if (!enabled && list.PngOptions.testFlag(pngBlendOnDisabled))
        painter.setOpacity(opacity * 127 / 255);
    painter.drawImage(QPoint(x, y), *found->second);
    painter.setOpacity(opacity);
}

int DarkDrawingCacheSize()
{
    return int(DarkCache().size());
}

// QIcon takes ownership of the engine. The index is checked at painting time, and a null set or a
// bad index gives a transparent picture.
QIcon GlobalIcon(TovPngImageListSize *set, int index)
{
    return QIcon(new TGlobalIconEngine(set, index));
}
