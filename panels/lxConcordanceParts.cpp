// The concordance view and the result map behind the verse-list panel's narrow interfaces.
#include "panels/lxConcordanceParts.h"

#include "panels/lxFrame_ConcordanceView.h"
#include "panels/lxFrame_MatchGraph.h"
#include "panels/lxVerseListParts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Adapts the concordance frame and the match graph to the two interfaces the verse-list panel
// works through. Each adapter creates its widget under the given parent, forwards calls to it and
// narrows its callbacks to a line or book number. The factories yield these adapters only once
// InstallConcordanceParts has run.
class TVerseListConcordanceView : public ILXVerseListConcordanceView
{
public:
    explicit TVerseListConcordanceView(QWidget *parent) : FView(new TFrameConcordanceView(parent)) {}
    QWidget *Widget() override { return FView; }
    void Init(const TLXBibleSearchDataStruct &searchData) override { FView->Init(searchData); }
    bool FocusVerse(int verse) override { return FView->FocusVerse(verse, true, true, false); }
    // Negative results become 0 here, so -1 is returned as 0 and 5 stays 5. The line methods below
    // pass their numbers on unchanged.
    int SelectedOrFirstVisibleVerse() override { return std::max(FView->ActiveOrFirstVisibleVerseNumber(), 0); }
    int LineCount() override { return FView->LineCount(); }

    int LineVerse(int line) override { return FView->GetVerseNumForLine(line); }
    int SelectedOrFirstVisibleLine() override { return FView->ActiveOrFirstVisibleLine(); }
    void SetAudioLine(int line) override { FView->SetAudioHighlightIndex(line); }
    int AudioLine() override { return FView->AudioHighlightIndex(); }
    void CenterVerse(int verse) override { FView->FocusVerse(verse, true, false, true); }
    bool HasPlayWidgets() override { return FView->AudioWidgetsLoaded(); }
    void SetPlayWidgetHandler(std::function<void(int line, bool shiftClicked)> handler) override
    {
        FView->OnConcordancePlayAudio = std::move(handler);
    }
    void SetLineRightClickHandler(std::function<void(int line)> handler) override
    {
        // The wrapper is installed even for an empty handler. The test inside it keeps a right
        // click from calling an empty std::function, which would throw.
        FView->OnConcordanceLineRightClick = [handler = std::move(handler)](QObject *, int line, int, int) {
            if (handler)
                handler(line);
        };
    }

private:
    // Owned by its parent widget.
    TFrameConcordanceView *FView;
};

class TVerseListResultMap : public ILXVerseListResultMap
{
public:
    explicit TVerseListResultMap(QWidget *parent) : FMap(new TFrameMatchGraph(parent))
    {
        FMap->setFixedHeight(32);
        // OnBookClick is looked up at the time of the click, so a handler set or replaced after
        // construction takes effect.
        FMap->OnBookClick = [this](QObject *, int book) {
            if (OnBookClick)
                OnBookClick(book);
        };
    }
    QWidget *Widget() override { return FMap; }
    void Init(TLXBibleModule *bible, const TVerseList &verses) override
    {
        // The colour is read from the settings on each Init, so a changed background shows from
        // the next search on.
        FMap->SetColor(ColorFromTColor(VerseListViewProperties.Colors.BackgroundColor));
        FMap->Init(bible, verses);
    }

private:
    // Not deleted here; like FView, it belongs to the parent widget.
    TFrameMatchGraph *FMap;
};

} // namespace

void InstallConcordanceParts()
{
    VerseListConcordanceViewFactory = [](QWidget *parent) -> std::unique_ptr<ILXVerseListConcordanceView> {
        return std::make_unique<TVerseListConcordanceView>(parent);
    };
    VerseListResultMapFactory = [](QWidget *parent) -> std::unique_ptr<ILXVerseListResultMap> {
        return std::make_unique<TVerseListResultMap>(parent);
    };
}
