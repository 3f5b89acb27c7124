// Boolean search expressions over words, phrases and Strong's numbers, evaluated recursively into verse sets.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "platform/SysUtils.h"

namespace {

struct TExpressionSearch
{
    const TLXBibleModule &Bible;
    TLXBibleSearchOptions Options;
    int32_t FirstVerse;
    int32_t LastVerse;
    const QStringList &StrongsTerms;
    const TShouldContinueSearch &ShouldContinue;

    TVerseSet Evaluate(const QString &text, TLXSearchKeysData &keys) const
    {
        return EvaluateExpression(Bible, text, Options, FirstVerse, LastVerse, keys, StrongsTerms, ShouldContinue);
    }
    TBooleanArray Empty() const { return TBooleanArray(Bible.NumberOfVerses()); }
    TBooleanArray EvaluateOrEmpty(const QString &text, TLXSearchKeysData &keys) const
    {
        TVerseSet set = Evaluate(text, keys);
        return set ? std::move(*set) : Empty();
    }
    TVerseSet Phrase(const QString &text, TLXSearchKeysData &keys) const
    {
        keys.GrowNodes();
        return SearchPhrase(Bible, text, Options, FirstVerse, LastVerse, StrongsTerms, keys.SearchNodes.back(),
                            keys.SearchProperties, ShouldContinue);
    }
    void ClearOutsideBounds(TBooleanArray &set) const
    {
        for (int32_t i = 0; i < set.Count(); ++i)
            if (i + 1 < FirstVerse || i + 1 > LastVerse)
                set.SetItemValue(i, false);
    }
};

QString JoinTokens(const QStringList &tokens, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += u' ' + tokens[i];
    return text;
}

qsizetype SplittingOperator(const QStringList &tokens, bool strongs)
{
    for (const char16_t *op : {u"@", u"^", u"|", u"&", u"!"}) {
        if (op[0] == u'@' && !strongs)
            continue;
        const qsizetype at = tokens.indexOf(QString::fromUtf16(op));
        if (at >= 0)
            return at;
    }
    return -1;
}

TBooleanArray Combine(const TExpressionSearch &s, QChar op, const QString &left, const QString &right,
                      TLXSearchKeysData &keys)
{
    const bool hasLeft = !left.isEmpty();
    const bool hasRight = !right.isEmpty();
    if (op == u'^' || op == u'|') {
        TBooleanArray result = s.EvaluateOrEmpty(left, keys);
        if (hasRight) {
            const TBooleanArray other = s.EvaluateOrEmpty(right, keys);
            op == u'^' ? result.XorMask(&other) : result.OrMask(&other);
        }
        return result;
    }
    if (op == u'&') {
        if (!hasLeft)
            return s.EvaluateOrEmpty(right, keys);
        TBooleanArray result = s.EvaluateOrEmpty(left, keys);
        if (hasRight) {
            const TBooleanArray other = s.EvaluateOrEmpty(right, keys);
            result.AndMask(&other);
        }
        return result;
    }
    // "!": the excluded words are searched into keys of their own, so they are never marked as hits.
    TLXSearchKeysData excluded;
    TBooleanArray result = s.Empty();
    if (hasLeft) {
        result = s.EvaluateOrEmpty(left, keys);
        if (hasRight) {
            TBooleanArray other = s.EvaluateOrEmpty(right, excluded);
            other.FlipAll();
            result.AndMask(&other);
        }
    } else {
        result = s.EvaluateOrEmpty(right, excluded);
        result.FlipAll();
    }
    // An unread verse of the excluded side is reported too: the result may then hold a verse it should not.
    const TSearchProperties &unread = excluded.SearchProperties;
    NoteVerseReadFailures(keys.SearchProperties, unread.VerseReadError, unread.UnreadVerseCount);
    s.ClearOutsideBounds(result);
    return result;
}

} // namespace

TVerseSet EvaluateExpression(const TLXBibleModule &bible, const QString &expression, TLXBibleSearchOptions options,
                             int32_t firstVerse, int32_t lastVerse, TLXSearchKeysData &keys,
                             const QStringList &strongsTerms, const TShouldContinueSearch &shouldContinue)
{
    if (expression.isEmpty())
        return std::nullopt;
    const TExpressionSearch s{bible, options, firstVerse, lastVerse, strongsTerms, shouldContinue};
    if (expression.size() >= 2 && expression.startsWith(u'"') && expression.endsWith(u'"'))
        return s.Phrase(expression.mid(1, expression.size() - 2), keys);
    const bool strongs = bible.StrongsAvailable();
    const TCharSet operators = strongs ? SearchOperatorChars + StrongsOperatorChars : SearchOperatorChars;
    const QStringList tokens = SplitSearchExpression(expression, operators);
    if (tokens.isEmpty())
        return s.Empty();
    if (tokens.size() == 1) {
        if (operators.Contains(tokens.first()[0]))
            return s.Empty();
        TVerseSet set = s.Phrase(tokens.first(), keys);
        return set ? set : s.Empty();
    }
    const qsizetype at = SplittingOperator(tokens, strongs);
    if (at < 0) {
        TVerseSet result = s.Evaluate(tokens.first(), keys);
        for (qsizetype i = 1; i < tokens.size(); ++i) {
            const TVerseSet next = s.Evaluate(tokens[i], keys);
            if (!next)
                continue;
            if (!result)
                result = next;
            else
                options.Contains(bsoDefaultOR) ? result->OrMask(&*next) : result->AndMask(&*next);
        }
        return result ? result : s.Empty();
    }
    const QString left = JoinTokens(tokens, 0, at);
    const QString right = JoinTokens(tokens, at + 1, tokens.size());
    if (tokens[at] == u"@") {
        TVerseSet set =
            EvaluateStrongsOperator(bible, left, right, options, firstVerse, lastVerse, keys, shouldContinue);
        return set ? set : s.Empty();
    }
    return Combine(s, tokens[at][0], left, right, keys);
}

TVerseSet EvaluateStrongsOperator(const TLXBibleModule &bible, const QString &left, const QString &right,
                                  TLXBibleSearchOptions options, int32_t firstVerse, int32_t lastVerse,
                                  TLXSearchKeysData &keys, const TShouldContinueSearch &shouldContinue)
{
    const QString l = Trim(left);
    const QString r = Trim(right);
    if (!bible.StrongsAvailable() || l.isEmpty() || r.isEmpty())
        return std::nullopt;
    QStringList terms;
    QString expression;
    const bool leftQuery = IsStrongsNumberQuery(l);
    const bool rightQuery = IsStrongsNumberQuery(r);
    if (leftQuery || rightQuery) {
        if (leftQuery && rightQuery)
            return std::nullopt;
        terms = ExtractStrongsTerms(leftQuery ? l : r);
        expression = leftQuery ? r : l;
    } else if ((l == u"*") != (r == u"*")) {
        terms = QStringList{QStringLiteral("*")};
        expression = l == u"*" ? r : l;
    } else {
        return std::nullopt;
    }
    return EvaluateExpression(bible, expression, options, firstVerse, lastVerse, keys, terms, shouldContinue);
}
