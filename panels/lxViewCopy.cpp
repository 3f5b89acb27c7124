// Copying the selection or the whole page of a commentary or book panel's text view.
#include "panels/lxViewCopy.h"

#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/ovSafeClipboard.h"

#include <QPointer>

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
    // Only the page loaded now is copied: the copy waits for that page's answer, which a page not yet loaded never
    // gives and a replaced page never delivers, so that a later selection of the user's is never taken for it.
    const QPointer<TFrameResourceView> target(view);
    view->SelectAll([target] {
        if (!target)
            return;
        CopyViewSelection(target);
        target->SelectNone();
    });
}
