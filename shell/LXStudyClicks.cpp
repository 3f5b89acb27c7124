// Study clicks, their hints with search and entry previews, and the double-clicks of the panels.
#include "shell/LXStudyClicks.h"

#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_QuickConcordance.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "library/LXDictionaryModule.h"
#include "platform/Exception.h"
#include "platform/LXErrorReport.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLinkPreviews.h"
#include "settings/LXSettings.h"
#include "shell/LXModuleLoader.h"
#include "wordanalysis/LXWordHints.h"

#include <QWidget>

namespace {

// Must be applied to plain text once, and not to text that is already HTML: a second pass would
// turn the ampersand of each entity into another entity and show it literally.
QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Recognises the two halves by their internal ids and accepts null. The merged dictionary is not
// looked for here; LookUpInBookPanel uses this test to pick its route.
bool IsQuorranHalf(const TLXDictionaryModule *book)
{
    if (!book)
        return false;
    const QString id = book->InternalID();
    return id == u"Q-AJ" || id == u"Q-KZ";
}

// The 1828 dictionary a word is looked up in: the merged one, else the half of its first letter.
TLXDictionaryModule *Quorran1828For(const QString &text)
{
    // The merged dictionary wins even when the halves are loaded too.
    if (Dictionary1828)
        return Dictionary1828;
    // Compares by character code after lowering the case: "Jacob" gives j and goes to the first
    // half, "King" gives k and goes to the second. Empty text and digits sort before j, so they
    // fall in the first half. The chosen half may be null, which the caller has to check.
    const QString first = text.left(1).toLower();
    return first > QStringLiteral("j") ? Dictionary1828SecondHalf : Dictionary1828FirstHalf;
}

// Keeps several words together as one phrase for the searches that run at once: living water gets
// quotation marks, grace stays bare.
QString Quoted(const QString &text)
{
    return text.contains(u' ') ? u'"' + text + u'"' : text;
}

} // namespace

// Reads the user's setting for the kind of source, with a separate setting for the alternate
// click. Both the click and its hint call this, so they agree on the action. The two output values
// are reset first, so nothing of the caller's earlier values survives when the source is neither a
// Bible nor a book.
uint8_t TLXStudyClicks::GetStudyClickAction(TLXModuleRef sourceModule, bool alternate, QString &moduleName,
                                            bool &isBible)
{
    moduleName.clear();
    isBible = false;
    if (TLXBibleModule *bible = sourceModule.Bible()) {
        isBible = true;
        moduleName = bible->ShortTitle();
        return static_cast<uint8_t>(alternate ? BibleHoverClickActionAlt : BibleHoverClickAction);
    }
    if (TLXDictionaryModule *library = sourceModule.Library()) {
        moduleName = library->ShortTitle();
        return static_cast<uint8_t>(alternate ? ResourceHoverClickActionAlt : ResourceHoverClickAction);
    }
    return scaTopicGuide;
}

// Picks the Bible in three steps: the one forced in the settings, the Bible that was clicked in,
// then the Bible shown in the panel. The result is null when none of these exists, so callers must
// test it.
TLXBibleModule *TLXStudyClicks::GetHoverClickBibleSearchModule(TLXModuleRef sourceModule)
{
    // The title must match exactly. A forced title that no loaded Bible carries is passed over,
    // and the choice falls to the next step.
    if (!BibleHoverClickSearchForceModule.isEmpty())
        for (TLXBibleModule *bible : BibleModules)
            if (bible->ShortTitle() == BibleHoverClickSearchForceModule)
                return bible;
    if (TLXBibleModule *bible = sourceModule.Bible())
        return bible;
    ILXBibleViewer *panel = FMain.FrameBible();
    return panel ? panel->CurrentBible() : nullptr;
}

void TLXStudyClicks::InitTopicGuide(const QString &text)
{
    // Calling an empty std::function throws, so each hook in this class is tested before it is
    // used.
    if (FHooks.InitTopicGuide)
        FHooks.InitTopicGuide(text);
}

