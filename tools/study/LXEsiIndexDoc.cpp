// The HTML document of an English-Strong's index, built line by line on the indexer's task.
#include "tools/study/LXEsiIndexDoc.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "render/text/LXHtmlSanitize.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXVerseTags.h"
#include "tools/study/LXEsiIndex.h"

#include <QRegularExpression>

#include <exception>

// No icon font is installed on our machines, and fancier arrow glyphs are in no font they have: small triangles and the
// trigram are in the common fonts.
QString EsiIconFont;
// DocumentHead puts this glyph and the expanded one between single quotes in a CSS content rule,
// so a value holding an apostrophe would end the string early. The menu glyph goes into the link
// as HTML, without escaping.
QString EsiCollapsedGlyph = QStringLiteral("\u25B8");
QString EsiExpandedGlyph = QStringLiteral("\u25BE");
QString EsiMenuGlyph = QStringLiteral("\u2630");

namespace {

// These names serve both as class names and, with a number appended, as ids. DocumentHead spells
// LXesiHead, LXesidetails and LXesibutton out in its style rules, so a change to one of those has
// to be made there too.
const QString ClassHead = QStringLiteral("LXesiHead");
const QString ClassDetails = QStringLiteral("LXesidetails");
const QString ClassDetailsItem = QStringLiteral("LXesidetailsitem");
const QString ClassButton = QStringLiteral("LXesibutton");
const QString ClassToggle = QStringLiteral("EsiToggle");
const QString ClassLabelToggle = QStringLiteral("EsiLblToggle");
const QString ClassContent = QStringLiteral("EsiCollapsibleContent");
const QString ClassDefinition = QStringLiteral("LXesidefinition");
const QString IdCollapsable = QStringLiteral("EsiCollapsable");

// The target is "3" for heading 3 or "3x0" for its first rendering, the forms ParseMenuItemIndex
// reads back. The link starts with a blank so it can follow the count directly.
QString MenuLink(const QString &target)
{
    return QStringLiteral(" <a href=\"%1%2\" class=\"%3\">%4</a>")
        .arg(QLatin1String(EsiMenuLinkPrefix), target, ClassButton, EsiMenuGlyph);
}

QString NumberLink(const TLXEsiStrongsNumber &number)
{
    const QString written = (number.Hebrew ? QStringLiteral("H") : QStringLiteral("G")) + QString::number(number.Value);
    return QStringLiteral("<a href=\"lectrix://strongs/%1\">%1</a>").arg(written);
}

// The heading's count, its menu link, the end of its label and the start of its collapsible content.
void AddCountAndOpenContent(QStringList &lines, int32_t count, const QString &menuLink)
{
    lines << QStringLiteral("(%1)").arg(count) + menuLink;
    lines << QStringLiteral("</label>");
    lines << QStringLiteral("<div class=\"%1\">").arg(ClassContent);
}

// lexiconFound separates a lexicon that is not installed from a number without readable text. Both
// return an empty string, but GlossBlock prints its notice only for the first.
QString LexiconText(const TLXEsiStrongsNumber &number, bool &lexiconFound)
{
    const TLXDictionaryModule *lexicon = number.Hebrew ? HebrewLexicon : GreekLexicon;
    lexiconFound = lexicon != nullptr;
    // Entries count from 0, so number 430 reads entry 429. Number 0 becomes -1 and is turned away
    // by the range check.
    const int32_t entry = static_cast<int32_t>(number.Value) - 1;
    if (!lexicon || entry < 0 || entry >= lexicon->EntryCount())
        return QString();
    try {
        return lexicon->GetEntryText(entry);
    } catch (const std::exception &) {
        // A damaged entry shows no definition; the rest of the document still stands.
        return QString();
    }
}

// A rendering as the page shows it: escaped, with words the translators supplied ("[...]") in italics.
QString RenderingHTML(const QString &rendering)
{
    // Escaping comes first, because the italic tags put in below would otherwise be escaped as
    // well.
    QString html = HTMLEscape(rendering);
    html.replace(u'[', QStringLiteral("<i>"));
    html.replace(u']', QStringLiteral("</i>"));
    return html;
}

} // namespace

TLXEsiIndexDoc::TLXEsiIndexDoc(const TLXEsiIndex *sourceIndex) : FEsiIndex(sourceIndex)
{
}

bool TLXEsiIndexDoc::StillCurrent() const
{
    // Without a pointer the build cannot be abandoned. With one, it is stale as soon as the shared
    // id differs from the id given to BuildSourceDoc.
    return FSearchIDContinuePtr == nullptr || FSearchIDContinuePtr->load() == FSearchID;
}

