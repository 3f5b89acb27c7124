// The library's table of contents window and its accessor.
#include "panels/lxDlg_TOC.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "panels/lxModuleShortcutKeys.h"
#include "render/view/LXViewSupport.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovFormState.h"
#include "uikit/ovSafeClipboard.h"
#include "uikit/ovVirtualStringTree.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Shows the open modules as a lazily filled tree in one long-lived tool window. The model asks
// InitNode, ChildCount and NodeText for its contents, and these work from the records in
// FNodeData, to which the tree nodes hold raw pointers. Clicks and the Enter key go through
// ActivateNode to the panels of the main form, while ShowEntry and ShowModule select a node on
// request. A root count of 0 marks a tree that has to be built, so InvalidateTOC empties it and
// the next showEvent fills it again.
const QString FormStateSection = QStringLiteral("TOCForm");
// The QPointer turns null by itself when the window is destroyed, so after FreeTOCDlg the next
// GetTOCDlg makes a new window instead of returning a dangling pointer.
QPointer<TFormTOC> FormTOC;

TRzRegIniFile *PrefsStore()
{
    return MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
}

// The module lists of the three groups.
int GroupSize(int group)
{
    // Group 0 is the Bibles, 1 the books and 2 the commentaries. InitNode stores the same numbers
    // as NodeKind, so a group's kind can be passed here directly.
    switch (group) {
    case 0:
        return static_cast<int>(BibleModules.size());
    case 1:
        return static_cast<int>(BookModules.size());
    default:
        return static_cast<int>(CommentaryModules.size());
    }
}

TLXModuleRef GroupModule(int group, int index)
{
    switch (group) {
    case 0:
        return BibleModules[static_cast<size_t>(index)];
    case 1:
        return BookModules[static_cast<size_t>(index)];
    default:
        return CommentaryModules[static_cast<size_t>(index)];
    }
}

// Verse indexes (0-based) of a book or chapter of the reference Bible.
bool CommentaryHasEntries(const TLXCommentaryModule &commentary, int book, int chapter)
{
    if (!ReferenceBible)
        return false;
    // Chapter 0 stands for the whole book: the range then starts at verse 1 of chapter 1, and 255
    // takes the place of the last chapter and the last verse.
    const int first =
        chapter > 0 ? ReferenceBible->GetVerseNum(book, chapter, 1) : ReferenceBible->GetVerseNum(book, 1, 1);
    const int last =
        chapter > 0 ? ReferenceBible->GetVerseNum(book, chapter, 255) : ReferenceBible->GetVerseNum(book, 255, 255);
    // GetVerseNum counts from 1 and the commentary from 0, hence the shift: verses 1 to 31 are
    // asked for as 0 to 30. A first verse of 0 or less, or a last one before the first, gives no
    // usable range and so false.
    return first > 0 && last >= first && commentary.DoesEntryExistInRange(first - 1, last - 1);
}

} // namespace

// --- the accessor

ILXTOCDlg *GetTOCDlg()
{
    if (!FormTOC)
        FormTOC = new TFormTOC(nullptr);
    return FormTOC.data();
}

void InvalidateTOCIfCreated()
{
    // Tests the pointer itself instead of calling GetTOCDlg, which would create a window merely to
    // empty it.
    if (FormTOC)
        FormTOC->InvalidateTOC();
}

void FreeTOCDlg()
{
    delete FormTOC.data();
}

// --- the window

