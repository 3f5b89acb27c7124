// Results docking controls: the main results panel with its placeholder, run-time panels, new frames, closing.
#include "shell/LXResultsPanels.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QUuid>
#include <QVBoxLayout>

// Result frames are created here, placed in dock widgets, moved between them and freed. A new
// result first gets a docking control from CreateResultsDockingControl; its frame is then set up,
// put in by Install and recorded as current. The main control keeps a frame beside the placeholder
// in a container, while a run-time control has the frame as its own widget, so the lookups handle
// both forms. A user's close arrives through an event filter, which asks CloseExecute whether Qt
// may finish it. The current panels are guarded pointers, so a deleted one reads as null.
const char *const ResultsPanelKey = "{45E9F45F-FB1B-455C-8CD8-8C0548606545}";

namespace {

const QString MainResultsCaption = QStringLiteral("Search Results");

// Runs the panels' close action when the user closes a results docking control; a close the action handles itself
// (a neighbour moved in, a run-time panel released) is ignored by the docking control.
class TResultsCloseFilter : public QObject
{
public:
    // The docking control owns the filter, so both go together; the panels object is held by
    // reference and must outlive any close event.
    TResultsCloseFilter(QDockWidget *panel, TLXResultsPanels &panels) : QObject(panel), FPanels(panels) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While the layout is rearranged or the application closes, the event passes through
        // untouched and no content is freed.
        if (event->type() == QEvent::Close && !FPanels.IgnorePanelHideDestroy && !AppClosing) {
            const bool doDefault = FPanels.CloseExecute(static_cast<QDockWidget *>(watched));
            // Ignoring the event makes Qt treat the close as refused, and returning true keeps it
            // from the docking control's own handler.
            if (!doDefault) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    TLXResultsPanels &FPanels;
};

} // namespace

// --- TEmptyResultsPanel

TEmptyResultsPanel::TEmptyResultsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RzPanelEmptySearchPanel"));
}

QString TEmptyResultsPanel::Caption()
{
    return QStringLiteral("Search results will appear here.");
}

void TEmptyResultsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // As tall as the parent's client area, bottom edge kept.
    QRect area = rect();
    // A 300-high widget in a 400-high parent has bottom 299, so top becomes 299 - 400 + 1 = -100
    // and the area is 400 high; the part above the widget is clipped, top border included.
    if (parentWidget())
        area.setTop(area.bottom() - parentWidget()->height() + 1);
    const QPalette &colors = palette();
    painter.fillRect(area, colors.color(QPalette::Base));
    painter.setPen(colors.color(QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel past the rectangle's size, so the shrink keeps the
    // right and bottom edges visible.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(colors.color(QPalette::Text));
    painter.setClipRect(rect().adjusted(10, 10, -10, -10));
    painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Caption());
}

// "Law & Grace" becomes "Law && Grace". Apply it once per caption, since a second pass would
// double the ampersands again.
QString DoubledAmpersands(const QString &caption)
{
    QString doubled = caption;
    doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return doubled;
}

// --- TLXResultsPanels

TLXResultsPanels::TLXResultsPanels(QMainWindow *dockingSite) : FSite(dockingSite)
{
    FMainResults = new QDockWidget(MainResultsCaption, FSite);
    // The name is fixed, unlike the fresh UUIDs of run-time controls; Qt matches docks in a saved
    // layout by object name.
    FMainResults->setObjectName(QString::fromLatin1(ResultsPanelKey));
    // The container lets the placeholder stay in the panel while result frames come and go next to
    // it.
    auto *content = new QWidget(FMainResults);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    FEmptyText = new TEmptyResultsPanel(content);
    layout->addWidget(FEmptyText);
    FMainResults->setWidget(content);
    FMainResults->installEventFilter(new TResultsCloseFilter(FMainResults, *this));
    FSite->addDockWidget(Qt::RightDockWidgetArea, FMainResults);
}

TLXResultsPanels::~TLXResultsPanels() = default;