void TLXStudyClicks::FocusBookPanel()
{
    if (ILXDictViewer *panel = FMain.FrameDict())
        panel->FocusViewer();
}

void TLXStudyClicks::LoadBestMatchInQuorran(const QString &text)
{
    if (FHooks.LoadBestMatchInQuorran)
        FHooks.LoadBestMatchInQuorran(text);
}

// Opens the entry nearest to text in the book panel without moving the focus; callers do that
// afterwards. The book must not be null, because past the first test it is used unchecked.
void TLXStudyClicks::LookUpInBookPanel(TLXDictionaryModule *book, const QString &text)
{
    // One half covers just part of the alphabet, so a lookup confined to it could miss the word.
    // The hook receives the word alone and is not tied to this half.
    if (IsQuorranHalf(book)) {
        LoadBestMatchInQuorran(text);
        return;
    }
    bool goodMatch = false;
    // goodMatch is ignored here: a click goes to the closest position even for a poor match, which
    // is what the entry preview announces. A negative entry leaves the panel as it was.
    const int entry = book->GetBestMatchingEntry(text, goodMatch);
    if (entry >= 0)
        if (ILXDictViewer *panel = FMain.FrameDict())
            panel->SetDictAndEntry(book, entry, 0, 0);
}

void TLXStudyClicks::LookUpInCurrentBook(const QString &text)
{
    ILXDictViewer *panel = FMain.FrameDict();
    TLXDictionaryModule *book = panel ? panel->CurrentDictionary() : nullptr;
    // Without a loaded book or a current one, nothing is looked up and the focus stays where it
    // is.
    if (BookModules.empty() || !book)
        return;
    LookUpInBookPanel(book, text);
    FocusBookPanel();
}

// The false passed on is the hook's caseSensitive argument, so word trees opened by a study click
// ignore case.
void TLXStudyClicks::ShowWordTree(const QString &phrase, TLXBibleModule *bible, const TVerseRangeList &scope,
                                  bool fromVerseList)
{
    if (FHooks.ShowWordTree)
        FHooks.ShowWordTree(phrase, bible, scope, false, fromVerseList);
}

// Finds the verses a scoped word tree covers: those of a verse list, else the chapter of the Bible
// panel clicked in, else the active chapter from the helper, else an empty list. The click and the
// hint share it, so the scope named in the hint is the one that opens.
TVerseRangeList TLXStudyClicks::WordTreeScope(QWidget *sourceFrame, TLXBibleModule *bible, bool &fromVerseList)
{
    fromVerseList = false;
    TVerseRangeList ranges;
    // The hook's answer decides, not the content of ranges: a verse list that reports itself with
    // no verses still gives an empty scope instead of falling through to a chapter.
    if (FHooks.VerseListRanges && FHooks.VerseListRanges(sourceFrame, ranges)) {
        fromVerseList = true;
        return ranges;
    }
    // A cast across to the panel interface; it gives null for other kinds of frame and for a null
    // frame.
    if (auto *biblePanel = dynamic_cast<ILXBibleViewer *>(sourceFrame))
        return biblePanel->Chapter();
    return BibleInfoHelperIntf ? BibleInfoHelperIntf->BIHGetPassageVRL(bipActiveChapter, bible) : TVerseRangeList();
}

