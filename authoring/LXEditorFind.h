// Find and replace of the entry editor without a window: the steps of Find, Find Again, Replace and Replace All over
// a view that can search forward and replace its selection (the code view and the design view each provide one).
#pragma once

#include <QString>

#include <functional>

// The flags of FFindTextOptions.
enum TFindTextOption : unsigned char { ftoMatchCase = 1, ftoWholeWords = 2 };

// What a view offers to find and replace. Searches run forward only and select what they find.
class IEditorFindView
{
public:
    virtual ~IEditorFindView() = default;
    // Searches from the start of the text.
    virtual bool FindFirst(const QString &text, unsigned options) = 0;
    // Searches forward from the caret, without wrapping.
    virtual bool FindNext(const QString &text, unsigned options) = 0;
    virtual qsizetype SelectionStart() const = 0;
    // Collapses the selection to position (undoing a search that moved backwards).
    virtual void SetSelectionStart(qsizetype position) = 0;
    // Replaces the selected text by text (as plain text); the caret follows it.
    virtual void ReplaceSelection(const QString &text) = 0;
};

// The first match of what at or after from in text (0-based), -1 when none. Whole words: the match is neither
// preceded nor followed by a letter, digit or "_".
qsizetype FindInText(const QString &text, const QString &what, qsizetype from, unsigned options);

// The answers of the confirmation window.
enum class TReplaceAnswer { Yes, No, All, Cancel };

// A message the editor shows (ShowEditorMessage): title, two lines, and whether it beeps.
struct TEditorMessage
{
    QString Title;
    QString Line1;
    QString Line2;
    bool Beep = false;
};

// Find Again: forward from the caret, else once more from the start; false (the caller beeps) when nothing is found.
bool FindNextInEditor(IEditorFindView &view, const QString &text, unsigned options);

// One step of replacing: locate the next match (from the caret without wrapping when findNext, else from the start;
// a search that did not move forward counts as none and puts the selection back), then ask. Yes replaces, No leaves
// the match, Cancel stops, All replaces this and every further match (stop is set after All and Cancel). replaced
// counts the replacements made. False when nothing was found.
bool FindReplaceStep(IEditorFindView &view, const QString &text, const QString &replacement, unsigned options,
                     bool findNext, const std::function<TReplaceAnswer()> &ask, bool &stop, int &replaced);

// The whole replace command after the dialog's button: the steps until no match is left or the user stops, then the
// message to show (empty find text: "Error"; no match at all: "Text not found:"; matches ran out: "No more matches
// for:"; after All: "Replaced %d occurrence(s)."). found tells whether any match was found (the dialog closes then).
TEditorMessage ReplaceInEditor(IEditorFindView &view, const QString &findText, const QString &replacement,
                               unsigned options, const std::function<TReplaceAnswer()> &ask, bool &found);
