// The excerpt pages of a library search result.
#include "tools/results/lxSRExcerpts.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXVerseTags.h"

#include <algorithm>

namespace {
// Turns search results into HTML pages and builds the preview shown for each entry. The page
// document carries placeholders numbered by position, and BuildExcerpt fills the text and footer
// for one position. Both preview paths keep one order: prepare the raw text, put marker characters
// around the hits, cut the text if it is a library entry, escape it, and last turn the markers
// into spans. Spans made before escaping would be escaped themselves. The builders test a shared
// cancel flag and then leave their element without an excerpt.
const QString Ellipsis = QStringLiteral("\u2026");

// Hits marked in place between the excerpt markers; the number of hits counted.
int MarkHits(QString &text, const TCharSet &separators, const TLXSearchKeysData &keys, bool skipFootnoteMatches,
             bool searchFootnotes)
{
    if (keys.Count() == 0)
        return 0;
    return HighlightSearchMatches(text, separators, keys, QString(ExcerptHitOpen), QString(ExcerptHitClose), nullptr,
                                  true, false, skipFootnoteMatches, searchFootnotes, nullptr, false, false, -1, false);
}

bool IsLetterAt(const QString &text, qsizetype index)
{
    return index >= 0 && index < text.size() && text[index].isLetter();
}

// Step 2: the first maxRuns runs; returns the last marked index (-1 when no run started) and the runs started.
qsizetype MarkFirstRuns(const QString &text, int maxRuns, std::vector<bool> &marked, int &runs)
{
    qsizetype last = -1;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tested only at depth 0, so the last allowed run is kept through its outermost closing
        // marker.
        if (runs >= maxRuns && depth == 0)
            break;
        const QChar c = text[i];
        if (c == ExcerptHitOpen) {
            if (depth == 0)
                ++runs;
            ++depth;
        }
        // Marking stands between the two depth changes so that the opening and the closing marker
        // both belong to the run; a block could otherwise hold a span with one end missing.
        if (depth > 0) {
            marked[i] = true;
            last = i;
        }
        if (c == ExcerptHitClose && depth > 0)
            --depth;
    }
    return last;
}

// Steps 3 and 4: window characters of context before and after each marked stretch; the highest marked index.
qsizetype MarkContext(std::vector<bool> &marked, qsizetype last, int window)
{
    const auto size = static_cast<qsizetype>(marked.size());
    // Each pass writes only behind its own scan, so context just added is never taken for the edge
    // of another run. With a window of 75, a gap of 150 characters between two runs fills up and
    // joins them, while a gap of 151 leaves one character unmarked and gives two blocks.
    for (qsizetype p = 1; p <= last; ++p)
        if (marked[p] && !marked[p - 1])
            for (qsizetype q = p - 1; q >= std::max<qsizetype>(0, p - window); --q)
                marked[q] = true;
    qsizetype highest = last;
    for (qsizetype p = last; p >= 0; --p)
        if (marked[p] && (p + 1 >= size || !marked[p + 1]))
            for (qsizetype q = p + 1; q < std::min(size, p + 1 + window); ++q) {
                marked[q] = true;
                highest = std::max(highest, q);
            }
    return highest;
}

// Step 5: runs that start in the context after the last run count and are marked to their end.
qsizetype ExtendOpenRuns(const QString &text, std::vector<bool> &marked, qsizetype last, qsizetype end, int &runs)
{
    int depth = 0;
    qsizetype i = last + 1;
    // Goes past end only while a run is open. With last 200 and end 275, a run from 270 to 290 is
    // marked whole and moves the end to 290, without context of its own. It is counted too, so the
    // runs shown can exceed maxRuns.
    for (; i < text.size() && (i <= end || depth > 0); ++i) {
        const QChar c = text[i];
        if (c == ExcerptHitOpen) {
            if (depth == 0)
                ++runs;
            ++depth;
        } else if (c == ExcerptHitClose && depth > 0) {
            --depth;
        }
        marked[i] = true;
    }
    return std::max(end, i - 1);
}

QString ExcerptBlock(const QString &text, qsizetype start, qsizetype end, int window)
{
    const qsizetype size = text.size();
    const bool cutBefore = start > 0;
    const bool cutAfter = end < size - 1;
    // Moves the start out of a cut word, by at most half the window, 37 characters for 75. In
    // "grace abounds" a start on the c moves on to the first letter of abounds. An opening marker
    // stops the move, since losing it would leave a closing span without its opening.
    if (cutBefore)
        for (int moved = 0;
             moved < window / 2 && start < end && text[start] != ExcerptHitOpen && IsLetterAt(text, start - 1); ++moved)
            ++start;
    // The same at the other end: an end on the o of abounds falls back to the last letter of
    // grace. A closing marker is not trimmed off, or its span would stay open.
    if (cutAfter)
        for (int moved = 0;
             moved < window / 2 && end > start && text[end] != ExcerptHitClose && IsLetterAt(text, end + 1); ++moved)
            --end;
    // Escaping comes after the cut, so that no entity can be split. The markers stay in the text
    // for ApplyKeyHighlight.
    return QStringLiteral("<div class=\"entrycontentmore\">") + (cutBefore ? Ellipsis : QString()) +
           HTMLEscape(text.mid(start, end - start + 1)) + (cutAfter ? Ellipsis : QString()) + QStringLiteral("</div>");
}

