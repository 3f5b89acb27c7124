// The find and replace steps of the entry editor.
#include "authoring/LXEditorFind.h"

#include "platform/SysUtils.h"

#include <algorithm>

namespace {

// Searches plain text and drives find and replace over an editor reached only through
// IEditorFindView. ReplaceInEditor repeats FindReplaceStep until the user stops or no further
// match comes, and the step hands over to ReplaceRemaining when the user answers All. Progress is
// judged by the view's selection start, which has to grow from match to match.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Either end of the text counts as a word boundary. In "start art", "art" at 2 fails because of
// the "t" before it, while the one at 6 passes.
bool IsWholeWord(const QString &text, qsizetype at, qsizetype length)
{
    return (at == 0 || !IsWordChar(text.at(at - 1))) &&
           (at + length >= text.size() || !IsWordChar(text.at(at + length)));
}

// The replacements of All after the first: each next match replaced while the search moves forward.
int ReplaceRemaining(IEditorFindView &view, const QString &text, const QString &replacement, unsigned options)
{
    int count = 0;
    for (;;) {
        const qsizetype before = view.SelectionStart();
        if (!view.FindNext(text, options))
            return count;
        // A match no further on than the last one means the search has started over. Going on
        // could replace text inside earlier replacements without end.
        if (view.SelectionStart() <= before) {
            view.SetSelectionStart(before);
            return count;
        }
        view.ReplaceSelection(replacement);
        ++count;
    }
}

} // namespace

qsizetype FindInText(const QString &text, const QString &what, qsizetype from, unsigned options)
{
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity sensitivity = (options & ftoMatchCase) != 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Moves on by one character, not by the match length, so overlapping matches count: for whole
    // words "a a" in "ba a a", 1 is rejected and 3 is found.
    for (qsizetype at = text.indexOf(what, std::max<qsizetype>(from, 0), sensitivity); at >= 0;
         at = text.indexOf(what, at + 1, sensitivity))
        if ((options & ftoWholeWords) == 0 || IsWholeWord(text, at, what.size()))
            return at;
    return -1;
}

bool FindNextInEditor(IEditorFindView &view, const QString &text, unsigned options)
{
    // Wraps to the first match when nothing follows.
    return view.FindNext(text, options) || view.FindFirst(text, options);
}

// True means that a match was offered, whatever the answer; replaced is added to, never reset.
bool FindReplaceStep(IEditorFindView &view, const QString &text, const QString &replacement, unsigned options,
                     bool findNext, const std::function<TReplaceAnswer()> &ask, bool &stop, int &replaced)
{
    stop = false;
    if (findNext) {
        const qsizetype before = view.SelectionStart();
        if (!view.FindNext(text, options))
            return false;
        if (view.SelectionStart() <= before) {
            view.SetSelectionStart(before);
            return false;
        }
    } else if (!view.FindFirst(text, options)) {
        return false;
    }
    switch (ask()) {
    case TReplaceAnswer::Cancel:
        stop = true;
        break;
    case TReplaceAnswer::All:
        stop = true;
        view.ReplaceSelection(replacement);
        replaced += 1 + ReplaceRemaining(view, text, replacement, options);
        break;
    case TReplaceAnswer::Yes:
        view.ReplaceSelection(replacement);
        ++replaced;
        break;
    case TReplaceAnswer::No:
        break;
    }
    return true;
}

TEditorMessage ReplaceInEditor(IEditorFindView &view, const QString &findText, const QString &replacement,
                               unsigned options, const std::function<TReplaceAnswer()> &ask, bool &found)
{
    found = false;
    const QString text = Trim(findText);
    if (text.isEmpty())
        return {QStringLiteral("Error"), QStringLiteral("Please enter text to find."), QString(), true};
    bool stop = false;
    int replaced = 0;
    // The replacements of All, the first one included (earlier ones confirmed one by one are not counted).
    int replacedByAll = -1;
    const auto step = [&](bool findNext) {
        const int before = replaced;
        bool all = false;
        const bool result = FindReplaceStep(
            view, text, replacement, options, findNext,
            [&] {
                const TReplaceAnswer answer = ask();
                all = answer == TReplaceAnswer::All;
                return answer;
            },
            stop, replaced);
        // After two single replacements, an All that replaces three takes replaced from 2 to 5 and
        // reports 3.
        if (all)
            replacedByAll = replaced - before;
        return result;
    };
    found = step(false);
    if (!found)
        return {QStringLiteral("Text not found"), QStringLiteral("Text not found:"), text, true};
    bool more = true;
    while (more && !stop)
        more = step(true);
    if (replacedByAll >= 0)
        return {QStringLiteral("Replace All"), QStringLiteral("Replaced %1 occurrence(s).").arg(replacedByAll),
                QString(), false};
    if (!more)
        return {QStringLiteral("Text not found"), QStringLiteral("No more matches for:"), text, true};
    // Only Cancel gets here, and it needs no message.
    return {};
}
