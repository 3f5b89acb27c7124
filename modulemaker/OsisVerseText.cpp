// Tag-by-tag mapping of OSIS entries into stored verse text.
#include "modulemaker/OsisVerseText.h"

#include "modulemaker/OsisTags.h"

#include <QRegularExpression>

#include <vector>

namespace {

enum class TKind { Plain, Strongs, Added, Footnote, Jesus, Title, Drop };

struct TOpenElement
{
    QString Name;
    TKind Kind = TKind::Plain;
    QStringList Lemmas;
};

using TTag = TOsisTag;

class TOsisMapper
{
public:
    TOsisVerseText Map(const QString &Osis);

private:
    QString FOut;
    std::vector<TOpenElement> FStack;
    QStringList FJesusMilestones;
    // Strong's markers of the last closed word, written once the word has ended.
    QString FPendingMarkers;
    bool FParagraph = false;
    bool FParagraphNext = false;
    // Text outside titles was written; a paragraph mark after it belongs to the next entry.
    bool FTextSeen = false;

    bool Suppressed() const { return Inside(TKind::Drop); }
    bool Inside(TKind Kind) const
    {
        for (const auto &e : FStack)
            if (e.Kind == Kind)
                return true;
        return false;
    }
    bool InFootnote() const { return Inside(TKind::Footnote); }
    void AppendText(QStringView Text);
    void FlushMarkers()
    {
        FOut += FPendingMarkers;
        FPendingMarkers.clear();
    }
    void Open(const TTag &Tag);
    void Close(const QString &Name);
    void Emit(const TOpenElement &Element, bool Opening);
    TKind KindOf(const TTag &Tag, QStringList &Lemmas) const;
};

TKind TOsisMapper::KindOf(const TTag &Tag, QStringList &Lemmas) const
{
    if (Tag.Name == u"w") {
        if (InFootnote())
            return TKind::Plain;
        for (const QString &lemma : Tag.Attribute(u"lemma").split(u' ', Qt::SkipEmptyParts))
            if (lemma.startsWith(u"strong:"))
                Lemmas << lemma.mid(7);
        return Lemmas.isEmpty() ? TKind::Plain : TKind::Strongs;
    }
    if (Tag.Name == u"transChange")
        return Tag.Attribute(u"type") == u"added" ? TKind::Added : TKind::Plain;
    if (Tag.Name == u"note")
        return Tag.Attribute(u"placement") == u"foot" && !InFootnote() ? TKind::Footnote : TKind::Drop;
    if (Tag.Name == u"reference" && InFootnote() && Tag.Attribute(u"type") == u"annotateRef")
        return TKind::Drop;
    if (Tag.Name == u"q")
        return Tag.Attribute(u"who") == u"Jesus" ? TKind::Jesus : TKind::Plain;
    if (Tag.Name == u"title")
        return TKind::Title;
    return TKind::Plain;
}

void TOsisMapper::Emit(const TOpenElement &Element, bool Opening)
{
    if (Suppressed())
        return;
    FlushMarkers();
    switch (Element.Kind) {
    case TKind::Added:
        FOut += Opening ? u"[" : u"]";
        break;
    case TKind::Footnote:
        FOut += Opening ? u"{" : u"}";
        break;
    case TKind::Jesus:
        FOut += Opening ? u"+r/" : u"-r/";
        break;
    case TKind::Title:
        FOut += Opening ? u"<<" : u">>";
        break;
    case TKind::Strongs:
        if (!Opening)
            for (const QString &lemma : Element.Lemmas) {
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

void TOsisMapper::Open(const TTag &Tag)
{
    const QString type = Tag.Attribute(u"type");
    if ((Tag.Name == u"div" && type == u"x-p" && !Tag.Attribute(u"sID").isEmpty()) ||
        (Tag.Name == u"lb" && type == u"x-p"))
        (FTextSeen ? FParagraphNext : FParagraph) = true;
    TOpenElement element{Tag.Name, TKind::Plain, {}};
    element.Kind = KindOf(Tag, element.Lemmas);
    // Milestone forms of the words of Christ: <q who="Jesus" sID=.../> opens, <q eID=.../> closes.
    if (Tag.SelfClosing) {
        const QString sID = Tag.Attribute(u"sID");
        const QString eID = Tag.Attribute(u"eID");
        if (Tag.Name == u"q" && element.Kind == TKind::Jesus && !sID.isEmpty()) {
            FJesusMilestones << sID;
            FlushMarkers();
            FOut += u"+r/";
        } else if (Tag.Name == u"q" && !eID.isEmpty() && FJesusMilestones.removeOne(eID)) {
            FlushMarkers();
            FOut += u"-r/";
        }
        return;
    }
    Emit(element, true);
    FStack.push_back(std::move(element));
}

void TOsisMapper::Close(const QString &Name)
{
    for (auto i = FStack.size(); i-- > 0;) {
        if (FStack[i].Name != Name)
            continue;
        // Elements left open inside it end with it.
        while (FStack.size() > i) {
            TOpenElement element = std::move(FStack.back());
            FStack.pop_back();
            Emit(element, false);
        }
        return;
    }
}

void TOsisMapper::AppendText(QStringView Text)
{
    if (Suppressed())
        return;
    static const QRegularExpression strayCode(QStringLiteral(R"(\\\+?[a-z]+\d?\*?)"));
    QString s = Text.toString();
    if (s.contains(u'\\'))
        s.remove(strayCode);
    if (s.contains(u'¶')) {
        FParagraph = true;
        s.remove(u'¶');
    }
    s.replace(QChar(0x2019), u'\'');
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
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
    if (!Inside(TKind::Title) && !s.trimmed().isEmpty())
        FTextSeen = true;
    FOut += s;
}

bool RunsIntoFootnote(const QString &Text, qsizetype After)
{
    if (After >= Text.size())
        return false;
    const QChar c = Text[After];
    return c.isLetterOrNumber() || c == u'[' || QStringView(Text).mid(After).startsWith(u"+r/");
}

QString Collapse(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c.isSpace()) {
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
            continue;
        }
        out += c;
        if (c == u'}' && RunsIntoFootnote(Text, i + 1))
            out += u' ';
    }
    // No blank just inside the markup's brackets: a footnote's inner blank goes, any other moves outside, so
    // the words on either side stay apart once the markup is removed.
    out.replace(QStringLiteral("{ "), QStringLiteral("{"));
    out.replace(QStringLiteral(" }"), QStringLiteral("}"));
    for (const QString &opener : {QStringLiteral("+r/"), QStringLiteral("["), QStringLiteral("<<")})
        out.replace(opener + u' ', u' ' + opener);
    for (const QString &closer : {QStringLiteral("-r/"), QStringLiteral("]"), QStringLiteral(">>")})
        out.replace(u' ' + closer, closer + u' ');
    return out.simplified();
}

TOsisVerseText TOsisMapper::Map(const QString &Osis)
{
    ScanOsis(
        Osis, [this](QStringView Text) { AppendText(Text); },
        [this](const TTag &Tag) { Tag.Closing ? Close(Tag.Name) : Open(Tag); });
    while (!FStack.empty())
        Close(FStack.back().Name);
    FlushMarkers();
    return {Collapse(FOut), FParagraph, FParagraphNext};
}

} // namespace

TOsisVerseText OsisToVerseText(const QString &Osis)
{
    return TOsisMapper().Map(Osis);
}

QString StrongsMarker(bool Hebrew, int Number)
{
    return QChar(Hebrew ? 2 : 3) + QStringLiteral("$%1").arg(Number, 4, 16, QChar(u'0')).toUpper();
}
