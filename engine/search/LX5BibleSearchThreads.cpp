// The search, suggestion and word-forms worker threads.
#include "engine/search/LX5BibleSearchThreads.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/search/LX5BibleSearchInternal.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "platform/LXErrorReport.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

// Suggestions that plain phrase suggestions are skipped beyond, when the typed text ends with a blank.
constexpr size_t MaxExpandedBeforePlain = 60;
// One more than MaxSuggestions, because Execute removes the typed word itself from a one-word
// request. With 16 kept, that removal still leaves 15 to show.
constexpr size_t KeptBeforeDroppingTypedWord = 16;
constexpr size_t MaxSuggestions = 15;

// The callback can only clear continueSearch, so it never revives a search that something else
// stopped. It holds the bare thread pointer and may run on pool threads, so the thread object has
// to outlive the search using it.
TShouldContinueSearch StopWhenTerminated(const TThread *thread, const std::function<void()> &beforeCheck = {})
{
    return [thread, beforeCheck](const TLXBibleModule *, bool &continueSearch) {
        if (beforeCheck)
            beforeCheck();
        if (thread->Terminated())
            continueSearch = false;
    };
}

// Negative when A comes before B, positive when after, 0 when neither.
int CompareSuggestions(const TLXSuggestionItem &itemA, const TLXSuggestionItem &itemB, const QString &t,
                       const QString &t2)
{
    const QString a = WithoutHyphens(itemA.Text);
    const QString b = WithoutHyphens(itemB.Text);
    // With equal counts the longer sequence goes before its own beginning: "in the beginning" (12)
    // precedes "in the" (12). This rule comes before all others because DropCoveredSuggestions
    // looks for the covered item right after the longer one.
    if (itemA.Count == itemB.Count) {
        if (a.size() > b.size() && a.startsWith(b + u' '))
            return -1;
        if (b.size() > a.size() && b.startsWith(a + u' '))
            return 1;
    }
    const bool aHasT = a.startsWith(t), bHasT = b.startsWith(t);
    if (aHasT != bHasT)
        return aHasT ? -1 : 1;
    // t2 is set only when the typed text ends with a blank. For "god " the order is then "god is"
    // (begins with t), "gods" (begins with t2 only), and last "the god".
    if (!t2.isEmpty()) {
        const bool aHasT2 = a.startsWith(t2), bHasT2 = b.startsWith(t2);
        if (aHasT2 != bHasT2)
            return aHasT2 ? -1 : 1;
    }
    // Length outranks the count, so the count decides only between texts of equal length.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    if (itemA.Count != itemB.Count)
        return itemA.Count > itemB.Count ? -1 : 1;
    // Both texts are without hyphens here, so items differing only in hyphens compare as equal and
    // the stable sort leaves them in their incoming order.
    return a.compare(b);
}

void TruncateList(TLXSuggestionList &list, size_t count)
{
    if (list.size() > count)
        list.resize(count);
}

} // namespace

void SortSuggestions(TLXSuggestionList &list, const QStringList &typedWords, bool typedTextEndsWithBlank)
{
    QString t = WithoutHyphens(AnsiLowerCase(typedWords.join(u' ')));
    QString t2;
    // For "in the " the joined words give t2 = "in the" and t = "in the "; without the final blank
    // t stays "in the" and t2 stays empty, which switches its rule off.
    if (typedTextEndsWithBlank) {
        t2 = t;
        t += u' ';
    }
    // The order is not transitive for every list (the first rule can overrule the length rule); a merge sort stays
    // inside the list whatever the comparisons say.
    std::stable_sort(list.begin(), list.end(), [&t, &t2](const TLXSuggestionItem &a, const TLXSuggestionItem &b) {
        return CompareSuggestions(a, b, t, t2) < 0;
    });
}

