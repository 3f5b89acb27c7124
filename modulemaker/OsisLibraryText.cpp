// OSIS entries of commentaries, topical dictionaries and lexicons as library module HTML.
#include "modulemaker/OsisLibraryText.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "library/ModuleBuildProcs.h"
#include "modulemaker/OsisTags.h"
#include "modulemaker/StrongsDataWriter.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The order is the numbering: the position plus one is the book number used by the chapter tables,
// so "Gen" is 1 and "Rev" is 66.
const char *const OsisBookIds[BibleBookCount] = {
    "Gen",   "Exod", "Lev",  "Num",  "Deut", "Josh", "Judg",  "Ruth",   "1Sam",   "2Sam",  "1Kgs",
    "2Kgs",  "1Chr", "2Chr", "Ezra", "Neh",  "Esth", "Job",   "Ps",     "Prov",   "Eccl",  "Song",
    "Isa",   "Jer",  "Lam",  "Ezek", "Dan",  "Hos",  "Joel",  "Amos",   "Obad",   "Jonah", "Mic",
    "Nah",   "Hab",  "Zeph", "Hag",  "Zech", "Mal",  "Matt",  "Mark",   "Luke",   "John",  "Acts",
    "Rom",   "1Cor", "2Cor", "Gal",  "Eph",  "Phil", "Col",   "1Thess", "2Thess", "1Tim",  "2Tim",
    "Titus", "Phlm", "Heb",  "Jas",  "1Pet", "2Pet", "1John", "2John",  "3John",  "Jude",  "Rev"};

// Book number 1..66 of an OSIS id, 0 for any other.
int OsisBook(QStringView id)
{
    // Built once at the first call and then shared. The lookup respects case, so an id must be
    // spelled exactly as in the table.
    static const QHash<QString, int> books = [] {
        QHash<QString, int> h;
        for (int b = 0; b < BibleBookCount; ++b)
            h.insert(QString::fromLatin1(OsisBookIds[b]), b + 1);
        return h;
    }();
    return books.value(id.toString(), 0);
}

// The verses of "Book.C" or "Book.C.V"; false when it names no verse.
bool OsisPoint(QStringView point, TVerseRange &range)
{
    // Two parts name a chapter and three a verse: "Gen.2" or "Gen.2.3". A book alone is refused.
    const QList<QStringView> parts = point.split(u'.');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok = false;
    const int chapter = parts[1].toInt(&ok);
    TVerseRange chapterVerses;
    // An unknown book id arrives here as 0, which ChapterVerseRange rejects, so it needs no test
    // of its own.
    if (!ok || !ChapterVerseRange(OsisBook(parts[0]), chapter, chapterVerses))
        return false;
    if (parts.size() == 2) {
        range = chapterVerses;
        return true;
    }
    const int verse = parts[2].toInt(&ok);
    // The verse must lie inside its chapter. Without the upper bound a number too high would
    // silently point into the next chapter.
    if (!ok || verse < 1 || chapterVerses.First + verse - 1 > chapterVerses.Last)
        return false;
    range = {chapterVerses.First + verse - 1, chapterVerses.First + verse - 1};
    return true;
}

// Turns every run of blanks, line breaks and no-break spaces into one blank, also at the ends: "
// a \n b " becomes " a b ". The outer blanks must survive because the neighbouring word may be in
// another element.
QString CollapseBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    if (blank)
        out += u' ';
    return out;
}

// Returns an empty string for a reference that cannot be read. Callers then leave out the closing
// tag too, and the reference stays plain text.
QString VrlOpenTag(const QString &osisRef)
{
    const TVerseRangeList ranges = OsisRefToVerseRanges(osisRef);
    return ranges.empty() ? QString() : QStringLiteral("<vrl:%1>").arg(VerseRangesToVrlList(ranges));
}

// An element open in the output: what closes it, and whether its content is left out or collected.
struct TOpen
{
    // The OSIS name of the element, not the HTML one. Close finds the element to end by it.
    QString Name;
    QString Close;
    // Text inside a block needs no paragraph of its own, and an outermost block ends the paragraph
    // before it.
    bool Block = false;
    // Holds for everything nested inside the element as well, since the writer looks at the whole
    // stack.
    bool Skip = false;
    bool Capture = false;
    // What a collecting element needs when it closes (a link target).
    QString Data = {};
};

