// Word tokens: splitting text into tokens, hashing words into a dictionary, collisions and text round trips.
#include "engine/core/ovFNV.h"
#include "engine/text/ovWordTokensIntf.h"

#include <gtest/gtest.h>

namespace {

// The words the tokens stand for, joined by blanks.
QString TokenWords(const QString &Text, bool CaseSensitive = true)
{
    TWordTokenDictionary Dictionary;
    TWordTokenList List;
    TextToWordTokens(Text, CaseSensitive, List, Dictionary, true);
    return WordTokenListToText(List, Dictionary);
}

} // namespace

TEST(WordTokens, TextSplitsIntoWordTokens)
{
    struct TCase
    {
        QString Text;
        QString Words;
    } Cases[] = {
        {QStringLiteral("well-known"), QStringLiteral("wellknown")},
        {QStringLiteral("don't"), QStringLiteral("don 't")},
        {QStringLiteral("a--b"), QStringLiteral("a - - b")},
        {QStringLiteral("word,"), QStringLiteral("word ,")},
        {QStringLiteral("-lead trail-"), QStringLiteral("- lead trail -")},
        {QStringLiteral("x - y"), QStringLiteral("x y")},
        {QStringLiteral("[In] the\u00A0be\u200Bginning\u2029end"), QStringLiteral("In the be ginning end")},
        {QStringLiteral("Lord\u2019s \u02BCok"), QStringLiteral("Lord \u2019s \u02BCok")},
        {QStringLiteral("a\u00ADb \"q\""), QStringLiteral("a \u00AD b \" q \"")},
        {QStringLiteral("  "), QString()},
        {QString(), QString()},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(TokenWords(Case.Text).toStdString(), Case.Words.toStdString()) << Case.Text.toStdString();
}

TEST(WordTokens, CaseInsensitiveTokensAreThoseOfTheUpperCasedText)
{
    TWordTokenDictionary Dictionary;
    TWordTokenList List;
    TextToWordTokens(QStringLiteral("Lord LORD lord"), false, List, Dictionary, true);
    ASSERT_EQ(List.size(), 3u);
    EXPECT_EQ(List[0], List[1]);
    EXPECT_EQ(List[1], List[2]);
    EXPECT_EQ(Dictionary.value(List[0]), QStringLiteral("LORD"));

    TWordTokenDictionary Cased;
    TWordTokenList CasedList;
    TextToWordTokens(QStringLiteral("Lord LORD"), true, CasedList, Cased, true);
    EXPECT_NE(CasedList[0], CasedList[1]);
}

TEST(WordTokens, TokensAreTheWordsHashes)
{
    TWordTokenDictionary Dictionary;
    EXPECT_EQ(WordToToken(QStringLiteral("love"), Dictionary), FNV1a32String(QStringLiteral("love")));
    EXPECT_TRUE(Dictionary.isEmpty());
    const uint32_t Token = WordToTokenAdd(QStringLiteral("love"), Dictionary);
    EXPECT_EQ(Dictionary.value(Token), QStringLiteral("love"));
    EXPECT_EQ(WordToTokenAdd(QStringLiteral("love"), Dictionary), Token);
    EXPECT_EQ(Dictionary.size(), 1);

    // Without adding, unknown words get the token they would get, and the dictionary stays as it is.
    TWordTokenList List;
    TextToWordTokens(QStringLiteral("love hope"), true, List, Dictionary, false);
    EXPECT_EQ(List, (TWordTokenList{Token, FNV1a32String(QStringLiteral("hope"))}));
    EXPECT_EQ(Dictionary.size(), 1);
}

TEST(WordTokens, CollidingWordsGetTheContinuedHash)
{
    const QString Word = QStringLiteral("grace");
    const uint32_t First = FNV1a32String(Word);
    TWordTokenDictionary Dictionary;
    // Another word holds the first hash already.
    Dictionary.insert(First, QStringLiteral("other"));
    uint32_t Continued = First;
    const QByteArray Bytes(reinterpret_cast<const char *>(Word.utf16()), Word.size() * 2);
    FNV1a32Update(Bytes.constData(), Bytes.size(), Continued);
    EXPECT_EQ(WordToToken(Word, Dictionary), Continued);
    EXPECT_EQ(WordToTokenAdd(Word, Dictionary), Continued);
    EXPECT_EQ(Dictionary.value(First), QStringLiteral("other"));
    EXPECT_EQ(Dictionary.value(Continued), Word);
}

TEST(WordTokens, TokensBackToText)
{
    TWordTokenDictionary Dictionary;
    EXPECT_EQ(WordTokenListToText({}, Dictionary), QString());
    const uint32_t A = WordToTokenAdd(QStringLiteral("in"), Dictionary);
    const uint32_t B = WordToTokenAdd(QStringLiteral("peace"), Dictionary);
    EXPECT_EQ(WordTokenArrayToText({A, B, A}, Dictionary), QStringLiteral("in peace in"));
    try {
        WordTokenListToText({A, 12345}, Dictionary);
        ADD_FAILURE();
    } catch (const EListError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Item not found"));
    }
    EXPECT_EQ(TovWordTokenContentTokenPtr::InvalidPtr(), (TovWordTokenContentTokenPtr{-1, -1}));
}
