// Strong's definitions for hover hints, from the lexicon modules and the Strong's data.
#include "render/text/LXStrongsHTML.h"

#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "platform/SysUtils.h"
#include "render/text/LXHtmlSanitize.h"
#include "render/text/LXHtmlText.h"

#include <QFontDatabase>
#include <QRegularExpression>

std::function<bool(const QString &family)> StrongsFontInstalled = [](const QString &family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
};

namespace {

const QString UnicodeHebrewFont = QStringLiteral("Ezra SIL");

// The four digits read after the letter; false when they are not all decimal digits.
bool ReadNumber(const QString &key, int &number)
{
    const QString digits = key.mid(1, 4);
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    number = digits.toInt();
    return true;
}

// Whether N has an entry: in the lexicon when it is loaded, else in the Strong's data.
bool Defined(bool hebrew, int number)
{
    if (number < 1)
        return false;
    if (const TLXDictionaryModule *lexicon = hebrew ? HebrewLexicon : GreekLexicon)
        return number <= lexicon->EntryCount();
    if (GlobalStrongsData == nullptr)
        return false;
    return number <= (hebrew ? GlobalStrongsData->MaxHebrewNumber() : GlobalStrongsData->MaxGreekNumber());
}

QString DataWord(QString (TLXStrongsDataModule::*field)(int32_t) const, int number)
{
    return GlobalStrongsData != nullptr ? EscapeHTMLText((GlobalStrongsData->*field)(number)) : QString();
}

// Rewrites each span of the class: the start tag (and, with HeadWord, the text up to "</span>") replaced; the
// "</span>" kept unless DropEnd.
QString RewriteSpans(const QString &definition, const QString &spanClass, const QString &headWord, bool dropEnd)
{
    const QRegularExpression start(QStringLiteral("<span\\s+class\\s*=\\s*[\"']?%1[\"']?\\s*>").arg(spanClass),
                                   QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatch match = start.match(definition); match.hasMatch();
         match = start.match(definition, from)) {
        const qsizetype end = definition.indexOf(QStringLiteral("</span>"), match.capturedEnd(), Qt::CaseInsensitive);
        if (end < 0)
            break;
        out += QStringView(definition).mid(from, match.capturedStart() - from);
        out += headWord.isNull()
                   ? QStringView(definition).mid(match.capturedEnd(), end - match.capturedEnd()).toString()
                   : headWord;
        if (!dropEnd)
            out += QStringLiteral("</span>");
        from = end + 7;
    }
    out += QStringView(definition).mid(from);
    return out;
}

} // namespace

QString StrongsDefinitionHTML(const QString &key)
{
    const QString undefined = QStringLiteral("Undefined ") + EscapeHTMLText(key);
    if (key.size() < 2)
        return undefined;
    const QChar letter = key[0].toUpper();
    int number = 0;
    if ((letter != u'G' && letter != u'H') || !ReadNumber(key, number))
        return undefined;
    const bool hebrew = letter == u'H';
    if (!Defined(hebrew, number))
        return undefined;
    const bool ezra = StrongsFontInstalled && StrongsFontInstalled(UnicodeHebrewFont);
    QString header;
    QString definition;
    if (hebrew) {
        const QString word = DataWord(&TLXStrongsDataModule::HebrewWordU, number);
        header = ezra ? QStringLiteral("Strong's Hebrew Definition <b>%1.</b> <font face=\"%2\">%3</font>")
                            .arg(QString::number(number), UnicodeHebrewFont, word)
                      : QStringLiteral("Strong's Hebrew Definition <b>%1. %2</b>").arg(QString::number(number), word);
        if (HebrewLexicon != nullptr)
            definition = HebrewLexicon->GetEntryText(number - 1);
        else
            definition = QStringLiteral("H%1. <font face=\"%2\">%3</font> (%4) <i>%5</i>")
                             .arg(QString::number(number), UnicodeHebrewFont, word,
                                  DataWord(&TLXStrongsDataModule::HebrewTranslit, number),
                                  DataWord(&TLXStrongsDataModule::HebrewPron, number)) +
                         QStringLiteral("<br><br><b>Hebrew lexicon not loaded.</b>");
    } else {
        const QString word = DataWord(&TLXStrongsDataModule::GreekWordU, number);
        header = QStringLiteral("Strong's Greek Definition <b>%1. %2</b>").arg(QString::number(number), word);
        if (GreekLexicon != nullptr)
            definition = GreekLexicon->GetEntryText(number - 1);
        else
            definition = QStringLiteral("G%1. %2 (%3) <i>%4</i>")
                             .arg(QString::number(number), word, DataWord(&TLXStrongsDataModule::GreekTranslit, number),
                                  DataWord(&TLXStrongsDataModule::GreekPron, number)) +
                         QStringLiteral("<br><br><b>Greek lexicon not loaded.</b>");
    }
    header += QStringLiteral("<hr><br>");
    const QString hebrewWord = QStringLiteral("<font face=\"%1\">%2</font>")
                                   .arg(UnicodeHebrewFont, DataWord(&TLXStrongsDataModule::HebrewWordU, number));
    definition = ezra ? RewriteSpans(definition, QStringLiteral("lxunicodehebrew"), hebrewWord, false)
                      : RewriteSpans(definition, QStringLiteral("lxunicodehebrew"), QString(), true);
    definition = RewriteSpans(definition, QStringLiteral("lxunicodegreek"), QString(), true);
    definition.remove(QStringLiteral("<p>"));
    definition.remove(QStringLiteral("</p>"));
    // Laid out left to right whatever script the entry begins with; a Hebrew word keeps its own direction inside.
    return QStringLiteral("<div dir=\"ltr\">") + header + RemoveActiveContent(Trim(definition)) +
           QStringLiteral("</div>");
}