// HTML written while OSIS is scanned: open elements on a stack, blanks collapsed, and (for commentaries) text
// outside block elements gathered into paragraphs.
class THtmlWriter
{
public:
    explicit THtmlWriter(bool paragraphs) : FParagraphs(paragraphs) {}

    void Text(QStringView raw)
    {
        // Left-out content is tested first, so text inside a skipped element is not collected
        // either.
        if (Skipping())
            return;
        const QString text = CollapseBlanks(raw);
        if (Capturing()) {
            FCapture += text;
            return;
        }
        if (text.trimmed().isEmpty()) {
            // A blank between elements separates their words; between paragraphs it means nothing.
            const bool inlineText = !FParagraphs || FParagraphOpen || InBlock();
            // Adds at most one blank and none at the very start, so empty space in the source does
            // not pile up in the output.
            if (!text.isEmpty() && !FOut.isEmpty() && !FOut.endsWith(u' ') && inlineText)
                FOut += u' ';
            return;
        }
        // The paragraph is opened only now, when there is real text, so a paragraph break followed
        // by nothing leaves no empty paragraph.
        EnsureParagraph();
        FOut += text;
    }
    // Writes html inside the current paragraph (inline markup).
    void Inline(const QString &html)
    {
        if (Skipping() || html.isEmpty())
            return;
        EnsureParagraph();
        FOut += html;
    }
    void Open(const TOpen &element, const QString &html)
    {
        // A heading or table cannot stand inside a paragraph, so the paragraph ends first. For a
        // row or cell the enclosing table has already done this.
        if (element.Block && !InBlock())
            EndParagraph();
        // Judged before the element is pushed, so its own flags do not hold back its own opening
        // markup, only those of the elements around it.
        if (!Skipping() && !Capturing())
            FOut += html;
        // Pushed even when nothing was written. Otherwise its closing tag could end an outer
        // element of the same name.
        FStack.push_back(element);
    }
    void OpenInline(const TOpen &element, const QString &html)
    {
        // Goes through Inline so that a paragraph is opened first where one is needed, which puts
        // the tag inside it.
        Inline(html);
        FStack.push_back(element);
    }
    // Ends the element name and any element left open inside it; closeCapture receives a collected text.
    void Close(const QString &name, const std::function<QString(const TOpen &, const QString &)> &closeCapture = {})
    {
        // Searches from the innermost element outwards. A closing tag that matches nothing on the
        // stack is ignored.
        for (size_t i = FStack.size(); i-- > 0;) {
            if (FStack[i].Name != name)
                continue;
            // Elements left open inside are closed first, innermost to outermost, so the HTML
            // stays properly nested even when the OSIS is not.
            while (FStack.size() > i) {
                const TOpen element = FStack.back();
                FStack.pop_back();
                if (element.Capture) {
                    // The element is already off the stack, so Inline writes to the output again.
                    // Emptying FCapture keeps this text out of the next collected element.
                    const QString captured = std::exchange(FCapture, QString());
                    if (!Skipping())
                        Inline(closeCapture ? closeCapture(element, captured) : captured);
                } else if (!Skipping() && !Capturing()) {
                    FOut += element.Close;
                }
            }
            return;
        }
    }
    void EndParagraph()
    {
        if (!FParagraphOpen)
            return;
        // A collapsed blank at the end of the last text would otherwise stand before the closing
        // tag.
        while (FOut.endsWith(u' '))
            FOut.chop(1);
        FOut += QStringLiteral("</p>");
        FParagraphOpen = false;
    }
    QString Finish()
    {
        // Closes whatever the source left open. No closeCapture is passed here, so text still
        // being collected comes out as plain text.
        while (!FStack.empty())
            Close(FStack.back().Name);
        EndParagraph();
        QString out = FOut.trimmed();
        // The first text of a paragraph may begin with its collapsed blank, which is written after
        // the tag and removed here.
        out.replace(QStringLiteral("<p> "), QStringLiteral("<p>"));
        return out;
    }
    bool InBlock() const
    {
        return std::any_of(FStack.begin(), FStack.end(), [](const TOpen &e) { return e.Block; });
    }

private:
    bool Skipping() const
    {
        return std::any_of(FStack.begin(), FStack.end(), [](const TOpen &e) { return e.Skip; });
    }
    bool Capturing() const
    {
        return std::any_of(FStack.begin(), FStack.end(), [](const TOpen &e) { return e.Capture; });
    }
    void EnsureParagraph()
    {
        // No paragraph is wanted when the writer does not gather them, when one is open, or inside
        // a block. A title "A" followed by "text" thus becomes "<h4>A</h4><p>text</p>".
        if (!FParagraphs || FParagraphOpen || InBlock())
            return;
        FOut += QStringLiteral("<p>");
        FParagraphOpen = true;
    }

