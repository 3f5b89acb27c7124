// Small string operations on generated HTML shared by the text renderers: escaping, white space, search-hit ids,
// cutting at a safe place, and the cancel counter of long text preparation.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

// Shared by a view and its page build: non-zero means stop and return the text built so far.
using TLXCancelCounter = std::atomic<int64_t>;

// True when a counter is given and reads non-zero.
inline bool IsCancelled(const TLXCancelCounter *cancelCounter)
{
    return cancelCounter != nullptr && cancelCounter->load(std::memory_order_acquire) != 0;
}

// "&", "<", ">" as "&amp;", "&lt;", "&gt;" (in that order), and blanks as "&nbsp;" with EscapeSpaces.
QString HTMLEscape(const QString &text, bool escapeSpaces = false);
// Text from modules, links or the user for element content or a double-quoted attribute value: "&", "<", ">" and
// '"' escaped.
QString EscapeHTMLText(const QString &text);
// A plain text (a message) as HTML paragraphs: each part between blank lines one paragraph, a single line break a
// "<br>", the text escaped.
QString PlainTextParagraphs(const QString &text);
// Each run of blanks and control characters 0 to 19 becomes one blank.
QString CollapseWhitespace(const QString &text);
// "lxskeyh" and the index as four upper-case hexadecimal digits; 65536 and above give "lxskeyhFFFF".
QString KeyHighlightID(int64_t index);

// The length at or below MaxLength at which Text can be cut without splitting a surrogate pair, a tag or a
// character reference: a tag ("<" with no ">" after it up to the cut, also when the cut is the end of the text)
// or an entity ("&" and letters, digits or "#" that go on after the cut) open at the cut is cut off before it.
// Plain text (Html false): only surrogate pairs count.
qsizetype SafeCutLength(const QString &text, qsizetype maxLength, bool html);
