// The information window: one HTML page in the program's resource view, with select, copy and close.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "uikit/ovFormBase.h"

class QAction;
class QMenu;
class QPushButton;
class TFrameResourceView;

class TFormInfoWindow : public TovForm_Base, public IlxToolWindow
{
    Q_OBJECT

public:
    explicit TFormInfoWindow(QWidget *owner = nullptr);
    ~TFormInfoWindow() override;

    // Shows the page modally with the caption as window title and page title, infoSubCaption (HTML) below the title,
    // scrolled to the element scrollToId when given; returns when the window is closed.
    static void Execute(const QString &htmlInfo, const QString &infoCaption, const QString &infoSubCaption,
                        const QString &scrollToId);
    // Test seam: while set, Execute hands the window to the hook (shown, page loading) instead of running it modally;
    // the window is closed and freed when the hook returns.
    static void SetExecuteHook(std::function<void(TFormInfoWindow &window)> hook);

    // Loads the page without showing the window.
    void LoadPage(const QString &htmlInfo, const QString &infoCaption, const QString &infoSubCaption,
                  const QString &scrollToId);

    // IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    TFrameResourceView *FrameResourceView1;
    QPushButton *ButtonOK;
    QAction *ActionSelectAll;
    QAction *ActionCopySelection;
    QAction *ActionCopyAll;
    // Prints the page through the resource view (Ctrl+P and the pop-up menu).
    QAction *ActionPrint;
    QMenu *PopupMenu;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void FixAlignment() override;

private:
    void CopySelection();
    void CopyAll();
    void SaveFormState();
    void RestoreFormState();
};
