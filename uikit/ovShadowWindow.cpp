// The soft drop shadow of frameless windows: cached blurred masks and the translucent shadow window.
#include "uikit/ovShadowWindow.h"

#include "uikit/ovStackBlur.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Paints a blurred black shadow in a separate translucent window that reaches beyond its owner on
// all four sides. UpdateShadow drives it: it checks the owner's state, may wait for FUpdateTimer,
// works out the geometry, has Rebuild refill FImage when the device size has changed, and shows
// the window. Rebuild takes its pixels from FillShadowBits, which stretches a square mask cached
// per shadow width for the whole process; paintEvent just draws FImage at FConstantAlpha. An
// exception on the way sets FShadowFailure, and while that is set UpdateShadow returns at once.
constexpr int ShadowDelayMs = 200;
constexpr int DesignShadowWidth = 30;
constexpr int InactiveAlpha = 150;

QMutex ShadowMaskLock;
std::map<int, std::vector<uint8_t>> &ShadowMaskCache()
{
    static std::map<int, std::vector<uint8_t>> cache;
    return cache;
}

// Whether a compositing manager owns the _NET_WM_CM_S0 selection. The xcb platform plugin has loaded libxcb
// already; its calls are looked up so that programs on other platforms do not need the X libraries.
bool X11CompositorRunning()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    auto internAtom = reinterpret_cast<decltype(&xcb_intern_atom)>(dlsym(RTLD_DEFAULT, "xcb_intern_atom"));
    auto internReply = reinterpret_cast<decltype(&xcb_intern_atom_reply)>(dlsym(RTLD_DEFAULT, "xcb_intern_atom_reply"));
    auto getOwner =
        reinterpret_cast<decltype(&xcb_get_selection_owner)>(dlsym(RTLD_DEFAULT, "xcb_get_selection_owner"));
    auto ownerReply = reinterpret_cast<decltype(&xcb_get_selection_owner_reply)>(
        dlsym(RTLD_DEFAULT, "xcb_get_selection_owner_reply"));
    if (!internAtom || !internReply || !getOwner || !ownerReply)
        return false;
    xcb_connection_t *connection = x11->connection();
    const char name[] = "_NET_WM_CM_S0";
    // The argument 1 asks for an existing atom only, so XCB_ATOM_NONE below means that nobody has
    // created the name and no manager can own it.
    xcb_intern_atom_reply_t *atom =
        internReply(connection, internAtom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    // Replies from xcb are allocated with malloc and belong to the caller; the atom is copied out
    // first.
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner = ownerReply(connection, getOwner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
}

} // namespace

TovShadowWindow::TovShadowWindow(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      FOwner(owner)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    FUpdateTimer.setSingleShot(true);
    FUpdateTimer.setInterval(ShadowDelayMs);
    connect(&FUpdateTimer, &QTimer::timeout, this, &TovShadowWindow::ShadowTimerTick);
    UpdateShadowWidth();
}

TovShadowWindow::~TovShadowWindow() = default;

namespace {
std::optional<bool> ShadowsAvailableOverride;
} // namespace

bool TovShadowWindow::ShadowsAvailable()
{
    if (ShadowsAvailableOverride)
        return *ShadowsAvailableOverride;
    // The platform is probed once, at the first call without an override, and the answer is kept
    // for the process.
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen"))
            return true;
        return platform == QLatin1String("xcb") && X11CompositorRunning();
    }();
    return available;
}

void TovShadowWindow::SetShadowsAvailableForTesting(std::optional<bool> value)
{
    ShadowsAvailableOverride = value;
}

// The width is in device pixels, rounded by the added 48: at a ratio of 1.5 the PPI is 144, and
// (30 * 144 + 48) / 96 gives 45.
void TovShadowWindow::UpdateShadowWidth()
{
    const qreal ratio = FOwner ? FOwner->devicePixelRatioF() : qreal(1);
    const int devicePPI = qRound(96 * ratio);
    FShadowWidth = (DesignShadowWidth * devicePPI + 48) / 96;
}

void TovShadowWindow::ShadowTimerTick()
{
    FUpdateTimer.stop();
    // Must be cleared before the call: with the flag still set, UpdateShadow would start the timer
    // again instead of showing the shadow.
    FWasHiddenShadow = false;
    UpdateShadow(swaNoChange);
}

void TovShadowWindow::SetConstantAlpha(int alpha)
{
    // The value lasts until UpdateShadow next gets past its checks, where it is reset to 255 or
    // InactiveAlpha.
    FConstantAlpha = std::clamp(alpha, 0, 255);
    update();
}

