// The entry text that the kill test's child saves: a generation number and enough text to make each save take a while.
#pragma once

#include <QRegularExpression>
#include <QString>

// The text of one generation: the number first, then a few kilobytes that also hold a verse reference.
inline QString KillTestText(int generation)
{
    const int verse = generation % 31 + 1;
    QString text = QStringLiteral("Generation %1. See <vrl:%2>Gen 1:%3</vrl>. ")
                       .arg(generation)
                       .arg(QString::number(verse, 16).toUpper())
                       .arg(verse);
    for (int line = 0; line < 100; ++line)
        text += QStringLiteral("<p>Line %1 of generation %2, with words to index.</p>").arg(line).arg(generation);
    return text;
}

// The generation a saved text holds; -1 when the text is not one of ours.
inline int KillTestGeneration(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^Generation (\\d+)\\. "));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