// Runs the configured action for a click. GetHoverClickHint has the same cases and describes what
// happens here, so a change to one switch needs the matching change in the other.
void TLXStudyClicks::HandleHoverClick(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                                      bool alternate)
{
    // Searches and lookups use the reduced words, while the word trees below receive clickedText
    // as it was clicked. A click that leaves no words does nothing.
    const QString text = ReduceToWords(clickedText);
    if (text.trimmed().isEmpty())
        return;
    TLXBibleModule *bible = GetHoverClickBibleSearchModule(sourceModule);
    const QString bibleTitle = bible ? bible->ShortTitle() : QString();
    QString moduleName;
    bool isBible = false;
    const uint8_t action = GetStudyClickAction(sourceModule, alternate, moduleName, isBible);
    const QString quoted = Quoted(text);
    switch (action) {
    case scaTopicGuide:
        InitTopicGuide(text);
        break;
    case scaSearchImmediate:
        // The source decides between a Bible and a book search, but the title decides which Bible
        // is searched: with a forced Bible set, a click in another Bible searches the forced one.
        if (sourceModule.Bible())
            FMain.ExecuteBibleSearch(quoted, bibleTitle, false, nullptr);
        else if (sourceModule.Library())
            FMain.ExecuteSimpleResourceSearch(quoted, sourceModule.Library(), false);
        break;
    // The search dialog gets the bare text, without the quotation marks of the immediate search,
    // so the user can edit the words and choose the options.
    case scaSearchWithOptions:
        if (sourceModule.Bible())
            FMain.ExecuteBibleSearch(text, bibleTitle, true, nullptr);
        else if (sourceModule.Library() && FHooks.ExecuteFullLibrarySearch)
            FHooks.ExecuteFullLibrarySearch(text, sourceModule);
        break;
    case scaSearchBibleImmediate:
        FMain.ExecuteBibleSearch(quoted, bibleTitle, false, nullptr);
        break;
    case scaSearchBibleWithOptions:
        FMain.ExecuteBibleSearch(text, bibleTitle, true, nullptr);
        break;
    case scaClosestEntryCurrentBook:
        LookUpInCurrentBook(text);
        break;
    case scaClosestEntryLookupBook:
        // Clicks in a Bible and clicks in a book each have their own lookup book. If it is not
        // loaded, the click does nothing and the focus stays; the hint tells the user why.
        if (TLXDictionaryModule *book =
                FindBookByShortTitle(isBible ? BibleHoverClickLookupBook : ResourceHoverClickLookupBook)) {
            LookUpInBookPanel(book, text);
            FocusBookPanel();
        }
        break;
    case scaClosestEntry1828:
        LoadBestMatchInQuorran(text);
        FocusBookPanel();
        break;
    case scaLibrarySearchImmediate:
        if (FHooks.ExecuteFullLibrarySearchNoPrompt)
            FHooks.ExecuteFullLibrarySearchNoPrompt(quoted, false);
        break;
    case scaLibrarySearchWithOptions:
        // The empty module reference stands for all modules, unlike the search of the source
        // module above.
        if (FHooks.ExecuteFullLibrarySearch)
            FHooks.ExecuteFullLibrarySearch(text, TLXModuleRef());
        break;
    case scaWordTreeBible:
        if (bible)
            ShowWordTree(clickedText, bible, bible->GetFullVerseRange(), false);
        break;
    case scaWordTreeScope:
        if (bible) {
            bool fromVerseList = false;
            const TVerseRangeList scope = WordTreeScope(sourceFrame, bible, fromVerseList);
            ShowWordTree(clickedText, bible, scope, fromVerseList);
        }
        break;
    // Both numbers act alike, since the Bible was already chosen above. The hook comes first; the
    // window itself is the fallback when no hook is set.
    case scaQuickConcordance:
    case scaQuickConcordanceBible:
        if (!bible)
            break;
        if (FHooks.QuickConcordanceShowNewSearch)
            FHooks.QuickConcordanceShowNewSearch(quoted, bible);
        else if (ILXQuickConcordance *window = GetQuickConcordanceForm())
            window->ShowNewSearch(quoted, bible);
        break;
    default:
        break;
    }
}

// Both values go in with one arg call, which replaces them in a single pass. With two chained
// calls, a book title containing %2 would be taken for a placeholder. The book must not be null.
QString TLXStudyClicks::EntryHint(TLXDictionaryModule *book, const QString &text)
{
    return QStringLiteral("Find closest matching entry in %1:<br><br>%2")
        .arg(Escaped(book->ShortTitle()), GetHoverClickBookEntryPreview(book, text));
}

