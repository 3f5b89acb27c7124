// Clone panels: independent copies of the Bible, commentary or book panel in a window of their own or in a docking
// control, their actions, and closing them.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "settings/LXSettings.h"
#include "shell/LXMainMenu.h"
#include "shell/lxForm_Clone.h"
#include "uikit/ovUIUtils.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QUuid>

namespace {

// Makes a second, independent viewer from an existing one. SpawnClonePanel picks a host by
// ClonePanelSpawnStyle, creates a frame of the source's type in it, copies module and position,
// and only then places and shows the host. Docks are remembered in FClonePanels and separate
// windows in FCloneForms, both as guarded pointers that turn null when the window is destroyed.
// UpdateCloneActions drops the null entries, and the closing methods skip them.
constexpr int CloneMaxWidth = 600;
constexpr int CloneMaxHeight = 500;
constexpr int ClonePreferredSize = 400;

// Compares library pointers of the commentary and book frames at any depth below the host; Bible
// frames are not examined. A reference without a library matches nothing, otherwise it would equal
// the null module of an empty frame.
bool CloneShowsModule(QWidget *host, TLXModuleRef module)
{
    const auto commentaries = host->findChildren<TFrameCommentView *>();
    for (const TFrameCommentView *commentary : commentaries)
        if (module.Library() && commentary->CurrentCommentary() == module.Library())
            return true;
    const auto books = host->findChildren<TFrameDictView *>();
    for (const TFrameDictView *book : books)
        if (module.Library() && book->CurrentDictionary() == module.Library())
            return true;
    return false;
}

} // namespace

void TMain::CreateCloneActions()
{
    QAction *bible = NewAction("ActionCloneBiblePanel", QStringLiteral("C&lone Bible Panel Content"));
    // The source widget is read when the action fires, not when it is created. The clone takes
    // over the content and is placed relative to the source, not to the mouse.
    connect(bible, &QAction::triggered, this, [this]() { SpawnClonePanel(FFrameBibleWidget, true, false); });
    QAction *commentary = NewAction("ActionCloneCommentaryPanel", QStringLiteral("C&lone Commentary Panel Content"));
    connect(commentary, &QAction::triggered, this, [this]() { SpawnClonePanel(FFrameCommentWidget, true, false); });
    QAction *book = NewAction("ActionCloneBookPanel", QStringLiteral("C&lone Book Panel Content"));
    connect(book, &QAction::triggered, this, [this]() { SpawnClonePanel(FFrameDictWidget, true, false); });
    QAction *close =
        NewAction("ActionCloseClonePanels", QStringLiteral("Close All Clone Panels"), CtrlAltFunctionKeys(Qt::Key_F9));
    connect(close, &QAction::triggered, this, &TMain::CloseAllClonePanels);
}

void TMain::UpdateCloneActions()
{
    // Dead entries go first, so that the close action below is enabled by living clones alone.
    std::erase_if(FClonePanels, [](const auto &dock) { return dock.isNull(); });
    std::erase_if(FCloneForms, [](const auto &form) { return form.isNull(); });
    if (QAction *bible = Action(QStringLiteral("ActionCloneBiblePanel")))
        bible->setEnabled(FFrameBible != nullptr);
    if (QAction *commentary = Action(QStringLiteral("ActionCloneCommentaryPanel")))
        commentary->setEnabled(FFrameComment && FFrameComment->CurrentCommentary());
    if (QAction *book = Action(QStringLiteral("ActionCloneBookPanel")))
        book->setEnabled(FFrameDict && FFrameDict->CurrentDictionary() && FFrameDict->Entry() >= 0);
    if (QAction *close = Action(QStringLiteral("ActionCloseClonePanels")))
        close->setEnabled(!FClonePanels.empty() || !FCloneForms.empty());
}

// The cast crosses from the viewer interface to its widget. It gives null for a null pointer or a
// viewer that is no widget, and the overload below then returns null.
ILXViewer *TMain::SpawnClonePanel(ILXViewer *sourceFrame, bool loadContent, bool nearMouse)
{
    return SpawnClonePanel(dynamic_cast<QWidget *>(sourceFrame), loadContent, nearMouse);
}

