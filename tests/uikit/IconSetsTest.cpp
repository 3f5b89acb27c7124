// Tests of the icon lists: resizing and tinting, the sized sets and their snapping, the four global sets with their
// rules, the dark recolouring with its cache, and QIcon access.
#include "platform/StringLists.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovPngUtils.h"
#include "uikit/ovStyleSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QImage Filled(int size, QColor color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

std::unique_ptr<TPngImageList> ListOf(int size, int count = 2)
{
    auto list = std::make_unique<TPngImageList>(size, size);
    for (int i = 0; i < count; ++i)
        list->Add(Filled(size, QColor(10 * i, 100, 200)));
    return list;
}

// The four global sets for the life of a test, in the light profile unless a test switches.
struct TGlobalSets
{
    TFormGlobalImageLists Form;
    ~TGlobalSets() { CurrentColorStyle = cpsLight; }
};

QImage Drawn(const TPngImageList &list, int index, bool enabled)
{
    QImage image(list.Width(), list.Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    list.Draw(painter, 0, 0, index, enabled);
    painter.end();
    return image;
}

bool HasPixels(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(PngImageLists, SetsSnapSmallDifferencesAndResampleTheRest)
{
    std::vector<std::unique_ptr<TPngImageList>> lists;
    std::vector<TPngImageList *> sources;
    for (int size : {16, 20, 24, 32, 48}) {
        lists.push_back(ListOf(size));
        sources.push_back(lists.back().get());
    }
    TovPngImageListSize set(sources);
    const std::vector<std::pair<int, int>> snaps = {{16, 16}, {22, 20}, {27, 24}, {40, 40}, {60, 60}, {17, 16}};
    for (const auto &[size, snapped] : snaps)
        EXPECT_EQ(set.SnapSize(size), snapped) << size;
    EXPECT_EQ(set.GetPngImageListAtSize(22), sources[1]);
    EXPECT_EQ(set.GetPngImageListAtSize(27), sources[2]);
    TPngImageList *forty = set.GetPngImageListAtSize(40);
    EXPECT_EQ(forty->Height(), 40);
    EXPECT_EQ(forty->Count(), 2);
    EXPECT_EQ(set.GetPngImageListAtSize(40), forty) << "made once";
    EXPECT_TRUE(set.GetContainsList(forty));
    EXPECT_EQ(set.GetPngImageListAtSize(60)->Height(), 60);
    // Made from the 48 list: the colour of its pixels survives the bilinear resampling of a flat image.
    EXPECT_EQ(QColor(forty->Image(1).pixel(20, 20)), QColor(10, 100, 200));

    auto eleven = ListOf(11), fourteen = ListOf(14), twentyFour = ListOf(24);
    TovPngImageListSize small({eleven.get(), fourteen.get(), twentyFour.get()});
    EXPECT_EQ(small.SnapSize(14), 14);
    EXPECT_EQ(small.SnapSize(13), 11) << "tolerance 2 below 16";
    EXPECT_EQ(small.SnapSize(17), 14) << "tolerance 4 above 15";
    EXPECT_EQ(small.SnapSize(19), 19);
}

TEST(PngImageLists, BadSetsAreRefused)
{
    auto a = ListOf(16), b = ListOf(16), c = ListOf(20, 3);
    EXPECT_THROW(TovPngImageListSize({}), EovPngImageListSize);
    EXPECT_THROW(TovPngImageListSize({a.get(), b.get()}), EListError);
    try {
        TovPngImageListSize({a.get(), c.get()});
        FAIL();
    } catch (const EovPngImageListSize &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SourceLists must contain lists of equal counts."));
    }
}

TEST(PngImageLists, ResizingAndTintingPixels)
{
    QImage palette(4, 4, QImage::Format_Indexed8);
    palette.setColorCount(1);
    palette.fill(0);
    QImage out;
    try {
        ResizePngImage(palette, out, 8, 8);
        FAIL();
    } catch (const EovPngImage &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
    }
    // A one-pixel source is sampled only where it is.
    ResizePngImage(Filled(1, QColor(200, 40, 90, 128)), out, 5, 5);
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(out.pixel(x, y), qRgba(200, 40, 90, 128)) << x << "," << y;
    }
    // Shrinking by a factor that float rounding puts at the last column.
    QImage stripes(7, 1, QImage::Format_RGB32);
    for (int x = 0; x < 7; ++x)
        stripes.setPixel(x, 0, qRgb(x * 30, 0, 0));
    ResizePngImage(stripes, out, 3, 1);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(qRed(out.pixel(2, 0)), 140) << "two thirds of the way from column 4 to column 5";

    QImage tinted;
    TintPngImage(Filled(2, Qt::black), tinted, QColor(10, 120, 250));
    EXPECT_EQ(tinted.pixel(1, 1), qRgb(10, 120, 250));
    TintPngImage(Filled(2, QColor(255, 255, 255, 77)), tinted, QColor(10, 120, 250));
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(0, 0, 0, 77));
}