TFormTOC::TFormTOC(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormTOC"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    setWindowTitle(QStringLiteral("Library Table of Contents Tool - Lectrix"));
    resize(400, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    VirtualStringTree1 = new TovVirtualStringTree(this);
    VirtualStringTree1->setObjectName(QStringLiteral("VirtualStringTree1"));
    VirtualStringTree1->setHeaderHidden(true);
    VirtualStringTree1->setIndentation(20);
    VirtualStringTree1->setAnimated(true);
    VirtualStringTree1->setFrameShape(QFrame::NoFrame);
    // With this policy the tree's context menu consists of the actions added to the tree, the two
    // copy actions; Close belongs to the form and stays out of it.
    VirtualStringTree1->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(VirtualStringTree1);
    TovVirtualTreeModel *model = VirtualStringTree1->Model();
    model->OnInitNode = [this](TovVirtualNode &node) { InitNode(node); };
    model->OnInitChildren = [this](TovVirtualNode &node) { return ChildCount(node); };
    model->OnGetText = [this](const TovVirtualNode &node, int) { return NodeText(node); };
    // Row hiding belongs to the view and not to the model, so the Hidden flags are carried over
    // each time a branch opens.
    connect(VirtualStringTree1, &QTreeView::expanded, this, &TFormTOC::ApplyHiddenRows);
    VirtualStringTree1->viewport()->installEventFilter(this);
    VirtualStringTree1->OnShortcut = [this](QKeyEvent *key, bool &handled) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ActivateNode(VirtualStringTree1->currentIndex());
            handled = true;
            return;
        }
        const TLXModuleRef module = CustomShortcutModule(KeyEventShortCut(*key));
        if (module) {
            ShowModule(module);
            handled = true;
        }
    };

    auto *close = new QAction(QStringLiteral("Close"), this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    ActionCopySelected = new QAction(QStringLiteral("Copy Selected Item"), this);
    ActionCopySelected->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    ActionCopySelectedAndChildren = new QAction(QStringLiteral("Copy Selected Item and all Child Items"), this);
    ActionCopySelectedAndChildren->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    for (QAction *copy : {ActionCopySelected, ActionCopySelectedAndChildren}) {
        copy->setShortcutContext(Qt::WindowShortcut);
        VirtualStringTree1->addAction(copy);
    }
    connect(ActionCopySelected, &QAction::triggered, this,
            [this] { CopyNode(VirtualStringTree1->currentIndex(), cmSingleNode); });
    connect(ActionCopySelectedAndChildren, &QAction::triggered, this,
            [this] { CopyNode(VirtualStringTree1->currentIndex(), cmAllChildren); });
    const auto updateCopy = [this] {
        const bool focused = VirtualStringTree1->currentIndex().isValid();
        ActionCopySelected->setEnabled(focused);
        ActionCopySelectedAndChildren->setEnabled(focused);
    };
    connect(VirtualStringTree1->selectionModel(), &QItemSelectionModel::currentChanged, this, updateCopy);
    // A model reset makes the selection model drop its current index without sending
    // currentChanged, so the copy actions would stay enabled for a row that is gone.
    connect(model, &QAbstractItemModel::modelReset, this, updateCopy);
    updateCopy();
    RegisterToolWindow(this);
}

TFormTOC::~TFormTOC()
{
    UnregisterToolWindow(this);
}

// --- the lazy tree

