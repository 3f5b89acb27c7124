// Worker threads that search, suggest and list word forms while the user types, so the main thread never waits.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LX5BibleSuggestions.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "platform/LXThread.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TLXBibleModule;

// Runs one search. Made suspended with FreeOnTerminate: the creator sets SearchData and OnTerminate, starts it, and
// reads Complete, VerseList and SearchData in the handler. A terminated search stops soon, leaves Complete false and
// an empty VerseList, so nothing of it can be applied. The thread is listed in WorkerThreadList while it runs.
// Freeing a running thread (of any of the three classes) stops it and waits for it first.
class TLXBibleSearchThread : public TThread
{
public:
    TLXBibleSearchThread();
    ~TLXBibleSearchThread() override;

    // The request before Start; after the end, the request with its result keys.
    TLXBibleSearchDataStruct &SearchData() { return FSearchData; }
    void SetSearchData(const TLXBibleSearchDataStruct &value) { FSearchData = value; }
    const TVerseList &VerseList() const { return FVerseList; }
    // The search ran to its end (not terminated, nothing raised).
    bool Complete() const { return FComplete; }
    // Test seam: runs each time the search asks whether to go on (on the searching thread or one of its pool
    // threads), before it reads the terminated flag; a test blocks it to terminate the search at a known point.
    // Set before Start.
    std::function<void()> BeforeStopCheck;

protected:
    void Execute() override;

private:
    TLXBibleSearchDataStruct FSearchData;
    TVerseList FVerseList;
    bool FComplete = false;
};

// Lists the words of bible's word list that share the Porter stem of the trimmed text, into results (owned by the
// creator). Made running with CreateRunning, FreeOnTerminate false: the creator waits for it and frees it.
class TLXBibleGetWordFormsThread : public TThread
{
public:
    TLXBibleGetWordFormsThread(const QString &text, const TLXBibleModule *bible, QStringList *results);
    ~TLXBibleGetWordFormsThread() override;

protected:
    void Execute() override;

private:
    QStringList *FResults;
    QString FText;
    const TLXBibleModule *FBible;
};

// Builds the suggestion list for typed text: at most 15 word sequences of the Bible text (those with a blank in
// double quotes), and for a single typed word the words sharing its stem. Made suspended with FreeOnTerminate and
// AllowExpandWords; the creator checks Completed in OnTerminate and takes the list with
// ExchangeSuggestionListObject. Bible must stay open until the thread has ended. Verses its searches cannot read
// are not reported: suggestions are the program's own work while the user types.
class TLXBibleGetSuggestionThread : public TThread
{
public:
    TLXBibleGetSuggestionThread(const TLXBibleModule *bibleModule, const QString &text);
    ~TLXBibleGetSuggestionThread() override;

    const TLXBibleModule *Bible() const { return FBible; }
    const QString &Text() const { return FText; }
    // The first typed word, or empty.
    const QString &FirstWord() const { return FFirstWord; }
    // The list was built to its end (not terminated, nothing raised).
    bool Completed() const { return FCompleted; }
    // Also suggest sequences one word longer than the typed text (set before Start).
    bool AllowExpandWords() const { return FAllowExpandWords; }
    void SetAllowExpandWords(bool value) { FAllowExpandWords = value; }
    // The words sharing the stem of a single typed word; null until the thread ran. Stays owned by the thread.
    const QStringList *WordForms() const { return FWordForms.get(); }
    // Moves the suggestion list into assignToPtr; the thread no longer owns it.
    void ExchangeSuggestionListObject(TLXSuggestionListPtr &assignToPtr);

protected:
    void Execute() override;

private:
    void BuildSuggestions(const QStringList &words, bool partialLastWord);
    void StartWordForms(const QString &word);
    void EndWordForms();

    TLXSuggestionListPtr FSuggestionList;
    std::unique_ptr<QStringList> FWordForms;
    TLXSuggestionListPtr FList1;
    TLXSuggestionListPtr FList2;
    std::unique_ptr<TLXBibleGetWordFormsThread> FWordFormsThread;
    const TLXBibleModule *FBible;
    QString FText;
    QString FFirstWord;
    bool FCompleted = false;
    bool FAllowExpandWords = true;
};

// Orders suggestions for typed words (T: the words joined by blanks, lower-cased, without hyphens) the way the
// suggestion list shows them: sequences that continue T first, shorter first, then by count and code unit. When the
// typed text ends with a blank, sequences that begin with T plus a blank come first.
void SortSuggestions(TLXSuggestionList &list, const QStringList &typedWords, bool typedTextEndsWithBlank);
// Drops, walking from the last item to the second, an item that has the same count as the item before it and is
// that item's beginning followed by a blank.
void DropCoveredSuggestions(TLXSuggestionList &list);
