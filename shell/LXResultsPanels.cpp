// Results docking controls, the verse-list panel and the results tree.
#include "shell/LXResultsPanels.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"

#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QUuid>
#include <QVBoxLayout>

const char *const ResultsPanelKey = "{45E9F45F-FB1B-455C-8CD8-8C0548606545}";

namespace {

const QString MainResultsCaption = QStringLiteral("Search Results");

// Frees the main results panel's frames when the user closes it: the panel itself stays, empty, for the next result.
class TMainResultsCloseFilter : public QObject
{
public:
    TMainResultsCloseFilter(QDockWidget *Panel, QLabel *EmptyText) : QObject(Panel), FEmptyText(EmptyText) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Close) {
            auto *panel = static_cast<QDockWidget *>(Watched);
            for (QWidget *frame : panel->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (frame != FEmptyText) {
                    frame->hide();
                    frame->deleteLater();
                }
            FEmptyText->show();
            panel->setWindowTitle(MainResultsCaption);
        }
        return false;
    }

private:
    QLabel *FEmptyText;
};

QLabel *NewDescriptionLabel(QWidget *Parent)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(QStringLiteral("Description"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(6, 3, 6, 3);
    return label;
}

} // namespace

// --- TFrameVerseListView

TFrameVerseListView::TFrameVerseListView(QWidget *Parent)
    : QWidget(Parent), FView(new TFrameResourceView(this)), FDescription(NewDescriptionLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FDescription);
    layout->addWidget(FView, 1);
    FView->StrongsDataModule = GlobalStrongsData;
    FView->GreekLex = GreekLexicon;
    FView->HebrewLex = HebrewLexicon;
    FView->CommentaryModules = CommentaryModules;
    FView->DictionaryModules = BookModules;
}

TFrameVerseListView::~TFrameVerseListView() = default;

bool TFrameVerseListView::ContainsControl(const QWidget *Control) const
{
    return Control && (Control == this || isAncestorOf(Control));
}

void TFrameVerseListView::FocusViewer()
{
    FView->FocusViewer();
}

void TFrameVerseListView::SetBible(TLXBibleModule *Value)
{
    FBible = Value;
    FView->Bible = Value;
}

void TFrameVerseListView::SetCompareBible(TLXBibleModule *Value)
{
    FCompareBible = Value;
    FView->CompareBible = Value;
}

void TFrameVerseListView::LoadVerseList(const TVerseList &VL, const QString &Description, int TSKRedLink)
{
    FVerses = VL;
    FDescription->setText(Description);
    FView->TSKRedLink = TSKRedLink;
    if (FBible)
        FView->LoadVerses(VL, true);
}

bool TFrameVerseListView::SyncToVerse(int Verse, bool AnimateHighlightOut)
{
    return FView->VerseListSync(Verse, true, AnimateHighlightOut);
}

QString TFrameVerseListView::Description() const
{
    return FDescription->text();
}

// --- TFrameSearchResultsTree

TFrameSearchResultsTree::TFrameSearchResultsTree(bool IsVerseGuide, QWidget *Parent)
    : QWidget(Parent), FDescription(NewDescriptionLabel(this)), FIsVerseGuide(IsVerseGuide)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FDescription);
    layout->addStretch(1);
}

void TFrameSearchResultsTree::LoadSearchResultStore(TSearchResultStore *SearchResults)
{
    FSearchResults = SearchResults;
}

void TFrameSearchResultsTree::SetDescription(const QString &Value)
{
    FDescription->setText(Value);
}

QString TFrameSearchResultsTree::Description() const
{
    return FDescription->text();
}

// --- TLXResultsPanels

TLXResultsPanels::TLXResultsPanels(QMainWindow *DockingSite) : FSite(DockingSite)
{
    FMainResults = new QDockWidget(MainResultsCaption, FSite);
    FMainResults->setObjectName(QString::fromLatin1(ResultsPanelKey));
    auto *content = new QWidget(FMainResults);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    FEmptyText = new QLabel(QStringLiteral("Search results will appear here."), content);
    FEmptyText->setObjectName(QStringLiteral("RzPanelEmptySearchPanel"));
    FEmptyText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FEmptyText->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(FEmptyText);
    FMainResults->setWidget(content);
    FMainResults->installEventFilter(new TMainResultsCloseFilter(FMainResults, FEmptyText));
    FSite->addDockWidget(Qt::RightDockWidgetArea, FMainResults);
}

TLXResultsPanels::~TLXResultsPanels() = default;

QDockWidget *TLXResultsPanels::MainResultsPanel() const
{
    return FMainResults;
}

