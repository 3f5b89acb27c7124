// The play bar: buttons on actions, the progress area with its time labels and meter, colours, glyphs and speed.
#include "audio/lxCtrl_BibleAudioPlayBar.h"

#include "platform/SysUtils.h"
#include "uikit/PngImageList.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovPngImageListSize.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <memory>
#include <vector>

// The meter: the elapsed part in the left gradient, the rest in the right one, or all in the none gradient.
class TlxBibleAudioPlayBarMeter : public QWidget
{
public:
    explicit TlxBibleAudioPlayBarMeter(TlxBibleAudioPlayBar *bar) : QWidget(bar), FBar(bar)
    {
        setObjectName(QStringLiteral("MeterPanel"));
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Kept apart from parentWidget(), because the constructor of the bar moves the meter into the
    // progress panel.
    TlxBibleAudioPlayBar *FBar;
};

// Resources of a static library are registered by hand, outside any namespace; the speaker and stop pictures come
// from the global icon set's resources.
static void InitAudioGlyphResources()
{
    Q_INIT_RESOURCE(lxAudioGlyphs);
    Q_INIT_RESOURCE(lxIcons);
}

namespace {

// The position in this array is the glyph number: FillGlyphs adds the pictures in this order and
// SetGlyph fetches them by number. Reordering entries means changing the bag constants with them.
const char *const GlyphPictures[] = {
    "tango/actions/media-playback-start", "tango/actions/media-playback-stop", "tango/actions/media-playback-pause",
    "tango/actions/media-seek-backward",  "tango/actions/media-seek-forward",  "tango/actions/media-skip-backward",
    "tango/actions/media-skip-forward",   "tango/status/audio-volume-high",    "tango/actions/process-stop"};
// Has to match the number of entries above; the lists get this count separately from FillGlyphs.
constexpr int GlyphCount = 9;

// What the play bars have in common: one playback speed for them together, and one set of glyph
// images, rendered when first needed.
struct TPlayBarShared
{
    // Not owned. The constructor of a bar adds it and the destructor removes it, so the setters at
    // the end can walk the list without meeting a deleted bar.
    std::vector<TlxBibleAudioPlayBar *> Bars;
    float Speed = 1.0f;
    bool SpeedEnabled = true;
    std::unique_ptr<TPngImageList> Glyphs64, Glyphs16;
    // Built on raw pointers to the two lists above. Declared after them, so it is destroyed before
    // them.
    std::unique_ptr<TovPngImageListSizeColor> Tinted;
};

TPlayBarShared &Shared()
{
    static TPlayBarShared shared;
    return shared;
}

// Renders at the height of the list it is given, so the same function fills both the 64 and the 16
// pixel list.
void FillGlyphs(TPngImageList &list)
{
    for (const char *picture : GlyphPictures)
        list.Add(RenderIconEntry({QString(), QString::fromLatin1(picture), QString()}, list.Height()));
}

TovPngImageListSizeColor &TintedGlyphs()
{
    TPlayBarShared &shared = Shared();
    if (!shared.Tinted) {
        // The pictures must be registered before the lists are made, as FillGlyphs reads them from
        // the resources.
        InitAudioGlyphResources();
        shared.Glyphs64 = std::make_unique<TPngImageList>(64, 64, GlyphCount, FillGlyphs);
        shared.Glyphs16 = std::make_unique<TPngImageList>(16, 16, GlyphCount, FillGlyphs);
        shared.Tinted = std::make_unique<TovPngImageListSizeColor>(
            std::vector<TPngImageList *>{shared.Glyphs64.get(), shared.Glyphs16.get()});
    }
    return *shared.Tinted;
}

// A custom (non-system) style is our dark profile.
bool CustomStyle()
{
    return CurrentColorStyle == cpsDark;
}

QColor Rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// The colours run from top to bottom, which may reach beyond the area; the area then shows just
// its slice of the gradient. The meter uses this to match the bar behind it.
void Gradient(QPainter &painter, const QRect &area, int top, int bottom, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(area, gradient);
}

// Pads the seconds to two digits but not the minutes: '+', 3 and 7 give "+3:07".
QString TimeText(char sign, int32_t minutes, int32_t seconds)
{
    return QStringLiteral("%1%2:%3").arg(QLatin1Char(sign)).arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

void TlxBibleAudioPlayBarMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TlxBibleAudioPlayBarColors &c = FBar->FColors;
    // The gradient spans the bar's full height, so that it lines up with the bar's own.
    const int top = -y(), bottom = FBar->height() - y();
    const int32_t length = FBar->FAudioLength, progress = FBar->FAudioProgress;
    // Length 0 stands for no known audio, and this branch also keeps the divisions below away from
    // zero.
    if (length == 0) {
        Gradient(painter, rect(), top, bottom, c.ProgGradientBaseNone, c.ProgGradientEndNone);
    } else {
        // The pixel column where the elapsed part ends: 30,000 of 120,000 ms on a meter 200 pixels
        // wide gives 50, so the left part covers columns 0 to 49.
        const int split = progress == 0 ? 0 : int(Round(double(progress) / double(length) * width()));
        Gradient(painter, QRect(0, 0, split, height()), top, bottom, c.ProgGradientBaseLeft, c.ProgGradientEndLeft);
        Gradient(painter, QRect(split, 0, width() - split, height()), top, bottom, c.ProgGradientBaseRight,
                 c.ProgGradientEndRight);
    }
    // Remembers what was painted, so that SetAudioProgress can skip repaints that would change
    // nothing. The position formula has to stay the same in both places.
    FBar->FLastMeterLength = length;
    FBar->FLastMeterPos = length == 0 ? 0 : int32_t(Round(double(progress) / double(length) * width()));
}

void TlxBibleAudioPlayBarMeter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || FBar->FAudioLength < 1 || width() <= 0)
        return;
    const double x = event->position().x();
    // Turns the click into a time: x = 50 of 200 pixels in 120,000 ms of audio gives 30,000. The
    // meter does not move by itself; it follows when the receiver of the signal calls
    // SetAudioProgress.
    Q_EMIT FBar->OnClickMeter(int32_t(Round(x / width() * FBar->FAudioLength)));
}

