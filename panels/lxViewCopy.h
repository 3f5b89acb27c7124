// Copying from the text view of a commentary or book panel: the selection, or the whole page.
#pragma once

class TFrameResourceView;

// Copies the view's selection, as plain text when the user chose plain-text copies; nothing without a selection.
void CopyViewSelection(TFrameResourceView *view);

// Selects the whole page, copies it as CopyViewSelection does once the page has reported the selection, and then
// selects nothing again. Asked before the page has loaded, it does nothing.
void CopyWholeView(TFrameResourceView *view);
