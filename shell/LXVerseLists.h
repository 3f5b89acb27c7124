// Putting verse lists and library search results into results panels, and the verse-actions submenu.
#pragma once

#include "contracts/lxIntf_ResultsPanels.h"
#include "engine/core/LXModuleCommonTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ILXMain;
class QDockWidget;
class QMenu;
class TLXBibleModule;
class TLXDictionaryModule;
class TSearchResultStore;
struct TLXBibleSearchDataStruct;
struct TLXLink;

// The results panels of the main window: the current ones, new ones, and the docking controls that hold them.
class ILXResultsHost
{
public:
    virtual ILXVerseListPanel *ActiveVerseList() = 0;
    // A verse-list panel in the free main results panel or a new one; it becomes current.
    virtual ILXVerseListPanel *NewVerseListPanel(const QString &caption) = 0;
    virtual ILXResultsTreePanel *ActiveResultsTree() = 0;
    virtual ILXResultsTreePanel *NewResultsTreePanel(const QString &caption, bool isVerseGuide, bool noDock,
                                                     bool reuse) = 0;
    // The docking control that holds the control (or is it), or null.
    virtual QDockWidget *DockingControlOf(QWidget *control) = 0;
    virtual void RestoreMaximizedPanel() = 0;
    // The next idle pass focuses the docking control.
    virtual void FocusResultsOnIdle(QDockWidget *dockingControl) = 0;

protected:
    virtual ~ILXResultsHost() = default;
};

// The main window's verse-list operations. Main thread only.
class TLXVerseLists
{
public:
    TLXVerseLists(ILXMain &main, ILXResultsHost &host) : FMain(main), FHost(host) {}

    // Into the current verse-list panel (when lists are reused) or a new one; an empty list does nothing.
    void LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                       TLXBibleModule *bible);
    void LoadReferenceVerseList(const TVerseList &verses, const QString &statusDesc, const QString &aCaption,
                                TLXBibleModule *bible)
    {
        LoadVerseList(verses, aCaption, statusDesc, bible);
    }
    // The cross references of a tskrefs link; null when the link holds no verses.
    ILXVerseListPanel *LoadTSKRefs(const TLXLink &linkInfo);
    // Every verse the module refers to; "No verses referenced in this module." when none.
    void LoadModuleCompleteRefVerseList(TLXDictionaryModule *bookOrCmty);
    // A library search result into the current results tree (when trees are reused) or a new one.
    ILXResultsTreePanel *LoadSearchResultsTree(std::shared_ptr<TSearchResultStore> searchResults,
                                               const QString &searchTerms, const QString &searchTarget,
                                               const QString &searchVerb);
    // Fills the menu with one item per range (at most 30, then a disabled "..."), a separator and "Load Verse List".
    // Each menu acts on the ranges it was built with, also while a newer one is open.
    void CreatePopupVerseMenuItemsSubmenu(QMenu *parentMenuItem, const TVerseRangeList &vrl, const QString &caption);

private:
    // Gives the panel's docking control the caption and shows it.
    void ReusePanel(QWidget *panel, const QString &caption);
    QWidget *MainBibleWidget() const;
    TLXBibleModule *MainBibleModule() const;

    ILXMain &FMain;
    ILXResultsHost &FHost;
    // The panel of the last cross-reference list; the pointer is valid while the widget lives.
    ILXVerseListPanel *FLastTSKRefsVL = nullptr;
    QPointer<QWidget> FLastTSKRefsWidget;
};

// The caption of a library search result: the terms (cut to 18 characters, the last of them "…") and the target.
QString SearchResultsCaption(const QString &searchTerms, const QString &searchTarget);
