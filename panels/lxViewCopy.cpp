#include "panels/lxViewCopy.h"

#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/ovSafeClipboard.h"

#include <memory>

void CopyViewSelection(TFrameResourceView *view)
{
    if (!view->SelectionExists())
        return;
    if (ForcePlainTextCopy)
        SafeClipboardSetText(view->SelText());
    else
        view->CopyToClipboard();
}

void CopyWholeView(TFrameResourceView *view)
{
    // The copy reads what the page pushes once it is selected.
    view->SelectAll();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(view, &TFrameResourceView::SelectionChanged, view, [view, connection] {
        QObject::disconnect(*connection);
        CopyViewSelection(view);
        view->SelectNone();
    });
}
