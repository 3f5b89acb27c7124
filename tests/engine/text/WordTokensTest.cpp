// Word tokens: splitting text into tokens, hashing words into a dictionary, collisions and text round trips.
#include "engine/core/ovFNV.h"
#include "engine/text/ovWordTokensIntf.h"

#include <gtest/gtest.h>

namespace {

// The words the tokens stand for, joined by blanks.
QString TokenWords(const QString &text, bool caseSensitive = true)
{
    TWordTokenDictionary dictionary;
    TWordTokenList list;
    // Adding is switched on because the way back looks up each token in the dictionary and raises
    // an error for one that is not there.
    TextToWordTokens(text, caseSensitive, list, dictionary, true);
    return WordTokenListToText(list, dictionary);
}

} // namespace

TEST(WordTokens, TextSplitsIntoWordTokens)
{
    // A single hyphen inside a word vanishes and joins its parts, and one between blanks gives no
    // token. At the edge of a word, or doubled, each hyphen is a token of its own. An apostrophe
    // of any of the three kinds starts a new token that takes the letters after it: don't becomes
    // don and 't. Square brackets and the special spaces only separate, while quotes and the soft
    // hyphen become tokens.
    struct TCase
    {
        QString Text;
        QString Words;
    } cases[] = {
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
    for (const TCase &testCase : cases)
        EXPECT_EQ(TokenWords(testCase.Text).toStdString(), testCase.Words.toStdString()) << testCase.Text.toStdString();
}

TEST(WordTokens, CaseInsensitiveTokensAreThoseOfTheUpperCasedText)
{
    TWordTokenDictionary dictionary;
    TWordTokenList list;
    TextToWordTokens(QStringLiteral("Lord LORD lord"), false, list, dictionary, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], list[1]);
    EXPECT_EQ(list[1], list[2]);
    // The dictionary stores the upper-case form, so the spelling of the text cannot be got back
    // from these tokens.
    EXPECT_EQ(dictionary.value(list[0]), QStringLiteral("LORD"));

    TWordTokenDictionary cased;
    TWordTokenList casedList;
    TextToWordTokens(QStringLiteral("Lord LORD"), true, casedList, cased, true);
    EXPECT_NE(casedList[0], casedList[1]);
}

TEST(WordTokens, TokensAreTheWordsHashes)
{
    TWordTokenDictionary dictionary;
    EXPECT_EQ(WordToToken(QStringLiteral("love"), dictionary), FNV1a32String(QStringLiteral("love")));
    // WordToToken only works out the token; it leaves the dictionary empty.
    EXPECT_TRUE(dictionary.isEmpty());
    const uint32_t token = WordToTokenAdd(QStringLiteral("love"), dictionary);
    EXPECT_EQ(dictionary.value(token), QStringLiteral("love"));
    EXPECT_EQ(WordToTokenAdd(QStringLiteral("love"), dictionary), token);
    EXPECT_EQ(dictionary.size(), 1);

    // Without adding, unknown words get the token they would get, and the dictionary stays as it is.
    TWordTokenList list;
    TextToWordTokens(QStringLiteral("love hope"), true, list, dictionary, false);
    EXPECT_EQ(list, (TWordTokenList{token, FNV1a32String(QStringLiteral("hope"))}));
    EXPECT_EQ(dictionary.size(), 1);
}

TEST(WordTokens, CollidingWordsGetTheContinuedHash)
{
    // When the slot of a word's hash is taken by another word, hashing goes on over the same
    // bytes, starting from the first hash. The bytes are the UTF-16 units, two for each character,
    // so 10 for grace.
    const QString word = QStringLiteral("grace");
    const uint32_t first = FNV1a32String(word);
    TWordTokenDictionary dictionary;
    // Another word holds the first hash already.
    dictionary.insert(first, QStringLiteral("other"));
    uint32_t continued = first;
    const QByteArray bytes(reinterpret_cast<const char *>(word.utf16()), word.size() * 2);
    FNV1a32Update(bytes.constData(), bytes.size(), continued);
    // Looking up and adding must take the same way round a collision, or a word would have one
    // token in a query and another in the text.
    EXPECT_EQ(WordToToken(word, dictionary), continued);
    EXPECT_EQ(WordToTokenAdd(word, dictionary), continued);
    // The word that held the slot first keeps it, so tokens handed out earlier stay valid.
    EXPECT_EQ(dictionary.value(first), QStringLiteral("other"));
    EXPECT_EQ(dictionary.value(continued), word);
}

TEST(WordTokens, TokensBackToText)
{
    TWordTokenDictionary dictionary;
    EXPECT_EQ(WordTokenListToText({}, dictionary), QString());
    const uint32_t a = WordToTokenAdd(QStringLiteral("in"), dictionary);
    const uint32_t b = WordToTokenAdd(QStringLiteral("peace"), dictionary);
    // A token may occur more than once; each occurrence gives its word, with one blank between
    // words.
    EXPECT_EQ(WordTokenArrayToText({a, b, a}, dictionary), QStringLiteral("in peace in"));
    try {
        // The number belongs to neither of the two words added above. An unknown token raises an
        // error instead of leaving a gap in the text.
        WordTokenListToText({a, 12345}, dictionary);
        ADD_FAILURE();
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Item not found"));
    }
    EXPECT_EQ(TovWordTokenContentTokenPtr::InvalidPtr(), (TovWordTokenContentTokenPtr{-1, -1}));
}
