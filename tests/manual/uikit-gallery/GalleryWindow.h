// The gallery window: every base window and control of the shared library, in the current light or dark palette.
#pragma once

#include "GallerySections.h"
#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovEasing.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovPopupFormBase.h"

#include <QTimer>

class QLabel;
class QListWidget;
class QPushButton;
class TFormProgressBar;

// Light or dark application palette (Fusion) and colour profile, as the program's colour profiles will set them.
void ApplyGalleryPalette(bool dark);

// A dialog with a few options above the OK, Cancel and Help strip.
class TGalleryDialog : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TGalleryDialog(QWidget *owner = nullptr);
};

// A drop-down with a short list to choose from.
class TGalleryPopup : public TovPopupForm_Base
{
    Q_OBJECT

public:
    explicit TGalleryPopup(QWidget *owner = nullptr);
    QString Chosen() const { return FChosen; }

private:
    QString FChosen;
};

// An embedded panel that shows the DPI it is laid out at.
class TGalleryFrame : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TGalleryFrame(QWidget *owner = nullptr);

protected:
    void ScaleChanged(int m, int d) override;

private:
    QLabel *FLabel;
};

class TGalleryWindow : public TovForm_Base
{
    Q_OBJECT

public:
    TGalleryWindow(const TGalleryBooks &books, QWidget *owner = nullptr);

    QPushButton *PopupAnchor() const { return FPopupAnchor; }
    TComboSection *Combos() const { return FCombos; }
    TSmallControlsSection *SmallControls() const { return FSmall; }
    // Starts the fade and the scroll and lets them reach their ends at once (for still pictures).
    void FinishAnimations();
    // Brings every colour in step with the application palette.
    void ApplyTheme();

private:
    QWidget *NewBasesGroup();
    QWidget *NewFlowGroup();
    QWidget *NewColoursGroup();
    void ShowDialog();
    void ShowPopup();
    void RunBuild();
    void ShowBusyBar();
    void StartFade();
    void StartScroll();
    void AnimationTick();
    void ToggleTheme();

    QPushButton *FPopupAnchor = nullptr;
    QLabel *FResult = nullptr;
    QLabel *FPaletteLabel = nullptr;
    QLabel *FFadeSwatch = nullptr;
    QListWidget *FScrollList = nullptr;
    QWidget *FColours = nullptr;
    TComboSection *FCombos = nullptr;
    TChooserSection *FChooser = nullptr;
    TSmallControlsSection *FSmall = nullptr;
    TIconSetsView *FIcons = nullptr;
    TFormProgressBar *FBusyBar = nullptr;
    TLXEasedProgress FFade;
    TLXEasedProgress FScroll;
    bool FFading = false;
    bool FScrolling = false;
    QTimer FAnimationTimer;
};
