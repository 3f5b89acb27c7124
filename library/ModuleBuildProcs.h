// Writing library module files: the module builder, the index writers, text compression, and the entry indexing
// that records each entry's verse references and words (turning <scripref> markup into vrl verse tags).
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/text/LXParseWords.h"
#include "library/LXResourceFormat.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TLXBibleModule;
class ILXBuildProgress;
class IVerseRefStringParser;
class ILXUrlBibleLinkRegex;

// One entry of a build: its title and, optionally, its text lines (no lines: the entry has no text).
struct TLXBuildEntry
{
    QString Title;
    std::optional<QStringList> Lines;

    // Each line followed by CR LF; empty without lines.
    QString Text() const;
};
using TLXBuildEntryList = std::vector<TLXBuildEntry>;

// Shows a text in the caller's status bar.
using TLXStatusBarCallback = std::function<void(const QString &Text)>;

// For each verse (index = global verse number - 1) the ascending entries that refer to it.
using TVerseEntryLists = std::vector<TEntryIndexArray>;
TVerseEntryLists NewVerseEntryLists();

// The words of a module, each with the ascending entries that hold it. Words differing only in case are distinct.
struct TModuleWordList
{
    QHash<QString, TEntryIndexArray> Words;

    int Count() const { return static_cast<int>(Words.size()); }
    // The words in the order of the file's word list: the collation's case-sensitive form.
    QStringList SortedWords() const;
};

// The notice text of every file we write (it fits the 200-byte field).
QByteArray ResourceModuleNotice();

// Writes a complete module file into Stream, which must be empty ("Stream position must be zero to begin with").
// Commentaries get 31,102 verse slots titled "%s %d:%d" from Bible's short book names; book entries are sorted by
// title ignoring case (equal titles in reverse input order) unless SortEntries is false. Version 5 to 7 writes the
// 16-bit layout (65,535 or more entries raise before anything is written), 8 and 9 the 32-bit layout. Log, status
// bar and progress may be absent.
void BuildResourceModule(QStringList *Log, const TLXStatusBarCallback &StatusBar, bool IsCommentary,
                         const TLXBuildEntryList &Entries, const QString &Title, const QString &ShortTitle,
                         const QString &InternalID, const QString &AuthorDetail, bool SortEntries, uint32_t Seed,
                         QByteArray &Stream, const TLXBibleModule &Bible, ILXBuildProgress *Progress,
                         int MinMajorVersion, bool WriteStemmedHashes, bool SplitVrlRangesByChapter);

// Images of new, empty user modules (internal id "USERMOD", version 5, user-module checksum).
void CreateEmptyUserBookModule(QByteArray &Stream, const QString &Title, const QString &ShortTitle,
                               const TLXBibleModule &Bible);
void CreateEmptyUserCommentaryModule(QByteArray &Stream, const QString &Title, const QString &ShortTitle,
                                     const TLXBibleModule &Bible);

// The zlib stream (level 9) of the text's stored bytes: with RawUTF16 its UTF-16LE bytes; otherwise UTF-8 after
// the byte-order mark when a character is U+0080 or above, else its 7-bit bytes. UncompressedLength receives the
// byte count before compression.
QByteArray CompressStringToBytes(const QString &Text, uint32_t &UncompressedLength, bool RawUTF16);

// Write the entry runs and then the record array at the end of Stream, and store the array's offset in Header.
void WriteVerseIndex(QByteArray &Stream, bool Use32Bit, const TVerseEntryLists &VerseLists, TLXResourceInfo &Header);
// Words in SortedWords order; the record of word i is record i.
void WriteWordListIndex(QByteArray &Stream, bool Use32Bit, const QStringList &SortedWords,
                        const TModuleWordList &WordList, TLXResourceInfo &Header);

// --- entry indexing

// Code 0 to 47, 58 to 64, 91 to 96 and 123 to 126, except the apostrophe and the hyphen, which belong to words.
inline constexpr TCharSet ModuleWordSeparators = PunctuationChars - TCharSet{u'\'', u'-'};

// Indexes the verse references of one entry text into VerseLists and rewrites its <scripref> elements as vrl tags
// with the Bible's readable references. Parser and LinkExpression are made on first use and handed back, so one
// pair serves a whole build. Returns the warnings (unparsable references, long spans, unbalanced tags, vrl items
// that are not hexadecimal, which are skipped), trimmed.
QString IndexEntryVerseLinks(QString &Text, const TLXBibleModule &Bible, int32_t EntryNumber,
                             TVerseEntryLists &VerseLists, std::shared_ptr<IVerseRefStringParser> &Parser,
                             std::shared_ptr<ILXUrlBibleLinkRegex> &LinkExpression, bool SplitVrlRangesByChapter);
// Adds the words of a text (HTML mode for entry texts, plain for titles) with the entry number.
void IndexEntryWords(const QString &Text, int32_t EntryNumber, TModuleWordList &WordList, bool HTMLMode,
                     const TCharSet &Separators = ModuleWordSeparators);
// Appends EntryNumber to the word's entries unless it is the last one already.
void AddWordOccurrence(const QString &Word, int32_t EntryNumber, TModuleWordList &WordList);
// The vrl list text: upper-case hexadecimal first verses, "+" and the hexadecimal distance for longer ranges,
// joined by ",".
QString VerseRangesToVrlList(const TVerseRangeList &Ranges);
