// The omni search box's rules: verse entries, list rows, the module filter and the texts of the rows.
#include "tools/search/lxOmniSearchRules.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "engine/text/LXParseWords.h"
#include "platform/SysUtils.h"

namespace {

// Turns typed text into the rows of the omni search list, and rows into what is shown for them.
// BuildDefaultActions has the recognizers read the text as a verse entry and as loose references,
// and derives its rows and the one Enter runs from both answers. Module and suggestion rows are
// built separately, and OmniRowDisplay converts a row of any kind into an icon, text pieces and a
// note. No search is started here; rows only carry requests. The recognizers keep their parsers
// between calls, and these belong to one Bible, so Reset has to be called when the Bible changes.
bool OmniHasAsciiLetter(const QString &text)
{
    for (QChar ch : text) {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
            return true;
    }
    return false;
}

// Counts letters and digits of any script, unlike the ASCII test above. Empty text gives false.
bool OmniHasLetterOrDigit(const QString &text)
{
    for (QChar ch : text) {
        if (ch.isLetterOrNumber())
            return true;
    }
    return false;
}

bool OmniHasDigit(const QString &text)
{
    for (QChar ch : text) {
        if (ch.isDigit())
            return true;
    }
    return false;
}

// The text without the characters before its first and after its last letter or digit.
QString OmniTrimToLettersAndDigits(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && !text[first].isLetterOrNumber())
        ++first;
    while (last >= first && !text[last].isLetterOrNumber())
        --last;
    // If there is no letter or digit at all, first has passed last and the length is 0, so "..."
    // gives an empty string.
    return text.mid(first, last - first + 1);
}

// Each end is handled on its own, so an unclosed quote is removed too, and of doubled quotes only
// the outer ones go.
QString OmniStripOneQuotePair(const QString &text)
{
    QString result = text;
    if (result.startsWith(u'"'))
        result.remove(0, 1);
    if (result.endsWith(u'"'))
        result.chop(1);
    return result;
}

// The whole chapter of verse.
TVerseRange OmniChapterOf(const TLXBibleModule &bible, int32_t verse)
{
    int32_t book = 0, chapter = 0, number = 0;
    bible.GetReference(verse, book, chapter, number);
    // The chapter's last verse is asked for as number 255; this relies on GetVerseNum bringing too
    // high a number back to the last verse.
    return {bible.GetVerseNum(book, chapter, 1), bible.GetVerseNum(book, chapter, 255)};
}

bool OmniIsWholeChapter(const TLXBibleModule &bible, const TVerseRange &range)
{
    // Compared with the chapter of the first verse, so a range over two whole chapters does not
    // count.
    const TVerseRange chapter = OmniChapterOf(bible, range.First);
    return range.First == chapter.First && range.Last == chapter.Last;
}

void OmniAddRow(TOmniSearchListItemArray &rows, const TOmniDefaultInputs &inputs, TOmniSearchListItem item)
{
    // Without a RowAvailable callback every row passes. The verse, search and link rows are added
    // without coming through here.
    if (inputs.RowAvailable && !inputs.RowAvailable(item.ListAction))
        return;
    rows.push_back(std::move(item));
}

QString OmniRefs(const TLXBibleModule *bible, const TVerseRangeList &ranges, bool longTitle, bool compact,
                 bool bookOnEachChapter)
{
    if (!bible)
        return QString();
    return bible->ReadableVerseRefs(ranges, longTitle, compact, bookOnEachChapter, DefaultOmitSingleBookChapterNumber);
}

// Pieces of text with every occurrence of part (ignoring case) underlined.
void OmniAddUnderlined(std::vector<TOmniTextPiece> &pieces, const QString &text, const QString &part)
{
    qsizetype start = 0;
    // The empty check is needed for the loop to end: an empty part would be found at start each
    // time without moving on.
    while (!part.isEmpty()) {
        const qsizetype found = text.indexOf(part, start, Qt::CaseInsensitive);
        if (found < 0)
            break;
        if (found > start)
            pieces.push_back({text.mid(start, found - start)});
        pieces.push_back({text.mid(found, part.size()), false, true});
        // Matches do not overlap, and the search goes on behind each one: "an" in "Banana" gives
        // "B", "an", "an", "a", with the two middle pieces underlined.
        start = found + part.size();
    }
    if (start < text.size())
        pieces.push_back({text.mid(start)});
}