void TFormTOC::InitNode(TovVirtualNode &node)
{
    // The kind follows from the parent: no parent makes a group, a group makes modules, and a
    // module makes either entries (books) or Bible books, which lead on to chapters and, for
    // commentaries, to verses. The parent's record therefore has to exist first.
    TTOCNodeData nodeData;
    const auto *parent = static_cast<const TTOCNodeData *>(node.Parent ? node.Parent->Data : nullptr);
    if (!parent) {
        nodeData.NodeKind = static_cast<uint8_t>(node.Index);
        node.HasChildren = GroupSize(node.Index) > 0;
    } else if (parent->NodeKind <= 2) {
        nodeData.NodeKind = 3;
        nodeData.ModuleType = parent->NodeKind == 0 ? mtBible : (parent->NodeKind == 1 ? mtBook : mtCommentary);
        nodeData.ModuleListIndex = node.Index;
        nodeData.Module = GroupModule(parent->NodeKind, node.Index);
        if (nodeData.ModuleType == mtBible)
            node.HasChildren = true;
        else if (nodeData.ModuleType == mtBook)
            node.HasChildren = nodeData.Module.Library()->EntryCount() > 0;
        else
            node.HasChildren = nodeData.Module.Commentary()->AnyEntryExists();
    } else {
        // Copying the parent hands down the module, its type and its list index; the fields that
        // differ are set afterwards. Hidden must be reset, since it describes the parent's row and
        // not this one.
        nodeData = *parent;
        nodeData.Hidden = false;
        nodeData.Item = node.Index;
        const int book = (parent->NodeKind == 4 ? parent->Item : node.Index) + 1;
        if (parent->NodeKind == 3 && nodeData.ModuleType == mtBook) {
            nodeData.NodeKind = 6;
        } else if (parent->NodeKind == 3) {
            nodeData.NodeKind = 4;
            node.HasChildren = nodeData.ModuleType == mtBible
                                   ? nodeData.Module.Bible()->HasVerseInBook(book)
                                   : CommentaryHasEntries(*nodeData.Module.Commentary(), book, 0);
            // A book without verses or comments is hidden rather than left out, so that the row
            // number stays equal to the 0-based book number on which Item relies.
            nodeData.Hidden = !node.HasChildren;
        } else if (parent->NodeKind == 4) {
            nodeData.NodeKind = 5;
            nodeData.Item = node.Index;
            nodeData.ModuleListIndex = parent->ModuleListIndex;
            // A chapter keeps its book in the parent; the book is found again through the parent node.
            const int chapter = node.Index + 1;
            // A Bible chapter is a leaf: HasChildren is not set here, and ChildCount gives 0 for
            // it.
            if (nodeData.ModuleType == mtBible) {
                nodeData.Hidden = !nodeData.Module.Bible()->HasVerseInChapter(parent->Item + 1, chapter);
            } else {
                node.HasChildren = CommentaryHasEntries(*nodeData.Module.Commentary(), parent->Item + 1, chapter);
                nodeData.Hidden = !node.HasChildren;
            }
        } else if (parent->NodeKind == 5 && ReferenceBible) {
            nodeData.NodeKind = 6;
            // Two levels up is the book's record, needed because the chapter's record holds the
            // chapter in Item. Book Item 0, chapter Item 2 and row 4 ask for book 1, chapter 3,
            // verse 5; the result is a global verse counted from 1.
            const auto *bookData = static_cast<const TTOCNodeData *>(node.Parent->Parent->Data);
            nodeData.Item = ReferenceBible->GetVerseNum(bookData->Item + 1, parent->Item + 1, node.Index + 1);
            nodeData.Hidden = !nodeData.Module.Commentary()->DoesEntryExist(nodeData.Item - 1);
        }
    }
    // A deque keeps its elements where they are when it grows at the end; with a vector the
    // node.Data pointers handed out earlier would dangle after a reallocation.
    FNodeData.push_back(nodeData);
    node.Data = &FNodeData.back();
}

// Hidden rows are counted too, since row numbers and Item must run in step. The reference Bible
// supplies the books, chapters and verses of a commentary; without one a commentary has no
// children here.
int TFormTOC::ChildCount(TovVirtualNode &node)
{
    const auto *nodeData = static_cast<const TTOCNodeData *>(node.Data);
    if (!nodeData)
        return 0;
    switch (nodeData->NodeKind) {
    case 0:
    case 1:
    case 2:
        return GroupSize(nodeData->NodeKind);
    case 3:
        if (nodeData->ModuleType == mtBook)
            return nodeData->Module.Library()->EntryCount();
        if (nodeData->ModuleType == mtBible)
            return nodeData->Module.Bible()->NumberOfBooks();
        return ReferenceBible ? ReferenceBible->NumberOfBooks() : 0;
    case 4:
        if (nodeData->ModuleType == mtBible)
            return nodeData->Module.Bible()->GetMaxChapter(nodeData->Item + 1);
        return ReferenceBible ? ReferenceBible->GetMaxChapter(nodeData->Item + 1) : 0;
    case 5: {
        const auto *book = static_cast<const TTOCNodeData *>(node.Parent->Data);
        return nodeData->ModuleType == mtCommentary && ReferenceBible
                   ? ReferenceBible->GetMaxVerse(book->Item + 1, nodeData->Item + 1)
                   : 0;
    }
    default:
        return 0;
    }
}

