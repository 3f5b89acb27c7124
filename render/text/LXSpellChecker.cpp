// The Hunspell checker and the words of a text.
#include "render/text/LXSpellChecker.h"

#include "platform/LXAtomicFile.h"

#include <hunspell/hunspell.hxx>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool IsApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

const QString SpellConfigSection = QStringLiteral("[SpellConfig]");
const QString LiveSpellingKey = QStringLiteral("LiveSpelling");
const QString IgnoreUpperCaseKey = QStringLiteral("IgnoreUpperCase");
const QString IgnoreMixedCaseKey = QStringLiteral("IgnoreMixedCase");

// Letters only counted: apostrophes and marks neither make a word upper-case nor mixed.
bool IsUpperCaseWord(const QString &word)
{
    bool letter = false;
    for (const QChar c : word) {
        if (c.isLower())
            return false;
        letter = letter || c.isUpper();
    }
    return letter;
}

bool IsMixedCaseWord(const QString &word)
{
    if (IsUpperCaseWord(word))
        return false;
    for (qsizetype i = 1; i < word.size(); ++i)
        if (word[i].isUpper())
            return true;
    return false;
}

bool IsLowerCaseWord(const QString &word)
{
    for (const QChar c : word)
        if (c.isUpper())
            return false;
    return true;
}

// "Word" or "WORD": the forms a word written in small letters also stands for.
bool IsCapitalisedForm(const QString &word)
{
    if (word.isEmpty() || !word[0].isUpper())
        return false;
    return IsUpperCaseWord(word) || IsLowerCaseWord(word.mid(1));
}

} // namespace

TLXSpellOptions ReadSpellOptions(const QString &file)
{
    TLXSpellOptions options;
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text))
        return options;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (value != u"0" && value != u"1")
            continue;
        const bool on = value == u"1";
        if (key == LiveSpellingKey)
            options.LiveSpelling = on;
        else if (key == IgnoreUpperCaseKey)
            options.IgnoreUpperCase = on;
        else if (key == IgnoreMixedCaseKey)
            options.IgnoreMixedCase = on;
    }
    return options;
}

void WriteSpellOptions(const QString &file, const TLXSpellOptions &options)
{
    const auto line = [](const QString &key, bool on) {
        return key + (on ? QStringLiteral("=1\n") : QStringLiteral("=0\n"));
    };
    const QString text = SpellConfigSection + u'\n' + line(LiveSpellingKey, options.LiveSpelling) +
                         line(IgnoreUpperCaseKey, options.IgnoreUpperCase) +
                         line(IgnoreMixedCaseKey, options.IgnoreMixedCase);
    TLXAtomicFile::WriteFile(file, text.toUtf8());
}

QStringList ReadWordList(const QString &file)
{
    QStringList words;
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text))
        return words;
    while (!in.atEnd()) {
        const QString word = QString::fromUtf8(in.readLine()).trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

void WriteWordList(const QString &file, const QStringList &words)
{
    QByteArray bytes;
    for (const QString &word : words)
        bytes += word.toUtf8() + '\n';
    TLXAtomicFile::WriteFile(file, bytes);
}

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

void TLXHunspellChecker::AddMainWords(const QStringList &words)
{
    if (!FImpl->Speller)
        return;
    for (const QString &word : words)
        if (!word.isEmpty())
            FImpl->Speller->add(FImpl->Encode(word));
}

void TLXHunspellChecker::SetConfigurationFile(const QString &file)
{
    FConfigurationFile = file;
}

void TLXHunspellChecker::SetOptions(const TLXSpellOptions &options)
{
    if (!FConfigurationFile.isEmpty())
        WriteSpellOptions(FConfigurationFile, options);
    FOptions = options;
}

void TLXHunspellChecker::SetCustomWords(const QStringList &words)
{
    if (FCustomWordList.isEmpty())
        return;
    QStringList kept;
    for (const QString &word : words) {
        const QString trimmed = word.trimmed();
        if (!trimmed.isEmpty() && !kept.contains(trimmed))
            kept << trimmed;
    }
    WriteWordList(FCustomWordList, kept);
    UseCustomWords(kept);
}

void TLXHunspellChecker::UseCustomWords(const QStringList &words)
{
    FCustomWords = words;
    FCustomExact.clear();
    FCustomLower.clear();
    for (const QString &word : words) {
        FCustomExact.insert(word);
        if (IsLowerCaseWord(word))
            FCustomLower.insert(word);
    }
}

bool TLXHunspellChecker::IsCustomWord(const QString &word) const
{
    return FCustomExact.contains(word) || (IsCapitalisedForm(word) && FCustomLower.contains(word.toLower()));
}

void TLXHunspellChecker::LoadConfiguration()
{
    if (!FConfigurationFile.isEmpty())
        FOptions = ReadSpellOptions(FConfigurationFile);
    // The user's words are kept beside the dictionary, never added to it: a removed word is gone at once.
    if (!FCustomWordList.isEmpty())
        UseCustomWords(ReadWordList(FCustomWordList));
}

bool TLXHunspellChecker::Check(const QString &word)
{
    if (!FImpl->Speller || FIgnored.contains(word) || IsCustomWord(word))
        return true;
    if ((FOptions.IgnoreUpperCase && IsUpperCaseWord(word)) || (FOptions.IgnoreMixedCase && IsMixedCaseWord(word)))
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
    if (!HasCustomDictionary() || word.trimmed().isEmpty())
        return false;
    if (FCustomWords.contains(word.trimmed()))
        return true;
    try {
        SetCustomWords(FCustomWords + QStringList{word});
    } catch (const EAtomicFileError &) {
        // The list on disk is as it was: the word was not added.
        return false;
    }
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