ILXViewer *TMain::SpawnClonePanel(QWidget *sourceFrame, bool loadContent, bool nearMouse)
{
    if (!sourceFrame)
        return nullptr;
    QWidget *host = nullptr;
    QDockWidget *dock = nullptr;
    TLXForm_Clone *form = nullptr;
    // Style 1 gives a docked panel and style 2 a floating one; any other value gives a window
    // outside the docking site.
    if (ClonePanelSpawnStyle == 1 || ClonePanelSpawnStyle == 2) {
        dock = new QDockWidget(QStringLiteral("Clone Panel"), aqDockingSite1);
        // QMainWindow recognises docks in a saved state by object name, so each clone needs a name
        // of its own.
        dock->setObjectName(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        dock->setAttribute(Qt::WA_DeleteOnClose);
        // Must come before PrepareDock: ApplyDockFeatures, called from there, finds out from this
        // list whether a dock is a clone.
        FClonePanels.emplace_back(dock);
        PrepareDock(dock);
        dock->resize(ClonePreferredSize, ClonePreferredSize);
        host = dock;
    } else {
        // Without a parent no other widget deletes this window, which is why the closing methods
        // delete it themselves.
        form = new TLXForm_Clone(nullptr);
        FCloneForms.emplace_back(form);
        form->OnCloneClose = [this](TLXForm_Clone *sender) { std::erase(FCloneForms, sender); };
        host = form;
    }
    auto *container = new TLXClonePanelContainer(host);
    if (dock)
        dock->setWidget(container);
    else
        form->layout()->addWidget(container);

    QWidget *panel = nullptr;
    if (auto *bibleSource = qobject_cast<TFrameBibleView *>(sourceFrame)) {
        // The first verse in view is preferred, so that the clone opens at the same scroll
        // position; the current verse serves when no top verse is known.
        const int top = bibleSource->TopVerse() > 0 ? bibleSource->TopVerse() : bibleSource->Verse();
        auto *clone = new TFrameBibleView(container);
        clone->SetIsClonedFrame(true);
        clone->Initialize(BibleModules, CommentaryModules, BookModules, bibleSource->ActiveViewProperties(),
                          HighlightBiblePanelActiveVerse);
        clone->SetLexicons(HebrewLexicon, GreekLexicon);
        clone->SetStrongsData(GlobalStrongsData);
        clone->SetHideMargin(bibleSource->HideMargin());
        if (bibleSource->CurrentBible())
            clone->SetCurrentBible(bibleSource->CurrentBible());
        clone->SetCurrentCompareBible(bibleSource->CurrentCompareBible());
        // Without loadContent the clone has its Bibles set but is not moved to a verse.
        if (loadContent)
            clone->SetVerse(top, false, false);
        panel = clone;
    } else if (auto *commentSource = qobject_cast<TFrameCommentView *>(sourceFrame)) {
        const QString scroll = commentSource->ScrollBookmark();
        TLXCommentaryModule *commentary = commentSource->CurrentCommentary();
        auto *clone = new TFrameCommentView(container);
        clone->SetIsClonedFrame(true);
        clone->Initialize(CommentaryModules);
        if (loadContent && commentary && commentSource->Entry() >= 0) {
            clone->LoadModuleAndEntryByVerse0(ModuleIndex(commentary), commentSource->Entry(), false, 0, 0,
                                              commentSource->EntryThrough(), false);
            // Set after the entry is loaded, because the bookmark marks a place within that entry.
            clone->SetScrollBookmark(scroll);
        }
        panel = clone;
    } else if (auto *bookSource = qobject_cast<TFrameDictView *>(sourceFrame)) {
        const QString scroll = bookSource->ScrollBookmark();
        TLXDictionaryModule *book = bookSource->CurrentDictionary();
        auto *clone = new TFrameDictView(container);
        clone->SetIsClonedFrame(true);
        clone->Initialize(BookModules);
        if (loadContent && book && bookSource->Entry() >= 0) {
            clone->SetDictAndEntry(book, bookSource->Entry(), 0, 0);
            clone->SetScrollBookmark(scroll);
        }
        panel = clone;
    }
    if (panel)
        container->layout()->addWidget(panel);
    // Used for a floating dock or a separate window; a docked clone gets its size from the docking
    // site.
    const QRect rect = CloneRectangle(sourceFrame, nearMouse);
    if (dock && ClonePanelSpawnStyle == 2) {
        // Floating comes before the geometry, since the site's layout decides the geometry of a
        // docked panel.
        dock->setFloating(true);
        dock->setGeometry(rect);
        dock->show();
    } else if (dock) {
        // While a panel is maximised the others are hidden, so the arrangement is brought back
        // before the clone is tabbed into it.
        RestoreMaximizedPanel();
        DockInResultsContainer(dock);
    } else {
        form->setGeometry(rect);
        form->ForceShow(true);
    }
    // Repeated after placement because the features depend on whether the dock floats.
    if (dock)
        ApplyDockFeatures(dock);
    return dynamic_cast<ILXViewer *>(panel);
}

// The size is the source's, cut to the limits: 900 by 420 becomes 600 by 420. Beside a source at
// (100, 80) the corner is (120, 100); with the mouse at (500, 300) it is (480, 285), which puts
// the pointer just inside the clone.
QRect TMain::CloneRectangle(QWidget *source, bool nearMouse) const
{
    const int width = std::min(source->width(), CloneMaxWidth);
    const int height = std::min(source->height(), CloneMaxHeight);
    const QPoint topLeft = nearMouse ? QCursor::pos() - QPoint(20, 15) : source->mapToGlobal(QPoint(20, 20));
    QRect rect(topLeft, QSize(width, height));
    ForceRectOnMonitor(rect, true);
    return rect;
}

void TMain::CloseAllClonePanels()
{
    for (const QPointer<QDockWidget> &dock : FClonePanels)
        if (dock) {
            aqDockingSite1->removeDockWidget(dock);
            // Deletion waits for the event loop, so a handler still running in the clone can
            // finish first.
            dock->deleteLater();
        }
    FClonePanels.clear();
    for (const QPointer<TLXForm_Clone> &form : FCloneForms)
        if (form) {
            // Hiding sends no close event; the list is emptied in one go after the loop.
            form->hide();
            form->deleteLater();
        }
    FCloneForms.clear();
}

void TMain::CloseClonePanelsWithModule(TLXModuleRef module)
{
    for (auto it = FClonePanels.begin(); it != FClonePanels.end();) {
        if (*it && CloneShowsModule(*it, module)) {
            aqDockingSite1->removeDockWidget(*it);
            (*it)->deleteLater();
            // Erasing returns the next element, so the iterator must not be advanced as well: with
            // A, B, C and B erased, it already stands on C. Null entries stay until
            // UpdateCloneActions.
            it = FClonePanels.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = FCloneForms.begin(); it != FCloneForms.end();) {
        if (*it && CloneShowsModule(*it, module)) {
            (*it)->hide();
            (*it)->deleteLater();
            it = FCloneForms.erase(it);
        } else {
            ++it;
        }
    }
}