QString TFormTOC::NodeText(const TovVirtualNode &node) const
{
    const auto *nodeData = static_cast<const TTOCNodeData *>(node.Data);
    if (!nodeData)
        return QString();
    switch (nodeData->NodeKind) {
    case 0:
        return QStringLiteral("Bibles (%1)").arg(GroupSize(0));
    case 1:
        return QStringLiteral("Books and Dictionaries (%1)").arg(GroupSize(1));
    case 2:
        return QStringLiteral("Commentaries (%1)").arg(GroupSize(2));
    case 3:
        if (nodeData->ModuleType == mtBible)
            return QStringLiteral("[%1] %2").arg(nodeData->Module.Bible()->ShortTitle(),
                                                 nodeData->Module.Bible()->Title());
        if (nodeData->ModuleType == mtBook)
            return QStringLiteral("[%1] %2 (%3)")
                .arg(nodeData->Module.Library()->ShortTitle(), nodeData->Module.Library()->Title())
                .arg(nodeData->Module.Library()->EntryCount());
        return QStringLiteral("[%1] %2 (%3)")
            .arg(nodeData->Module.Commentary()->ShortTitle(), nodeData->Module.Commentary()->Title())
            .arg(nodeData->Module.Commentary()->RealEntryCount());
    case 4:
        if (nodeData->ModuleType == mtBible)
            return nodeData->Module.Bible()->GetLongBookTitle(nodeData->Item + 1);
        return ReferenceBible ? ReferenceBible->GetLongBookTitle(nodeData->Item + 1) : QString();
    case 5:
        return QStringLiteral("Chapter %1").arg(nodeData->Item + 1);
    default:
        // Kind 6 lands here: Item is the entry's index in a book, but a verse counted from 1 in a
        // commentary, which ReadableVerseRef takes unshifted.
        if (nodeData->ModuleType == mtBook)
            return nodeData->Module.Library()->EntryTitles().value(nodeData->Item);
        return ReferenceBible
                   ? ReferenceBible->ReadableVerseRef(nodeData->Item, false, DefaultOmitSingleBookChapterNumber)
                   : QString();
    }
}

void TFormTOC::ApplyHiddenRows(const QModelIndex &parent)
{
    TovVirtualTreeModel *model = VirtualStringTree1->Model();
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const TTOCNodeData *nodeData = NodeData(model->index(row, 0, parent));
        VirtualStringTree1->setRowHidden(row, parent, nodeData && nodeData->Hidden);
    }
}

const TTOCNodeData *TFormTOC::NodeData(const QModelIndex &index) const
{
    const TovVirtualNode *node = VirtualStringTree1->Model()->NodeOf(index);
    return node ? static_cast<const TTOCNodeData *>(node->Data) : nullptr;
}

// Looks at the direct children and goes no deeper. Calling rowCount first brings the children of
// an unopened parent into being, so a closed branch can be searched too; an invalid parent means
// the top level.
QModelIndex TFormTOC::FindChild(const QModelIndex &parent, const std::function<bool(const TTOCNodeData &)> &test) const
{
    TovVirtualTreeModel *model = VirtualStringTree1->Model();
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        if (const TTOCNodeData *nodeData = NodeData(child); nodeData && test(*nodeData))
            return child;
    }
    return {};
}

void TFormTOC::BuildTree()
{
    VirtualStringTree1->setUpdatesEnabled(false);
    // The nodes must go before the records, because node.Data points into FNodeData; the other
    // order would leave live nodes with dangling pointers.
    VirtualStringTree1->Model()->SetRootNodeCount(0);
    FNodeData.clear();
    VirtualStringTree1->Model()->SetRootNodeCount(3);
    // The groups and the module nodes exist; everything below waits until it is needed.
    for (int row = 0; row < 3; ++row)
        VirtualStringTree1->Model()->rowCount(VirtualStringTree1->Model()->index(row, 0));
    VirtualStringTree1->setUpdatesEnabled(true);
}