QString StyleLine(const QString &name, const QString &style)
{
    return QStringLiteral(".%1 {\r\n%2\r\n}").arg(name, style);
}
} // namespace

std::vector<int> ExcerptPageStarts(int count)
{
    std::vector<int> starts;
    for (int start = 0; start < count; start += ExcerptPageSize)
        starts.push_back(start);
    return starts;
}

QString ExcerptNavigationText(int start, int last, int count, const QString &moduleTitle, bool isBible)
{
    const QString title = HTMLEscape(moduleTitle);
    const bool isLastPage = last >= count - 1;
    QString text;
    if (start > 0 || !isLastPage) {
        // Positions count from 0 and the display from 1, so positions 50 to 99 read as 51 to 100.
        // The title is filled in last, so a percent sign with a digit in it is not taken for a
        // placeholder.
        text = QStringLiteral("Showing matching entries %1 to %2 of %3 in <b>%4</b>.<br>")
                   .arg(start + 1)
                   .arg(last + 1)
                   .arg(count)
                   .arg(title);
        // start must be a multiple of the page size, as ExcerptPageStarts gives it, or the link
        // could go below 0.
        if (start > 0)
            text += QStringLiteral("<a href=\"loadview:%1\">&larr;&nbsp;Previous&nbsp;%2</a> ")
                        .arg(start - ExcerptPageSize)
                        .arg(ExcerptPageSize);
        if (!isLastPage) {
            if (start > 0)
                text += QStringLiteral("&nbsp;|&nbsp;");
            // The link names the size of the page it opens: with 120 entries and last 99 it offers
            // the next 20.
            text += QStringLiteral("<a href=\"loadview:%1\">Next&nbsp;%2&nbsp;&rarr;</a>")
                        .arg(last + 1)
                        .arg(std::min(ExcerptPageSize, count - 1 - last));
        }
    } else {
        text = last == 0 ? QStringLiteral("Showing the 1 matching entry in <b>%1</b>.").arg(title)
                         : QStringLiteral("Showing all %1 matching entries in <b>%2</b>.").arg(last + 1).arg(title);
    }
    if (isBible)
        text += QStringLiteral("<br><a href=\"srtf:loadbiblesearch\">View these results as a Bible search...</a>");
    return QStringLiteral("<div align=\"center\" class=\"IlxnoselectI lxsmallerfont\" "
                          "style=\"margin:0.25em 0.25em -0.75em 0.25em;padding:0px\">%1</div>\r\n\r\n")
        .arg(text);
}

QColor AdjustLightness(const QColor &color, int steps)
{
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    // Qt gives a grey the hue -1, which is raised to 0; its saturation of 0 keeps it grey.
    // Lightness is clamped, so black stays black however many steps are taken off, while white
    // less 65 becomes 190 on each channel.
    color.toHsl().getHsl(&hue, &saturation, &lightness);
    return QColor::fromHsl(std::max(hue, 0), saturation, std::clamp(lightness - steps, 0, 255)).toRgb();
}

