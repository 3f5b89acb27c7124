// The dialog that adds several entries to a user book at once: one title per line, checked shortly after typing,
// with the offending lines marked.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QSet>
#include <QStringList>
#include <QTimer>

#include <vector>

class QLabel;
class QPlainTextEdit;
class TLXDictionaryModule;

// A book and its new titles may hold at most this many lines together; a title at most this many characters.
inline constexpr int MaxBookEntryLines = 31000;
inline constexpr int MaxNewBookEntryTitleLength = 160;

// The outcome of checking the text of new titles against a book.
struct TNewBookEntriesCheck
{
    bool TooMany = false;
    bool Duplicate = false;
    bool TooLong = false;
    bool Exists = false;
    // The valid new titles, sorted with letter case ignored; the first valid one in text order.
    QStringList NewEntries;
    QString FirstNewTitle;
    // 0-based lines to mark, in order.
    std::vector<int> MarkedLines;

    bool Valid() const { return !TooMany && !Duplicate && !TooLong && !Exists; }
    // "Error:" and each problem found; empty when valid.
    QString ErrorText() const;
};

// Checks the lines of text (blank lines count towards the limit but are skipped) against existing, the book's titles
// case-folded, for a book of entryCount entries.
TNewBookEntriesCheck CheckNewBookEntries(const QStringList &lines, const QSet<QString> &existing, int entryCount);
// The lines of a text as the editor shows them (a final line break starts no line).
QStringList TextLines(const QString &text);

class TFormAddMultipleBookEntries : public TovDlg_Base
{
    Q_OBJECT

public:
    static constexpr int CheckDelayMs = 500;

    explicit TFormAddMultipleBookEntries(QWidget *owner = nullptr);

    // The book to add to: set before showing; cleared when the dialog hides.
    TLXDictionaryModule *BookModule = nullptr;
    const QStringList &NewEntries() const { return FCheck.NewEntries; }
    QString FirstNewTitle() const { return FCheck.FirstNewTitle; }
    bool TextIsValid() const { return FCheck.Valid(); }
    bool TextNeedsUpdating() const { return FTextNeedsUpdating; }
    // Checks the text now and marks its lines.
    void CheckText();
    // What the OK button does: closes with OK (Cancel without new titles) when the text is valid, else shows the
    // error and stays.
    void OKClick();

    QPlainTextEdit *PlusMemo1;
    QLabel *Label1;
    QLabel *LabelError;
    QTimer TimerUpdate;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void TextChanged();
    void ShowMarks();

    QSet<QString> FExistingEntries;
    TNewBookEntriesCheck FCheck;
    bool FTextNeedsUpdating = false;
    bool FLoading = false;
};
