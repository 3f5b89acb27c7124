// The HTML style remover: font tags dropped, the rest parsed by gumbo and written again from the body's tree.
#include "library/HTMLStyleRemover.h"

#include "library/HTMLInputBounds.h"

#include <QSet>
#include <QStringList>

#include <gumbo.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

// --- parsing

// Memory for one parse, released at once with the arena: the tree is never taken apart node by node (gumbo does
// that recursively, which a deep tree would not survive).
class TGumboArena
{
public:
    // Matches gumbo's allocator callback: userData is the pointer stored in options.userdata, so
    // the cast holds only while that field points to a TGumboArena.
    static void *Allocate(void *userData, size_t size) { return static_cast<TGumboArena *>(userData)->Take(size); }
    // Does nothing, so memory that gumbo gives back during a parse stays taken until the arena's
    // destructor frees the blocks.
    static void Release(void *, void *) {}

private:
    static constexpr size_t BlockSize = size_t(1) << 20;

    // Bump allocation: hands out the next free bytes of the newest block, and starts another block
    // when they do not suffice.
    void *Take(size_t size)
    {
        // Rounds up to the strictest fundamental alignment, so FNext stays aligned for whatever
        // type is placed next. With an alignment of 16, a request for 20 bytes takes (20 + 15) /
        // 16 * 16 = 32.
        size = (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
        if (size > FLeft) {
            // A request above 1 MiB gets a block of its own size. What was left of the previous
            // block is no longer handed out, but stays owned by FBlocks.
            const size_t blockSize = std::max(size, BlockSize);
            // An array of max_align_t gives the block that type's alignment; the extra item makes
            // up for what the division rounds down.
            FBlocks.push_back(std::make_unique<std::max_align_t[]>(blockSize / sizeof(std::max_align_t) + 1));
            FNext = reinterpret_cast<std::byte *>(FBlocks.back().get());
            FLeft = blockSize;
        }
        void *result = FNext;
        FNext += size;
        FLeft -= size;
        return result;
    }

    // Growing this vector moves the owning pointers, not the blocks, so addresses already handed
    // to gumbo stay valid.
    std::vector<std::unique_ptr<std::max_align_t[]>> FBlocks;
    // FNext points to FLeft unused bytes in the last block; both start at zero so that the first
    // real request allocates one.
    std::byte *FNext = nullptr;
    size_t FLeft = 0;
};

// Keeps the parsed tree together with what it depends on: the source bytes and the arena. Node
// pointers obtained from Body() are valid only as long as this object lives.
class TParsedDocument
{
public:
    explicit TParsedDocument(const QByteArray &utf8) : FText(utf8)
    {
        // A local copy, as kGumboDefaultOptions is a shared constant. The allocator, deallocator
        // and userdata must be set together, since both callbacks belong to this arena.
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &TGumboArena::Allocate;
        options.deallocator = &TGumboArena::Release;
        options.userdata = &FArena;
        // Parse errors are not read anywhere here, so none are recorded and malformed input costs
        // no memory for them.
        options.max_errors = 0;
        FOutput = gumbo_parse_with_options(&options, FText.constData(), static_cast<size_t>(FText.size()));
    }

    // The body element (or a frameset in its place); null when the document has neither.
    const GumboNode *Body() const
    {
        const GumboNode *root = FOutput ? FOutput->root : nullptr;
        if (!root || root->type != GUMBO_NODE_ELEMENT)
            return nullptr;
        const GumboVector &children = root->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            // The type is tested before the tag because v is a union: for a comment or text node
            // between head and body, v.element would be the wrong member.
            if (child->type == GUMBO_NODE_ELEMENT &&
                (child->v.element.tag == GUMBO_TAG_BODY || child->v.element.tag == GUMBO_TAG_FRAMESET))
                return child;
        }
        return nullptr;
    }

private:
    QByteArray FText; // the tree points into it
    TGumboArena FArena;
    // Lives in FArena like the nodes, so it goes with the arena and gets no separate destroy call.
    GumboOutput *FOutput = nullptr;
};

