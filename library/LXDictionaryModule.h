// One open library module file (book, dictionary or, through its descendant, commentary): header, entry
// directory, titles, word list and per-verse index, read in place from the mapping.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/LXUserModulesLock.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXResourceFormat.h"
#include "library/LXResourceSearchTypes.h"
#include "library/LXResourceStoredWordScan.h"
#include "library/LXResourceWordTable.h"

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
#include <utility>
#include <vector>

class TLXMappedFile2;
class TjwStrComp2k;
class TLXBibleModule;
class QIODevice;
struct TLXBuildEntry;

// Decides per file name whether a library module file is mapped whole; read when a module is opened. The open-module
// registry (LXModules) starts it as IsTSKModuleFileName; empty means "no".
using TResourceModuleFullMapCallback = std::function<bool(const QString &fileName)>;
extern TResourceModuleFullMapCallback ResourceModuleFullMapCallback;

// A word list shared with its readers: a module that releases it never frees it under a reader.
using TLXResourceWordListPtr = std::shared_ptr<const QStringList>;

// A search cannot run as asked (an expression nested too deeply, a damaged word index).
LX_DECLARE_EXCEPTION(EResourceSearchError, Exception);
// A change of a user module's file failed after the copy of the module was made: the failure's own message, then
// where that copy of the module as it was before the change is kept.
LX_DECLARE_EXCEPTION(EUserModuleChangeError, Exception);

// The entries of a search; no value when nothing was searched (callers treat it as no entries).
using TEntrySet = std::optional<TBooleanArray>;

// Entries whose text could not be read (a damaged module), each with why (ReadFailureCause).
using TUnreadEntries = std::vector<std::pair<int32_t, QString>>;

// The ascending numbers of the set entries; empty for no value.
TEntryIndexArray EntryBitsToIndexArray(const TEntrySet &bits);

// Asks shouldContinue (when set) with no sender, as library searches do; true when the search may go on.
bool LibrarySearchMayContinue(const TShouldContinueSearch &shouldContinue);

// Read from any thread: every read holds the module's state for reading (FStateLock) while a replacement of the file
// holds it for writing, so a read sees the module wholly before or wholly after a change, never in between, and
// values come back as copies (no reference into the module outlives the read). Reads do not wait for
// UserModulesLock; a caller that makes several reads which must agree holds that lock for reading around them. After
// a replacement whose new file could not be read back the module stays closed (FModifying): reads then fail fast or
// give empty results. Every offset, count and length taken from the file is checked against the file size before
// use; a damaged file raises EModuleLoadError naming the file.
class TLXDictionaryModule
{
public:
    // Opens the file; writable only with attemptWritable when the file is a user module the process can write.
    // Raises EModuleLoadError (missing file, bad id, bad checksum, a block outside the file), EOSError and the
    // inflation errors of damaged blocks.
    TLXDictionaryModule(const QString &moduleFileName, bool attemptWritable);
    // Writes the module image to a new file and opens it. Raises EModuleLoadError "File <name> already exists"
    // without touching an existing file.
    static std::unique_ptr<TLXDictionaryModule> CreateNew(const QByteArray &moduleMemoryStream,
                                                          const QString &newModuleFileName);
    virtual ~TLXDictionaryModule();
    TLXDictionaryModule(const TLXDictionaryModule &) = delete;
    TLXDictionaryModule &operator=(const TLXDictionaryModule &) = delete;

    // --- header
    TLXResourceInfo Info() const;
    QString Title() const;
    QString ShortTitle() const;
    QString InternalID() const;
    // Fixed when the module is opened: a replacement keeps the kind.
    bool IsCommentary() const { return FIsCommentary; }
    QString FileName() const;
    QString AuthorDetail() const;
    int32_t EntryCount() const;
    uint32_t NumberOfWords() const;
    int32_t MaxEntryCountSupported() const;
    int MinLXVersion() const;
    bool Is32Bit() const;
    TModuleBuildType ModuleBuildType() const { return FModuleBuildType; }
    uint32_t StoredHeaderHash() const;
    // The Adler-32 update of init over header bytes 0..510.
    uint32_t ComputeHeaderHash(uint32_t init) const;
    bool HasStemmedHashes() const;

