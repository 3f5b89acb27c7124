// Small stateless helpers that many windows share: safe focusing, opening documents, text shortening, colour
// arithmetic, frame filling, and questions about the desktop (printers, high contrast, the user's name).
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

class QFontMetrics;
class QPainter;
class QWidget;

// Gives the control the focus when it can take it (shown and enabled along with its parents); False otherwise.
bool TrySetFocus(QWidget *Control);
// Opens a file, folder or URL with the desktop's handler for it; failures are ignored. The caller decides that
// opening is wanted: links from module text go through their own allow-list first.
void ShellOpen(const QString &FileName);
// Text cut at the end with "…" so that it fits MaxWidth; at least one character and the ellipsis remain.
// Texts of at most 2 characters come back unchanged.
QString EllipsisToWidth(const QFontMetrics &Metrics, int MaxWidth, const QString &Text);
// True when no printer is known to the system.
bool NoPrinterInstalled();
// Per channel Color1 + Fraction × (Color2 − Color1), rounded half to even and kept within 0..255; opaque.
QColor BlendColors(const QColor &Color1, const QColor &Color2, double Fraction);
// Fills the band between Outer and Inner with the painter's brush.
void FillRectFrame(QPainter &Canvas, const QRect &Outer, const QRect &Inner);
// Fills the bands above, below, left and right of Inner within Outer; a band only where Inner lies inside
// Outer on that side, so Inner equal to Outer fills nothing.
void FillBetweenRects(QPainter &Canvas, const QRect &Outer, const QRect &Inner, const QBrush &Brush);
// Every pixel becomes the colour with this alpha, not premultiplied (the image is made 32-bit ARGB).
void FillBitmapColor(const QColor &Color, int Alpha, QImage &Bitmap);
void FillBitmapRGBA(int R, int G, int B, int A, QImage &Bitmap);
// Sets the painter's world transform to a scaled rotation by Degrees followed by a move by (DX, DY).
void SetCanvasRotation(QPainter &Canvas, double Scale, double Degrees, double DX, double DY);
// The desktop's high-contrast setting as the desktop portal gives it (TovDesktopSettings: no bus round trip);
// False where the desktop has none. Main thread only.
bool IsHighContrast();
// Reads IsHighContrast into known; True when that changed it. Windows call it on theme changes and on the
// portal's change signal, then tell their descendants.
bool RefreshHighContrast(bool &known);
// False: a native program never runs under the Windows compatibility layer; callers keep their Wine branches.
bool IsRunningUnderWine();
// Interprets the portal's answers: the appearance "contrast" (1 = high) and the GNOME "high-contrast" switch.
bool HighContrastFromPortalValues(const QVariant &AppearanceContrast, const QVariant &GnomeHighContrast);
// Six upper-case hexadecimal digits, red first, without "#".
QString ColorToHexRGB(const QColor &Color);
// The logged-on user's full name from the account's comment field; empty when the account has none.
QString GetUserDisplayName();
// The full name in an account comment field ("Full Name,Room,Work phone,Home phone,Other").
QString DisplayNameFromGecos(const QString &Gecos);