// --- names and lists

bool IsElement(const GumboNode *node)
{
    // Template nodes keep their data in v.element too, so a true result means that member may be
    // read.
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// The lower-case name of an element, also for tags gumbo has no constant for. Such a name is cut
// from the source text, so the parsed document must still be alive.
QString TagName(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    GumboStringPiece name = element.original_tag;
    // An element without source text of its own has no name to cut out; the empty result matches
    // none of the tag sets.
    if (name.length == 0)
        return {};
    // Narrows the local piece from the whole tag to its name: for "<O:P class=x>" it leaves "O:P",
    // which is then lower-cased to "o:p".
    gumbo_tag_from_original_text(&name);
    return QString::fromUtf8(name.data, static_cast<qsizetype>(name.length)).toLower();
}

// A missing attribute gives a null string and an empty one an empty string; callers test with
// isEmpty(), which treats both alike.
QString Attribute(const GumboElement &element, const char *name)
{
    const GumboAttribute *attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

// Tags that begin a new output line whether or not they are kept: without coKeepBR, a br between
// "a" and "b" still puts "b" on the next line.
const QSet<QString> &LineBreakTags()
{
    static const QSet<QString> tags = {
        u"blockquote"_qs, u"br"_qs,     u"caption"_qs, u"center"_qs, u"code"_qs,     u"dd"_qs,   u"dir"_qs, u"div"_qs,
        u"dl"_qs,         u"dt"_qs,     u"form"_qs,    u"frame"_qs,  u"h1"_qs,       u"h2"_qs,   u"h3"_qs,  u"h4"_qs,
        u"h5"_qs,         u"h6"_qs,     u"hr"_qs,      u"iframe"_qs, u"li"_qs,       u"menu"_qs, u"ol"_qs,  u"p"_qs,
        u"pre"_qs,        u"select"_qs, u"table"_qs,   u"td"_qs,     u"textarea"_qs, u"th"_qs,   u"tr"_qs,  u"ul"_qs};
    return tags;
}

// Block tags that turn into "<p>" when they are not kept. Each is also in LineBreakTags(), so the
// replacement starts a line; a tag added here needs adding there as well. Containers such as
// table, tr, ul and ol are absent and leave just the line break.
const QSet<QString> &ParagraphTags()
{
    static const QSet<QString> tags = {
        u"blockquote"_qs, u"caption"_qs, u"center"_qs, u"code"_qs,   u"dd"_qs, u"div"_qs,      u"dt"_qs,
        u"form"_qs,       u"frame"_qs,   u"h1"_qs,     u"h2"_qs,     u"h3"_qs, u"h4"_qs,       u"h5"_qs,
        u"h6"_qs,         u"li"_qs,      u"pre"_qs,    u"select"_qs, u"td"_qs, u"textarea"_qs, u"th"_qs};
    return tags;
}

// Kept tags written without an end tag. For p this means that a paragraph stays open in the output
// and is ended by whatever follows it, as HTML allows.
bool HasNoEndTag(const QString &tag)
{
    return tag == QStringLiteral("area") || tag == QStringLiteral("br") || tag == QStringLiteral("hr") ||
           tag == QStringLiteral("img") || tag == QStringLiteral("p");
}

// Tags that are written under their own name. The styling tags b, i, s and u are absent on
// purpose: Text() writes them anew from the computed style, so keeping them here would double
// them. Options without a line here are read directly by Text(), OpeningTag() and Element().
QSet<QString> KeptTags(THTMLCleanOptions options)
{
    QSet<QString> kept = {u"p"_qs};
    auto keep = [&](THTMLCleanOption option, std::initializer_list<QString> tags) {
        if (options.Contains(option))
            for (const QString &tag : tags)
                kept.insert(tag);
    };
    keep(coKeepBlockQuote, {u"blockquote"_qs});
    keep(coKeepHeadings, {u"h1"_qs, u"h2"_qs, u"h3"_qs, u"h4"_qs, u"h5"_qs, u"h6"_qs});
    keep(coKeepHR, {u"hr"_qs});
    keep(coKeepA, {u"a"_qs});
    keep(coKeepImg, {u"img"_qs});
    keep(coKeepTable, {u"table"_qs, u"th"_qs, u"tr"_qs, u"td"_qs, u"caption"_qs});
    keep(coKeepLists, {u"ol"_qs, u"ul"_qs, u"li"_qs, u"dl"_qs, u"dt"_qs, u"dd"_qs});
    keep(coKeepFontStyles, {u"del"_qs, u"ins"_qs});
    keep(coKeepBR, {u"br"_qs});
    keep(coKeepSupSub, {u"sup"_qs, u"sub"_qs});
    return kept;
}

// --- text and attribute values

QString EscapeText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Goes character by character, so the "&" of an inserted entity is not escaped again. Gumbo
    // has already decoded the entities of the source; leaving a decoded "<" as it is would turn
    // text into markup.
    for (const QChar c : text) {
        if (c == u'&')
            result += QStringLiteral("&amp;");
        else if (c == u'<')
            result += QStringLiteral("&lt;");
        else if (c == u'>')
            result += QStringLiteral("&gt;");
        else
            result += c;
    }
    return result;
}

QString EscapeAttributeValue(const QString &value)
{
    QString result = EscapeText(value);
    // Must follow EscapeText(), which would otherwise turn "&quot;" into "&amp;quot;". Single
    // quotes can stay, as values are written between double quotes.
    result.replace(u'"', u"&quot;"_qs);
    return result;
}

// Whether opening the address would run a script, as a browser reads it: tabs and line breaks inside are ignored,
// blanks and control characters around it too, and the scheme in any letter case.
bool IsScriptAddress(const QString &address)
{
    QString plain;
    for (const QChar c : address)
        if (c != u'\t' && c != u'\n' && c != u'\r')
            plain += c;
    // Skips leading blanks and control characters, code 0x20 and below. With the tabs and line
    // breaks gone already, " java", a line break and "script:x" compare as "javascript:x".
    qsizetype first = 0;
    while (first < plain.size() && plain[first].unicode() <= 0x20)
        ++first;
    const QStringView rest = QStringView(plain).mid(first);
    return rest.startsWith(u"javascript:", Qt::CaseInsensitive) || rest.startsWith(u"vbscript:", Qt::CaseInsensitive);
}

// Takes a copy to edit; the 6 is the length of "about:". One prefix is removed, in any letter
// case.
QString WithoutAboutPrefix(QString address)
{
    if (address.startsWith(u"about:", Qt::CaseInsensitive))
        address.remove(0, 6);
    return address;
}

// A link's address as it is written out: without a leading "about:" (and "blank" before an anchor), empty when
// opening it would run a script.
QString LinkAddress(const GumboElement &element)
{
    QString href = WithoutAboutPrefix(Attribute(element, "href"));
    // An address of "about:blank#top" arrives here as "blank#top"; removing five characters leaves
    // the plain anchor "#top".
    if (href.startsWith(u"blank#"))
        href.remove(0, 5);
    // Tested after the prefixes are gone, so the check sees the address that will really be
    // written: "about:javascript:x" is caught as "javascript:x".
    return IsScriptAddress(href) ? QString() : href;
}

// An empty value writes nothing at all, which is how a rejected address disappears from its tag.
// The name goes out unescaped, so pass fixed names only.
void AppendAttribute(QString &open, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        open += u' ' + name + QStringLiteral("=\"") + EscapeAttributeValue(value) + u'"';
}

// --- text styles

enum class TDecoration { None, Underline, LineThrough };

// What a computed style tells about text: weight and italics are inherited, decoration is the element's own.
struct TTextStyle
{
    // On the CSS scale, where 400 is normal and 700 is bold; Text() treats anything above 400 as
    // bold.
    double Weight = 400;
    bool Italic = false;
    TDecoration Decoration = TDecoration::None;
    // The element's own style attribute sets the weight to "normal".
    bool InlineWeightNormal = false;
};

// Normalizes a value for exact comparison: " Bold !important" becomes "bold". The second trim
// removes the blank that stood before the "!".
QString DeclarationValue(QString value)
{
    value = value.trimmed().toLower();
    const qsizetype important = value.indexOf(u'!');
    if (important >= 0)
        value = value.left(important).trimmed();
    return value;
}

// A weight as its computed value reads: a number stays, "bold" and "bolder" are bold, anything else is normal.
double WeightOf(const QString &value, double inherited)
{
    if (value == QStringLiteral("inherit"))
        return inherited;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (isNumber)
        return number;
    return value == QStringLiteral("bold") || value == QStringLiteral("bolder") ? 700 : 400;
}

// The shorthand resets what it does not mention, so both fields start from normal. In "italic 600
// 12px serif", "12px" is no number and is passed over like the family name, leaving weight 600 and
// italics.
void ApplyFontShorthand(const QString &value, TTextStyle &style)
{
    style.Weight = 400;
    style.Italic = false;
    for (const QString &token : value.split(u' ', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const double number = token.toDouble(&isNumber);
        if (isNumber)
            style.Weight = number;
        else if (token == QStringLiteral("bold") || token == QStringLiteral("bolder"))
            style.Weight = 700;
        else if (token == QStringLiteral("italic"))
            style.Italic = true;
    }
}

// Applies the declarations in order, so a later one replaces an earlier one: "font-weight: bold;
// font-weight: 400" ends at 400. The style passed in already holds the tag's defaults, while
// parent serves for "inherit".
void ApplyInlineStyle(const QString &declarations, const TTextStyle &parent, TTextStyle &style)
{
    for (const QString &declaration : declarations.split(u';', Qt::SkipEmptyParts)) {
        // Splits at the first colon, so later colons remain part of the value; a piece without a
        // colon is skipped.
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        const QString value = DeclarationValue(declaration.mid(colon + 1));
        if (property == QStringLiteral("font-weight")) {
            // Uses the parent's weight, not the tag's default: a b element with "inherit" under
            // normal text gets 400, not 700.
            style.Weight = WeightOf(value, parent.Weight);
            style.InlineWeightNormal = value == QStringLiteral("normal");
        } else if (property == QStringLiteral("font-style")) {
            style.Italic = value == QStringLiteral("inherit") ? parent.Italic : value == QStringLiteral("italic");
        } else if (property == QStringLiteral("text-decoration")) {
            style.Decoration = value == QStringLiteral("underline")      ? TDecoration::Underline
                               : value == QStringLiteral("line-through") ? TDecoration::LineThrough
                                                                         : TDecoration::None;
        } else if (property == QStringLiteral("font")) {
            ApplyFontShorthand(value, style);
        }
    }
}

TTextStyle ElementStyle(const TTextStyle &parent, const GumboElement &element, const QString &tag)
{
    static const QSet<QString> bold = {u"b"_qs,  u"strong"_qs, u"h1"_qs, u"h2"_qs, u"h3"_qs,
                                       u"h4"_qs, u"h5"_qs,     u"h6"_qs, u"th"_qs};
    static const QSet<QString> italic = {u"i"_qs, u"em"_qs, u"cite"_qs, u"var"_qs, u"dfn"_qs, u"address"_qs};
    // Starts fresh and copies just weight and italics from the parent. In a u element holding a
    // span, the span's text therefore gets no underline of its own.
    TTextStyle style;
    style.Weight = bold.contains(tag) ? 700 : parent.Weight;
    style.Italic = italic.contains(tag) || parent.Italic;
    if (tag == QStringLiteral("u") || tag == QStringLiteral("ins"))
        style.Decoration = TDecoration::Underline;
    else if (tag == QStringLiteral("s") || tag == QStringLiteral("strike") || tag == QStringLiteral("del"))
        style.Decoration = TDecoration::LineThrough;
    // Comes after the tag defaults so that the attribute can override them: a u element with
    // "text-decoration: none" ends without decoration.
    const GumboAttribute *inlineStyle = gumbo_get_attribute(&element.attributes, "style");
    if (inlineStyle)
        ApplyInlineStyle(QString::fromUtf8(inlineStyle->value), parent, style);
    return style;
}

// --- the outer HTML of map elements

bool IsVoidElement(const QString &tag)
{
    static const QSet<QString> tags = {u"area"_qs,  u"base"_qs,   u"br"_qs,    u"col"_qs,  u"embed"_qs,
                                       u"hr"_qs,    u"img"_qs,    u"input"_qs, u"link"_qs, u"meta"_qs,
                                       u"param"_qs, u"source"_qs, u"track"_qs, u"wbr"_qs};
    return tags.contains(tag);
}

// The element written out whole, without scripts, event handlers or script addresses.
QString OuterHTML(const GumboNode *root)
{
    QString html;
    struct TStep
    {
        const GumboNode *Node;
        QString Closing; // set for the step that closes an element
    };
    // An explicit stack in place of recursion, so the depth of the tree does not use up the call
    // stack. A step with a null Node writes its Closing text.
    std::vector<TStep> steps{{root, QString()}};
    while (!steps.empty()) {
        TStep step = std::move(steps.back());
        steps.pop_back();
        if (!step.Node) {
            html += step.Closing;
            continue;
        }
        const GumboNode *node = step.Node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            // The entity is put in after escaping, so its "&" stays as it is.
            html += EscapeText(QString::fromUtf8(node->v.text.text)).replace(QChar(0xA0), u"&nbsp;"_qs);
            continue;
        }
        if (!IsElement(node))
            continue;
        const GumboElement &element = node->v.element;
        const QString tag = TagName(element);
        if (tag == QStringLiteral("script") || tag == QStringLiteral("style"))
            continue;
        html += u'<' + tag;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            const QString name = QString::fromUtf8(attribute->name).toLower();
            const QString value = QString::fromUtf8(attribute->value);
            // The address check covers all attributes, not just href. Unlike AppendAttribute(),
            // this loop keeps empty values, so a bare "nohref" comes out as nohref="".
            if (name.startsWith(u"on") || IsScriptAddress(value))
                continue;
            html += u' ' + name + QStringLiteral("=\"") + EscapeAttributeValue(value) + u'"';
        }
        html += u'>';
        if (IsVoidElement(tag))
            continue;
        // Pushed before the children, so it is popped after all of them. The children go on in
        // reverse to come off in document order.
        steps.push_back({nullptr, QStringLiteral("</") + tag + u'>'});
        for (unsigned i = element.children.length; i-- > 0;)
            steps.push_back({static_cast<const GumboNode *>(element.children.data[i]), QString()});
    }
    return html;
}