TlxBibleAudioPlayBar::TlxBibleAudioPlayBar(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("BibleAudioPlayBar"));
    if (IsSegoeUIInstalled()) {
        QFont segoe(QStringLiteral("Segoe UI"));
        segoe.setPixelSize(12);
        setFont(segoe);
    }
    setAutoFillBackground(false);
    // Qt no longer clears the background before painting, so paintEvent must cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(24);
    setMinimumWidth(0);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 1);
    layout->setSpacing(0);
    // The first argument is the tag that ActionExecute switches on and that picks the object name
    // and width in MakeAction; the three places must agree.
    FStopAction = MakeAction(0, bagStop, QStringLiteral("Stop"), FStopButton);
    FPlayAction =
        MakeAction(1, bagPlay, QStringLiteral("Play/Pause Playback\r\n(Keyboard shortcuts: Pause Key or Ctrl+Space)"),
                   FPlayButton);
    FPrevAction = MakeAction(2, bagPrevious, QStringLiteral("Step Back"), FPrevButton);
    FNextAction = MakeAction(3, bagNext, QStringLiteral("Step Forward"), FNextButton);
    // Glyph -1 means no picture; this button shows the speed as text.
    FSpeedAction = MakeAction(4, -1, QStringLiteral("Playback speed"), FSpeedButton);
    FSpeedButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QToolButton *button : {FStopButton, FPlayButton, FPrevButton, FNextButton})
        layout->addWidget(button);
    layout->addSpacing(5);
    layout->addWidget(FSpeedButton);

    FProgressPanel = new QWidget(this);
    FProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    FProgressPanel->setMinimumWidth(130);
    auto *progress = new QHBoxLayout(FProgressPanel);
    progress->setContentsMargins(5, 0, 5, 0);
    progress->setSpacing(0);
    FTimeLeftLabel = new QLabel(QStringLiteral("--:--"), FProgressPanel);
    FTimeLeftLabel->setObjectName(QStringLiteral("TimeLeftLabel"));
    FTimeLeftLabel->setFixedWidth(40);
    FTimeLeftLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FMeterPanel = new TlxBibleAudioPlayBarMeter(this);
    // The meter was constructed with the bar to get its pointer, but it belongs in the panel, so
    // that it is laid out between the labels and hidden along with them.
    FMeterPanel->setParent(FProgressPanel);
    FMeterPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FTimeRightLabel = new QLabel(QStringLiteral("--:--"), FProgressPanel);
    FTimeRightLabel->setObjectName(QStringLiteral("TimeRightLabel"));
    FTimeRightLabel->setMinimumWidth(40);
    FTimeRightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progress->addWidget(FTimeLeftLabel);
    progress->addWidget(FMeterPanel, 1);
    progress->addWidget(FTimeRightLabel);
    layout->addWidget(FProgressPanel, 1);
    // The meter keeps a quarter of the bar's height (less one pixel) free above and below.
    FMeterPanel->setFixedHeight(height() - 2 * (height() / 4 - 1));
    progress->setAlignment(FMeterPanel, Qt::AlignVCenter);

    // Until this is set, resizeEvent and UpdateButtons return early, because the buttons and
    // actions they use may not exist yet.
    FButtonsCreated = true;
    Shared().Bars.push_back(this);
    // The order matters: LayoutGlyphs tints with the colours chosen here, and UpdateButtons can
    // set icons only after LayoutGlyphs has picked the glyph list.
    RefreshColors();
    LayoutGlyphs();
    UpdateTimeLabels();
    UpdateButtons();
    UpdateSpeedButton();
}

