// Tag-by-tag mapping of OSIS entries into stored verse text.
#include "modulemaker/OsisVerseText.h"

#include "modulemaker/OsisTags.h"

#include <QRegularExpression>

#include <vector>

namespace {

// Rewrites an OSIS entry as verse text with short inline codes, in two passes. The scan feeds text
// and tags to a mapper, which keeps a stack of open elements; the kind given to an element when it
// opens decides what is written at its start and its end, and whether the text inside it is kept.
// Strong's markers wait in a buffer of their own until the word they belong to is complete. A
// final pass over the collected output puts the blanks right around the codes.
enum class TKind { Plain, Strongs, Added, Footnote, Jesus, Title, Drop };

// Lemmas holds the Strong's numbers without their "strong:" prefix, such as H0430, from the
// opening tag until the element closes and they are written.
struct TOpenElement
{
    QString Name;
    TKind Kind = TKind::Plain;
    QStringList Lemmas;
};

using TTag = TOsisTag;

// One instance maps one entry: nothing resets the stack, the output or the paragraph flags between
// calls.
class TOsisMapper
{
public:
    TOsisVerseText Map(const QString &osis);

private:
    QString FOut;
    std::vector<TOpenElement> FStack;
    // The sID values of milestone quotes that are still open, so that only an eID matching one of
    // them ends the red text.
    QStringList FJesusMilestones;
    // Strong's markers of the last closed word, written once the word has ended.
    QString FPendingMarkers;
    bool FParagraph = false;
    bool FParagraphNext = false;
    // Text outside titles was written; a paragraph mark after it belongs to the next entry.
    bool FTextSeen = false;