QString TLXStudyClicks::Quorran1828Hint(const QString &text)
{
    TLXDictionaryModule *dictionary = Quorran1828For(text);
    if (!dictionary)
        return QStringLiteral("Quorran 1828 dictionary not available for lookup.");
    return QStringLiteral("Find closest matching entry in Quorran 1828 dictionary:<br><br>") +
           GetHoverClickBookEntryPreview(dictionary, text);
}

// Builds the hint for the click that HandleHoverClick would run, resolving text, Bible and action
// in the same way. Some cases run a real search or entry lookup for a preview; the library
// searches and searches within a book give just a text. An empty result means there is nothing to
// show.
QString TLXStudyClicks::GetHoverClickHint(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                                          bool alternate)
{
    const QString text = ReduceToWords(clickedText);
    if (text.trimmed().isEmpty())
        return {};
    TLXBibleModule *bible = GetHoverClickBibleSearchModule(sourceModule);
    const QString bibleTitle = Escaped(bible ? bible->ShortTitle() : QString());
    QString moduleName;
    bool isBible = false;
    const uint8_t action = GetStudyClickAction(sourceModule, alternate, moduleName, isBible);
    const QString shown = Escaped(text);
    const QString clicked = Escaped(clickedText);
    const QString phrase = u'"' + text + u'"';
    const bool fromBible = sourceModule.Bible() != nullptr;
    const QString immediateHead = QStringLiteral("Search (immediate) in %1: \"%2\" ");
    const QString optionsHead = QStringLiteral("Search (with options) in %1: %2 ");
    switch (action) {
    case scaTopicGuide:
        return QStringLiteral("Open Topic Guide: ") + shown;
    case scaSearchImmediate:
        if (!fromBible)
            return QStringLiteral("Search (immediate) in %1: \"%2\"<br><br>Click to see search results.")
                .arg(Escaped(moduleName), shown);
        // For a click in a Bible, searching the source and searching the Bible are the same thing,
        // so the hint and preview are shared.
        [[fallthrough]];
    case scaSearchBibleImmediate:
        return immediateHead.arg(bibleTitle, shown) + GetHoverClickBibleSearchPreview(bible, phrase, true, false);
    case scaSearchWithOptions:
        if (!fromBible)
            return QStringLiteral("Search (with options) in %1: %2<br><br>Click to open search dialog.")
                .arg(Escaped(moduleName), shown);
        [[fallthrough]];
    case scaSearchBibleWithOptions:
        return optionsHead.arg(bibleTitle, shown) + GetHoverClickBibleSearchPreview(bible, phrase, false, false);
    case scaClosestEntryCurrentBook: {
        ILXDictViewer *panel = FMain.FrameDict();
        TLXDictionaryModule *book = panel ? panel->CurrentDictionary() : nullptr;
        if (BookModules.empty() || !book)
            return QStringLiteral("No book module available for lookup.");
        return EntryHint(book, text);
    }
    case scaClosestEntryLookupBook:
        if (TLXDictionaryModule *book =
                FindBookByShortTitle(isBible ? BibleHoverClickLookupBook : ResourceHoverClickLookupBook))
            return EntryHint(book, text);
        return QStringLiteral("Book module not available for lookup. Select an avialable book in File, Preferences, "
                              "StudyClick Options.");
    case scaClosestEntry1828:
        return Quorran1828Hint(text);
    case scaLibrarySearchImmediate:
        return QStringLiteral("Full library search (immediate, all modules): \"%1\"<br><br>Click to see search "
                              "results.")
            .arg(shown);
    case scaLibrarySearchWithOptions:
        return QStringLiteral("Full library search (with options): %1<br><br>Click to open search dialog.").arg(shown);
    case scaWordTreeBible:
        return QStringLiteral("Open %1 Word Tree: %2").arg(bibleTitle, clicked);
    case scaWordTreeScope: {
        // Matches the click, which does nothing without a Bible; the scope text below also needs
        // one.
        if (!bible)
            return {};
        bool fromVerseList = false;
        const TVerseRangeList scope = WordTreeScope(sourceFrame, bible, fromVerseList);
        // A verse list can hold scattered verses, so it is named as such instead of having its
        // references spelled out.
        if (fromVerseList)
            return QStringLiteral("Open %1 Word Tree (Verse List): %2").arg(bibleTitle, clicked);
        const QString scopeText =
            bible->ReadableVerseRefs(scope, true, false, false, DefaultOmitSingleBookChapterNumber);
        return QStringLiteral("Open %1 Word Tree (%2): %3").arg(bibleTitle, Escaped(scopeText), clicked);
    }
    case scaQuickConcordance:
    case scaQuickConcordanceBible:
        return QStringLiteral("Search (Quick Concordance) in %1: \"%2\" ").arg(bibleTitle, shown) +
               GetHoverClickBibleSearchPreview(bible, phrase, true, true);
    default:
        return {};
    }
}

