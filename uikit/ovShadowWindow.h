// The soft drop shadow of frameless windows: a click-through translucent window around its owner.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

enum TovShadowWindowActivation : int { swaNoChange, swaActive, swaInactive };

// The shadow of one owner window. It never takes the focus or mouse input; the window manager's own shadow
// is used for framed windows, so only frameless windows get one.
class TovShadowWindow : public QWidget
{
    Q_OBJECT

public:
    // The shadow is a child window of owner (destroyed with it) but shown as its own top-level window.
    explicit TovShadowWindow(QWidget *owner);
    ~TovShadowWindow() override;

    // Brings the shadow in step with the owner: position, size, visibility and active look. After a failure
    // the shadow stays hidden for good.
    void UpdateShadow(TovShadowWindowActivation activation);
    // Shows the shadow at once whenever it is due, never after the 200 ms delay.
    void SetNoDelay() { FNoDelay = true; }
    // Makes the next showing wait for the delay timer (unless SetNoDelay was called).
    void SetWasHiddenShadow(bool value) { FWasHiddenShadow = value; }
    // Lets the shadow vanish at once (while the owner is minimised or maximised).
    void SetConstantAlpha(int alpha);

    int ShadowWidth() const { return FShadowWidth; }
    int ConstantAlpha() const { return FConstantAlpha; }
    bool Active() const { return FActive; }
    bool ShadowFailure() const { return FShadowFailure; }
    bool WaitingForDelay() const { return FUpdateTimer.isActive(); }
    // The shadow bitmap last built (black with per-pixel alpha, premultiplied).
    const QImage &ShadowImage() const { return FImage; }

    // True where translucent top-level windows can be placed on the screen (X11 with a compositing manager,
    // the offscreen platform of the tests).
    static bool ShadowsAvailable();
    // Makes ShadowsAvailable answer value (std::nullopt: detect again), so tests run the shadow's logic on a
    // screen without a compositing manager too.
    static void SetShadowsAvailableForTesting(std::optional<bool> value);

    // The shadow band's alpha for a width x height bitmap: the mask's corners at the bitmap's corners, its middle row
    // and column repeated along the sides, the inner area transparent. bits hold width x height pixels, stride bytes
    // per row, 4 bytes per pixel with alpha last (little-endian ARGB32).
    static void FillShadowBits(uint8_t *bits, int width, int height, int stride, int shadowWidth);
    // The blurred mask of 6w x 6w bytes for shadow width w, built once per width for the process.
    static const std::vector<uint8_t> &GetShadowMask(int shadowWidth);
    static std::vector<uint8_t> BuildShadowMask(int shadowWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateShadowWidth();
    void ShadowTimerTick();
    void Rebuild(const QSize &size);

    bool FShadowFailure = false;
    bool FNoDelay = false;
    bool FActive = false;
    int FConstantAlpha = 255;
    QTimer FUpdateTimer;
    int FShadowWidth = 30;
    QWidget *FOwner;
    QSize FLastSize{0, 0};
    bool FWasHiddenShadow = false;
    QImage FImage;
};