    // A dropped element silences everything nested in it, at whatever depth.
    bool Suppressed() const { return Inside(TKind::Drop); }
    bool Inside(TKind kind) const
    {
        for (const auto &e : FStack)
            if (e.Kind == kind)
                return true;
        return false;
    }
    bool InFootnote() const { return Inside(TKind::Footnote); }
    void AppendText(QStringView text);
    void FlushMarkers()
    {
        FOut += FPendingMarkers;
        FPendingMarkers.clear();
    }
    void Open(const TTag &tag);
    void Close(const QString &name);
    void Emit(const TOpenElement &element, bool opening);
    TKind KindOf(const TTag &tag, QStringList &lemmas) const;
};

TKind TOsisMapper::KindOf(const TTag &tag, QStringList &lemmas) const
{
    if (tag.Name == u"w") {
        // Tagged words inside a footnote keep their text but get no markers.
        if (InFootnote())
            return TKind::Plain;
        for (const QString &lemma : tag.Attribute(u"lemma").split(u' ', Qt::SkipEmptyParts))
            if (lemma.startsWith(u"strong:"))
                lemmas << lemma.mid(7);
        return lemmas.isEmpty() ? TKind::Plain : TKind::Strongs;
    }
    if (tag.Name == u"transChange")
        return tag.Attribute(u"type") == u"added" ? TKind::Added : TKind::Plain;
    // A foot note within another footnote is dropped, so the braces never nest.
    if (tag.Name == u"note")
        return tag.Attribute(u"placement") == u"foot" && !InFootnote() ? TKind::Footnote : TKind::Drop;
    if (tag.Name == u"reference" && InFootnote() && tag.Attribute(u"type") == u"annotateRef")
        return TKind::Drop;
    if (tag.Name == u"q")
        return tag.Attribute(u"who") == u"Jesus" ? TKind::Jesus : TKind::Plain;
    if (tag.Name == u"title")
        return TKind::Title;
    return TKind::Plain;
}

void TOsisMapper::Emit(const TOpenElement &element, bool opening)
{
    // The element itself is not on the stack at this point, neither when opening nor when closing,
    // so only the elements around it are checked.
    if (Suppressed())
        return;
    // Markers of the previous word must come out before this element's own code, or they would end
    // up behind a bracket that opens after the word.
    FlushMarkers();
    switch (element.Kind) {
    case TKind::Added:
        FOut += opening ? u"[" : u"]";
        break;
    case TKind::Footnote:
        FOut += opening ? u"{" : u"}";
        break;
    case TKind::Jesus:
        FOut += opening ? u"+r/" : u"-r/";
        break;
    case TKind::Title:
        FOut += opening ? u"<<" : u">>";
        break;
    case TKind::Strongs:
        // The markers are only queued here, because letters of the same word may still follow the
        // closing tag. H0430 is read as decimal 430 and gives "$01AE" behind code 2.
        if (!opening)
            for (const QString &lemma : element.Lemmas) {
                bool ok = false;
                const int n = lemma.mid(1).toInt(&ok);
                if (ok && (lemma.startsWith(u'H') || lemma.startsWith(u'G')))
                    FPendingMarkers += StrongsMarker(lemma.startsWith(u'H'), n);
            }
        break;
    case TKind::Plain:
    case TKind::Drop:
        break;
    }
}

void TOsisMapper::Open(const TTag &tag)
{
    const QString type = tag.Attribute(u"type");
    // The same mark counts for this entry before its text and for the next entry after it.
    if ((tag.Name == u"div" && type == u"x-p" && !tag.Attribute(u"sID").isEmpty()) ||
        (tag.Name == u"lb" && type == u"x-p"))
        (FTextSeen ? FParagraphNext : FParagraph) = true;
    TOpenElement element{tag.Name, TKind::Plain, {}};
    element.Kind = KindOf(tag, element.Lemmas);
    // Milestone forms of the words of Christ: <q who="Jesus" sID=.../> opens, <q eID=.../> closes.
    if (tag.SelfClosing) {
        const QString sID = tag.Attribute(u"sID");
        const QString eID = tag.Attribute(u"eID");
        if (tag.Name == u"q" && element.Kind == TKind::Jesus && !sID.isEmpty()) {
            FJesusMilestones << sID;
            FlushMarkers();
            FOut += u"+r/";
        } else if (tag.Name == u"q" && !eID.isEmpty() && FJesusMilestones.removeOne(eID)) {
            FlushMarkers();
            FOut += u"-r/";
        }
        return;
    }
    Emit(element, true);
    FStack.push_back(std::move(element));
}

void TOsisMapper::Close(const QString &name)
{
    // Searches from the innermost element outwards; a closing tag that matches nothing open is
    // ignored and leaves the stack as it was.
    for (auto i = FStack.size(); i-- > 0;) {
        if (FStack[i].Name != name)
            continue;
        // Elements left open inside it end with it.
        while (FStack.size() > i) {
            // Taken off before Emit, so that its check sees just the enclosing elements.
            TOpenElement element = std::move(FStack.back());
            FStack.pop_back();
            Emit(element, false);
        }
        return;
    }
}

void TOsisMapper::AppendText(QStringView text)
{
    if (Suppressed())
        return;
    // A backslash, an optional plus, lower-case letters, then an optional digit and star. The
    // blank after such a code stays and is merged later by Collapse.
    static const QRegularExpression strayCode(QStringLiteral(R"(\\\+?[a-z]+\d?\*?)"));
    QString s = text.toString();
    if (s.contains(u'\\'))
        s.remove(strayCode);
    // Unlike the x-p marks, a pilcrow counts for this entry even when text came before it.
    if (s.contains(u'¶')) {
        FParagraph = true;
        s.remove(u'¶');
    }
    s.replace(QChar(0x2019), u'\'');
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand is decoded last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded
    // twice.
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // A tagged word that goes on after its closing tag ("<w>tear</w>s") gets its markers after the whole word.
    if (!FPendingMarkers.isEmpty()) {
        qsizetype letters = 0;
        while (letters < s.size() && s[letters].isLetter())
            ++letters;
        FOut += s.left(letters);
        s.remove(0, letters);
        FlushMarkers();
    }
    // Blanks between tags are not text; counting them would push a paragraph mark at the start of
    // the entry on to the next one.
    if (!Inside(TKind::Title) && !s.trimmed().isEmpty())
        FTextSeen = true;
    FOut += s;
}

// True when a letter, a digit, an added-word bracket or red text follows directly; punctuation may
// stay close to the brace.
bool RunsIntoFootnote(const QString &text, qsizetype after)
{
    if (after >= text.size())
        return false;
    const QChar c = text[after];
    return c.isLetterOrNumber() || c == u'[' || QStringView(text).mid(after).startsWith(u"+r/");
}

QString Collapse(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace()) {
            // Leading blanks are dropped and a run of blanks becomes one.
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
            continue;
        }
        out += c;
        if (c == u'}' && RunsIntoFootnote(text, i + 1))
            out += u' ';
    }
    // No blank just inside the markup's brackets: a footnote's inner blank goes, any other moves outside, so
    // the words on either side stay apart once the markup is removed.
    out.replace(QStringLiteral("{ "), QStringLiteral("{"));
    out.replace(QStringLiteral(" }"), QStringLiteral("}"));
    // For example "in[ the ]beginning" becomes "in [the ]beginning" here and "in [the] beginning"
    // after the closers.
    for (const QString &opener : {QStringLiteral("+r/"), QStringLiteral("["), QStringLiteral("<<")})
        out.replace(opener + u' ', u' ' + opener);
    for (const QString &closer : {QStringLiteral("-r/"), QStringLiteral("]"), QStringLiteral(">>")})
        out.replace(u' ' + closer, closer + u' ');
    // Moving blanks outwards can leave two side by side or one at an end, so the text is trimmed
    // once more.
    return out.simplified();
}

TOsisVerseText TOsisMapper::Map(const QString &osis)
{
    ScanOsis(
        osis, [this](QStringView text) { AppendText(text); },
        [this](const TTag &tag) { tag.Closing ? Close(tag.Name) : Open(tag); });
    // Elements the source never closed are ended here, innermost first, so that every bracket
    // written gets its partner.
    while (!FStack.empty())
        Close(FStack.back().Name);
    // A tagged word at the very end has no text after it to bring its markers out.
    FlushMarkers();
    return {Collapse(FOut), FParagraph, FParagraphNext};
}

} // namespace

TOsisVerseText OsisToVerseText(const QString &osis)
{
    return TOsisMapper().Map(osis);
}

QString StrongsMarker(bool hebrew, int number)
{
    // Pads to four digits, so 430 gives "$01AE"; a number above FFFF would take more than four.
    return QChar(hebrew ? 2 : 3) + QStringLiteral("$%1").arg(number, 4, 16, QChar(u'0')).toUpper();
}
