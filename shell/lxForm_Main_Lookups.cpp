// Lookups of the docking control, panel or text view that holds a control or lies under a point, the focused panel's
// copy queries, and the adjustments after a change of scale.
#include "shell/lxForm_Main.h"

#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXResultsPanels.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

QDockWidget *TMain::DockingControlOf(const QWidget *control)
{
    for (const QWidget *widget = control; widget; widget = widget->parentWidget())
        if (auto *dock = qobject_cast<QDockWidget *>(const_cast<QWidget *>(widget)))
            return dock;
    return nullptr;
}

TFrameResourceView *TMain::ResourceViewAtPoint(const QPoint &globalPos)
{
    for (QWidget *widget = QApplication::widgetAt(globalPos); widget; widget = widget->parentWidget())
        if (auto *view = qobject_cast<TFrameResourceView *>(widget))
            return view;
    return nullptr;
}

TFrameResourceView *TMain::FindResourceViewIn(QWidget *control)
{
    if (!control)
        return nullptr;
    if (auto *view = qobject_cast<TFrameResourceView *>(control))
        return view;
    const auto children = control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (TFrameResourceView *view = FindResourceViewIn(child))
            return view;
    return nullptr;
}

TFrameResourceView *TMain::ResourceViewOfFrame(QWidget *control)
{
    for (QWidget *widget = control; widget; widget = widget->parentWidget())
        if (qobject_cast<TovDPIAwareFrame_Base *>(widget) && !qobject_cast<TFrameResourceView *>(widget))
            return FindResourceViewIn(widget);
    return nullptr;
}

bool TMain::FocusedPanelCanCopy(bool excludeViews) const
{
    QWidget *frame = GetActivePanelFrame();
    if (!frame)
        return false;
    if (auto *bible = qobject_cast<TFrameBibleView *>(frame))
        return bible->CanCopy();
    if (auto *commentary = qobject_cast<TFrameCommentView *>(frame))
        return commentary->CanCopy();
    if (auto *book = qobject_cast<TFrameDictView *>(frame))
        return book->CanCopy();
    if (auto *list = qobject_cast<TFrameVerseListView *>(frame))
        return list->FullView()->SelectionExists();
    if (auto *view = qobject_cast<TFrameResourceView *>(frame))
        return !excludeViews && view->SelectionExists();
    // A results tree copies but has nothing to append.
    if (auto *tree = qobject_cast<TFrameSearchResultsTree *>(frame))
        return !excludeViews && tree->CanCopy();
    return false;
}

QString TMain::FocusedPanelSelectedText() const
{
    if (!FocusedPanelCanCopy(false))
        return {};
    QWidget *frame = GetActivePanelFrame();
    QString text;
    if (auto *bible = qobject_cast<TFrameBibleView *>(frame))
        text = bible->SelectedText();
    else if (auto *commentary = qobject_cast<TFrameCommentView *>(frame))
        text = commentary->SelectedText();
    else if (auto *book = qobject_cast<TFrameDictView *>(frame))
        text = book->FrameResourceView1->SelText();
    else if (auto *list = qobject_cast<TFrameVerseListView *>(frame))
        text = list->FullView()->SelText();
    else if (auto *tree = qobject_cast<TFrameSearchResultsTree *>(frame))
        text = tree->SelectedText();
    else if (auto *view = qobject_cast<TFrameResourceView *>(frame))
        text = view->SelText();
    return text.trimmed();
}

void TMain::ScaleChanged(int m, int d)
{
    // Qt lays the panels out in device-independent pixels; the status bar follows its text height.
    TovForm_Base::ScaleChanged(m, d);
    UpdateStatusBarHeight();
}
