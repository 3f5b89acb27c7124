// The about box.
#include "shell/windows/lxDlg_AboutBox.h"

#include "contracts/ToolWindowPlacement.h"
#include "settings/LXSettings.h"
#include "shell/windows/lxFrame_SplashLogo.h"

#include <QAction>
#include <QLabel>

namespace {

// Size given to the logo frame when the dialog is built. The dialog takes its own fixed size from
// the frame, so these two numbers settle both.
constexpr int FrameWidth = 600;
constexpr int FrameHeight = 500;

} // namespace

// The hooks parameter is moved into FHooks, so everything in the body has to test and call the
// member; the parameter's content is unspecified after the move.
TAboutDlg::TAboutDlg(const QString &fileVersion, TLXAboutBoxHooks hooks, QWidget *owner)
    : TovForm_Base(owner), FHooks(std::move(hooks))
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("About Lectrix"));
    QPalette colors = palette();
    colors.setColor(QPalette::Window, QColor(17, 30, 37));
    colors.setColor(QPalette::WindowText, Qt::white);
    setPalette(colors);
    setAutoFillBackground(true);
    FrameSplashLogo1 = new TFrameSplashLogo(this);
    FrameSplashLogo1->setObjectName(QStringLiteral("FrameSplashLogo1"));
    FrameSplashLogo1->resize(FrameWidth, FrameHeight);
    setFixedSize(FrameSplashLogo1->size());
    FrameSplashLogo1->LabelStatus()->hide();
    FrameSplashLogo1->LabelVersion()->setText(QStringLiteral("Program Version ") + fileVersion +
                                              QStringLiteral(" (x64)"));
    FrameSplashLogo1->LabelLibraryVersion()->setText(
        QStringLiteral("Library Version %1.%2").arg(InstalledLibraryVersion.Major).arg(InstalledLibraryVersion.Minor));
    FrameSplashLogo1->LabelLibraryVersion()->show();
    // There is no web site of ours to link to.
    FrameSplashLogo1->LabelWebsite()->hide();
    // An empty std::function converts to false, so a link without a hook stays hidden. The click
    // handlers below test the hook again, because calling an empty std::function throws.
    FrameSplashLogo1->LabelUpdateLink()->setVisible(bool(FHooks.OpenUpdateWebPage));
    FrameSplashLogo1->LabelEmail()->setVisible(bool(FHooks.ContactSupport));
    FrameSplashLogo1->LabelCopyright()->setVisible(bool(FHooks.ShowCopyright));
    connect(FrameSplashLogo1, &TFrameSplashLogo::CopyrightClicked, this, [this] {
        if (FHooks.ShowCopyright)
            FHooks.ShowCopyright();
    });
    connect(FrameSplashLogo1, &TFrameSplashLogo::EmailClicked, this, [this] {
        if (FHooks.ContactSupport)
            FHooks.ContactSupport();
    });
    connect(FrameSplashLogo1, &TFrameSplashLogo::UpdateClicked, this, [this] {
        if (FHooks.OpenUpdateWebPage)
            FHooks.OpenUpdateWebPage();
    });
    // A shortcut takes effect once its action is added to a widget, so without the addAction below
    // Esc would not reach this action.
    ActionClose = new QAction(QStringLiteral("Close"), this);
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(ActionClose, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    addAction(ActionClose);
}

// The base runs first. The fixed size is then read from the frame again, since the limits set at
// construction do not follow a frame whose size has changed.
void TAboutDlg::ScaleChanged(int m, int d)
{
    TovForm_Base::ScaleChanged(m, d);
    setFixedSize(FrameSplashLogo1->size());
}

// Centring is repeated on every show event, so a dialog that is hidden and shown again is placed
// anew.
void TAboutDlg::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    CentreOnMainWindow(*this);
}
