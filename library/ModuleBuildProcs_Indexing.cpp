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

const QString ScriprefOpen = QStringLiteral("<scripref>");
const QString ScriprefClose = QStringLiteral("</scripref>");

void AddVerse(TVerseEntryLists &VerseLists, int32_t Verse, int32_t EntryNumber)
{
    if (Verse < 1 || Verse > BibleVerseCount || static_cast<size_t>(Verse) > VerseLists.size())
        return;
    TEntryIndexArray &list = VerseLists[static_cast<size_t>(Verse - 1)];
    if (list.empty() || list.back() != EntryNumber)
        list.push_back(EntryNumber);
}

void AddRange(TVerseEntryLists &VerseLists, const TVerseRange &Range, int32_t EntryNumber)
{
    for (int32_t verse = std::max(Range.First, 1); verse <= std::min(Range.Last, BibleVerseCount); ++verse)
        AddVerse(VerseLists, verse, EntryNumber);
}

// A run of 1..MaxDigits hexadecimal digits and nothing else.
bool ReadHex(QStringView Text, qsizetype MaxDigits, int64_t &Value)
{
    if (Text.isEmpty() || Text.size() > MaxDigits)
        return false;
    Value = 0;
    for (const QChar c : Text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        Value = Value * 16 + digit;
    }
    return true;
}

// One item "F" or "F+D" of a vrl list: the range it names, or false when it is not hexadecimal.
bool ReadVrlItem(QStringView Item, int64_t &First, int64_t &Last)
{
    const qsizetype plus = Item.indexOf(u'+');
    if (!ReadHex(plus < 0 ? Item : Item.left(plus), MaxVerseDigits, First))
        return false;
    int64_t distance = 0;
    if (plus >= 0 && !ReadHex(Item.mid(plus + 1, MaxDistanceDigits), MaxDistanceDigits, distance))
        return false;
    Last = First + distance;
    if (Last > BibleVerseCount)
        Last = First;
    return true;
}

void IndexVrlRange(const TLXBibleModule &Bible, TVerseEntryLists &VerseLists, int32_t EntryNumber, int32_t First,
                   int32_t Last, bool SplitVrlRangesByChapter)
{
    if (!SplitVrlRangesByChapter) {
        AddRange(VerseLists, {First, Last - First > LongestIndexedSpan ? First : Last}, EntryNumber);
        return;
    }
    for (const TVerseRange &piece : SplitVerseRangesByChapter(MakeVerseRangeList(First, Last), Bible))
        AddRange(VerseLists, VerseRangeIsPartialChapter(piece, Bible) ? piece : TVerseRange{piece.First, piece.First},
                 EntryNumber);
}

// The vrl tags already in the text; items that are not hexadecimal are skipped and reported.
void IndexExistingVrlTags(const QString &Text, const TLXBibleModule &Bible, int32_t EntryNumber,
                          TVerseEntryLists &VerseLists, bool SplitVrlRangesByChapter, QString &Warnings)
{
    qsizetype pos = 0;
    while ((pos = Text.indexOf(u"<vrl:", pos)) >= 0) {
        const qsizetype listStart = pos + 5;
        const qsizetype listEnd = Text.indexOf(u'>', listStart);
        if (listEnd < 0)
            return;
        const QStringView list = QStringView(Text).mid(listStart, listEnd - listStart);
        for (const QStringView item : list.split(u',')) {
            int64_t first = 0, last = 0;
            if (!ReadVrlItem(item, first, last)) {
                Warnings += QStringLiteral("\"%1\" is not a valid verse tag item. ").arg(item);
                continue;
            }
            if (first >= 1 && last <= BibleVerseCount)
                IndexVrlRange(Bible, VerseLists, EntryNumber, static_cast<int32_t>(first), static_cast<int32_t>(last),
                              SplitVrlRangesByChapter);
        }
        pos = listEnd + 1;
    }
}

QString CleanScriprefText(const QString &Inner)
{
    QString text = Trim(Inner);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(QStringLiteral(": "), QStringLiteral(":"));
    return text;
}

