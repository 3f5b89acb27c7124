// HTML documents on gumbo: our own innerText of the body, and a serializer for parsed body fragments.
#include "render/text/LXHtmlDocument.h"

#include <gumbo.h>

#include <QByteArray>

#include <algorithm>
#include <memory>

namespace {

// A parse tree that frees itself with the options it was made with.
class TGumboDocument
{
public:
    // The options start from gumbo's defaults because they also carry the allocator functions,
    // which the destructor needs again.
    TGumboDocument(const QString &html, bool bodyFragment) : FBytes(html.toUtf8()), FOptions(kGumboDefaultOptions)
    {
        // With body as context the parser starts as if already inside one. It then makes no head
        // or body, and the fragment's nodes hang directly under the root element.
        if (bodyFragment)
            FOptions.fragment_context = GUMBO_TAG_BODY;
        FOutput = gumbo_parse_with_options(&FOptions, FBytes.constData(), static_cast<size_t>(FBytes.size()));
    }
    // The tree must be freed with the options that made it, since the deallocator comes from them.
    ~TGumboDocument()
    {
        if (FOutput != nullptr)
            gumbo_destroy_output(&FOptions, FOutput);
    }
    // A copy would hold the same FOutput, and the tree would be freed twice.
    TGumboDocument(const TGumboDocument &) = delete;
    TGumboDocument &operator=(const TGumboDocument &) = delete;

