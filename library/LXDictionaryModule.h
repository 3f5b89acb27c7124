// One open library module file (book, dictionary or, through its descendant, commentary): header, entry
// directory, titles, word list and per-verse index, read in place from the mapping.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXResourceFormat.h"
#include "library/LXResourceSearchTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TLXMappedFile2;
class TjwStrComp2k;

// Decides per file name whether a library module file is mapped whole; read when a module is opened. The open-module
// registry (LXModules) starts it as IsTSKModuleFileName; empty means "no".
using TResourceModuleFullMapCallback = std::function<bool(const QString &FileName)>;
extern TResourceModuleFullMapCallback ResourceModuleFullMapCallback;

// A word list shared with its readers: a module that releases it never frees it under a reader.
using TLXResourceWordListPtr = std::shared_ptr<const QStringList>;

// A search cannot run as asked (an expression nested too deeply, a damaged word index).
LX_DECLARE_EXCEPTION(EResourceSearchError, Exception);

// The entries of a search; no value when nothing was searched (callers treat it as no entries).
using TEntrySet = std::optional<TBooleanArray>;

// The ascending numbers of the set entries; empty for no value.
TEntryIndexArray EntryBitsToIndexArray(const TEntrySet &Bits);

// Asks ShouldContinue (when set) with no sender, as library searches do; true when the search may go on.
bool LibrarySearchMayContinue(const TShouldContinueSearch &ShouldContinue);

// Read from any thread without locks (the word list and the title lookup guard their own state). Reads fail fast
// or give empty results while the file is being replaced (FModifying). Every offset, count and length taken from
// the file is checked against the file size before use; a damaged file raises EModuleLoadError naming the file.
class TLXDictionaryModule
{
public:
    // Opens the file; writable only with AttemptWritable when the file is a user module the process can write.
    // Raises EModuleLoadError (missing file, bad id, bad checksum, a block outside the file), EOSError and the
    // inflation errors of damaged blocks.
    TLXDictionaryModule(const QString &ModuleFileName, bool AttemptWritable);
    // Writes the module image to a new file and opens it. Raises EModuleLoadError "File <name> already exists"
    // without touching an existing file.
    static std::unique_ptr<TLXDictionaryModule> CreateNew(const QByteArray &ModuleMemoryStream,
                                                          const QString &NewModuleFileName);
    virtual ~TLXDictionaryModule();
    TLXDictionaryModule(const TLXDictionaryModule &) = delete;
    TLXDictionaryModule &operator=(const TLXDictionaryModule &) = delete;

    // --- header
    const TLXResourceInfo &Info() const { return FInfo; }
    QString Title() const { return QString::fromUtf8(FInfo.Title()); }
    QString ShortTitle() const { return QString::fromUtf8(FInfo.ShortTitle()); }
    QString InternalID() const { return QString::fromUtf8(FInfo.InternalID()); }
    bool IsCommentary() const { return FInfo.IsCommentary(); }
    const QString &FileName() const { return FFileName; }
    const QString &AuthorDetail() const { return FAuthorDetail; }
    int32_t EntryCount() const { return FEntryCount; }
    uint32_t NumberOfWords() const { return FInfo.NumberOfWords(); }
    int32_t MaxEntryCountSupported() const { return F32Bit ? INT32_MAX : LXResource16bitEntryLimit; }
    int MinLXVersion() const { return FModuleMinLXVer; }
    bool Is32Bit() const { return F32Bit; }
    TModuleBuildType ModuleBuildType() const { return FModuleBuildType; }
    uint32_t StoredHeaderHash() const { return FInfo.ModuleHash(); }
    // The Adler-32 update of Init over header bytes 0..510.
    uint32_t ComputeHeaderHash(uint32_t Init) const { return FInfo.ComputeHash(Init); }
    bool HasStemmedHashes() const { return FStemmedHashes != nullptr; }

    // --- state
    bool IsReadOnly() const { return FReadOnly; }
    // A user module that could only be opened read-only.
    bool IsUserEditableReadOnlyFile() const { return FUserModuleReadOnly; }
    QString OpenWritableFailedOSError() const;
    // The file's modification time as the mapping recorded it.
    QDateTime BuildTime() const;
    bool TestFileStillExists() const;
    // Kept by the settings of margin links and visible tabs; both true after opening.
    bool Link = true;
    bool ShowTab = true;

