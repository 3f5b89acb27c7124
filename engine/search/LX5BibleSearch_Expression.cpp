// Boolean search expressions over words, phrases and Strong's numbers, evaluated into verse sets: groups
// recursively, runs of one operator in one pass.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LXSearchExpressionChain.h"
#include "platform/SysUtils.h"

namespace {

// Carries the arguments that stay the same through one EvaluateExpression call, so nested groups
// and phrases are searched with the same bounds, options, Strong's terms and stop callback.
// Evaluate leads back into EvaluateExpression, which makes the recursion. Most members are
// references, so an object must not outlive the call that made it.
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
    // Operands of an operator chain need a real set to combine, so an operand without a value
    // counts as no verses.
    TBooleanArray EvaluateOrEmpty(const QString &text, TLXSearchKeysData &keys) const
    {
        TVerseSet set = Evaluate(text, keys);
        return set ? std::move(*set) : Empty();
    }
    TVerseSet Phrase(const QString &text, TLXSearchKeysData &keys) const
    {
        // The node is added first, so back() is the new one and SearchPhrase fills it without
        // touching those of earlier phrases.
        keys.GrowNodes();
        return SearchPhrase(Bible, text, Options, FirstVerse, LastVerse, StrongsTerms, keys.SearchNodes.back(),
                            keys.SearchProperties, ShouldContinue);
    }
    void ClearOutsideBounds(TBooleanArray &set) const
    {
        // Item i stands for verse i + 1: bounds 10 to 20 keep items 9 to 19. A leading "!" takes
        // every verse except the matches, which would otherwise let in verses outside the bounds.
        for (int32_t i = 0; i < set.Count(); ++i)
            if (i + 1 < FirstVerse || i + 1 > LastVerse)
                set.SetItemValue(i, false);
    }
};

// Joins from up to but not including to. The result starts with a blank, which
// EvaluateStrongsOperator trims; an empty span gives empty text.
QString JoinTokens(const QStringList &tokens, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += u' ' + tokens[i];
    return text;
}

// Loosest first; "@" only where the module has Strong's numbers.
QStringView OperatorsLoosestFirst(bool strongs)
{
    return strongs ? QStringView(u"@^|&!") : QStringView(u"^|&!");
}

// The lambdas refer to s, so the evaluator may be used only while s lives. EvaluateExpression uses
// it up within its return statement.
TOperatorChainEvaluator ChainEvaluator(const TExpressionSearch &s)
{
    TOperatorChainEvaluator e;
    e.EvaluateOrEmpty = [&s](const QString &text, TLXSearchKeysData &keys) { return s.EvaluateOrEmpty(text, keys); };
    e.FinishExclusion = [&s](TBooleanArray &result, TLXSearchKeysData &keys, const TLXSearchKeysData &excluded) {
        // An unread verse of the excluded side is reported too: the result may then hold a verse it should not.
        const TSearchProperties &unread = excluded.SearchProperties;
        NoteVerseReadFailures(keys.SearchProperties, unread.UnreadVerses);
        s.ClearOutsideBounds(result);
    };
    e.Stopped = [&s] { return !SearchMayContinue(s.ShouldContinue, s.Bible); };
    return e;
}

} // namespace

