// The page builds of the load operations: the builders' inputs copied on the main thread, the builders run on a
// worker, their outputs applied on the main thread before the page is handed over.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LXStrongs.h"
#include "engine/refs/VerseRefStringParser.h"
#include "engine/search/LX5BibleSearch.h"
#include "render/text/BibleHighlighter.h"
#include "render/text/LXPageBuild.h"
#include "render/view/LXPageBuildTask.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

namespace {

// Makes a builder's cancel test from the build's counter.
TLXBuildCancelled CancelTest(const std::atomic<int64_t> *cancel)
{
    // The lambda keeps the pointer and not the count, so a cancel raised halfway through a build
    // is seen at the builder's next test. The counter must therefore outlive the run that polls
    // it.
    return [cancel] { return cancel->load() != 0 || AppClosing.load(); };
}

} // namespace

// Copies what the builder needs from the view into one shared input, then hands StartPageBuild a
// job that reads that input and not the view. A null Bible or a build that did not finish returns
// the page before Valid is set, so no source and no outputs travel with it.
void TFrameResourceView::StartVersePageBuild()
{
    auto input = std::make_shared<TLXVersePageInput>();
    input->Bible = Bible;
    input->CompareBible = CompareBible;
    input->VerseList = FBibleTextVerseList;
    input->ProxRangeList = FBibleTextProxRangeList;
    input->AsVerseList = FLAsVerseList;
    input->SearchKeys = FLoadingSearchKeyData;
    input->NextPrev = NextPrev;
    input->ViewProperties = FBibleViewProps;
    input->HideMargin = HideMargin;
    input->ShowLinkToPrevVerse = ShowLinkToPrevVerse;
    input->ShowLinkToNextVerse = ShowLinkToNextVerse;
    input->TSKRedLink = TSKRedLink;
    input->DrawBreakBetweenNonConsecVerses = DrawBreakBetweenNonConsecVerses;
    input->Commentaries = CommentaryModules;
    input->Books = DictionaryModules;
    input->UserCommentaries = UserCommentaryModules;
    input->TSKCommentary = TSKCommentaryModule;
    input->ReadingSegment = FLastActiveReadingSegment;
    input->StylesB = FStylesB;
    // The view's own Strong's module wins; the global one is only the fallback when the view has
    // none.
    input->StrongsData = StrongsDataModule ? StrongsDataModule : GlobalStrongsData;
    input->Highlighter = GlobalBibleHighlighter;
    input->AudioAvailable = static_cast<bool>(FEventBibleVersePlayAudio);
    input->HasResultMap = static_cast<bool>(OnVerseListResultMapClick);
    input->Settings = TLXVersePageSettings::FromGlobals(FBibleViewProps);
    // Made here because it calls a method of the view. It reads AudioAvailable and Settings from
    // the input, so both must be filled in first. The play button is asked for only outside
    // paragraph mode, with a play handler set and the setting on.
    input->MarginWidgets = MakeVerseWidgetsHTML(!FBibleViewProps.ParaMode && input->AudioAvailable &&
                                                input->Settings.IncludePlayButtonOnVerseBibleView);
    StartPageBuild([input](const std::atomic<int64_t> *cancel) {
        TLXBuiltPage page;
        if (!input->Bible)
            return page;
        // Set inside the job because the counter's address is known only once the job is called.
        input->Cancelled = CancelTest(cancel);
        TLXVersePageResult result = BuildBibleTextSource(*input);
        if (!result.Built)
            return page;
        page.Valid = true;
        page.Source = std::move(result.Page);
        // The closure takes its own copies of the results, since the result object is gone when it
        // runs. Both Bibles are captured as they were at the start of the build, to be compared
        // with the view's later.
        page.ApplyOutputs = [keyCount = result.KeyCount, audio = result.HasAudioLinks,
                             footnotes = result.SwitchOnFootnotes, bible = input->Bible,
                             compareBible = input->CompareBible, unread = std::move(result.UnreadVerses),
                             unreadCompare = std::move(result.UnreadCompareVerses)](TFrameResourceView &view) {
            view.FKeyCount = keyCount;
            view.FHasAudioLinks = audio;
            // Footnotes are only ever switched on here; a result without the flag leaves the
            // view's property as it was.
            if (footnotes)
                view.FBibleViewProps.ShowFootnotes = true;
            // The verses the page shows without their text are reported (once in a run) once it is on screen.
            if (!unread.empty() || !unreadCompare.empty())
                QMetaObject::invokeMethod(
                    &view,
                    [&view, bible, compareBible, unread, unreadCompare] {
                        // The call is queued, so the view may have changed its Bible before it
                        // runs. Comparing the pointers drops a report that would belong to a text
                        // no longer shown; the compare Bible gets the same test.
                        if (!unread.empty() && view.Bible == bible)
                            ReportUnreadVerses(*bible, unread, TUnreadVersesLoss::TextNotShown);
                        if (!unreadCompare.empty() && view.CompareBible == compareBible)
                            ReportUnreadVerses(*compareBible, unreadCompare, TUnreadVersesLoss::TextNotShown);
                    },
                    Qt::QueuedConnection);
        };
        return page;
    });
}