TOmniRowDisplay OmniModuleDisplay(const TOmniSearchListItem &item, const QString &typedText)
{
    TOmniRowDisplay display;
    display.Icon = 79;
    // A module that is no longer open is not asked for its titles.
    if (!IsOpenModule(item.Module)) {
        display.Pieces = {{QStringLiteral("[error]")}};
        return display;
    }
    const QString shortTitle = ModuleShortTitle(item.Module);
    const QString title = ModuleTitle(item.Module);
    const QString typed = Trim(typedText);
    display.Pieces.push_back({QStringLiteral("[")});
    // The marks follow ModuleMatchesFilter: up to two characters match only the start of the short
    // title, longer text matches anywhere in it.
    if (typed.size() > 2) {
        OmniAddUnderlined(display.Pieces, shortTitle, typed);
    } else {
        // The typed text can be longer than the short title, so the mark is limited to the title's
        // length.
        const qsizetype marked = std::min(typed.size(), shortTitle.size());
        if (marked > 0)
            display.Pieces.push_back({shortTitle.left(marked), false, true});
        if (marked < shortTitle.size())
            display.Pieces.push_back({shortTitle.mid(marked)});
    }
    display.Pieces.push_back({QStringLiteral("] ")});
    // The filter does not look for "the" in the long title, so it is not marked there either.
    if (typed.size() > 2 && typed.compare(QStringLiteral("the"), Qt::CaseInsensitive) != 0)
        OmniAddUnderlined(display.Pieces, title, typed);
    else
        display.Pieces.push_back({title});
    return display;
}

TOmniRowDisplay OmniSearchDisplay(const TOmniSearchListItem &item, const QString &typedText)
{
    TOmniRowDisplay display;
    display.Icon = 28;
    // A row without a request is shown without a Bible title.
    const TLXBibleModule *bible = item.BibleSearchData ? item.BibleSearchData->Bible : nullptr;
    const QString head = (bible ? bible->ShortTitle() : QString()) + QStringLiteral(" search: ");
    display.Pieces.push_back({head});
    QString typed = typedText;
    // A suggestion in quotes should also match text typed without the opening quote, so the quote
    // is added for the comparison.
    if (item.TextData.startsWith(u'"') && !typed.startsWith(u'"'))
        typed.prepend(u'"');
    // Only a real completion is split, with the untyped rest in bold: "lov" typed for "love" gives
    // "lov" and a bold "e". The suggestion's own spelling is shown, not the typed case.
    if (item.ListAction == osliBibleSearchSuggestion && !typed.isEmpty() &&
        item.TextData.startsWith(typed, Qt::CaseInsensitive) && item.TextData.size() > typed.size()) {
        display.Pieces.push_back({item.TextData.left(typed.size())});
        display.Pieces.push_back({item.TextData.mid(typed.size()), true});
    } else {
        display.Pieces.push_back({item.TextData});
    }
    return display;
}

} // namespace

// --- recognizers

TOmniVerseRecognizers::TOmniVerseRecognizers(const TLXBibleModule *bible)
    : FBible(bible), FRegexVerseNumber(QStringLiteral("^#(\\d+)$"), QRegularExpression::CaseInsensitiveOption)
{
}

TOmniVerseRecognizers::~TOmniVerseRecognizers() = default;

void TOmniVerseRecognizers::Reset(const TLXBibleModule *bible)
{
    // The parsers are built from the Bible, so a new one makes them useless; the same pointer
    // keeps them.
    if (bible == FBible)
        return;
    FBible = bible;
    FVerseParser.reset();
    FLooseVerseRefParser.reset();
    FHighConfidenceVerseReferenceParser.reset();
}

// Builds the parser on first use and keeps it until Reset. FBible must not be null here, which
// ParseVerseEntry checks before it calls; the two regex parsers below need the same check from
// their callers.
IVerseRefStringParser &TOmniVerseRecognizers::VerseParser()
{
    if (!FVerseParser)
        FVerseParser = NewVerseRefStringParser(*FBible, false);
    return *FVerseParser;
}