void TFormTOC::InvalidateTOC()
{
    // Nodes first, then their records, as in BuildTree. A hidden window is left with a root count
    // of 0, which showEvent takes as the sign to build. Nodes keep list indexes, so this has to
    // run after a change to the module lists.
    VirtualStringTree1->Model()->SetRootNodeCount(0);
    FNodeData.clear();
    if (isVisible())
        BuildTree();
}

// --- commands

void TFormTOC::ActivateNode(const QModelIndex &index)
{
    const TTOCNodeData *nodeData = NodeData(index);
    if (!nodeData || !MainFormIntf)
        return;
    // A Bible chapter opens at its first verse. The book comes from the parent row: book Item 0
    // and chapter Item 2 give verse 1 of book 1, chapter 3.
    if (nodeData->NodeKind == 5 && nodeData->ModuleType == mtBible) {
        const TTOCNodeData *book = NodeData(index.parent());
        TLXBibleModule *bible = nodeData->Module.Bible();
        if (ILXBibleViewer *panel = MainFormIntf->FrameBible()) {
            panel->SetCurrentBible(bible);
            panel->SetVerse(bible->GetVerseNum(book->Item + 1, nodeData->Item + 1, 1), true, false);
        }
    } else if (nodeData->NodeKind == 6 && nodeData->ModuleType == mtBook) {
        if (ILXDictViewer *panel = MainFormIntf->FrameDict())
            panel->SetDictAndEntry(BookModules[static_cast<size_t>(nodeData->ModuleListIndex)], nodeData->Item, 0, 0);
    } else if (nodeData->NodeKind == 6 && nodeData->ModuleType == mtCommentary) {
        // The panel takes the verse counted from 0, so Item is lowered by 1, as in InitNode's
        // lookup.
        if (ILXCommentViewer *panel = MainFormIntf->FrameComment())
            panel->LoadModuleAndEntryByVerse0(nodeData->ModuleListIndex, nodeData->Item - 1, false, 0, 0, -1, true);
    }
}

void TFormTOC::CopyNode(const QModelIndex &index, TCopyMethod method)
{
    if (!index.isValid())
        return;
    const TLXWaitCursor hourglass;
    TovVirtualTreeModel *model = VirtualStringTree1->Model();
    QString text;
    // One item is its text alone; a branch is indented by the level of each item.
    int baseLevel = 0;
    // Counts the ancestors, so a copied chapter starts with three tabs for group, module and book.
    // A single item keeps level 0 and gets no tab.
    if (method != cmSingleNode)
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++baseLevel;
    const std::function<void(const QModelIndex &, int)> visit = [&](const QModelIndex &node, int level) {
        text += QString(level, QLatin1Char('\t')) + NodeText(*model->NodeOf(node)) + QLatin1Char('\n');
        if (method == cmSingleNode)
            return;
        const int rows = model->rowCount(node);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = model->index(row, 0, node);
            // cmVisibleChildren skips a hidden row together with what lies below it; cmAllChildren
            // writes hidden rows too.
            if (method == cmVisibleChildren && NodeData(child)->Hidden)
                continue;
            visit(child, level + 1);
        }
    };
    visit(index, baseLevel);
    SafeClipboardSetText(text);
}

void TFormTOC::ShowEntry(TModuleType moduleType, int moduleIndex, int entryIndex)
{
    // Showing comes first because showEvent fills an empty tree; before that there would be no
    // group to find. For a type other than mtBook nothing is selected.
    ForceShow(true);
    if (moduleType != mtBook)
        return;
    const QModelIndex group = FindChild({}, [](const TTOCNodeData &nodeData) { return nodeData.NodeKind == 1; });
    if (!group.isValid())
        return;
    const QModelIndex module = FindChild(
        group, [moduleIndex](const TTOCNodeData &nodeData) { return nodeData.ModuleListIndex == moduleIndex; });
    if (!module.isValid())
        return;
    QModelIndex target;
    const TTOCNodeData *moduleData = NodeData(module);
    // An entry number outside the module, such as -1, selects the module's own row instead.
    if (entryIndex >= 0 && entryIndex < moduleData->Module.Library()->EntryCount())
        target = VirtualStringTree1->Model()->index(entryIndex, 0, module);
    SelectIndex(target.isValid() ? target : module);
}