bool TLXResultsPanels::MainResultsPanelFree() const
{
    if (!FMainResults)
        return false;
    const auto frames = FMainResults->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *frame : frames)
        if (!frame->isHidden() &&
            (qobject_cast<TFrameVerseListView *>(frame) || qobject_cast<TFrameSearchResultsTree *>(frame)))
            return false;
    return true;
}

QDockWidget *TLXResultsPanels::ActiveSearchPanel() const
{
    return FActiveSearchPanel ? FActiveSearchPanel.data() : FMainResults.data();
}

ILXResultsTreePanel *TLXResultsPanels::ActiveVerseGuide()
{
    return FActiveVerseGuide.data();
}

bool TLXResultsPanels::SyncActiveVerseList(int Verse)
{
    return FActiveVerseList && FActiveVerseList->SyncToVerse(Verse, true);
}

QDockWidget *TLXResultsPanels::DockingControlOf(QWidget *Control)
{
    for (QWidget *widget = Control; widget; widget = widget->parentWidget())
        if (auto *dock = qobject_cast<QDockWidget *>(widget))
            return dock;
    return nullptr;
}

void TLXResultsPanels::RestoreMaximizedPanel()
{
    if (OnRestoreMaximizedPanel)
        OnRestoreMaximizedPanel();
}

void TLXResultsPanels::FocusResultsOnIdle(QDockWidget *DockingControl)
{
    if (OnFocusResultsOnIdle)
        OnFocusResultsOnIdle(DockingControl);
}

QDockWidget *TLXResultsPanels::CreateResultsDockingControl(const QString &Caption, bool Reuse, bool NoDock)
{
    if (Reuse && MainResultsPanelFree()) {
        FMainResults->setWindowTitle(Caption);
        FMainResults->show();
        return FMainResults;
    }
    auto *dock = new QDockWidget(Caption, FSite);
    dock->setObjectName(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    dock->setAttribute(Qt::WA_DeleteOnClose);
    if (PlaceResultsDockingControl) {
        PlaceResultsDockingControl(dock, NoDock);
    } else {
        FSite->addDockWidget(Qt::RightDockWidgetArea, dock);
        if (NoDock)
            dock->setFloating(true);
        else if (FMainResults && FMainResults->isVisible() && !FMainResults->isFloating())
            FSite->tabifyDockWidget(FMainResults, dock);
    }
    dock->show();
    return dock;
}

void TLXResultsPanels::Install(QWidget *Frame, QDockWidget *DockingControl)
{
    if (DockingControl == FMainResults) {
        FEmptyText->hide();
        FMainResults->widget()->layout()->addWidget(Frame);
    } else {
        DockingControl->setWidget(Frame);
    }
    Frame->show();
    Frame->raise();
    DockingControl->raise();
}

ILXVerseListPanel *TLXResultsPanels::NewVerseListPanel(const QString &Caption)
{
    RestoreMaximizedPanel();
    TLXBibleModule *compare = FindBibleByShortTitle(VerseListCompareVersion);
    QDockWidget *dock = CreateResultsDockingControl(Caption, true, false);
    auto *panel = new TFrameVerseListView(dock);
    panel->setObjectName(QStringLiteral("FrameVerseListView%1").arg(++FNextResultPanelNum));
    TLXBibleModule *bible = CurrentBible ? CurrentBible() : nullptr;
    panel->SetBible(bible ? bible : ReferenceBible);
    panel->SetPanelCaption(Caption);
    VerseListViewProperties.LastCompareVersion.clear();
    panel->View()->SetViewProperties(VerseListViewProperties);
    if (compare)
        panel->SetCompareBible(compare);
    Install(panel, dock);
    FActiveVerseList = panel;
    FActiveSearchPanel = dock;
    return panel;
}

ILXResultsTreePanel *TLXResultsPanels::NewResultsTreePanel(const QString &Caption, bool IsVerseGuide, bool NoDock,
                                                           bool Reuse)
{
    RestoreMaximizedPanel();
    QDockWidget *dock = CreateResultsDockingControl(Caption, Reuse, NoDock);
    auto *tree = new TFrameSearchResultsTree(IsVerseGuide, dock);
    tree->setObjectName(QStringLiteral("FrameSearchResultsTree%1").arg(++FNextResultPanelNum));
    tree->SetPanelCaption(Caption);
    Install(tree, dock);
    if (IsVerseGuide)
        FActiveVerseGuide = tree;
    else
        FActiveResultsTree = tree;
    FActiveSearchPanel = dock;
    return tree;
}
