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

constexpr int MaxMenuRanges = 30;
constexpr int CaptionTermsLength = 18;

} // namespace

QString SearchResultsCaption(const QString &SearchTerms, const QString &SearchTarget)
{
    QString terms = SearchTerms;
    if (terms.size() > CaptionTermsLength)
        terms = terms.left(CaptionTermsLength - 1) + QChar(0x2026);
    return QStringLiteral("%1 [%2]").arg(terms, SearchTarget);
}

QWidget *TLXVerseLists::MainBibleWidget() const
{
    return dynamic_cast<QWidget *>(FMain.FrameBible());
}

TLXBibleModule *TLXVerseLists::MainBibleModule() const
{
    ILXBibleViewer *bible = FMain.FrameBible();
    return bible ? bible->CurrentBible() : nullptr;
}

void TLXVerseLists::ReusePanel(QWidget *Panel, const QString &Caption)
{
    if (QDockWidget *docking = FHost.DockingControlOf(Panel)) {
        docking->setWindowTitle(Caption);
        FMain.ForceShowDockedControl(docking);
    }
}

void TLXVerseLists::LoadVerseList(const TVerseList &Verses, const QString &PanelCaption, const QString &Desc,
                                  TLXBibleModule *Bible)
{
    if (Verses.empty())
        return;
    FHost.RestoreMaximizedPanel();
    ILXVerseListPanel *panel = ReuseVerseLists ? FHost.ActiveVerseList() : nullptr;
    if (panel)
        ReusePanel(panel->PanelWidget(), PanelCaption);
    else
        panel = FHost.NewVerseListPanel(PanelCaption);
    if (!panel)
        return;
    panel->SetBible(Bible);
    panel->LoadVerseList(Verses, Desc, 0);
    panel->SetPanelCaption(PanelCaption);
    FHost.FocusResultsOnIdle(FHost.DockingControlOf(panel->PanelWidget()));
}

ILXVerseListPanel *TLXVerseLists::LoadTSKRefs(const TLXLink &LinkInfo)
{
    const QString caption = LinkInfo.TSKDesc.isEmpty() ? QStringLiteral("KJV-TSK References") : LinkInfo.TSKDesc;
    if (LinkInfo.ParsedVerseList.empty())
        return nullptr;
    FHost.RestoreMaximizedPanel();
    ILXVerseListPanel *panel = ReuseVerseLists ? FHost.ActiveVerseList() : nullptr;
    if (!panel && ReuseTSKRefLists && FLastTSKRefsWidget)
        panel = FLastTSKRefsVL;
    if (panel)
        ReusePanel(panel->PanelWidget(), caption);
    else
        panel = FHost.NewVerseListPanel(caption);
    if (!panel)
        return nullptr;
    TLXBibleModule *bible = LinkInfo.TargetModule.Bible() ? LinkInfo.TargetModule.Bible() : ReferenceBible;
    if (VerseListKJVTSKModuleUseOverride)
        if (TLXBibleModule *chosen = FindBibleByShortTitle(VerseListKJVTSKModuleOverride))
            bible = chosen;
    panel->SetBible(bible);
    panel->SetPanelCaption(caption);
    if (!VerseListKJVTSKModuleUseOverride)
        panel->SetCompareBible(nullptr);
    panel->LoadVerseList(LinkInfo.ParsedVerseList, caption, LinkInfo.TSKFromVerseNum);
    FHost.FocusResultsOnIdle(FHost.DockingControlOf(panel->PanelWidget()));
    FLastTSKRefsVL = panel;
    FLastTSKRefsWidget = panel->PanelWidget();
    return panel;
}

void TLXVerseLists::LoadModuleCompleteRefVerseList(TLXDictionaryModule *BookOrCmty)
{
    if (!BookOrCmty)
        return;
    const TVerseList verses = BookOrCmty->AllReferencedVerses();
    if (verses.empty()) {
        ShowPlainMessage(QStringLiteral("No verses referenced in this module."));
        return;
    }
    const QString caption = BookOrCmty->ShortTitle() + QStringLiteral("Ref. Verses");
    LoadVerseList(verses, caption, caption, MainBibleModule());
}

ILXResultsTreePanel *TLXVerseLists::LoadSearchResultsTree(TSearchResultStore *SearchResults, const QString &SearchTerms,
                                                          const QString &SearchTarget, const QString &SearchVerb)
{
    const QString description = QStringLiteral("%1 %2: %3").arg(SearchTarget, SearchVerb, SearchTerms);
    const QString caption = SearchResultsCaption(SearchTerms, SearchTarget);
    FHost.RestoreMaximizedPanel();
    ILXResultsTreePanel *tree = ReuseResultTrees ? FHost.ActiveResultsTree() : nullptr;
    if (tree)
        ReusePanel(tree->PanelWidget(), caption);
    else
        tree = FHost.NewResultsTreePanel(caption, false, false, true);
    if (!tree)
        return nullptr;
    tree->LoadSearchResultStore(SearchResults);
    tree->SetDescription(description);
    tree->SetPanelCaption(caption);
    FHost.FocusResultsOnIdle(FHost.DockingControlOf(tree->PanelWidget()));
    return tree;
}

void TLXVerseLists::CreatePopupVerseMenuItemsSubmenu(QMenu *ParentMenuItem, const TVerseRangeList &VRL,
                                                     const QString &Caption)
{
    ParentMenuItem->clear();
    if (VRL.empty() || !ReferenceBible)
        return;
    const int shown = std::min(static_cast<int>(VRL.size()), MaxMenuRanges);
    for (int i = 0; i < shown; ++i) {
        const TVerseRange range = VRL[static_cast<size_t>(i)];
        QAction *item = ParentMenuItem->addAction(
            ReferenceBible->ReadableVerseRefs(range, true, false, DefaultOmitSingleBookChapterNumber));
        item->setData(i);
        QObject::connect(item, &QAction::triggered, item, [this, range] {
            if (!ReferenceBible)
                return;
            const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
            FMain.LoadResourceLink(BuildBibleLink(range, *ReferenceBible, false, false), ctrl, true, MainBibleWidget());
        });
    }
    if (static_cast<int>(VRL.size()) > MaxMenuRanges)
        ParentMenuItem->addAction(QStringLiteral("..."))->setEnabled(false);
    ParentMenuItem->addSeparator();
    QAction *loadAll = ParentMenuItem->addAction(QStringLiteral("Load Verse List"));
    loadAll->setData(-1);
    QObject::connect(loadAll, &QAction::triggered, loadAll, [this, VRL, Caption] {
        LoadVerseList(VerseRangeListToVerseList(VRL), Caption, Caption, MainBibleModule());
    });
}