QString TLXEsiIndexDoc::DocumentHead()
{
    // The button rule is left open at the end of this list. Either the icon font lines or the bold
    // fallback follow, and the brace after them closes it.
    QStringList lines{QStringLiteral("<head>"),
                      QStringLiteral("<style type=\"text/css\">"),
                      QStringLiteral(".LXesiHead {"),
                      QStringLiteral("margin-top: 0.75em;"),
                      QStringLiteral("}"),
                      QStringLiteral(".LXesidetails {"),
                      QStringLiteral("font-size: 0.9em;"),
                      QStringLiteral("}"),
                      QStringLiteral(".LXesibutton {"),
                      QStringLiteral("text-decoration: none;")};
    const QStringList fontLines{QStringLiteral("font-family: ") + EsiIconFont + u';',
                                QStringLiteral("vertical-align: text-bottom;")};
    if (!EsiIconFont.isEmpty())
        lines << fontLines;
    else
        lines << QStringLiteral("font-weight: 900;") << QStringLiteral("font-size: 0.8em;");
    // The checkbox itself is hidden. Clicking its label toggles it, and its checked state drives
    // the arrow and the content through the sibling rules below, without any script.
    lines << QStringLiteral("}") << QStringLiteral("input[type='checkbox'] {display: none;}");
    lines << QStringLiteral(".%1 {margin-left:1em; display: block; cursor: pointer; transition: all 0.25s ease-out; }")
                 .arg(ClassLabelToggle);
    lines << QStringLiteral(".%1::before").arg(ClassLabelToggle);
    lines << QStringLiteral("{content: '%1'; ").arg(EsiCollapsedGlyph);
    if (!EsiIconFont.isEmpty())
        lines << fontLines;
    lines << QStringLiteral("display: inline-block; margin-left: -1em; }");
    lines << QStringLiteral(".%1:checked + .%2::before {content: '%3';")
                 .arg(ClassToggle, ClassLabelToggle, EsiExpandedGlyph);
    if (!EsiIconFont.isEmpty())
        lines << fontLines;
    lines << QStringLiteral("}");
    lines << QStringLiteral(".%1 {margin-left:1em; margin-bottom:1em; max-height:0px; overflow: hidden; transition: "
                            "max-height .25s ease-in-out; }")
                 .arg(ClassContent);
    // The plus signs match only the element that follows directly, so AddHeading must keep
    // checkbox, label and content div as neighbours in that order. An element put between them
    // would leave the content at zero height.
    lines << QStringLiteral(".%1:checked + .%2 + .%3 { max-height: none; }")
                 .arg(ClassToggle, ClassLabelToggle, ClassContent);
    lines << QStringLiteral("</style>") << QStringLiteral("</head>");
    return lines.join(QStringLiteral("\r\n"));
}

QString TLXEsiIndexDoc::DefinitionLines(const QString &entryText)
{
    // Markers are looked up as whole lines, so a carriage return left at a line's end would keep
    // them from being found.
    QStringList lines = entryText.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    const qsizetype begin = lines.indexOf(QStringLiteral("<!--DEFINITIONBEGIN-->"));
    if (begin < 0)
        return QString();
    lines = lines.mid(begin + 1);
    // Removing the marker moves the next line to its index, and the size check makes sure there is
    // one. That line gets one break in front and commas for its own breaks: "noun<br>verb" becomes
    // "<br>noun, verb". A marker on the last line stays, as an HTML comment that shows nothing.
    const qsizetype parts = lines.indexOf(QStringLiteral("<!--PARTSOFSPEECH-->"));
    if (parts >= 0 && parts < lines.size() - 1) {
        lines.removeAt(parts);
        lines[parts] =
            QStringLiteral("<br>") + QString(lines[parts]).replace(QStringLiteral("<br>"), QStringLiteral(", "));
    }
    for (QString &line : lines) {
        line.replace(QStringLiteral("<p>"), QStringLiteral(" "));
        line.remove(QStringLiteral("</p>"));
        // Hebrew inside a definition gets a class of its own, apart from the one GlossBlock gives
        // the headword.
        line.replace(QStringLiteral("lxunicodehebrew"), QStringLiteral("lxunicodehebrew2"));
    }
    // Lexicon text is module data: nothing in it may run in the page.
    return RemoveActiveContent(lines.join(QStringLiteral("\r\n")));
}

