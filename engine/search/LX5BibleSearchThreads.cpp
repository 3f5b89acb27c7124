// The search, suggestion and word-forms worker threads.
#include "engine/search/LX5BibleSearchThreads.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

// Suggestions that plain phrase suggestions are skipped beyond, when the typed text ends with a blank.
constexpr size_t MaxExpandedBeforePlain = 60;
constexpr size_t KeptBeforeDroppingTypedWord = 16;
constexpr size_t MaxSuggestions = 15;

TShouldContinueSearch StopWhenTerminated(const TThread *Thread)
{
    return [Thread](TLXBibleModule *, bool &ContinueSearch) {
        if (Thread->Terminated())
            ContinueSearch = false;
    };
}

QString WithoutHyphens(QString Text)
{
    return Text.remove(u'-');
}

// Negative when A comes before B, positive when after, 0 when neither.
int CompareSuggestions(const TLXSuggestionItem &ItemA, const TLXSuggestionItem &ItemB, const QString &T,
                       const QString &T2)
{
    const QString A = WithoutHyphens(ItemA.Text);
    const QString B = WithoutHyphens(ItemB.Text);
    if (ItemA.Count == ItemB.Count) {
        if (A.size() > B.size() && A.startsWith(B + u' '))
            return -1;
        if (B.size() > A.size() && B.startsWith(A + u' '))
            return 1;
    }
    const bool AHasT = A.startsWith(T), BHasT = B.startsWith(T);
    if (AHasT != BHasT)
        return AHasT ? -1 : 1;
    if (!T2.isEmpty()) {
        const bool AHasT2 = A.startsWith(T2), BHasT2 = B.startsWith(T2);
        if (AHasT2 != BHasT2)
            return AHasT2 ? -1 : 1;
    }
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    if (ItemA.Count != ItemB.Count)
        return ItemA.Count > ItemB.Count ? -1 : 1;
    return A.compare(B);
}

void TruncateList(TLXSuggestionList &List, size_t Count)
{
    if (List.size() > Count)
        List.resize(Count);
}

} // namespace

void SortSuggestions(TLXSuggestionList &List, const QStringList &TypedWords, bool TypedTextEndsWithBlank)
{
    QString T = WithoutHyphens(AnsiLowerCase(TypedWords.join(u' ')));
    QString T2;
    if (TypedTextEndsWithBlank) {
        T2 = T;
        T += u' ';
    }
    // The order is not transitive for every list (the first rule can overrule the length rule); a merge sort stays
    // inside the list whatever the comparisons say.
    std::stable_sort(List.begin(), List.end(), [&T, &T2](const TLXSuggestionItem &A, const TLXSuggestionItem &B) {
        return CompareSuggestions(A, B, T, T2) < 0;
    });
}