// A list made item by item makes only the items drawn; an added image follows all of them.
TEST(PngImageLists, ItemsAreMadeWhenFirstAsked)
{
    std::vector<int> made;
    TPngImageList list(8, 8, 4, [&made](int index) {
        made.push_back(index);
        return Filled(8, QColor(50 * index, 0, 0));
    });
    EXPECT_EQ(list.Count(), 4);
    EXPECT_FALSE(list.Filled());
    EXPECT_EQ(QColor(list.Image(2).pixel(0, 0)).red(), 100);
    EXPECT_EQ(QColor(list.Image(2).pixel(0, 0)).red(), 100);
    EXPECT_TRUE(HasPixels(Drawn(list, 3, true)));
    EXPECT_EQ(made, (std::vector<int>{2, 3}));
    EXPECT_THROW(list.Image(4), EListError);
    EXPECT_EQ(list.Add(Filled(8, Qt::blue)), 4);
    EXPECT_EQ(made, (std::vector<int>{2, 3, 0, 1}));
    EXPECT_TRUE(list.Filled());
    EXPECT_EQ(QColor(list.Image(1).pixel(0, 0)).red(), 50);
    EXPECT_EQ(list.Image(4).pixel(0, 0), QColor(Qt::blue).rgba());
}

TEST(GlobalIconSets, ManifestNamesAndCounts)
{
    struct TCase
    {
        const char *Set;
        size_t Count;
        int Index;
        const char *Name;
    };
    const std::vector<TCase> cases = {{"icons", 130, 57, "gear"},
                                      {"icons", 130, 128, "light_mode"},
                                      {"icons", 130, 120, "concordance view"},
                                      {"editor", 43, 24, "horizontal-bar"},
                                      {"tabs", 3, 0, "edit"},
                                      {"smallinfo", 4, 2, "check"}};
    for (const TCase &c : cases) {
        const std::vector<TovIconEntry> &set = IconManifest(QLatin1String(c.Set));
        ASSERT_EQ(set.size(), c.Count) << c.Set;
        EXPECT_EQ(set[size_t(c.Index)].Name, QLatin1String(c.Name)) << c.Set;
        for (const TovIconEntry &entry : set)
            EXPECT_FALSE(entry.Name.isEmpty()) << c.Set;
    }
}

TEST(GlobalIconSets, EveryIconRendersAtEveryDesignHeight)
{
    TGlobalSets sets;
    TFormGlobalImageLists &f = sets.Form;
    const std::vector<std::pair<const char *, std::vector<TPngImageList *>>> lists = {
        {"icons", {&f.GlobalIcons16, &f.GlobalIcons20, &f.GlobalIcons24, &f.GlobalIcons32, &f.GlobalIcons48}},
        {"editor",
         {&f.GlobalEditorIcons16, &f.GlobalEditorIcons20, &f.GlobalEditorIcons24, &f.GlobalEditorIcons32,
          &f.GlobalEditorIcons48}},
        {"tabs", {&f.GlobalTabIcons11, &f.GlobalTabIcons14, &f.GlobalTabIcons24}},
        {"smallinfo", {&f.GlobalSmallInfoIcons12, &f.GlobalSmallInfoIcons24}},
    };
    for (const auto &[setName, setLists] : lists) {
        const std::vector<TovIconEntry> &entries = IconManifest(QLatin1String(setName));
        for (TPngImageList *list : setLists) {
            ASSERT_EQ(list->Count(), int(entries.size()));
            for (int i = 0; i < list->Count(); ++i) {
                const QImage &image = list->Image(i);
                EXPECT_EQ(image.size(), QSize(list->Height(), list->Height()));
                EXPECT_EQ(HasPixels(image), entries[size_t(i)].Picture != QLatin1String("empty"))
                    << setName << " " << qPrintable(entries[size_t(i)].Name) << " at " << list->Height();
            }
        }
    }
    EXPECT_TRUE(HasPixels(f.Global30x30Icons.Image(0)));
}

TEST(GlobalIconSets, HeightsFollowEachSetsRule)
{
    TGlobalSets sets;
    TFormGlobalImageLists &f = sets.Form;
    // A form at 144 DPI asks for 24 x 1.5 = 36, at 120 DPI for 30.
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalIconSet, 36), &f.GlobalIcons32);
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalIconSet, 30), &f.GlobalIcons32);
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalIconSet, 24), &f.GlobalIcons24);
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalIconSet, 19), &f.GlobalIcons16);
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalEditorIconSet, 19), &f.GlobalEditorIcons20);
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalIconSet, 64), &f.GlobalIcons48);
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalTabIconSet, 13), &f.GlobalTabIcons14);
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalTabIconSet, 12), &f.GlobalTabIcons11);
    TPngImageList *eighteen = GetGlobalImageListAtSize(GlobalSmallInfoIconSet, 18);
    EXPECT_EQ(eighteen->Height(), 18) << "resampled from the 24 list";
    EXPECT_EQ(GetGlobalImageListAtSize(GlobalSmallInfoIconSet, 18), eighteen);

    TovPngImageListSize *set = nullptr;
    int height = 0;
    EXPECT_TRUE(FindGlobalIconSet(eighteen, set, height));
    EXPECT_EQ(set, GlobalSmallInfoIconSet);
    EXPECT_EQ(height, 18);
    TPngImageList *list = &f.GlobalIcons16;
    RescaleImageListRef(list, 96, 96);
    EXPECT_EQ(list, &f.GlobalIcons16);
    RescaleImageListRef(list, 144, 96);
    EXPECT_EQ(list, &f.GlobalIcons24);
    auto own = ListOf(16);
    TPngImageList *ownList = own.get();
    RescaleImageListRef(ownList, 144, 96);
    EXPECT_EQ(ownList, own.get()) << "a list from no global set stays";
    EXPECT_FALSE(FindGlobalIconSet(own.get(), set, height));
    EXPECT_EQ(height, -1);
}

