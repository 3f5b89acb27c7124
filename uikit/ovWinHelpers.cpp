// The shared window helpers on Qt: desktop services, printer info, the desktop portal and the user database.
#include "uikit/ovWinHelpers.h"

#include "uikit/ovDesktopSettings.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinterInfo>
#include <QTransform>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {
const QString Ellipsis = QStringLiteral("\u2026");

int BlendChannel(int c1, int c2, double fraction)
{
    return std::clamp(static_cast<int>(std::nearbyint(c1 + fraction * (c2 - c1))), 0, 255);
}

// Removes the character just before the ellipsis, a whole surrogate pair where there is one.
void RemoveCharBeforeEllipsis(QString &text)
{
    qsizetype at = text.size() - Ellipsis.size() - 1;
    if (at > 0 && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate()) {
        text.remove(at - 1, 2);
    } else {
        text.remove(at, 1);
    }
}
} // namespace

bool TrySetFocus(QWidget *Control)
{
    if (Control == nullptr || !Control->isVisible() || !Control->isEnabled()) {
        return false;
    }
    Control->setFocus(Qt::OtherFocusReason);
    return true;
}

void ShellOpen(const QString &FileName)
{
    const QFileInfo info(FileName);
    const QUrl url = info.isAbsolute() || info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath())
                                                        : QUrl::fromUserInput(FileName);
    QDesktopServices::openUrl(url);
}

QString EllipsisToWidth(const QFontMetrics &Metrics, int MaxWidth, const QString &Text)
{
    if (Text.size() <= 2 || Metrics.horizontalAdvance(Text) <= MaxWidth) {
        return Text;
    }
    QString result = Text + Ellipsis;
    while (Metrics.horizontalAdvance(result) > MaxWidth && result.size() > 2) {
        RemoveCharBeforeEllipsis(result);
    }
    return result;
}

bool NoPrinterInstalled()
{
    return QPrinterInfo::availablePrinterNames().isEmpty();
}

QColor BlendColors(const QColor &Color1, const QColor &Color2, double Fraction)
{
    return QColor(BlendChannel(Color1.red(), Color2.red(), Fraction),
                  BlendChannel(Color1.green(), Color2.green(), Fraction),
                  BlendChannel(Color1.blue(), Color2.blue(), Fraction));
}

void FillRectFrame(QPainter &Canvas, const QRect &Outer, const QRect &Inner)
{
    FillBetweenRects(Canvas, Outer, Inner, Canvas.brush());
}

void FillBetweenRects(QPainter &Canvas, const QRect &Outer, const QRect &Inner, const QBrush &Brush)
{
    // Edges as left/top inclusive and right/bottom exclusive, so that bands meet without gaps or overlap.
    const int oLeft = Outer.x(), oTop = Outer.y(), oRight = Outer.x() + Outer.width(),
              oBottom = Outer.y() + Outer.height();
    const int iLeft = Inner.x(), iTop = Inner.y(), iRight = Inner.x() + Inner.width(),
              iBottom = Inner.y() + Inner.height();
    const auto fill = [&](int left, int top, int right, int bottom) {
        if (right > left && bottom > top) {
            Canvas.fillRect(QRect(left, top, right - left, bottom - top), Brush);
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

void FillBitmapColor(const QColor &Color, int Alpha, QImage &Bitmap)
{
    FillBitmapRGBA(Color.red(), Color.green(), Color.blue(), Alpha, Bitmap);
}

void FillBitmapRGBA(int R, int G, int B, int A, QImage &Bitmap)
{
    if (Bitmap.isNull()) {
        return;
    }
    if (Bitmap.format() != QImage::Format_ARGB32) {
        Bitmap = Bitmap.convertToFormat(QImage::Format_ARGB32);
    }
    Bitmap.fill(qRgba(R, G, B, A));
}

void SetCanvasRotation(QPainter &Canvas, double Scale, double Degrees, double DX, double DY)
{
    const double theta = Degrees * std::numbers::pi / 180.0;
    const double c = Scale * std::cos(theta);
    const double s = Scale * std::sin(theta);
    Canvas.setWorldTransform(QTransform(c, s, -s, c, DX, DY));
}

bool HighContrastFromPortalValues(const QVariant &AppearanceContrast, const QVariant &GnomeHighContrast)
{
    bool isNumber = false;
    if (AppearanceContrast.isValid() && AppearanceContrast.toUInt(&isNumber) == 1 && isNumber) {
        return true;
    }
    return GnomeHighContrast.isValid() && GnomeHighContrast.userType() == QMetaType::Bool && GnomeHighContrast.toBool();
}

bool IsHighContrast()
{
    const auto contrast =
        ReadDesktopPortalSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"));
    if (contrast && HighContrastFromPortalValues(*contrast, QVariant())) {
        return true;
    }
    const auto gnome =
        ReadDesktopPortalSetting(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"));
    return gnome && HighContrastFromPortalValues(QVariant(), *gnome);
}

bool RefreshHighContrast(bool &known)
{
    const bool now = IsHighContrast();
    if (now == known)
        return false;
    known = now;
    return true;
}

bool IsRunningUnderWine()
{
    return false;
}

QString ColorToHexRGB(const QColor &Color)
{
    return QStringLiteral("%1%2%3")
        .arg(Color.red(), 2, 16, QLatin1Char('0'))
        .arg(Color.green(), 2, 16, QLatin1Char('0'))
        .arg(Color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString DisplayNameFromGecos(const QString &Gecos)
{
    return Gecos.section(QLatin1Char(','), 0, 0).trimmed();
}

QString GetUserDisplayName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_gecos == nullptr) {
        return QString();
    }
    return DisplayNameFromGecos(QString::fromLocal8Bit(found->pw_gecos));
}
