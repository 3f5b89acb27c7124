// Verse lists into results panels: reuse rules, captions, cross references, search results and the verse menu.
#include "shell/LXVerseLists.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "shell/LXLinkDispatch.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>

namespace {

// Puts verse lists, cross references and search results into results panels, and fills a menu with
// verse ranges. A loader has the host restore a maximized panel, takes the current panel if the
// matching reuse setting is on or else asks for a new one, fills it, and requests focus for the
// next idle pass. The menu's items call back into the same object, so it must outlive the actions
// it has put into menus.
constexpr int MaxMenuRanges = 30;
constexpr int CaptionTermsLength = 18;

} // namespace

QString SearchResultsCaption(const QString &searchTerms, const QString &searchTarget)
{
    // Terms of 18 characters stay whole; terms of 20 keep their first 17 and get the ellipsis as
    // the 18th.
    QString terms = searchTerms;
    if (terms.size() > CaptionTermsLength)
        terms = terms.left(CaptionTermsLength - 1) + QChar(0x2026);
    // Both places are filled in one pass, so a "%2" typed as a search term stays plain text.
    return QStringLiteral("%1 [%2]").arg(terms, searchTarget);
}

QWidget *TLXVerseLists::MainBibleWidget() const
{
    // A cross-cast from the viewer interface to the widget behind it; null when there is no viewer
    // or the viewer is not a widget.
    return dynamic_cast<QWidget *>(FMain.FrameBible());
}

TLXBibleModule *TLXVerseLists::MainBibleModule() const
{
    ILXBibleViewer *bible = FMain.FrameBible();
    return bible ? bible->CurrentBible() : nullptr;
}

void TLXVerseLists::ReusePanel(QWidget *panel, const QString &caption)
{
    // A panel without a docking control is neither renamed nor shown here; the loaders set the
    // panel's own caption themselves.
    if (QDockWidget *docking = FHost.DockingControlOf(panel)) {
        docking->setWindowTitle(caption);
        FMain.ForceShowDockedControl(docking);
    }
}

void TLXVerseLists::LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                                  TLXBibleModule *bible)
{
    if (verses.empty())
        return;
    FHost.RestoreMaximizedPanel();
    ILXVerseListPanel *panel = ReuseVerseLists ? FHost.ActiveVerseList() : nullptr;
    if (panel)
        ReusePanel(panel->PanelWidget(), panelCaption);
    else
        panel = FHost.NewVerseListPanel(panelCaption);
    if (!panel)
        return;
    panel->SetBible(bible);
    panel->LoadVerseList(verses, desc, 0);
    panel->SetPanelCaption(panelCaption);
    FHost.FocusResultsOnIdle(FHost.DockingControlOf(panel->PanelWidget()));
}

// Looks for a panel in three steps: the current verse list, the panel of the last cross
// references, then a new one. The first two each depend on their own reuse setting.
ILXVerseListPanel *TLXVerseLists::LoadTSKRefs(const TLXLink &linkInfo)
{
    const QString caption = linkInfo.TSKDesc.isEmpty() ? QStringLiteral("KJV-TSK References") : linkInfo.TSKDesc;
    // Checked before the host is touched, so a link without verses leaves the panels as they were.
    if (linkInfo.ParsedVerseList.empty())
        return nullptr;
    FHost.RestoreMaximizedPanel();
    ILXVerseListPanel *panel = ReuseVerseLists ? FHost.ActiveVerseList() : nullptr;
    // The QPointer turns null when the panel's widget is destroyed, so the raw interface pointer
    // beside it is used only while that widget lives.
    if (!panel && ReuseTSKRefLists && FLastTSKRefsWidget)
        panel = FLastTSKRefsVL;
    if (panel)
        ReusePanel(panel->PanelWidget(), caption);
    else
        panel = FHost.NewVerseListPanel(caption);
    if (!panel)
        return nullptr;
    // The link's own Bible comes first, then the reference Bible. The override setting replaces
    // either, but only if its short title finds a Bible.
    TLXBibleModule *bible = linkInfo.TargetModule.Bible() ? linkInfo.TargetModule.Bible() : ReferenceBible;
    if (VerseListKJVTSKModuleUseOverride)
        if (TLXBibleModule *chosen = FindBibleByShortTitle(VerseListKJVTSKModuleOverride))
            bible = chosen;
    panel->SetBible(bible);
    panel->SetPanelCaption(caption);
    // A reused panel can still hold a compare Bible from its former list; it is dropped unless the
    // override is on.
    if (!VerseListKJVTSKModuleUseOverride)
        panel->SetCompareBible(nullptr);
    panel->LoadVerseList(linkInfo.ParsedVerseList, caption, linkInfo.TSKFromVerseNum);
    FHost.FocusResultsOnIdle(FHost.DockingControlOf(panel->PanelWidget()));
    // Both are set together, whichever way the panel was found, because the test for reuse reads
    // the widget to vouch for the interface pointer.
    FLastTSKRefsVL = panel;
    FLastTSKRefsWidget = panel->PanelWidget();
    return panel;
}

