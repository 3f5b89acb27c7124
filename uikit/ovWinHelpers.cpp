// The shared window helpers on Qt: desktop services, printer info, the desktop portal and the user database.
#include "uikit/ovWinHelpers.h"

#include "uikit/ovDesktopSettings.h"
#include "uikit/ovKeyboardLayout.h"
#include "uikit/ovShortCutKeys.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinterInfo>
#include <QTransform>

#include <QUrl>
#include <QWidget>
#include <utility>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {
// One UTF-16 unit long, which the size arithmetic of the shortening code counts on.
const QString Ellipsis = QStringLiteral("\u2026");

// Works in floating point and rounds once at the end: 0 and 5 at fraction 0.5 give 2.5, which
// becomes 2 under the default half-to-even mode. A fraction outside 0..1 extrapolates past the two
// colours, so the clamp keeps the channel valid.
int BlendChannel(int c1, int c2, double fraction)
{
    return std::clamp(static_cast<int>(std::nearbyint(c1 + fraction * (c2 - c1))), 0, 255);
}

// Removes the character just before the ellipsis, a whole surrogate pair where there is one.
void RemoveCharBeforeEllipsis(QString &text)
{
    // The text must end with the ellipsis and have at least one character before it. For "ab…" the
    // size is 3, so at is 1 and "b" goes.
    qsizetype at = text.size() - Ellipsis.size() - 1;
    // Removing only the low half would leave an unpaired surrogate in the text.
    if (at > 0 && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate()) {
        text.remove(at - 1, 2);
    } else {
        text.remove(at, 1);
    }
}
} // namespace

bool TrySetFocus(QWidget *control)
{
    // Qt's isVisible and isEnabled already take the parents into account, so no walk up the parent
    // chain is needed.
    if (control == nullptr || !control->isVisible() || !control->isEnabled()) {
        return false;
    }
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ShellOpen(const QString &fileName)
{
    const QFileInfo info(fileName);
    // An absolute path is taken as a file even when nothing exists there, and a relative name only
    // when it exists in the current directory. What remains, such as text with a URL scheme, is
    // parsed as user input.
    const QUrl url = info.isAbsolute() || info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath())
                                                        : QUrl::fromUserInput(fileName);
    return QDesktopServices::openUrl(url);
}

QString EllipsisToWidth(const QFontMetrics &metrics, int maxWidth, const QString &text)
{
    if (text.size() <= 2 || metrics.horizontalAdvance(text) <= maxWidth) {
        return text;
    }
    // The ellipsis is added before measuring, so its own width counts towards maxWidth. Each round
    // drops one character and measures again, because kerning and shaping make the sum of single
    // widths unreliable.
    QString result = text + Ellipsis;
    while (metrics.horizontalAdvance(result) > maxWidth && result.size() > 2) {
        RemoveCharBeforeEllipsis(result);
    }
    return result;
}

namespace {

// Holds the one hook that NoPrinterInstalled reads and SetNoPrinterInstalledHook replaces; it
// starts empty, which means the real answer is used.
TovNoPrinterInstalledHook &NoPrinterHook()
{
    static TovNoPrinterInstalledHook hook;
    return hook;
}

} // namespace

bool NoPrinterInstalled()
{
    if (NoPrinterHook())
        return NoPrinterHook()();
#if QT_CONFIG(printdialog) && defined(Q_OS_LINUX)
    // Qt's own print dialog offers printing to a PDF file on every machine, with or without a print queue.
    return false;
#else
    return QPrinterInfo::availablePrinterNames().isEmpty();
#endif
}

// Returns the previous hook so that a caller can put it back afterwards. Passing an empty function
// restores the built-in answer.
TovNoPrinterInstalledHook SetNoPrinterInstalledHook(TovNoPrinterInstalledHook hook)
{
    return std::exchange(NoPrinterHook(), std::move(hook));
}

// The alpha of both inputs is ignored.
QColor BlendColors(const QColor &color1, const QColor &color2, double fraction)
{
    return QColor(BlendChannel(color1.red(), color2.red(), fraction),
                  BlendChannel(color1.green(), color2.green(), fraction),
                  BlendChannel(color1.blue(), color2.blue(), fraction));
}

void FillRectFrame(QPainter &canvas, const QRect &outer, const QRect &inner)
{
    FillBetweenRects(canvas, outer, inner, canvas.brush());
}