TVerseLinkRegex &TOmniVerseRecognizers::StrictParser()
{
    if (!FHighConfidenceVerseReferenceParser) {
        FHighConfidenceVerseReferenceParser =
            std::make_unique<TVerseLinkRegex>(*FBible, true, QStringList(), true, true, false, false);
        FHighConfidenceVerseReferenceParser->AllowBookSpans = true;
    }
    return *FHighConfidenceVerseReferenceParser;
}

TVerseLinkRegex &TOmniVerseRecognizers::LooseParser()
{
    if (!FLooseVerseRefParser) {
        FLooseVerseRefParser =
            std::make_unique<TVerseLinkRegex>(*FBible, false, QStringList(), false, false, false, true);
        // "Gen 1:1-Rev 22:21" is one span, as the strict recognizer reads it.
        FLooseVerseRefParser->AllowBookSpans = true;
    }
    return *FLooseVerseRefParser;
}

TVerseRangeList TOmniVerseRecognizers::ParseHighConfidenceReference(const QString &text)
{
    if (!FBible)
        return {};
    TVerseLinkRegex &parser = StrictParser();
    const int count = parser.ParseFullAndPartial(text, false, false);
    // Exactly one reference is accepted; none or several give an empty list.
    if (count != 1) {
        parser.Clear();
        return {};
    }
    // The node is copied, because Clear() follows before it is used.
    const TVerseLinkParseNode node = parser.GetParseNode(0);
    parser.Clear();
    QString rest = text;
    // StartPos counts from 1 and EndPos is inclusive. In "see Gen 1:1" they are 5 and 11, so 7
    // characters go from index 4 and "see " remains, whose letters make the entry fail.
    rest.remove(node.StartPos - 1, node.EndPos - node.StartPos + 1);
    if (OmniHasLetterOrDigit(rest))
        return {};
    return node.VerseRangeList;
}

// Collects the ranges found anywhere in the text and, unlike the strict reading, accepts several
// references and other words around them.
TVerseRangeList TOmniVerseRecognizers::ParseLoose(const QString &text)
{
    if (!FBible)
        return {};
    TVerseLinkRegex &parser = LooseParser();
    parser.ParseFullAndPartialLow(ToParseTextEx(text, text.size(), false, '~'), false);
    return parser.GetAllParsedVerseRanges();
}

bool TOmniVerseRecognizers::ParseNumbersOnly(const QString &text, int currentVerse, int32_t &verse) const
{
    // Numbers are read relative to the place of currentVerse, so a verse without a book leaves
    // nothing to go by. FBible must be set.
    int32_t book = 0, chapter = 0, number = 0;
    FBible->GetReference(currentVerse, book, chapter, number);
    if (book <= 0)
        return false;
    // A colon is looked for first; a period separates only when there is none.
    qsizetype separator = text.indexOf(u':');
    if (separator < 0)
        separator = text.indexOf(u'.');
    if (separator >= 0) {
        const int32_t chapterPart = StrToIntDef(Trim(text.left(separator)), 0);
        if (chapterPart <= 0)
            return false;
        const int32_t versePart = StrToIntDef(Trim(text.mid(separator + 1, 4)), 0);
        // A missing or unreadable verse part means verse 1, so "3:" goes to the start of chapter 3
        // in the current book.
        verse = FBible->GetVerseNum(book, chapterPart, versePart > 0 ? versePart : 1);
        return verse > 0;
    }
    const int32_t value = StrToIntDef(text, 0);
    // A bare number is a verse of the current chapter: with 36 verses in it, 16 is accepted and 40
    // is not.
    if (value <= 0 || value > FBible->GetMaxVerse(book, chapter))
        return false;
    verse = FBible->GetVerseNum(book, chapter, value);
    return verse > 0;
}

