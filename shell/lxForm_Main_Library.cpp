// The main window's library and panels: opening the modules of each folder, creating the three main panels, restoring
// the last modules and verse, and handing their state back at shut-down.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXStrongs.h"
#include "engine/core/LXModuleLocations.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxPanelHooks.h"
#include "platform/LXErrorReport.h"
#include "platform/SysUtils.h"
#include "render/text/LXLink.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXResultsPanels.h"
#include "shell/LXVerseLists.h"
#include "uikit/ovElidedLabel.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The entry number stored in the last-state list, or fallback when it is no number.
int StoredEntry(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Index of the module with that short title, searched from the last down to index 1; 0 without a match.
template <typename TArray> int IndexFromLast(const TArray &modules, const QString &shortTitle)
{
    for (int i = static_cast<int>(modules.size()) - 1; i >= 1; --i)
        if (modules[static_cast<size_t>(i)]->ShortTitle() == shortTitle)
            return i;
    return 0;
}

bool FolderWritable(const QString &folder)
{
    return QFileInfo(folder).isWritable();
}

} // namespace

void TMain::LoadLibrary()
{
    const QString programModules = TLXModuleLocations::AppModulePath();
    QStringList userFolders;
    for (const QString &folder : *ModuleLocations)
        if (QFileInfo(folder).isDir())
            userFolders.append(folder);
    TLXModuleLoader &loader = *FModuleLoader;

    StartupStep(QStringLiteral("Initializing Commentaries"));
    loader.LoadCommentaries(programModules, false);
    for (const QString &folder : userFolders)
        loader.LoadCommentaries(folder, FolderWritable(folder));
    TLXModuleLoader::SortCommentaryModules();

    // Commentaries come first: the cross-reference variants of the Bibles need the cross-reference commentary.
    StartupStep(QStringLiteral("Initializing Bibles"));
    loader.LoadBibles(programModules);
    for (const QString &folder : userFolders)
        loader.LoadBibles(folder);
    const auto kjv = std::find_if(BibleModules.begin(), BibleModules.end(),
                                  [](TLXBibleModule *bible) { return bible->ShortTitle() == u"KJV"; });
    if (kjv == BibleModules.end()) {
        Refuse(QStringLiteral("KJV Bible Module unable to load or not found.\nLectrix requires the KJV Module to "
                              "function."));
        throw TStartupRefused();
    }
    ReferenceBible = *kjv;
    CheckBookNameOverrides();
    StartupStep(QStringLiteral("Initializing Bibles"));
    TLXModuleLoader::OrderBibleModules();

    StartupStep(QStringLiteral("Initializing Books"));
    loader.LoadDictionaries(programModules, false);
    for (const QString &folder : userFolders)
        loader.LoadDictionaries(folder, FolderWritable(folder));
    TLXModuleLoader::SortBookModules();
}

void TMain::CheckBookNameOverrides()
{
    // A user's book-name abbreviation that the KJV's reference parser no longer reads as its book is dropped.
    if (!BibleBooksOverride || !BibleBooksOverride->ContainsOverrides())
        return;
    for (int book = 1; book <= 66; ++book) {
        const QString name = BibleBooksOverride->OverrideName(book);
        if (!name.isEmpty() && !ValidateBookAbbreviation(*ReferenceBible, book, name))
            BibleBooksOverride->SetOverrideName(book, QString());
    }
}

namespace {

// The text of a panel whose modules all failed to load: which files, and where to read why.
QString ModulesNotLoadedText(const QStringList &kind, const QStringList &files)
{
    QStringList names;
    for (const QString &file : files)
        names << u'"' + QFileInfo(file).fileName() + u'"';
    return QStringLiteral("The %1 %2 could not be loaded. See Help > Module Error Log.")
        .arg(kind.value(files.size() == 1 ? 0 : 1), names.join(QStringLiteral(", ")));
}

// An empty panel says in one line, at its top, which of its modules could not be loaded; nothing when none failed.
void NoteModulesNotLoaded(QDockWidget *dock, const QStringList &kind, const QStringList &files)
{
    if (files.isEmpty())
        return;
    auto *panel = new QWidget(dock);
    panel->setObjectName(QStringLiteral("ModulesNotLoaded"));
    auto *layout = new QVBoxLayout(panel);
    auto *note = new TElidedLabel(panel);
    note->setObjectName(QStringLiteral("ModulesNotLoadedNote"));
    note->SetTextWithHint(ModulesNotLoadedText(kind, files));
    layout->addWidget(note);
    layout->addStretch();
    dock->setWidget(panel);
}

} // namespace