void DropCoveredSuggestions(TLXSuggestionList &list)
{
    // Going downwards, an erase moves only items already visited. The index stops at 1, so list[i
    // - 1] exists, and a list of none or one is left alone.
    for (size_t i = list.size(); i-- > 1;) {
        const TLXSuggestionItem &item = list[i];
        const TLXSuggestionItem &before = list[i - 1];
        // The length test must precede at(), as it keeps the index inside the longer text. "in
        // the" after "in the beginning" with the same count is dropped, since index 6 is a blank;
        // "in th" stays, since index 5 is "e".
        if (item.Count == before.Count && item.Text.size() < before.Text.size() &&
            before.Text.at(item.Text.size()) == u' ' && before.Text.startsWith(item.Text))
            list.erase(list.begin() + qsizetype(i));
    }
}

// --- search thread

TLXBibleSearchThread::TLXBibleSearchThread()
{
    FreeOnTerminate = true;
}

TLXBibleSearchThread::~TLXBibleSearchThread()
{
    // Our members must outlive Execute; the base would wait only after they are gone.
    Terminate();
    WaitFor();
}

void TLXBibleSearchThread::Execute()
{
    TWorkerThreadListEntry listed(this);
    FVerseList.clear();
    // The result keys are written into FSearchData itself, where the OnTerminate handler reads
    // them. If the search raises, the list stays empty and FComplete stays false.
    FVerseList = RunBibleSearch(FSearchData, StopWhenTerminated(this, BeforeStopCheck));
    if (Terminated()) {
        // A stopped search holds only part of its verses; nobody may show them.
        FVerseList.clear();
        return;
    }
    FComplete = true;
}

// --- word-forms thread

TLXBibleGetWordFormsThread::TLXBibleGetWordFormsThread(const QString &text, const TLXBibleModule *bible,
                                                       QStringList *results)
    : FResults(results), FText(text), FBible(bible)
{
}

TLXBibleGetWordFormsThread::~TLXBibleGetWordFormsThread()
{
    // Terminating first shortens the wait to the next check in Execute, which comes once per word.
    // The wait must end before FText is destroyed, and before the creator frees the results list.
    Terminate();
    WaitFor();
}

void TLXBibleGetWordFormsThread::Execute()
{
    TWorkerThreadListEntry listed(this);
    // Cleared before the early return, so a text without a stem leaves an empty list instead of
    // old entries.
    FResults->clear();
    const QString stem = PorterStem(Trim(FText));
    if (stem.isEmpty() || FBible == nullptr)
        return;
    const TLXWordListPtr words = FBible->WordList();
    for (const QString &word : *words) {
        // A stopped run keeps the words found so far, so the list may then be incomplete.
        if (Terminated())
            break;
        if (PorterStem(word) == stem)
            FResults->append(word);
    }
}

// --- suggestion thread

TLXBibleGetSuggestionThread::TLXBibleGetSuggestionThread(const TLXBibleModule *bibleModule, const QString &text)
    : FBible(bibleModule), FText(text)
{
    FreeOnTerminate = true;
}

TLXBibleGetSuggestionThread::~TLXBibleGetSuggestionThread()
{
    // Execute and its scope guard use the lists and the word-forms thread of this object, so they
    // must be finished before the members go.
    Terminate();
    WaitFor();
}

void TLXBibleGetSuggestionThread::ExchangeSuggestionListObject(TLXSuggestionListPtr &assignToPtr)
{
    // Leaves FSuggestionList null: a second call hands over null, as does a call after a run that
    // had no text or no module.
    assignToPtr = std::move(FSuggestionList);
}

void TLXBibleGetSuggestionThread::StartWordForms(const QString &word)
{
    // The new thread writes into FWordForms at once, so Execute has to create that list before
    // calling this.
    FWordFormsThread.reset(TThread::CreateRunning<TLXBibleGetWordFormsThread>(word, FBible, FWordForms.get()));
}

void TLXBibleGetSuggestionThread::EndWordForms()
{
    if (!FWordFormsThread)
        return;
    // A terminated run does not wait for the word forms: freeing the thread stops it, and waits for that, as it
    // writes into our list.
    if (!Terminated())
        FWordFormsThread->WaitFor();
    FWordFormsThread.reset();
}

