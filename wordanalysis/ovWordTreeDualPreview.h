// A preview tile: the words before a word (its reverse tree) on the left and after it (its forward tree) on the right,
// both built in background tasks that can be abandoned at any time.
#pragma once

#include "wordanalysis/ovWordTreeViewer.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QLabel;

enum TovWordTreeDualPreviewClickingTree { ctNone, ctReverse, ctForward };

class TovWordTreeDualPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TovWordTreeDualPreview(QWidget *parent = nullptr);
    ~TovWordTreeDualPreview() override;

    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value);
    const TWordTokenList &RootWordTokens() const { return FRootWordTokens; }
    // One of the two tree builds has not finished.
    bool Building() const;
    // Building, a finished build's tree not yet handed to its viewer, or one of the viewers building.
    bool BuildingDeep() const;
    TNodeListSortMethod SortMethod() const { return FSortMethod; }
    void SetSortMethod(TNodeListSortMethod value) { FSortMethod = value; }
    double PruneFactor() const { return FPruneFactor; }
    void SetPruneFactor(double value) { FPruneFactor = value; }
    // During a click: which half was clicked.
    TovWordTreeDualPreviewClickingTree ClickingTree() const { return FClickingTree; }
    TovWordTreeViewer *ViewerLeft() const { return FViewerLeft; }
    TovWordTreeViewer *ViewerRight() const { return FViewerRight; }
    QLabel *CaptionLabel() const { return FCaptionLabel; }

    // Shows the trees of rootWordTokens in content (the caption is their words); abandons the builds of an earlier
    // Init first. With loadLater the builds wait for Load.
    void Init(const std::shared_ptr<IovImmutableWordTokenContent> &content, const TWordTokenList &rootWordTokens,
              bool rtl, bool loadLater);
    // Starts both builds, the first time only.
    void Load();
    // Abandons the running builds (they store and show nothing); with waitReturn waits for them to end.
    void AbortPreviewBuilds(bool waitReturn);
    // Both trees once their builds have ended (null for an abandoned or failed build).
    void GetTrees(std::shared_ptr<IovImmutableWordTokenTree> &reverseTree,
                  std::shared_ptr<IovImmutableWordTokenTree> &forwardTree);
    void SetColorStyle(TWTVColorStyle value);
    // Runs at the start of every tree build, on the pool thread (tests hold builds with it).
    void SetBuildGateForTesting(std::function<void()> gate) { FBuildGateForTesting = std::move(gate); }

Q_SIGNALS:
    // A click on either half or on the caption, while not building; ClickingTree tells which.
    void Clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // 1: the left (reverse) tree, 2: the right (forward) one.
    void StartTreeBuild(int treeLR);
    void TreeReady(int64_t generation, int treeLR);
    void RouteClick(TovWordTreeDualPreviewClickingTree half);
    void UpdateHotState();
    void SetTileColor(const QColor &color);
    void ArrangeControls();

    bool FShowCaption = false;
    TNodeListSortMethod FSortMethod = smHitCountDesc;
    double FPruneFactor = 0.005;
    TovWordTreeDualPreviewClickingTree FClickingTree = ctNone;
    std::shared_ptr<IovImmutableWordTokenContent> FContent;
    TWordTokenList FRootWordTokens;
    TWordTokenList FRootWordTokensReversed;
    bool FRTL = false;
    // Above 0: the current builds are abandoned.
    std::atomic<int64_t> FAbortFlag{0};
    // Raised with every abandon, so that a finished build's queued result is dropped.
    int64_t FGeneration = 0;
    TovWorkCounter FBuildLeftTreeDone;
    TovWorkCounter FBuildRightTreeDone;
    // Trees built and queued for their viewers.
    std::atomic<int> FPendingResults{0};
    std::mutex FTreeLock; // guards FLeftTree and FRightTree, written by the builds
    std::shared_ptr<IovImmutableWordTokenTree> FLeftTree;
    std::shared_ptr<IovImmutableWordTokenTree> FRightTree;
    TovWordTreeViewer *FViewerLeft;
    TovWordTreeViewer *FViewerRight;
    QLabel *FCaptionLabel;
    // The caption's whole text; the label shows it cut with an ellipsis to its width.
    QString FCaptionText;
    bool FLoaded = false;
    bool FMouseIn = false;
    QColor FHotColor = Qt::blue;
    QColor FColdColor;
    QColor FTileColor;
    std::function<void()> FBuildGateForTesting;
};