    // Null when parsing gave no output; ChildElement and NormalizeBodyFragment both accept that.
    const GumboNode *Root() const { return FOutput != nullptr ? FOutput->root : nullptr; }
    const GumboNode *DocumentNode() const { return FOutput != nullptr ? FOutput->document : nullptr; }

private:
    // Has to live as long as the tree: gumbo keeps pointers into the parsed bytes, and TagName
    // reads original_tag through them.
    QByteArray FBytes;
    GumboOptions FOptions;
    GumboOutput *FOutput = nullptr;
};

QString Utf8(const char *text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// The name in lower case, which the comparisons in IsVoid, IsRawText and Element rely on. Known
// tags come from gumbo's table. For an unknown one the name is cut out of the source, so "<Foo
// bar=1>" gives "foo".
QString TagName(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    // Worked on as a copy, because the call below narrows the piece in place from the whole tag to
    // its name.
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return QString::fromUtf8(original.data, static_cast<qsizetype>(original.length)).toLower();
}

// The first direct child with the tag; deeper descendants are not searched. A null node or one
// that is no element gives null, so a result can be passed in unchecked.
const GumboNode *ChildElement(const GumboNode *node, GumboTag tag)
{
    if (node == nullptr || node->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    const GumboVector &children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
            return child;
    }
    return nullptr;
}

bool IsOneOf(GumboTag tag, std::initializer_list<GumboTag> tags)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// HTML's white space; a no-break space is none.
bool IsHtmlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// --- innerText

class TInnerTextWriter
{
public:
    // The flag pre is handed down from the ancestors: once an element turns it on, it holds for
    // the whole subtree. Comments fall to the default case and add nothing.
    void Node(const GumboNode *node, bool pre)
    {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            Text(Utf8(node->v.text.text), pre);
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            Element(node, pre);
            break;
        default:
            break;
        }
    }

    QString Result() const { return FOut; }

private:
    void Element(const GumboNode *node, bool pre)
    {
        const GumboElement &element = node->v.element;
        const GumboTag tag = element.tag;
        if (node->type == GUMBO_NODE_TEMPLATE ||
            IsOneOf(tag, {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_HEAD, GUMBO_TAG_TITLE, GUMBO_TAG_TEMPLATE,
                          GUMBO_TAG_NOSCRIPT}))
            return;
        // Written at once instead of through Break, so that two "<br>" in a row give two line ends
        // where Break would merge them.
        if (tag == GUMBO_TAG_BR) {
            Literal(QStringLiteral("\n"));
            return;
        }
        // The tab goes before each cell but the first of its row. The index alone cannot tell the
        // first cell, because white space between the tags also counts as a child; HasCellBefore
        // looks for a real one.
        if ((tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) && node->index_within_parent > 0 && HasCellBefore(node))
            Literal(QStringLiteral("\t"));
        // The same number is requested before and after the children. Break merges requests that
        // meet, so neighbouring blocks do not double their line ends.
        const int breaks = BreaksAround(tag);
        Break(breaks);
        const bool childPre = pre || IsOneOf(tag, {GUMBO_TAG_PRE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_LISTING});
        const GumboVector &children = element.children;
        for (unsigned i = 0; i < children.length; ++i)
            Node(static_cast<const GumboNode *>(children.data[i]), childPre);
        Break(breaks);
    }

    static bool HasCellBefore(const GumboNode *cell)
    {
        const GumboVector &siblings = cell->parent->v.element.children;
        for (unsigned i = 0; i < cell->index_within_parent; ++i) {
            const auto *sibling = static_cast<const GumboNode *>(siblings.data[i]);
            if (sibling->type == GUMBO_NODE_ELEMENT &&
                (sibling->v.element.tag == GUMBO_TAG_TD || sibling->v.element.tag == GUMBO_TAG_TH))
                return true;
        }
        return false;
    }

    // The line ends an element asks for on both sides: two make the blank line around a paragraph,
    // one a line of its own, none is inline. Cells are left out because Element separates them
    // with tabs.
    static int BreaksAround(GumboTag tag)
    {
        if (tag == GUMBO_TAG_P)
            return 2;
        if (IsOneOf(tag, {GUMBO_TAG_ADDRESS,    GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,   GUMBO_TAG_BLOCKQUOTE,
                          GUMBO_TAG_CENTER,     GUMBO_TAG_DD,      GUMBO_TAG_DETAILS, GUMBO_TAG_DIR,
                          GUMBO_TAG_DIV,        GUMBO_TAG_DL,      GUMBO_TAG_DT,      GUMBO_TAG_FIELDSET,
                          GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,  GUMBO_TAG_FOOTER,  GUMBO_TAG_FORM,
                          GUMBO_TAG_H1,         GUMBO_TAG_H2,      GUMBO_TAG_H3,      GUMBO_TAG_H4,
                          GUMBO_TAG_H5,         GUMBO_TAG_H6,      GUMBO_TAG_HEADER,  GUMBO_TAG_HGROUP,
                          GUMBO_TAG_HR,         GUMBO_TAG_LI,      GUMBO_TAG_MAIN,    GUMBO_TAG_MENU,
                          GUMBO_TAG_NAV,        GUMBO_TAG_OL,      GUMBO_TAG_PRE,     GUMBO_TAG_SECTION,
                          GUMBO_TAG_TABLE,      GUMBO_TAG_UL,      GUMBO_TAG_TR,      GUMBO_TAG_CAPTION,
                          GUMBO_TAG_SUMMARY,    GUMBO_TAG_LEGEND,  GUMBO_TAG_LISTING, GUMBO_TAG_PLAINTEXT,
                          GUMBO_TAG_XMP}))
            return 1;
        return 0;
    }

    // Only records the request; FlushBreaks writes it when more text comes, so breaks at the end
    // of the body are never written. The larger request wins: in "<p>a</p><p>b</p>" the 2 after
    // "a" and the 2 before "b" stay 2, which gives "a", a blank line and "b". White space waiting
    // beside a block is dropped.
    void Break(int count)
    {
        if (count > 0) {
            FBreaks = std::max(FBreaks, count);
            FSpace = false;
        }
    }

    // Pending line breaks go out before the next character, never at the start of the text.
    void FlushBreaks()
    {
        if (FBreaks > 0 && !FOut.isEmpty())
            FOut += QString(FBreaks, u'\n');
        FBreaks = 0;
    }

    // For the line end of "<br>" and the tab between cells. A waiting blank is dropped, so "a <br>
    // b" becomes "a", a line end and "b": Text then also suppresses the blank before "b", because
    // the output ends with a line end.
    void Literal(const QString &text)
    {
        FlushBreaks();
        FSpace = false;
        FOut += text;
    }

    void Text(const QString &text, bool pre)
    {
        for (QChar c : text) {
            if (IsHtmlBlank(c) && !pre) {
                // White space is only remembered here. Since the flag outlives the call, a run
                // spread over several nodes still gives one blank, as in "a <b> b</b>", and a run
                // at the very end gives none.
                FSpace = true;
                continue;
            }
            // Must be read before FlushBreaks, which sets the count back to 0.
            const bool hadBreaks = FBreaks > 0;
            FlushBreaks();
            // The waiting blank is written only between two characters of the same line, not at
            // the start of the text nor after a line end or a tab.
            if (FSpace && !hadBreaks && !FOut.isEmpty() && !FOut.endsWith(u'\n') && !FOut.endsWith(u'\t'))
                FOut += u' ';
            FSpace = false;
            FOut += c;
        }
    }

    QString FOut;
    // Line ends requested but not yet written.
    int FBreaks = 0;
    // White space was read since the last character written, and may still turn into one blank.
    bool FSpace = false;
};

// --- serializer

bool IsVoid(const QString &name)
{
    // Element returns right after the start tag for these names, so neither children nor an end
    // tag are written. The names must be in lower case, as TagName gives them.
    static const char *const voids[] = {"area",  "base",  "br",       "col",     "embed", "hr",
                                        "img",   "input", "link",     "meta",    "param", "source",
                                        "track", "wbr",   "basefont", "bgsound", "frame", "keygen"};
    for (const char *v : voids)
        if (name == QLatin1String(v))
            return true;
    return false;
}

// The parser decodes no character references inside these elements. Escaping their text would
// change it: a "<" in a script would come back as the four characters "&lt;".
bool IsRawText(const QString &name)
{
    for (const char *raw : {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"})
        if (name == QLatin1String(raw))
            return true;
    return false;
}

// One pass over the source, so the "&" of a reference just written is not escaped again. Text and
// attribute values differ in the quote and the angle brackets: a<"b" becomes a&lt;"b" as text and
// a<&quot;b&quot; as a value.
QString EscapeText(const QString &text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case 0x00A0:
            out += QStringLiteral("&nbsp;");
            break;
        case u'"':
            out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        case u'<':
            out += attribute ? QStringLiteral("<") : QStringLiteral("&lt;");
            break;
        case u'>':
            out += attribute ? QStringLiteral(">") : QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Writes parsed nodes back as HTML; with the editor's options also booleans in full, style property names in lower
// case, no base element, "<br />" forms and line breaks with indentation where they cannot change the rendering.
class THTMLWriter
{
public:
    explicit THTMLWriter(const THTMLWriterOptions &options) : FOptions(options) {}

    // The level matters only for indentation; raw is set for the children of raw-text elements.
    // Node, Element and Children call each other down the tree, all appending to FOut.
    void Node(const GumboNode *node, int level, bool raw)
    {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
            // The parser has already decoded the references in text, so they have to be encoded
            // again here.
            FOut += raw ? Utf8(node->v.text.text) : EscapeText(Utf8(node->v.text.text), false);
            break;
        case GUMBO_NODE_CDATA:
            FOut += QStringLiteral("<![CDATA[") + Utf8(node->v.text.text) + QStringLiteral("]]>");
            break;
        case GUMBO_NODE_COMMENT:
            FOut += QStringLiteral("<!--") + Utf8(node->v.text.text) + QStringLiteral("-->");
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            Element(node, level);
            break;
        default:
            break;
        }
    }

    // Blocks among the children are indented by level, the end tag of the node by one less. With
    // Indent, a body at level 1 that holds "<div>a</div>" gets a line break and two blanks before
    // the div, and a line break without blanks before "</body>".
    void Children(const GumboNode *node, int level, bool raw)
    {
        const GumboVector &children = node->v.element.children;
        // The body is always a container of blocks: a browser puts the white space after "</body>" into it, which
        // would pile up at its end with each writing.
        const bool blocks = HasBlockChild(node) || node->v.element.tag == GUMBO_TAG_BODY;
        // Here the children are written without added or removed white space. That is required in
        // raw text and preformatted elements, and between inline elements, where a new line break
        // would show as a blank.
        if (!FOptions.Indent || raw || FPreformatted > 0 || !blocks) {
            for (unsigned i = 0; i < children.length; ++i)
                Node(static_cast<const GumboNode *>(children.data[i]), level + 1, raw);
            return;
        }
        bool lastWasBlock = false;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            // A hidden base has to be skipped here as well as in Element. It counts as a block, so
            // it would otherwise leave an empty line behind.
            if ((IsWhitespaceText(child) && NextToBlock(node, i)) || IsHidden(child))
                continue;
            lastWasBlock = IsBlock(child);
            if (lastWasBlock)
                LineBreak(level);
            // Text that is only white space between two inline nodes goes through Node and stays
            // whole.
            if (child->type == GUMBO_NODE_TEXT)
                FOut += EscapeText(TextBesideBlocks(node, i), false);
            else
                Node(child, level + 1, false);
        }
        // Only after a block: when the content ends inline, the end tag follows it directly.
        if (lastWasBlock)
            LineBreak(level - 1);
    }

    // Writes nothing when the source had no doctype, so none is made up for it. Null or empty
    // identifiers are left out.
    void Doctype(const GumboDocument &document)
    {
        if (!document.has_doctype)
            return;
        FOut += QStringLiteral("<!DOCTYPE ") + Utf8(document.name);
        if (document.public_identifier != nullptr && *document.public_identifier != 0)
            FOut += QStringLiteral(" PUBLIC \"") + Utf8(document.public_identifier) + u'"';
        if (document.system_identifier != nullptr && *document.system_identifier != 0)
            FOut += QStringLiteral(" \"") + Utf8(document.system_identifier) + u'"';
        FOut += u'>';
        if (FOptions.Indent)
            FOut += QStringLiteral("\r\n");
    }

    QString Result() const { return FOut; }

private:
    void Element(const GumboNode *node, int level)
    {
        const GumboElement &element = node->v.element;
        const QString name = TagName(element);
        if (FOptions.HideBaseElement && name == u"base")
            return;
        FOut += u'<' + name;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            Attribute(Utf8(attribute->name), Utf8(attribute->value));
        }
        if (IsVoid(name)) {
            FOut += FOptions.TerminateEmptyElements ? QStringLiteral(" />") : QStringLiteral(">");
            return;
        }
        FOut += u'>';
        // The parser drops a line break that opens these elements, so one is written back before such a break.
        if (IsOneOf(element.tag, {GUMBO_TAG_PRE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_LISTING}) && StartsWithLineBreak(node))
            FOut += u'\n';
        // A wider set than above: plaintext and xmp also keep their white space.
        const bool preformatted = IsOneOf(
            element.tag, {GUMBO_TAG_PRE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_LISTING, GUMBO_TAG_PLAINTEXT, GUMBO_TAG_XMP});
        // A count and not a flag, because these elements can be nested: the end of a textarea
        // inside a pre must not switch indentation back on for the rest of the pre.
        FPreformatted += preformatted ? 1 : 0;
        Children(node, level, IsRawText(name));
        FPreformatted -= preformatted ? 1 : 0;
        FOut += QStringLiteral("</") + name + u'>';
    }

    // A valueless attribute and one with an empty value look alike here. Both "checked" and
    // "checked=''" are written as checked="checked" with the option on, and as checked="" with it
    // off. A value that is present stays.
    void Attribute(const QString &name, QString value)
    {
        if (FOptions.UnminimizeBooleanAttributes && value.isEmpty() && IsBooleanAttribute(name))
            value = name;
        if (FOptions.LowerCaseStyleProperties && name == u"style")
            value = LowerCaseStylePropertyNames(value);
        FOut += u' ' + name + QStringLiteral("=\"") + EscapeText(value, true) + u'"';
    }

    // The level is held at 0 or above because Children asks for level - 1 before the end tag,
    // which is -1 for the html element.
    void LineBreak(int level) { FOut += QStringLiteral("\r\n") + QString(std::max(level, 0) * 2, u' '); }

    // Testing for LF is enough for line breaks in the source, since gumbo turns CR LF into LF
    // while reading.
    static bool StartsWithLineBreak(const GumboNode *node)
    {
        const GumboVector &children = node->v.element.children;
        if (children.length == 0)
            return false;
        const auto *first = static_cast<const GumboNode *>(children.data[0]);
        return (first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE) &&
               first->v.text.text != nullptr && first->v.text.text[0] == '\n';
    }

    // The parser gives this type only to text made entirely of HTML white space. A no-break space
    // makes it ordinary text, so it is never dropped as layout.
    static bool IsWhitespaceText(const GumboNode *node) { return node->type == GUMBO_NODE_WHITESPACE; }

    bool IsHidden(const GumboNode *node) const
    {
        return FOptions.HideBaseElement && node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_BASE;
    }

    // Decides where the source gets line breaks, not how the page looks. It therefore also holds
    // the elements of the head and table parts such as td and tbody, which BreaksAround treats
    // differently.
    static bool IsBlock(const GumboNode *node)
    {
        if (node->type != GUMBO_NODE_ELEMENT)
            return false;
        return IsOneOf(
            node->v.element.tag,
            {GUMBO_TAG_HTML,   GUMBO_TAG_HEAD,       GUMBO_TAG_BODY,    GUMBO_TAG_TITLE,    GUMBO_TAG_META,
             GUMBO_TAG_LINK,   GUMBO_TAG_STYLE,      GUMBO_TAG_BASE,    GUMBO_TAG_ADDRESS,  GUMBO_TAG_ARTICLE,
             GUMBO_TAG_ASIDE,  GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_CENTER,  GUMBO_TAG_DD,       GUMBO_TAG_DIR,
             GUMBO_TAG_DIV,    GUMBO_TAG_DL,         GUMBO_TAG_DT,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION,
             GUMBO_TAG_FIGURE, GUMBO_TAG_FOOTER,     GUMBO_TAG_FORM,    GUMBO_TAG_H1,       GUMBO_TAG_H2,
             GUMBO_TAG_H3,     GUMBO_TAG_H4,         GUMBO_TAG_H5,      GUMBO_TAG_H6,       GUMBO_TAG_HEADER,
             GUMBO_TAG_HR,     GUMBO_TAG_LI,         GUMBO_TAG_MAIN,    GUMBO_TAG_MENU,     GUMBO_TAG_NAV,
             GUMBO_TAG_OL,     GUMBO_TAG_P,          GUMBO_TAG_PRE,     GUMBO_TAG_SECTION,  GUMBO_TAG_TABLE,
             GUMBO_TAG_UL,     GUMBO_TAG_TBODY,      GUMBO_TAG_THEAD,   GUMBO_TAG_TFOOT,    GUMBO_TAG_TR,
             GUMBO_TAG_TD,     GUMBO_TAG_TH,         GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_COL});
    }

    // A block that starts a line of its own; the elements of a head never show.
    static bool IsShownBlock(const GumboNode *node)
    {
        return IsBlock(node) && !IsOneOf(node->v.element.tag, {GUMBO_TAG_TITLE, GUMBO_TAG_META, GUMBO_TAG_LINK,
                                                               GUMBO_TAG_STYLE, GUMBO_TAG_BASE});
    }

    // The text of the child at index without the white space that shows nothing: at its start after a shown block or
    // at the start of a parent that is one, at its end before a block, where the line break written before the block
    // stands for it, or at the end of a parent that is a shown block. Written with the text, that line break would
    // come back from the page inside the text and pile up with each writing.
    static QString TextBesideBlocks(const GumboNode *parent, unsigned index)
    {
        const GumboVector &children = parent->v.element.children;
        const auto sibling = [&children](unsigned at) { return static_cast<const GumboNode *>(children.data[at]); };
        // At an edge the parent stands in for the missing sibling. In "<div>a <p>b</p> c</div>"
        // the first text becomes "a", because a block follows, and the last becomes "c", because a
        // shown block precedes it.
        const bool trimStart = index == 0 ? IsShownBlock(parent) : IsShownBlock(sibling(index - 1));
        // Any block will do here, shown or not, because Children writes its line break before each
        // of them.
        const bool trimEnd = index + 1 == children.length ? IsShownBlock(parent) : IsBlock(sibling(index + 1));
        const QString text = Utf8(sibling(index)->v.text.text);
        qsizetype from = 0;
        qsizetype to = text.size();
        // Both loops stop where the ends meet, so a text of nothing but white space becomes empty.
        while (trimStart && from < to && IsHtmlBlank(text.at(from)))
            ++from;
        while (trimEnd && to > from && IsHtmlBlank(text.at(to - 1)))
            --to;
        return text.mid(from, to - from);
    }

    // One direct child is enough; a block deeper inside an inline child does not count.
    static bool HasBlockChild(const GumboNode *node)
    {
        const GumboVector &children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            if (IsBlock(static_cast<const GumboNode *>(children.data[i])))
                return true;
        return false;
    }

    // Whitespace beside a block element, or at either end of a container of blocks, is never rendered.
    static bool NextToBlock(const GumboNode *parent, unsigned index)
    {
        const GumboVector &children = parent->v.element.children;
        // Returning here also keeps the two sibling reads below inside the vector.
        if (index == 0 || index + 1 == children.length)
            return true;
        return IsBlock(static_cast<const GumboNode *>(children.data[index - 1])) ||
               IsBlock(static_cast<const GumboNode *>(children.data[index + 1]));
    }

    // Asked only when the value is empty. Other attributes with an empty value, such as alt, keep
    // it.
    static bool IsBooleanAttribute(const QString &name)
    {
        for (const char *boolean : {"checked", "selected", "disabled", "readonly", "multiple", "noshade", "nowrap",
                                    "compact", "ismap", "defer", "declare", "noresize", "hidden", "open"})
            if (name == QLatin1String(boolean))
                return true;
        return false;
    }

    THTMLWriterOptions FOptions;
    QString FOut;
    // Inside pre and its kind every character counts: no indentation there.
    int FPreformatted = 0;
};

} // namespace

