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
#include "platform/FailureReported.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "uikit/ovApplicationTitle.h"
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
    // Qt keeps override cursors on a stack, and a copy's destructor would pop one more than was
    // pushed.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

bool AnyLibraryModuleLoaded()
{
    return !CommentaryModules.empty() || !BookModules.empty();
}

} // namespace

namespace {

void ShowMessage(const QString &text, bool unasked, QMessageBox::Icon icon = QMessageBox::NoIcon)
{
    TovMessageBoxRequest request;
    request.Icon = icon;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    request.Unasked = unasked;
    ovMessageBox(nullptr, request);
}

} // namespace

void ShowPlainMessage(const QString &text)
{
    ShowMessage(text, false);
}

void ShowUnaskedMessage(const QString &text)
{
    ShowMessage(text, true);
}

void ShowUnaskedWarning(const QString &text)
{
    ShowMessage(text, true, QMessageBox::Warning);
}

bool LinkAllowedFromOutside(const QString &src)
{
    // A link from outside has no panel around it: references read in the reference Bible.
    TLXLink link;
    // Text that can't be parsed as a link is refused, and so is the one action that would start
    // the editor and might create an entry on the way.
    if (!ParseLink(link, src, ReferenceBible))
        return false;
    return link.Action != QStringLiteral("edit");
}

void TLXLinkDispatcher::LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame)
{
    LoadResourceLink(src, TLXSearchKeysData(), ctrlAction, focus, senderFrame);
}

// Parses the link once and then runs the step whose name matches its action. The sender is the
// panel the link was clicked in; its module gives the parser the context for references, and a
// null or non-viewer sender gives an empty one. An unparsable link shows its error and does
// nothing else, while an action with no matching step is silently ignored.
void TLXLinkDispatcher::LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction,
                                         bool focus, QWidget *senderFrame)
{
    ILXViewer *sender = dynamic_cast<ILXViewer *>(senderFrame);
    TLXLink link;
    if (!ParseLink(link, src, sender ? sender->GetCurrentViewerModule() : TLXModuleRef())) {
        ShowPlainMessage(link.Error);
        return;
    }
    // Has to stay a reference: the activeverselist step may rewrite link.Action to "bible", and
    // the test for "bible" after it must see the new value. For the same reason that step has to
    // come before the Bible step.
    const QString &action = link.Action;
    if (action == QStringLiteral("edit"))
        DoEdit(link);
    if (action == QStringLiteral("tvg")) {
        if (FHooks.ExecuteTopicGuide)
            FHooks.ExecuteTopicGuide(link.Entry);
    }
    if (action == QStringLiteral("activeverselist")) {
        // An unset hook counts as not served, so the link then opens as an ordinary Bible link.
        const bool served = FHooks.SyncActiveVerseList && FHooks.SyncActiveVerseList(link.EntryNum);
        if (!served)
            link.Action = QStringLiteral("bible");
    }
    if (action == QStringLiteral("bible"))
        DoBible(link, highLightData, ctrlAction, focus, sender);
    if (action == QStringLiteral("verselist"))
        FMain.LoadReferenceVerseList(link.ParsedVerseList, QStringLiteral("References"), QStringLiteral("References"),
                                     link.TargetModule.Bible());
    if (action == QStringLiteral("tskrefs")) {
        if (FHooks.LoadTSKRefs)
            FHooks.LoadTSKRefs(link);
    }
    if (action == QStringLiteral("strongs"))
        DoStrongs(link, ctrlAction, focus);
    if (action == QStringLiteral("search"))
        DoSearch(link);
    if (action == QStringLiteral("tree"))
        DoTree(link);
    if (action == QStringLiteral("esi")) {
        if (FHooks.ShowEnglishStrongsIndexer)
            FHooks.ShowEnglishStrongsIndexer(link.Entry, link.BibleSearchRange);
    }
    // The message appears both when the hook is unset and when it reports that it couldn't select
    // the image.
    if (action == QStringLiteral("image") && !(FHooks.SelectImage && FHooks.SelectImage(link.Entry)))
        ShowPlainMessage(QStringLiteral("Error: Image not found."));
    if (action == QStringLiteral("cmty"))
        DoEntry(link, highLightData, ctrlAction, focus, true);
    if (action == QStringLiteral("book"))
        DoEntry(link, highLightData, ctrlAction, focus, false);
}