// Gives one verse for the preview with its hits marked from the keys in request, so the search
// must have run on that same request. Damaged data becomes a short notice in place of the verse;
// other exceptions pass through to the caller.
QString TLXStudyClicks::VerseLine(TLXBibleModule &bible, int verse, const TLXBibleSearchDataStruct &request)
{
    try {
        return WordHintVerseHTML(bible, verse, request.SearchResultKeysData);
    } catch (const EDamagedData &) {
        // A hover tells nothing of the damage: the search the click runs reports it.
        return QStringLiteral("<b>%1</b> <i>The text of this verse could not be read.</i>")
            .arg(bible.ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber).toHtmlEscaped());
    }
}

// Runs the search while the pointer hovers and sums it up as a count with the first and last
// verse. immediate changes just the closing line; quickConc changes how the request is filled.
QString TLXStudyClicks::GetHoverClickBibleSearchPreview(TLXBibleModule *bibleModule, const QString &searchText,
                                                        bool immediate, bool quickConc)
{
    if (!bibleModule)
        return {};
    TLXBibleSearchDataStruct request;
    if (quickConc) {
        // The hook supplies the request the quick concordance window would run. Without it, the
        // general set-up is used with an empty verse range.
        if (FHooks.InitQuickConcordanceSearchData)
            FHooks.InitQuickConcordanceSearchData(request, bibleModule, searchText);
        else
            ::InitQuickConcordanceSearchData(request, bibleModule, TVerseRangeList(), searchText);
    } else {
        request.Evaluate = true;
        request.Text = searchText;
        request.Bible = bibleModule;
    }
    // Run for a hover: what it cannot read is reported by the search that a click runs.
    request.ReportReadFailures = false;
    TVerseList hits;
    try {
        hits = RunBibleSearch(request);
    } catch (const Exception &e) {
        // A search that fails, for instance on text it cannot parse, shows its message in the hint
        // instead of letting the exception escape from a hover.
        return QStringLiteral("<br><br>") + Escaped(e.Message());
    }
    if (hits.empty())
        return QStringLiteral("<b>No matches.</b>");
    const QString clickLine = immediate ? QStringLiteral("<br><br>Click to see search results.")
                                        : QStringLiteral("<br><br>Click to open search dialog.");
    if (hits.size() == 1)
        return QStringLiteral("<b>1 verse.</b><hr><br>") + VerseLine(*bibleModule, hits.front(), request) + clickLine;
    // The labels depend on the hits being in verse order: for 12 hits the count is 12 and the
    // front and back of the list are shown. The count is filled in before the verses are appended,
    // so a percent sign in verse text is not read as a placeholder.
    return QStringLiteral("(%1 verses)<hr><br>").arg(hits.size()) + QStringLiteral("<b>First use:</b> ") +
           VerseLine(*bibleModule, hits.front(), request) + QStringLiteral("<br><br><b>Last use:</b> ") +
           VerseLine(*bibleModule, hits.back(), request) + clickLine;
}