bool TMain::HasNothingToShow(const QDockWidget *dock, bool noModules)
{
    const QWidget *shown = dock->widget();
    return noModules && !(shown && shown->objectName() == QStringLiteral("ModulesNotLoaded"));
}

void TMain::InitializePanels()
{
    auto *bible = new TFrameBibleView(aqDockingControlBibles);
    bible->setObjectName(QStringLiteral("FrameBible"));
    aqDockingControlBibles->setWidget(bible);
    bible->Initialize(BibleModules, CommentaryModules, BookModules, BibleViewProperties,
                      HighlightBiblePanelActiveVerse);
    bible->SetLexicons(HebrewLexicon, GreekLexicon);
    bible->SetHideMargin(!ShowBibleMargin);
    bible->SetStrongsData(GlobalStrongsData);
    FFrameBibleWidget = bible;
    FFrameBible = bible;
    if (!BookModules.empty()) {
        auto *book = new TFrameDictView(aqDockingControlBooks);
        book->setObjectName(QStringLiteral("FrameDict"));
        aqDockingControlBooks->setWidget(book);
        book->Initialize(BookModules);
        FFrameDictWidget = book;
        FFrameDict = book;
    }
    if (!CommentaryModules.empty()) {
        auto *commentary = new TFrameCommentView(aqDockingControlCommentaries);
        commentary->setObjectName(QStringLiteral("FrameComment"));
        aqDockingControlCommentaries->setWidget(commentary);
        commentary->Initialize(CommentaryModules);
        FFrameCommentWidget = commentary;
        FFrameComment = commentary;
    }
    if (BookModules.empty())
        NoteModulesNotLoaded(aqDockingControlBooks, {QStringLiteral("book"), QStringLiteral("books")},
                             FModuleLoader->NotLoadedFiles(TLXModuleFileKind::Book));
    if (CommentaryModules.empty())
        NoteModulesNotLoaded(aqDockingControlCommentaries,
                             {QStringLiteral("commentary"), QStringLiteral("commentaries")},
                             FModuleLoader->NotLoadedFiles(TLXModuleFileKind::Commentary));
}

void TMain::ConnectPanelHooks()
{
    ConnectChooserHooks();
    FLinkHooks.CancelLoading = [](ILXViewer *panel) {
        if (auto *commentary = dynamic_cast<TFrameCommentView *>(panel))
            commentary->CancelLoading(false);
        else if (auto *book = dynamic_cast<TFrameDictView *>(panel))
            book->CancelLoading(false);
    };
    FLinkHooks.SetHighlightData = [](ILXViewer *panel, const TLXSearchKeysData &keys) {
        if (auto *commentary = dynamic_cast<TFrameCommentView *>(panel))
            commentary->SetHighlightData(keys);
        else if (auto *book = dynamic_cast<TFrameDictView *>(panel))
            book->SetHighlightData(keys);
    };
    FLinkHooks.PositionToNamedAnchor = [](ILXViewer *panel, const QString &anchor) {
        if (auto *commentary = dynamic_cast<TFrameCommentView *>(panel))
            commentary->PositionToNamedAnchor(anchor);
        else if (auto *book = dynamic_cast<TFrameDictView *>(panel))
            book->PositionToNamedAnchor(anchor);
    };
    FLinkHooks.ClearHighlightDataAfterLoad = [](ILXViewer *panel) {
        if (auto *commentary = dynamic_cast<TFrameCommentView *>(panel))
            commentary->ClearHighlightDataAfterLoad();
        else if (auto *book = dynamic_cast<TFrameDictView *>(panel))
            book->ClearHighlightDataAfterLoad();
    };
    FLinkHooks.SetVerseNoScroll = [](ILXBibleViewer *panel, int verse) {
        if (auto *bible = dynamic_cast<TFrameBibleView *>(panel))
            bible->SetVerseNoScroll(verse);
    };
    FLinkHooks.LoadTSKRefs = [this](const TLXLink &link) { FVerseLists->LoadTSKRefs(link); };
    FLinkHooks.SyncActiveVerseList = [this](int verse) { return FResults->SyncActiveVerseList(verse); };
    FLinkHooks.SetVerseNoScroll = [](ILXBibleViewer *panel, int verse) {
        if (auto *bible = dynamic_cast<TFrameBibleView *>(panel))
            bible->SetVerseNoScroll(verse);
        else
            panel->SetVerse(verse, true, false);
    };
    FLinkHooks.ShowWordTree = [](const QString &word, TLXBibleModule *bible, const TVerseRangeList &scope) {
        ShowWordTree(word, bible, scope, false, false);
    };
    FLinkHooks.SetBiblePendingHighlight = [](ILXBibleViewer *panel, const TLXSearchKeysData &keys) {
        if (auto *bible = dynamic_cast<TFrameBibleView *>(panel))
            bible->View()->SetResultHighlightData(keys);
    };
}