QDockWidget *TLXResultsPanels::MainResultsPanel() const
{
    return FMainResults;
}

QWidget *TLXResultsPanels::FrameOf(QDockWidget *dockingControl)
{
    if (!dockingControl || !dockingControl->widget())
        return nullptr;
    if (auto *list = FindVerseListPanel(dockingControl))
        return list;
    return FindResultsTree(dockingControl);
}

// The frame is either the control's widget itself (run-time control) or a direct child of it (main
// panel). Deeper descendants are not searched.
TFrameVerseListView *TLXResultsPanels::FindVerseListPanel(QDockWidget *dockingControl)
{
    if (!dockingControl || !dockingControl->widget())
        return nullptr;
    QWidget *content = dockingControl->widget();
    if (auto *list = qobject_cast<TFrameVerseListView *>(content))
        return list;
    return content->findChild<TFrameVerseListView *>(QString(), Qt::FindDirectChildrenOnly);
}

TFrameSearchResultsTree *TLXResultsPanels::FindResultsTree(QDockWidget *dockingControl)
{
    if (!dockingControl || !dockingControl->widget())
        return nullptr;
    QWidget *content = dockingControl->widget();
    if (auto *tree = qobject_cast<TFrameSearchResultsTree *>(content))
        return tree;
    return content->findChild<TFrameSearchResultsTree *>(QString(), Qt::FindDirectChildrenOnly);
}

// Judged by the frames present, not by visibility: a hidden frame still occupies the panel.
bool TLXResultsPanels::MainResultsPanelFree() const
{
    return FMainResults && !FindVerseListPanel(FMainResults) && !FindResultsTree(FMainResults);
}

QDockWidget *TLXResultsPanels::ActiveSearchPanel() const
{
    return FActiveSearchPanel ? FActiveSearchPanel.data() : FMainResults.data();
}

ILXResultsTreePanel *TLXResultsPanels::ActiveVerseGuide()
{
    return FActiveVerseGuide.data();
}

bool TLXResultsPanels::SyncActiveVerseList(int verse)
{
    return FActiveVerseList && FActiveVerseList->SyncToVerse(verse, true);
}

// The mark is a dynamic property on the tree, so it travels with the frame between controls; a
// tree without it counts as ordinary results.
bool TLXResultsPanels::IsVerseGuideTree(const TFrameSearchResultsTree *tree)
{
    return tree && tree->property(VerseGuideProperty).toBool();
}

void TLXResultsPanels::ActivatePanel(QDockWidget *dockingControl)
{
    if (!dockingControl)
        return;
    // The main panel becomes the active one even when empty; an empty run-time control leaves the
    // current panels as they were.
    if (dockingControl == FMainResults)
        FActiveSearchPanel = dockingControl;
    if (TFrameVerseListView *list = FindVerseListPanel(dockingControl)) {
        FActiveVerseList = list;
        FActiveSearchPanel = dockingControl;
    } else if (TFrameSearchResultsTree *tree = FindResultsTree(dockingControl)) {
        if (IsVerseGuideTree(tree))
            FActiveVerseGuide = tree;
        else
            FActiveResultsTree = tree;
        FActiveSearchPanel = dockingControl;
    }
    if (OnVerseListsChanged)
        OnVerseListsChanged();
}

// The caller owns the returned frame until PutFrame gives it a parent. The current-panel pointers
// still refer to it, which is why ForgetActivePanels exists.
QWidget *TLXResultsPanels::TakeFrame(QDockWidget *dockingControl)
{
    QWidget *frame = FrameOf(dockingControl);
    if (!frame)
        return nullptr;
    frame->hide();
    frame->setParent(nullptr);
    if (dockingControl == FMainResults && MainResultsPanelFree())
        FEmptyText->show();
    return frame;
}

void TLXResultsPanels::PutFrame(QWidget *frame, QDockWidget *dockingControl)
{
    Install(frame, dockingControl);
}

void TLXResultsPanels::ForgetActivePanels()
{
    FActiveSearchPanel = nullptr;
    FActiveVerseList = nullptr;
    FActiveResultsTree = nullptr;
    FActiveVerseGuide = nullptr;
}

