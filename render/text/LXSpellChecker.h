// Spell checking for live markup: the checker that marks misspelled words and offers suggestions, the Hunspell one
// (dictionaries, the user's word list and options file chosen by its owner), and the split of text into the words
// that are checked.
#pragma once

#include <QSet>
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

// What the checker does besides checking words: marking while the user types, and the words it leaves alone.
struct TLXSpellOptions
{
    bool LiveSpelling = true;
    // Words of capitals only ("KJV", "NIV").
    bool IgnoreUpperCase = true;
    // Words with a capital after their first letter ("McKinley", "iPod").
    bool IgnoreMixedCase = false;

    friend bool operator==(const TLXSpellOptions &, const TLXSpellOptions &) = default;
};

// The options of a configuration file (an INI-style text of ours); the defaults for what is missing or unreadable.
TLXSpellOptions ReadSpellOptions(const QString &file);
// Replaces the configuration file atomically; raises EAtomicFileError when it cannot be written.
void WriteSpellOptions(const QString &file, const TLXSpellOptions &options);
// The words of a word list: one a line, UTF-8, blanks around them dropped, empty lines skipped.
QStringList ReadWordList(const QString &file);
// Replaces the word list atomically, one word a line; raises EAtomicFileError when it cannot be written.
void WriteWordList(const QString &file, const QStringList &words);

// Hunspell over one dictionary (the .aff and .dic files of a language), further main words when given, and, when
// given, the user's word list and options file.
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

    // Words accepted as if the dictionary held them (a Bible's words): a word written in small letters also
    // accepts its capitalised and upper-case forms, a capitalised one its upper-case form.
    void AddMainWords(const QStringList &words);
    // The options file (read by LoadConfiguration); without one the options are the defaults and never stored.
    void SetConfigurationFile(const QString &file);
    const TLXSpellOptions &Options() const { return FOptions; }
    // Stores the options in the configuration file (raises when it cannot be written) and uses them.
    void SetOptions(const TLXSpellOptions &options);
    // The user's own words, as the word list holds them.
    QStringList CustomWords() const { return FCustomWords; }
    // Replaces the user's words and their file (raises when it cannot be written); nothing without a word list.
    void SetCustomWords(const QStringList &words);
    const QString &CustomWordList() const { return FCustomWordList; }

    void LoadConfiguration() override;
    bool LiveSpelling() const override { return FOptions.LiveSpelling; }
    bool Check(const QString &word) override;
    QStringList Suggest(const QString &word) override;
    bool IgnoreAll(const QString &word) override;
    bool AddToDictionary(const QString &word) override;
    bool HasCustomDictionary() const override { return !FCustomWordList.isEmpty() && Loaded(); }

private:
    void UseCustomWords(const QStringList &words);
    bool IsCustomWord(const QString &word) const;

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    QString FCustomWordList;
    QString FConfigurationFile;
    TLXSpellOptions FOptions;
    QStringList FCustomWords;
    // The user's words as written, and those written in small letters (which accept capitalised forms too).
    QSet<QString> FCustomExact;
    QSet<QString> FCustomLower;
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
