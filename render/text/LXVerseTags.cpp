// Verse-reference tags: list decoding, linked display text, expansion, tagging of references, the editor's hash
// form, and stripping or blanking of tags. Every operation builds its result in one pass.
#include "render/text/LXVerseTags.h"

#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/text/PerlRegEx.h"
#include "library/LXModules.h"
#include "library/ModuleBuildProcs.h"
#include "platform/SysUtils.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"

#include <algorithm>
#include <vector>

namespace {

const QString OpenTag = QStringLiteral("<vrl:");
const QString CloseTag = QStringLiteral("</vrl>");

// One item of a list as read: First and Last in 64 bits, so no sum can wrap.
struct TVrlItem
{
    bool Valid = false;
    int64_t First = 0;
    int64_t Last = 0;
    // First + distance passed the limit, so the item was cut back to its first verse.
    bool CutBack = false;
};

// A hexadecimal number of one to eight significant digits (leading zeros allowed); false for anything else.
bool ReadHex(QStringView text, int64_t &value)
{
    if (text.isEmpty())
        return false;
    int64_t result = 0;
    for (QChar c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        result = result * 16 + digit;
        if (result > 0xFFFFFFFFll)
            return false;
    }
    // The stored numbers are 32-bit integers: "FFFFFFFF" reads as -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(result));
    return true;
}

TVrlItem ReadItem(QStringView item, int64_t limit)
{
    TVrlItem result;
    const qsizetype plus = item.indexOf(u'+');
    int64_t delta = 0;
    if (!ReadHex(plus < 0 ? item : item.left(plus), result.First))
        return result;
    if (plus >= 0 && !ReadHex(item.mid(plus + 1).left(4), delta))
        return result;
    result.Valid = true;
    result.Last = result.First + delta;
    if (result.Last > limit) {
        result.Last = result.First;
        result.CutBack = true;
    }
    return result;
}

// The items of a list: each comma ends one, an empty final item after the last comma is left out.
QStringList SplitItems(const QString &list)
{
    QStringList items = list.split(u',');
    if (items.size() > 1 && items.back().isEmpty())
        items.removeLast();
    return items;
}

int32_t ReferenceVerseCount()
{
    return ReferenceBible != nullptr ? ReferenceBible->NumberOfVerses() : BibleVerseCount;
}

QString BookTitle(const TLXBibleModule &bible, int32_t book)
{
    return EscapeHTMLText(PreferFullBookNamesLinks ? bible.GetLongBookTitleForRef(book)
                                                   : bible.GetShortBookTitle(book));
}

// Book, chapter and verse of a global verse.
// Builds the display text of one list item after item, keeping the previous item's book and chapter.
class TLinkedListWriter
{
public:
    explicit TLinkedListWriter(const TLXBibleModule &bible) : FBible(bible) {}

    // The item's visible text and the separator that goes before it.
    void Item(int32_t first, int32_t last, QString &separator, QString &text)
    {
        const TLXVerseReference a = FBible.Reference(first);
        const TLXVerseReference b = FBible.Reference(last);
        if (WholeChapters(first, last, a, b))
            WholeChapterItem(a, b, separator, text);
        else
            VerseItem(first, last, a, b, separator, text);
    }

    bool HasText = false;

private:
    bool WholeChapters(int32_t first, int32_t last, const TLXVerseReference &a, const TLXVerseReference &b) const
    {
        return a.Verse == 1 && last == FBible.GetVerseNum(b.Book, b.Chapter, 255) && last >= first &&
               !FBible.GetBookIsSingleChapter(a.Book) && !FBible.GetBookIsSingleChapter(b.Book);
    }

    void VerseItem(int32_t first, int32_t last, const TLXVerseReference &a, const TLXVerseReference &b,
                   QString &separator, QString &text)
    {
        if (a.Book == FPrevBook && a.Chapter == FPrevChapter) {
            separator = HasText ? QStringLiteral(",") : QString();
            text = QString::number(a.Verse);
        } else if (a.Book == FPrevBook) {
            separator = HasText ? QStringLiteral("; ") : QString();
            text = QStringLiteral("%1:%2").arg(a.Chapter).arg(a.Verse);
        } else {
            separator = HasText ? QStringLiteral("; ") : QString();
            text = QStringLiteral("<b>") + BookTitle(FBible, a.Book) + QStringLiteral("</b> ");
            text += FBible.GetBookIsSingleChapter(a.Book) ? QString::number(a.Verse)
                                                          : QStringLiteral("%1:%2").arg(a.Chapter).arg(a.Verse);
        }
        if (last != first) {
            text += u'-';
            if (b.Book == a.Book && b.Chapter == a.Chapter)
                text += QString::number(b.Verse);
            else if (b.Book == a.Book)
                text += QStringLiteral("%1:%2").arg(b.Chapter).arg(b.Verse);
            else if (FBible.GetBookIsSingleChapter(b.Book))
                text += BookTitle(FBible, b.Book) + QStringLiteral(" %1").arg(b.Verse);
            else
                text += BookTitle(FBible, b.Book) + QStringLiteral(" %1:%2").arg(b.Chapter).arg(b.Verse);
        }
        FPrevBook = a.Book;
        FPrevChapter = a.Chapter;
    }

