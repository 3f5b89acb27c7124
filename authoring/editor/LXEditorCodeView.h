// The entry editor's code view: the entry's HTML source as plain text with HTML colouring (a light and a dark
// scheme), tab stops every two columns, auto-indent, trailing blanks dropped at line ends and plain-text pasting.
#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>

class THtmlHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    THtmlHighlighter(QTextDocument *document, bool dark);
    void SetDark(bool dark);
    bool Dark() const { return FDark; }

protected:
    void highlightBlock(const QString &text) override;

private:
    bool FDark = false;
};

class TLXEditorCodeView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TLXEditorCodeView(QWidget *parent = nullptr);
    THtmlHighlighter *Highlighter() const { return FHighlighter; }

Q_SIGNALS:
    // The Insert key switched between inserting and overwriting.
    void OverwriteModeChanged(bool overwrite);

protected:
    // A change of colour mode reaches the view as a change of palette: the colouring follows the mode.
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    THtmlHighlighter *FHighlighter;
};
