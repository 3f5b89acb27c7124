// The code view and its HTML colouring.
#include "authoring/editor/LXEditorCodeView.h"

#include "uikit/ovStyleSupport.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>

namespace {

// Inside a comment across lines.
constexpr int InComment = 1;

struct THtmlColors
{
    QColor Tag, Attribute, Value, Comment, Entity;
};

THtmlColors ColorsFor(bool dark)
{
    if (dark)
        return {QColor(0x56, 0x9C, 0xD6), QColor(0x9C, 0xDC, 0xFE), QColor(0xCE, 0x91, 0x78), QColor(0x6A, 0x99, 0x55),
                QColor(0xD7, 0xBA, 0x7D)};
    return {QColor(0x00, 0x00, 0x80), QColor(0xA0, 0x00, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x80, 0x00),
            QColor(0x80, 0x00, 0x80)};
}

QTextCharFormat Format(const QColor &color, bool bold = false)
{
    QTextCharFormat format;
    format.setForeground(color);
    if (bold)
        format.setFontWeight(QFont::Bold);
    return format;
}

} // namespace

THtmlHighlighter::THtmlHighlighter(QTextDocument *document, bool dark) : QSyntaxHighlighter(document), FDark(dark)
{
}

void THtmlHighlighter::SetDark(bool dark)
{
    if (FDark == dark)
        return;
    FDark = dark;
    rehighlight();
}

void THtmlHighlighter::highlightBlock(const QString &text)
{
    const THtmlColors colors = ColorsFor(FDark);
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^\\s/>]*|/?>"));
    static const QRegularExpression attribute(
        QStringLiteral("\\s([A-Za-z_:][-\\w:.]*)\\s*(=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+))?"));
    static const QRegularExpression entity(QStringLiteral("&#?\\w+;"));
    static const QRegularExpression element(QStringLiteral("<[A-Za-z/][^>]*>?"));

    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(m.capturedStart(), m.capturedLength(), Format(colors.Entity));
    }
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString inner = m.captured();
        for (auto a = attribute.globalMatch(inner); a.hasNext();) {
            const auto am = a.next();
            setFormat(m.capturedStart() + am.capturedStart(1), am.capturedLength(1), Format(colors.Attribute));
            if (am.capturedLength(3) > 0)
                setFormat(m.capturedStart() + am.capturedStart(3), am.capturedLength(3), Format(colors.Value));
        }
        for (auto t = tag.globalMatch(inner); t.hasNext();) {
            const auto tm = t.next();
            setFormat(m.capturedStart() + tm.capturedStart(), tm.capturedLength(), Format(colors.Tag, true));
        }
    }
    // Comments last: they win over anything inside them.
    setCurrentBlockState(0);
    qsizetype start = previousBlockState() == InComment ? 0 : text.indexOf(QLatin1String("<!--"));
    while (start >= 0) {
        const qsizetype end = text.indexOf(QLatin1String("-->"), start);
        qsizetype length = 0;
        if (end < 0) {
            setCurrentBlockState(InComment);
            length = text.size() - start;
        } else {
            length = end - start + 3;
        }
        setFormat(start, length, Format(colors.Comment));
        start = end < 0 ? -1 : text.indexOf(QLatin1String("<!--"), start + length);
    }
}

TLXEditorCodeView::TLXEditorCodeView(QWidget *parent)
    : QPlainTextEdit(parent), FHighlighter(new THtmlHighlighter(document(), CurrentColorStyle == cpsDark))
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' ') * 2);
}

void TLXEditorCodeView::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        FHighlighter->SetDark(CurrentColorStyle == cpsDark);
}

void TLXEditorCodeView::keyPressEvent(QKeyEvent *event)
{
    // The Insert key switches between inserting and overwriting, as in any text editor.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        Q_EMIT OverwriteModeChanged(overwriteMode());
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QTextCursor cursor = textCursor();
        const QString line = cursor.block().text();
        // Trailing blanks of the line left behind go; the new line starts with the same indentation.
        const QString before = line.left(cursor.positionInBlock());
        qsizetype trimmedEnd = before.size();
        while (trimmedEnd > 0 && (before.at(trimmedEnd - 1) == u' ' || before.at(trimmedEnd - 1) == u'\t'))
            --trimmedEnd;
        qsizetype indent = 0;
        while (indent < line.size() && (line.at(indent) == u' ' || line.at(indent) == u'\t'))
            ++indent;
        cursor.beginEditBlock();
        if (trimmedEnd < before.size() && trimmedEnd > 0) {
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                                static_cast<int>(before.size() - trimmedEnd));
            cursor.removeSelectedText();
        }
        cursor.insertText(QStringLiteral("\n") + line.left(qMin(indent, trimmedEnd == 0 ? before.size() : indent)));
        cursor.endEditBlock();
        setTextCursor(cursor);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool TLXEditorCodeView::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void TLXEditorCodeView::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        insertPlainText(source->text());
}