void TFormTOC::ShowModule(TLXModuleRef module)
{
    ForceShow(true);
    for (int group = 0; group < 3; ++group) {
        const QModelIndex found =
            FindChild(VirtualStringTree1->Model()->index(group, 0), [module](const TTOCNodeData &nodeData) {
                return nodeData.NodeKind == 3 && nodeData.Module == module;
            });
        if (found.isValid()) {
            SelectIndex(found);
            return;
        }
    }
}

void TFormTOC::SelectIndex(const QModelIndex &index)
{
    // Opens the ancestors from the nearest one up to the group. Each one that opens sends
    // expanded, through which ApplyHiddenRows hides its empty rows before scrollTo works out the
    // position.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        VirtualStringTree1->expand(up);
    VirtualStringTree1->setCurrentIndex(index);
    VirtualStringTree1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    VirtualStringTree1->setFocus();
}

// --- appearance, state and events

void TFormTOC::ApplyTreeAppearance()
{
    QPalette colors = VirtualStringTree1->palette();
    colors.setColor(QPalette::Base, ColorFromTColor(DefaultColors.BackgroundColor));
    colors.setColor(QPalette::Text, ColorFromTColor(DefaultColors.TextColor));
    VirtualStringTree1->setPalette(colors);
    VirtualStringTree1->SetFontToScale(TreeviewProperties.FontName, TreeviewProperties.FontSize, GlobalZoomPct);
}

void TFormTOC::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    if (propsTypes.Contains(pcDefault) || propsTypes.Contains(pcTreeViews))
        ApplyTreeAppearance();
}

// The argument is not used, since ApplyTreeAppearance reads GlobalZoomPct, which therefore has to
// hold the new value before this call.
void TFormTOC::NotifyGlobalZoomChanged(int)
{
    ApplyTreeAppearance();
}

// A window closed earlier has been saved by closeEvent already, and one not yet shown still has
// its default size, which would replace the stored state.
void TFormTOC::NotifyAppClosing()
{
    if (isVisible())
        SaveState();
}

void TFormTOC::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveState();
}

void TFormTOC::SaveState()
{
    TovFormState::Save(this, PrefsStore(), FormStateSection);
}

void TFormTOC::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        ApplyTreeAppearance();
}

void TFormTOC::showEvent(QShowEvent *event)
{
    // The stored placement is applied once; later shows leave the window where the user put it,
    // since the object survives closing.
    if (!FShownOnce) {
        FShownOnce = true;
        PlaceToolWindow(*this, PrefsStore(), FormStateSection);
    }
    TovForm_Base::showEvent(event);
    if (VirtualStringTree1->Model()->RootNodeCount() == 0) {
        ApplyTreeAppearance();
        BuildTree();
    }
    VirtualStringTree1->setFocus();
}

void TFormTOC::closeEvent(QCloseEvent *event)
{
    SaveState();
    // Closing only hides: the window lives until the program ends.
    hide();
    // Ignoring the event tells Qt that the close was refused, so the window and its tree stay
    // alive for the next GetTOCDlg.
    event->ignore();
}

bool TFormTOC::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on release, so one click activates. The event is still passed on, and the tree does its
    // own selecting and expanding. A click below the last row gives an invalid index and activates
    // nothing.
    if (watched == VirtualStringTree1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = VirtualStringTree1->indexAt(mouse->position().toPoint());
        // The right button only focuses and selects.
        if (mouse->button() != Qt::RightButton && index.isValid())
            ActivateNode(index);
    }
    return TovForm_Base::eventFilter(watched, event);
}
