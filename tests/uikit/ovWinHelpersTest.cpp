// The shared window helpers: focus, opening, ellipsis, colours, frame filling, portal values, user name, suffixes.
#include "uikit/ovWinHelpers.h"
#include "tests/support/ColorText.h"
#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovNumericalSuffix.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

// QDesktopServices finds the handler by its slot name through the meta-object, so the class needs
// Q_OBJECT, and because it is defined in a .cpp the moc output is included at the end of the file.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Urls;

public Q_SLOTS:
    void Open(const QUrl &url) { Urls.append(url); }
};

} // namespace

TEST(WinHelpers, TrySetFocusOnlyWhereFocusCanGo)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *shown = new QLineEdit(&window);
    auto *hidden = new QLineEdit(&window);
    auto *disabled = new QLineEdit(&window);
    layout->addWidget(shown);
    layout->addWidget(hidden);
    layout->addWidget(disabled);
    hidden->hide();
    disabled->setEnabled(false);
    // Has to come before the checks: a child counts as visible once its window is shown, so
    // without it even the enabled, unhidden field would be refused.
    window.show();

    EXPECT_FALSE(TrySetFocus(nullptr));
    EXPECT_FALSE(TrySetFocus(hidden));
    EXPECT_FALSE(TrySetFocus(disabled));
    EXPECT_TRUE(TrySetFocus(shown));
    // focusWidget names the child the window would give the keyboard to, so the check holds even
    // when the window is not the active one.
    EXPECT_EQ(window.focusWidget(), shown);
    window.hide();
    EXPECT_FALSE(TrySetFocus(shown));
}

TEST(WinHelpers, ShellOpenHandsFilesAndUrlsToTheDesktop)
{
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("lectrixtest"), &catcher, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    ShellOpen(QStringLiteral("lectrixtest://host/page"));
    ShellOpen(QStringLiteral("/tmp/some folder/notes.pdf"));
    // Handlers are application-wide and point at a local object. They are removed before
    // ASSERT_EQ, which leaves the test at once when it fails.
    QDesktopServices::unsetUrlHandler(QStringLiteral("lectrixtest"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.Urls.size(), 2);
    EXPECT_EQ(catcher.Urls[0], QUrl(QStringLiteral("lectrixtest://host/page")));
    EXPECT_EQ(catcher.Urls[1], QUrl::fromLocalFile(QStringLiteral("/tmp/some folder/notes.pdf")));
}

TEST(WinHelpers, EllipsisToWidth)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    const QString text = QStringLiteral("In the beginning God created the heaven and the earth.");
    const QString ellipsis = QStringLiteral("\u2026");

    EXPECT_EQ(EllipsisToWidth(metrics, 10000, text), text);
    EXPECT_EQ(EllipsisToWidth(metrics, metrics.horizontalAdvance(text), text), text);
    // Narrower than any character: the first character and the ellipsis remain.
    EXPECT_EQ(EllipsisToWidth(metrics, 1, text), QStringLiteral("I") + ellipsis);
    // Two characters come back whole, however narrow the space.
    EXPECT_EQ(EllipsisToWidth(metrics, 1, QStringLiteral("Gn")), QStringLiteral("Gn"));

    const int width = metrics.horizontalAdvance(QStringLiteral("In the beginning"));
    const QString cut = EllipsisToWidth(metrics, width, text);
    ASSERT_TRUE(cut.endsWith(ellipsis));
    const QString kept = cut.chopped(1);
    EXPECT_TRUE(text.startsWith(kept));
    EXPECT_LE(metrics.horizontalAdvance(cut), width);
    // The longest prefix that fits: one more character would not.
    EXPECT_GT(metrics.horizontalAdvance(text.left(kept.size() + 1) + ellipsis), width);

    // A character outside the basic plane is removed whole, never split into half a pair.
    const QString wide = QStringLiteral("ab\U0001D11E\U0001D11E\U0001D11E\U0001D11E");
    // Each of these characters takes two UTF-16 units, a high surrogate followed by a low one, so
    // a cut that counts units could stop between them. The loop accepts no high half without its
    // low half and no low half without its high half.
    const QString wideCut = EllipsisToWidth(metrics, metrics.horizontalAdvance(QStringLiteral("ab\U0001D11E")), wide);
    for (qsizetype i = 0; i < wideCut.size(); ++i) {
        if (wideCut.at(i).isHighSurrogate()) {
            ASSERT_LT(i + 1, wideCut.size());
            EXPECT_TRUE(wideCut.at(i + 1).isLowSurrogate());
        }
        EXPECT_FALSE(wideCut.at(i).isLowSurrogate() && (i == 0 || !wideCut.at(i - 1).isHighSurrogate()));
    }
}

