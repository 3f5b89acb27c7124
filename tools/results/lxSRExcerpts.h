// The excerpt pages of a library search result: which entries a page shows, its navigation text and document, the
// excerpt of one entry with its hits marked, and the list of excerpts that background tasks fill for one page.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <vector>

class TLXBibleModule;
class TLXCommentaryModule;
class TLXDictionaryModule;

// Entries per page.
inline constexpr int ExcerptPageSize = 50;
// Marks around each hit while an excerpt is built; ApplyKeyHighlight turns them into spans.
inline constexpr char16_t ExcerptHitOpen = u'\x0001';
inline constexpr char16_t ExcerptHitClose = u'\x0002';

// The first entry position of every page of count entries: 0, 50, 100, ...
std::vector<int> ExcerptPageStarts(int count);
// The page's last position: min(start + 49, count - 1).
inline int ExcerptPageLast(int start, int count)
{
    return std::min(start + ExcerptPageSize - 1, count - 1);
}

// The lines above and below the page's entries: "Showing matching entries a to b of n in <b>title</b>." with the
// previous and next links, or "Showing all n matching entries"; a Bible adds the link that views the results as a
// Bible search. moduleTitle is escaped here.
QString ExcerptNavigationText(int start, int last, int count, const QString &moduleTitle, bool isBible);

// The colour c made darker (steps > 0) or lighter (steps < 0) by that many units of HLS lightness on the 0..255
// scale, never beyond the ends; as "#RRGGBB".
QColor AdjustLightness(const QColor &color, int steps);
QString HtmlColor(const QColor &color);

// The page: the HTML 4.01 document with the page styles (from the background and text colours), the navigation text
// above and below, and per entry its heading and placeholders ("Loading..." for a Bible verse, else an empty excerpt
// and "Loading preview..." in the footer) that the excerpts replace by element id ("excerpt<i>", "footer<i>").
QString ExcerptPageDocument(const QString &navigation, const QStringList &headings, bool isBible,
                            const QColor &background, const QColor &text);

// Every hit marker pair becomes the bold span of the hit colours (six hex digits each, without "#").
QString ApplyKeyHighlight(const QString &text, const QString &textColour, const QString &keyColour);

// The excerpt of a text with hit markers: up to maxRuns hit runs (nested runs count once) with window characters of
// context on each side, runs that start in the last context shown whole, each block of text trimmed to whole words
// and between "…" where it is cut; each block escaped for HTML and wrapped in a "entrycontentmore" div. Empty with 0
// runs when the text has no hit.
struct TExcerptWindows
{
    QString Html;
    int RunsShown = 0;
};
TExcerptWindows BuildExcerptWindows(const QString &text, int window, int maxRuns);

// The opening of a text without hits: its first 150 characters cut back to a word end, "…" when shorter than the
// text. Not escaped.
QString ExcerptOpening(const QString &text);

// One entry of a page. Exactly one module is set.
struct TExcerpt
{
    QString Heading;
    // The raw entry text until the excerpt is built (then cleared).
    QString EntryText;
    // Bible: global verse; commentary: 0-based verse index; book: entry index, -1 when the title is gone.
    int32_t EntryIndex = 0;
    // Why the entry's text could not be read (a damaged module file); empty when it was read.
    QString ReadError;
    QString ExcerptText;
    QString ExcerptFooter;
    int32_t MatchCount = 0;
    int32_t MatchesShow = 0;
    TLXBibleModule *Bible = nullptr;
    TLXDictionaryModule *Book = nullptr;
    TLXCommentaryModule *Commentary = nullptr;
};

// The excerpts of one page. Shared by the frame (while the page is on screen) and by each of its tasks, which write
// only their own element; the page is cancelled once and for all when the frame moves on.
class TSRExcerptList
{
public:
    std::atomic<int64_t> FCancel{0};
    std::vector<TExcerpt> FExcerptList;
    TLXSearchKeysData FSearchKeysData;
    // Hit background and text colours, six hex digits.
    QString FCKey;
    QString FCText;

    bool Cancelled() const { return FCancel.load(std::memory_order_acquire) != 0; }
    void Cancel() { FCancel.fetch_add(1, std::memory_order_acq_rel); }
    // Builds element i's excerpt and footer from its entry text, or says that the text could not be read and why;
    // stops early when cancelled. Any thread.
    void BuildExcerpt(int i);

private:
    // Whether the search kept the entry without deciding it: it could not read the text to look for a phrase.
    bool SearchUndecided(const TExcerpt &excerpt) const;
    void BuildBibleExcerpt(TExcerpt &excerpt, QString text);
    void BuildEntryExcerpt(TExcerpt &excerpt, QString text);
};

// The heading of a book entry title: its hits marked and highlighted, escaped. matchCount receives the hits.
QString MarkedEntryTitle(const QString &title, const TLXSearchKeysData &keys, const QString &textColour,
                         const QString &keyColour, int &matchCount);
