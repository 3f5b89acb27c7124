// The limits of a search expression and the one-pass evaluation of a chain of operands.
#include "engine/search/LXSearchExpressionChain.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The deepest group nesting and the number of terms, read as the expression splitter reads groups: a quote opens
// and closes only outside groups, a stray ")" is ignored.
struct TExpressionSize
{
    int Depth = 0;
    int Terms = 0;
};

TExpressionSize MeasureExpression(QStringView expression, const TCharSet &operators)
{
    TExpressionSize size;
    int depth = 0;
    bool inQuote = false;
    bool inTerm = false;
    for (const QChar c : expression) {
        const bool quote = c == u'"';
        if (quote && depth == 0)
            inQuote = !inQuote;
        if (!inQuote && c == u'(')
            size.Depth = std::max(size.Depth, ++depth);
        else if (!inQuote && c == u')' && depth > 0)
            --depth;
        const bool termChar = !quote && c != u'(' && c != u')' && c.unicode() > u' ' && !operators.Contains(c);
        if (termChar && !inTerm)
            ++size.Terms;
        inTerm = termChar;
    }
    return size;
}

QString JoinOperand(const QStringList &tokens, qsizetype from, qsizetype to, bool leadingBlanks)
{
    QString text;
    for (qsizetype i = from; i < to; ++i) {
        if (leadingBlanks || i > from)
            text += u' ';
        text += tokens[i];
    }
    return text;
}

TBooleanArray ExclusionChain(const TOperatorChain &chain, TLXSearchKeysData &keys, const TOperatorChainEvaluator &e)
{
    // Folded from the right: each step is "o_i and not (the rest)", the rest's words searched into keys of its own.
    const qsizetype last = chain.Operands.size() - 1;
    auto restKeys = std::make_unique<TLXSearchKeysData>();
    TBooleanArray rest = e.EvaluateOrEmpty(chain.Operands[last], *restKeys);
    bool restTextEmpty = chain.Operands[last].isEmpty();
    bool restAllOperators = restTextEmpty;
    for (qsizetype i = last - 1; i >= 0; --i) {
        if (e.Stopped && e.Stopped())
            return rest;
        auto ownKeys = i == 0 ? nullptr : std::make_unique<TLXSearchKeysData>();
        TLXSearchKeysData &into = i == 0 ? keys : *ownKeys;
        const QString &operand = chain.Operands[i];
        TBooleanArray result = e.EvaluateOrEmpty(operand, into);
        if (operand.isEmpty()) {
            result = std::move(rest);
            result.FlipAll();
        } else if (!restTextEmpty) {
            rest.FlipAll();
            result.AndMask(&rest);
        }
        e.FinishExclusion(result, into, *restKeys);
        if (i == 0)
            return result;
        // A text of operators only is no expression: it gives an empty set and searches nothing.
        restAllOperators = restAllOperators && operand.isEmpty();
        rest = restAllOperators ? e.EvaluateOrEmpty(QString(), into) : std::move(result);
        restTextEmpty = false;
        restKeys = std::move(ownKeys);
    }
    return rest;
}

} // namespace

QString SearchExpressionLimitMessage(QStringView expression, const TCharSet &operators)
{
    const TExpressionSize size = MeasureExpression(expression, operators);
    if (size.Depth > MaxSearchExpressionDepth)
        return QStringLiteral("The search expression is nested too deeply (more than %1 levels).")
            .arg(MaxSearchExpressionDepth);
    if (size.Terms > MaxSearchExpressionTerms)
        return QStringLiteral("The search expression has too many terms (more than %1).").arg(MaxSearchExpressionTerms);
    return {};
}

TOperatorChain SplitOperatorChain(const QStringList &tokens, QStringView operatorsLoosestFirst, bool leadingBlanks)
{
    TOperatorChain chain;
    for (const QChar op : operatorsLoosestFirst)
        if (tokens.contains(QString(op))) {
            chain.Operator = op;
            break;
        }
    if (chain.Operator.isNull())
        return chain;
    const QString op(chain.Operator);
    qsizetype from = 0;
    for (qsizetype i = 0; i <= tokens.size(); ++i)
        if (i == tokens.size() || tokens[i] == op) {
            chain.Operands.append(JoinOperand(tokens, from, i, leadingBlanks));
            from = i + 1;
        }
    return chain;
}

TBooleanArray EvaluateOperatorChain(const TOperatorChain &chain, TLXSearchKeysData &keys,
                                    const TOperatorChainEvaluator &e)
{
    if (chain.Operator == u'!')
        return ExclusionChain(chain, keys, e);
    // "^", "|" and "&" are associative: a left fold gives what grouping from the right gives.
    const QStringList &operands = chain.Operands;
    const bool conjunction = chain.Operator == u'&';
    std::optional<TBooleanArray> result;
    for (const QString &operand : operands) {
        if (operand.isEmpty())
            continue;
        if (e.Stopped && e.Stopped())
            break;
        TBooleanArray next = e.EvaluateOrEmpty(operand, keys);
        if (!result)
            result = std::move(next);
        else if (chain.Operator == u'^')
            result->XorMask(&next);
        else if (conjunction)
            result->AndMask(&next);
        else
            result->OrMask(&next);
    }
    // "a & & " is "a and (nothing but operators)", which is empty; a single empty right side is no side at all.
    const qsizetype n = operands.size();
    const bool emptyTail = conjunction && n >= 2 && operands[n - 1].isEmpty() && operands[n - 2].isEmpty();
    if (!result || emptyTail)
        return e.EvaluateOrEmpty(QString(), keys);
    return std::move(*result);
}
