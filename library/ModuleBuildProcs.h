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
using TLXStatusBarCallback = std::function<void(const QString &text)>;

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

// Writes a complete module file into stream, which must be empty ("Stream position must be zero to begin with").
// Commentaries get 31,102 verse slots titled "%s %d:%d" from bible's short book names; book entries are sorted by
// title ignoring case (equal titles in reverse input order) unless sortEntries is false. Version 5 to 7 writes the
// 16-bit layout (65,535 or more entries raise before anything is written), 8 and 9 the 32-bit layout. logLines, status
// bar and progress may be absent.
void BuildResourceModule(QStringList *logLines, const TLXStatusBarCallback &statusBar, bool isCommentary,
                         const TLXBuildEntryList &entries, const QString &title, const QString &shortTitle,
                         const QString &internalId, const QString &authorDetail, bool sortEntries, uint32_t seed,
                         QByteArray &stream, const TLXBibleModule &bible, ILXBuildProgress *progress,
                         int minMajorVersion, bool writeStemmedHashes, bool splitVrlRangesByChapter);

// Images of new, empty user modules (internal id "USERMOD", version 5, user-module checksum).
void CreateEmptyUserBookModule(QByteArray &stream, const QString &title, const QString &shortTitle,
                               const TLXBibleModule &bible);
void CreateEmptyUserCommentaryModule(QByteArray &stream, const QString &title, const QString &shortTitle,
                                     const TLXBibleModule &bible);

// The zlib stream (level 9) of the text's stored bytes: with rawUtf16 its UTF-16LE bytes; otherwise UTF-8 after
// the byte-order mark when a character is U+0080 or above, else its 7-bit bytes. uncompressedLength receives the
// byte count before compression.
QByteArray CompressStringToBytes(const QString &text, uint32_t &uncompressedLength, bool rawUtf16);

// The title of a commentary's verse slot: "%s %d:%d" of the Bible's own short book name (no user override), the
// chapter and the verse, so that titles always parse back when the module is built again.
QString CommentaryVerseTitle(const TLXBibleModule &bible, int32_t verse);

// Appends the compressed text to stream and returns the block's pointer.
TCompressedStringData AppendTextBlock(QByteArray &stream, const QString &text);
// stream's size as a file offset; raises when the file grows past what the format can address.
uint32_t StreamOffset(const QByteArray &stream);

// Write the entry runs and then the record array at the end of stream, and store the array's offset in header.
void WriteVerseIndex(QByteArray &stream, bool use32Bit, const TVerseEntryLists &verseLists, TLXResourceInfo &header);
// Words in sortedWords order; the record of word i is record i.
void WriteWordListIndex(QByteArray &stream, bool use32Bit, const QStringList &sortedWords,
                        const TModuleWordList &wordList, TLXResourceInfo &header);

// --- entry indexing

// Code 0 to 47, 58 to 64, 91 to 96 and 123 to 126, except the apostrophe and the hyphen, which belong to words.
inline constexpr TCharSet ModuleWordSeparators = PunctuationChars - TCharSet{u'\'', u'-'};

// Indexes the verse references of one entry text into verseLists and rewrites its <scripref> elements as vrl tags
// with the Bible's readable references. parser and linkExpression are made on first use and handed back, so one
// pair serves a whole build. Returns the warnings (unparsable references, long spans, unbalanced tags, vrl items
// that are not hexadecimal, which are skipped), trimmed.
QString IndexEntryVerseLinks(QString &text, const TLXBibleModule &bible, int32_t entryNumber,
                             TVerseEntryLists &verseLists, std::shared_ptr<IVerseRefStringParser> &parser,
                             std::shared_ptr<ILXUrlBibleLinkRegex> &linkExpression, bool splitVrlRangesByChapter);
// Adds the words of a text (HTML mode for entry texts, plain for titles) with the entry number.
void IndexEntryWords(const QString &text, int32_t entryNumber, TModuleWordList &wordList, bool htmlMode,
                     const TCharSet &separators = ModuleWordSeparators);
// Appends entryNumber to the word's entries unless it is the last one already.
void AddWordOccurrence(const QString &word, int32_t entryNumber, TModuleWordList &wordList);
// The vrl list text: upper-case hexadecimal first verses, "+" and the hexadecimal distance for longer ranges,
// joined by ",".
QString VerseRangesToVrlList(const TVerseRangeList &ranges);
