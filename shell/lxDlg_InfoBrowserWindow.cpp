// The information window.
#include "shell/lxDlg_InfoBrowserWindow.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/RzRegIniFile.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/ovUIUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString FormStateSection = QStringLiteral("InfoForm");

std::function<void(TFormInfoWindow &)> &ExecuteHook()
{
    static std::function<void(TFormInfoWindow &)> hook;
    return hook;
}

QWidget *MainWindow()
{
    return MainFormIntf ? dynamic_cast<QWidget *>(MainFormIntf) : nullptr;
}

TRzRegIniFile *Prefs()
{
    return MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
}

} // namespace

TFormInfoWindow::TFormInfoWindow(QWidget *owner)
    : TovForm_Base(owner), FrameResourceView1(new TFrameResourceView(this)),
      ButtonOK(new QPushButton(QStringLiteral("Close"), this)),
      ActionSelectAll(new QAction(QStringLiteral("Select All"), this)),
      ActionCopySelection(new QAction(QStringLiteral("Copy"), this)),
      ActionCopyAll(new QAction(QStringLiteral("Copy All"), this)),
      ActionPrint(new QAction(QStringLiteral("Print"), this)), PopupMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("FormInfoWindow"));
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(200, 200);
    resize(640, 480);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    FrameResourceView1->DoDblClickAction = false;
    FrameResourceView1->SetHideBorder(true);
    FrameResourceView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FrameResourceView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(FrameResourceView1->mapToGlobal(at)); });

    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        SetModalResult(mrOk);
        close();
    });
    // The Close button is the cancel button: Escape closes the window, wherever the focus is.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, ButtonOK, &QPushButton::click);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ButtonOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(FrameResourceView1, 1);
    layout->addLayout(bottom);
    bottom->setContentsMargins(6, 0, 6, 0);

    ActionSelectAll->setObjectName(QStringLiteral("ActionSelectAll"));
    ActionSelectAll->setShortcut(QKeySequence::SelectAll);
    connect(ActionSelectAll, &QAction::triggered, this, [this] { FrameResourceView1->SelectAll(); });
    ActionCopySelection->setObjectName(QStringLiteral("ActionCopySelection"));
    ActionCopySelection->setShortcut(QKeySequence::Copy);
    connect(ActionCopySelection, &QAction::triggered, this, [this] { CopySelection(); });
    ActionCopyAll->setObjectName(QStringLiteral("ActionCopyAll"));
    connect(ActionCopyAll, &QAction::triggered, this, [this] { CopyAll(); });
    ActionPrint->setObjectName(QStringLiteral("ActionPrint"));
    ActionPrint->setShortcut(QKeySequence::Print);
    connect(ActionPrint, &QAction::triggered, this, [this] { FrameResourceView1->Print(); });
    for (QAction *action : {ActionSelectAll, ActionCopySelection, ActionCopyAll, ActionPrint}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    PopupMenu->addAction(ActionSelectAll);
    PopupMenu->addAction(ActionCopySelection);
    PopupMenu->addAction(ActionCopyAll);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ActionPrint);
    connect(PopupMenu, &QMenu::aboutToShow, this,
            [this] { ActionCopySelection->setEnabled(FrameResourceView1->SelectionExists()); });
    RegisterToolWindow(this);
}

TFormInfoWindow::~TFormInfoWindow()
{
    UnregisterToolWindow(this);
}

void TFormInfoWindow::SetExecuteHook(std::function<void(TFormInfoWindow &window)> hook)
{
    ExecuteHook() = std::move(hook);
}

void TFormInfoWindow::LoadPage(const QString &htmlInfo, const QString &infoCaption, const QString &infoSubCaption,
                               const QString &scrollToId)
{
    setWindowTitle(infoCaption);
    FrameResourceView1->SetViewProperties(DefaultResourceViewProperties());
    FrameResourceView1->SpecialSubTitle = infoSubCaption;
    FrameResourceView1->LoadResourceText(htmlInfo, infoCaption, {}, 0, 0, QString(), nullptr);
    if (!scrollToId.isEmpty())
        FrameResourceView1->ScrollIDToTop(scrollToId);
}

void TFormInfoWindow::Execute(const QString &htmlInfo, const QString &infoCaption, const QString &infoSubCaption,
                              const QString &scrollToId)
{
    // Opened from inside a modal window, the window is that window's own: it blocks it and closes back to it.
    TFormInfoWindow window(ModalOwnerWindow(nullptr, MainWindow()));
    window.LoadPage(htmlInfo, infoCaption, infoSubCaption, scrollToId);
    if (ExecuteHook()) {
        window.show();
        ExecuteHook()(window);
        window.close();
        return;
    }
    window.ShowModal();
}

void TFormInfoWindow::CopySelection()
{
    FrameResourceView1->CopyToClipboard();
}

void TFormInfoWindow::CopyAll()
{
    if (!FrameResourceView1->IsLoaded())
        return;
    // Page commands run in order: the copy takes the whole page, then nothing stays selected.
    FrameResourceView1->SelectAll();
    FrameResourceView1->CopyToClipboard();
    FrameResourceView1->SelectNone();
}

void TFormInfoWindow::SaveFormState()
{
    if (TRzRegIniFile *prefs = Prefs()) {
        prefs->WriteInteger(FormStateSection, QStringLiteral("Left"), x());
        prefs->WriteInteger(FormStateSection, QStringLiteral("Top"), y());
        prefs->WriteInteger(FormStateSection, QStringLiteral("Width"), width());
        prefs->WriteInteger(FormStateSection, QStringLiteral("Height"), height());
    }
}

void TFormInfoWindow::RestoreFormState()
{
    TRzRegIniFile *prefs = Prefs();
    const int width = prefs ? prefs->ReadInteger(FormStateSection, QStringLiteral("Width"), 0) : 0;
    const int height = prefs ? prefs->ReadInteger(FormStateSection, QStringLiteral("Height"), 0) : 0;
    if (width >= minimumWidth() && height >= minimumHeight())
        resize(width, height);
    // Centred on the main window (or the screen), kept inside the screen's work area.
    CentreFormOn(*this, MainWindow());
}

void TFormInfoWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        RestoreFormState();
    TovForm_Base::showEvent(event);
    FrameResourceView1->FocusViewer();
}

void TFormInfoWindow::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        SaveFormState();
    TovForm_Base::hideEvent(event);
}

void TFormInfoWindow::FixAlignment()
{
    FrameResourceView1->UpdateZoom();
}

void TFormInfoWindow::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    if (propsTypes.Contains(pcDefault))
        FrameResourceView1->SetViewProperties(DefaultResourceViewProperties());
}

void TFormInfoWindow::NotifyGlobalZoomChanged(int zoom)
{
    FrameResourceView1->SetZoomPct(zoom);
}

void TFormInfoWindow::NotifyAppClosing()
{
    if (isVisible())
        SaveFormState();
}

void TFormInfoWindow::NotifyAppBeforeChangeColorMode()
{
    if (!isVisible())
        return;
    SaveFormState();
    FrameResourceView1->CoverForReload();
}