// Rewrites <scripref> elements as vrl tags and indexes their verses; false when the tags are unbalanced.
void ConvertScriprefs(QString &Text, const TLXBibleModule &Bible, int32_t EntryNumber, TVerseEntryLists &VerseLists,
                      IVerseRefStringParser &Parser, QString &Warnings)
{
    Text.replace(ScriprefOpen, ScriprefOpen, Qt::CaseInsensitive);
    Text.replace(ScriprefClose, ScriprefClose, Qt::CaseInsensitive);
    qsizetype pos = 0;
    while ((pos = Text.indexOf(ScriprefOpen, pos)) >= 0) {
        const qsizetype innerStart = pos + ScriprefOpen.size();
        const qsizetype close = Text.indexOf(ScriprefClose, innerStart);
        if (close < 0) {
            Warnings += QStringLiteral("Unbalanced <scripref> </scripref> tags. Verse link parsing aborted for this "
                                       "entry. ");
            return;
        }
        const qsizetype elementLength = close + ScriprefClose.size() - pos;
        const QString inner = Text.mid(innerStart, close - innerStart);
        const QString reference = CleanScriprefText(inner);
        const TVerseRangeList ranges = Parser.ParseString(reference, true, true);
        if (ranges.empty()) {
            Warnings += QStringLiteral("\"%1\" is not a valid verse reference string. ").arg(reference);
            Text.replace(pos, elementLength, inner);
            pos += inner.size();
            continue;
        }
        for (const TVerseRange &range : ranges) {
            if (range.Last - range.First > LongestIndexedSpan) {
                Warnings += QStringLiteral("\"%1\" contains a reference spanning over %2 verses. ")
                                .arg(reference)
                                .arg(LongestIndexedSpan);
                AddVerse(VerseLists, range.First, EntryNumber);
            } else {
                AddRange(VerseLists, range, EntryNumber);
            }
        }
        const QString tag =
            QStringLiteral("<vrl:%1>%2</vrl>")
                .arg(VerseRangesToVrlList(ranges), Bible.ReadableVerseRefs(ranges, false, false, true, false));
        Text.replace(pos, elementLength, tag);
        pos += tag.size();
    }
}

void IndexBibleLinks(const QString &Text, int32_t EntryNumber, TVerseEntryLists &VerseLists,
                     IVerseRefStringParser &Parser, ILXUrlBibleLinkRegex &LinkExpression)
{
    TPerlRegEx &regex = LinkExpression.RegexObj();
    regex.SetSubject(ToParseTextEx(Text, Text.size(), true, '~'));
    for (bool found = regex.Match(); found; found = regex.MatchAgain())
        for (const TVerseRange &range : Parser.ParseString(QString::fromLatin1(regex.Group(3)), true, true))
            AddRange(VerseLists, range, EntryNumber);
    regex.ClearSubject();
}

bool IsLeadingWordJunk(QChar c)
{
    return c == u' ' || c == u'\'' || c == u'-' || c == u'\\' || c == u'`';
}

} // namespace

QString VerseRangesToVrlList(const TVerseRangeList &Ranges)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(Ranges.size()));
    for (const TVerseRange &range : Ranges) {
        QString item = QString::number(range.First, 16).toUpper();
        if (range.Last > range.First)
            item += u'+' + QString::number(static_cast<int64_t>(range.Last) - range.First, 16).toUpper();
        items.append(item);
    }
    return items.join(u',');
}

QString IndexEntryVerseLinks(QString &Text, const TLXBibleModule &Bible, int32_t EntryNumber,
                             TVerseEntryLists &VerseLists, std::shared_ptr<IVerseRefStringParser> &Parser,
                             std::shared_ptr<ILXUrlBibleLinkRegex> &LinkExpression, bool SplitVrlRangesByChapter)
{
    if (Text.isEmpty())
        return {};
    if (!Parser)
        Parser = NewVerseRefStringParser(Bible, false);
    if (!LinkExpression)
        LinkExpression = NewUrlBibleLinkRegex();
    QString warnings;
    IndexExistingVrlTags(Text, Bible, EntryNumber, VerseLists, SplitVrlRangesByChapter, warnings);
    ConvertScriprefs(Text, Bible, EntryNumber, VerseLists, *Parser, warnings);
    IndexBibleLinks(Text, EntryNumber, VerseLists, *Parser, *LinkExpression);
    return Trim(warnings);
}

void AddWordOccurrence(const QString &Word, int32_t EntryNumber, TModuleWordList &WordList)
{
    TEntryIndexArray &entries = WordList.Words[Word];
    if (entries.empty() || entries.back() != EntryNumber)
        entries.push_back(EntryNumber);
}

void IndexEntryWords(const QString &Text, int32_t EntryNumber, TModuleWordList &WordList, bool HTMLMode,
                     const TCharSet &Separators)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, Text, Separators, words, false, HTMLMode, false);
    for (const QString &found : words) {
        qsizetype start = 0;
        while (start < found.size() && IsLeadingWordJunk(found[start]))
            ++start;
        if (start == found.size())
            continue;
        const QString word = found.mid(start);
        AddWordOccurrence(word, EntryNumber, WordList);
        // Possessives are found by their plain word too ("Moses's", "Moses'").
        const QString plain = WordWithoutPossessive(word);
        if (!plain.isEmpty())
            AddWordOccurrence(plain, EntryNumber, WordList);
    }
}