// Tries the readings from the most to the least explicit: a "#" number, the strict reference, the
// tolerant parser, and bare numbers if there is no ASCII letter. When it returns true, ranges is
// not empty; when it returns false, ranges is empty and highConfidence is false.
// BuildDefaultActions relies on this when it takes the first range.
bool TOmniVerseRecognizers::ParseVerseEntry(const QString &text, int currentVerse, TVerseRangeList &ranges,
                                            bool &highConfidence)
{
    ranges.clear();
    highConfidence = false;
    if (!FBible)
        return false;
    QString entry = Trim(text);
    if (entry.isEmpty())
        return false;
    const QRegularExpressionMatch number = FRegexVerseNumber.match(entry);
    int32_t value = 0;
    // The number counts through the whole Bible, from 1 to NumberOfVerses(); one outside that
    // range is not accepted here.
    if (number.hasMatch() && TryStrToInt(number.captured(1), value) && value >= 1 &&
        value <= FBible->NumberOfVerses()) {
        ranges = {TVerseRange{value, value}};
        highConfidence = true;
        return true;
    }
    entry.replace(QStringLiteral(": "), QStringLiteral(":"));
    // Each pass halves a run of spaces, so two passes bring up to four down to one.
    for (int pass = 0; pass < 2; ++pass)
        entry.replace(QStringLiteral("  "), QStringLiteral(" "));
    int32_t verse = 0;
    if (OmniHasAsciiLetter(entry)) {
        // Only the strict reading earns high confidence. A hit of the tolerant parser is still a
        // valid verse, but it does not become the Enter action.
        ranges = ParseHighConfidenceReference(entry);
        if (!ranges.empty())
            highConfidence = true;
        else
            ranges = VerseParser().ParseString(entry, true, true);
        if (!ranges.empty())
            verse = ranges.front().First;
    } else if (ParseNumbersOnly(entry, currentVerse, verse)) {
        highConfidence = true;
    }
    // ParseNumbersOnly yields a verse without a range, so it becomes a range of one verse.
    if (verse > 0 && ranges.empty())
        ranges = {TVerseRange{verse, verse}};
    if (verse <= 0) {
        ranges.clear();
        highConfidence = false;
    }
    return verse > 0;
}

// --- default actions

TOmniSearchRequest NewOmniSearchRequest(const QString &text, const TLXBibleModule *bible, bool evaluate)
{
    auto request = std::make_shared<TLXBibleSearchDataStruct>();
    request->Text = text;
    request->Bible = bible;
    // The default search asks for evaluation; suggestion and word form searches do not.
    request->Evaluate = evaluate;
    return request;
}

TVerseRange ClampToFirstChapter(const TVerseRange &range, const TLXBibleModule &bible)
{
    // The number of the chapter's last verse serves as its verse count. With 31 verses, a range
    // from 1 to 80 is cut to min(80, 1 + 31 - 1) = 31.
    const int32_t chapterVerses = bible.VerseRecord(OmniChapterOf(bible, range.First).Last).Verse;
    return {range.First, std::min(range.Last, range.First + chapterVerses - 1)};
}