    // --- state (fixed when the module is opened)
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

    // --- user module edits (LXDictionaryModule_Edits.cpp). Each holds UserModulesLock for writing from its first
    // check to its end; while the file is being replaced it raises "Attempt to access module while being updated.",
    // for a module that may not change "Attempt to alter read-only module". A failed check, or a failure while the
    // new file is built, changes nothing. Every change writes one whole new file beside the old one and renames it
    // over it, so a crash leaves the old or the new file. When the replacement fails the old file stays, the object
    // keeps the header it read last and the backup copy stays, named by BackupFile and by the message of the
    // EUserModuleChangeError raised, for the failure report. A book
    // operation given an entry number raises when another writer changed the module while this one waited for the
    // lock, as the number may then name another entry. workBible writes verse references and commentary titles; a
    // commentary must be given one, a book without one uses ReferenceBible where it needs a Bible.

    // Stores text as the text of entry entry (for a commentary, the verse index); empty text removes it.
    void SaveEntry(const QString &text, int32_t entry, const TLXBibleModule *workBible);
    // Adds an entry without text to a book at its place in title order. A title equal to another one ignoring case
    // raises "String list does not allow duplicates". A book whose titles are out of order is rebuilt in full,
    // which writes version 5.
    void CreateNewEntry(const QString &newEntryTitle, const TLXBibleModule *workBible);
    // Adds one entry per line to a book: all of them or, on any failure, none. More than 50 lines rebuild the book
    // in full. Raises "Too many entry titles." when the book would reach MaxEntryCountSupported entries.
    void CreateMultipleNewEntries(const QStringList &stringList, const TLXBibleModule *workBible);
    // Removes entry entry of a book (a commentary removes a comment with its own DeleteEntry).
    void DeleteEntry(int32_t entry);
    // Gives entry entry of a book a new title, keeping its text: one new file, all or nothing.
    void RenameEntry(int32_t entry, const QString &newTitle, const TLXBibleModule *workBible);
    // Builds the module anew from list (titles with their text lines) as version 5 and replaces the file with it.
    void RebuildUserModule(const std::vector<TLXBuildEntry> &list, const TLXBibleModule *workBible);
    // Makes memoryStream, a whole user-module file of this module's kind, the module's file. Raises, changing
    // nothing, for an image that is not one.
    void ReplaceModuleDataFile(const QByteArray &memoryStream);
    // Copies the file to a new "backup-" file in the program's private folder (PrivateBackupFolder; beside the module
    // when that cannot be used) unless a copy exists already. The copy can be read by the user alone. When the copy
    // fails outside a change it raises the system error; within a change (the edits above) the change goes on
    // without a copy and, once it is saved, OnSavedWithoutBackup is told why there was none.
    void MakeBackup();
    // Called on the writing thread, with UserModulesLock held, after a change was saved although no backup copy could
    // be made before it; reason is the system's error. Set once at start-up; must not block.
    static std::function<void(TLXDictionaryModule &module, const QString &reason)> OnSavedWithoutBackup;
    // Deletes the backup copy, if any, and forgets it.
    void DiscardBackup();
    // The backup copy while a change is under way or after one failed; empty otherwise.
    QString BackupFile() const { return FBackupFile; }
    // The module's file name (without folder) when the backup was made.
    QString BackupPreviousFileName() const { return FBackupPreviousFileName; }
    // The sentence a failed change's message ends with when it kept the backup copy backupFile.
    static QString BackupNote(const QString &backupFile);

    // --- user module file operations (LXDictionaryModule_FileOps.cpp)

    // Gives a user module a new title and abbreviation: the header is rewritten and the file takes the name made
    // from the abbreviation (ModuleFileBaseName) and its extension. Nothing happens when both are unchanged, or for
    // a module that is not a user module. Raises, touching nothing, for an abbreviation that cannot name a file
    // and when a module file or asset folder of the new name exists already.
    void RenameModule(const QString &title, const QString &abbreviation);
    // Writes a copy of the file to stream; with forceReadOnly a user module's copy opens as a read-only user build.
    void CloneToStream(QIODevice &stream, bool forceReadOnly) const;
    // The module's asset folder with a trailing '/', empty when it does not exist.
    QString AssetPath() const;
    // Renames the asset folder for a new short title; true without doing anything when the short title is the
    // same or there is no asset folder. False with errorText when the name cannot be used, when a folder or module
    // file of the new name exists (nothing is touched then), or when the move fails.
    bool RenameAssetFolder(const QString &newShortTitle, QString &errorText);

