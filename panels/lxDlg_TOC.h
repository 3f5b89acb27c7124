// The "Library Table of Contents Tool": every open module as one tree (Bibles down to chapters, books down to
// entries, commentaries down to the verses that have a comment), built lazily; activating a node shows it in the
// panels, and nodes or whole branches are copied as indented text.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "panels/lxIntf_TOC.h"
#include "uikit/ovFormBase.h"

#include <QModelIndex>

#include <cstdint>
#include <deque>

class QAction;
class TovVirtualNode;
class TovVirtualStringTree;

enum TCopyMethod { cmSingleNode, cmVisibleChildren, cmAllChildren };

// What a node of the tree stands for. NodeKind: 0 Bibles, 1 books, 2 commentaries (the groups), 3 module, 4 Bible
// book, 5 chapter, 6 entry (books) or verse (commentaries). Item: the 0-based book or chapter, the entry index, the
// global verse; -1 on groups and modules.
struct TTOCNodeData
{
    TModuleType ModuleType = mtNone;
    uint8_t NodeKind = 0;
    int ModuleListIndex = -1;
    int Item = -1;
    TLXModuleRef Module;
    // Kept in its place and in the counts, but not shown.
    bool Hidden = false;
};

class TFormTOC : public TovForm_Base, public IlxToolWindow, public ILXTOCDlg
{
    Q_OBJECT

public:
    explicit TFormTOC(QWidget *owner = nullptr);
    ~TFormTOC() override;

    // --- ILXTOCDlg
    void ShowEntry(TModuleType moduleType, int moduleIndex, int entryIndex) override;
    void ShowModule(TLXModuleRef module) override;
    void ForceShow(bool wantActivate) override { TovForm_Base::ForceShow(wantActivate); }

    // --- IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    // Empties the tree; builds it again at once while the window shows.
    void InvalidateTOC();
    void BuildTree();
    // The focused node's line, or it and everything below it as lines indented by tabs, on the clipboard.
    void CopyNode(const QModelIndex &index, TCopyMethod method);
    // What the tree's node shows in the panels; nothing for groups, modules and books.
    void ActivateNode(const QModelIndex &index);
    TovVirtualStringTree *VirtualStringTree1 = nullptr;
    QAction *ActionCopySelected = nullptr;
    QAction *ActionCopySelectedAndChildren = nullptr;
    // The data of an index's node (null for none), and the child of a parent by the data's test.
    const TTOCNodeData *NodeData(const QModelIndex &index) const;
    QModelIndex FindChild(const QModelIndex &parent, const std::function<bool(const TTOCNodeData &)> &test) const;

protected:
    // A change of style (the light or dark mode) gives the tree the profile's colours again.
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitNode(TovVirtualNode &node);
    int ChildCount(TovVirtualNode &node);
    QString NodeText(const TovVirtualNode &node) const;
    void ApplyHiddenRows(const QModelIndex &parent);
    void ApplyTreeAppearance();
    void SelectIndex(const QModelIndex &index);
    void SaveState();

    std::deque<TTOCNodeData> FNodeData;
    bool FShownOnce = false;
};