QString TLXStudyClicks::GetHoverClickBookEntryPreview(TLXDictionaryModule *bookModule, const QString &entryTitle)
{
    if (!bookModule)
        return {};
    bool goodMatch = false;
    const int entry = bookModule->GetBestMatchingEntry(entryTitle, goodMatch);
    // Covers both no match and an index past the end, so the title and text below are read for an
    // existing entry.
    if (entry < 0 || entry >= bookModule->EntryCount())
        return {};
    if (!goodMatch)
        return QStringLiteral("No close match for this text. Click to open closest alphabetical position.");
    const QString title = bookModule->EntryTitles().value(entry);
    QString head = QStringLiteral("<b>%1</b>").arg(Escaped(title));
    // Case alone does not count as a difference: grace finding Grace shows the title by itself,
    // while graces finding Grace adds the note with the word looked up.
    if (QString::compare(entryTitle, title, Qt::CaseInsensitive) != 0)
        head = QStringLiteral("%1 (best match for \"%2\")").arg(head, Escaped(entryTitle));
    QString text;
    try {
        text = bookModule->GetEntryText(entry);
    } catch (const EDamagedData &) {
        // A hover tells nothing of the damage: opening the entry explains it.
        return QStringLiteral("%1<hr><br><i>The text of this entry could not be read.</i>").arg(head);
    }
    const QString plain = PrepareEntryHTML(text, bookModule, ReferenceBible, true, false, false, true, true, false);
    return QStringLiteral("%1<hr><br>%2").arg(head, PreviewTextHTML(plain));
}

// A double-click in the text follows the two settings, while fromWidget goes to the verse whatever
// they say. The search box text and the last go-to range are updated in either case, even when no
// navigation takes place.
void TLXStudyClicks::BibleVerseTagDoubleClicked(uint16_t verse, bool fromWidget)
{
    const TVerseRangeList vrl{TVerseRange{verse, verse}};
    if (ReferenceBible)
        FMain.UpdateOmniSearchText(ReferenceBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber));
    if (fromWidget || DblClickBibleTagGTV) {
        // The last argument allows the verse guide. It is false just when the click came from the
        // text and the Topic Guide setting is on, because the Topic Guide is then opened on the
        // verse below and the two would compete.
        if (FHooks.GoToVerseSync)
            FHooks.GoToVerseSync(vrl, verse, fromWidget || !DblClickBibleTagTGuide);
        if (!fromWidget && DblClickBibleTagTGuide && ReferenceBible)
            InitTopicGuide(ReferenceBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber));
    }
    if (FHooks.SetLastGoToRange)
        FHooks.SetLastGoToRange(vrl);
}

// Uses the trimmed word without ReduceToWords, so inner punctuation stays. Setting values without
// a case here do nothing.
void TLXStudyClicks::BibleWordDoubleClicked(const QString &clickedWord)
{
    const QString word = clickedWord.trimmed();
    if (word.isEmpty())
        return;
    switch (DblClickBibleWordAction) {
    case 0:
        LookUpInCurrentBook(word);
        break;
    case 1:
        LoadBestMatchInQuorran(word);
        FocusBookPanel();
        break;
    case 2:
        if (BookModules.empty())
            break;
        // The break in the loop ends the loop and not the switch, so the first book with the title
        // is used and the panel gets the focus afterwards. It gets the focus even when no title
        // matches.
        for (TLXDictionaryModule *book : BookModules)
            if (book->ShortTitle() == DblClickBibleWordSelectedBook) {
                LookUpInBookPanel(book, word);
                break;
            }
        FocusBookPanel();
        break;
    case 4:
        InitTopicGuide(word);
        break;
    default:
        break;
    }
}

void TLXStudyClicks::ResourceWordDoubleClicked(const QString &clickedWord)
{
    const QString word = clickedWord.trimmed();
    // Blank text is dropped first, so the Topic Guide is not opened on nothing.
    if (!word.isEmpty() && DblClickResourceTopicGuide)
        InitTopicGuide(word);
}