    void WholeChapterItem(const TLXVerseReference &a, const TLXVerseReference &b, QString &separator, QString &text)
    {
        separator = HasText ? QStringLiteral("; ") : QString();
        text.clear();
        if (a.Book != FPrevBook)
            text = QStringLiteral("<b>") + BookTitle(FBible, a.Book) + QStringLiteral("</b> ");
        if (b.Chapter == a.Chapter && b.Book == a.Book)
            text += QString::number(a.Chapter);
        else if (b.Book == a.Book)
            text += QStringLiteral("%1-%2").arg(a.Chapter).arg(b.Chapter);
        else
            text +=
                QStringLiteral("%1-").arg(a.Chapter) + BookTitle(FBible, b.Book) + QStringLiteral(" %1").arg(b.Chapter);
        FPrevBook = a.Book;
        // A following verse item of the same book starts with "; " and a chapter and verse.
        FPrevChapter = 0;
    }

    const TLXBibleModule &FBible;
    int32_t FPrevBook = -1;
    int32_t FPrevChapter = -1;
};

bool Overlaps(int64_t first, int64_t last, int32_t low, int32_t high)
{
    return (low >= first && low <= last) || (high >= first && high <= last) || (first >= low && first <= high) ||
           (last >= low && last <= high);
}

// Where a vrl tag goes or a slash becomes a marker in MarkVerseRefsInHTML.
struct TEdit
{
    qsizetype Position = 0;
    // Characters replaced at Position (0 or 1).
    qsizetype Replaced = 0;
    QString Text;
};

QString ApplyEdits(const QString &text, std::vector<TEdit> &edits)
{
    std::stable_sort(edits.begin(), edits.end(),
                     [](const TEdit &a, const TEdit &b) { return a.Position < b.Position; });
    QString out;
    out.reserve(text.size() + static_cast<qsizetype>(edits.size()) * 16);
    qsizetype from = 0;
    for (const TEdit &edit : edits) {
        if (edit.Position < from)
            continue;
        out += QStringView(text).mid(from, edit.Position - from);
        out += edit.Text;
        from = edit.Position + edit.Replaced;
    }
    out += QStringView(text).mid(from);
    return out;
}

// StripVRLTags and VRLTagsToScripRef: openings replaced by OpenReplacement, closings by CloseReplacement.
QString ReplaceVRLTags(const QString &html, const QString &openReplacement, const QString &closeReplacement)
{
    QString withoutOpenings;
    withoutOpenings.reserve(html.size());
    qsizetype from = 0;
    for (qsizetype open = html.indexOf(OpenTag); open >= 0; open = html.indexOf(OpenTag, from)) {
        const qsizetype end = html.indexOf(u'>', open + OpenTag.size());
        if (end < 0)
            break;
        withoutOpenings += QStringView(html).mid(from, open - from);
        withoutOpenings += openReplacement;
        from = end + 1;
    }
    withoutOpenings += QStringView(html).mid(from);

    QString out;
    out.reserve(withoutOpenings.size());
    from = 0;
    for (qsizetype close = withoutOpenings.indexOf(CloseTag); close >= 0;
         close = withoutOpenings.indexOf(CloseTag, from)) {
        out += QStringView(withoutOpenings).mid(from, close - from);
        out += closeReplacement;
        from = close + CloseTag.size();
    }
    out += QStringView(withoutOpenings).mid(from);
    return out;
}

void BlankPattern(QString &html, const QString &pattern)
{
    for (qsizetype at = html.indexOf(pattern); at >= 0; at = html.indexOf(pattern, at)) {
        qsizetype end = at + pattern.size();
        while (end < html.size() && html[end] != u'>' && html[end] != u'<')
            ++end;
        if (end >= html.size() || html[end] == u'<')
            return;
        for (qsizetype i = at; i <= end; ++i)
            html[i] = u' ';
        at = end + 1;
    }
}

QString LinkForm(QString refs)
{
    refs.remove(u'.');
    refs.remove(u' ');
    refs.replace(u':', u'.');
    return refs;
}

} // namespace