// --- the walk

class TCleaner
{
public:
    explicit TCleaner(THTMLCleanOptions options) : FOptions(options), FKept(KeptTags(options)) {}

    QString Run(const GumboNode *body);

private:
    struct TStep
    {
        const GumboNode *Node;
        bool InsideLink;
        // The style of the nearest element above the node.
        TTextStyle Style;
        // For the step that ends an element: what is written after its children.
        bool Closes = false;
        QString Closing;
    };

    // Text may come before the first block element, when there is no line yet to append to.
    void AppendToLastLine(const QString &text)
    {
        if (FLines.isEmpty())
            FLines.append(text);
        else
            FLines.last() += text;
    }
    void Text(const TStep &step);
    void Element(const TStep &step);
    QString OpeningTag(const QString &tag, const GumboElement &element) const;

    THTMLCleanOptions FOptions;
    QSet<QString> FKept;
    QStringList FLines;
    std::vector<TStep> FSteps;
};

// Writes one text node with the style tags its own step calls for. Each node is wrapped
// separately, blank ones too, which lets Run() merge neighbours of the same style.
void TCleaner::Text(const TStep &step)
{
    QString text = EscapeText(QString::fromUtf8(step.Node->v.text.text));
    if (!FOptions.Contains(coKeepNBSP))
        text.replace(QChar(0xA0), u' ');
    if (FOptions.Contains(coKeepFontStyles)) {
        const TTextStyle &style = step.Style;
        // Wraps from the inside out: b, then i, then s or u. Bold underlined "x" becomes
        // "<u><b>x</b></u>", and the merging in Run() relies on this nesting.
        if (style.Weight > 400 && !style.InlineWeightNormal)
            text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
        if (style.Italic)
            text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
        if (style.Decoration == TDecoration::LineThrough)
            text = QStringLiteral("<s>") + text + QStringLiteral("</s>");
        if (style.Decoration == TDecoration::Underline && !step.InsideLink)
            text = QStringLiteral("<u>") + text + QStringLiteral("</u>");
    }
    AppendToLastLine(text);
}

