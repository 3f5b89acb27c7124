// The quick concordance's search outside any window: the shared state that supersedes older searches, the task body
// (search, the re-run over the whole Bible, counting the hits and their distinct strings) and the status text.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <functional>

// Shared by a frame and its running tasks, so a task that outlives the frame touches nothing of it.
struct TQuickConcordanceSearchState
{
    // Id of the newest search started; a task whose id differs is stale and stops.
    std::atomic<int64_t> CurrentSearchID{0};
    // Tasks that have not finished.
    std::atomic<int64_t> SearchRunning{0};
    // Guards FrameAlive and every hand-over of a result to the frame.
    QMutex PostLock;
    bool FrameAlive = true;
    // Signalled when a task ends.
    QWaitCondition TaskEnded;

    bool IsCurrent(int64_t id) const { return CurrentSearchID.load() == id; }
    // Marks a task ended and wakes a waiting destructor.
    void EndTask();
    // Waits while tasks run, at most attempts times waitMs; whether none runs any more.
    bool WaitForTasks(int attempts, int waitMs);
};

// One search's outcome, made on a pool thread.
struct TQuickConcordanceResult
{
    int64_t Id = 0;
    TLXBibleSearchDataStruct Data;
    TVerseList Verses;
    QStringList MatchedStrings;
    // The result is empty only because of the search range.
    bool ExcludedByScope = false;
    // The message of a search that raised; empty when it ran.
    QString Error;
};

// Runs the request in result.Data; isCurrent is asked while it runs. An empty result over a narrower range than
// entireBible is run again over entireBible to tell whether the range excluded the matches. False when the search was
// superseded (the result is then incomplete); raises what the search raises.
bool RunQuickConcordanceSearch(TQuickConcordanceResult &result, const std::function<bool()> &isCurrent,
                               const TVerseRangeList &entireBible);

// How many verses of the result the list shows: those whose text could be read, not the unread ones that the status
// counts apart (UnreadHitsNote).
int QuickConcordanceListedVerses(const TVerseList &verses, const TUnreadVerses &unread);

// What the status text is made of.
struct TQuickConcordanceStatus
{
    bool Searching = false;
    // The message of a failed search, shown instead of the result.
    QString Error;
    const TLXBibleSearchDataStruct *Data = nullptr;
    // The verses the list shows: those of the result whose text could be read (QuickConcordanceListedVerses).
    int VerseCount = 0;
    QStringList MatchedStrings;
    bool ExcludedByScope = false;
    bool HaveSuggestions = false;
};

// "Searching...", the counts and references with the matched strings (cut after 200 characters), or "No matches
// (references)." with the excluded-range note or the suggestions hint; after either, how many hits could not be
// checked when the module is damaged.
QString QuickConcordanceStatusCaption(const TQuickConcordanceStatus &status);
// The readable references of the ranges, cut to 24 characters and "…" when longer than 25.
QString QuickConcordanceReferences(const TLXBibleSearchDataStruct &data);
