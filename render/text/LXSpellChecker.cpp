// The Hunspell checker and the words of a text.
#include "render/text/LXSpellChecker.h"

#include <hunspell/hunspell.hxx>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool IsApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

} // namespace

struct TLXHunspellChecker::TImpl
{
    std::unique_ptr<Hunspell> Speller;
    QStringEncoder Encoder;
    QStringDecoder Decoder;

    std::string Encode(const QString &word) { return std::string(QByteArray(Encoder.encode(word)).constData()); }
    QString Decode(const std::string &word) { return Decoder.decode(QByteArray::fromStdString(word)); }
};

TLXHunspellChecker::TLXHunspellChecker(const QString &affixFile, const QString &dictionaryFile,
                                       const QString &customWordList)
    : FImpl(std::make_unique<TImpl>()), FCustomWordList(customWordList)
{
    if (!QFile::exists(affixFile) || !QFile::exists(dictionaryFile))
        return;
    FImpl->Speller = std::make_unique<Hunspell>(QFile::encodeName(affixFile).constData(),
                                                QFile::encodeName(dictionaryFile).constData());
    const QByteArray encoding = QByteArray::fromStdString(FImpl->Speller->get_dict_encoding());
    FImpl->Encoder = QStringEncoder(encoding.constData());
    FImpl->Decoder = QStringDecoder(encoding.constData());
    if (!FImpl->Encoder.isValid()) {
        FImpl->Encoder = QStringEncoder(QStringEncoder::Utf8);
        FImpl->Decoder = QStringDecoder(QStringDecoder::Utf8);
    }
    LoadConfiguration();
}

TLXHunspellChecker::~TLXHunspellChecker() = default;

std::unique_ptr<TLXHunspellChecker> TLXHunspellChecker::SystemEnglish(const QString &customWordList)
{
    auto checker =
        std::make_unique<TLXHunspellChecker>(QStringLiteral("/usr/share/hunspell/en_US.aff"),
                                             QStringLiteral("/usr/share/hunspell/en_US.dic"), customWordList);
    return checker->Loaded() ? std::move(checker) : nullptr;
}

bool TLXHunspellChecker::Loaded() const
{
    return FImpl->Speller != nullptr;
}

void TLXHunspellChecker::LoadConfiguration()
{
    if (!FImpl->Speller || FCustomWordList.isEmpty())
        return;
    QFile file(FCustomWordList);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QString word = QString::fromUtf8(file.readLine()).trimmed();
        if (!word.isEmpty())
            FImpl->Speller->add(FImpl->Encode(word));
    }
}

bool TLXHunspellChecker::Check(const QString &word)
{
    if (!FImpl->Speller || FIgnored.contains(word))
        return true;
    QString plain = word;
    // The dictionary writes apostrophes straight.
    plain.replace(QChar(0x2019), u'\'');
    return FImpl->Speller->spell(FImpl->Encode(plain));
}

QStringList TLXHunspellChecker::Suggest(const QString &word)
{
    QStringList suggestions;
    if (!FImpl->Speller)
        return suggestions;
    for (const std::string &suggestion : FImpl->Speller->suggest(FImpl->Encode(word)))
        suggestions << FImpl->Decode(suggestion);
    return suggestions;
}

bool TLXHunspellChecker::IgnoreAll(const QString &word)
{
    if (word.isEmpty())
        return false;
    if (!FIgnored.contains(word))
        FIgnored << word;
    return true;
}

bool TLXHunspellChecker::AddToDictionary(const QString &word)
{
    if (!FImpl->Speller || FCustomWordList.isEmpty() || word.isEmpty())
        return false;
    QFile file(FCustomWordList);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    if (file.write(word.toUtf8() + '\n') < 0)
        return false;
    FImpl->Speller->add(FImpl->Encode(word));
    return true;
}

std::vector<TLXSpellWord> SpellCheckWords(const QString &text)
{
    std::vector<TLXSpellWord> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!text[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool digit = false;
        while (i < n) {
            const QChar c = text[i];
            if (c.isLetterOrNumber() || c.category() == QChar::Mark_NonSpacing) {
                digit = digit || c.isDigit();
                ++i;
            } else if (IsApostrophe(c) && i + 1 < n && text[i + 1].isLetter() && i > start) {
                ++i;
            } else {
                break;
            }
        }
        if (!digit)
            words.push_back({start, i - start, text.mid(start, i - start)});
    }
    return words;
}
