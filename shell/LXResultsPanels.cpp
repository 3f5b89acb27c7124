// Results docking controls, the verse-list panel and the results tree.
#include "shell/LXResultsPanels.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "library/LibrarySearchResultStore.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"

#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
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
    TMainResultsCloseFilter(QDockWidget *panel, QLabel *emptyText) : QObject(panel), FEmptyText(emptyText) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            auto *panel = static_cast<QDockWidget *>(watched);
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

QLabel *NewDescriptionLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Description"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(6, 3, 6, 3);
    return label;
}

} // namespace

// --- TFrameVerseListView

TFrameVerseListView::TFrameVerseListView(QWidget *parent)
    : QWidget(parent), FView(new TFrameResourceView(this)), FDescription(NewDescriptionLabel(this))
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

bool TFrameVerseListView::ContainsControl(const QWidget *control) const
{
    return control && (control == this || isAncestorOf(control));
}

void TFrameVerseListView::FocusViewer()
{
    FView->FocusViewer();
}

void TFrameVerseListView::SetBible(TLXBibleModule *value)
{
    FBible = value;
    FView->Bible = value;
}

void TFrameVerseListView::SetCompareBible(TLXBibleModule *value)
{
    FCompareBible = value;
    FView->CompareBible = value;
}

void TFrameVerseListView::LoadVerseList(const TVerseList &vl, const QString &description, int tskRedLink)
{
    FVerses = vl;
    FProxRanges.clear();
    FSearchKeys = TLXSearchKeysData();
    FDescription->setText(description);
    FView->TSKRedLink = tskRedLink;
    if (FBible)
        FView->LoadVerses(vl, true);
}

void TFrameVerseListView::LoadVerseList(const TVerseList &vl, const QString &description,
                                        const TLXBibleSearchDataStruct &searchData, bool barGraphVisible,
                                        bool drawBreaks, int tskRedLink)
{
    // The result map and chapter breaks belong to the full verse-list panel; this one shows the list and its hits.
    Q_UNUSED(barGraphVisible);
    Q_UNUSED(drawBreaks);
    FSearchKeys = searchData.SearchResultKeysData;
    FProxRanges.clear();
    const bool proximity =
        FSearchKeys.Count() > 0 && searchData.VerseProximity > 0 && !searchData.ProximityMatchList.empty();
    if (proximity) {
        FVerses.clear();
        for (const TVerseRange &range : searchData.ProximityMatchList) {
            FVerses.push_back(static_cast<uint16_t>(range.First));
            FProxRanges.push_back(static_cast<uint16_t>(range.First == range.Last ? 0 : range.Last));
        }
    } else {
        FVerses = vl;
    }
    FDescription->setText(description);
    FView->TSKRedLink = tskRedLink;
    if (FBible)
        FView->LoadVerses(FVerses, FProxRanges, true, FSearchKeys, false);
}

bool TFrameVerseListView::SyncToVerse(int verse, bool animateHighlightOut)
{
    return FView->VerseListSync(verse, true, animateHighlightOut);
}

void TFrameVerseListView::Reload(bool saveScrollPos)
{
    const int position = FView->Position();
    TPropertiesBibleView properties = VerseListViewProperties;
    properties.LastCompareVersion = FView->BibleViewProperties().LastCompareVersion;
    FView->SetViewProperties(properties);
    FView->CommentaryModules = CommentaryModules;
    FView->DictionaryModules = BookModules;
    if (!FBible || FVerses.empty())
        return;
    FView->LoadVerses(FVerses, FProxRanges, true, FSearchKeys, false);
    if (saveScrollPos)
        FView->SetPosition(position, false);
}

QString TFrameVerseListView::Description() const
{
    return FDescription->text();
}

// --- TFrameSearchResultsTree

TFrameSearchResultsTree::TFrameSearchResultsTree(bool isVerseGuide, QWidget *parent)
    : QWidget(parent), FDescription(NewDescriptionLabel(this)), FNodes(new QListWidget(this)),
      FIsVerseGuide(isVerseGuide)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FDescription);
    FNodes->setObjectName(QStringLiteral("ResultNodes"));
    layout->addWidget(FNodes, 1);
}

void TFrameSearchResultsTree::LoadSearchResultStore(std::shared_ptr<TSearchResultStore> searchResults)
{
    FSearchResults = std::move(searchResults);
    FNodes->clear();
    if (!FSearchResults)
        return;
    for (int i = 0; i < FSearchResults->Count(); ++i) {
        const TBigSearchNode node = FSearchResults->GetResultNode(i);
        const int hits = node.Matches ? node.Matches->CountSet() : 0;
        if (hits > 0 && node.Module)
            FNodes->addItem(QStringLiteral("%1: %2").arg(ModuleShortTitle(node.Module)).arg(hits));
    }
}