// Builds the tag from nothing instead of copying it, so source attributes not named here are lost.
// A tag without a branch comes out bare.
QString TCleaner::OpeningTag(const QString &tag, const GumboElement &element) const
{
    const bool defaultTableProperties = !FOptions.Contains(coNoDefTableProperties);
    QString open = u'<' + tag;
    if (tag == QStringLiteral("p") && FOptions.Contains(coKeepParaAlign)) {
        AppendAttribute(open, u"align"_qs, Attribute(element, "align"));
    } else if (tag == QStringLiteral("a")) {
        AppendAttribute(open, u"href"_qs, LinkAddress(element));
        AppendAttribute(open, u"name"_qs, Attribute(element, "name"));
    } else if (tag == QStringLiteral("img")) {
        const QString source = WithoutAboutPrefix(Attribute(element, "src"));
        AppendAttribute(open, u"src"_qs, IsScriptAddress(source) ? QString() : source);
        AppendAttribute(open, u"usemap"_qs, Attribute(element, "usemap"));
    } else if (tag == QStringLiteral("table") && defaultTableProperties) {
        open += QStringLiteral(" style=\"font-size: 1em\" cellspacing=\"1\" cellpadding=\"1\" border=\"1\"");
    } else if (tag == QStringLiteral("td") && defaultTableProperties) {
        open += QStringLiteral(" valign=\"top\"");
    }
    return open + u'>';
}