    // --- entries
    // The entry titles: one per entry in entry order for a book (sorted ignoring case); for a commentary the
    // readable references of the verses that have a comment.
    QStringList EntryTitles() const;
    // Characters of all titles, each followed by CR LF.
    int64_t EntryTitlesLength() const;
    // The decoded text; empty for an entry without text and while the module is closed. Raises "GetEntryText entry
    // number (%d) out of range." for a bad index.
    virtual QString GetEntryText(int32_t entryIndex) const;
    // Stored (encoded) bytes of the entry's text; 0 for a bad index, no text, or while the file is replaced.
    int32_t GetEntryUncompressedLength(int32_t entryIndex) const;

    // --- words
    // The indexed words (case-sensitive, sorted by the collation's case-sensitive form), built once on first use;
    // word i has the entries WordEntries(i). Null while the file is being replaced.
    TLXResourceWordListPtr IndexedWordList() const;
    // The same words laid out for the searches, with their lower-case forms; built once on first use (the list
    // above is made from it). Null while the file is being replaced.
    TLXResourceWordTablePtr WordTable() const;
    // Builds the table when absent; listWasAlreadyExtracted tells whether it was there.
    void ForceWordListExtraction(bool &listWasAlreadyExtracted) const;
    // Whether the table is built now (a search builds it when it needs it).
    bool WordTableBuilt() const;
    // Drops the module's references to the table and the list; readers holding them keep them alive.
    void ReclaimWordListMemory() const;
    // Offset and count of word i's entry run (a 16-bit count widens); zero for i outside the list.
    TIndexOffsetAndCount_32bit WordIndexRecord(int64_t item) const;
    // The entries whose text (or, in a book, title) holds word i, ascending as stored; empty outside the list.
    TEntryIndexArray WordEntries(int64_t item) const;

    // --- verse links (verse index = global verse number - 1)
    bool CheckForVerseLinks(int32_t verseIndex) const;
    TEntryIndexArray GetVerseLinks(int32_t verseIndex) const;
    // Sets the bits of the verse's entries; nothing when bits has fewer items than EntryCount.
    void MarkVerseLinks(int32_t verseIndex, TBooleanArray &bits) const;
    // Ascending global verse numbers that have at least one entry.
    TVerseList AllReferencedVerses() const;

    // --- title lookup
    // The stored stemmed hash of the entry's title, else the hash computed from it; 0 outside the entries.
    uint32_t GetStemmedEntryTitleHash(int32_t entryIndex) const;
    // The entry whose title best matches text: the same title ignoring case, a plural, a title of the same stem, a
    // title close in spelling near text's sorted place; foundGoodMatch tells whether one of those was found,
    // otherwise the result is the place where text would sort. 0 without a good match for an empty module or
    // text. Raises "Attempt to access module while being updated." while the file is being replaced.
    int32_t GetBestMatchingEntry(const QString &text, bool &foundGoodMatch) const;

    // --- searches, answered from the word index; only phrases of several words read entries, on
    // SearchThreadPool. firstEntry and lastEntry bound the entries (inclusive; -1 for the first or last). Matched
    // index words go into searchKeysData (one node per phrase or word searched). shouldContinueSearchProc is asked with
    // no sender; when it stops a search the result holds only confirmed entries and stopped (when given) is set. An
    // entry whose text a phrase's check cannot read (a damaged file) stays in, undecided: it is reported
    // (ReportUnreadEntries) and listed in searchKeysData.SearchProperties.UnreadVerses as entry + 1, as a library-wide
    // search numbers entries. All raise "Attempt to access module while being updated." while the file is being
    // replaced.

