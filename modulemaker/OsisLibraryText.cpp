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

const char *const OsisBookIds[BibleBookCount] = {
    "Gen",   "Exod", "Lev",  "Num",  "Deut", "Josh", "Judg",  "Ruth",   "1Sam",   "2Sam",  "1Kgs",
    "2Kgs",  "1Chr", "2Chr", "Ezra", "Neh",  "Esth", "Job",   "Ps",     "Prov",   "Eccl",  "Song",
    "Isa",   "Jer",  "Lam",  "Ezek", "Dan",  "Hos",  "Joel",  "Amos",   "Obad",   "Jonah", "Mic",
    "Nah",   "Hab",  "Zeph", "Hag",  "Zech", "Mal",  "Matt",  "Mark",   "Luke",   "John",  "Acts",
    "Rom",   "1Cor", "2Cor", "Gal",  "Eph",  "Phil", "Col",   "1Thess", "2Thess", "1Tim",  "2Tim",
    "Titus", "Phlm", "Heb",  "Jas",  "1Pet", "2Pet", "1John", "2John",  "3John",  "Jude",  "Rev"};

// Book number 1..66 of an OSIS id, 0 for any other.
int OsisBook(QStringView Id)
{
    static const QHash<QString, int> books = [] {
        QHash<QString, int> h;
        for (int b = 0; b < BibleBookCount; ++b)
            h.insert(QString::fromLatin1(OsisBookIds[b]), b + 1);
        return h;
    }();
    return books.value(Id.toString(), 0);
}

// The verses of "Book.C" or "Book.C.V"; false when it names no verse.
bool OsisPoint(QStringView Point, TVerseRange &Range)
{
    const QList<QStringView> parts = Point.split(u'.');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok = false;
    const int chapter = parts[1].toInt(&ok);
    TVerseRange chapterVerses;
    if (!ok || !ChapterVerseRange(OsisBook(parts[0]), chapter, chapterVerses))
        return false;
    if (parts.size() == 2) {
        Range = chapterVerses;
        return true;
    }
    const int verse = parts[2].toInt(&ok);
    if (!ok || verse < 1 || chapterVerses.First + verse - 1 > chapterVerses.Last)
        return false;
    Range = {chapterVerses.First + verse - 1, chapterVerses.First + verse - 1};
    return true;
}