QString MakeVRLTag(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    return OpenTag + VerseRangesToVrlList(ranges) + u'>' + bible.ReadableVerseRefs(ranges, false, false, false, true) +
           CloseTag;
}

TVerseRangeList DecodeVRLList(const QString &list)
{
    const int64_t count = ReferenceVerseCount();
    TVerseRangeList ranges;
    for (const QString &item : SplitItems(list)) {
        const TVrlItem read = ReadItem(item, count);
        if (!read.Valid)
            return {};
        if (read.First < 1 || read.First > count)
            continue;
        ranges.push_back({static_cast<int32_t>(read.First), static_cast<int32_t>(read.Last)});
    }
    return ranges;
}

TVerseList DecodeVRLVerseList(const QString &list)
{
    TVerseList verses;
    for (const TVerseRange &range : DecodeVRLList(list))
        for (int32_t verse = range.First; verse <= range.Last; ++verse)
            verses.push_back(static_cast<uint16_t>(verse));
    return verses;
}

QString VRLListToLinkedHTML(const QString &list, const TLXBibleModule &bible, bool &found,
                            const QString &highlightClass, int32_t highlightFirst, int32_t highlightLast,
                            QBitArray *bits, QStringList *items)
{
    QStringList localItems;
    QStringList &itemList = items != nullptr ? *items : localItems;
    itemList = SplitItems(list);
    TVerseRangeList shown;
    TLinkedListWriter writer(bible);
    QString out;
    const bool highlight = highlightFirst > 0 && highlightLast <= bible.NumberOfVerses();
    for (QString &item : itemList) {
        const TVrlItem read = ReadItem(item, BibleVerseCount);
        if (!read.Valid || read.First < 1 || read.First > BibleVerseCount)
            continue;
        if (read.CutBack)
            item = item.left(item.indexOf(u'+'));
        const auto first = static_cast<int32_t>(read.First);
        const auto last = static_cast<int32_t>(read.Last);
        shown.push_back({first, last});
        QString separator;
        QString text;
        writer.Item(first, last, separator, text);
        if (bits != nullptr)
            for (int32_t verse = first; verse <= last && verse <= bits->size(); ++verse)
                bits->setBit(verse - 1);
        if (highlight && Overlaps(first, last, highlightFirst, highlightLast)) {
            text.remove(QStringLiteral("<b>"));
            text.remove(QStringLiteral("</b>"));
            text = QStringLiteral("<span class=\"%1\" id=\"%2\">%3</span>")
                       .arg(EscapeHTMLText(highlightClass), KeyHighlightID(0xFFFF), text);
        }
        out += separator;
        if (LinkMultipleVerses)
            out += text;
        else
            out += QStringLiteral("<a href=\"%1bible/%2\">%3</a>")
                       .arg(QLatin1String(LectrixLinkPrefix), LinkEncode(LinkVerseRefs(first, last, bible)), text);
        writer.HasText = true;
    }
    found = true;
    if (LinkMultipleVerses && !shown.empty())
        out = QStringLiteral("<a href=\"%1verselist/%2\">%3</a>")
                  .arg(QLatin1String(LectrixLinkPrefix), LinkEncode(LinkVerseRefs(shown, bible)), out);
    return out;
}

QString ExpandVRLTags(const QString &html, const TLXBibleModule &bible, const TLXCancelCounter *cancelCounter)
{
    QString out;
    out.reserve(html.size() + html.size() / 2);
    QStringList items;
    bool found = false;
    qsizetype from = 0;
    for (qsizetype open = html.indexOf(OpenTag); open >= 0 && !IsCancelled(cancelCounter);
         open = html.indexOf(OpenTag, from)) {
        const qsizetype close = html.indexOf(CloseTag, open + OpenTag.size());
        const qsizetype end = html.indexOf(u'>', open);
        if (close < 0 || end < 0 || end > close)
            break;
        out += QStringView(html).mid(from, open - from);
        const QString list = html.mid(open + OpenTag.size(), end - open - OpenTag.size());
        if (!list.isEmpty())
            out += VRLListToLinkedHTML(list, bible, found, QString(), 0, 0, nullptr, &items);
        from = close + CloseTag.size();
    }
    out += QStringView(html).mid(from);
    return out;
}