    // --- entries
    // The entry titles: one per entry in entry order for a book (sorted ignoring case); for a commentary the
    // readable references of the verses that have a comment.
    const QStringList &EntryTitles() const { return FEntryTitles; }
    // Characters of all titles, each followed by CR LF.
    int64_t EntryTitlesLength() const { return FEntryTitlesLength; }
    // The decoded text; empty for an entry without text and while the file is being replaced. Raises
    // "GetEntryText entry number (%d) out of range." for a bad index.
    virtual QString GetEntryText(int32_t EntryIndex) const;
    // Stored (encoded) bytes of the entry's text; 0 for a bad index, no text, or while the file is replaced.
    int32_t GetEntryUncompressedLength(int32_t EntryIndex) const;

    // --- words
    // The indexed words (case-sensitive, sorted by the collation's case-sensitive form), built once on first use;
    // word i has the entries WordEntries(i). Null while the file is being replaced.
    TLXResourceWordListPtr IndexedWordList() const;
    // Builds the list when absent; ListWasAlreadyExtracted tells whether it was there.
    void ForceWordListExtraction(bool &ListWasAlreadyExtracted) const;
    // Drops the module's reference to the list; readers holding it keep it alive.
    void ReclaimWordListMemory() const;
    // Offset and count of word i's entry run (a 16-bit count widens); zero for i outside the list.
    TIndexOffsetAndCount_32bit WordIndexRecord(int64_t Item) const;
    // The entries whose text (or, in a book, title) holds word i, ascending as stored; empty outside the list.
    TEntryIndexArray WordEntries(int64_t Item) const;

    // --- verse links (verse index = global verse number - 1)
    bool CheckForVerseLinks(int32_t VerseIndex) const;
    TEntryIndexArray GetVerseLinks(int32_t VerseIndex) const;
    // Sets the bits of the verse's entries; nothing when Bits has fewer items than EntryCount.
    void MarkVerseLinks(int32_t VerseIndex, TBooleanArray &Bits) const;
    // Ascending global verse numbers that have at least one entry.
    TVerseList AllReferencedVerses() const;

    // --- title lookup
    // The stored stemmed hash of the entry's title, else the hash computed from it; 0 outside the entries.
    uint32_t GetStemmedEntryTitleHash(int32_t EntryIndex) const;
    // The entry whose title best matches Text: the same title ignoring case, a plural, a title of the same stem, a
    // title close in spelling near Text's sorted place; FoundGoodMatch tells whether one of those was found,
    // otherwise the result is the place where Text would sort. 0 without a good match for an empty module or
    // text. Raises "Attempt to access module while being updated." while the file is being replaced.
    int32_t GetBestMatchingEntry(const QString &Text, bool &FoundGoodMatch) const;

    // --- searches, answered from the word index; only phrases of several words read entries, on
    // SearchThreadPool. FirstEntry and LastEntry bound the entries (inclusive; -1 for the first or last). Matched
    // index words go into SearchKeysData (one node per phrase or word searched). ShouldContinue is asked with no
    // sender; when it stops a search the result holds only confirmed entries and Stopped (when given) is set.
    // All raise "Attempt to access module while being updated." while the file is being replaced.