// With a count, the word still belongs to the heading's label, and the definition lands in the
// content div that AddCountAndOpenContent opens between the two. That div is left open for
// AddHeading to close. Without a count, the whole block goes into content that is already open.
QString TLXEsiIndexDoc::GlossBlock(const TLXEsiStrongsNumber &number, bool withCount, int32_t count,
                                   const QString &menuLink)
{
    QStringList lines;
    const QString letter = number.Hebrew ? QStringLiteral("H") : QStringLiteral("G");
    if (!withCount)
        lines << QStringLiteral("<b>%1%2</b>").arg(letter).arg(number.Value);
    QString word, translit, pron;
    // Without the Strong's data the three texts stay empty, and the line is still written around
    // them.
    if (GlobalStrongsData) {
        word =
            number.Hebrew ? GlobalStrongsData->HebrewWordU(number.Value) : GlobalStrongsData->GreekWordU(number.Value);
        translit = number.Hebrew ? GlobalStrongsData->HebrewTranslit(number.Value)
                                 : GlobalStrongsData->GreekTranslit(number.Value);
        pron = number.Hebrew ? GlobalStrongsData->HebrewPron(number.Value) : GlobalStrongsData->GreekPron(number.Value);
    }
    lines << QStringLiteral("<span class=\"%1\">%2</span> %3 <i>%4</i>")
                 .arg(number.Hebrew ? QStringLiteral("lxunicodehebrew") : QStringLiteral("lxunicodegreek"),
                      HTMLEscape(word), HTMLEscape(translit), HTMLEscape(pron));
    if (withCount)
        AddCountAndOpenContent(lines, count, menuLink);
    bool lexiconFound = false;
    const QString entry = LexiconText(number, lexiconFound);
    lines << QStringLiteral("<div class=\"%1\">").arg(ClassDefinition);
    if (!lexiconFound)
        lines << QStringLiteral("Strong's Lexicon module not installed.");
    else if (const QString definition = DefinitionLines(entry); !definition.isEmpty())
        lines << definition;
    lines << QStringLiteral("</div>");
    return lines.join(QStringLiteral("\r\n"));
}

// Writes one heading as a checkbox, its label and the collapsible content with the renderings. On
// false the lines end in the middle of the heading with elements still open, so the caller has to
// discard them.
bool TLXEsiIndexDoc::AddHeading(QStringList &lines, int index)
{
    const TLXEsiIndexItems &head = FEsiIndex->IndexHeads(index);
    const int32_t count = head.MatchCount();
    const QString menuLink = MenuLink(QString::number(index));
    const bool definitions = Options.Contains(doIncludeDefinitions);
    lines << QStringLiteral("<div class=\"%1\" id=\"%1%2\">").arg(ClassHead).arg(index);
    // The id must equal the label's "for" value, or a click on the label toggles nothing. Heading
    // 3 uses "EsiCollapsable3" for both.
    lines << QStringLiteral("<input id=\"%1%2\" class=\"%3\" type=\"checkbox\"%4>")
                 .arg(IdCollapsable)
                 .arg(index)
                 .arg(ClassToggle, Options.Contains(doAutoExpandDetails) ? QStringLiteral(" checked") : QString());
    lines << QStringLiteral("<label for=\"%1%2\" class=\"%3\">").arg(IdCollapsable).arg(index).arg(ClassLabelToggle);
    const TLXEsiStrongsNumbers &numbers = head.StrongsNumbers();
    // A single number carries its gloss in the label, and both branches here write the count and
    // open the content. A heading with several numbers, or with none, takes the other path and
    // keeps its label to links and the count.
    if (numbers.size() == 1) {
        lines << QStringLiteral("<b>") + NumberLink(numbers.front()) + QStringLiteral("</b>");
        if (definitions)
            lines << GlossBlock(numbers.front(), true, count, menuLink);
        else
            AddCountAndOpenContent(lines, count, menuLink);
    } else {
        for (const TLXEsiStrongsNumber &number : numbers)
            lines << NumberLink(number);
        // The link's leading blank is dropped because the line break between list items already
        // shows as a space.
        lines << QStringLiteral("(%1)").arg(count) << menuLink.trimmed() << QStringLiteral("</label>")
              << QStringLiteral("<div class=\"%1\">").arg(ClassContent);
        // These glosses go inside the content just opened, so they carry neither count nor menu
        // link.
        if (definitions)
            for (size_t i = 0; i < numbers.size(); ++i)
                if (i == 0 || numbers[i].Value != numbers[i - 1].Value)
                    lines << GlossBlock(numbers[i], false, 0, QString());
    }
    if (!AddDetails(lines, head, index))
        return false;
    // Closes the content div first, then the heading's own div.
    lines << QStringLiteral("</div>") << QStringLiteral("</div>");
    return true;
}