    // text looked up as one word with its modifiers.
    TEntryIndexArray GetEntriesWithWord(const QString &text, TLXResourceSearchOptions searchOptions,
                                        TLXSearchKeysData &searchKeysData, int32_t firstEntry, int32_t lastEntry) const;
    // text as one phrase.
    TEntryIndexArray GetEntriesWithPhrase(const QString &text, TLXResourceSearchOptions searchOptions,
                                          TLXSearchKeysData &searchKeysData,
                                          const TShouldContinueSearch &shouldContinueSearchProc, int32_t firstEntry,
                                          int32_t lastEntry, bool *stopped = nullptr) const;
    // A boolean expression of words and quoted phrases with "^", "|", "&", "!" and parentheses. Raises
    // EResourceSearchError for nesting deeper than the evaluator allows.
    TEntryIndexArray GetEntriesMatchingExpression(const QString &expression, TLXResourceSearchOptions searchOptions,
                                                  TLXSearchKeysData &searchKeysData,
                                                  const TShouldContinueSearch &shouldContinueSearchProc,
                                                  int32_t firstEntry, int32_t lastEntry, bool *stopped = nullptr) const;
    // Reports, as one report of the module's damage (ReportUnreadParts, UnreadPartsMessage), the entries whose text a
    // search could not read, each with why (ReadFailureCause), ascending, and what the user lost by them. Any thread.
    void ReportUnreadEntries(const TUnreadEntries &unread,
                             TUnreadVersesLoss loss = TUnreadVersesLoss::SearchUnchecked) const;
    // The entries of one word of the word list with the modifiers "~", "=", "_", "*", "?"; each index word that
    // matched is added to term.
    TBooleanArray GetBoolArrayEntriesWithWord(const QString &word, TLXResourceSearchOptions options, int32_t firstEntry,
                                              int32_t lastEntry, TLXSearchKeyMatchingWords &term) const;

protected:
    struct TCreateNewTag
    {
    };

    // Holds the module's state for reading, or for writing while the file is replaced, for a scope. Re-entrant on one
    // thread, and the writing thread may read.
    class TStateReader
    {
    public:
        explicit TStateReader(const TLXDictionaryModule &module) : FLock(module.FStateLock) { FLock.BeginRead(); }
        ~TStateReader() { FLock.EndRead(); }
        TStateReader(const TStateReader &) = delete;
        TStateReader &operator=(const TStateReader &) = delete;

    private:
        TMultiReadExclusiveWriteSynchronizer &FLock;
    };
    class TStateWriter
    {
    public:
        explicit TStateWriter(TLXDictionaryModule &module) : FLock(module.FStateLock) { FLock.BeginWrite(); }
        ~TStateWriter() { FLock.EndWrite(); }
        TStateWriter(const TStateWriter &) = delete;
        TStateWriter &operator=(const TStateWriter &) = delete;

    private:
        TMultiReadExclusiveWriteSynchronizer &FLock;
    };

    // This class's GetEntryText, read with the state held for reading (the caller holds it). A damaged text block
    // raises EDamagedData naming the module, its file and the entry (RaiseDamagedEntry).
    QString ReadEntryText(int32_t entryIndex) const;
    [[noreturn]] void RaiseDamagedEntry(int32_t entryIndex, const Exception &cause) const;
    // An entry as the user knows it: a book's title, a commentary's verse.
    QString EntryName(int32_t entryIndex) const;
    // Whether the entry has a text block; the caller holds the state for reading.
    bool EntryHasText(int32_t entryIndex) const;
    TLXDictionaryModule(const QByteArray &moduleMemoryStream, const QString &newModuleFileName, TCreateNewTag);

    // Re-reads the header and remaps the arrays (after opening, and after every replacement of the file).
    void ReadModuleHeader();
    void DetectModuleBuildType();
    // Raises "Attempt to access module while being updated." while FModifying unless allowWhileModifying;
    // "Entry data pointer beyond file size..." for a block outside the file; the inflation errors.
    QString DecodeEntryData(const TCompressedStringData &record, bool allowWhileModifying) const;
    QString ReadCompressedString(const TCompressedStringData &record, bool allowWhileModifying) const;
    TCompressedStringData EntryRecord(int32_t entryIndex) const;
    bool ValidEntryIndex(int32_t entryIndex) const { return entryIndex >= 0 && entryIndex < FEntryCount; }
    [[noreturn]] void RaiseCorrupt() const;
    // Drops the views of the directory and index arrays; the replacement of the file releases every view.
    void ReleaseArrays();