void TLXLinkDispatcher::DoEdit(TLXLink &link)
{
    if (GetEditorEditingModule()) {
        ShowPlainMessage(QStringLiteral("You are already using the editor. You must finish your current editing before "
                                        "editing something else."));
        EditorFocus();
        return;
    }
    TLXDictionaryModule *module = link.TargetModule.Library();
    // A link to a module that is gone (or never was a user module) has nothing to edit.
    if (!module)
        return;
    // A negative number means that the entry doesn't exist yet: it is created under the link's
    // title and then looked up to get its number.
    if (link.EntryNum < 0) {
        try {
            // Lives inside the try block, so the normal cursor is back before the handler below
            // runs and may show a dialog.
            const TWaitCursor wait;
            module->CreateNewEntry(link.Entry, ReferenceBible);
        } catch (const Exception &e) {
            // When the main window has dealt with the failure, it goes on as EFailureReported with
            // the same message; otherwise the original exception goes on unchanged. Either way the
            // editor isn't started.
            if (FMain.HandleModuleFileModificationException(module, e))
                throw EFailureReported(e.Message());
            throw;
        }
        // indexOf gives -1 when the new title isn't in the list, which leads to the message below
        // instead of an editor on a wrong entry.
        link.EntryNum = static_cast<int32_t>(module->EntryTitles().indexOf(link.Entry));
    }
    if (link.EntryNum < 0) {
        ShowPlainMessage(QStringLiteral("Something went wrong. Unable to create entry."));
        return;
    }
    EditorStartEditor(module, link.EntryNum);
}

void TLXLinkDispatcher::SetBiblePanel(ILXBibleViewer *panel, const TLXLink &link, const TLXSearchKeysData &keys,
                                      bool animateHighlightOut)
{
    // The keys go in before the verse is loaded, so that the load can use them, and are replaced
    // by empty ones afterwards, so that later navigation in this panel doesn't highlight the old
    // search words.
    if (FHooks.SetBiblePendingHighlight)
        FHooks.SetBiblePendingHighlight(panel, keys);
    TLXBibleModule *target = link.TargetModule.Bible();
    // The Bible is switched before the verse is set, so the verse is loaded in the right one. A
    // link without a target Bible keeps the panel's current one.
    if (target && panel->CurrentBible() != target)
        panel->SetCurrentBible(target);
    panel->SetVerse(link.EntryNum, true, animateHighlightOut);
    if (FHooks.SetBiblePendingHighlight)
        FHooks.SetBiblePendingHighlight(panel, TLXSearchKeysData());
}

void TLXLinkDispatcher::DoBible(const TLXLink &link, const TLXSearchKeysData &keys, bool ctrlAction, bool focus,
                                ILXViewer *sender)
{
    // A Ctrl-click ignores the focus argument; what happens is up to the setting read in
    // DoBibleCtrl.
    if (ctrlAction) {
        DoBibleCtrl(link, keys, sender);
        return;
    }
    ILXBibleViewer *panel = FMain.FrameBible();
    if (!panel)
        return;
    SetBiblePanel(panel, link, keys, false);
    if (focus)
        panel->FocusViewer();
}

void TLXLinkDispatcher::DoBibleCtrl(const TLXLink &link, const TLXSearchKeysData &keys, ILXViewer *sender)
{
    ILXBibleViewer *main = FMain.FrameBible();
    // One setting picks the action: 0 a cloned panel, 1 the Verse Guide, 2 the Topic Guide, 3 the
    // double-click on a verse tag, 4 related verses, 5 passage statistics. Other values do
    // nothing. The main panel can be null and is tested only where it is used directly; the clone
    // case relies on the cast giving null when no Bible panel came back.
    switch (VerseLinkCtrlClickAction) {
    case 0:
        if (auto *clone = dynamic_cast<ILXBibleViewer *>(FMain.SpawnClonePanel(main, false, true)))
            SetBiblePanel(clone, link, keys, true);
        break;
    case 1:
        // The guides draw on commentaries and books, so without any of these loaded the click does
        // nothing. Only the link's first range is shown.
        if (AnyLibraryModuleLoaded() && !link.ParsedVerseRanges.empty() && ReferenceBible) {
            const TVerseRange range = link.ParsedVerseRanges.front();
            const QString caption = QStringLiteral("Verse Guide: ") +
                                    ReferenceBible->ReadableVerseRefs(TVerseRangeList{range}, true, true, true,
                                                                      DefaultOmitSingleBookChapterNumber);
            FMain.LoadVerseGuide(range.First, range.Last, caption, false);
        }
        break;
    case 2:
        if (!AnyLibraryModuleLoaded())
            break;
        if (FHooks.InitTopicGuide)
            FHooks.InitTopicGuide(link.Entry);
        break;
    case 3:
        if (!main)
            break;
        // A link clicked in the main panel itself changes the verse without scrolling, so the text
        // under the mouse stays put; from elsewhere, or without the hook, the panel moves to the
        // verse as usual.
        if (sender == main && FHooks.SetVerseNoScroll)
            FHooks.SetVerseNoScroll(main, link.EntryNum);
        else
            main->SetVerse(link.EntryNum, true, false);
        // Follows the verse change, so the double-click action finds the panel already on the
        // linked verse. The cast keeps verse numbers up to 65535.
        FMain.BibleVerseTagDoubleClicked(static_cast<uint16_t>(link.EntryNum), true);
        break;
    case 4:
        FMain.ExecuteRelatedVerseSearch(link.TargetModule.Bible(), link.ParsedVerseRanges);
        break;
    case 5:
        FMain.LoadPassageStats(link.TargetModule.Bible(), link.ParsedVerseRanges, false);
        break;
    default:
        break;
    }
}