// Follows the same course as the verse page: state is set and copied into a shared input here, and
// the job works from that input. The members are set after ResetForNewDocument so that the reset
// cannot undo them.
void TFrameResourceView::LoadResourceText(const QString &text, const QString &title, const QStringList &entryTitles,
                                          int hiLightVerseLow, int hiLightVerseHi, const QString &assetFolder,
                                          TLXDictionaryModule *module)
{
    CancelBuildingSource(false);
    // Held until the method returns, so the reset, the new state and the start of the build all
    // happen under the same lock.
    QMutexLocker section(&FBuild->BuildingSection);
    ResetForNewDocument();
    FTitle = title;
    FHilightVerseHi = hiLightVerseHi;
    FHilightVerseLo = hiLightVerseLow;
    FResourceTextType = rttBookCmty;
    // Made at the first need and kept for later pages. Without a reference Bible none is made, and
    // the input then carries whatever FVerseParser holds.
    if (!FVerseParser && ReferenceBible)
        FVerseParser = NewVerseRefStringParser(*ReferenceBible, false);
    EnsureBrowser();
    FLoadingState = true;
    auto input = std::make_shared<TLXEntryPageInput>();
    input->Text = text;
    input->Title = title;
    input->EntryTitles = entryTitles;
    input->Module = module;
    input->HiLightVerseLow = hiLightVerseLow;
    input->HiLightVerseHi = hiLightVerseHi;
    input->AssetFolder = assetFolder;
    input->StylesR = FStylesR;
    input->SpecialSubTitle = SpecialSubTitle;
    input->SearchKeys = FResultHighlightData;
    input->MainColor = ColorFromTColor(FMainColor);
    input->KeyHilightColor = ColorFromTColor(MiscColors.KeyHilightColor);
    input->GreekFontName = GreekFontName;
    input->HebrewFontName = HebrewFontName;
    input->VerseParser = FVerseParser;
    StartPageBuild([input](const std::atomic<int64_t> *cancel) {
        TLXBuiltPage page;
        input->Cancelled = CancelTest(cancel);
        TLXEntryPageResult result = BuildResourceTextSource(*input);
        if (!result.Built)
            return page;
        page.Valid = true;
        page.Source = std::move(result.Page);
        // The first hit's id goes with the page itself, while the key count and the linked verses
        // are written to the view by ApplyOutputs.
        page.ScrollID = result.FirstHitID;
        page.ApplyOutputs = [keyCount = result.KeyCount, linked = result.VersesLinked,
                             hasLinked = result.HasVersesLinked](TFrameResourceView &view) {
            view.FKeyCount = keyCount;
            // Sized and cleared first, then copied bit by bit: bits 1, 0, 1 become true, false,
            // true. An empty result leaves an empty bitmap, so nothing of the previous page stays.
            view.FVersesLinkedBitmap.assign(static_cast<size_t>(linked.size()), false);
            for (qsizetype i = 0; i < linked.size(); ++i)
                view.FVersesLinkedBitmap[static_cast<size_t>(i)] = linked.testBit(i);
            view.FHasVersesLinked = hasLinked;
        };
        return page;
    });
}
