// Boolean search expressions over words, phrases and Strong's numbers, evaluated recursively into verse sets.
#include "engine/search/LX5BibleSearch.h"

#include "engine/bible/LX5Bible.h"
#include "platform/SysUtils.h"

namespace {

struct TExpressionSearch
{
    TLXBibleModule &Bible;
    TLXBibleSearchOptions Options;
    int32_t FirstVerse;
    int32_t LastVerse;
    const QStringList &StrongsTerms;
    const TShouldContinueSearch &ShouldContinue;

    TVerseSet Evaluate(const QString &Text, TLXSearchKeysData &Keys) const
    {
        return EvaluateExpression(Bible, Text, Options, FirstVerse, LastVerse, Keys, StrongsTerms, ShouldContinue);
    }
    TBooleanArray Empty() const { return TBooleanArray(Bible.NumberOfVerses()); }
    TBooleanArray EvaluateOrEmpty(const QString &Text, TLXSearchKeysData &Keys) const
    {
        TVerseSet Set = Evaluate(Text, Keys);
        return Set ? std::move(*Set) : Empty();
    }
    TVerseSet Phrase(const QString &Text, TLXSearchKeysData &Keys) const
    {
        Keys.GrowNodes();
        return SearchPhrase(Bible, Text, Options, FirstVerse, LastVerse, StrongsTerms, Keys.SearchNodes.back(),
                            ShouldContinue);
    }
    void ClearOutsideBounds(TBooleanArray &Set) const
    {
        for (int32_t I = 0; I < Set.Count(); ++I)
            if (I + 1 < FirstVerse || I + 1 > LastVerse)
                Set.SetItemValue(I, false);
    }
};

QString JoinTokens(const QStringList &Tokens, qsizetype From, qsizetype To)
{
    QString Text;
    for (qsizetype I = From; I < To; ++I)
        Text += u' ' + Tokens[I];
    return Text;
}

qsizetype SplittingOperator(const QStringList &Tokens, bool Strongs)
{
    for (const char16_t *Operator : {u"@", u"^", u"|", u"&", u"!"}) {
        if (Operator[0] == u'@' && !Strongs)
            continue;
        const qsizetype At = Tokens.indexOf(QString::fromUtf16(Operator));
        if (At >= 0)
            return At;
    }
    return -1;
}

TBooleanArray Combine(const TExpressionSearch &S, QChar Operator, const QString &Left, const QString &Right,
                      TLXSearchKeysData &Keys)
{
    const bool HasLeft = !Left.isEmpty();
    const bool HasRight = !Right.isEmpty();
    if (Operator == u'^' || Operator == u'|') {
        TBooleanArray Result = S.EvaluateOrEmpty(Left, Keys);
        if (HasRight) {
            const TBooleanArray Other = S.EvaluateOrEmpty(Right, Keys);
            Operator == u'^' ? Result.XorMask(&Other) : Result.OrMask(&Other);
        }
        return Result;
    }
    if (Operator == u'&') {
        if (!HasLeft)
            return S.EvaluateOrEmpty(Right, Keys);
        TBooleanArray Result = S.EvaluateOrEmpty(Left, Keys);
        if (HasRight) {
            const TBooleanArray Other = S.EvaluateOrEmpty(Right, Keys);
            Result.AndMask(&Other);
        }
        return Result;
    }
    // "!": the excluded words are searched into keys of their own, so they are never marked as hits.
    TLXSearchKeysData Excluded;
    TBooleanArray Result = S.Empty();
    if (HasLeft) {
        Result = S.EvaluateOrEmpty(Left, Keys);
        if (HasRight) {
            TBooleanArray Other = S.EvaluateOrEmpty(Right, Excluded);
            Other.FlipAll();
            Result.AndMask(&Other);
        }
    } else {
        Result = S.EvaluateOrEmpty(Right, Excluded);
        Result.FlipAll();
    }
    S.ClearOutsideBounds(Result);
    return Result;
}

} // namespace

TVerseSet EvaluateExpression(TLXBibleModule &Bible, const QString &Expression, TLXBibleSearchOptions Options,
                             int32_t FirstVerse, int32_t LastVerse, TLXSearchKeysData &Keys,
                             const QStringList &StrongsTerms, const TShouldContinueSearch &ShouldContinue)
{
    if (Expression.isEmpty())
        return std::nullopt;
    const TExpressionSearch S{Bible, Options, FirstVerse, LastVerse, StrongsTerms, ShouldContinue};
    if (Expression.size() >= 2 && Expression.startsWith(u'"') && Expression.endsWith(u'"'))
        return S.Phrase(Expression.mid(1, Expression.size() - 2), Keys);
    const bool Strongs = Bible.StrongsAvailable();
    const TCharSet Operators = Strongs ? SearchOperatorChars + StrongsOperatorChars : SearchOperatorChars;
    const QStringList Tokens = SplitSearchExpression(Expression, Operators);
    if (Tokens.isEmpty())
        return S.Empty();
    if (Tokens.size() == 1) {
        if (Operators.Contains(Tokens.first()[0]))
            return S.Empty();
        TVerseSet Set = S.Phrase(Tokens.first(), Keys);
        return Set ? Set : S.Empty();
    }
    const qsizetype At = SplittingOperator(Tokens, Strongs);
    if (At < 0) {
        TVerseSet Result = S.Evaluate(Tokens.first(), Keys);
        for (qsizetype I = 1; I < Tokens.size(); ++I) {
            const TVerseSet Next = S.Evaluate(Tokens[I], Keys);
            if (!Next)
                continue;
            if (!Result)
                Result = Next;
            else
                Options.Contains(bsoDefaultOR) ? Result->OrMask(&*Next) : Result->AndMask(&*Next);
        }
        return Result ? Result : S.Empty();
    }
    const QString Left = JoinTokens(Tokens, 0, At);
    const QString Right = JoinTokens(Tokens, At + 1, Tokens.size());
    if (Tokens[At] == u"@") {
        TVerseSet Set =
            EvaluateStrongsOperator(Bible, Left, Right, Options, FirstVerse, LastVerse, Keys, ShouldContinue);
        return Set ? Set : S.Empty();
    }
    return Combine(S, Tokens[At][0], Left, Right, Keys);
}

TVerseSet EvaluateStrongsOperator(TLXBibleModule &Bible, const QString &Left, const QString &Right,
                                  TLXBibleSearchOptions Options, int32_t FirstVerse, int32_t LastVerse,
                                  TLXSearchKeysData &Keys, const TShouldContinueSearch &ShouldContinue)
{
    const QString L = Trim(Left);
    const QString R = Trim(Right);
    if (!Bible.StrongsAvailable() || L.isEmpty() || R.isEmpty())
        return std::nullopt;
    QStringList Terms;
    QString Expression;
    const bool LeftQuery = IsStrongsNumberQuery(L);
    const bool RightQuery = IsStrongsNumberQuery(R);
    if (LeftQuery || RightQuery) {
        if (LeftQuery && RightQuery)
            return std::nullopt;
        Terms = ExtractStrongsTerms(LeftQuery ? L : R);
        Expression = LeftQuery ? R : L;
    } else if ((L == u"*") != (R == u"*")) {
        Terms = QStringList{QStringLiteral("*")};
        Expression = L == u"*" ? R : L;
    } else {
        return std::nullopt;
    }
    return EvaluateExpression(Bible, Expression, Options, FirstVerse, LastVerse, Keys, Terms, ShouldContinue);
}
