// Shared helpers of the word-analysis tests: contents written as text, small fixture Bibles and tree lookups.
#pragma once

#include "engine/bible/LX5Bible.h"
#include "tests/support/BibleFixture.h"
#include "uikit/ovTimer.h"
#include "wordanalysis/ovWordTokenContent.h"
#include "wordanalysis/ovWordTokenTree.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// An abort counter that never moves: builds that are never cancelled.
inline const std::atomic<int64_t> Running{0};

// A content of sections written as text ("a b c"), one dictionary for all; case kept unless asked otherwise.
class TTestContent
{
public:
    explicit TTestContent(bool caseSensitive = true);

    TTestContent &Add(const QString &text, bool hardStop = false);
    // The same section count times.
    TTestContent &Repeat(int count, const QString &text, bool hardStop = true);
    std::shared_ptr<IovImmutableWordTokenContent> Build();
    // Tokens of the words of text in this content's dictionary (added when new).
    TWordTokenList Tokens(const QString &text);
    // The words of tokens, as the content's dictionary has them.
    QString Words(const TWordTokenList &tokens) const;

private:
    bool FCaseSensitive;
    std::shared_ptr<TWordTokenDictionary> FDictionary;
    std::vector<std::pair<std::shared_ptr<const TWordTokenList>, bool>> FSections;
};

// A tree built from the sections of content for the phrase (reversed for a reverse tree).
std::shared_ptr<IovImmutableWordTokenTree> BuildTree(TTestContent &content, const QString &phrase, bool reverse);

// The child of node whose caption is caption; null when none.
TovWordTokenTreeNode *ChildByCaption(TovWordTokenTreeNode *node, const QString &caption);
// The phrase node of a tree.
TovWordTokenTreeNode *PhraseNode(const IovImmutableWordTokenTree &tree);
// "caption (hits)" of each child in list order.
QStringList ChildSummary(TovWordTokenTreeNode *node);

// A Bible of books whose verses have the texts given (an empty text is a verse without text). Books are "Alpha"
// ("Al"), "Beta", "Gamma" and "Delta"; global verse numbers run on from book to book.
class TTreeBible
{
public:
    // Books of one chapter each.
    explicit TTreeBible(const std::vector<QStringList> &books);
    // Books of chapters.
    struct TChapters
    {
    };
    TTreeBible(TChapters, const std::vector<std::vector<QStringList>> &books);
    TLXBibleModule &Module() const { return *FModule; }

private:
    TTestFolder FFolder;
    std::unique_ptr<TLXBibleModule> FModule;
};

// The message of the exception action raises; "(no exception)" when it raises none.
QString MessageOf(const std::function<void()> &action);

// The test's clock for every TovTimer while it lives.
class TFakeClock
{
public:
    TFakeClock()
    {
        TovTimer::SetTickSourceForTesting([] { return Ticks.load(); });
    }
    ~TFakeClock() { TovTimer::SetTickSourceForTesting({}); }
    void Advance(int milliseconds) { Ticks += int64_t(milliseconds) * 1000000; }

private:
    static inline std::atomic<int64_t> Ticks{1000000000};
};

// A gate for frames or builds: each wait passes once the test has released one more pass (or opened the gate).
class TGate
{
public:
    std::function<void()> Wait()
    {
        return [this] {
            std::unique_lock lock(FLock);
            ++FWaiting;
            FChanged.notify_all();
            FChanged.wait(lock, [this] { return FOpen || FReleased > FPassed; });
            ++FPassed;
        };
    }
    void Release()
    {
        const std::lock_guard lock(FLock);
        ++FReleased;
        FChanged.notify_all();
    }
    void Open()
    {
        const std::lock_guard lock(FLock);
        FOpen = true;
        FChanged.notify_all();
    }
    // Waits so far (passed or not).
    int Waiting()
    {
        const std::lock_guard lock(FLock);
        return FWaiting;
    }
    int Passed()
    {
        const std::lock_guard lock(FLock);
        return FPassed;
    }
    // Blocks the calling thread until count waits have begun (passed or not).
    void WaitForWaiting(int count)
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this, count] { return FWaiting >= count; });
    }
    // Waits not yet let through.
    int Blocked()
    {
        const std::lock_guard lock(FLock);
        return FWaiting - FPassed;
    }

private:
    std::mutex FLock; // guards the fields below
    std::condition_variable FChanged;
    int FWaiting = 0;
    int FReleased = 0;
    int FPassed = 0;
    bool FOpen = false;
};