QString LinkVerseRefs(int32_t verse, const TLXBibleModule &bible)
{
    return LinkForm(bible.ReadableVerseRef(verse, false, false));
}

QString LinkVerseRefs(int32_t firstVerse, int32_t lastVerse, const TLXBibleModule &bible)
{
    return LinkForm(bible.ReadableVerseRefs(firstVerse, lastVerse, false, false, false));
}

QString LinkVerseRefs(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    return LinkForm(bible.ReadableVerseRefs(ranges, false, false, false, false));
}

std::unique_ptr<TVerseLinkRegex> CreateHTMLVerseParser()
{
    if (ReferenceBible == nullptr)
        return nullptr;
    return std::make_unique<TVerseLinkRegex>(*ReferenceBible, false, EditorVerseParseExclusionList.Items(), false,
                                             false, false, EditorRomanNumeralParse);
}

QString MarkVerseRefsInHTML(const QString &html, TVerseLinkRegex &parser)
{
    QString text = html;
    text.replace(QStringLiteral("<br/>"), QStringLiteral("<br />"));
    QByteArray reduced = ToParseTextEx(text, text.size(), true, '~');
    parser.FilterOutHTML(reduced);
    const int count = parser.ParseFullAndPartialLow(reduced, true);
    text += u' ';
    const qsizetype length = text.size();
    const auto at = [&](qsizetype i) { return i >= 0 && i < length ? text[i] : QChar(); };
    const QString marker = QLatin1String(EditorNoParseMarker);
    std::vector<TEdit> edits;
    for (int i = 0; i < count; ++i) {
        const TVerseLinkParseNode node = parser.GetParseNode(i);
        const qsizetype start = node.StartPos - 1;
        const qsizetype end = node.EndPos - 1;
        if (start < 0 || end < start || end >= length)
            continue;
        const QChar before = at(start - 1);
        const QChar after = at(end + 1);
        if (before == u'/' && after == u'/') {
            edits.push_back({start - 1, 1, marker});
            edits.push_back({end + 1, 1, marker});
        } else if (before == u'/' && after == u'.' && at(end + 2) == u'/') {
            edits.push_back({start - 1, 1, marker});
            edits.push_back({end + 2, 1, marker});
        } else {
            const qsizetype openAt = before == u'#' || before == u'|' ? start - 1 : start;
            const qsizetype closeAt = after == u'#' || after == u'|' ? end + 2 : end + 1;
            edits.push_back({openAt, 0, OpenTag + VerseRangesToVrlList(node.VerseRangeList) + u'>'});
            edits.push_back({closeAt, 0, CloseTag});
        }
    }
    parser.Clear();
    return Trim(ApplyEdits(text, edits));
}

void VerseLinksToHashRefs(QString &html)
{
    if (ReferenceBible == nullptr)
        return;
    static const QByteArray pattern = QByteArrayLiteral(R"(<a +href=["']?vrl?:([^"'>\r\n]*)["']?[^>]*>.*?</a>)");
    TPerlRegEx regex(pattern, true);
    const QByteArray subject = html.toUtf8();
    regex.SetSubject(subject);
    QByteArray out;
    qsizetype from = 0;
    bool changed = false;
    for (bool found = regex.Match(); found; found = regex.MatchAgain()) {
        const TVerseRangeList ranges = DecodeVRLList(QString::fromUtf8(regex.Group(1)));
        if (ranges.empty())
            continue;
        out += subject.mid(from, regex.MatchedOffset() - from);
        out += '#' + ReferenceBible->ReadableVerseRefs(ranges, false, false, true, true).toUtf8() + '#';
        from = regex.MatchedOffset() + regex.MatchedLength();
        changed = true;
    }
    if (!changed)
        return;
    out += subject.mid(from);
    html = QString::fromUtf8(out);
}

QString StripVRLTags(const QString &html)
{
    return ReplaceVRLTags(html, QString(), QString());
}

QString VRLTagsToScripRef(const QString &html)
{
    return ReplaceVRLTags(html, QStringLiteral("<scripref>"), QStringLiteral("</scripref>"));
}

void BlankVRLTags(QString &html)
{
    BlankPattern(html, OpenTag);
    BlankPattern(html, QStringLiteral("</vrl"));
}
