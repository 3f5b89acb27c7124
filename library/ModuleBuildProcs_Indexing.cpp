// Entry indexing: the verses an entry refers to (vrl tags, scripref elements, Bible links) and the words it holds.
#include "library/ModuleBuildProcs.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "platform/SysUtils.h"

namespace {

// References spanning more verses than this are indexed on their first verse only.
constexpr int32_t LongestIndexedSpan = 75;
// Hexadecimal digits of a verse number in a vrl item (31,102 needs five; more can only be damage).
constexpr qsizetype MaxVerseDigits = 8;
// Digits read for the distance after "+".
constexpr qsizetype MaxDistanceDigits = 4;

// The lower-case spelling is also the one ConvertScriprefs brings the tags to before it searches
// for them.
const QString ScriprefOpen = QStringLiteral("<scripref>");
const QString ScriprefClose = QStringLiteral("</scripref>");

// Verses outside the Bible are ignored without a message. Only the last element is compared, so
// entries must be indexed in ascending order; entry 7 citing verse 5 twice is then recorded once.
void AddVerse(TVerseEntryLists &verseLists, int32_t verse, int32_t entryNumber)
{
    if (verse < 1 || verse > BibleVerseCount || static_cast<size_t>(verse) > verseLists.size())
        return;
    TEntryIndexArray &list = verseLists[static_cast<size_t>(verse - 1)];
    if (list.empty() || list.back() != entryNumber)
        list.push_back(entryNumber);
}

void AddRange(TVerseEntryLists &verseLists, const TVerseRange &range, int32_t entryNumber)
{
    // Clamped before the loop, so a range of 0 to 40,000 visits just verses 1 to 31,102. A range
    // whose last verse lies before its first adds nothing.
    for (int32_t verse = std::max(range.First, 1); verse <= std::min(range.Last, BibleVerseCount); ++verse)
        AddVerse(verseLists, verse, entryNumber);
}

// A run of 1..maxDigits hexadecimal digits and nothing else.
bool ReadHex(QStringView text, qsizetype maxDigits, int64_t &value)
{
    // The digit limit also keeps the value far within 64 bits. On failure value must not be used:
    // it may be untouched or hold the digits read so far.
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (const QChar c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        // "1F" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return true;
}

// One item "F" or "F+D" of a vrl list: the range it names, or false when it is not hexadecimal.
bool ReadVrlItem(QStringView item, int64_t &first, int64_t &last)
{
    const qsizetype plus = item.indexOf(u'+');
    if (!ReadHex(plus < 0 ? item : item.left(plus), MaxVerseDigits, first))
        return false;
    int64_t distance = 0;
    // Takes at most four digits after the plus sign and ignores what follows them, so "1+12345" is
    // read as "1+1234". A plus sign with nothing after it makes the item invalid.
    if (plus >= 0 && !ReadHex(item.mid(plus + 1, MaxDistanceDigits), MaxDistanceDigits, distance))
        return false;
    last = first + distance;
    // A range running past the last verse shrinks to its first verse: "797C+5" is 31,100 to 31,105
    // and becomes 31,100 alone. If the first verse is itself too high, last stays above the limit
    // and the caller drops the item.
    if (last > BibleVerseCount)
        last = first;
    return true;
}

void IndexVrlRange(const TLXBibleModule &bible, TVerseEntryLists &verseLists, int32_t entryNumber, int32_t first,
                   int32_t last, bool splitVrlRangesByChapter)
{
    if (!splitVrlRangesByChapter) {
        // The limit applies to the distance, not the number of verses: 100 to 175 is indexed on
        // all 76 verses, 100 to 176 on verse 100 only.
        AddRange(verseLists, {first, last - first > LongestIndexedSpan ? first : last}, entryNumber);
        return;
    }
    // Here the span limit is not used. Each piece within one chapter is indexed verse by verse if
    // it counts as a partial chapter, and otherwise on its first verse alone.
    for (const TVerseRange &piece : SplitVerseRangesByChapter(MakeVerseRangeList(first, last), bible))
        AddRange(verseLists, VerseRangeIsPartialChapter(piece, bible) ? piece : TVerseRange{piece.First, piece.First},
                 entryNumber);
}

// The vrl tags already in the text; items that are not hexadecimal are skipped and reported.
void IndexExistingVrlTags(const QString &text, const TLXBibleModule &bible, int32_t entryNumber,
                          TVerseEntryLists &verseLists, bool splitVrlRangesByChapter, QString &warnings)
{
    qsizetype pos = 0;
    while ((pos = text.indexOf(u"<vrl:", pos)) >= 0) {
        const qsizetype listStart = pos + 5;
        const qsizetype listEnd = text.indexOf(u'>', listStart);
        // A tag without its closing bracket ends the scan; verses of earlier tags stay indexed.
        if (listEnd < 0)
            return;
        const QStringView list = QStringView(text).mid(listStart, listEnd - listStart);
        for (const QStringView item : list.split(u',')) {
            int64_t first = 0, last = 0;
            if (!ReadVrlItem(item, first, last)) {
                warnings += QStringLiteral("\"%1\" is not a valid verse tag item. ").arg(item);
                continue;
            }
            // Tested while still 64 bits wide, since eight hexadecimal digits can exceed what the
            // casts below can hold. Items outside the Bible are skipped without a warning.
            if (first >= 1 && last <= BibleVerseCount)
                IndexVrlRange(bible, verseLists, entryNumber, static_cast<int32_t>(first), static_cast<int32_t>(last),
                              splitVrlRangesByChapter);
        }
        pos = listEnd + 1;
    }
}

QString CleanScriprefText(const QString &inner)
{
    QString text = Trim(inner);
    // CR LF must go before the lone LF, or the CR would be left behind. Line breaks must go before
    // the colon rule: "John 3:", a line break and "16" become "John 3: 16" and then "John 3:16".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(QStringLiteral(": "), QStringLiteral(":"));
    return text;
}

// Rewrites <scripref> elements as vrl tags and indexes their verses; false when the tags are unbalanced.
void ConvertScriprefs(QString &text, const TLXBibleModule &bible, int32_t entryNumber, TVerseEntryLists &verseLists,
                      IVerseRefStringParser &parser, QString &warnings)
{
    // Brings tags of any case to lower case, because the searches below are case-sensitive.
    text.replace(ScriprefOpen, ScriprefOpen, Qt::CaseInsensitive);
    text.replace(ScriprefClose, ScriprefClose, Qt::CaseInsensitive);
    qsizetype pos = 0;
    while ((pos = text.indexOf(ScriprefOpen, pos)) >= 0) {
        const qsizetype innerStart = pos + ScriprefOpen.size();
        const qsizetype close = text.indexOf(ScriprefClose, innerStart);
        // The rest of the text stays as it is, while elements already converted keep their new
        // tags and their indexed verses.
        if (close < 0) {
            warnings += QStringLiteral("Unbalanced <scripref> </scripref> tags. Verse link parsing aborted for this "
                                       "entry. ");
            return;
        }
        const qsizetype elementLength = close + ScriprefClose.size() - pos;
        const QString inner = text.mid(innerStart, close - innerStart);
        const QString reference = CleanScriprefText(inner);
        const TVerseRangeList ranges = parser.ParseString(reference, true, true);
        if (ranges.empty()) {
            warnings += QStringLiteral("\"%1\" is not a valid verse reference string. ").arg(reference);
            // Drops the two tags but keeps the words between them as written, not the cleaned form
            // used for parsing.
            text.replace(pos, elementLength, inner);
            pos += inner.size();
            continue;
        }
        for (const TVerseRange &range : ranges) {
            // The limit affects only the index: the tag written below still names the whole range.
            if (range.Last - range.First > LongestIndexedSpan) {
                warnings += QStringLiteral("\"%1\" contains a reference spanning over %2 verses. ")
                                .arg(reference)
                                .arg(LongestIndexedSpan);
                AddVerse(verseLists, range.First, entryNumber);
            } else {
                AddRange(verseLists, range, entryNumber);
            }
        }
        const QString tag =
            QStringLiteral("<vrl:%1>%2</vrl>")
                .arg(VerseRangesToVrlList(ranges), bible.ReadableVerseRefs(ranges, false, false, true, false));
        text.replace(pos, elementLength, tag);
        // Continues after the new tag, whose length usually differs from that of the element it
        // replaced.
        pos += tag.size();
    }
}

void IndexBibleLinks(const QString &text, int32_t entryNumber, TVerseEntryLists &verseLists,
                     IVerseRefStringParser &parser, ILXUrlBibleLinkRegex &linkExpression)
{
    TPerlRegEx &regex = linkExpression.RegexObj();
    regex.SetSubject(ToParseTextEx(text, text.size(), true, '~'));
    // Each match's third group is parsed as a reference. These ranges are indexed on all their
    // verses, with no span limit, and a group that yields no ranges adds nothing.
    for (bool found = regex.Match(); found; found = regex.MatchAgain())
        for (const TVerseRange &range : parser.ParseString(QString::fromLatin1(regex.Group(3)), true, true))
            AddRange(verseLists, range, entryNumber);
    // The expression object is shared by all entries of a build, so it must not keep this entry's
    // text.
    regex.ClearSubject();
}

// Apostrophe and hyphen are not separators, so a word can arrive with them in front: "'tis" is
// indexed as "tis" and "--Lord" as "Lord". Trailing ones are not touched here.
bool IsLeadingWordJunk(QChar c)
{
    return c == u' ' || c == u'\'' || c == u'-' || c == u'\\' || c == u'`';
}

} // namespace

QString VerseRangesToVrlList(const TVerseRangeList &ranges)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(ranges.size()));
    for (const TVerseRange &range : ranges) {
        QString item = QString::number(range.First, 16).toUpper();
        // Single verses get no plus sign, and the distance is last minus first, as ReadVrlItem
        // expects. Ranges 1 to 1 and 31 to 40 give "1,1F+9".
        if (range.Last > range.First)
            item += u'+' + QString::number(static_cast<int64_t>(range.Last) - range.First, 16).toUpper();
        items.append(item);
    }
    return items.join(u',');
}