QString HtmlColor(const QColor &color)
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString ExcerptPageDocument(const QString &navigation, const QStringList &headings, bool isBible,
                            const QColor &background, const QColor &text)
{
    const auto dark = [](const QColor &color, int steps) { return HtmlColor(AdjustLightness(color, steps)); };
    const QString heading = QStringLiteral("color: %1; background-color: %2; margin: 1em 0 0 0; padding: 0.25em "
                                           "0.5em; border-top: 1px solid %3; border-bottom: 1px solid %4; ")
                                .arg(dark(text, 5), dark(background, 5), dark(background, 65), dark(background, 25));
    const QString content = QStringLiteral("background-color: %1; margin: 0em 0em; padding: 0.25em 0.6em; "
                                           "border-bottom: 1px solid %2; font-size:0.9em; ")
                                .arg(dark(background, 1), dark(background, 6));
    const QString footer = QStringLiteral("color: %1; background-color: %2; margin: 0em 0em 1em 0em; padding: 0.25em "
                                          "0.7em; border-bottom: 1px solid %3; font-size:0.8em; ")
                               .arg(dark(text, 3), dark(background, 3), dark(background, 20));
    QStringList lines{QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                     "\"http://www.w3.org/TR/html4/loose.dtd\">"),
                      QStringLiteral("<head><style type=\"text/css\">"),
                      QStringLiteral("body {margin:0; padding:0}"),
                      StyleLine(QStringLiteral("entryheading"), heading),
                      StyleLine(QStringLiteral("entrycontent"), content),
                      StyleLine(QStringLiteral("entrycontentmore"), QStringLiteral("margin: 0.4em 0em;")),
                      StyleLine(QStringLiteral("entryfooter"), footer),
                      QStringLiteral("</style></head>"),
                      QStringLiteral("<body>"),
                      navigation};
    // Headings go in as ready HTML, so they must arrive escaped, as MarkedEntryTitle returns them.
    // The position in the list becomes the element id and has to agree with the index given to
    // BuildExcerpt.
    for (int i = 0; i < headings.size(); ++i) {
        lines << headings[i];
        if (isBible) {
            lines << QStringLiteral("<div id=\"excerpt%1\" class=\"entrycontent\"><i>Loading...</i></div>").arg(i);
        } else {
            lines << QStringLiteral("<div id=\"excerpt%1\" class=\"entrycontent\">&nbsp;</div>").arg(i);
            lines << QStringLiteral("<div id=\"footer%1\" class=\"entryfooter\">Loading preview...</div>").arg(i);
        }
    }
    lines << navigation << QStringLiteral("<br>") << QStringLiteral("</body>");
    return lines.join(QStringLiteral("\r\n"));
}

QString ApplyKeyHighlight(const QString &text, const QString &textColour, const QString &keyColour)
{
    const QString opening = QStringLiteral("<span style=\"color:#%1;background-color:#%2;font-weight:bold;"
                                           "-ms-high-contrast-adjust: none;\">")
                                .arg(textColour, keyColour);
    QString result;
    result.reserve(text.size());
    // Each marker is replaced on its own, so nested hits give nested spans, and the text must hold
    // balanced markers to give balanced tags.
    for (const QChar c : text) {
        if (c == ExcerptHitOpen)
            result += opening;
        else if (c == ExcerptHitClose)
            result += QStringLiteral("</span>");
        else
            result += c;
    }
    return result;
}

TExcerptWindows BuildExcerptWindows(const QString &text, int window, int maxRuns)
{
    TExcerptWindows result;
    if (text.isEmpty())
        return result;
    // One flag per character of the text, markers included, so markers also use up window
    // characters.
    std::vector<bool> marked(static_cast<size_t>(text.size()), false);
    int runs = 0;
    const qsizetype last = MarkFirstRuns(text, maxRuns, marked, runs);
    if (runs == 0)
        return result;
    qsizetype end = MarkContext(marked, last, window);
    if (end > last)
        end = ExtendOpenRuns(text, marked, last, end, runs);
    // Each unbroken stretch of marked characters becomes one block. With a window of 75 and a
    // single run from 300 to 305 in a long text, the block spans 225 to 380 before trimming.
    for (qsizetype start = 0; start <= end;) {
        if (!marked[start]) {
            ++start;
            continue;
        }
        qsizetype blockEnd = start;
        while (blockEnd + 1 <= end && marked[blockEnd + 1])
            ++blockEnd;
        result.Html += ExcerptBlock(text, start, blockEnd, window);
        start = blockEnd + 1;
    }
    result.RunsShown = runs;
    return result;
}

QString ExcerptOpening(const QString &text)
{
    QString excerpt = text.left(150);
    qsizetype k = excerpt.size() - 1;
    // Steps back at most 19 characters to leave a cut word. If 150 characters end in ten letters
    // after a space at index 139, 139 characters remain; if the stretch holds only letters, the
    // cut stays at 150. For an empty text k is -1, and the k > 10 test ends the loop before a
    // character is read.
    while (k > excerpt.size() - 20 && k > 10 && excerpt[k].isLetter())
        --k;
    if (k > 0 && !excerpt[k].isLetter())
        excerpt.truncate(k);
    if (excerpt.size() < text.size())
        excerpt += Ellipsis;
    return excerpt;
}

QString MarkedEntryTitle(const QString &title, const TLXSearchKeysData &keys, const QString &textColour,
                         const QString &keyColour, int &matchCount)
{
    QString marked = title;
    matchCount = MarkHits(marked, ModuleWordSeparators, keys, false, false);
    // Escaped after marking: entities would change the words the keys match.
    return ApplyKeyHighlight(HTMLEscape(marked), textColour, keyColour);
}