TOmniSearchListItemArray BuildDefaultActions(const QString &text, TOmniVerseRecognizers &recognizers,
                                             const TOmniDefaultInputs &inputs)
{
    TOmniSearchListItemArray rows;
    const QString trimmed = Trim(text);
    const TLXBibleModule *referenceBible = recognizers.Bible();
    // Without a reference Bible, or with nothing but punctuation typed, there are no rows at all.
    if (!referenceBible || !OmniHasLetterOrDigit(trimmed))
        return rows;
    const bool hasOps = ContainsSearchOperators(trimmed);
    const bool hasDigit = OmniHasDigit(trimmed);
    // A link replaces all other rows, so it is tested before any verse parsing.
    if (inputs.IsLink && inputs.IsLink(trimmed)) {
        TOmniSearchListItem link;
        link.ListAction = osliURL;
        link.Valid = link.Bold = true;
        link.TextData = trimmed;
        rows.push_back(link);
        return rows;
    }
    TVerseRangeList vrl;
    bool highConfidence = false;
    const bool isRef = recognizers.ParseVerseEntry(trimmed, inputs.CurrentVerse, vrl, highConfidence);
    // Kept apart from vrl, since it can hold references even when the entry as a whole is no verse
    // entry.
    const TVerseRangeList allRanges = recognizers.ParseLoose(trimmed);

    TOmniSearchListItem goTo;
    goTo.ListAction = osliGoToVerse;
    goTo.Valid = isRef;
    // This condition and search.Bold below are exact opposites, so one of the two rows is bold and
    // runs on Enter. Search operators in the text give it to the search.
    goTo.Bold = isRef && highConfidence && !hasOps;
    goTo.TextData = trimmed;
    // Only the first range is used as the target. An invalid row keeps an empty list and is shown
    // with its typed text.
    if (isRef)
        goTo.VRL = {ClampToFirstChapter(vrl.front(), *referenceBible)};
    rows.push_back(goTo);

    TOmniSearchListItem search;
    search.ListAction = osliDefBibleSearch;
    search.Valid = true;
    search.Bold = !(isRef && highConfidence) || hasOps;
    search.TextData = trimmed;
    // For the same text and Bible the last request and its results are taken over, so the count
    // does not vanish when the rows are rebuilt.
    if (inputs.LastDefSearch && inputs.LastDefSearch->Text == trimmed &&
        inputs.LastDefSearch->Bible == inputs.CurrentBible) {
        search.BibleSearchData = inputs.LastDefSearch;
        search.BibleSearchResults = inputs.LastDefResults;
    } else {
        search.BibleSearchData = NewOmniSearchRequest(trimmed, inputs.CurrentBible, true);
    }
    rows.push_back(search);

    TOmniSearchListItem guide;
    guide.ListAction = osliTVG;
    guide.Valid = true;
    // Without a digit even a sure reference, such as a bare book name, is passed on as plain text.
    guide.TextData = isRef && highConfidence && hasDigit ? OmniRefs(referenceBible, vrl, vrl.size() == 1, false, true)
                                                         : OmniTrimToLettersAndDigits(trimmed);
    OmniAddRow(rows, inputs, guide);

    TOmniSearchListItem tree;
    tree.ListAction = osliWordTree;
    tree.Valid = true;
    // High confidence implies at least one range. The row carries either ranges or text, and
    // OmniRowDisplay picks its wording by which one is there.
    if (highConfidence) {
        tree.VRL = vrl;
        // A single verse is widened to its whole chapter.
        if (vrl.size() == 1 && vrl.front().First == vrl.front().Last)
            tree.VRL = {OmniChapterOf(*referenceBible, vrl.front().First)};
    } else {
        tree.TextData = OmniStripOneQuotePair(trimmed);
    }
    OmniAddRow(rows, inputs, tree);

    // Remembers where the second group starts. The divider is set at the end, because RowAvailable
    // may turn down any of the rows that follow.
    const size_t secondGroup = rows.size();
    if (!allRanges.empty()) {
        TOmniSearchListItem passage;
        passage.Valid = true;
        passage.VRL = allRanges;
        const TVerseRange &only = allRanges.front();
        // Several ranges, or one that is neither a single verse nor a whole chapter, become a
        // verse list; a lone verse or a complete chapter opens in a clone panel.
        const bool severalOrPart =
            allRanges.size() > 1 || (only.First != only.Last && !OmniIsWholeChapter(*referenceBible, only));
        passage.ListAction = severalOrPart ? osliVerseList : osliCloneBible;
        OmniAddRow(rows, inputs, passage);
    }
    if (isRef && highConfidence && hasDigit) {
        TOmniSearchListItem related;
        related.ListAction = osliRelatedVerseSearch;
        related.Valid = true;
        // Only the first verse of the entry is used, however long the passage is.
        related.VRL = {TVerseRange{vrl.front().First, vrl.front().First}};
        OmniAddRow(rows, inputs, related);
        TOmniSearchListItem cloud;
        cloud.ListAction = osliBibleWordCloud;
        cloud.Valid = true;
        // One range stands for the chapter of its first verse; several are kept as typed.
        cloud.VRL = vrl.size() == 1 ? TVerseRangeList{OmniChapterOf(*referenceBible, vrl.front().First)} : vrl;
        OmniAddRow(rows, inputs, cloud);
        TOmniSearchListItem analysis;
        analysis.ListAction = osliPassageAnalysis;
        analysis.Valid = true;
        analysis.VRL = vrl;
        OmniAddRow(rows, inputs, analysis);
    }
    // Nothing may have been added since, and the index would then be past the end.
    if (rows.size() > secondGroup)
        rows[secondGroup].Divider = true;
    return rows;
}