TlxBibleAudioPlayBar::~TlxBibleAudioPlayBar()
{
    std::erase(Shared().Bars, this);
}

// The button takes its text, icon, tooltip and enabled state from the action, so the rest of the
// class changes the action and not the button. The new button is returned through the reference
// parameter, and the glyph number is kept in the action's data.
QAction *TlxBibleAudioPlayBar::MakeAction(int tag, int glyph, const QString &hint, QToolButton *&button)
{
    auto *action = new QAction(this);
    action->setData(glyph);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, tag] { ActionExecute(tag); });
    button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was, for instance in the text being read.
    button->setFocusPolicy(Qt::NoFocus);
    static const char *const names[] = {"StopButton", "PlayButton", "PrevButton", "NextButton", "SpeedButton"};
    button->setObjectName(QLatin1String(names[tag]));
    const int side = 24 - 2;
    // Square buttons of 22 pixels; the speed button is 33 wide to hold its text.
    button->setFixedSize(tag == 4 ? side * 3 / 2 : side, side);
    return action;
}

void TlxBibleAudioPlayBar::ActionExecute(int tag)
{
    switch (tag) {
    case 0:
        Q_EMIT OnClickStop();
        break;
    case 1:
        Q_EMIT OnClickPlay();
        break;
    case 2:
        Q_EMIT OnClickPrev();
        break;
    case 3:
        Q_EMIT OnClickNext();
        break;
    // Tag 4, the speed button.
    default:
        Q_EMIT OnClickSpeed();
        break;
    }
}

int TlxBibleAudioPlayBar::GlyphOf(const QAction *action)
{
    return action->data().toInt();
}

// Stores the glyph number first and draws second. Before LayoutGlyphs has chosen a list the number
// alone is kept, and LayoutGlyphs later draws the icon from it.
void TlxBibleAudioPlayBar::SetGlyph(QAction *action, int glyph)
{
    action->setData(glyph);
    if (!FGlyphList || glyph < 0)
        return;
    const qreal ratio = devicePixelRatioF();
    TPngImageList *list = FGlyphList;
    // On a scaled screen the icon is taken from a larger list instead of being stretched: height
    // 18 at ratio 1.5 asks for 27 pixels.
    if (ratio > 1.0)
        list = TintedGlyphs().GetPngImageListAtColorSize(FColors.Glyph, int(FGlyphList->Height() * ratio));
    QPixmap enabled = QPixmap::fromImage(list->Image(glyph));
    // Calculated from the height of the list really obtained, so the icon keeps its logical size
    // even if that differs from the height asked for. In the example 27 / 18 gives 1.5.
    enabled.setDevicePixelRatio(double(list->Height()) / FGlyphList->Height());
    action->setIcon(QIcon(enabled));
}