    bool FParagraphs;
    bool FParagraphOpen = false;
    QString FOut;
    QString FCapture;
    std::vector<TOpen> FStack;
};

// Leading and trailing line breaks and blanks say nothing in an entry.
QString TrimBreaks(QString html)
{
    // Repeats because removing a break can uncover blanks and another break: "<br> <br>Text<br>"
    // becomes " <br>Text" after the first pass and "Text" after the second. The third finds
    // nothing to do.
    static const QString br = QStringLiteral("<br>");
    for (bool changed = true; changed;) {
        html = html.trimmed();
        changed = false;
        if (html.startsWith(br)) {
            html.remove(0, br.size());
            changed = true;
        }
        if (html.endsWith(br)) {
            html.chop(br.size());
            changed = true;
        }
    }
    return html;
}

QString StrongsNumberLink(const QString &target, const QString &text, bool hebrew)
{
    bool ok = false;
    // Takes what follows the first colon, or the whole target when there is none. Reading it as a
    // number drops leading zeros, so ":0430" links to 430. Anything that is not a positive number
    // leaves the text unlinked.
    const int number = target.mid(target.indexOf(u':') + 1).toInt(&ok);
    if (!ok || number < 1)
        return text;
    // The link text tells the language: some Greek entries point at Hebrew numbers under a Greek target.
    const QString trimmed = text.trimmed();
    // The lexicon being converted gives the default letter, used for link texts that do not begin
    // with H or G.
    QChar letter = hebrew ? u'H' : u'G';
    if (trimmed.startsWith(u'H') || trimmed.startsWith(u'G'))
        letter = trimmed[0];
    return QStringLiteral("<a href=\"lectrix://strongs/%1%2\">%3</a>").arg(letter).arg(number).arg(text);
}

} // namespace

// Gives the first and last global verse of a chapter. It returns false and leaves range alone when
// the book or chapter does not exist, and that test also guards the table accesses below.
bool ChapterVerseRange(int book, int chapter, TVerseRange &range)
{
    if (book < 1 || book > BibleBookCount || chapter < 1 || chapter > BookChapterCount[book - 1])
        return false;
    // The tables count chapters through the whole Bible from 0, so the chapters of all earlier
    // books are added: chapter 1 of book 2 has the index BookChapterCount[0].
    int index = chapter - 1;
    for (int b = 0; b < book - 1; ++b)
        index += BookChapterCount[b];
    // A chapter begins one after the last verse of the chapter before it. Genesis 1 ends at verse
    // 31 and Genesis 2 has 25 verses, so index 1 gives 32 to 56.
    range = {index == 0 ? 1 : ChapterLastVerses[index - 1] + 1, ChapterLastVerses[index]};
    return true;
}

// Global verses start at 1, so 0 is free to mean that there is no such verse. Genesis 2:3 is 32 +
// 3 - 1 = 34.
int32_t FixedVerseNumber(int book, int chapter, int verse)
{
    TVerseRange range;
    if (!ChapterVerseRange(book, chapter, range) || verse < 1 || range.First + verse - 1 > range.Last)
        return 0;
    return range.First + verse - 1;
}

TVerseRangeList OsisRefToVerseRanges(const QString &osisRef)
{
    // Without a hyphen the list has one point, which is then both first and last: "Gen.2" gives
    // its whole chapter. "Gen.1-Gen.2" runs from the start of one chapter to the end of the other.
    const QStringList points = osisRef.split(u'-');
    if (points.isEmpty() || points.size() > 2)
        return {};
    TVerseRange first, last;
    // A range whose end lies before its start is refused, not turned round. The result is either
    // empty or exactly one range.
    if (!OsisPoint(points.first(), first) || !OsisPoint(points.last(), last) || last.Last < first.First)
        return {};
    return {{first.First, last.Last}};
}