bool TSRExcerptList::SearchUndecided(const TExcerpt &excerpt) const
{
    // The search numbers a Bible's entries by global verse, a library module's from 1.
    const int32_t number = excerpt.Bible ? excerpt.EntryIndex : excerpt.EntryIndex + 1;
    const TUnreadVerses &undecided = FSearchKeysData.SearchProperties.UnreadVerses;
    return std::any_of(undecided.begin(), undecided.end(),
                       [number](const TUnreadVerse &verse) { return verse.Verse == number; });
}

void TSRExcerptList::BuildExcerpt(int i)
{
    // The reference holds only while the list is not resized, so the list must be complete before
    // tasks call this.
    TExcerpt &excerpt = FExcerptList[static_cast<size_t>(i)];
    QString text;
    // Hands the raw text over and empties the element's own, so a second call for the same element
    // would find no text.
    std::swap(text, excerpt.EntryText);
    if (!excerpt.ReadError.isEmpty()) {
        // Nothing to preview: a match the word index found is one, but where its words stand is not known; a phrase
        // could not be looked for at all.
        excerpt.ExcerptText = QStringLiteral("<i>%1</i>").arg(HTMLEscape(excerpt.ReadError));
        excerpt.ExcerptFooter = SearchUndecided(excerpt) ? QStringLiteral("Its matches could not be checked.")
                                                         : QStringLiteral("Its matches cannot be shown.");
        return;
    }
    if (excerpt.Bible)
        BuildBibleExcerpt(excerpt, std::move(text));
    else
        BuildEntryExcerpt(excerpt, std::move(text));
}

void TSRExcerptList::BuildBibleExcerpt(TExcerpt &excerpt, QString text)
{
    const TLXBibleModule &bible = *excerpt.Bible;
    // Has to come before marking, or the brackets would stand in the text that the keys are
    // matched against.
    if (bible.HasItalics()) {
        text.remove(u'[');
        text.remove(u']');
    }
    if (Cancelled())
        return;
    const bool includeFootnotes = FSearchKeysData.SearchProperties.IncludeFootnotes;
    // At most one of the two footnote switches is true, and both are false for a Bible without
    // footnotes.
    const int hits = MarkHits(text, WordSeparatorChars, FSearchKeysData, !includeFootnotes && bible.HasFootnotes(),
                              includeFootnotes && bible.HasFootnotes());
    const int shown = static_cast<int>(text.count(ExcerptHitOpen));
    // Escaped after marking, so that the markers become spans around whole escaped words.
    QString html = ApplyKeyHighlight(HTMLEscape(text), FCText, FCKey);
    if (html.isEmpty())
        html = QStringLiteral("&nbsp;");
    if (bible.UsesSpecialFont())
        html = QStringLiteral("<font face=\"%1\">%2</font>").arg(EscapeHTMLText(bible.SpecialFontName()), html);
    // Added rather than assigned, so counts already in the element are kept.
    excerpt.MatchCount += hits;
    excerpt.MatchesShow += shown;
    excerpt.ExcerptText = html;
}

void TSRExcerptList::BuildEntryExcerpt(TExcerpt &excerpt, QString text)
{
    int hits = 0;
    // With a negative index the text is neither rendered nor searched; hits stays 0 and the
    // opening of the text is shown.
    if (excerpt.EntryIndex >= 0) {
        BlankVRLTags(text);
        const TLXDictionaryModule *module =
            excerpt.Commentary ? static_cast<const TLXDictionaryModule *>(excerpt.Commentary) : excerpt.Book;
        // The rendered text: character references become the characters they stand for, escaped again below.
        text = PrepareEntryHTML(text, module, nullptr, true, false, false, true, false, false, &FCancel);
        // The rendering is given the cancel flag too, so its result is not used once the flag is
        // set.
        if (Cancelled())
            return;
        hits = MarkHits(text, ModuleWordSeparators, FSearchKeysData, false, false);
    }
    int shown = 0;
    QString html;
    if (hits == 0) {
        // ExcerptOpening returns plain text that needs escaping, while the windows below come
        // escaped already.
        html = HTMLEscape(ExcerptOpening(text));
    } else {
        const TExcerptWindows windows = BuildExcerptWindows(text, 75, 3);
        html = windows.Html;
        shown = windows.RunsShown;
    }
    html = ApplyKeyHighlight(html, FCText, FCKey);
    if (html.isEmpty())
        html = QStringLiteral("&nbsp;");
    excerpt.MatchCount += hits;
    excerpt.MatchesShow += shown;
    excerpt.ExcerptText = html;
    excerpt.ExcerptFooter = QStringLiteral("Previewing %1 of %2 match%3 in this entry.")
                                .arg(excerpt.MatchesShow)
                                .arg(excerpt.MatchCount)
                                .arg(excerpt.MatchCount == 1 ? QString() : QStringLiteral("es"));
}