QString IndexEntryVerseLinks(QString &text, const TLXBibleModule &bible, int32_t entryNumber,
                             TVerseEntryLists &verseLists, std::shared_ptr<IVerseRefStringParser> &parser,
                             std::shared_ptr<ILXUrlBibleLinkRegex> &linkExpression, bool splitVrlRangesByChapter)
{
    if (text.isEmpty())
        return {};
    if (!parser)
        parser = NewVerseRefStringParser(bible, false);
    if (!linkExpression)
        linkExpression = NewUrlBibleLinkRegex();
    QString warnings;
    // Existing vrl tags are read first, so that the tags ConvertScriprefs is about to write are
    // not indexed a second time under the different rules for long ranges. The Bible links are
    // then searched in the rewritten text.
    IndexExistingVrlTags(text, bible, entryNumber, verseLists, splitVrlRangesByChapter, warnings);
    ConvertScriprefs(text, bible, entryNumber, verseLists, *parser, warnings);
    IndexBibleLinks(text, entryNumber, verseLists, *parser, *linkExpression);
    return Trim(warnings);
}

void AddWordOccurrence(const QString &word, int32_t entryNumber, TModuleWordList &wordList)
{
    // The subscript creates an empty list for a new word. As with verses, comparing only the last
    // element relies on entries arriving in ascending order.
    TEntryIndexArray &entries = wordList.Words[word];
    if (entries.empty() || entries.back() != entryNumber)
        entries.push_back(entryNumber);
}

void IndexEntryWords(const QString &text, int32_t entryNumber, TModuleWordList &wordList, bool htmlMode,
                     const TCharSet &separators)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, text, separators, words, false, htmlMode, false);
    for (const QString &found : words) {
        qsizetype start = 0;
        while (start < found.size() && IsLeadingWordJunk(found[start]))
            ++start;
        // Nothing but such characters, as in a free-standing dash "--", is no word.
        if (start == found.size())
            continue;
        const QString word = found.mid(start);
        AddWordOccurrence(word, entryNumber, wordList);
        // Possessives are found by their plain word too ("Moses's", "Moses'").
        const QString plain = WordWithoutPossessive(word);
        if (!plain.isEmpty())
            AddWordOccurrence(plain, entryNumber, wordList);
    }
}