QString OsisLinkEncode(const QString &text)
{
    // Punctuation that stays as it is in a link. The percent sign is absent and so becomes "%25",
    // which keeps it apart from the escapes written here.
    static const QString kept = QStringLiteral("-$&=?@_.+!*'(),:/#|][");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // A plain quotation mark would end the href attribute the title is put into. Other ASCII
        // characters outside the kept set become two capital hexadecimal digits, so "A B" gives
        // "A%20B".
        if (code == u'"')
            out += QStringLiteral("[q]");
        else if (code == 0x00A0)
            out += QStringLiteral("%20");
        else if (code > 126 || c.isLetterOrNumber() || kept.contains(c))
            out += c;
        else
            out += QStringLiteral("%%1").arg(static_cast<int>(code), 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

// Looks for one character outside tags that is not blank: "<p> </p>" has none. MhccModule uses
// this to drop entries that hold markup alone.
bool HtmlHasText(const QString &html)
{
    bool inTag = false;
    for (const QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag && !c.isSpace())
            return true;
    }
    return false;
}

QString MhccEntryToHtml(const QString &osis)
{
    // Commentary text stands loose between milestones, so the writer has to form the paragraphs
    // itself.
    THtmlWriter html(true);
    ScanOsis(
        osis, [&](QStringView text) { html.Text(text); },
        [&](const TOsisTag &tag) {
            const QString type = tag.Attribute(u"type");
            if (tag.Closing) {
                html.Close(tag.Name);
                return;
            }
            // The export marks paragraphs with empty div elements instead of enclosing them. Such
            // a mark only ends the current paragraph, and the next text opens a new one.
            if (tag.SelfClosing) {
                if (tag.Name == u"div" && (type == u"x-p" || type == u"introduction"))
                    html.EndParagraph();
                return;
            }
            if (tag.Name == u"title") {
                // Main and x-ms titles are one heading level above all others. The level is also
                // kept in the closing markup, because the closing tag is handled by name alone.
                const QString level = type == u"main" || type == u"x-ms" ? QStringLiteral("h3") : QStringLiteral("h4");
                html.Open({tag.Name, QStringLiteral("</%1>").arg(level), true}, QStringLiteral("<%1>").arg(level));
            } else if (tag.Name == u"table") {
                html.Open({tag.Name, QStringLiteral("</table>"), true}, QStringLiteral("<table>"));
            } else if (tag.Name == u"row") {
                html.Open({tag.Name, QStringLiteral("</tr>"), true}, QStringLiteral("<tr>"));
            } else if (tag.Name == u"cell") {
                html.Open({tag.Name, QStringLiteral("</td>"), true}, QStringLiteral("<td>"));
            } else if (tag.Name == u"hi" && type == u"bold") {
                html.OpenInline({tag.Name, QStringLiteral("</b>")}, QStringLiteral("<b>"));
            } else if (tag.Name == u"reference") {
                const QString vrl = VrlOpenTag(tag.Attribute(u"osisRef"));
                html.OpenInline({tag.Name, vrl.isEmpty() ? QString() : QStringLiteral("</vrl>")}, vrl);
            } else {
                // Elements without a counterpart add no markup, but their text is kept and they go
                // on the stack so that their closing tags find them.
                html.Open({tag.Name, QString()}, QString());
            }
        });
    QString out = html.Finish();
    out.remove(QStringLiteral("<p></p>"));
    return out;
}

QString NaveEntryToHtml(const QString &osis, const std::function<QString(const QString &target)> &topicTitle)
{
    // Topics are built from lists and line breaks, so no paragraphs are formed and text outside a
    // list stands bare.
    THtmlWriter html(false);
    ScanOsis(
        osis, [&](QStringView text) { html.Text(text); },
        [&](const TOsisTag &tag) {
            if (tag.Closing) {
                html.Close(tag.Name);
                return;
            }
            if (tag.SelfClosing) {
                if (tag.Name == u"lb")
                    html.Inline(QStringLiteral("<br>"));
                return;
            }
            if (tag.Name == u"list") {
                html.Open({tag.Name, QStringLiteral("</ul>")}, QStringLiteral("<ul>"));
            } else if (tag.Name == u"item") {
                html.Open({tag.Name, QStringLiteral("</li>")}, QStringLiteral("<li>"));
            } else if (tag.Name == u"ref" && tag.HasAttribute(u"osisRef")) {
                const QString vrl = VrlOpenTag(tag.Attribute(u"osisRef"));
                html.OpenInline({tag.Name, vrl.isEmpty() ? QString() : QStringLiteral("</vrl>")}, vrl);
            } else if (tag.Name == u"ref" && tag.Attribute(u"target").startsWith(u"Nave:")) {
                // Drops the five characters of "Nave:" and asks for the existing title. Without a
                // resolver, or when it finds nothing, the reference keeps its text and gets no
                // link.
                const QString title = topicTitle ? topicTitle(tag.Attribute(u"target").mid(5)) : QString();
                if (title.isEmpty())
                    html.Open({tag.Name, QString()}, QString());
                else
                    html.OpenInline({tag.Name, QStringLiteral("</a>")},
                                    QStringLiteral("<a href=\"lectrix://book+Nave/%1\">").arg(OsisLinkEncode(title)));
            } else {
                html.Open({tag.Name, QString()}, QString());
            }
        });
    // Trimmed after Finish, when all elements are closed and breaks at either end of the entry can
    // be seen.
    return TrimBreaks(html.Finish());
}

QStringList StrongsLexiconEntryLines(const QString &osis, bool hebrew)
{
    const TStrongsForms forms = ParseStrongsEntry(osis, hebrew);
    // Stays empty when the entry has no word. The result still has three lines, so the definition
    // keeps its place.
    QString headword;
    if (!forms.Word.isEmpty())
        headword = QStringLiteral("<span class=\"%1\">%2</span> %3 <i>%4</i>")
                       .arg(hebrew ? QStringLiteral("lxunicodehebrew") : QStringLiteral("lxunicodegreek"), forms.Word,
                            forms.Translit, forms.Pron);
    // The headword's elements are left out of the definition: the first plain orth, the first transliteration,
    // the first pronunciation and every writing form.
    bool wordSeen = false, translitSeen = false, pronSeen = false;
    THtmlWriter html(false);
    ScanOsis(
        osis, [&](QStringView text) { html.Text(text); },
        [&](const TOsisTag &tag) {
            if (tag.Closing) {
                // Called for elements that collect their text, which here are the references to
                // Strong's numbers. ref.Data holds the target stored when the element was opened.
                html.Close(tag.Name, [&](const TOpen &ref, const QString &text) {
                    return StrongsNumberLink(ref.Data, text, hebrew);
                });
                return;
            }
            const QString type = tag.Attribute(u"type");
            const QString rend = tag.Attribute(u"rend");
            if (tag.SelfClosing) {
                if (tag.Name == u"lb")
                    html.Inline(QStringLiteral("<br>"));
                return;
            }
            bool skip = false;
            if (tag.Name == u"orth") {
                // Transliterations and plain word forms each have their own flag, so the first of
                // one kind does not use up the turn of the other.
                bool &seen = type == u"trans" ? translitSeen : wordSeen;
                // Any typed form other than a transliteration is always left out. For the rest
                // only the first is: of two plain orth elements the second stays in the
                // definition.
                skip = type == u"writing" || (type != u"trans" && !type.isEmpty()) || !seen;
                // A typed form must not set the flag, or the plain word following it would count
                // as the second one and appear again in the definition.
                if (type.isEmpty() || type == u"trans")
                    seen = true;
            } else if (tag.Name == u"pron") {
                // The first pronunciation is already in the headword. Later ones fall through to
                // the branch below that sets them in italics.
                skip = !pronSeen;
                pronSeen = true;
            }
            if (skip) {
                html.Open({tag.Name, QString(), false, true}, QString());
            } else if (tag.Name == u"ref" && tag.Attribute(u"target").startsWith(u"Strongs")) {
                // The text is collected because the letter of the link depends on it, so the
                // opening tag cannot be written before the closing one is reached.
                html.Open({tag.Name, QString(), false, false, true, tag.Attribute(u"target")}, QString());
            } else if (tag.Name == u"ref" && tag.HasAttribute(u"osisRef")) {
                const QString vrl = VrlOpenTag(tag.Attribute(u"osisRef"));
                html.OpenInline({tag.Name, vrl.isEmpty() ? QString() : QStringLiteral("</vrl>")}, vrl);
            } else if ((tag.Name == u"hi" && rend == u"italic") || tag.Name == u"foreign" || tag.Name == u"pron") {
                html.OpenInline({tag.Name, QStringLiteral("</i>")}, QStringLiteral("<i>"));
            } else if (tag.Name == u"hi" && rend == u"bold") {
                html.OpenInline({tag.Name, QStringLiteral("</b>")}, QStringLiteral("<b>"));
            } else {
                html.Open({tag.Name, QString()}, QString());
            }
        });
    // The marker has a line of its own between the headword and the definition, and it is written
    // even when one of them is empty.
    return {headword, QStringLiteral("<!--DEFINITIONBEGIN-->"), TrimBreaks(html.Finish())};
}