    // Text looked up as one word with its modifiers.
    TEntryIndexArray GetEntriesWithWord(const QString &Text, TLXResourceSearchOptions SearchOptions,
                                        TLXSearchKeysData &SearchKeysData, int32_t FirstEntry, int32_t LastEntry) const;
    // Text as one phrase.
    TEntryIndexArray GetEntriesWithPhrase(const QString &Text, TLXResourceSearchOptions SearchOptions,
                                          TLXSearchKeysData &SearchKeysData,
                                          const TShouldContinueSearch &ShouldContinueSearchProc, int32_t FirstEntry,
                                          int32_t LastEntry, bool *Stopped = nullptr) const;
    // A boolean expression of words and quoted phrases with "^", "|", "&", "!" and parentheses. Raises
    // EResourceSearchError for nesting deeper than the evaluator allows.
    TEntryIndexArray GetEntriesMatchingExpression(const QString &Expression, TLXResourceSearchOptions SearchOptions,
                                                  TLXSearchKeysData &SearchKeysData,
                                                  const TShouldContinueSearch &ShouldContinueSearchProc,
                                                  int32_t FirstEntry, int32_t LastEntry, bool *Stopped = nullptr) const;
    // The entries of one word of the word list with the modifiers "~", "=", "_", "*", "?"; each index word that
    // matched is added to Term.
    TBooleanArray GetBoolArrayEntriesWithWord(const QString &Word, TLXResourceSearchOptions Options, int32_t FirstEntry,
                                              int32_t LastEntry, TLXSearchKeyMatchingWords &Term) const;

protected:
    struct TCreateNewTag
    {
    };
    TLXDictionaryModule(const QByteArray &ModuleMemoryStream, const QString &NewModuleFileName, TCreateNewTag);

    // Re-reads the header and remaps the arrays (after opening, and after every replacement of the file).
    void ReadModuleHeader();
    void DetectModuleBuildType();
    // Raises "Attempt to access module while being updated." while FModifying unless AllowWhileModifying;
    // "Entry data pointer beyond file size..." for a block outside the file; the inflation errors.
    QString DecodeEntryData(const TCompressedStringData &Record, bool AllowWhileModifying) const;
    QString ReadCompressedString(const TCompressedStringData &Record, bool AllowWhileModifying) const;
    TCompressedStringData EntryRecord(int32_t EntryIndex) const;
    bool ValidEntryIndex(int32_t EntryIndex) const { return EntryIndex >= 0 && EntryIndex < FEntryCount; }
    [[noreturn]] void RaiseCorrupt() const;

    // True while the file is being replaced or renamed; readers fail fast or give empty results.
    std::atomic<bool> FModifying{false};

private:
    class TMappedArray;
    struct TSearch;
    friend struct TSearch;

    // The word list lower-cased by the user's locale, made once per word list.
    TLXResourceWordListPtr LowerCaseWordList(const TLXResourceWordListPtr &Words) const;
    void CheckNotModifying() const;

    void InitModule();
    void OpenModuleFile(const QString &FileName, bool TryWritable);
    void CreateModuleFile(const QString &FileName, const QByteArray &Stream);
    bool FullMapFor(const QString &FileName) const;
    void MapArrays();
    void CheckIndexRuns(const uint8_t *Table, int64_t Count) const;
    TIndexOffsetAndCount_32bit IndexRecordAt(const uint8_t *Table, int64_t Item) const;
    TEntryIndexArray ReadRun(const TIndexOffsetAndCount_32bit &Run) const;
    TIndexOffsetAndCount_32bit VerseRecord(int32_t VerseIndex) const;

    QString FFileName;
    TLXResourceInfo FInfo;
    std::unique_ptr<TLXMappedFile2> MappedFile;
    uint32_t FFileSize = 0;
    bool FReadOnly = true;
    bool FUserModuleReadOnly = false;
    TModuleBuildType FModuleBuildType = TModuleBuildType::mbtOfficial;
    int FModuleMinLXVer = 0;
    bool F32Bit = false;
    int32_t FEntryCount = 0;
    QStringList FEntryTitles;
    int64_t FEntryTitlesLength = 0;
    QString FAuthorDetail;
    std::unique_ptr<TMappedArray> FEntryData;
    std::unique_ptr<TMappedArray> FWordListIndex;
    std::unique_ptr<TMappedArray> FVerseIndex;
    std::unique_ptr<TMappedArray> FStemmedHashesView;
    const uint8_t *FStemmedHashes = nullptr;

    // Guards FIWords and FIWordsLower: built once whole, then handed out shared.
    mutable QMutex CritSecWordList;
    mutable TLXResourceWordListPtr FIWords;
    mutable TLXResourceWordListPtr FIWordsLower;
    // Guards FGBME_StrComp2k, the similarity comparator of the title lookup (upper-casing on).
    mutable QMutex CritSecGBME;
    std::unique_ptr<TjwStrComp2k> FGBME_StrComp2k;
};
