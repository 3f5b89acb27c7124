// Entry title lookup: from a word (plural, possessive, inflected or slightly misspelt) to the entry that explains it.
#include "library/LXDictionaryModule.h"

#include "engine/text/ujwStrcomp.h"
#include "platform/Collation.h"

#include <algorithm>

namespace {

// Titles this many places on each side of the sorted position are scored for similarity.
constexpr int SimilarityWindow = 15;
// A score of at least this counts as a good match.
constexpr double GoodScore = 0.96;

bool FirstCharacterMatches(const QString &title, QChar wanted)
{
    return !title.isEmpty() && title[0].toLower() == wanted;
}

bool StartsWithIgnoringCase(const QString &text, const QString &prefix)
{
    return text.size() >= prefix.size() &&
           CollationCompareIgnoreCase(QStringView(text).left(prefix.size()), prefix) == 0;
}

} // namespace

// Reads the hash from the little-endian table where the module has one, else computes it from the
// title. 0 stands for an invalid entry or a title without a usable stem, so two zeros are not a
// match.
uint32_t TLXDictionaryModule::GetStemmedEntryTitleHash(int32_t entryIndex) const
{
    const TStateReader read(*this);
    if (!ValidEntryIndex(entryIndex))
        return 0;
    if (FStemmedHashes)
        return ReadLE32(FStemmedHashes + static_cast<int64_t>(entryIndex) * 4);
    return entryIndex < FEntryTitles.size() ? StemmedTitleHash(FEntryTitles[entryIndex]) : 0;
}

// Tries the exact title, the text without a final s, a scored window around the sorted place, the
// text without hyphens and possessive, and last the stem match found on the way. An entry number
// comes back even on failure, so callers must look at foundGoodMatch.
int32_t TLXDictionaryModule::GetBestMatchingEntry(const QString &text, bool &foundGoodMatch) const
{
    const TStateReader read(*this);
    if (FModifying)
        throw Exception(QStringLiteral("Attempt to access module while being updated."));
    foundGoodMatch = false;
    const QStringList &titles = FEntryTitles;
    const int count = static_cast<int>(titles.size());
    if (count == 0 || text.isEmpty())
        return 0;
    int found = 0;
    if (CollationFindIgnoreCase(titles, text, found)) {
        foundGoodMatch = true;
        return found;
    }
    // After a miss, found is the sorted place for the text. One past the last entry steps back:
    // with 100 entries, 100 becomes 99.
    const int fallback = found == FEntryCount ? found - 1 : found;
    if (text.size() > 1 && (text.endsWith(u's') || text.endsWith(u'S'))) {
        int singular = 0;
        if (CollationFindIgnoreCase(titles, QStringView(text).chopped(1), singular)) {
            foundGoodMatch = true;
            return singular;
        }
    }
    int result = fallback;
    const uint32_t hash = StemmedTitleHash(text);

    // Entries of the same stem: the shortest title, or better the longest title that begins the text's letters.
    int best = -1;
    // A hash of 0 would pair the text with titles that contain a blank, since those hash to 0 too.
    if (FStemmedHashes && hash != 0) {
        const QString letters = LeadingLetters(text);
        int shortest = -1;
        for (int32_t i = 0; i < FEntryCount && i < count; ++i) {
            if (GetStemmedEntryTitleHash(i) != hash)
                continue;
            if (shortest < 0 || titles[i].size() < titles[shortest].size())
                shortest = i;
            // For "Connection's" the letters are "Connection"; the same-stem titles "Connect" and
            // "Connection" both begin them, and the longer wins.
            if (StartsWithIgnoringCase(letters, titles[i]) && (best < 0 || titles[i].size() > titles[best].size()))
                best = i;
        }
        if (best < 0)
            best = shortest;
    }
    result = std::min(result, count - 1);

    const QChar first = text[0].toLower();
    const bool nearbyInitial = FirstCharacterMatches(titles[result], first) ||
                               (result >= 1 && FirstCharacterMatches(titles[result - 1], first)) ||
                               (result < count - 1 && FirstCharacterMatches(titles[result + 1], first));
    // With no neighbour sharing the first letter, scoring is skipped and only a stem match counts
    // as good.
    if (!nearbyInitial) {
        foundGoodMatch = best >= 0;
        return best >= 0 ? best : fallback;
    }

    {
        // The shared comparer keeps its strings between calls, so the lock spans the whole loop.
        // It ends with this block because the recursive call below takes it again.
        const QMutexLocker lock(&CritSecGBME);
        FGBME_StrComp2k->SetString1(text);
        double bestScore = 0;
        const int from = std::max(0, result - SimilarityWindow);
        const int to = std::min(result + SimilarityWindow, count - 1);
        for (int i = from; i <= to; ++i) {
            const QString &title = titles[i];
            FGBME_StrComp2k->SetString2(title);
            double score = FGBME_StrComp2k->Match();
            if (hash != 0 && hash == GetStemmedEntryTitleHash(i)) {
                // Replaces the comparer's score and favours short titles: 6 characters give 0.993,
                // while 40 give 0.959, just under GoodScore.
                score = 0.999 - 0.001 * title.size();
            } else if (title.size() >= 3 && StartsWithIgnoringCase(text, title) && text.size() - title.size() < 5) {
                // Favours long titles: "Baptize" for the text "baptizer" gets at least 0.967, and
                // the minimum of 3 characters already passes GoodScore with 0.963.
                score = std::max(score, 0.96 + 0.001 * title.size());
            }
            if (score > bestScore) {
                result = i;
                bestScore = score;
            }
        }
        if (bestScore >= GoodScore) {
            foundGoodMatch = true;
            return result;
        }
    }
    QString plain = text;
    plain.remove(u'-');
    plain.remove(QStringLiteral("'s"));
    if (plain != text) {
        bool good = false;
        // "Beth-el's" is retried as "Bethel". Each retry has a shorter text, so the recursion
        // ends; without a good match its entry is dropped and the original text's results stand.
        const int32_t again = GetBestMatchingEntry(plain, good);
        if (good) {
            foundGoodMatch = true;
            return again;
        }
    }
    if (best >= 0) {
        foundGoodMatch = true;
        return best;
    }
    return fallback;
}