void TCleaner::Element(const TStep &step)
{
    const GumboElement &element = step.Node->v.element;
    const QString tag = TagName(element);
    // Handled before the general path, since the map is written whole by OuterHTML() and its
    // children must not be walked a second time.
    if (FOptions.Contains(coKeepMap) && tag == QStringLiteral("map")) {
        FLines.append(OuterHTML(step.Node));
        return;
    }
    // An anchor with just a name, or with a rejected address, is no link, so underlined text
    // inside it keeps its u.
    const bool isLink = tag == QStringLiteral("a") && !LinkAddress(element).isEmpty();
    QString open;
    QString closing;
    if (FKept.contains(tag)) {
        open = OpeningTag(tag, element);
        if (!HasNoEndTag(tag))
            closing = QStringLiteral("</") + tag + u'>';
    } else if (ParagraphTags().contains(tag)) {
        open = u"<p>"_qs;
    }
    // Done even when open is empty: a table that is not kept still starts a new line.
    if (LineBreakTags().contains(tag))
        FLines.append(open);
    else
        AppendToLastLine(open);
    // Script and style contents are code, not text.
    if (tag == QStringLiteral("script") || tag == QStringLiteral("style"))
        return;
    const bool insideLink = step.InsideLink || isLink;
    const TTextStyle style = ElementStyle(step.Style, element, tag);
    // The same stack order as in OuterHTML(): the closing step lies below the children. It is
    // pushed even with an empty Closing, which Run() ignores.
    FSteps.push_back({nullptr, false, {}, true, closing});
    for (unsigned i = element.children.length; i-- > 0;)
        FSteps.push_back({static_cast<const GumboNode *>(element.children.data[i]), insideLink, style, false, {}});
}