void TovShadowWindow::UpdateShadow(TovShadowWindowActivation activation)
{
    if (FShadowFailure)
        return;
    if (activation == swaActive)
        FActive = true;
    else if (activation == swaInactive)
        FActive = false;
    try {
        const bool ownerShows = FOwner && FOwner->isVisible() && !FOwner->isMinimized() && !FOwner->isMaximized();
        if (!ownerShows) {
            FUpdateTimer.stop();
            if (isVisible())
                hide();
            return;
        }
        if (FWasHiddenShadow && !FNoDelay) {
            // Starting a running timer restarts it, so repeated calls push the shadow back until
            // 200 ms after the last one.
            FUpdateTimer.start();
            return;
        }
        UpdateShadowWidth();
        FConstantAlpha = FActive ? 255 : InactiveAlpha;
        const qreal ratio = FOwner->devicePixelRatioF();
        // Widget geometry is in layout pixels, so the device width is converted back: 45 at a
        // ratio of 1.5 makes a band of 30.
        const int band = qRound(FShadowWidth / ratio);
        const QRect r = FOwner->frameGeometry().adjusted(-band, -band, band, band);
        const QSize deviceSize(std::max(1, qRound(r.width() * ratio)), std::max(1, qRound(r.height() * ratio)));
        // Merely moving the owner keeps the size, and the finished image is used again.
        if (deviceSize != FLastSize)
            Rebuild(deviceSize);
        setGeometry(r);
        if (!isVisible()) {
            show();
            // The shadow lies under its owner.
            FOwner->raise();
        }
        update();
    } catch (...) {
        FShadowFailure = true;
        hide();
    }
}

void TovShadowWindow::Rebuild(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation as a null image; the exception ends in UpdateShadow's
    // handler before any bits are written.
    if (image.isNull())
        throw std::bad_alloc();
    FillShadowBits(image.bits(), size.width(), size.height(), int(image.bytesPerLine()), FShadowWidth);
    image.setDevicePixelRatio(FOwner->devicePixelRatioF());
    FImage = std::move(image);
    FLastSize = size;
}

void TovShadowWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Source mode replaces the old pixels; blending a transparent colour over them would leave
    // them as they were.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(FConstantAlpha / 255.0);
    painter.drawImage(rect(), FImage);
}

// The mask is 6w square. Its outer 3w on each side are copied unchanged and its middle row or
// column is repeated between them. With w = 30 (s = 180) and width 400, x = 10 reads column 10, x
// = 200 reads column 90 and x = 399 reads column 179.
void TovShadowWindow::FillShadowBits(uint8_t *bits, int width, int height, int stride, int shadowWidth)
{
    for (int y = 0; y < height; ++y)
        std::memset(bits + size_t(y) * size_t(stride), 0, size_t(width) * 4);
    const int w = shadowWidth;
    if (w <= 0)
        return;
    const std::vector<uint8_t> &mask = GetShadowMask(w);
    const int s = 6 * w;
    for (int y = 0; y < height; ++y) {
        const bool edgeRow = y < w || y >= height - w;
        const int my = y < 3 * w ? y : std::max(3 * w, s + y - height);
        auto *row = reinterpret_cast<uint32_t *>(bits + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            if (!edgeRow && x >= w && x < width - w) {
                // Skips the interior, which stays transparent from the clearing above; the loop's
                // increment then lands on the right band.
                x = width - w - 1;
                continue;
            }
            const int mx = x < 3 * w ? x : std::max(3 * w, s + x - width);
            // Black with per-pixel alpha: premultiplied colour bytes stay 0.
            row[x] = uint32_t(mask[size_t(my) * size_t(s) + size_t(mx)]) << 24;
        }
    }
}

const std::vector<uint8_t> &TovShadowWindow::GetShadowMask(int shadowWidth)
{
    // The lock covers lookup and build, so a width is built once. The returned reference outlives
    // the lock because std::map does not move its entries when others are added.
    QMutexLocker lock(&ShadowMaskLock);
    auto &cache = ShadowMaskCache();
    auto found = cache.find(shadowWidth);
    if (found == cache.end())
        found = cache.emplace(shadowWidth, BuildShadowMask(shadowWidth)).first;
    return found->second;
}

// Blurs a solid box placed slightly low, which makes the shadow heavier underneath. For w = 30 the
// plane is 180 square and the box covers columns 37 to 142, centred, and rows 40 to 150, leaving
// 40 empty rows above but 29 below.
std::vector<uint8_t> TovShadowWindow::BuildShadowMask(int shadowWidth)
{
    const int w = shadowWidth;
    const int s = 6 * w;
    std::vector<uint8_t> mask(size_t(s) * size_t(s), 0);
    const int left = w + w / 4;
    const int count = 4 * w - 2 * (w / 4);
    for (int y = w + w / 3; y <= 5 * w && y < s; ++y)
        std::memset(mask.data() + size_t(y) * size_t(s) + size_t(left), 255, size_t(count));
    StackBlurPlane(mask.data(), s, s, w);
    return mask;
}
