// Insert Text for Verse Reference(s) at Cursor without a window: the reference at or just before the caret in the
// document's plain text, the stretch that the verse text replaces, and that verse text.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <optional>

class TLXBibleModule;
class TVerseLinkRegex;
struct TPropertiesFormatting;

struct TVerseAtCaret
{
    TVerseRangeList Ranges;
    // 0-based start and length of the text to replace: the reference, a "#" before it, and "#", ".", ";" or "|"
    // after it.
    qsizetype SelStart = 0;
    qsizetype SelLength = 0;
};

// The reference at caret (0-based position in plainText): hash signs, semicolons and bars just before the caret are
// stepped over; the reference whose span holds the caret (or ends right before it) wins, else one within two
// characters before or three after it. None when the text has no reference there.
std::optional<TVerseAtCaret> FindVerseReferenceAtCaret(const QString &plainText, qsizetype caret,
                                                       TVerseLinkRegex &parser);

// The verse text put in its place: FormatVerseRanges as HTML in format, each line but the last followed by "<br>"
// when there are several ranges.
QString VerseTextForInsertion(const TVerseRangeList &ranges, const TLXBibleModule &bible,
                              const TPropertiesFormatting &format);