QString TCleaner::Run(const GumboNode *body)
{
    if (body)
        FSteps.push_back({body, false, {}, false, {}});
    while (!FSteps.empty()) {
        // Moved out before the pop, because Element() pushes onto FSteps and a reference into the
        // vector could dangle.
        const TStep step = std::move(FSteps.back());
        FSteps.pop_back();
        if (step.Closes) {
            // End tags join the last line: a kept table with one cell "x" gives a line for table,
            // one for tr, and a third ending in "x</td></tr></table>".
            if (!step.Closing.isEmpty())
                AppendToLastLine(step.Closing);
        } else if (IsElement(step.Node)) {
            Element(step);
        } else if (step.Node->type == GUMBO_NODE_TEXT || step.Node->type == GUMBO_NODE_WHITESPACE ||
                   step.Node->type == GUMBO_NODE_CDATA) {
            Text(step);
        }
    }
    QString result;
    for (const QString &line : FLines)
        result += line + QStringLiteral("\r\n");
    // Merges runs by deleting an end tag directly followed by the same start tag. For underlined
    // bold text the outer u pair has to go first, as that brings the inner b tags together.
    // Escaped text cannot contain these sequences, and runs on different lines stay apart because
    // CR LF lies between them.
    if (FOptions.Contains(coKeepFontStyles))
        for (const QStringView run : {u"</u><u>", u"</i><i>", u"</b><b>", u"</s><s>"})
            result.remove(run.toString());
    // Each line got a CR LF, so the last one is surplus. With a null body there are no lines and
    // the result is empty.
    if (result.endsWith(QStringLiteral("\r\n")))
        result.chop(2);
    return result;
}