void TMain::RestoreLastVerse()
{
    int verse = LastBibleVerse;
    if (verse < 1 || verse > BibleVerseCount) {
        verse = 1;
        DocPosBible = 0;
    }
    FStartVerse = verse;
}

void TMain::RestoreLastModules()
{
    const bool haveLastState = ActiveResources.size() > 4;
    auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget);
    TLXBibleModule *current = ReferenceBible;
    if (haveLastState && !ActiveResources[0].isEmpty())
        current = BibleModules[static_cast<size_t>(IndexFromLast(BibleModules, ActiveResources[0]))];
    bible->SetCurrentBible(current);
    if (StartupVerse == 1)
        bible->ActionProverbExecute();
    else
        bible->SetVerseNoScroll(FStartVerse);
    const int verse = bible->Verse();
    // A damaged entry of a module shown last is explained and the start goes on: the program must not refuse every
    // later start because of one damaged file.
    const auto shown = [this](const std::function<void()> &show) {
        try {
            show();
            return true;
        } catch (const EDamagedData &e) {
            ShowStartupMessage(DamagedDataMessage(e.Message()));
            return false;
        }
    };
    if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget)) {
        TLXDictionaryModule *module = BookModules.front();
        int entry = 0;
        if (haveLastState && !ActiveResources[3].isEmpty() && FindBookByShortTitle(ActiveResources[3])) {
            module = BookModules[static_cast<size_t>(IndexFromLast(BookModules, ActiveResources[3]))];
            entry = StoredEntry(ActiveResources[4], 0);
            if (entry < 0 || entry >= module->EntryCount())
                entry = 0;
        }
        if (!shown([&]() { book->SetDictAndEntry(module, entry, 0, 0); })) {
            // Another book in the panel, so that the next start does not meet the damaged entry again; nothing at
            // start (the favourite tabs) goes back to it.
            for (TLXDictionaryModule *other : BookModules)
                if (other != module && other->EntryCount() > 0 &&
                    shown([&]() { book->SetDictAndEntry(other, 0, 0, 0); }))
                    break;
            book->ForgetModuleHistory(module);
        }
    }
    if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget)) {
        int module = -1;
        int entry = -1;
        if (haveLastState && !ActiveResources[1].isEmpty() && FindCommentaryByShortTitle(ActiveResources[1])) {
            module = IndexFromLast(CommentaryModules, ActiveResources[1]);
            entry = StoredEntry(ActiveResources[2], -1);
            const int count = CommentaryModules[static_cast<size_t>(module)]->EntryCount();
            if (entry < 0 || entry >= count)
                entry = verse - 1;
        } else {
            module = 0;
            for (int i = static_cast<int>(CommentaryModules.size()) - 1; i >= 1; --i)
                if (CommentaryModules[static_cast<size_t>(i)]->InternalID() == u"ETSKLX") {
                    module = i;
                    break;
                }
            entry = verse - 1;
        }
        shown([&]() { commentary->LoadModuleAndEntryByVerse0(module, entry, false, 0, 0, -1, false); });
    }
}

bool TMain::BiblePanelReady() const
{
    auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget);
    return bible && bible->Ready();
}

void TMain::RestoreScrollPositions()
{
    if (StartupVerse != 0)
        return;
    if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
        bible->SetScrollPosition(DocPosBible, false);
    if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
        commentary->SetScrollBookmark(DocPosCommentary);
    if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
        book->SetScrollBookmark(DocPosBook);
}

void TMain::ReturnPanelsToFavoriteTabs()
{
    if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
        bible->BackToFavoriteTab();
    if (BookModules.size() > 1)
        if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
            book->BackToFavoriteTab();
    if (CommentaryModules.size() > 1)
        if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
            commentary->BackToFavoriteTab();
}

void TMain::SaveBiblePanelState()
{
    LastBibleVerse = FFrameBible ? FFrameBible->Verse() : FStartVerse;
    if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget)) {
        ShowBibleMargin = !bible->HideMargin();
        DocPosBible = bible->ScrollPosition();
    }
    DocPosCommentary.clear();
    if (!CommentaryModules.empty())
        if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
            DocPosCommentary = commentary->ScrollBookmark();
    DocPosBook.clear();
    if (!BookModules.empty())
        if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
            DocPosBook = book->ScrollBookmark();
}

QString TMain::ActiveVerseListBibleAbbreviation() const
{
    // The current verse-list panel's Bible; "KJV" without a panel.
    if (TFrameVerseListView *list = FResults->ActiveVerseListView(); list && list->Bible())
        return list->Bible()->ShortTitle();
    return QStringLiteral("KJV");
}
