// The load operations that build pages in the background: verses (a chapter or a page of a verse list) and module
// entries; paging of long verse lists and the page selector.
#include "render/view/lxFrame_ResourceView.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "render/view/LXPageBuildTask.h"
#include "settings/LXSettings.h"

#include <QComboBox>
#include <QSignalBlocker>

void TFrameResourceView::LoadVerses(const TVerseList &newVerseList, const TVerseList &newProxRangeList,
                                    bool asVerseList, const TLXSearchKeysData &searchKeyData, bool deferPageLoad)
{
    CancelBuildingSource(false);
    QMutexLocker section(&FBuild->BuildingSection);
    // The lists may be the view's own (paging, verse sync): copied before the reset empties them.
    const TVerseList verses = newVerseList;
    const TVerseList ranges = newProxRangeList;
    const TLXSearchKeysData keys = searchKeyData;
    ResetForNewDocument();
    FResultHighlightData = keys;
    FLAsVerseList = asVerseList;
    FFavoriteCommentaries.fill(nullptr);
    for (TLXCommentaryModule *commentary : CommentaryModules) {
        for (size_t slot = 0; slot < FFavoriteCommentaries.size(); ++slot) {
            const TFavoriteModuleWidget &widget = FavoriteModuleWidgets[slot];
            if (widget.Enabled && widget.ModuleAbbr == commentary->ShortTitle())
                FFavoriteCommentaries[slot] = commentary;
        }
    }
    FBibleTextVerseList = verses;
    FBibleTextProxRangeList = ranges;
    const int lastIndex = static_cast<int>(FBibleTextVerseList.size()) - 1;
    if (NextPrev.Show) {
        NextPrev.First = std::clamp(NextPrev.First, 0, std::max(lastIndex, 0));
        NextPrev.Last = std::min(NextPrev.First + VerseListPageSize - 1, lastIndex);
    } else {
        NextPrev.First = 0;
        NextPrev.Last = lastIndex;
    }
    FLastActiveVerseListIndex = NextPrev.First;
    FLastActiveVerse = FBibleTextVerseList.empty() ? 1 : FBibleTextVerseList.front();
    FillPageSelector(Bible, deferPageLoad);
    FResourceTextType = asVerseList ? rttVerseList : rttBible;
    FLoadingSearchKeyData = keys;
    EnsureBrowser();
    if (deferPageLoad)
        return;
    FLoadingState = true;
    StartVersePageBuild();
}

void TFrameResourceView::LoadVerses(const TVerseList &newVerseList, bool asVerseList)
{
    CancelBuildingSource(false);
    LoadVerses(newVerseList, TVerseList(), asVerseList, TLXSearchKeysData(), false);
}

void TFrameResourceView::LoadPageForVerseListIndex(int listIndex)
{
    if (!FLoaded || FResourceTextType != rttVerseList)
        return;
    if (listIndex >= NextPrev.First && listIndex <= NextPrev.Last)
        return;
    if (listIndex < 0 || listIndex >= static_cast<int>(FBibleTextVerseList.size()))
        return;
    NextPrev.First = (listIndex / VerseListPageSize) * VerseListPageSize;
    LoadVerses(FBibleTextVerseList, FBibleTextProxRangeList, FLAsVerseList, ResultHighlightData(), false);
}

void TFrameResourceView::SetPageSelector(QComboBox *value)
{
    QMutexLocker section(&FBuild->BuildingSection);
    if (FPageSelector)
        disconnect(FPageSelector, nullptr, this, nullptr);
    FPageSelector = value;
    if (FPageSelector)
        connect(FPageSelector, &QComboBox::activated, this, [this](int) { PageSelectorChange(); });
}

void TFrameResourceView::FillPageSelector(TLXBibleModule *pageBible, bool deferPageLoad)
{
    if (!FPageSelector)
        return;
    const QSignalBlocker blocker(FPageSelector);
    FPageSelector->clear();
    const int count = static_cast<int>(FBibleTextVerseList.size());
    const auto reference = [pageBible](int verse) {
        return pageBible ? pageBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber)
                         : QString::number(verse);
    };
    const auto pageItem = [&](int first, int last) {
        const QString start = reference(FBibleTextVerseList[first]);
        return first == last ? start : start + QStringLiteral(" - ") + reference(FBibleTextVerseList[last]);
    };
    if (NextPrev.Show) {
        for (int first = 0; first < count; first += VerseListPageSize)
            FPageSelector->addItem(pageItem(first, std::min(first + VerseListPageSize, count) - 1));
        FPageSelector->setCurrentIndex(count > 0 ? NextPrev.First / VerseListPageSize : -1);
    } else if (count > 0) {
        FPageSelector->addItem(pageItem(std::max(NextPrev.First, 0), std::max(NextPrev.Last, 0)));
        FPageSelector->setCurrentIndex(0);
    }
    if (deferPageLoad)
        FPageSelector->setCurrentIndex(-1);
}

void TFrameResourceView::PageSelectorChange()
{
    if (!FPageSelector || FPageSelector->currentIndex() < 0)
        return;
    NextPrev.First = FPageSelector->currentIndex() * VerseListPageSize;
    DoShouldStopAudio();
    LoadVerses(FBibleTextVerseList, FBibleTextProxRangeList, FLAsVerseList, ResultHighlightData(), false);
}