bool TLXLinkDispatcher::WantClone(bool ctrlAction) const
{
    return ctrlAction && ResourceLinkCtrlClickAction == 1;
}

void TLXLinkDispatcher::DoStrongs(const TLXLink &link, bool ctrlAction, bool focus)
{
    TLXDictionaryModule *lexicon = link.TargetModule.Library();
    if (!lexicon) {
        ShowPlainMessage(link.Error);
        return;
    }
    // The cast gives null when no clone was made or it isn't a dictionary panel, and the check
    // below then ends the step.
    ILXDictViewer *panel = WantClone(ctrlAction)
                               ? dynamic_cast<ILXDictViewer *>(FMain.SpawnClonePanel(FMain.FrameDict(), false, true))
                               : FMain.FrameDict();
    if (!panel)
        return;
    panel->SetDictAndEntry(lexicon, link.EntryNum, 0, 0);
    if (focus)
        panel->FocusViewer();
}

void TLXLinkDispatcher::DoSearch(const TLXLink &link)
{
    if (link.TargetModule.Bible())
        FMain.ExecuteBibleSearch(link.Entry, link.Resource, false,
                                 link.BibleSearchRange.empty() ? nullptr : &link.BibleSearchRange);
    else if (TLXDictionaryModule *module = link.TargetModule.Library())
        FMain.ExecuteSimpleResourceSearch(link.Entry, module, false);
}

void TLXLinkDispatcher::DoTree(const TLXLink &link)
{
    // The reference Bible is needed even for a target Bible, as it supplies the full verse range
    // when the link names none.
    if (!FHooks.ShowWordTree || !ReferenceBible)
        return;
    if (TLXBibleModule *bible = link.TargetModule.Bible()) {
        FHooks.ShowWordTree(link.Entry, bible,
                            link.BibleSearchRange.empty() ? ReferenceBible->GetFullVerseRange()
                                                          : link.BibleSearchRange);
        return;
    }
    // A link that names no Bible falls back to the one in the Bible panel and then covers the full
    // range, without looking at the link's own range.
    ILXBibleViewer *panel = FMain.FrameBible();
    if (panel && panel->CurrentBible())
        FHooks.ShowWordTree(link.Entry, panel->CurrentBible(), ReferenceBible->GetFullVerseRange());
}

void TLXLinkDispatcher::DoEntry(const TLXLink &link, const TLXSearchKeysData &keys, bool ctrlAction, bool focus,
                                bool commentary)
{
    // Both branches are cast to ILXViewer because the conditional operator needs one common type.
    ILXViewer *main =
        commentary ? static_cast<ILXViewer *>(FMain.FrameComment()) : static_cast<ILXViewer *>(FMain.FrameDict());
    ILXViewer *panel = WantClone(ctrlAction) ? FMain.SpawnClonePanel(main, false, true) : main;
    auto *commentaryPanel = dynamic_cast<ILXCommentViewer *>(panel);
    auto *bookPanel = dynamic_cast<ILXDictViewer *>(panel);
    // The panel has to be of the kind the link asks for; this also catches a missing panel or a
    // failed clone before anything is called on it.
    if (commentary ? !commentaryPanel : !bookPanel)
        return;
    // The order matters from here on: a load still under way is cancelled first so it can't
    // interfere, the highlight data is set before the new entry loads, and the anchor is sought
    // after it, since it lies in the new text. The highlight data is released last.
    if (FHooks.CancelLoading)
        FHooks.CancelLoading(panel);
    if (FHooks.SetHighlightData)
        FHooks.SetHighlightData(panel, keys);
    if (commentary)
        commentaryPanel->LoadModuleAndEntryByVerse0(link.ModuleNum, link.EntryNum, false, 0, 0, -1, true);
    else if (TLXDictionaryModule *book = link.TargetModule.Library())
        bookPanel->SetDictAndEntry(book, link.EntryNum, 0, 0);
    if (focus)
        panel->FocusViewer();
    if (!link.NamedAnchor.isEmpty() && FHooks.PositionToNamedAnchor)
        FHooks.PositionToNamedAnchor(panel, link.NamedAnchor);
    if (FHooks.ClearHighlightDataAfterLoad)
        FHooks.ClearHighlightDataAfterLoad(panel);
}