void TLXBibleGetSuggestionThread::Execute()
{
    const QString trimmed = Trim(FText);
    if (trimmed.isEmpty() || FBible == nullptr)
        return;
    TWorkerThreadListEntry listed(this);
    // Suggestions are offered while the user types: what their searches cannot read is not reported.
    const TQuietUnreadParts quiet;
    FSuggestionList = std::make_unique<TLXSuggestionList>();
    FWordForms = std::make_unique<QStringList>();
    // Trimmed text is not empty here, so back() is valid. "in the beg" ends in a word that may
    // still grow; "in the " does not.
    const bool partialLastWord = FText.back().isLetterOrNumber();

    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, FText, WordSeparatorChars + QueryWordSeparatorChars + SearchOperatorChars, words, true,
                   false, false);
    FFirstWord = words.isEmpty() ? QString() : words.front();

    // The guard joins the word-forms thread on each way out, an exception included, so nothing
    // writes into FWordForms after Execute has ended. It is declared before the thread starts, so
    // no started thread is missed.
    struct TWordFormsEnd
    {
        TLXBibleGetSuggestionThread *Thread;
        ~TWordFormsEnd() { Thread->EndWordForms(); }
    } wordFormsEnd{this};
    if (words.size() == 1)
        StartWordForms(words.front());

    BuildSuggestions(words, partialLastWord);
    // Offering the single typed word again would be no help. This comes before the cut to 15, so
    // the spare entry can move up.
    if (words.size() == 1)
        FSuggestionList->erase(
            std::remove_if(FSuggestionList->begin(), FSuggestionList->end(),
                           [&trimmed](const TLXSuggestionItem &item) { return item.Text == trimmed; }),
            FSuggestionList->end());
    TruncateList(*FSuggestionList, MaxSuggestions);
    // Quotes make the expression search treat the sequence as one phrase instead of separate
    // words. They are added last because sorting and the removal above compare plain texts.
    for (TLXSuggestionItem &item : *FSuggestionList)
        if (item.Text.contains(u' '))
            item.Text = u'"' + item.Text + u'"';
    FCompleted = !Terminated();
}

void TLXBibleGetSuggestionThread::BuildSuggestions(const QStringList &words, bool partialLastWord)
{
    const TShouldContinueSearch stopTest = StopWhenTerminated(this);
    // A single word of one letter is not expanded: "a" is skipped, "in" is not.
    if (!Terminated() && FAllowExpandWords && (words.size() >= 2 || (words.size() == 1 && words.front().size() > 1)))
        GetPhraseSuggestions(*FBible, FText, FList2, 1, 0, true, partialLastWord, stopTest);
    // Has to follow the expanded search, whose size it tests. The plain search is left out only
    // for text ending in a blank with more than 60 expanded sequences; a null FList2 never
    // prevents it.
    if (!Terminated() && (!FText.endsWith(u' ') || !FList2 || FList2->size() <= MaxExpandedBeforePlain))
        GetPhraseSuggestions(*FBible, FText, FList1, 0, 0, true, partialLastWord, stopTest);
    if (Terminated())
        return;
    // A list is null when its search did not run. Plain suggestions go in first, so they stay
    // ahead where the sort finds no difference.
    for (const TLXSuggestionListPtr *part : {&FList1, &FList2})
        if (*part)
            FSuggestionList->insert(FSuggestionList->end(), (*part)->begin(), (*part)->end());
    // Dropping compares neighbours only, so it depends on the sort before it.
    if (!words.isEmpty() && FSuggestionList->size() > 1) {
        SortSuggestions(*FSuggestionList, words, FText.endsWith(u' '));
        DropCoveredSuggestions(*FSuggestionList);
    }
    TruncateList(*FSuggestionList, KeptBeforeDroppingTypedWord);
}