QString StripTrailingModifier(const QString &text)
{
    static const QString modifiers = QStringLiteral("\x01*=?_~");
    // A single modifier is removed, and only if something remains: "love**" becomes "love*", and
    // "*" stays.
    if (text.size() >= 2 && modifiers.contains(text.back()))
        return text.left(text.size() - 1);
    return text;
}

// --- module and suggestion parts

bool ModuleMatchesFilter(const QString &lowerText, const QString &shortTitle, const QString &title)
{
    // Empty text would otherwise match every title as a prefix. lowerText must arrive in lower
    // case, since only the titles are converted here.
    if (lowerText.isEmpty())
        return false;
    const QString lowerShort = shortTitle.toLower();
    if (lowerShort.startsWith(lowerText))
        return true;
    // One or two characters match just the beginning: "ab" finds "Abc" but not "Cab", while "cab"
    // would be found inside a longer short title.
    if (lowerText.size() > 2 && lowerShort.contains(lowerText))
        return true;
    // "the" would match too many long titles, so it counts only against the short title.
    return lowerText.size() >= 3 && lowerText.compare(QStringLiteral("the"), Qt::CaseInsensitive) != 0 &&
           title.toLower().contains(lowerText);
}

TOmniSearchListItemArray ModuleSuggestionRows(const std::vector<TLXModuleRef> &modules)
{
    TOmniSearchListItemArray rows;
    for (const TLXModuleRef &module : modules) {
        TOmniSearchListItem row;
        row.ListAction = osliModule;
        row.Valid = true;
        row.Module = module;
        // Whatever is neither a Bible nor a commentary is labelled a book.
        row.Info = module.Bible()        ? QStringLiteral("(Bible)")
                   : module.Commentary() ? QStringLiteral("(Commentary)")
                                         : QStringLiteral("(Book)");
        rows.push_back(row);
    }
    if (!rows.empty())
        rows.front().Divider = true;
    return rows;
}

TOmniSearchListItemArray SuggestionRows(const QStringList &suggestions, const QStringList &wordForms,
                                        const TLXBibleModule *bible)
{
    TOmniSearchListItemArray rows;
    // One form alone says nothing beyond the typed word, so the row needs at least two.
    if (wordForms.size() >= 2) {
        TOmniSearchListItem forms;
        forms.ListAction = osliBibleSearchWordForms;
        forms.Valid = true;
        forms.Divider = true;
        // The joined list is for display only; SuggestionsDone supplies the request that is
        // searched.
        forms.TextData = wordForms.join(QStringLiteral(", "));
        rows.push_back(forms);
    }
    for (const QString &suggestion : suggestions) {
        TOmniSearchListItem row;
        row.ListAction = osliBibleSearchSuggestion;
        row.Valid = true;
        row.TextData = suggestion;
        row.BibleSearchData = NewOmniSearchRequest(suggestion, bible, false);
        // Evaluated before the row is added, so the first suggestion gets the divider only if no
        // word forms row stands above it.
        row.Divider = rows.empty();
        rows.push_back(row);
    }
    return rows;
}

bool SuggestionsStillApply(bool completed, const TLXBibleModule *threadBible, const TLXBibleModule *currentBible,
                           const QString &threadText, const QString &boxText)
{
    // The texts are compared untrimmed, so even an added space makes the suggestions outdated.
    return completed && threadBible == currentBible && threadText == boxText;
}

// --- row texts

QString TOmniRowDisplay::Text() const
{
    // Joins the pieces without their styles; the icon and the note are not part of the text.
    QString text;
    for (const TOmniTextPiece &piece : Pieces)
        text += piece.Text;
    return text;
}

