// Word tokens: hashing words into a dictionary and splitting text into tokens.
#include "engine/text/ovWordTokensIntf.h"

#include "engine/core/ovFNV.h"
#include "platform/SysUtils.h"

#include <QtEndian>

namespace {

// Continues FNV-1a over the word's UTF-16LE bytes; an empty word counts as one zero byte, as in FNV1a32String.
uint32_t ContinueHash(const QString &Word, uint32_t Hash)
{
    if (Word.isEmpty()) {
        const uint8_t Zero = 0;
        FNV1a32Update(&Zero, 1, Hash);
        return Hash;
    }
    for (const QChar C : Word) {
        uint8_t Bytes[2];
        qToLittleEndian<uint16_t>(C.unicode(), Bytes);
        FNV1a32Update(Bytes, 2, Hash);
    }
    return Hash;
}

bool IsApostrophe(QChar C)
{
    return C == u'\'' || C == u'\x2019' || C == u'\x02BC';
}

bool IsSplitter(QChar C)
{
    return C.isPunct() || C == u'\x00AD';
}

bool BreaksWord(QChar C)
{
    switch (C.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return C.isSpace() || C == u'\x200B' || C == u'[' || C == u']';
    }
}

} // namespace

uint32_t WordToToken(const QString &Word, const TWordTokenDictionary &Dictionary)
{
    uint32_t Hash = FNV1a32String(Word);
    for (;;) {
        if (Hash != 0) {
            const auto Found = Dictionary.constFind(Hash);
            if (Found == Dictionary.constEnd() || *Found == Word)
                return Hash;
        }
        Hash = ContinueHash(Word, Hash);
    }
}

uint32_t WordToTokenAdd(const QString &Word, TWordTokenDictionary &Dictionary)
{
    const uint32_t Token = WordToToken(Word, Dictionary);
    Dictionary.insert(Token, Word);
    return Token;
}

void TextToWordTokens(const QString &Text, bool CaseSensitive, TWordTokenList &List, TWordTokenDictionary &Dictionary,
                      bool AddNewWords)
{
    const QString Source = CaseSensitive ? Text : AnsiUpperCase(Text);
    QString Word;
    auto Flush = [&]() {
        if (Word.isEmpty())
            return;
        List.push_back(AddNewWords ? WordToTokenAdd(Word, Dictionary) : WordToToken(Word, Dictionary));
        Word.clear();
    };
    const qsizetype N = Source.size();
    for (qsizetype I = 0; I < N; ++I) {
        const QChar C = Source[I];
        if (BreaksWord(C)) {
            Flush();
            continue;
        }
        const bool Inner = C == u'-' && I > 0 && I < N - 1;
        // An inner hyphen joins the parts of a word; a run of hyphens does not.
        if (Inner && Source[I - 1] != u'-' && Source[I + 1] != u'-')
            continue;
        const bool Splits = IsSplitter(C) && !(Inner && Source[I - 1].isLetter() && Source[I + 1].isLetter());
        if (!Splits) {
            Word.append(C);
            continue;
        }
        Flush();
        Word.append(C);
        if (!IsApostrophe(C))
            Flush();
    }
    Flush();
}

QString WordTokenListToText(const TWordTokenList &List, const TWordTokenDictionary &Dictionary)
{
    QStringList Words;
    Words.reserve(qsizetype(List.size()));
    for (const uint32_t Token : List) {
        const auto Found = Dictionary.constFind(Token);
        if (Found == Dictionary.constEnd())
            throw EListError(QStringLiteral("Item not found"));
        Words.append(*Found);
    }
    return Words.join(u' ');
}

QString WordTokenArrayToText(const std::vector<uint32_t> &Tokens, const TWordTokenDictionary &Dictionary)
{
    return WordTokenListToText(Tokens, Dictionary);
}
