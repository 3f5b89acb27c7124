// Bounds an HTML text before an HTML5 parser builds its tree: nesting and attribute counts that make tree building
// slow (the parser's scope checks walk the stack of open elements) are cut back.
#pragma once

#include <QByteArray>

struct THTMLInputLimits
{
    // Elements left open at once (start tags without their end tag yet; void and raw-text elements do not count,
    // nor a paragraph opened while another one is open, as that closes the first).
    int MaxOpenElements = 512;
    // Formatting elements (a, b, i, u, s, em, strong, ...) left open at once: the parser re-opens each of them
    // after every block that closed them implicitly.
    int MaxOpenFormatting = 8;
    // Attributes of one tag.
    int MaxAttributes = 64;
};

// Utf8 with the start tags that would pass a limit dropped together with their end tags, and the attributes past
// the limit dropped from their tags. Text, comments and the content of raw-text elements (script, style, textarea,
// title, ...) pass unchanged; input within the limits comes back unchanged. One pass, linear in the input.
QByteArray BoundHTMLInput(const QByteArray &utf8, const THTMLInputLimits &limits = THTMLInputLimits());