TVerseSet EvaluateExpression(const TLXBibleModule &bible, const QString &expression, TLXBibleSearchOptions options,
                             int32_t firstVerse, int32_t lastVerse, TLXSearchKeysData &keys,
                             const QStringList &strongsTerms, const TShouldContinueSearch &shouldContinue)
{
    // No value differs from an empty set: when terms are joined without an operator, a side
    // without a value is skipped, while an empty set takes part.
    if (expression.isEmpty())
        return std::nullopt;
    const TExpressionSearch s{bible, options, firstVerse, lastVerse, strongsTerms, shouldContinue};
    // The length test keeps a lone quote from serving as both opening and closing one. Of the 8
    // characters of "in the" with its quotes, the 6 from index 1 are searched. Quotes around
    // nothing give no value, as the phrase has no words.
    if (expression.size() >= 2 && expression.startsWith(u'"') && expression.endsWith(u'"'))
        return s.Phrase(expression.mid(1, expression.size() - 2), keys);
    const bool strongs = bible.StrongsAvailable();
    const TCharSet operators = strongs ? SearchOperatorChars + StrongsOperatorChars : SearchOperatorChars;
    const QStringList tokens = SplitSearchExpression(expression, operators);
    if (tokens.isEmpty())
        return s.Empty();
    // A lone token goes straight to the phrase search; evaluating it again would split it into the
    // same token without end. A lone operator has no operand and finds nothing.
    if (tokens.size() == 1) {
        if (operators.Contains(tokens.first()[0]))
            return s.Empty();
        TVerseSet set = s.Phrase(tokens.first(), keys);
        return set ? set : s.Empty();
    }
    const TOperatorChain chain = SplitOperatorChain(tokens, OperatorsLoosestFirst(strongs), true);
    // No operator between the tokens: they are joined by AND, or by OR with bsoDefaultOR. Each is
    // evaluated as an expression of its own, so quoted phrases and groups work here too.
    if (chain.Operator.isNull()) {
        TVerseSet result = s.Evaluate(tokens.first(), keys);
        for (qsizetype i = 1; i < tokens.size(); ++i) {
            const TVerseSet next = s.Evaluate(tokens[i], keys);
            // An operand without a value must not empty an AND: a pair of quotes with nothing
            // inside, between two words, leaves the result of those two words. A word that is
            // merely not found does give an empty set, and so clears the AND.
            if (!next)
                continue;
            if (!result)
                result = next;
            else
                options.Contains(bsoDefaultOR) ? result->OrMask(&*next) : result->AndMask(&*next);
        }
        return result ? result : s.Empty();
    }
    if (chain.Operator == u'@') {
        // Split at its first "@" only: the rest, "@" included, is the right side.
        const qsizetype at = tokens.indexOf(QStringLiteral("@"));
        // An "@" at either end leaves one side empty; that gives no value, and so no verses.
        TVerseSet set =
            EvaluateStrongsOperator(bible, JoinTokens(tokens, 0, at), JoinTokens(tokens, at + 1, tokens.size()),
                                    options, firstVerse, lastVerse, keys, shouldContinue);
        return set ? set : s.Empty();
    }
    return EvaluateOperatorChain(chain, keys, ChainEvaluator(s));
}

TVerseSet EvaluateStrongsOperator(const TLXBibleModule &bible, const QString &left, const QString &right,
                                  TLXBibleSearchOptions options, int32_t firstVerse, int32_t lastVerse,
                                  TLXSearchKeysData &keys, const TShouldContinueSearch &shouldContinue)
{
    // The joined tokens begin with a blank, so without trimming the comparison with "*" below
    // would fail.
    const QString l = Trim(left);
    const QString r = Trim(right);
    if (!bible.StrongsAvailable() || l.isEmpty() || r.isEmpty())
        return std::nullopt;
    QStringList terms;
    QString expression;
    const bool leftQuery = IsStrongsNumberQuery(l);
    const bool rightQuery = IsStrongsNumberQuery(r);
    // The query may stand on either side of "@"; the other side becomes the expression. With
    // queries on both sides no words are left to search.
    if (leftQuery || rightQuery) {
        if (leftQuery && rightQuery)
            return std::nullopt;
        terms = ExtractStrongsTerms(leftQuery ? l : r);
        expression = leftQuery ? r : l;
    } else if ((l == u"*") != (r == u"*")) {
        // Reached when exactly one side is "*", which asks for a word carrying any Strong's
        // number. "*" on both sides gives no value.
        terms = QStringList{QStringLiteral("*")};
        expression = l == u"*" ? r : l;
    } else {
        return std::nullopt;
    }
    // The terms travel down the recursion to each phrase of the expression, so a group beside "@"
    // has every one of its phrases tested against them.
    return EvaluateExpression(bible, expression, options, firstVerse, lastVerse, keys, terms, shouldContinue);
}
