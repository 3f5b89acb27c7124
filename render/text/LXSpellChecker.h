// Spell checking for live markup: the checker that marks misspelled words and offers suggestions, the Hunspell one
// (dictionaries and the user's word list chosen by its owner), and the split of text into the words that are checked.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A spell checker as live markup and the spelling dialog use it. Main thread.
class TLXSpellChecker
{
public:
    virtual ~TLXSpellChecker() = default;

    // Reads the checker's options and word lists again (before a full spelling pass).
    virtual void LoadConfiguration() {}
    // Whether words are marked while the user types.
    virtual bool LiveSpelling() const { return true; }
    // The word is spelled correctly (or ignored, or the user's own).
    virtual bool Check(const QString &word) = 0;
    virtual QStringList Suggest(const QString &word) = 0;
    // Adds the word to the list of words ignored until the program ends; false when the list refuses it.
    virtual bool IgnoreAll(const QString &word) = 0;
    // Adds the word to the user's own dictionary; false without one or when it refuses the word.
    virtual bool AddToDictionary(const QString &word) = 0;
    virtual bool HasCustomDictionary() const = 0;
};

// Hunspell over one dictionary (the .aff and .dic files of a language) and, when given, the user's word list (one word
// a line; added words are appended to it).
class TLXHunspellChecker final : public TLXSpellChecker
{
public:
    TLXHunspellChecker(const QString &affixFile, const QString &dictionaryFile, const QString &customWordList = {});
    ~TLXHunspellChecker() override;
    TLXHunspellChecker(const TLXHunspellChecker &) = delete;
    TLXHunspellChecker &operator=(const TLXHunspellChecker &) = delete;

    // The dictionary files were read.
    bool Loaded() const;
    // The en_US dictionary of the system (hunspell-en-us), or null when it is not installed.
    static std::unique_ptr<TLXHunspellChecker> SystemEnglish(const QString &customWordList = {});

    void LoadConfiguration() override;
    bool Check(const QString &word) override;
    QStringList Suggest(const QString &word) override;
    bool IgnoreAll(const QString &word) override;
    bool AddToDictionary(const QString &word) override;
    bool HasCustomDictionary() const override { return !FCustomWordList.isEmpty(); }

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    QString FCustomWordList;
    QStringList FIgnored;
};

// A word of a text as the checker sees it: letters with apostrophes inside (both ' and U+2019); a word holding a digit
// is never checked, and so is not listed.
struct TLXSpellWord
{
    qsizetype Start = 0;
    qsizetype Length = 0;
    QString Word;
};
std::vector<TLXSpellWord> SpellCheckWords(const QString &text);
