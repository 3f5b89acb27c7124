// The add-several-entries dialog of user books and the check of its titles.
#include "panels/lxDlg_AddMultipleBookEntries.h"

#include "library/LXDictionaryModule.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

// Checks a list of typed titles against a book and lets the dialog close with OK only when no
// problem is found. Each edit restarts a timer; when it runs out, CheckText splits the text into
// lines, CheckNewBookEntries judges them, and the result is kept in FCheck. The error label, the
// red line marks, the OK button and the public getters all draw on that one result. BookModule has
// to be set before the dialog is shown, because showEvent loads the existing titles from it.
QString TNewBookEntriesCheck::ErrorText() const
{
    if (Valid())
        return {};
    QString text = QStringLiteral("Error:");
    if (TooMany)
        text += QStringLiteral(" Too many new entry titles.");
    if (Duplicate)
        text += QStringLiteral(" Duplicate titles.");
    if (TooLong)
        text += QStringLiteral(" Title too long.");
    if (Exists)
        text += QStringLiteral(" Title already exists.");
    return text;
}

// "a\nb\n" gives two lines, and "a\n\n" gives "a" and one blank line. Blank lines inside the text
// are kept so that an index in the list equals the editor's block number, which ShowMarks relies
// on. Empty text is handled first because split would return one empty line for it.
QStringList TextLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TNewBookEntriesCheck CheckNewBookEntries(const QStringList &lines, const QSet<QString> &existing, int entryCount)
{
    TNewBookEntriesCheck check;
    // This is a check on size alone: it returns before any title is looked at, so no line is
    // marked and NewEntries stays empty.
    if (entryCount + lines.size() >= MaxBookEntryLines) {
        check.TooMany = true;
        return check;
    }
    QSet<QString> added;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString title = lines[i].trimmed();
        if (title.isEmpty())
            continue;
        // Both sets hold case-folded titles, so "Grace" and "grace" count as the same title.
        const QString folded = title.toCaseFolded();
        bool mark = true;
        if (existing.contains(folded))
            check.Exists = true;
        else if (added.contains(folded))
            check.Duplicate = true;
        else if (title.size() <= MaxNewBookEntryTitleLength) {
            added.insert(folded);
            // Taken before the sort below, which would lose the order of the text.
            if (check.NewEntries.isEmpty())
                check.FirstNewTitle = title;
            check.NewEntries << title;
            mark = false;
        } else
            check.TooLong = true;
        if (mark)
            check.MarkedLines.push_back(static_cast<int>(i));
    }
    // NewEntries can hold the good titles even when other lines failed, so a caller has to look at
    // Valid before using it.
    std::sort(check.NewEntries.begin(), check.NewEntries.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return check;
}

TFormAddMultipleBookEntries::TFormAddMultipleBookEntries(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormAddMultipleBookEntries"));
    SetHelpContext(1470);
    resize(440, 420 + PanelBottomButtons->height());
    PlusMemo1 = new QPlainTextEdit(this);
    PlusMemo1->setObjectName(QStringLiteral("PlusMemo1"));
    PlusMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = PlusMemo1->font();
    font.setPointSizeF(font.pointSizeF() + 1);
    PlusMemo1->setFont(font);
    Label1 = new QLabel(QStringLiteral("Specify new entry titles, one per line."), this);
    LabelError = new QLabel(this);
    LabelError->setObjectName(QStringLiteral("LabelError"));
    LabelError->setTextFormat(Qt::PlainText);
    QFont bold = LabelError->font();
    bold.setBold(true);
    LabelError->setFont(bold);
    // The labels sit directly under the editor.
    auto *layout = ContentLayout();
    layout->setContentsMargins(8, 8, 8, 4);
    layout->addWidget(PlusMemo1, 1);
    layout->addWidget(Label1);
    layout->addWidget(LabelError);
    // Single shot, and restarted by each edit, so the check runs once after a typing pause of
    // CheckDelayMs and not for every key.
    TimerUpdate.setSingleShot(true);
    TimerUpdate.setInterval(CheckDelayMs);
    connect(&TimerUpdate, &QTimer::timeout, this, &TFormAddMultipleBookEntries::CheckText);
    connect(PlusMemo1, &QPlainTextEdit::textChanged, this, &TFormAddMultipleBookEntries::TextChanged);
    // OK checks first and may keep the dialog open.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TFormAddMultipleBookEntries::OKClick);
}