TEST(WinHelpers, BlendColorsPerChannelRoundedHalfToEven)
{
    const QColor a(0, 10, 255);
    const QColor b(255, 11, 0);
    const struct
    {
        // Each channel is a + (b - a) * fraction. For 0.25 that is 63.75, 10.25 and 191.25, so 64,
        // 10 and 191. For 1.5 the limits apply to the channels and not to the fraction: 382.5
        // becomes 255, 11.5 becomes 12 and -127.5 becomes 0, whereas a fraction held at 1 would
        // leave green at 11.
        double Fraction;
        QColor Expected;
    } cases[] = {
        {0, QColor(0, 10, 255)},     {1, QColor(255, 11, 0)},
        {0.5, QColor(128, 10, 128)},                            // 127.5 → 128, 10.5 → 10, 127.5 → 128
        {0.25, QColor(64, 10, 191)}, {1.5, QColor(255, 12, 0)}, // kept within 0..255
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Describe(BlendColors(a, b, c.Fraction)), Describe(c.Expected)) << c.Fraction;
    }
}

TEST(WinHelpers, ColorToHexRGBPutsRedFirst)
{
    EXPECT_EQ(ColorToHexRGB(QColor(255, 0, 0)), QStringLiteral("FF0000"));
    EXPECT_EQ(ColorToHexRGB(QColor(1, 0xAB, 0x0C)), QStringLiteral("01AB0C"));
}

TEST(WinHelpers, FillBetweenRectsPaintsOnlyTheBand)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read. A QRect of width 16 from 2
        // covers 2..17 and the inner one 6..13, so the band is 2..5 on the left and 14..17 on the
        // right; the probes sit on both sides of these edges.
        QPainter painter(&image);
        FillBetweenRects(painter, QRect(2, 2, 16, 16), QRect(6, 6, 8, 8), QBrush(Qt::red));
    }
    const QColor red(Qt::red);
    const QColor white(Qt::white);
    EXPECT_EQ(image.pixelColor(2, 2), red);
    EXPECT_EQ(image.pixelColor(17, 17), red);
    EXPECT_EQ(image.pixelColor(5, 10), red);
    EXPECT_EQ(image.pixelColor(14, 10), red);
    EXPECT_EQ(image.pixelColor(6, 6), white);
    EXPECT_EQ(image.pixelColor(13, 13), white);
    EXPECT_EQ(image.pixelColor(1, 1), white);
    EXPECT_EQ(image.pixelColor(18, 18), white);

    QImage same(20, 20, QImage::Format_RGB32);
    same.fill(Qt::white);
    {
        QPainter painter(&same);
        painter.setBrush(Qt::red);
        // Equal rectangles leave no band. The second call paints inside 4..13, so the white pixel
        // at (2, 2) checked below depends on this first call alone.
        FillRectFrame(painter, QRect(2, 2, 16, 16), QRect(2, 2, 16, 16));
        // Inner sticking out on the left: no left band, the other three still drawn.
        FillRectFrame(painter, QRect(4, 4, 10, 10), QRect(0, 6, 8, 4));
    }
    EXPECT_EQ(same.pixelColor(4, 7), white);
    EXPECT_EQ(same.pixelColor(4, 4), red);
    EXPECT_EQ(same.pixelColor(12, 7), red);
    EXPECT_EQ(same.pixelColor(2, 2), white);
}

TEST(WinHelpers, FillBitmapIsNotPremultiplied)
{
    QImage bitmap(3, 2, QImage::Format_ARGB32);
    FillBitmapRGBA(200, 100, 50, 128, bitmap);
    // Premultiplied storage would hold 200 * 128 / 255, about 100, in place of 200. The byte order
    // is that of a little-endian machine, where the 32-bit ARGB value starts with blue.
    const uchar *bytes = bitmap.constBits();
    // Memory order blue, green, red, alpha, with the colour kept at full strength.
    EXPECT_EQ(bytes[0], 50);
    EXPECT_EQ(bytes[1], 100);
    EXPECT_EQ(bytes[2], 200);
    EXPECT_EQ(bytes[3], 128);
    FillBitmapColor(QColor(1, 2, 3), 4, bitmap);
    EXPECT_EQ(bitmap.pixel(2, 1), qRgba(1, 2, 3, 4));

    QImage empty;
    FillBitmapRGBA(1, 2, 3, 4, empty);
    EXPECT_TRUE(empty.isNull());
}