    // True while the file is being replaced or renamed, and after a replacement whose new file could not be read
    // back; readers fail fast or give empty results.
    std::atomic<bool> FModifying{false};

private:
    class TMappedArray;
    struct TSearch;
    friend struct TSearch;

    // WordTable with CritSecWordList held.
    TLXResourceWordTablePtr LockedWordTable() const;
    // The items of the stored word list that are word (see ScanStoredWordList), read straight from the list while
    // no word table is built. Nothing when the table is built, the file is being replaced, or the list needs the
    // table's full reading.
    std::optional<TStoredWordScan> ScanWordListFor(const QString &word, bool caseSensitive) const;
    // The inflated bytes of a block; raises as DecodeEntryData.
    QByteArray InflateEntryData(const TCompressedStringData &record) const;
    // Raises "Attempt to access module while being updated." while a change of the module is under way.
    void CheckNotModifying() const;

    void InitModule();
    void OpenModuleFile(const QString &fileName, bool tryWritable);
    void CreateModuleFile(const QString &fileName, const QByteArray &stream);
    bool FullMapFor(const QString &fileName) const;
    void MapArrays();
    void CheckIndexRuns(const uint8_t *table, int64_t count) const;
    TIndexOffsetAndCount_32bit IndexRecordAt(const uint8_t *table, int64_t item) const;
    TEntryIndexArray ReadRun(const TIndexOffsetAndCount_32bit &run) const;
    TIndexOffsetAndCount_32bit VerseRecord(int32_t verseIndex) const;

    // Guards everything a replacement of the file changes: the file name, the header and the values taken from it, the
    // titles, the author text, the mapping's views and the arrays into them, FModifying. Readers hold it for reading
    // (TStateReader), the replacement for writing (TStateWriter). Taken before CritSecWordList and CritSecGBME.
    mutable TMultiReadExclusiveWriteSynchronizer FStateLock;
    QString FFileName;
    TLXResourceInfo FInfo;
    bool FIsCommentary = false;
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

    class TWriteScope;
    class TEditImage;
    // Raise when the module may not change (FModifying, FReadOnly).
    void CheckChangeAllowed() const;
    // Re-reads the header after a failed change of the file; the module stays closed (FModifying) when even that
    // fails.
    void ReadHeaderAfterFailure();
    // After a replacement whose new file cannot be read: sets that file aside as ".corrupt", puts the backup copy's
    // contents back in its place and re-reads them, then raises naming both. Raises, with the module closed, when
    // even that fails.
    [[noreturn]] void RestoreAfterUnreadableReplacement(const QString &readError);
    // Raises the exception being handled (call it in a catch block) as EUserModuleChangeError naming the backup copy;
    // as it is when there is no copy.
    [[noreturn]] void RaiseChangeFailed() const;
    // message, then where the backup copy is kept.
    QString WithBackupNamed(const QString &message) const;
    // Written only with UserModulesLock held for writing.
    QString FBackupFile;
    QString FBackupPreviousFileName;
    // Why the change under way has no backup copy; empty when it has one or made none yet.
    QString FBackupFailure;
    // Nesting of the change operations running on the writing thread, and whether one of them failed while
    // changing the file (the backup is then kept).
    int FChangeDepth = 0;
    bool FFileChangeFailed = false;
    std::unique_ptr<TMappedArray> FEntryData;
    std::unique_ptr<TMappedArray> FWordListIndex;
    std::unique_ptr<TMappedArray> FVerseIndex;
    std::unique_ptr<TMappedArray> FStemmedHashesView;
    const uint8_t *FStemmedHashes = nullptr;

    // Guards FWordTable and FIWords: built once whole, then handed out shared.
    mutable QMutex CritSecWordList;
    mutable TLXResourceWordTablePtr FWordTable;
    mutable TLXResourceWordListPtr FIWords;
    // Guards FGBME_StrComp2k, the similarity comparator of the title lookup (upper-casing on).
    mutable QMutex CritSecGBME;
    std::unique_ptr<TjwStrComp2k> FGBME_StrComp2k;
};
