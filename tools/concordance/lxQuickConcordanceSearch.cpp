// The quick concordance's search task body and status text.
#include "tools/concordance/lxQuickConcordanceSearch.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"
#include "panels/lxVerseListRules.h"
#include "uikit/ovNumericalSuffix.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// A soft limit: the caption loop tests it after a matched string was appended, so the text can run
// past it by the rest of that string.
constexpr int MaxStatusChars = 200;
constexpr int MaxReferenceChars = 25;

} // namespace

void TQuickConcordanceSearchState::EndTask()
{
    // The count drops under the mutex that WaitForTasks waits with, so the wake-up cannot fall
    // between that method's test of the count and its wait.
    QMutexLocker lock(&PostLock);
    --SearchRunning;
    TaskEnded.wakeAll();
}

bool TQuickConcordanceSearchState::WaitForTasks(int attempts, int waitMs)
{
    QMutexLocker lock(&PostLock);
    // The count is tested again after each wake-up, because one task's end may leave others
    // running. The wait releases PostLock meanwhile, so tasks can still end.
    for (int i = 0; i < attempts && SearchRunning.load() > 0; ++i)
        TaskEnded.wait(&PostLock, waitMs);
    return SearchRunning.load() <= 0;
}

bool RunQuickConcordanceSearch(TQuickConcordanceResult &result, const std::function<bool()> &isCurrent,
                               const TVerseRangeList &entireBible)
{
    // A false answer asks the running search to stop. Its verses may then be partial, which is why
    // isCurrent is asked again after each run.
    const TShouldContinueSearch poll = [&isCurrent](const TLXBibleModule *, bool &continueSearch) {
        continueSearch = isCurrent();
    };
    result.Verses = RunBibleSearch(result.Data, poll);
    if (!isCurrent())
        return false;
    // An empty entireBible turns the second run off, and so does a request that already covers the
    // whole Bible.
    if (result.Verses.empty() && !entireBible.empty() && !VerseRangeListsEqual(result.Data.Ranges, entireBible)) {
        // The wider range goes into a copy, since the status text later reads the requested range
        // from result.Data.
        TLXBibleSearchDataStruct whole = result.Data;
        whole.Ranges = entireBible;
        const TVerseList found = RunBibleSearch(whole, poll);
        if (!isCurrent())
            return false;
        result.ExcludedByScope = !found.empty();
    }
    TMatchedWordList matched;
    // This callback asks whether to stop, the reverse of poll. A negative count is taken as a
    // superseded search.
    if (CountBibleSearchMatches(result.Data, result.Verses, &matched, [&isCurrent] { return !isCurrent(); }) < 0)
        return false;
    result.MatchedStrings = matched.Items();
    if (result.MatchedStrings.isEmpty())
        for (const TRegexMatchStringInfo &info :
             result.Data.SearchResultKeysData.SearchProperties.StringSearch.RegExMatchStringInfo)
            result.MatchedStrings << info.MatchedString;
    return isCurrent();
}

int QuickConcordanceListedVerses(const TVerseList &verses, const TUnreadVerses &unread)
{
    const auto isUnread = [&unread](int32_t verse) {
        // The binary search needs unread in ascending order of Verse. The probe's text stays empty
        // because the comparison looks at Verse alone.
        return std::binary_search(unread.begin(), unread.end(), TUnreadVerse{verse, QString()},
                                  [](const TUnreadVerse &a, const TUnreadVerse &b) { return a.Verse < b.Verse; });
    };
    return int(std::count_if(verses.begin(), verses.end(), [&isUnread](auto verse) { return !isUnread(verse); }));
}

QString QuickConcordanceReferences(const TLXBibleSearchDataStruct &data)
{
    if (!data.Bible)
        return QString();
    QString references = data.Bible->ReadableVerseRefs(data.Ranges, false, true, false, true);
    if (references.size() > MaxReferenceChars)
        references = references.left(MaxReferenceChars - 1) + QChar(0x2026);
    return references;
}

QString QuickConcordanceStatusCaption(const TQuickConcordanceStatus &status)
{
    // The order of the tests decides what shows: a running search hides an older error, and an
    // error hides the counts.
    if (status.Searching)
        return QStringLiteral("Searching...");
    if (!status.Error.isEmpty())
        return status.Error;
    if (!status.Data || !status.Data->Bible)
        return QString();
    const TLXBibleSearchDataStruct &data = *status.Data;
    const QString references = QuickConcordanceReferences(data);
    const int matches = data.SearchResultKeysData.SearchProperties.MatchCount;
    const TUnreadVerses &unread = data.SearchResultKeysData.SearchProperties.UnreadVerses;
    const QString unchecked = UnreadHitsNote(CountUnreadHits(unread, false), CountUnreadHits(unread, true));
    if (matches > 0) {
        QString text = QStringLiteral("%1 match%2 in %3 verse%4, ")
                           .arg(matches)
                           .arg(PluralSuffix(matches, QStringLiteral("es")))
                           .arg(status.VerseCount)
                           .arg(PluralSuffix(status.VerseCount, QStringLiteral("s"))) +
                       references + QStringLiteral(". Found:");
        // The strings "light" and "lights" give "Found: light, lights." with the full stop added
        // after the loop.
        for (int i = 0; i < status.MatchedStrings.size(); ++i) {
            if (i > 0)
                text += u',';
            text += u' ' + status.MatchedStrings[i];
            if (text.size() > MaxStatusChars) {
                text += QStringLiteral(" ") + QChar(0x2026);
                break;
            }
        }
        return text + u'.' + unchecked;
    }
    // Without a search text nothing was asked for, so no "No matches" is reported.
    if (data.Text.isEmpty())
        return QString();
    QString text = QStringLiteral("No matches (") + references + QStringLiteral(").") + unchecked;
    // The range note wins over the suggestions hint, as the word itself was found elsewhere.
    if (status.ExcludedByScope)
        text += QStringLiteral(" Matches were excluded by search range.");
    else if (status.HaveSuggestions)
        text += QStringLiteral(" Press Enter for suggested alternatives.");
    return text;
}