TEST(WinHelpers, CanvasRotationTurnsAndMoves)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    // The point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) since y runs
    // downwards, and then moved by (5, 7) to (5, 9). The offset itself is neither scaled nor
    // turned.
    SetCanvasRotation(painter, 2, 90, 5, 7);
    const QPointF mapped = painter.worldTransform().map(QPointF(1, 0));
    EXPECT_NEAR(mapped.x(), 5, 1e-9);
    EXPECT_NEAR(mapped.y(), 9, 1e-9);
}

TEST(WinHelpers, ParentFrameIsTheNearestFrameAbove)
{
    QWidget window;
    auto *outer = new TovDPIAwareFrame_Base(&window);
    auto *inner = new TovDPIAwareFrame_Base(outer);
    auto *panel = new QWidget(inner);
    auto *edit = new QLineEdit(panel);
    EXPECT_EQ(GetParentFrame(edit), inner);
    EXPECT_EQ(GetParentFrame(inner), outer);
    EXPECT_EQ(GetParentFrame(outer), nullptr);
    EXPECT_EQ(GetParentFrame(nullptr), nullptr);
}

TEST(WinHelpers, HighContrastPortalValues)
{
    const struct
    {
        // Either source alone is enough, and a 0 from the first does not overrule a true from the
        // second. The text "true" is refused although QVariant would convert it to a true boolean,
        // so the stored type matters.
        QVariant Contrast;
        QVariant Gnome;
        bool High;
    } cases[] = {
        {QVariant(), QVariant(), false},
        {QVariant(1u), QVariant(), true},
        {QVariant(0u), QVariant(), false},
        {QVariant(), QVariant(true), true},
        {QVariant(), QVariant(false), false},
        {QVariant(0u), QVariant(true), true},
        {QVariant(), QVariant(QStringLiteral("true")), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HighContrastFromPortalValues(c.Contrast, c.Gnome), c.High)
            << c.Contrast.toString().toStdString() << " / " << c.Gnome.toString().toStdString();
    }
}

TEST(WinHelpers, DisplayNameIsTheFirstFieldOfTheAccountComment)
{
    EXPECT_EQ(DisplayNameFromGecos(QStringLiteral("Anna Smith,Room 4,555-1234,,")), QStringLiteral("Anna Smith"));
    EXPECT_EQ(DisplayNameFromGecos(QStringLiteral("Anna Smith")), QStringLiteral("Anna Smith"));
    EXPECT_EQ(DisplayNameFromGecos(QStringLiteral(",Room 4")), QString());
    EXPECT_EQ(DisplayNameFromGecos(QString()), QString());
    // The name depends on the account running the tests, so the check is limited to what holds for
    // any name cut at the first comma.
    EXPECT_FALSE(GetUserDisplayName().contains(QLatin1Char(',')));
}

TEST(NumericalSuffix, OrdinalsAndPlurals)
{
    const struct
    {
        // The last digit decides unless the last two are 11, 12 or 13: 111 ends in 11 and takes
        // th, 121 ends in 21 and takes st. Negative numbers get an empty suffix.
        int N;
        const char *Suffix;
    } cases[] = {
        {0, "th"},   {1, "st"},   {2, "nd"},   {3, "rd"},   {4, "th"},    {9, "th"},  {10, "th"},  {11, "th"},
        {12, "th"},  {13, "th"},  {14, "th"},  {21, "st"},  {22, "nd"},   {23, "rd"}, {100, "th"}, {101, "st"},
        {111, "th"}, {112, "th"}, {113, "th"}, {121, "st"}, {1002, "nd"}, {-1, ""},   {-3, ""},    {-12, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OrdinalSuffix(c.N), QString::fromLatin1(c.Suffix)) << c.N;
    }
    EXPECT_EQ(PluralSuffix(1, QStringLiteral("s")), QString());
    EXPECT_EQ(PluralSuffix(0, QStringLiteral("s")), QStringLiteral("s"));
    EXPECT_EQ(PluralSuffix(2, QStringLiteral("es")), QStringLiteral("es"));
    EXPECT_EQ(PluralSuffix(-1, QStringLiteral("s")), QStringLiteral("s"));
}

#include "ovWinHelpersTest.moc"
