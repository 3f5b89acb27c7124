// Style repairs: scroll bars and the scroll-area corner in the theme's scroll-bar colours, dialogs that follow
// the palette, and the nesting of install and remove.
#include "uikit/LXStyleFixes.h"
#include "uikit/ovScrollbarStyleHookFixed.h"
#include "uikit/ovStyleSupport.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These colours all differ from each other, so comparing one pixel for equality tells which part
// of the bar was painted there.
const QColor BaseColor(40, 40, 40);
const QColor FaceColor(200, 100, 50);
const QColor TrackColor(10, 20, 30);
const QColor ArrowColor(250, 250, 0);
const QColor HighlightColor(0, 200, 255);

class TDarkProfile : public IovStyleColorOverride
{
public:
    QColor GetButtonFaceColor() override { return QColor(45, 45, 45); }
    // The values are matched by position, so swapping two of them would silently swap the colours
    // of two parts and make the pixel checks below misleading.
    void GetScrollbarColors(TovScrollbarColors &colors) override
    {
        colors = TovScrollbarColors{BaseColor,  FaceColor,  QColor(60, 60, 60), HighlightColor,
                                    TrackColor, ArrowColor, QColor(70, 70, 70), QColor(0, 0, 0)};
    }
};

// Installs the fixes and a dark colour profile for one test, and takes both away afterwards.
class StyleFixes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before anything changes, because UseWindowColor replaces the palette of the whole
        // application and later tests would inherit it.
        FSavedPalette = QApplication::palette();
        FProfile = std::make_shared<TDarkProfile>();
        StyleColorOverride = FProfile;
        InstallStyleFixes();
    }
    void TearDown() override
    {
        // The fixes go first, while the profile is still set. The palette is restored last, so
        // that this change no longer reaches installed fixes.
        RemoveStyleFixes();
        StyleColorOverride.reset();
        QApplication::setPalette(FSavedPalette);
    }

    // Starts from the current palette and replaces the Window role alone, in all colour groups.
    // TearDown puts the saved palette back.
    static void UseWindowColor(const QColor &color)
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, color);
        QApplication::setPalette(palette);
    }

    QPalette FSavedPalette;
    std::shared_ptr<TDarkProfile> FProfile;
};

// A list with both bars showing; when Scrollable is false the bars have nothing to scroll.
std::unique_ptr<QListWidget> MakeList(bool scrollable)
{
    // The window is 160 pixels high: 200 rows overflow it, while a single row fits and leaves the
    // vertical bar with equal minimum and maximum. The always-on policies keep a bar in place even
    // then.
    auto list = std::make_unique<QListWidget>();
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int i = 0; i < (scrollable ? 200 : 1); ++i) {
        list->addItem(QStringLiteral("Row %1 of a list that is wider than its window").arg(i));
    }
    list->resize(160, 160);
    list->show();
    return list;
}