// The top and bottom bands take the full outer width and the side bands only the height of inner,
// so no corner is painted twice, which matters for a translucent brush. Outer 0,0 sized 10x10 with
// inner 2,3 sized 4x5 gives rows 0-2 and 8-9 in full, then columns 0-1 and 6-9 in rows 3-7.
void FillBetweenRects(QPainter &canvas, const QRect &outer, const QRect &inner, const QBrush &brush)
{
    // Edges as left/top inclusive and right/bottom exclusive, so that bands meet without gaps or overlap.
    const int oLeft = outer.x(), oTop = outer.y(), oRight = outer.x() + outer.width(),
              oBottom = outer.y() + outer.height();
    const int iLeft = inner.x(), iTop = inner.y(), iRight = inner.x() + inner.width(),
              iBottom = inner.y() + inner.height();
    const auto fill = [&](int left, int top, int right, int bottom) {
        if (right > left && bottom > top) {
            canvas.fillRect(QRect(left, top, right - left, bottom - top), brush);
        }
    };
    if (iTop > oTop) {
        fill(oLeft, oTop, oRight, iTop);
    }
    if (iBottom < oBottom) {
        fill(oLeft, iBottom, oRight, oBottom);
    }
    if (iLeft > oLeft) {
        fill(oLeft, iTop, iLeft, iBottom);
    }
    if (iRight < oRight) {
        fill(iRight, iTop, oRight, iBottom);
    }
}

void FillBitmapColor(const QColor &color, int alpha, QImage &bitmap)
{
    FillBitmapRGBA(color.red(), color.green(), color.blue(), alpha, bitmap);
}

void FillBitmapRGBA(int r, int g, int b, int a, QImage &bitmap)
{
    if (bitmap.isNull()) {
        return;
    }
    // fill writes the raw pixel value, so the format must be non-premultiplied ARGB for the
    // channels to land as given. The caller's image is replaced by the converted one.
    if (bitmap.format() != QImage::Format_ARGB32) {
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    }
    // qRgba keeps only the low 8 bits of each value, so callers must stay within 0..255: 256 would
    // become 0.
    bitmap.fill(qRgba(r, g, b, a));
}

// Replaces the current world transform instead of adding to it. A point maps to x' = c·x − s·y +
// dx and y' = s·x + c·y + dy, so with scale 2 and 90 degrees (1, 0) lands at (dx, dy + 2). As y
// grows downwards, positive angles turn clockwise on screen.
void SetCanvasRotation(QPainter &canvas, double scale, double degrees, double dx, double dy)
{
    const double theta = degrees * std::numbers::pi / 180.0;
    const double c = scale * std::cos(theta);
    const double s = scale * std::sin(theta);
    canvas.setWorldTransform(QTransform(c, s, -s, c, dx, dy));
}

// Either answer alone is enough, and an invalid variant counts as no answer; IsHighContrast relies
// on this to pass one value at a time.
bool HighContrastFromPortalValues(const QVariant &appearanceContrast, const QVariant &gnomeHighContrast)
{
    bool isNumber = false;
    if (appearanceContrast.isValid() && appearanceContrast.toUInt(&isNumber) == 1 && isNumber) {
        return true;
    }
    // Only a real boolean is accepted, because toBool would also convert strings and numbers.
    return gnomeHighContrast.isValid() && gnomeHighContrast.userType() == QMetaType::Bool && gnomeHighContrast.toBool();
}

bool IsHighContrast()
{
    const auto contrast =
        ReadDesktopPortalSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"));
    if (contrast && HighContrastFromPortalValues(*contrast, QVariant())) {
        return true;
    }
    // Reached only when the general setting is absent or not high, so the GNOME switch can still
    // turn high contrast on.
    const auto gnome =
        ReadDesktopPortalSetting(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"));
    return gnome && HighContrastFromPortalValues(QVariant(), *gnome);
}

// The caller keeps known between calls; it is written only on a difference, so a repeated signal
// without a change returns False.
bool RefreshHighContrast(bool &known)
{
    const bool now = IsHighContrast();
    if (now == known)
        return false;
    known = now;
    return true;
}

QString VirtualKeyToText(uint8_t virtualKey)
{
    if (const auto layout = TovKeyboardLayout::Active())
        return layout->Characters(virtualKey);
    return VirtualKeyCharacters(virtualKey, QGuiApplication::queryKeyboardModifiers());
}

bool IsRunningUnderWine()
{
    return false;
}

// Each channel is padded to two digits, so red 255, green 10, blue 0 gives "FF0A00". Alpha is
// dropped.
QString ColorToHexRGB(const QColor &color)
{
    return QStringLiteral("%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Text without a comma is taken whole, and an empty first field gives an empty name.
QString DisplayNameFromGecos(const QString &gecos)
{
    return gecos.section(QLatin1Char(','), 0, 0).trimmed();
}

QString GetUserDisplayName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit; 16384 bytes are used then.
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // A user without an entry is reported as success with found left null, so both must be
    // checked. A buffer that is too small counts as an error and gives an empty name.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_gecos == nullptr) {
        return QString();
    }
    // The strings of the entry point into buffer, so the name is copied into a QString before
    // buffer goes.
    return DisplayNameFromGecos(QString::fromLocal8Bit(found->pw_gecos));
}