// Walks the text once, switching between name and value at ":" and ";" that stand outside quotes
// and parentheses. "COLOR:Red; Background:URL(a;B)" becomes "color:Red; background:URL(a;B)": the
// ";" in the parentheses does not start a new name.
QString LowerCaseStylePropertyNames(const QString &style)
{
    QString out;
    out.reserve(style.size());
    // The quote character that is open; null means none.
    QChar quote;
    int parentheses = 0;
    bool inName = true;
    for (QChar c : style) {
        // Inside quotes only the same quote character matters, so "it's" in double quotes stays
        // one string.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            // Counted, so that nested functions end at their own closing parenthesis. An unmatched
            // one is ignored and the count never falls below 0.
            ++parentheses;
        } else if (c == u')' && parentheses > 0) {
            --parentheses;
        } else if (parentheses == 0 && c == u';') {
            inName = true;
        } else if (parentheses == 0 && c == u':') {
            inName = false;
        }
        // Comes after the state changes above. The separators themselves have no case, so it does
        // not matter on which side they fall.
        out += inName && quote.isNull() ? c.toLower() : c;
    }
    return out;
}

// An option added to the struct stays off for the editor until it is set here too.
THTMLWriterOptions EditorSourceWriterOptions()
{
    THTMLWriterOptions options;
    options.TerminateEmptyElements = true;
    options.UnminimizeBooleanAttributes = true;
    options.LowerCaseStyleProperties = true;
    options.HideBaseElement = true;
    options.Indent = true;
    return options;
}

