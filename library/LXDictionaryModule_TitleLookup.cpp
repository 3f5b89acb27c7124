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

bool FirstCharacterMatches(const QString &Title, QChar Wanted)
{
    return !Title.isEmpty() && Title[0].toLower() == Wanted;
}

bool StartsWithIgnoringCase(const QString &Text, const QString &Prefix)
{
    return Text.size() >= Prefix.size() &&
           CollationCompareIgnoreCase(QStringView(Text).left(Prefix.size()), Prefix) == 0;
}

} // namespace

uint32_t TLXDictionaryModule::GetStemmedEntryTitleHash(int32_t EntryIndex) const
{
    if (!ValidEntryIndex(EntryIndex))
        return 0;
    if (FStemmedHashes)
        return ReadLE32(FStemmedHashes + static_cast<int64_t>(EntryIndex) * 4);
    return EntryIndex < FEntryTitles.size() ? StemmedTitleHash(FEntryTitles[EntryIndex]) : 0;
}

int32_t TLXDictionaryModule::GetBestMatchingEntry(const QString &Text, bool &FoundGoodMatch) const
{
    if (FModifying)
        throw Exception(QStringLiteral("Attempt to access module while being updated."));
    FoundGoodMatch = false;
    const QStringList &titles = FEntryTitles;
    const int count = static_cast<int>(titles.size());
    if (count == 0 || Text.isEmpty())
        return 0;
    int found = 0;
    if (CollationFindIgnoreCase(titles, Text, found)) {
        FoundGoodMatch = true;
        return found;
    }
    const int fallback = found == FEntryCount ? found - 1 : found;
    if (Text.size() > 1 && (Text.endsWith(u's') || Text.endsWith(u'S'))) {
        int singular = 0;
        if (CollationFindIgnoreCase(titles, QStringView(Text).chopped(1), singular)) {
            FoundGoodMatch = true;
            return singular;
        }
    }
    int result = fallback;
    const uint32_t hash = StemmedTitleHash(Text);

    // Entries of the same stem: the shortest title, or better the longest title that begins the text's letters.
    int best = -1;
    if (FStemmedHashes && hash != 0) {
        const QString letters = LeadingLetters(Text);
        int shortest = -1;
        for (int32_t i = 0; i < FEntryCount && i < count; ++i) {
            if (GetStemmedEntryTitleHash(i) != hash)
                continue;
            if (shortest < 0 || titles[i].size() < titles[shortest].size())
                shortest = i;
            if (StartsWithIgnoringCase(letters, titles[i]) && (best < 0 || titles[i].size() > titles[best].size()))
                best = i;
        }
        if (best < 0)
            best = shortest;
    }
    result = std::min(result, count - 1);

    const QChar first = Text[0].toLower();
    const bool nearbyInitial = FirstCharacterMatches(titles[result], first) ||
                               (result >= 1 && FirstCharacterMatches(titles[result - 1], first)) ||
                               (result < count - 1 && FirstCharacterMatches(titles[result + 1], first));
    if (!nearbyInitial) {
        FoundGoodMatch = best >= 0;
        return best >= 0 ? best : fallback;
    }

    {
        const QMutexLocker lock(&CritSecGBME);
        FGBME_StrComp2k->SetString1(Text);
        double bestScore = 0;
        const int from = std::max(0, result - SimilarityWindow);
        const int to = std::min(result + SimilarityWindow, count - 1);
        for (int i = from; i <= to; ++i) {
            const QString &title = titles[i];
            FGBME_StrComp2k->SetString2(title);
            double score = FGBME_StrComp2k->Match();
            if (hash != 0 && hash == GetStemmedEntryTitleHash(i)) {
                score = 0.999 - 0.001 * title.size();
            } else if (title.size() >= 3 && StartsWithIgnoringCase(Text, title) && Text.size() - title.size() < 5) {
                score = std::max(score, 0.96 + 0.001 * title.size());
            }
            if (score > bestScore) {
                result = i;
                bestScore = score;
            }
        }
        if (bestScore >= GoodScore) {
            FoundGoodMatch = true;
            return result;
        }
    }
    QString plain = Text;
    plain.remove(u'-');
    plain.remove(QStringLiteral("'s"));
    if (plain != Text) {
        bool good = false;
        const int32_t again = GetBestMatchingEntry(plain, good);
        if (good) {
            FoundGoodMatch = true;
            return again;
        }
    }
    if (best >= 0) {
        FoundGoodMatch = true;
        return best;
    }
    return fallback;
}
