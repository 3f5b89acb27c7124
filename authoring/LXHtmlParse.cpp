// Walking entry HTML parsed by gumbo.
#include "authoring/LXHtmlParse.h"

#include <gumbo.h>

#include <QByteArray>

namespace {

// Parses entry HTML with gumbo and reads tags, attributes and emptiness from the tree. A TParsed
// lives for one call and owns the tree, so callers get copied strings and no nodes.
// ForEachBodyElement and FirstAttributeValue share the walk of VisitDescendants, the first from
// the body and the second from the root of a fragment. DecodeAttributeText builds on
// FirstAttributeValue by wrapping the raw value in an img tag, while DocumentShowsNothing looks
// only at the top of the tree.
class TParsed
{
public:
    TParsed(const QString &html, bool fragment) : FBytes(html.toUtf8()), FOptions(kGumboDefaultOptions)
    {
        // The text is parsed as content of a body, so a lone img tag needs no document around it.
        if (fragment)
            FOptions.fragment_context = GUMBO_TAG_BODY;
        FOutput = gumbo_parse_with_options(&FOptions, FBytes.constData(), size_t(FBytes.size()));
    }
    ~TParsed()
    {
        if (FOutput != nullptr)
            gumbo_destroy_output(&FOptions, FOutput);
    }
    // A copy would destroy the same output a second time.
    TParsed(const TParsed &) = delete;
    TParsed &operator=(const TParsed &) = delete;

    const GumboNode *Root() const { return FOutput != nullptr ? FOutput->root : nullptr; }

private:
    // The tree points into these bytes (original_tag does), so they must stay unchanged as long as
    // it exists.
    QByteArray FBytes;
    GumboOptions FOptions;
    GumboOutput *FOutput = nullptr;
};

QString TagName(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    // Gumbo has no name for an unknown tag, so it is cut from the source text: the call reduces
    // the piece to the bare name. It works on a copy and leaves the node alone.
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return QString::fromUtf8(original.data, qsizetype(original.length)).toLower();
}

std::vector<THtmlAttribute> Attributes(const GumboElement &element)
{
    std::vector<THtmlAttribute> attributes;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
        attributes.push_back({QString::fromUtf8(attribute->name).toLower(), QString::fromUtf8(attribute->value)});
    }
    return attributes;
}

const GumboNode *Body(const GumboNode *root)
{
    // Only direct children of the root are searched; null tells the caller that there is nothing
    // to walk.
    if (root == nullptr || root->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    const GumboVector &children = root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            return child;
    }
    return nullptr;
}

// Iterative, so that deeply nested entries cannot exhaust the stack.
void VisitDescendants(const GumboNode *node,
                      const std::function<void(const QString &, const std::vector<THtmlAttribute> &)> &visit)
{
    // Each entry holds a node and the index of its next child, which gives document order with a
    // parent before its children.
    std::vector<std::pair<const GumboNode *, unsigned>> stack{{node, 0}};
    while (!stack.empty()) {
        auto &[parent, next] = stack.back();
        const GumboVector &children = parent->v.element.children;
        if (next >= children.length) {
            stack.pop_back();
            continue;
        }
        // The index has to advance before the push below: push_back may move the stack's storage,
        // and parent and next are references into it.
        const auto *child = static_cast<const GumboNode *>(children.data[next++]);
        // Text and comment nodes hold no element data, so they must be skipped before v.element is
        // read.
        if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
            continue;
        visit(TagName(child->v.element), Attributes(child->v.element));
        stack.push_back({child, 0});
    }
}

} // namespace

void ForEachBodyElement(const QString &html,
                        const std::function<void(const QString &tag, const std::vector<THtmlAttribute> &)> &visit)
{
    // Parsed as a whole document, where the parser supplies a missing html or body element, so an
    // entry without them is walked too.
    const TParsed parsed(html, false);
    if (const GumboNode *body = Body(parsed.Root()))
        VisitDescendants(body, visit);
}

QString FirstAttributeValue(const QString &fragment, const QString &name)
{
    const TParsed parsed(fragment, true);
    QString value;
    bool found = false;
    if (const GumboNode *root = parsed.Root(); root != nullptr && root->type == GUMBO_NODE_ELEMENT)
        VisitDescendants(root, [&](const QString &, const std::vector<THtmlAttribute> &attributes) {
            // The walk cannot be stopped early, so found guards the first match, even one with an
            // empty value. Names arrive in lower case, and name has to be given that way.
            for (const THtmlAttribute &attribute : attributes)
                if (!found && attribute.Name == name) {
                    value = attribute.Value;
                    found = true;
                }
        });
    return value;
}

QString DecodeAttributeText(const QString &raw, QChar quote)
{
    // Without an ampersand there is no character reference to decode, which saves a parse.
    if (!raw.contains(u'&'))
        return raw;
    // quote must be the one the value stood in, and raw must not contain it, or the value would
    // end early. "a?x=1&amp;y=2" comes back as "a?x=1&y=2".
    return FirstAttributeValue(QStringLiteral("<img src=") + quote + raw + quote + u'>', QStringLiteral("src"));
}

QString EncodeAttributeText(const QString &value)
{
    QString out = value;
    // The ampersand goes first; later it would also change the ones written for the quotes,
    // turning "&quot;" into "&amp;quot;". With both quotes replaced, the value fits either kind of
    // attribute quote.
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'\'', QStringLiteral("&#39;"));
    return out;
}

namespace {

// Text counts as well as elements, but gumbo gives white space a node type of its own, which does
// not count, nor do comments. One level is enough, since an element counts even when it is empty.
bool HoldsElement(const GumboNode *node)
{
    const GumboVector &children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE || child->type == GUMBO_NODE_TEXT ||
            child->type == GUMBO_NODE_CDATA)
            return true;
    }
    return false;
}

} // namespace

bool DocumentShowsNothing(const QString &html)
{
    const TParsed parsed(html, false);
    const GumboNode *root = parsed.Root();
    if (root == nullptr || root->type != GUMBO_NODE_ELEMENT)
        return true;
    const GumboVector &children = root->v.element.children;
    // The children of the root are the head and the body, so a title alone makes the document
    // count as not empty.
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && HoldsElement(child))
            return false;
    }
    return true;
}