void DropCoveredSuggestions(TLXSuggestionList &List)
{
    for (size_t I = List.size(); I-- > 1;) {
        const TLXSuggestionItem &Item = List[I];
        const TLXSuggestionItem &Before = List[I - 1];
        if (Item.Count == Before.Count && Item.Text.size() < Before.Text.size() &&
            Before.Text.at(Item.Text.size()) == u' ' && Before.Text.startsWith(Item.Text))
            List.erase(List.begin() + qsizetype(I));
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
    TWorkerThreadListEntry Listed(this);
    FVerseList.clear();
    FVerseList = RunBibleSearch(FSearchData, StopWhenTerminated(this));
    if (Terminated()) {
        // A stopped search holds only part of its verses; nobody may show them.
        FVerseList.clear();
        return;
    }
    FComplete = true;
}

// --- word-forms thread

TLXBibleGetWordFormsThread::TLXBibleGetWordFormsThread(const QString &Text, TLXBibleModule *Bible, QStringList *Results)
    : FResults(Results), FText(Text), FBible(Bible)
{
}

TLXBibleGetWordFormsThread::~TLXBibleGetWordFormsThread()
{
    Terminate();
    WaitFor();
}

void TLXBibleGetWordFormsThread::Execute()
{
    TWorkerThreadListEntry Listed(this);
    FResults->clear();
    const QString Stem = PorterStem(Trim(FText));
    if (Stem.isEmpty() || FBible == nullptr)
        return;
    const TLXWordListPtr Words = FBible->WordList();
    for (const QString &Word : *Words) {
        if (Terminated())
            break;
        if (PorterStem(Word) == Stem)
            FResults->append(Word);
    }
}

// --- suggestion thread

TLXBibleGetSuggestionThread::TLXBibleGetSuggestionThread(TLXBibleModule *BibleModule, const QString &Text)
    : FBible(BibleModule), FText(Text)
{
    FreeOnTerminate = true;
}

TLXBibleGetSuggestionThread::~TLXBibleGetSuggestionThread()
{
    Terminate();
    WaitFor();
}

void TLXBibleGetSuggestionThread::ExchangeSuggestionListObject(TLXSuggestionListPtr &AssignToPtr)
{
    AssignToPtr = std::move(FSuggestionList);
}

void TLXBibleGetSuggestionThread::StartWordForms(const QString &Word)
{
    FWordFormsThread.reset(TThread::CreateRunning<TLXBibleGetWordFormsThread>(Word, FBible, FWordForms.get()));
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
    const QString Trimmed = Trim(FText);
    if (Trimmed.isEmpty() || FBible == nullptr)
        return;
    TWorkerThreadListEntry Listed(this);
    FSuggestionList = std::make_unique<TLXSuggestionList>();
    FWordForms = std::make_unique<QStringList>();
    const bool PartialLastWord = FText.back().isLetterOrNumber();

    TLXParsedStringLocations Locations;
    QStringList Words;
    SplitIntoWords(Locations, FText, WordSeparatorChars + QueryWordSeparatorChars + SearchOperatorChars, Words, true,
                   false, false);
    FFirstWord = Words.isEmpty() ? QString() : Words.front();

    struct TWordFormsEnd
    {
        TLXBibleGetSuggestionThread *Thread;
        ~TWordFormsEnd() { Thread->EndWordForms(); }
    } WordFormsEnd{this};
    if (Words.size() == 1)
        StartWordForms(Words.front());

    BuildSuggestions(Words, PartialLastWord);
    if (Words.size() == 1)
        FSuggestionList->erase(
            std::remove_if(FSuggestionList->begin(), FSuggestionList->end(),
                           [&Trimmed](const TLXSuggestionItem &Item) { return Item.Text == Trimmed; }),
            FSuggestionList->end());
    TruncateList(*FSuggestionList, MaxSuggestions);
    for (TLXSuggestionItem &Item : *FSuggestionList)
        if (Item.Text.contains(u' '))
            Item.Text = u'"' + Item.Text + u'"';
    FCompleted = !Terminated();
}

void TLXBibleGetSuggestionThread::BuildSuggestions(const QStringList &Words, bool PartialLastWord)
{
    const TShouldContinueSearch StopTest = StopWhenTerminated(this);
    if (!Terminated() && FAllowExpandWords && (Words.size() >= 2 || (Words.size() == 1 && Words.front().size() > 1)))
        GetPhraseSuggestions(*FBible, FText, FList2, 1, 0, true, PartialLastWord, StopTest);
    if (!Terminated() && (!FText.endsWith(u' ') || !FList2 || FList2->size() <= MaxExpandedBeforePlain))
        GetPhraseSuggestions(*FBible, FText, FList1, 0, 0, true, PartialLastWord, StopTest);
    if (Terminated())
        return;
    for (const TLXSuggestionListPtr *Part : {&FList1, &FList2})
        if (*Part)
            FSuggestionList->insert(FSuggestionList->end(), (*Part)->begin(), (*Part)->end());
    if (!Words.isEmpty() && FSuggestionList->size() > 1) {
        SortSuggestions(*FSuggestionList, Words, FText.endsWith(u' '));
        DropCoveredSuggestions(*FSuggestionList);
    }
    TruncateList(*FSuggestionList, KeptBeforeDroppingTypedWord);
}