TEST(GlobalIconSets, RecolouringsOnSyntheticPixels)
{
    QImage light(2, 1, QImage::Format_ARGB32_Premultiplied);
    light.setPixel(0, 0, qRgba(240, 250, 230, 255));
    light.setPixel(1, 0, qRgba(60, 20, 10, 128)); // premultiplied
    AddColorToBitmap(light, QColor(16, 68, 1));
    EXPECT_EQ(light.pixel(0, 0), qRgba(255, 255, 231, 255)) << "kept at the alpha, not wrapped to dark";
    EXPECT_EQ(light.pixel(1, 0), qRgba(68, 54, 11, 128));

    QImage hues(3, 1, QImage::Format_ARGB32);
    hues.setPixel(0, 0, HSL240ToColor(140, 150, 100).rgb());
    hues.setPixel(1, 0, HSL240ToColor(141, 150, 100).rgb());
    hues.setPixel(2, 0, HSL240ToColor(130, 150, 100).rgb());
    const QRgb untouched = hues.pixel(2, 0);
    ShiftHueInBitmap(hues, 140, 39);
    int h = 0, s = 0, l = 0;
    ColorToHSL240(QColor(hues.pixel(0, 0)), h, s, l);
    EXPECT_NEAR(h, 39, 1);
    EXPECT_NEAR(l, 100, 1);
    ColorToHSL240(QColor(hues.pixel(1, 0)), h, s, l);
    EXPECT_NEAR(h, 40, 1);
    EXPECT_EQ(hues.pixel(2, 0), untouched);
}

TEST(GlobalIconSets, TheDarkProfileRecoloursFromACache)
{
    TGlobalSets sets;
    TFormGlobalImageLists &f = sets.Form;
    const int gear = 57, bible = 29;
    EXPECT_EQ(CustomDarkBlendFor(f.GlobalIcons20, gear).Kind, TovDarkBlend::AddColor);
    EXPECT_EQ(CustomDarkBlendFor(f.GlobalIcons20, 0).Kind, TovDarkBlend::ShiftHue);
    EXPECT_EQ(CustomDarkBlendFor(f.GlobalIcons20, bible).Kind, TovDarkBlend::None);
    EXPECT_EQ(CustomDarkBlendFor(f.GlobalEditorIcons20, 24).Color, QColor(80, 128, 80));
    EXPECT_EQ(CustomDarkBlendFor(f.GlobalTabIcons11, 0).Kind, TovDarkBlend::ShiftHue);

    const QImage lightGear = Drawn(f.GlobalIcons20, gear, true);
    EXPECT_EQ(lightGear, f.GlobalIcons20.Image(gear)) << "the light profile draws icons as they are";
    CurrentColorStyle = cpsDark;
    const int before = DarkDrawingCacheSize();
    const QImage darkGear = Drawn(f.GlobalIcons20, gear, true);
    EXPECT_NE(darkGear, lightGear);
    EXPECT_EQ(DarkDrawingCacheSize(), before + 1);
    EXPECT_EQ(Drawn(f.GlobalIcons20, gear, true), darkGear);
    EXPECT_EQ(DarkDrawingCacheSize(), before + 1) << "the recoloured copy is reused";
    EXPECT_EQ(Drawn(f.GlobalIcons20, bible, true), f.GlobalIcons20.Image(bible));
    EXPECT_EQ(DarkDrawingCacheSize(), before + 2);

    const QImage disabled = Drawn(f.GlobalIcons20, gear, false);
    for (const QPoint p : {QPoint(10, 10), QPoint(3, 10), QPoint(10, 3)}) {
        const int alpha = qAlpha(darkGear.pixel(p));
        if (alpha > 0) {
            EXPECT_NEAR(qAlpha(disabled.pixel(p)), alpha * 127 / 255, 1) << p.x() << "," << p.y();
        }
    }
}

TEST(GlobalIconSets, IconsForWidgetsPickTheListForSizeAndScale)
{
    TGlobalSets sets;
    TFormGlobalImageLists &f = sets.Form;
    const QIcon icon = GlobalIcon(GlobalIconSet, 29);
    const QPixmap one = icon.pixmap(QSize(16, 16), 1.0);
    EXPECT_EQ(one.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), f.GlobalIcons16.Image(29));
    const QPixmap two = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), f.GlobalIcons32.Image(29));
    const QPixmap disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled);
    EXPECT_NE(disabled.toImage(), one.toImage());
}
