// Small stateless helpers that many windows share: safe focusing, opening documents, text shortening, colour
// arithmetic, frame filling, and questions about the desktop (printers, high contrast, the user's name).
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>

class QFontMetrics;
class QPainter;
class QWidget;

// Gives the control the focus when it can take it (shown and enabled along with its parents); False otherwise.
bool TrySetFocus(QWidget *control);
// Opens a file, folder or URL with the desktop's handler for it. False when the desktop has no handler to start (a
// handler that starts and then fails is not seen). The caller decides that opening is wanted: links from module text
// go through their own allow-list first.
bool ShellOpen(const QString &fileName);
// The text cut at the end with "…" so that it fits maxWidth; at least one character and the ellipsis remain.
// Texts of at most 2 characters come back unchanged.
QString EllipsisToWidth(const QFontMetrics &metrics, int maxWidth, const QString &text);
// True when the print dialog can offer no printer. Printing to a PDF file counts as a printer: on Linux Qt's print
// dialog always offers it, so every print command reaches the dialog there. Tests answer through the hook.
bool NoPrinterInstalled();
using TovNoPrinterInstalledHook = std::function<bool()>;
TovNoPrinterInstalledHook SetNoPrinterInstalledHook(TovNoPrinterInstalledHook hook);
// Per channel color1 + fraction × (color2 − color1), rounded half to even and kept within 0..255; opaque.
QColor BlendColors(const QColor &color1, const QColor &color2, double fraction);
// Fills the band between outer and inner with the painter's brush.
void FillRectFrame(QPainter &canvas, const QRect &outer, const QRect &inner);
// Fills the bands above, below, left and right of inner within outer; a band only where inner lies inside
// outer on that side, so inner equal to outer fills nothing.
void FillBetweenRects(QPainter &canvas, const QRect &outer, const QRect &inner, const QBrush &brush);
// Every pixel becomes the colour with this alpha, not premultiplied (the image is made 32-bit ARGB).
void FillBitmapColor(const QColor &color, int alpha, QImage &bitmap);
void FillBitmapRGBA(int r, int g, int b, int a, QImage &bitmap);
// Sets the painter's world transform to a scaled rotation by degrees followed by a move by (dx, dy).
void SetCanvasRotation(QPainter &canvas, double scale, double degrees, double dx, double dy);
// The desktop's high-contrast setting as the desktop portal gives it (TovDesktopSettings: no bus round trip);
// False where the desktop has none. Main thread only.
bool IsHighContrast();
// Reads IsHighContrast into known; True when that changed it. Windows call it on theme changes and on the
// portal's change signal, then tell their descendants.
bool RefreshHighContrast(bool &known);
// The characters a virtual key types on the active keyboard layout in its current state (Shift, Caps Lock, AltGr,
// layout group; see TovKeyboardLayout), at most 6; empty when it types none, for dead keys and while Ctrl or Alt is
// held. Where no keymap compiles, the US characters of VirtualKeyCharacters with Qt's modifiers.
QString VirtualKeyToText(uint8_t virtualKey);
// False: a native program never runs under the Windows compatibility layer; callers keep their Wine branches.
bool IsRunningUnderWine();
// Interprets the portal's answers: the appearance "contrast" (1 = high) and the GNOME "high-contrast" switch.
bool HighContrastFromPortalValues(const QVariant &appearanceContrast, const QVariant &gnomeHighContrast);
// Six upper-case hexadecimal digits, red first, without "#".
QString ColorToHexRGB(const QColor &color);
// The logged-on user's full name from the account's comment field; empty when the account has none.
QString GetUserDisplayName();
// The full name in an account comment field ("Full Name,Room,Work phone,Home phone,Other").
QString DisplayNameFromGecos(const QString &gecos);