TOmniRowDisplay OmniRowDisplay(const TOmniSearchListItem &item, const QString &typedText,
                               const TLXBibleModule *referenceBible, const TLXBibleModule *currentBible)
{
    TOmniRowDisplay display;
    // Covers the kinds shown as one unstyled piece. It writes to display by reference, so the
    // cases need not return anything.
    auto plain = [&display](int icon, const QString &text) {
        display.Icon = icon;
        display.Pieces = {{text}};
    };
    switch (item.ListAction) {
    case osliURL:
        plain(-1, QStringLiteral("Lectrix URL: %1").arg(item.TextData));
        break;
    case osliGoToVerse:
        if (item.Valid)
            plain(78, QStringLiteral("Go to Verse: %1").arg(OmniRefs(referenceBible, item.VRL, true, true, true)));
        else
            plain(78, QStringLiteral("Go to Verse: %1 (not a verse reference)").arg(item.TextData));
        break;
    case osliTVG:
        plain(34, QStringLiteral("Topic and Verse Guide: %1").arg(item.TextData));
        break;
    case osliDefBibleSearch:
    case osliBibleSearchSuggestion:
    case osliBibleSearchWordForms:
        display = OmniSearchDisplay(item, typedText);
        break;
    case osliVerseList:
        plain(83,
              QStringLiteral("Open a Verse List for %1").arg(OmniRefs(referenceBible, item.VRL, false, false, true)));
        break;
    case osliRelatedVerseSearch:
        plain(82,
              QStringLiteral("Find Related Verses for %1").arg(OmniRefs(referenceBible, item.VRL, false, false, true)));
        break;
    case osliPassageAnalysis:
        plain(94, QStringLiteral("Analyze %1").arg(OmniRefs(referenceBible, item.VRL, false, true, true)));
        break;
    case osliBibleWordCloud:
        plain(73, QStringLiteral("Generate Bible Word Cloud for %1")
                      .arg(OmniRefs(referenceBible, item.VRL, false, true, false)));
        break;
    case osliModule:
        display = OmniModuleDisplay(item, typedText);
        break;
    case osliWordTree: {
        const QString bibleTitle = currentBible ? currentBible->ShortTitle() : QString();
        // The wording depends on which field BuildDefaultActions filled. References are written by
        // the current Bible here, not by the reference Bible as in the other rows.
        if (item.VRL.empty())
            plain(125, QStringLiteral("%1 Word Tree: %2").arg(bibleTitle, item.TextData));
        else
            plain(125, QStringLiteral("%1 Word Trees for %2")
                           .arg(bibleTitle, OmniRefs(currentBible, item.VRL, true, true, false)));
        break;
    }
    case osliCloneBible:
        // With no Bible or no range the reference stays empty, which also keeps front() from being
        // called on an empty list.
        plain(117, QStringLiteral("Open a Clone Bible Panel for %1")
                       .arg(referenceBible && !item.VRL.empty()
                                ? referenceBible->ReadableVerseRef(item.VRL.front().First, false,
                                                                   DefaultOmitSingleBookChapterNumber)
                                : QString()));
        break;
    default:
        plain(-1, QStringLiteral("[error]"));
        break;
    }
    // Set after the switch, because the search and module cases replace the whole display.
    display.Info = item.Info;
    // A note of the row's own, such as "(Bible)", goes before the count. One hit reads "(1
    // verse)", twelve read "(12 verses)", and none leaves the note empty.
    if (display.Info.isEmpty() && !item.BibleSearchResults.empty())
        display.Info = item.BibleSearchResults.size() == 1
                           ? QStringLiteral("(1 verse)")
                           : QStringLiteral("(%1 verses)").arg(item.BibleSearchResults.size());
    return display;
}

QString NotAVerseReferenceMessage(const QString &text)
{
    // The typed text is filled into the first sentence before the help text is appended.
    return QStringLiteral("Sorry, \"%1\" is not a recognized verse or passage reference.").arg(text) +
           QStringLiteral("\n\n"
                          "Specify a book with the first two or three letters of the book name.\n"
                          "For books with numbers, use a digit like this: 2Ti 3:16 (for Second Timothy 3:16).\n"
                          "\n"
                          "For your convenience, you may use a period instead of a colon.\n"
                          "\n"
                          "Here are some examples of valid verse references:\n"
                          "Ge 1.1 (for Genesis, chapter 1, verse 1)\n"
                          "2Ti 3.16-17 (for Second Timothy, chapter 3, verses 16 and 17)\n"
                          "Ro 1 (for Romans, chapter 1)\n"
                          "\n"
                          "You can use the Book and Chapter pull-down menus in the Bible panel as well.");
}