namespace {
} // namespace

bool HTMLBodyInnerText(const QString &html, QString &text)
{
    // Cleared first, so that a false return leaves no earlier text in place.
    text.clear();
    const TGumboDocument document(html, false);
    // The parser supplies a missing body itself, even for empty input. A frameset document is a
    // case without one.
    const GumboNode *body = ChildElement(document.Root(), GUMBO_TAG_BODY);
    if (body == nullptr)
        return false;
    TInnerTextWriter writer;
    writer.Node(body, false);
    text = writer.Result();
    return true;
}

QString NormalizeBodyFragment(const QString &html)
{
    // Parsing repairs the nesting: "<b>x" gives a closed element and is written as "<b>x</b>".
    const TGumboDocument document(html, true);
    const GumboNode *root = document.Root();
    THTMLWriter writer{THTMLWriterOptions()};
    // The root is the parser's own wrapper, so only its children are written. Without output from
    // the parser the result is empty.
    if (root != nullptr && root->type == GUMBO_NODE_ELEMENT)
        writer.Children(root, 0, false);
    return writer.Result();
}

QString WriteHTMLDocument(const QString &html, const THTMLWriterOptions &options)
{
    const TGumboDocument document(html, false);
    // Starts from the document node and not from the root element, because the doctype and
    // comments outside html belong to the document.
    const GumboNode *documentNode = document.DocumentNode();
    THTMLWriter writer(options);
    if (documentNode == nullptr)
        return {};
    writer.Doctype(documentNode->v.document);
    const GumboVector &children = documentNode->v.document.children;
    // Level 0 puts head and body at the left margin and the blocks inside them two blanks in.
    for (unsigned i = 0; i < children.length; ++i)
        writer.Node(static_cast<const GumboNode *>(children.data[i]), 0, false);
    return writer.Result();
}