QStringList TFrameSearchResultsTree::NodeLines() const
{
    QStringList lines;
    for (int i = 0; i < FNodes->count(); ++i)
        lines << FNodes->item(i)->text();
    return lines;
}

void TFrameSearchResultsTree::SetDescription(const QString &value)
{
    FDescription->setText(value);
}

QString TFrameSearchResultsTree::Description() const
{
    return FDescription->text();
}

// --- TLXResultsPanels

TLXResultsPanels::TLXResultsPanels(QMainWindow *dockingSite) : FSite(dockingSite)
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

bool TLXResultsPanels::SyncActiveVerseList(int verse)
{
    return FActiveVerseList && FActiveVerseList->SyncToVerse(verse, true);
}

void TLXResultsPanels::ActivatePanel(QDockWidget *dockingControl)
{
    if (!dockingControl)
        return;
    if (dockingControl == FMainResults)
        FActiveSearchPanel = dockingControl;
    const auto children = dockingControl->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (auto *list = qobject_cast<TFrameVerseListView *>(child)) {
            FActiveVerseList = list;
            FActiveSearchPanel = dockingControl;
        } else if (auto *tree = qobject_cast<TFrameSearchResultsTree *>(child)) {
            if (tree->IsVerseGuide())
                FActiveVerseGuide = tree;
            else
                FActiveResultsTree = tree;
            FActiveSearchPanel = dockingControl;
        }
    }
}

QWidget *TLXResultsPanels::TakeFrame(QDockWidget *dockingControl)
{
    if (!dockingControl)
        return nullptr;
    QWidget *frame = dockingControl->findChild<TFrameSearchResultsTree *>();
    if (!frame)
        frame = dockingControl->findChild<TFrameVerseListView *>();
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

QDockWidget *TLXResultsPanels::CreateResultsDockingControl(const QString &caption, bool reuse, bool noDock)
{
    if (reuse && MainResultsPanelFree()) {
        FMainResults->setWindowTitle(caption);
        FMainResults->show();
        return FMainResults;
    }
    auto *dock = new QDockWidget(caption, FSite);
    dock->setObjectName(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    dock->setAttribute(Qt::WA_DeleteOnClose);
    if (PlaceResultsDockingControl) {
        PlaceResultsDockingControl(dock, noDock);
    } else {
        FSite->addDockWidget(Qt::RightDockWidgetArea, dock);
        if (noDock)
            dock->setFloating(true);
        else if (FMainResults && FMainResults->isVisible() && !FMainResults->isFloating())
            FSite->tabifyDockWidget(FMainResults, dock);
    }
    dock->show();
    return dock;
}

void TLXResultsPanels::Install(QWidget *frame, QDockWidget *dockingControl)
{
    if (dockingControl == FMainResults) {
        FEmptyText->hide();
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
    TLXBibleModule *compare = FindBibleByShortTitle(VerseListCompareVersion);
    QDockWidget *dock = CreateResultsDockingControl(caption, true, false);
    auto *panel = new TFrameVerseListView(dock);
    panel->setObjectName(QStringLiteral("FrameVerseListView%1").arg(++FNextResultPanelNum));
    TLXBibleModule *bible = CurrentBible ? CurrentBible() : nullptr;
    panel->SetBible(bible ? bible : ReferenceBible);
    panel->SetPanelCaption(caption);
    VerseListViewProperties.LastCompareVersion.clear();
    panel->View()->SetViewProperties(VerseListViewProperties);
    if (compare)
        panel->SetCompareBible(compare);
    Install(panel, dock);
    FActiveVerseList = panel;
    FActiveSearchPanel = dock;
    return panel;
}

ILXResultsTreePanel *TLXResultsPanels::NewResultsTreePanel(const QString &caption, bool isVerseGuide, bool noDock,
                                                           bool reuse)
{
    RestoreMaximizedPanel();
    QDockWidget *dock = CreateResultsDockingControl(caption, reuse, noDock);
    auto *tree = new TFrameSearchResultsTree(isVerseGuide, dock);
    tree->setObjectName(QStringLiteral("FrameSearchResultsTree%1").arg(++FNextResultPanelNum));
    tree->SetPanelCaption(caption);
    Install(tree, dock);
    if (isVerseGuide)
        FActiveVerseGuide = tree;
    else
        FActiveResultsTree = tree;
    FActiveSearchPanel = dock;
    return tree;
}