// The text without font start and end tags: every "<font" or "</font" (any letter case) up to the next ">" with no
// "<" or ">" between.
QString WithoutFontTags(const QString &html)
{
    QString result;
    result.reserve(html.size());
    qsizetype copied = 0;
    // Copies the stretches between font tags. For "a<font size=2>b</font>c" the first tag spans 1
    // to 13 and "a" is copied, the second spans 15 to 21 and "b" is copied, and the rest adds "c".
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        qsizetype name = at + 1;
        if (name < html.size() && html[name] == u'/')
            ++name;
        if (!QStringView(html).mid(name, 4).startsWith(u"font", Qt::CaseInsensitive))
            continue;
        qsizetype end = name + 4;
        while (end < html.size() && html[end] != u'<' && html[end] != u'>')
            ++end;
        // An unfinished tag stays as text. The scan stopped at the next "<" at the latest, and the
        // search resumes there, so repeated unclosed tags do not make it quadratic.
        if (end >= html.size() || html[end] != u'>')
            continue;
        result += QStringView(html).mid(copied, at - copied);
        copied = end + 1;
        at = end;
    }
    result += QStringView(html).mid(copied);
    return result;
}

} // namespace

QString RemoveHTMLStyles(const QString &html, THTMLCleanOptions options)
{
    // A named object, since Body() returns a pointer into it that must stay valid during Run().
    // Font tags go first and so do not count towards the limits of BoundHTMLInput().
    const TParsedDocument document(BoundHTMLInput(WithoutFontTags(html).toUtf8()));
    return TCleaner(options).Run(document.Body());
}
