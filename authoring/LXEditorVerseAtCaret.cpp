// The reference at the editor's caret and its verse text.
#include "authoring/LXEditorVerseAtCaret.h"

#include "engine/refs/VerseLinkRegex.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettingsRecords.h"

#include <QRegularExpression>

namespace {

// Finds the reference that the caret touches and makes the verse text that takes its place.
// FindVerseReferenceAtCaret moves back over marks, has the parser read the whole text, chooses one
// node and widens its span over neighbouring marks. VerseTextForInsertion then formats the ranges
// found. The nodes are fetched by index after ParseFullAndPartial, so that call has to come first.
bool IsStepOver(QChar c)
{
    return c == u'#' || c == u';' || c == u'|';
}

// The full stop counts here but not in IsStepOver: it is replaced with the reference, yet does not
// move the caret back.
bool IsTrailing(QChar c)
{
    return c == u'#' || c == u'.' || c == u';' || c == u'|';
}

} // namespace

std::optional<TVerseAtCaret> FindVerseReferenceAtCaret(const QString &plainText, qsizetype caret,
                                                       TVerseLinkRegex &parser)
{
    // 1-based, as the recogniser's positions are.
    qsizetype position = caret + 1;
    // The character before the caret has the 0-based index position - 2, hence the lower limit of
    // 2.
    while (position >= 2 && position <= plainText.size() && IsStepOver(plainText.at(position - 2)))
        --position;
    const int count = parser.ParseFullAndPartial(plainText, false, true);
    if (count == 0)
        return std::nullopt;
    std::optional<TVerseLinkParseNode> found;
    for (int i = 0; i < count && !found; ++i) {
        const TVerseLinkParseNode node = parser.ParseNode(i);
        // EndPos is inclusive: a reference from 5 to 10 takes positions 5 to 11.
        if (node.StartPos <= position && position <= node.EndPos + 1)
            found = node;
    }
    // A separate pass, so that an earlier reference nearby cannot win over one that holds the
    // caret. The same reference now takes positions 3 to 13.
    for (int i = 0; i < count && !found; ++i) {
        const TVerseLinkParseNode node = parser.ParseNode(i);
        if (node.StartPos - 2 <= position && position <= node.EndPos + 3)
            found = node;
    }
    if (!found)
        return std::nullopt;
    TVerseAtCaret result;
    result.Ranges = found->VerseRangeList;
    qsizetype start = found->StartPos;
    qsizetype length = found->EndPos - found->StartPos + 1;
    if (start > 1 && plainText.at(start - 2) == u'#') {
        --start;
        ++length;
    }
    // The index is that of the first character after the selection: start 5 and length 6 give 10.
    while (start - 1 + length < plainText.size() && IsTrailing(plainText.at(start - 1 + length)))
        ++length;
    result.SelStart = start - 1;
    result.SelLength = length;
    return result;
}

QString VerseTextForInsertion(const TVerseRangeList &ranges, const TLXBibleModule &bible,
                              const TPropertiesFormatting &format)
{
    const QString text = FormatVerseRanges(ranges, bible, format, true, false, false);
    if (ranges.size() <= 1)
        return text;
    // CR LF stands first, so that the pair counts as one break.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i] += QStringLiteral("<br>");
    return lines.join(QStringLiteral("\r\n"));
}