void TlxBibleAudioPlayBar::SetAudioProgress(int32_t position, int32_t length, bool allowPrev, bool allowNext)
{
    // Compared before the fields are overwritten; the buttons are refreshed only when one of the
    // two permissions changed.
    const bool allowChanged = allowPrev != FAllowPrev || allowNext != FAllowNext;
    FAudioProgress = position;
    FAudioLength = length;
    FAllowPrev = allowPrev;
    FAllowNext = allowNext;
    UpdateTimeLabels();
    // Progress may be reported far more often than the meter can show it. With 120,000 ms on 200
    // pixels one column stands for 600 ms, so a repaint is requested only when the column or the
    // length differs from the last painting.
    const int32_t meterPos = length == 0 ? 0 : int32_t(Round(double(position) / double(length) * FMeterPanel->width()));
    if (length != FLastMeterLength || meterPos != FLastMeterPos)
        FMeterPanel->update();
    // The hand shows that a click seeks; with length 0 the meter ignores clicks.
    FMeterPanel->setCursor(length != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (allowChanged)
        UpdateButtons();
}

void TlxBibleAudioPlayBar::SetPlaying(TlxBibleAudioPlayingState value)
{
    if (value == FPlaying)
        return;
    FPlaying = value;
    UpdateButtons();
}

void TlxBibleAudioPlayBar::SetStepEnabled(bool value)
{
    if (value == FStepEnabled)
        return;
    FStepEnabled = value;
    UpdateButtons();
}

void TlxBibleAudioPlayBar::SetProgressVisible(bool value)
{
    if (value == FProgressVisible)
        return;
    FProgressVisible = value;
    FProgressPanel->setVisible(value);
}

void TlxBibleAudioPlayBar::SetBorderEdges(TlxBibleAudioBorderEdges value)
{
    if (value == FBorderEdges)
        return;
    FBorderEdges = value;
    update();
}

// Derives the pictures and enabled states from the playing state, the step mode, the two
// permissions and whether the bar itself is enabled. Setters change a field and then call this, so
// no button state is kept elsewhere.
void TlxBibleAudioPlayBar::UpdateButtons()
{
    if (!FButtonsCreated)
        return;
    // Disabling a widget does not disable its actions, so the bar's own state is worked into each
    // of them.
    const bool on = isEnabled();
    // Without step mode the same two buttons show the rewind and fast-forward pictures; they still
    // emit the same signals.
    SetGlyph(FPrevAction, FStepEnabled ? bagPrevious : bagRewind);
    SetGlyph(FNextAction, FStepEnabled ? bagNext : bagFastForward);
    switch (FPlaying) {
    case psStopped:
        FStopAction->setEnabled(false);
        FPlayAction->setEnabled(on);
        SetGlyph(FPlayAction, bagPlay);
        FPrevAction->setEnabled(false);
        FNextAction->setEnabled(false);
        break;
    case psPlaying:
        FStopAction->setEnabled(on);
        FPlayAction->setEnabled(on);
        SetGlyph(FPlayAction, bagPause);
        // Stepping needs running playback as well as permission; in the other states both buttons
        // are off.
        FPrevAction->setEnabled(FAllowPrev && on);
        FNextAction->setEnabled(FAllowNext && on);
        break;
    case psPaused:
    // Treated like a pause: the play picture is offered, while Stop stays available.
    case psPlayingOther:
        FStopAction->setEnabled(on);
        FPlayAction->setEnabled(on);
        SetGlyph(FPlayAction, bagPlay);
        FPrevAction->setEnabled(false);
        FNextAction->setEnabled(false);
        break;
    }
    FSpeedAction->setEnabled(on && Shared().SpeedEnabled);
}

void TlxBibleAudioPlayBar::UpdateTimeLabels()
{
    const QColor color = FAudioLength == 0 ? FColors.ProgNone : FColors.ProgLeft;
    for (QLabel *label : {FTimeLeftLabel, FTimeRightLabel}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    if (FAudioLength == 0) {
        FTimeLeftLabel->setText(QStringLiteral("--:--"));
        FTimeRightLabel->setText(QStringLiteral("--:--"));
        return;
    }
    // 187,400 ms gives "+3:07".
    FTimeLeftLabel->setText(TimeText('+', FAudioProgress / 60000, (FAudioProgress / 1000) % 60));
    // Both times are cut to whole seconds before subtracting, so the two labels change together
    // and add up to the total. With a length of 200,900 ms and a progress of 187,400 ms, 200 - 187
    // = 13 gives "-0:13", and 3:07 plus 0:13 is 3:20.
    const int32_t left = FAudioLength / 1000 - FAudioProgress / 1000;
    FTimeRightLabel->setText(TimeText('-', left / 60, left % 60));
}

void TlxBibleAudioPlayBar::UpdateSpeedButton()
{
    const float factor = Shared().Speed;
    // A multiplication sign and one decimal in the user's number format, such as ×1.5 or ×1,5.
    FSpeedAction->setText(QString(QChar(0x00D7)) + QLocale().toString(double(factor), 'f', 1));
    QFont font = this->font();
    // Bold marks a speed other than normal. The font starts from the bar's own each time, so the
    // bold goes away again at 1.0.
    font.setBold(factor != 1.0f);
    FSpeedButton->setFont(font);
    QPalette palette = FSpeedButton->palette();
    palette.setColor(QPalette::ButtonText, FColors.Glyph);
    FSpeedButton->setPalette(palette);
    FSpeedAction->setEnabled(isEnabled() && Shared().SpeedEnabled);
}

// Fills FColors and nothing else. Icons, labels and painted areas keep the old colours until the
// caller refreshes them, as RefreshStyle does.
void TlxBibleAudioPlayBar::RefreshColors()
{
    FHighContrast = IsHighContrast();
    const QPalette palette = QApplication::palette();
    TlxBibleAudioPlayBarColors &c = FColors;
    // High contrast wins over the dark profile, here and in the choices below.
    const bool custom = CustomStyle() && !FHighContrast;
    if (custom) {
        c.BarGradientBase = palette.color(QPalette::Button).lighter(115);
        c.BarGradientEnd = palette.color(QPalette::Button);
    } else if (FHighContrast) {
        c.BarGradientBase = c.BarGradientEnd = palette.color(QPalette::Window);
    } else {
        c.BarGradientBase = LightenLuminance(Rgb(0xD0, 0xD9, 0xEC), 20);
        c.BarGradientEnd = DarkenLuminance(Rgb(0xD0, 0xD9, 0xEC), 15);
    }
    if (FHighContrast) {
        c.ProgLeft = palette.color(QPalette::Highlight);
        c.ProgRight = palette.color(QPalette::WindowText);
        c.ProgNone = palette.color(QPalette::Disabled, QPalette::WindowText);
    } else if (custom) {
        c.ProgLeft = palette.color(QPalette::WindowText);
        c.ProgRight = c.ProgNone = palette.color(QPalette::Disabled, QPalette::WindowText);
        if (IsDarkTheme()) {
            c.ProgLeft = DarkenLuminance(c.ProgLeft, 25);
            c.ProgRight = DarkenLuminance(c.ProgRight, 25);
        }
    } else {
        c.ProgLeft = Rgb(35, 35, 35);
        c.ProgRight = Rgb(0xC0, 0xC0, 0xC0);
        c.ProgNone = Rgb(0x9B, 0xA0, 0xAF);
    }
    // The meter gradients follow from the three colours chosen above, lighter at the top and
    // darker at the bottom, so a new colour scheme needs to set just those three.
    c.ProgGradientBaseLeft = LightenLuminance(c.ProgLeft, 10);
    c.ProgGradientEndLeft = DarkenLuminance(c.ProgLeft, 20);
    c.ProgGradientBaseRight = LightenLuminance(c.ProgRight, 10);
    c.ProgGradientEndRight = DarkenLuminance(c.ProgRight, 20);
    c.ProgGradientBaseNone = LightenLuminance(c.ProgNone, 10);
    c.ProgGradientEndNone = DarkenLuminance(c.ProgNone, 20);
    c.Glyph = custom ? palette.color(QPalette::Text) : FHighContrast ? palette.color(QPalette::WindowText) : Qt::black;
}

// Fits buttons and icons to the bar's height. At 24 pixels the side is 22 and the glyph height 22
// - 4 = 18.
void TlxBibleAudioPlayBar::LayoutGlyphs()
{
    const int side = std::max(8, height() - 2);
    // An odd side is rounded up for the width, so 23 gives buttons 24 wide and 23 high.
    const int even = side % 2 ? side + 1 : side;
    const int glyphHeight = std::max(FPlayButton->height() - 4, 8);
    TPngImageList *list = TintedGlyphs().GetPngImageListAtColorSize(FColors.Glyph, glyphHeight);
    // An unchanged list pointer is taken to mean unchanged colour and size, which spares redrawing
    // the icons on a resize that alters only the width.
    if (FPlayButton->width() == FPlayButton->height() && list == FGlyphList)
        return;
    // Set before the loop below, since SetGlyph draws from this list.
    FGlyphList = list;
    for (QToolButton *button : {FStopButton, FPlayButton, FPrevButton, FNextButton}) {
        button->setFixedSize(even, side);
        button->setIconSize(QSize(glyphHeight, glyphHeight));
    }
    FSpeedButton->setFixedSize(even * 3 / 2, side);
    // Redraws each icon from the number stored in its action, so the current play or pause picture
    // survives. The speed action is left out, as it has no picture.
    for (QAction *action : {FStopAction, FPlayAction, FPrevAction, FNextAction})
        SetGlyph(action, GlyphOf(action));
    UpdateSpeedButton();
}

void TlxBibleAudioPlayBar::RefreshStyle()
{
    // Cleared first, so that a style change arriving during the refresh can queue another one.
    FRefreshQueued = false;
    RefreshColors();
    // Makes LayoutGlyphs go past its early return and redraw the icons even if it gets the same
    // list again.
    FGlyphList = nullptr;
    LayoutGlyphs();
    UpdateTimeLabels();
    UpdateSpeedButton();
    update();
    FProgressPanel->update();
    FMeterPanel->update();
}

void TlxBibleAudioPlayBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    // Fills the whole bar, as the opaque attribute requires; the lower half is then painted over
    // with the colours reversed.
    Gradient(painter, area, area.top(), area.bottom(), FColors.BarGradientBase, FColors.BarGradientEnd);
    // The height is what remains after the upper half, so no row is lost at odd heights: 23 gives
    // 11 above and 12 below.
    const QRect lower(area.left(), area.height() / 2, area.width(), area.height() - area.height() / 2);
    Gradient(painter, lower, lower.top(), lower.bottom(), FColors.BarGradientEnd, FColors.BarGradientBase);
    painter.setPen(palette().color(QPalette::Mid));
    if (FBorderEdges.Contains(beTop))
        painter.drawLine(area.topLeft(), area.topRight());
    if (FBorderEdges.Contains(beRight))
        painter.drawLine(area.topRight(), area.bottomRight());
    if (FBorderEdges.Contains(beBottom))
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    if (FBorderEdges.Contains(beLeft))
        painter.drawLine(area.topLeft(), area.bottomLeft());
}

void TlxBibleAudioPlayBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (FButtonsCreated)
        LayoutGlyphs();
}

void TlxBibleAudioPlayBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Done at once, unlike the style refresh below, because it just sets actions and icons.
        UpdateButtons();
        return;
    }
    // The refresh runs later, not inside the style change.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !FRefreshQueued) {
        // One style switch can send several of these events; the flag merges them into a single
        // refresh.
        FRefreshQueued = true;
        // The bar is the context object, so Qt drops the queued call if the bar is deleted first.
        QMetaObject::invokeMethod(this, &TlxBibleAudioPlayBar::RefreshStyle, Qt::QueuedConnection);
    }
}

void SetPlayBarsSpeed(float factor)
{
    TPlayBarShared &shared = Shared();
    if (factor == shared.Speed)
        return;
    // Stored before the loop, because each bar reads the shared value. Bars created later pick it
    // up in their constructor.
    shared.Speed = factor;
    for (TlxBibleAudioPlayBar *bar : shared.Bars)
        bar->UpdateSpeedButton();
}

// Locks or unlocks the speed button on the existing and future bars without touching the speed
// itself. A disabled bar keeps its button disabled either way.
void SetPlayBarsSpeedEnabled(bool enabled)
{
    TPlayBarShared &shared = Shared();
    if (enabled == shared.SpeedEnabled)
        return;
    shared.SpeedEnabled = enabled;
    for (TlxBibleAudioPlayBar *bar : shared.Bars)
        bar->UpdateSpeedButton();
}

float PlayBarsSpeed()
{
    return Shared().Speed;
}