void TLXVerseLists::LoadModuleCompleteRefVerseList(TLXDictionaryModule *bookOrCmty)
{
    if (!bookOrCmty)
        return;
    const TVerseList verses = bookOrCmty->AllReferencedVerses();
    if (verses.empty()) {
        ShowPlainMessage(QStringLiteral("No verses referenced in this module."));
        return;
    }
    const QString caption = bookOrCmty->ShortTitle() + QStringLiteral("Ref. Verses");
    // Passes a null Bible when the main window has no Bible viewer.
    LoadVerseList(verses, caption, caption, MainBibleModule());
}

ILXResultsTreePanel *TLXVerseLists::LoadSearchResultsTree(std::shared_ptr<TSearchResultStore> searchResults,
                                                          const QString &searchTerms, const QString &searchTarget,
                                                          const QString &searchVerb)
{
    // The description carries the full terms while the caption may cut them: target "KJV", verb
    // "search" and terms "grace" give "KJV search: grace".
    const QString description = QStringLiteral("%1 %2: %3").arg(searchTarget, searchVerb, searchTerms);
    const QString caption = SearchResultsCaption(searchTerms, searchTarget);
    FHost.RestoreMaximizedPanel();
    ILXResultsTreePanel *tree = ReuseResultTrees ? FHost.ActiveResultsTree() : nullptr;
    if (tree)
        ReusePanel(tree->PanelWidget(), caption);
    else
        tree = FHost.NewResultsTreePanel(caption, false, false, true);
    if (!tree)
        return nullptr;
    // The store is handed over here, so searchResults is empty from this line on.
    tree->LoadSearchResultStore(std::move(searchResults));
    tree->SetDescription(description);
    tree->SetPanelCaption(caption);
    FHost.FocusResultsOnIdle(FHost.DockingControlOf(tree->PanelWidget()));
    return tree;
}

void TLXVerseLists::CreatePopupVerseMenuItemsSubmenu(QMenu *parentMenuItem, const TVerseRangeList &vrl,
                                                     const QString &caption)
{
    // Cleared before the early return, so a menu with nothing to offer does not keep the items of
    // its last use.
    parentMenuItem->clear();
    if (vrl.empty() || !ReferenceBible)
        return;
    // With 45 ranges the menu lists 30 and a disabled "...", while "Load Verse List" still loads
    // all 45.
    const int shown = std::min(static_cast<int>(vrl.size()), MaxMenuRanges);
    for (int i = 0; i < shown; ++i) {
        // A copy, since the item is triggered after this method has returned and vrl may be gone
        // by then.
        const TVerseRange range = vrl[static_cast<size_t>(i)];
        QAction *item = parentMenuItem->addAction(
            ReferenceBible->ReadableVerseRefs(range, true, false, DefaultOmitSingleBookChapterNumber));
        // The item's data is its index in the range list; "Load Verse List" carries -1 to stand
        // apart.
        item->setData(i);
        QObject::connect(item, &QAction::triggered, item, [this, range] {
            // Tested again because the global can have changed between filling the menu and the
            // click.
            if (!ReferenceBible)
                return;
            // Read at the moment of the click, not when the menu was built.
            const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
            FMain.LoadResourceLink(BuildBibleLink(range, *ReferenceBible, false, false), ctrl, true, MainBibleWidget());
        });
    }
    if (static_cast<int>(vrl.size()) > MaxMenuRanges)
        parentMenuItem->addAction(QStringLiteral("..."))->setEnabled(false);
    parentMenuItem->addSeparator();
    QAction *loadAll = parentMenuItem->addAction(QStringLiteral("Load Verse List"));
    loadAll->setData(-1);
    QObject::connect(loadAll, &QAction::triggered, loadAll, [this, vrl, caption] {
        LoadVerseList(VerseRangeListToVerseList(vrl), caption, caption, MainBibleModule());
    });
}