void TFormAddMultipleBookEntries::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    PlusMemo1->setFocus(Qt::OtherFocusReason);
    if (!BookModule)
        return;
    setWindowTitle(QStringLiteral("Add multiple entries to ") + BookModule->ShortTitle());
    // Loaded anew at each showing, as the book or its titles may differ from last time. The
    // folding must match that in CheckNewBookEntries, or existing titles would go unnoticed.
    FExistingEntries.clear();
    for (const QString &title : BookModule->EntryTitles())
        FExistingEntries.insert(title.toCaseFolded());
    // clear may emit textChanged; the flag keeps that from starting the timer, as the direct check
    // below already covers the emptied text.
    FLoading = true;
    PlusMemo1->clear();
    FLoading = false;
    CheckText();
}

// Stopping the timer keeps a pending check from running without a book. FCheck is left alone, so
// the caller can still read NewEntries after the dialog has closed, but it needs its own pointer
// to the book.
void TFormAddMultipleBookEntries::hideEvent(QHideEvent *event)
{
    TimerUpdate.stop();
    BookModule = nullptr;
    TovDlg_Base::hideEvent(event);
}

void TFormAddMultipleBookEntries::TextChanged()
{
    if (FLoading)
        return;
    TimerUpdate.stop();
    // Old marks and the old message go at once, since the edit may have cured the error or moved
    // the lines. FCheck itself still describes the earlier text until the next check, which is
    // what FTextNeedsUpdating tells.
    if (!FCheck.Valid()) {
        PlusMemo1->setExtraSelections({});
        LabelError->clear();
    }
    FTextNeedsUpdating = true;
    TimerUpdate.start();
}

void TFormAddMultipleBookEntries::CheckText()
{
    // A direct call, such as the one from OKClick, makes the waiting timer check superfluous.
    TimerUpdate.stop();
    const int entryCount = BookModule ? BookModule->EntryCount() : 0;
    FCheck = CheckNewBookEntries(TextLines(PlusMemo1->toPlainText()), FExistingEntries, entryCount);
    FTextNeedsUpdating = false;
    LabelError->setText(FCheck.ErrorText());
    ShowMarks();
}

void TFormAddMultipleBookEntries::ShowMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(static_cast<qsizetype>(FCheck.MarkedLines.size()));
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(Qt::white);
    format.setBackground(Qt::red);
    QTextDocument *document = PlusMemo1->document();
    for (const int line : FCheck.MarkedLines) {
        const QTextBlock block = document->findBlockByNumber(line);
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        // Stretches the selection from the start of the line to its end, so the whole title is
        // coloured.
        mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        mark.format = format;
        marks << mark;
    }
    // Replaces the earlier marks, so an empty list removes them. Extra selections do not alter the
    // document and therefore do not set off another check.
    PlusMemo1->setExtraSelections(marks);
}

void TFormAddMultipleBookEntries::OKClick()
{
    // OK may be pressed before the typing pause is over; the decision must rest on the text as it
    // is now.
    if (FTextNeedsUpdating)
        CheckText();
    if (FCheck.Valid()) {
        // Valid text may consist of blank lines alone; it then ends as Cancel, so that mrOk means
        // there is at least one title to add.
        SetModalResult(FCheck.NewEntries.isEmpty() ? mrCancel : mrOk);
        return;
    }
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Warning;
    request.Caption = QApplication::applicationName();
    request.Text = LabelError->text();
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(this, request);
}
