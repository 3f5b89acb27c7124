// The link dispatcher: one step per action, in the fixed order of the action names.
#include "shell/LXLinkDispatch.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// Restores the cursor however the scope ends.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

bool AnyLibraryModuleLoaded()
{
    return !CommentaryModules.empty() || !BookModules.empty();
}

} // namespace

void ShowPlainMessage(const QString &Text)
{
    TovMessageBoxRequest request;
    request.Caption = QGuiApplication::applicationDisplayName();
    request.Text = Text;
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(nullptr, request);
}

bool LinkAllowedFromOutside(const QString &SRC)
{
    // A link from outside has no panel around it: references read in the reference Bible.
    TLXLink link;
    if (!ParseLink(link, SRC, ReferenceBible))
        return false;
    return link.Action != QStringLiteral("edit");
}

void TLXLinkDispatcher::LoadResourceLink(const QString &SRC, bool CtrlAction, bool Focus, QWidget *SenderFrame)
{
    LoadResourceLink(SRC, TLXSearchKeysData(), CtrlAction, Focus, SenderFrame);
}

void TLXLinkDispatcher::LoadResourceLink(const QString &SRC, const TLXSearchKeysData &HighLightData, bool CtrlAction,
                                         bool Focus, QWidget *SenderFrame)
{
    ILXViewer *sender = dynamic_cast<ILXViewer *>(SenderFrame);
    TLXLink link;
    if (!ParseLink(link, SRC, sender ? sender->GetCurrentViewerModule() : TLXModuleRef())) {
        ShowPlainMessage(link.Error);
        return;
    }
    const QString &action = link.Action;
    if (action == QStringLiteral("edit"))
        DoEdit(link);
    if (action == QStringLiteral("tvg") && FHooks.ExecuteTopicGuide)
        FHooks.ExecuteTopicGuide(link.Entry);
    if (action == QStringLiteral("activeverselist")) {
        const bool served = FHooks.SyncActiveVerseList && FHooks.SyncActiveVerseList(link.EntryNum);
        if (!served)
            link.Action = QStringLiteral("bible");
    }
    if (action == QStringLiteral("bible"))
        DoBible(link, HighLightData, CtrlAction, Focus, sender);
    if (action == QStringLiteral("verselist"))
        FMain.LoadReferenceVerseList(link.ParsedVerseList, QStringLiteral("References"), QStringLiteral("References"),
                                     link.TargetModule.Bible());
    if (action == QStringLiteral("tskrefs") && FHooks.LoadTSKRefs)
        FHooks.LoadTSKRefs(link);
    if (action == QStringLiteral("strongs"))
        DoStrongs(link, CtrlAction, Focus);
    if (action == QStringLiteral("search"))
        DoSearch(link);
    if (action == QStringLiteral("tree"))
        DoTree(link);
    if (action == QStringLiteral("esi") && FHooks.ShowEnglishStrongsIndexer)
        FHooks.ShowEnglishStrongsIndexer(link.Entry, link.BibleSearchRange);
    if (action == QStringLiteral("image") && !(FHooks.SelectImage && FHooks.SelectImage(link.Entry)))
        ShowPlainMessage(QStringLiteral("Error: Image not found."));
    if (action == QStringLiteral("cmty"))
        DoEntry(link, HighLightData, CtrlAction, Focus, true);
    if (action == QStringLiteral("book"))
        DoEntry(link, HighLightData, CtrlAction, Focus, false);
}

void TLXLinkDispatcher::DoEdit(TLXLink &Link)
{
    if (GetEditorEditingModule()) {
        ShowPlainMessage(QStringLiteral("You are already using the editor. You must finish your current editing before "
                                        "editing something else."));
        EditorFocus();
        return;
    }
    TLXDictionaryModule *module = Link.TargetModule.Library();
    // A link to a module that is gone (or never was a user module) has nothing to edit.
    if (!module)
        return;
    if (Link.EntryNum < 0) {
        try {
            const TWaitCursor wait;
            module->CreateNewEntry(Link.Entry, ReferenceBible);
        } catch (const Exception &e) {
            FMain.HandleModuleFileModificationException(module, e);
            throw;
        }
        Link.EntryNum = static_cast<int32_t>(module->EntryTitles().indexOf(Link.Entry));
    }
    if (Link.EntryNum < 0) {
        ShowPlainMessage(QStringLiteral("Something went wrong. Unable to create entry."));
        return;
    }
    EditorStartEditor(module, Link.EntryNum);
}

void TLXLinkDispatcher::SetBiblePanel(ILXBibleViewer *Panel, const TLXLink &Link, const TLXSearchKeysData &Keys,
                                      bool AnimateHighlightOut)
{
    if (FHooks.SetBiblePendingHighlight)
        FHooks.SetBiblePendingHighlight(Panel, Keys);
    TLXBibleModule *target = Link.TargetModule.Bible();
    if (target && Panel->CurrentBible() != target)
        Panel->SetCurrentBible(target);
    Panel->SetVerse(Link.EntryNum, true, AnimateHighlightOut);
    if (FHooks.SetBiblePendingHighlight)
        FHooks.SetBiblePendingHighlight(Panel, TLXSearchKeysData());
}

void TLXLinkDispatcher::DoBible(const TLXLink &Link, const TLXSearchKeysData &Keys, bool CtrlAction, bool Focus,
                                ILXViewer *Sender)
{
    if (CtrlAction) {
        DoBibleCtrl(Link, Keys, Sender);
        return;
    }
    ILXBibleViewer *panel = FMain.FrameBible();
    if (!panel)
        return;
    SetBiblePanel(panel, Link, Keys, false);
    if (Focus)
        panel->FocusViewer();
}