QDockWidget *TLXResultsPanels::DockingControlOf(QWidget *control)
{
    for (QWidget *widget = control; widget; widget = widget->parentWidget())
        if (auto *dock = qobject_cast<QDockWidget *>(widget))
            return dock;
    return nullptr;
}

void TLXResultsPanels::RestoreMaximizedPanel()
{
    if (OnRestoreMaximizedPanel)
        OnRestoreMaximizedPanel();
}

void TLXResultsPanels::FocusResultsOnIdle(QDockWidget *dockingControl)
{
    if (OnFocusResultsOnIdle)
        OnFocusResultsOnIdle(dockingControl);
}

// Returns the control the new frame must go into, which is not always the one made here. With
// reuse and a free main panel no control is made, and noDock has no effect.
QDockWidget *TLXResultsPanels::CreateResultsDockingControl(const QString &caption, bool reuse, bool noDock)
{
    if (reuse && MainResultsPanelFree()) {
        FMainResults->setWindowTitle(caption);
        FMainResults->show();
        return FMainResults;
    }
    auto *dock = new QDockWidget(caption, FSite);
    dock->setObjectName(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    dock->installEventFilter(new TResultsCloseFilter(dock, *this));
    if (PlaceResultsDockingControl) {
        PlaceResultsDockingControl(dock, noDock);
    } else {
        FSite->addDockWidget(Qt::RightDockWidgetArea, dock);
        if (noDock)
            dock->setFloating(true);
        else if (FMainResults && !FMainResults->isHidden() && !FMainResults->isFloating())
            FSite->tabifyDockWidget(FMainResults, dock);
    }
    // A noDock control skips both the show() and the Verse Guide swap below.
    if (noDock)
        return dock;
    dock->show();
    // A Verse Guide in the main results panel moves to the new panel: the new result takes the main one.
    if (TFrameSearchResultsTree *guide = FindResultsTree(FMainResults); guide && IsVerseGuideTree(guide)) {
        // Example: the main panel is titled "Guide" and the new caption is "Love". The guide moves
        // to the new control, which takes the title "Guide"; the main panel becomes "Love" and is
        // returned for the caller's frame.
        guide->setParent(nullptr);
        Install(guide, dock);
        dock->setWindowTitle(FMainResults->windowTitle());
        FMainResults->setWindowTitle(caption);
        // The active mark follows the guide; the callers then set it to the returned control.
        if (FActiveSearchPanel == FMainResults)
            FActiveSearchPanel = dock;
        return FMainResults;
    }
    return dock;
}

// Neither argument may be null. The show() is needed because a frame that was taken out or
// reparented is hidden.
void TLXResultsPanels::Install(QWidget *frame, QDockWidget *dockingControl)
{
    if (dockingControl == FMainResults) {
        FEmptyText->hide();
        frame->setParent(FMainResults->widget());
        FMainResults->widget()->layout()->addWidget(frame);
    } else {
        dockingControl->setWidget(frame);
    }
    frame->show();
    frame->raise();
    dockingControl->raise();
}

ILXVerseListPanel *TLXResultsPanels::NewVerseListPanel(const QString &caption)
{
    RestoreMaximizedPanel();
    const QString doubled = DoubledAmpersands(caption);
    // Looked up first but applied last, after SetActiveProperties, and only when such a Bible is
    // found.
    TLXBibleModule *compare = FindBibleByShortTitle(VerseListCompareVersion);
    QDockWidget *dock = CreateResultsDockingControl(doubled, true, false);
    auto *panel = new TFrameVerseListView(dock);
    // Lists and trees share the counter: a first list gets 1 and a tree made next gets 2.
    panel->setObjectName(QStringLiteral("FrameVerseListView%1").arg(++FNextResultPanelNum));
    panel->StatusBar()->setFont(FSite->font());
    panel->Initialize(CommentaryModules, BookModules);
    TLXBibleModule *bible = CurrentBible ? CurrentBible() : nullptr;
    panel->SetBible(bible ? bible : ReferenceBible);
    panel->SetStrongsData(GlobalStrongsData);
    panel->SetLexicons(HebrewLexicon, GreekLexicon);
    panel->SetPanelCaption(doubled);
    // Cleared in the shared properties before they are handed over, so the new panel does not
    // receive an earlier compare version.
    VerseListViewProperties.LastCompareVersion.clear();
    panel->SetActiveProperties(VerseListViewProperties);
    if (compare)
        panel->SetCompareBible(compare);
    Install(panel, dock);
    FActiveVerseList = panel;
    FActiveSearchPanel = dock;
    if (OnVerseListsChanged)
        OnVerseListsChanged();
    return panel;
}

ILXResultsTreePanel *TLXResultsPanels::NewResultsTreePanel(const QString &caption, bool isVerseGuide, bool noDock,
                                                           bool reuse)
{
    RestoreMaximizedPanel();
    const QString doubled = DoubledAmpersands(caption);
    QDockWidget *dock = CreateResultsDockingControl(doubled, reuse, noDock);
    auto *tree = new TFrameSearchResultsTree(dock);
    tree->setObjectName(QStringLiteral("FrameSearchResultsTree%1").arg(++FNextResultPanelNum));
    // Set before the tree is installed, so IsVerseGuideTree answers correctly from the moment a
    // control holds it.
    tree->setProperty(VerseGuideProperty, isVerseGuide);
    tree->SetPanelCaption(doubled);
    Install(tree, dock);
    if (isVerseGuide)
        FActiveVerseGuide = tree;
    else
        FActiveResultsTree = tree;
    FActiveSearchPanel = dock;
    return tree;
}

void TLXResultsPanels::FreeFrame(QWidget *frame)
{
    if (!frame)
        return;
    // Focus is dropped first, so the focus widget is not inside the subtree being deleted.
    if (QWidget *focus = QApplication::focusWidget(); focus && frame->isAncestorOf(focus))
        focus->clearFocus();
    frame->hide();
    frame->setParent(nullptr);
    delete frame;
}

bool TLXResultsPanels::CloseExecute(QDockWidget *dockingControl)
{
    bool doDefault = false;
    if (dockingControl == FMainResults) {
        doDefault = CloseMainResultsPanel();
    } else {
        // Cleared by hand because the control lives on until its deferred deletion, and the
        // guarded pointer would stay set until then.
        if (FActiveSearchPanel == dockingControl)
            FActiveSearchPanel = nullptr;
        FreeFrame(FrameOf(dockingControl));
        dockingControl->hide();
        // Deferred because this can run inside the control's own close event, where deleting it at
        // once would destroy the object handling the event.
        dockingControl->deleteLater();
    }
    if (OnVerseListsChanged)
        OnVerseListsChanged();
    return doDefault;
}

bool TLXResultsPanels::CloseMainResultsPanel()
{
    QWidget *frame = FrameOf(FMainResults);
    // An empty main panel has nothing to free, so the close goes ahead.
    if (!frame)
        return true;
    FreeFrame(frame);
    FMainResults->setWindowTitle(MainResultsCaption);
    // A results panel tabbed with the main one moves its content in and goes.
    for (QDockWidget *neighbour : FSite->tabifiedDockWidgets(FMainResults)) {
        QWidget *moved = FrameOf(neighbour);
        if (!moved)
            continue;
        // Detached from the neighbour first, so the frame is not destroyed along with it.
        moved->setParent(nullptr);
        Install(moved, FMainResults);
        FMainResults->setWindowTitle(neighbour->windowTitle());
        if (FActiveSearchPanel == neighbour)
            FActiveSearchPanel = FMainResults;
        neighbour->hide();
        neighbour->deleteLater();
        // Only the first neighbour holding a frame is taken; false keeps the main panel open to
        // show it.
        return false;
    }
    // No neighbour had content: the placeholder returns and the panel may close.
    FEmptyText->show();
    return true;
}