// Asks the style where it puts a part of the bar, in the bar's own coordinates. The option has to
// repeat the bar's range, page and position, since the style works out the thumb from them; a
// stale value would give a rectangle that differs from the painted one. Being upside down is fixed
// to false, so this suits bars without inverted appearance.
QRect SubControl(const QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.upsideDown = false;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Looks for an exact match, so blended edge pixels don't count. QRect's bottom and right are
// inclusive, hence the <= in both loops; an empty area gives false without reading a pixel. The
// area must lie inside the image.
bool ContainsColor(const QImage &image, const QRect &area, const QColor &color)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST_F(StyleFixes, ScrollBarsTakeTheProfileColours)
{
    ASSERT_NE(qobject_cast<TovScrollingStyleHook *>(QApplication::style()), nullptr);
    const auto list = MakeList(true);
    QScrollBar *bar = list->verticalScrollBar();
    // Renders the bar into an image of its own, so the rectangles from SubControl can be used as
    // pixel positions directly.
    const QImage image = bar->grab().toImage();

    const QRect thumb = SubControl(bar, QStyle::SC_ScrollBarSlider);
    // The list stands at its first row, so the thumb is at the top and the track after it has room
    // to be sampled.
    const QRect addPage = SubControl(bar, QStyle::SC_ScrollBarAddPage);
    const QRect arrowButton = SubControl(bar, QStyle::SC_ScrollBarAddLine);
    ASSERT_FALSE(thumb.isEmpty());
    ASSERT_FALSE(addPage.isEmpty());
    EXPECT_EQ(image.pixelColor(thumb.center()), FaceColor);
    EXPECT_EQ(image.pixelColor(addPage.center()), TrackColor);
    // The thumb leaves a strip of track on each side.
    EXPECT_EQ(image.pixelColor(thumb.left(), thumb.center().y()), TrackColor);
    // A style may lay out no arrow buttons, which shows as an empty rectangle. Where there is one,
    // its top left pixel shows the background, and the arrow is searched for because its exact
    // place within the button isn't fixed here.
    if (!arrowButton.isEmpty()) {
        EXPECT_EQ(image.pixelColor(arrowButton.topLeft()), BaseColor);
        EXPECT_TRUE(ContainsColor(image, arrowButton, ArrowColor));
    }
}

TEST_F(StyleFixes, NothingToScrollShowsNoThumbAndFadedArrows)
{
    const auto list = MakeList(false);
    // Leaves the vertical bar as the one under test; the single row is still wider than the
    // window.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_EQ(bar->maximum(), bar->minimum());
    const QImage image = bar->grab().toImage();
    // The whole image is searched, not the thumb's rectangle, so a thumb painted in the wrong
    // place is caught too. The missing arrow colour shows that the arrows aren't drawn in their
    // normal colour.
    EXPECT_FALSE(ContainsColor(image, image.rect(), FaceColor));
    EXPECT_FALSE(ContainsColor(image, image.rect(), ArrowColor));
}

TEST_F(StyleFixes, CornerBetweenTheBarsMatchesThem)
{
    const auto list = MakeList(true);
    // The bars sit in containers: their geometry in the list's coordinates.
    const auto inList = [&list](QScrollBar *bar) { return QRect(bar->mapTo(list.get(), QPoint(0, 0)), bar->size()); };
    const QRect vertical = inList(list->verticalScrollBar());
    const QRect horizontal = inList(list->horizontalScrollBar());
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    ASSERT_TRUE(list->horizontalScrollBar()->isVisible());
    // The column of the vertical bar crosses the row of the horizontal one in the corner. With
    // bars 16 pixels thick filling the last 16 of 160 pixels, that would be x = y = (144 + 159) /
    // 2 = 151.
    const QPoint corner(vertical.center().x(), horizontal.center().y());
    const QImage image = list->grab().toImage();
    EXPECT_EQ(image.pixelColor(corner), TrackColor);
}

namespace {
// Delivers the event directly, so its effect can be checked as soon as this returns. The held
// buttons describe the state after the event: a release reports none, while a press or a move
// reports the left button, which a drag depends on.
void SendMouse(QWidget *target, QEvent::Type type, const QPoint &at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
} // namespace

TEST_F(StyleFixes, DraggingThePaintedThumbStaysWithinTheRange)
{
    // Range 0..999 with a page of 100: the highest position is 900.
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 900);
    bar.setPageStep(100);
    bar.setValue(450);
    bar.resize(16, 240);
    bar.show();
    const QImage image = bar.grab().toImage();
    const QPoint grip = SubControl(&bar, QStyle::SC_ScrollBarSlider).center();
    ASSERT_EQ(image.pixelColor(grip), FaceColor); // the thumb is drawn where the bar takes hold of it

    SendMouse(&bar, QEvent::MouseButtonPress, grip);
    // 5000 pixels is far beyond the bar's 240, so the position must be cut off at the maximum. A
    // style that lets the thumb jump back when the cursor strays too far would give 450 here.
    SendMouse(&bar, QEvent::MouseMove, grip + QPoint(0, 5000));
    EXPECT_EQ(bar.value(), 900);
    // Far above the track the thumb stays at the top, and follows again once the cursor is back.
    SendMouse(&bar, QEvent::MouseMove, grip - QPoint(0, 5000));
    EXPECT_EQ(bar.value(), 0);
    // The drag is measured from the point of the press, so returning to that point must give
    // exactly the starting value, with nothing left over from the two overshoots.
    SendMouse(&bar, QEvent::MouseMove, grip);
    EXPECT_EQ(bar.value(), 450);
    SendMouse(&bar, QEvent::MouseButtonRelease, grip);
}

TEST_F(StyleFixes, RightToLeftListHasItsStyledBarOnTheLeft)
{
    const auto list = MakeList(true);
    list->setLayoutDirection(Qt::RightToLeft);
    // The change of direction may lay the list out again through posted events; they have to run
    // before the bar's position is read.
    QApplication::processEvents();
    QScrollBar *bar = list->verticalScrollBar();
    const QPoint barInList = bar->mapTo(list.get(), QPoint(0, 0));
    EXPECT_LT(barInList.x(), list->width() / 2);
    const QImage image = list->grab().toImage();
    const QRect thumb = SubControl(bar, QStyle::SC_ScrollBarSlider);
    // The thumb's rectangle is in the bar's coordinates and the image shows the whole list, so the
    // bar's offset is added.
    EXPECT_EQ(image.pixelColor(barInList + thumb.center()), FaceColor);
}

TEST_F(StyleFixes, DialogsFollowThePaletteWhileItIsDark)
{
    // The attribute is read right after the palette is set, without running the event loop, so the
    // switch has to happen within setPalette.
    UseWindowColor(QColor(30, 30, 30));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    UseWindowColor(QColor(240, 240, 240));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

// Uses no fixture, because it counts installs and removes itself and must begin with none
// outstanding.
TEST(StyleFixesNesting, OnlyTheLastRemoveRestores)
{
    const QString styleName = QApplication::style()->name();
    // Gives the attribute a known value, so that finding it false at the end means it was
    // restored.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    EXPECT_FALSE(StyleFixesInstalled());
    InstallStyleFixes();
    QStyle *installed = QApplication::style();
    InstallStyleFixes();
    // The same pointer shows that a second install keeps the style in place and doesn't wrap it in
    // another hook.
    EXPECT_EQ(QApplication::style(), installed);
    // Two installs and one remove leave one install outstanding, so the hook must stay.
    RemoveStyleFixes();
    EXPECT_TRUE(StyleFixesInstalled());
    EXPECT_NE(qobject_cast<TovScrollingStyleHook *>(QApplication::style()), nullptr);

    QPalette dark = QApplication::palette();
    const QPalette saved = dark;
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    QApplication::setPalette(dark);
    // Taken away while the palette is still dark: the attribute must return to false although no
    // light palette has been set.
    RemoveStyleFixes();
    EXPECT_FALSE(StyleFixesInstalled());
    EXPECT_EQ(qobject_cast<TovScrollingStyleHook *>(QApplication::style()), nullptr);
    EXPECT_EQ(QApplication::style()->name(), styleName);
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    // Once removed, palette changes no longer switch the dialogs.
    QApplication::setPalette(saved);
    QApplication::setPalette(dark);
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    QApplication::setPalette(saved);
    RemoveStyleFixes(); // one too many: ignored
    EXPECT_FALSE(StyleFixesInstalled());
}