void TLXLinkDispatcher::DoBibleCtrl(const TLXLink &Link, const TLXSearchKeysData &Keys, ILXViewer *Sender)
{
    ILXBibleViewer *main = FMain.FrameBible();
    switch (VerseLinkCtrlClickAction) {
    case 0:
        if (auto *clone = dynamic_cast<ILXBibleViewer *>(FMain.SpawnClonePanel(main, false, true)))
            SetBiblePanel(clone, Link, Keys, true);
        break;
    case 1:
        if (AnyLibraryModuleLoaded() && !Link.ParsedVerseRanges.empty() && ReferenceBible) {
            const TVerseRange range = Link.ParsedVerseRanges.front();
            const QString caption = QStringLiteral("Verse Guide: ") +
                                    ReferenceBible->ReadableVerseRefs(TVerseRangeList{range}, true, true, true,
                                                                      DefaultOmitSingleBookChapterNumber);
            FMain.LoadVerseGuide(range.First, range.Last, caption, false);
        }
        break;
    case 2:
        if (AnyLibraryModuleLoaded() && FHooks.InitTopicGuide)
            FHooks.InitTopicGuide(Link.Entry);
        break;
    case 3:
        if (!main)
            break;
        if (Sender == main && FHooks.SetVerseNoScroll)
            FHooks.SetVerseNoScroll(main, Link.EntryNum);
        else
            main->SetVerse(Link.EntryNum, true, false);
        FMain.BibleVerseTagDoubleClicked(static_cast<uint16_t>(Link.EntryNum), true);
        break;
    case 4:
        FMain.ExecuteRelatedVerseSearch(Link.TargetModule.Bible(), Link.ParsedVerseRanges);
        break;
    case 5:
        FMain.LoadPassageStats(Link.TargetModule.Bible(), Link.ParsedVerseRanges, false);
        break;
    default:
        break;
    }
}

bool TLXLinkDispatcher::WantClone(bool CtrlAction) const
{
    return CtrlAction && ResourceLinkCtrlClickAction == 1;
}

void TLXLinkDispatcher::DoStrongs(const TLXLink &Link, bool CtrlAction, bool Focus)
{
    TLXDictionaryModule *lexicon = Link.TargetModule.Library();
    if (!lexicon) {
        ShowPlainMessage(Link.Error);
        return;
    }
    ILXDictViewer *panel = WantClone(CtrlAction)
                               ? dynamic_cast<ILXDictViewer *>(FMain.SpawnClonePanel(FMain.FrameDict(), false, true))
                               : FMain.FrameDict();
    if (!panel)
        return;
    panel->SetDictAndEntry(lexicon, Link.EntryNum, 0, 0);
    if (Focus)
        panel->FocusViewer();
}

void TLXLinkDispatcher::DoSearch(const TLXLink &Link)
{
    if (Link.TargetModule.Bible())
        FMain.ExecuteBibleSearch(Link.Entry, Link.Resource, false,
                                 Link.BibleSearchRange.empty() ? nullptr : &Link.BibleSearchRange);
    else if (TLXDictionaryModule *module = Link.TargetModule.Library())
        FMain.ExecuteSimpleResourceSearch(Link.Entry, module, false);
}

void TLXLinkDispatcher::DoTree(const TLXLink &Link)
{
    if (!FHooks.ShowWordTree || !ReferenceBible)
        return;
    if (TLXBibleModule *bible = Link.TargetModule.Bible()) {
        FHooks.ShowWordTree(Link.Entry, bible,
                            Link.BibleSearchRange.empty() ? ReferenceBible->GetFullVerseRange()
                                                          : Link.BibleSearchRange);
        return;
    }
    ILXBibleViewer *panel = FMain.FrameBible();
    if (panel && panel->CurrentBible())
        FHooks.ShowWordTree(Link.Entry, panel->CurrentBible(), ReferenceBible->GetFullVerseRange());
}

void TLXLinkDispatcher::DoEntry(const TLXLink &Link, const TLXSearchKeysData &Keys, bool CtrlAction, bool Focus,
                                bool Commentary)
{
    ILXViewer *main =
        Commentary ? static_cast<ILXViewer *>(FMain.FrameComment()) : static_cast<ILXViewer *>(FMain.FrameDict());
    ILXViewer *panel = WantClone(CtrlAction) ? FMain.SpawnClonePanel(main, false, true) : main;
    auto *commentaryPanel = dynamic_cast<ILXCommentViewer *>(panel);
    auto *bookPanel = dynamic_cast<ILXDictViewer *>(panel);
    if (Commentary ? !commentaryPanel : !bookPanel)
        return;
    if (FHooks.CancelLoading)
        FHooks.CancelLoading(panel);
    if (FHooks.SetHighlightData)
        FHooks.SetHighlightData(panel, Keys);
    if (Commentary)
        commentaryPanel->LoadModuleAndEntryByVerse0(Link.ModuleNum, Link.EntryNum, false, 0, 0, -1, true);
    else if (TLXDictionaryModule *book = Link.TargetModule.Library())
        bookPanel->SetDictAndEntry(book, Link.EntryNum, 0, 0);
    if (Focus)
        panel->FocusViewer();
    if (!Link.NamedAnchor.isEmpty() && FHooks.PositionToNamedAnchor)
        FHooks.PositionToNamedAnchor(panel, Link.NamedAnchor);
    if (FHooks.ClearHighlightDataAfterLoad)
        FHooks.ClearHighlightDataAfterLoad(panel);
}
