// The scope previews: a scrolling list of preview tiles for the most frequent words of a content, made in pages.
#pragma once

#include "uikit/ovScrollBox.h"
#include "wordanalysis/ovWordTreeDualPreview.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTimer;
class TovLoadingAnimation;

enum TovWordTreePreviewListClickedTree { plctBoth, plctReverse, plctForward };

class TovWordTreePreviewList : public TovScrollBox
{
    Q_OBJECT

public:
    explicit TovWordTreePreviewList(QWidget *parent = nullptr);
    ~TovWordTreePreviewList() override;

    // Pixels at 96 DPI; a new value places the tiles again from the top, each keeping its own height.
    int PreviewHeight() const { return FPreviewHeight; }
    void SetPreviewHeight(int value);
    int MaxPreviewLoad() const { return FMaxPreviewLoad; }
    void SetMaxPreviewLoad(int value) { FMaxPreviewLoad = value; }
    int MaxPreviews() const { return FMaxPreviews; }
    void SetMaxPreviews(int value) { FMaxPreviews = value; }
    // Space kept free around the tiles.
    QMargins Padding() const { return FPadding; }
    void SetPadding(const QMargins &value) { FPadding = value; }
    const std::shared_ptr<IovImmutableWordTokenContent> &Content() const { return FContent; }
    // Some tile, shown or retired, is building.
    bool Working() const;
    // The shown tiles, top to bottom, and those retired but not yet freed.
    const std::vector<TovWordTreeDualPreview *> &PreviewPanels() const { return FPreviewPanels; }
    int HiddenPreviewPanelCount() const { return int(FHiddenPreviewPanels.size()); }
    QLabel *MoreLabel() const { return FMoreLabel; }
    TovLoadingAnimation *LoadingAnimation() const { return FLoadingAnimation; }

    // Shows a tile for each word of content, most frequent first, in pages.
    void PreviewContent(const std::shared_ptr<IovImmutableWordTokenContent> &content);
    // Adds the next page of tiles.
    void LoadMorePreviews();
    // Retires every tile without waiting for its builds; with loading the loading bar shows.
    void Clear(bool loading);
    void SetColorStyle(TWTVColorStyle value);
    // Runs the retired-tile cleanup now (its timer runs it every second).
    void CleanupHiddenPanels();
    // Handed to every new tile (tests hold its builds with it).
    void SetBuildGateForTesting(std::function<void()> gate) { FBuildGateForTesting = std::move(gate); }

    // --- events
    // A tile was clicked once both its trees were built (either may be null when its build failed).
    std::function<void(const TWordTokenList &wordTokens, TovWordTreePreviewListClickedTree treeClicked,
                       const std::shared_ptr<IovImmutableWordTokenTree> &reverseTree,
                       const std::shared_ptr<IovImmutableWordTokenTree> &forwardTree)>
        OnSelect;
    // Whether a word gets a tile; includeToken comes in true.
    std::function<void(uint32_t wordToken, bool &includeToken)> OnIncludeToken;
    // Whether a word is written right to left; isRTL comes in false.
    std::function<void(uint32_t wordToken, bool &isRTL)> OnIsRTLToken;

protected:
    void DoScrollPastMax() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CollectWordTokens();
    void AddPreview(int index);
    void PlaceControl(QWidget *control, int top, int height);
    void PlaceLoadingAnimation();
    int AvailableWidth() const;
    void UpdateContentHeight();
    void TileClicked(TovWordTreeDualPreview *tile);
    int Scaled(int value) const;

    int FPreviewHeight = 100;
    int FMaxPreviewLoad = 20;
    int FMaxPreviews = 100;
    QMargins FPadding;
    std::shared_ptr<IovImmutableWordTokenContent> FContent;
    TWordTokenList FWordTokenList;
    std::vector<TovWordTreeDualPreview *> FPreviewPanels;
    std::vector<TovWordTreeDualPreview *> FHiddenPreviewPanels;
    QTimer *FHiddenPanelCleanupTimer;
    TovLoadingAnimation *FLoadingAnimation;
    QLabel *FMoreLabel;
    QWidget *FTiles;
    TWTVColorStyle FColorStyle = csMustang;
    std::function<void()> FBuildGateForTesting;
};
