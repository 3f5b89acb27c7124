// Word tokens: hashing words into a dictionary and splitting text into tokens.
#include "engine/text/ovWordTokensIntf.h"

#include "engine/core/ovFNV.h"
#include "platform/SysUtils.h"

#include <QtEndian>

namespace {

// Continues FNV-1a over the word's UTF-16LE bytes; an empty word counts as one zero byte, as in FNV1a32String.
uint32_t ContinueHash(const QString &word, uint32_t hash)
{
    // Feeding the zero byte changes a non-zero hash. With nothing fed in, a retry in WordToToken
    // would test the same number again.
    if (word.isEmpty()) {
        const uint8_t zero = 0;
        FNV1a32Update(&zero, 1, hash);
        return hash;
    }
    for (const QChar c : word) {
        uint8_t bytes[2];
        qToLittleEndian<uint16_t>(c.unicode(), bytes);
        FNV1a32Update(bytes, 2, hash);
    }
    return hash;
}

bool IsApostrophe(QChar c)
{
    return c == u'\'' || c == u'\x2019' || c == u'\x02BC';
}

// The soft hyphen is a format character, not punctuation, to Qt, so it is named here.
bool IsSplitter(QChar c)
{
    return c.isPunct() || c == u'\x00AD';
}

// These characters end a word and give no token of their own, so "[loving]" yields just "loving".
bool BreaksWord(QChar c)
{
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return c.isSpace() || c == u'\x200B' || c == u'[' || c == u']';
    }
}

} // namespace

// Follows a chain of hashes until it meets the word itself or a free number. If two words share a
// hash, the one added second is hashed on over its own bytes. Removing an entry could free a
// number early in a chain and give a later word a second token.
uint32_t WordToToken(const QString &word, const TWordTokenDictionary &dictionary)
{
    uint32_t hash = FNV1a32String(word);
    for (;;) {
        if (hash != 0) {
            const auto found = dictionary.constFind(hash);
            if (found == dictionary.constEnd() || *found == word)
                return hash;
        }
        hash = ContinueHash(word, hash);
    }
}

uint32_t WordToTokenAdd(const QString &word, TWordTokenDictionary &dictionary)
{
    const uint32_t token = WordToToken(word, dictionary);
    dictionary.insert(token, word);
    return token;
}

// "God's, to-day" with caseSensitive gives "God", "'s", "," and "today": an apostrophe starts a
// new word, other punctuation stands alone, and a single hyphen inside the text is dropped. "a--b"
// gives "a", "-", "-", "b".
void TextToWordTokens(const QString &text, bool caseSensitive, TWordTokenList &list, TWordTokenDictionary &dictionary,
                      bool addNewWords)
{
    const QString source = caseSensitive ? text : AnsiUpperCase(text);
    QString word;
    auto flush = [&]() {
        if (word.isEmpty())
            return;
        // Without addNewWords nothing is stored, so two absent words with the same hash get the
        // same token.
        list.push_back(addNewWords ? WordToTokenAdd(word, dictionary) : WordToToken(word, dictionary));
        word.clear();
    };
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        if (BreaksWord(c)) {
            flush();
            continue;
        }
        // The bounds tested here keep source[i - 1] and source[i + 1] below within the text.
        const bool inner = c == u'-' && i > 0 && i < n - 1;
        // An inner hyphen joins the parts of a word; a run of hyphens does not.
        if (inner && source[i - 1] != u'-' && source[i + 1] != u'-')
            continue;
        const bool splits = IsSplitter(c) && !(inner && source[i - 1].isLetter() && source[i + 1].isLetter());
        if (!splits) {
            word.append(c);
            continue;
        }
        flush();
        word.append(c);
        if (!IsApostrophe(c))
            flush();
    }
    // The last word has no break after it.
    flush();
}

// Does not restore the original text: the tokens of "God's" come back as "God 's".
QString WordTokenListToText(const TWordTokenList &list, const TWordTokenDictionary &dictionary)
{
    QStringList words;
    words.reserve(qsizetype(list.size()));
    for (const uint32_t token : list) {
        const auto found = dictionary.constFind(token);
        if (found == dictionary.constEnd())
            throw EListError(QStringLiteral("Item not found"));
        words.append(*found);
    }
    return words.join(u' ');
}

QString WordTokenArrayToText(const std::vector<uint32_t> &tokens, const TWordTokenDictionary &dictionary)
{
    return WordTokenListToText(tokens, dictionary);
}