bool TLXEsiIndexDoc::AddDetails(QStringList &lines, const TLXEsiIndexItems &head, int index)
{
    lines << QStringLiteral("<div class=\"%1\" id=\"%1%2\">").arg(ClassDetails).arg(index);
    lines << QStringLiteral("<ul style=\"margin-top:0;margin-bottom:0\">");
    // With a limit of 10, a heading with 25 renderings shows 10 and one with 3 shows 3. A limit of
    // 0 shows all of them.
    const int shown = MaxDetailItems > 0 ? std::min(MaxDetailItems, head.Count()) : head.Count();
    for (int j = 0; j < shown; ++j) {
        if (!StillCurrent())
            return false;
        const TLXEsiIndexItemDetail &detail = head.Details(j);
        // The id ends like the target of the item's menu link: the first rendering of heading 3 is
        // "LXesidetailsitem3x0", and its link is "esi:menu3x0".
        lines << QStringLiteral("<li class=\"%1\" id=\"%1%2x%3\">").arg(ClassDetailsItem).arg(index).arg(j);
        lines << QStringLiteral("%1 (%2)").arg(RenderingHTML(head.Items(j))).arg(detail.Count());
        lines << MenuLink(QStringLiteral("%1x%2").arg(index).arg(j));
        // The limit must be tested here, because VerseRangeList takes 0 as no limit and would
        // return every range instead of none.
        if (MaxSampleVerseLinks > 0 && ReferenceBible) {
            bool more = false;
            const TVerseRangeList samples = detail.VerseRangeList(MaxSampleVerseLinks, more);
            lines << QStringLiteral("<br>") + MakeVRLTag(samples, *ReferenceBible) +
                         (more ? QStringLiteral(" \u2026") : QString());
        }
        lines << QStringLiteral("</li>");
    }
    lines << QStringLiteral("</ul>") << QStringLiteral("</div>");
    return true;
}

QString TLXEsiIndexDoc::BuildSourceDoc(int64_t searchId, const std::atomic<int64_t> *continueSearchId)
{
    if (!FEsiIndex)
        return QString();
    FSearchID = searchId;
    FSearchIDContinuePtr = continueSearchId;
    // Clears the pointer on every way out, early returns included, since the caller's counter need
    // not outlive this call.
    struct TForget
    {
        TLXEsiIndexDoc &Doc;
        ~TForget() { Doc.FSearchIDContinuePtr = nullptr; }
    } forget{*this};

    QStringList lines{DocumentHead()};
    // An abandoned build returns nothing at all, so half-written headings never reach the page.
    for (int i = 0; i < FEsiIndex->Count(); ++i)
        if (!StillCurrent() || !AddHeading(lines, i))
            return QString();
    if (FEsiIndex->Count() == 0)
        lines << QStringLiteral("<p>No results.</p>");
    // Checks once more, as the id may have changed after the last rendering. An empty result
    // therefore means no index or an abandoned build, while an index without headings still yields
    // a page saying so.
    return StillCurrent() ? lines.join(QStringLiteral("\r\n")) : QString();
}

bool TLXEsiIndexDoc::ParseMenuItemIndex(const QString &linkText, int &indexHeading, int &indexItem)
{
    indexHeading = -1;
    indexItem = -1;
    // The pattern is not anchored, so it also finds the link inside a longer address. It repeats
    // the text of EsiMenuLinkPrefix, and the two must change together. "esi:menu3x0" gives 3 and
    // 0, "esi:menu3" gives 3 and -1.
    static const QRegularExpression pattern(QStringLiteral("esi:menu([0-9]+)(?:x([0-9]+))?"));
    const QRegularExpressionMatch match = pattern.match(linkText);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const int heading = match.capturedView(1).toInt(&ok);
    if (!ok)
        return false;
    // Both numbers are read before either output is set, so an item too large for an int leaves
    // the heading at -1 too. Whether the index holds such an item is not checked here.
    int item = -1;
    if (match.hasCaptured(2)) {
        item = match.capturedView(2).toInt(&ok);
        if (!ok)
            return false;
    }
    indexHeading = heading;
    indexItem = item;
    return true;
}
