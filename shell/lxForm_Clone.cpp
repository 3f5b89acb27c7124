// The clone window and the clone panel container.
#include "shell/lxForm_Clone.h"

#include "render/view/lxFrame_ResourceView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include <atomic>

namespace {

// Names clone windows; incremented before each use, never reset.
std::atomic<int64_t> CloneFormCounter{0};

const QString ProductName = QStringLiteral("Lectrix");

} // namespace

TLXForm_Clone::TLXForm_Clone(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("TLXForm_Clone%1").arg(++CloneFormCounter));
    setAttribute(Qt::WA_DeleteOnClose);
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SetCloneCaption(QStringLiteral("Clone Panel"));
}

void TLXForm_Clone::SetCloneCaption(const QString &value)
{
    FCloneCaption = value;
    setWindowTitle(QStringLiteral("%1 - %2").arg(value, ProductName));
}

void TLXForm_Clone::closeEvent(QCloseEvent *event)
{
    TovForm_Base::closeEvent(event);
    if (event->isAccepted() && OnCloneClose)
        OnCloneClose(this);
    // The focus must not stay on a control of a window that goes.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

void TLXForm_Clone::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Keyboard input goes to the page of the clone when its window comes forward.
    if (auto *view = findChild<TFrameResourceView *>())
        view->FocusViewer();
}

TLXClonePanelContainer::TLXClonePanelContainer(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ClonePanelContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    UpdateBorder();
}

void TLXClonePanelContainer::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        UpdateBorder();
}

void TLXClonePanelContainer::UpdateBorder()
{
    const bool inCloneWindow = qobject_cast<TLXForm_Clone *>(parentWidget()) != nullptr;
    setFrameStyle(inCloneWindow ? QFrame::NoFrame : (QFrame::Box | QFrame::Plain));
}
