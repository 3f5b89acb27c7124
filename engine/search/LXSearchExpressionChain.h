// What the Bible and the library expression evaluators share: the limits of an expression and the evaluation of a
// run of operands joined by one operator, in one pass over the run.
#pragma once

#include "engine/core/ovBooleanArray.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "engine/text/LXParseWords.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// The deepest nesting of groups and the most terms an expression may hold. Beyond them GetVersesMatchingExpression
// raises EBibleSearchError and TLXDictionaryModule::GetEntriesMatchingExpression EResourceSearchError, with
// SearchExpressionLimitMessage, before anything is searched.
inline constexpr int MaxSearchExpressionDepth = 100;
inline constexpr int MaxSearchExpressionTerms = 1000;

// Why the expression is refused ("The search expression is nested too deeply (more than 100 levels)." or "The
// search expression has too many terms (more than 1000)."); empty when it is within the limits. Groups are counted
// as the expression splitter reads them; a term is a run of characters that are neither blanks, brackets, quotes
// nor operators.
QString SearchExpressionLimitMessage(QStringView expression, const TCharSet &operators);

// The tokens of an expression cut at every token equal to its loosest operator: Operands holds the texts between
// them (the tokens joined by blanks, empty where two operators meet or at an end). Operator is null when the tokens
// hold none of operatorsLoosestFirst; Operands then holds nothing. With leadingBlanks every token of an operand is
// preceded by a blank (" a b"), else the tokens are only separated by one ("a b").
struct TOperatorChain
{
    QChar Operator;
    QStringList Operands;
};
TOperatorChain SplitOperatorChain(const QStringList &tokens, QStringView operatorsLoosestFirst, bool leadingBlanks);

// How an evaluator evaluates one operand and finishes an exclusion.
struct TOperatorChainEvaluator
{
    // The set of an operand (an empty set for an empty text or an unassigned result), its keys added to keys.
    std::function<TBooleanArray(const QString &operand, TLXSearchKeysData &keys)> EvaluateOrEmpty;
    // After each "!": clears what lies outside the bounds; the read failures of the excluded side may be noted.
    std::function<void(TBooleanArray &result, TLXSearchKeysData &keys, const TLXSearchKeysData &excluded)>
        FinishExclusion;
    // Asked before each operand; true skips the rest (the caller discards a stopped search's result).
    std::function<bool()> Stopped;
};

// The set of a chain of "^", "|", "&" or "!" as if it were split at its first operator again and again: equal
// operators group from the right ('a ! b ! c' is a and not (b and not c)), an empty left side of "&" gives the right
// side alone, an empty right side leaves the left side unchanged, and the excluded side of each "!" is searched into
// keys of its own. Operands are evaluated once each, so the cost grows with the length of the chain, not its square.
TBooleanArray EvaluateOperatorChain(const TOperatorChain &chain, TLXSearchKeysData &keys,
                                    const TOperatorChainEvaluator &evaluator);