QString CollapseBlanks(QStringView Text)
{
    QString out;
    out.reserve(Text.size());
    bool blank = false;
    for (const QChar c : Text) {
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

QString VrlOpenTag(const QString &OsisRef)
{
    const TVerseRangeList ranges = OsisRefToVerseRanges(OsisRef);
    return ranges.empty() ? QString() : QStringLiteral("<vrl:%1>").arg(VerseRangesToVrlList(ranges));
}

// An element open in the output: what closes it, and whether its content is left out or collected.
struct TOpen
{
    QString Name;
    QString Close;
    bool Block = false;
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
    explicit THtmlWriter(bool Paragraphs) : FParagraphs(Paragraphs) {}

    void Text(QStringView Raw)
    {
        if (Skipping())
            return;
        const QString text = CollapseBlanks(Raw);
        if (Capturing()) {
            FCapture += text;
            return;
        }
        if (text.trimmed().isEmpty()) {
            // A blank between elements separates their words; between paragraphs it means nothing.
            const bool inline_ = !FParagraphs || FParagraphOpen || InBlock();
            if (!text.isEmpty() && !FOut.isEmpty() && !FOut.endsWith(u' ') && inline_)
                FOut += u' ';
            return;
        }
        EnsureParagraph();
        FOut += text;
    }
    // Writes Html inside the current paragraph (inline markup).
    void Inline(const QString &Html)
    {
        if (Skipping() || Html.isEmpty())
            return;
        EnsureParagraph();
        FOut += Html;
    }
    void Open(const TOpen &Element, const QString &Html)
    {
        if (Element.Block && !InBlock())
            EndParagraph();
        if (!Skipping() && !Capturing())
            FOut += Html;
        FStack.push_back(Element);
    }
    void OpenInline(const TOpen &Element, const QString &Html)
    {
        Inline(Html);
        FStack.push_back(Element);
    }
    // Ends the element Name and any element left open inside it; CloseCapture receives a collected text.
    void Close(const QString &Name, const std::function<QString(const TOpen &, const QString &)> &CloseCapture = {})
    {
        for (size_t i = FStack.size(); i-- > 0;) {
            if (FStack[i].Name != Name)
                continue;
            while (FStack.size() > i) {
                const TOpen element = FStack.back();
                FStack.pop_back();
                if (element.Capture) {
                    const QString captured = std::exchange(FCapture, QString());
                    if (!Skipping())
                        Inline(CloseCapture ? CloseCapture(element, captured) : captured);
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
        while (FOut.endsWith(u' '))
            FOut.chop(1);
        FOut += QStringLiteral("</p>");
        FParagraphOpen = false;
    }
    QString Finish()
    {
        while (!FStack.empty())
            Close(FStack.back().Name);
        EndParagraph();
        QString out = FOut.trimmed();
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
QString TrimBreaks(QString Html)
{
    static const QString br = QStringLiteral("<br>");
    for (bool changed = true; changed;) {
        Html = Html.trimmed();
        changed = false;
        if (Html.startsWith(br)) {
            Html.remove(0, br.size());
            changed = true;
        }
        if (Html.endsWith(br)) {
            Html.chop(br.size());
            changed = true;
        }
    }
    return Html;
}

QString StrongsNumberLink(const QString &Target, const QString &Text, bool Hebrew)
{
    const QString &target = Target;
    bool ok = false;
    const int number = target.mid(target.indexOf(u':') + 1).toInt(&ok);
    if (!ok || number < 1)
        return Text;
    // The link text tells the language: some Greek entries point at Hebrew numbers under a Greek target.
    const QString trimmed = Text.trimmed();
    QChar letter = Hebrew ? u'H' : u'G';
    if (trimmed.startsWith(u'H') || trimmed.startsWith(u'G'))
        letter = trimmed[0];
    return QStringLiteral("<a href=\"lectrix://strongs/%1%2\">%3</a>").arg(letter).arg(number).arg(Text);
}

} // namespace

bool ChapterVerseRange(int Book, int Chapter, TVerseRange &Range)
{
    if (Book < 1 || Book > BibleBookCount || Chapter < 1 || Chapter > BookChapterCount[Book - 1])
        return false;
    int index = Chapter - 1;
    for (int b = 0; b < Book - 1; ++b)
        index += BookChapterCount[b];
    Range = {index == 0 ? 1 : ChapterLastVerses[index - 1] + 1, ChapterLastVerses[index]};
    return true;
}

int32_t FixedVerseNumber(int Book, int Chapter, int Verse)
{
    TVerseRange chapter;
    if (!ChapterVerseRange(Book, Chapter, chapter) || Verse < 1 || chapter.First + Verse - 1 > chapter.Last)
        return 0;
    return chapter.First + Verse - 1;
}

TVerseRangeList OsisRefToVerseRanges(const QString &OsisRef)
{
    const QStringList points = OsisRef.split(u'-');
    if (points.isEmpty() || points.size() > 2)
        return {};
    TVerseRange first, last;
    if (!OsisPoint(points.first(), first) || !OsisPoint(points.last(), last) || last.Last < first.First)
        return {};
    return {{first.First, last.Last}};
}

QString OsisLinkEncode(const QString &Text)
{
    static const QString kept = QStringLiteral("-$&=?@_.+!*'(),:/#|][");
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        const char16_t code = c.unicode();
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

bool HtmlHasText(const QString &Html)
{
    bool inTag = false;
    for (const QChar c : Html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag && !c.isSpace())
            return true;
    }
    return false;
}

QString MhccEntryToHtml(const QString &Osis)
{
    THtmlWriter html(true);
    ScanOsis(
        Osis, [&](QStringView Text) { html.Text(Text); },
        [&](const TOsisTag &Tag) {
            const QString type = Tag.Attribute(u"type");
            if (Tag.Closing) {
                html.Close(Tag.Name);
                return;
            }
            if (Tag.SelfClosing) {
                if (Tag.Name == u"div" && (type == u"x-p" || type == u"introduction"))
                    html.EndParagraph();
                return;
            }
            if (Tag.Name == u"title") {
                const QString level = type == u"main" || type == u"x-ms" ? QStringLiteral("h3") : QStringLiteral("h4");
                html.Open({Tag.Name, QStringLiteral("</%1>").arg(level), true}, QStringLiteral("<%1>").arg(level));
            } else if (Tag.Name == u"table") {
                html.Open({Tag.Name, QStringLiteral("</table>"), true}, QStringLiteral("<table>"));
            } else if (Tag.Name == u"row") {
                html.Open({Tag.Name, QStringLiteral("</tr>"), true}, QStringLiteral("<tr>"));
            } else if (Tag.Name == u"cell") {
                html.Open({Tag.Name, QStringLiteral("</td>"), true}, QStringLiteral("<td>"));
            } else if (Tag.Name == u"hi" && type == u"bold") {
                html.OpenInline({Tag.Name, QStringLiteral("</b>")}, QStringLiteral("<b>"));
            } else if (Tag.Name == u"reference") {
                const QString vrl = VrlOpenTag(Tag.Attribute(u"osisRef"));
                html.OpenInline({Tag.Name, vrl.isEmpty() ? QString() : QStringLiteral("</vrl>")}, vrl);
            } else {
                html.Open({Tag.Name, QString()}, QString());
            }
        });
    QString out = html.Finish();
    out.remove(QStringLiteral("<p></p>"));
    return out;
}

QString NaveEntryToHtml(const QString &Osis, const std::function<QString(const QString &Target)> &TopicTitle)
{
    THtmlWriter html(false);
    ScanOsis(
        Osis, [&](QStringView Text) { html.Text(Text); },
        [&](const TOsisTag &Tag) {
            if (Tag.Closing) {
                html.Close(Tag.Name);
                return;
            }
            if (Tag.SelfClosing) {
                if (Tag.Name == u"lb")
                    html.Inline(QStringLiteral("<br>"));
                return;
            }
            if (Tag.Name == u"list") {
                html.Open({Tag.Name, QStringLiteral("</ul>")}, QStringLiteral("<ul>"));
            } else if (Tag.Name == u"item") {
                html.Open({Tag.Name, QStringLiteral("</li>")}, QStringLiteral("<li>"));
            } else if (Tag.Name == u"ref" && Tag.HasAttribute(u"osisRef")) {
                const QString vrl = VrlOpenTag(Tag.Attribute(u"osisRef"));
                html.OpenInline({Tag.Name, vrl.isEmpty() ? QString() : QStringLiteral("</vrl>")}, vrl);
            } else if (Tag.Name == u"ref" && Tag.Attribute(u"target").startsWith(u"Nave:")) {
                const QString title = TopicTitle ? TopicTitle(Tag.Attribute(u"target").mid(5)) : QString();
                if (title.isEmpty())
                    html.Open({Tag.Name, QString()}, QString());
                else
                    html.OpenInline({Tag.Name, QStringLiteral("</a>")},
                                    QStringLiteral("<a href=\"lectrix://book+Nave/%1\">").arg(OsisLinkEncode(title)));
            } else {
                html.Open({Tag.Name, QString()}, QString());
            }
        });
    return TrimBreaks(html.Finish());
}

QStringList StrongsLexiconEntryLines(const QString &Osis, bool Hebrew)
{
    const TStrongsForms forms = ParseStrongsEntry(Osis, Hebrew);
    QString headword;
    if (!forms.Word.isEmpty())
        headword = QStringLiteral("<span class=\"%1\">%2</span> %3 <i>%4</i>")
                       .arg(Hebrew ? QStringLiteral("lxunicodehebrew") : QStringLiteral("lxunicodegreek"), forms.Word,
                            forms.Translit, forms.Pron);
    // The headword's elements are left out of the definition: the first plain orth, the first transliteration,
    // the first pronunciation and every writing form.
    bool wordSeen = false, translitSeen = false, pronSeen = false;
    THtmlWriter html(false);
    ScanOsis(
        Osis, [&](QStringView Text) { html.Text(Text); },
        [&](const TOsisTag &Tag) {
            if (Tag.Closing) {
                html.Close(Tag.Name, [&](const TOpen &Ref, const QString &Text) {
                    return StrongsNumberLink(Ref.Data, Text, Hebrew);
                });
                return;
            }
            const QString type = Tag.Attribute(u"type");
            const QString rend = Tag.Attribute(u"rend");
            if (Tag.SelfClosing) {
                if (Tag.Name == u"lb")
                    html.Inline(QStringLiteral("<br>"));
                return;
            }
            bool skip = false;
            if (Tag.Name == u"orth") {
                bool &seen = type == u"trans" ? translitSeen : wordSeen;
                skip = type == u"writing" || (type != u"trans" && !type.isEmpty()) || !seen;
                if (type.isEmpty() || type == u"trans")
                    seen = true;
            } else if (Tag.Name == u"pron") {
                skip = !pronSeen;
                pronSeen = true;
            }
            if (skip) {
                html.Open({Tag.Name, QString(), false, true}, QString());
            } else if (Tag.Name == u"ref" && Tag.Attribute(u"target").startsWith(u"Strongs")) {
                html.Open({Tag.Name, QString(), false, false, true, Tag.Attribute(u"target")}, QString());
            } else if (Tag.Name == u"ref" && Tag.HasAttribute(u"osisRef")) {
                const QString vrl = VrlOpenTag(Tag.Attribute(u"osisRef"));
                html.OpenInline({Tag.Name, vrl.isEmpty() ? QString() : QStringLiteral("</vrl>")}, vrl);
            } else if ((Tag.Name == u"hi" && rend == u"italic") || Tag.Name == u"foreign" || Tag.Name == u"pron") {
                html.OpenInline({Tag.Name, QStringLiteral("</i>")}, QStringLiteral("<i>"));
            } else if (Tag.Name == u"hi" && rend == u"bold") {
                html.OpenInline({Tag.Name, QStringLiteral("</b>")}, QStringLiteral("<b>"));
            } else {
                html.Open({Tag.Name, QString()}, QString());
            }
        });
    return {headword, QStringLiteral("<!--DEFINITIONBEGIN-->"), TrimBreaks(html.Finish())};
}
