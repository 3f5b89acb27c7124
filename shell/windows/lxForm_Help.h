// The help window: the guide's contents and a search over its sections beside the page of one section in the
// program's resource view, with back and forward through the sections read and printing of the page.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "uikit/ovFormBase.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWindow;
class TFrameResourceView;
class TLXGuide;

class TFormHelp : public TovForm_Base, public IlxToolWindow
{
    Q_OBJECT

public:
    // The id of the contents page in CurrentPage() and the history.
    static const QString ContentsPage;

    explicit TFormHelp(const TLXGuide &guide, QWidget *owner = nullptr);
    ~TFormHelp() override;

    // Shows the window at the section of the help context; a context no section describes shows the contents (and is
    // logged). The window comes forward and stays usable beside a modal window.
    void ShowContext(int helpContext);
    // Shows the window at a section (by id) or at the contents; for another page than the one shown, the list on the
    // left is the contents again, the last search emptied.
    void ShowSection(const QString &id);
    void ShowContents();

    // The page shown: a section's id or ContentsPage.
    QString CurrentPage() const;
    bool CanGoBack() const { return FHistoryIndex > 0; }
    bool CanGoForward() const { return FHistoryIndex + 1 < int(FHistory.size()); }
    void GoBack();
    void GoForward();

    // IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    QLineEdit *EditSearch;
    QTreeWidget *TreeContents;
    QListWidget *ListResults;
    QLabel *LabelNoResults;
    QToolButton *ButtonBack;
    QToolButton *ButtonForward;
    QToolButton *ButtonContents;
    QToolButton *ButtonPrint;
    TFrameResourceView *FrameResourceView1;
    QAction *ActionBack;
    QAction *ActionForward;
    QAction *ActionContents;
    QAction *ActionPrint;
    QAction *ActionFind;
    QAction *ActionClose;

Q_SIGNALS:
    // A page was handed to the view (its id), before the view finished loading it.
    void PageChanged(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    void FixAlignment() override;

private:
    void BuildLayout();
    void CreateActions();
    void FillContents();
    void Open(const QString &id, bool record);
    void LoadPage(const QString &id);
    void SelectInContents(const QString &id);
    void UpdateNavigation();
    void SearchChanged(const QString &text);
    // Empties the search, so that the list shows the contents again.
    void ClearSearch();
    void OpenResult(int row);
    void Present();
    void FollowModalWindow();
    void LinkClicked(const QString &link, bool &done);
    void LinkHint(const QString &link, QString &hint, bool &use);
    void SaveFormState();
    void RestoreFormState();

    const TLXGuide &FGuide;
    QSplitter *FSplitter = nullptr;
    QStringList FHistory;
    int FHistoryIndex = -1;
    // The words to mark once the next page has loaded (a page opened from the search).
    QString FFindOnLoad;
    bool FRestored = false;
    // The modal window the help window is kept in front of (and usable beside).
    QPointer<QWindow> FModalOwner;
};
