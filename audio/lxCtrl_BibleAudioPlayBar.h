// The audio tool bar of the Bible and verse-list panels: stop, play/pause, step back and forward, speed, and the
// elapsed time, a clickable progress meter and the remaining time. Its owner sets state and progress from the
// player and handles the clicks; the player tells every live bar the speed.
#pragma once

#include "platform/EnumSet.h"

#include <QColor>
#include <QWidget>

#include <cstdint>

class QAction;
class QLabel;
class QToolButton;
class TPngImageList;

enum TlxBibleAudioPlayingState { psStopped, psPlaying, psPaused, psPlayingOther };
enum TlxBibleAudioBorderEdge { beTop, beRight, beBottom, beLeft };
using TlxBibleAudioBorderEdges = TEnumSet<TlxBibleAudioBorderEdge, uint8_t, beLeft>;

struct TlxBibleAudioPlayBarColors
{
    QColor BarGradientBase, BarGradientEnd;
    QColor ProgLeft, ProgRight, ProgNone;
    QColor ProgGradientBaseLeft, ProgGradientEndLeft;
    QColor ProgGradientBaseRight, ProgGradientEndRight;
    QColor ProgGradientBaseNone, ProgGradientEndNone;
    QColor Glyph;
};

// The nine glyphs, in the order of their indexes.
enum TlxBibleAudioGlyph {
    bagPlay,
    bagStop,
    bagPause,
    bagRewind,
    bagFastForward,
    bagPrevious,
    bagNext,
    bagSpeaker,
    bagNo
};

class TlxBibleAudioPlayBarMeter;

class TlxBibleAudioPlayBar : public QWidget
{
    Q_OBJECT

public:
    explicit TlxBibleAudioPlayBar(QWidget *owner = nullptr);
    ~TlxBibleAudioPlayBar() override;

    // Position and length in milliseconds, and whether stepping back and forward is allowed; redraws what changed.
    void SetAudioProgress(int32_t position, int32_t length, bool allowPrev, bool allowNext);
    void Clear() { SetAudioProgress(0, 0, false, false); }

    TlxBibleAudioPlayingState Playing() const { return FPlaying; }
    void SetPlaying(TlxBibleAudioPlayingState value);
    // Stepping goes verse by verse (the audio Bible has verse timing); else it winds.
    bool StepEnabled() const { return FStepEnabled; }
    void SetStepEnabled(bool value);
    bool ProgressVisible() const { return FProgressVisible; }
    void SetProgressVisible(bool value);
    TlxBibleAudioBorderEdges BorderEdges() const { return FBorderEdges; }
    void SetBorderEdges(TlxBibleAudioBorderEdges value);

    int32_t AudioProgress() const { return FAudioProgress; }
    int32_t AudioLength() const { return FAudioLength; }
    const TlxBibleAudioPlayBarColors &Colors() const { return FColors; }
    // The glyph an action shows (its data), or -1 for the speed button's caption.
    static int GlyphOf(const QAction *action);

    QAction *StopAction() const { return FStopAction; }
    QAction *PlayAction() const { return FPlayAction; }
    QAction *PrevAction() const { return FPrevAction; }
    QAction *NextAction() const { return FNextAction; }
    QAction *SpeedAction() const { return FSpeedAction; }

Q_SIGNALS:
    void OnClickStop();
    void OnClickPlay();
    void OnClickPrev();
    void OnClickNext();
    void OnClickSpeed();
    // A press on the meter: the position under the mouse in milliseconds.
    void OnClickMeter(int32_t newAudioProgress);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TlxBibleAudioPlayBarMeter;
    friend void SetPlayBarsSpeed(float factor);
    friend void SetPlayBarsSpeedEnabled(bool enabled);

    QAction *MakeAction(int tag, int glyph, const QString &hint, QToolButton *&button);
    void ActionExecute(int tag);
    void UpdateButtons();
    void UpdateTimeLabels();
    void UpdateSpeedButton();
    void RefreshColors();
    void LayoutGlyphs();
    void RefreshStyle();
    void SetGlyph(QAction *action, int glyph);

    bool FProgressVisible = true;
    bool FHighContrast = false;
    bool FButtonsCreated = false;
    QAction *FStopAction, *FPlayAction, *FPrevAction, *FNextAction, *FSpeedAction;
    QToolButton *FStopButton, *FPlayButton, *FPrevButton, *FNextButton, *FSpeedButton;
    bool FAllowNext = false;
    bool FAllowPrev = false;
    QWidget *FProgressPanel;
    QLabel *FTimeLeftLabel;
    QLabel *FTimeRightLabel;
    TlxBibleAudioPlayBarMeter *FMeterPanel;
    int32_t FLastMeterLength = -1;
    int32_t FLastMeterPos = -1;
    bool FStepEnabled = false;
    int32_t FAudioProgress = 0;
    int32_t FAudioLength = 0;
    TlxBibleAudioPlayingState FPlaying = psStopped;
    TlxBibleAudioPlayBarColors FColors;
    TlxBibleAudioBorderEdges FBorderEdges;
    // The glyph list in use (a tinted list of the shared glyph set) and its height.
    TPngImageList *FGlyphList = nullptr;
    bool FRefreshQueued = false;
};

// Shows factor on every live bar (×1.0 normal, other speeds bold); nothing when it is the factor shown already.
void SetPlayBarsSpeed(float factor);
// The speed button works only where the player can change the tempo.
void SetPlayBarsSpeedEnabled(bool enabled);
// The speed factor the bars show.
float PlayBarsSpeed();
