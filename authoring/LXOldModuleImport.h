// The import of notes kept in older formats: 3.x note sets (".NMI"/".NMD") and 4.x user commentaries (".lxc") and
// books (".lxk"), read by small read-only readers and turned into new user modules by the module builder.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ILXBuildProgress;
class TLXBibleModule;
class TLXMappedFile2;
class TVerseLinkRegex;

// An old file cannot be opened: missing, of the wrong kind, or damaged.
LX_DECLARE_EXCEPTION(ECreateError, Exception);

// The verses of the versification the old formats were written for.
inline constexpr int32_t OldFormatVerseCount = 31102;
// The size of a note set's offset file: one signed 32-bit offset per verse.
inline constexpr int64_t NoteSetIndexFileSize = int64_t(OldFormatVerseCount) * 4;
// No block of an old file inflates to more than this; a larger one counts as damaged.
inline constexpr qsizetype OldFormatInflateLimit = 16 * 1024 * 1024;

// A 3.x note set: the offset file read once, the text file mapped for the object's life.
class TLX3xNoteSetModule
{
public:
    // Raises "<file> not found" for a missing ".NMI" or ".NMD" file, "<file> is an invalid size." for an offset file
    // that is not NoteSetIndexFileSize bytes long, and ECreateError when a file cannot be read.
    explicit TLX3xNoteSetModule(const QString &nmiFileName);
    ~TLX3xNoteSetModule();
    TLX3xNoteSetModule(const TLX3xNoteSetModule &) = delete;
    TLX3xNoteSetModule &operator=(const TLX3xNoteSetModule &) = delete;

    // The note of a global verse, decoded from code page 1252 and trimmed; empty outside 1..31,102, for a negative
    // offset or one outside the text file. A note without its zero byte ends at the end of the file.
    QString GetNoteText(int32_t verseNum) const;

    const QString &NMIFileName() const { return FNMIFileName; }
    const QString &NMDFileName() const { return FNMDFileName; }
    const std::vector<int32_t> &Offsets() const { return FOffsets; }

private:
    QString FNMIFileName;
    QString FNMDFileName;
    std::vector<int32_t> FOffsets;
    std::unique_ptr<TLXMappedFile2> FNMD;
    const uint8_t *FText = nullptr;
    int64_t FTextSize = 0;
};

// What the two 4.x readers share: the mapped file, the header's strings and the entry offset table.
class TLX4xModuleBase
{
public:
    virtual ~TLX4xModuleBase();
    TLX4xModuleBase(const TLX4xModuleBase &) = delete;
    TLX4xModuleBase &operator=(const TLX4xModuleBase &) = delete;

    const QString &Title() const { return FTitle; }
    const QString &ShortTitle() const { return FShortTitle; }
    const QString &InternalID() const { return FInternalID; }
    bool IsReadOnly() const { return FReadOnly; }
    int32_t EntryCount() const { return FEntryCount; }
    const QString &FileName() const { return FFileName; }
    // Whether entry n has text (its offset is 0 or more); false outside 0..EntryCount - 1.
    bool DoesEntryExist(int32_t entry) const;

protected:
    // Maps the file read-only; raises ECreateError "File mapping failed on <path>" when that fails and
    // "File header invalid: <tag>" for a file shorter than its header.
    TLX4xModuleBase(const QString &fileName, int64_t headerSize);
    // The header fields the two layouts place differently; raises ECreateError when the tag is not expected or a
    // table lies outside the file.
    void ReadHeader(int64_t titlesOffsetAt, int64_t tableOffsetAt, int64_t internalIDAt, int64_t readOnlyAt,
                    int64_t tagAt, int tagCapacity, const char *expectedTag, int32_t maxEntries);
    // The inflated code-page-1252 bytes of entry n. Raises ECreateError for a record outside the file and the
    // inflation errors for damaged data.
    QByteArray EntryBytes(int32_t entry) const;
    // The inflated titles block; raises as EntryBytes does.
    QByteArray TitleBytes() const;
    // A length-prefixed 8-bit string of the header at offset, at most capacity characters.
    QString HeaderString(int64_t offset, int capacity) const;
    int32_t ReadInt32(int64_t offset) const;
    int32_t EntryOffset(int32_t entry) const;

    QString FFileName;
    QString FTitle;
    QString FShortTitle;
    QString FInternalID;
    bool FReadOnly = false;
    int32_t FEntryCount = 0;
    int64_t FTitlesOffset = 0;
    int64_t FTableOffset = 0;
    std::unique_ptr<TLXMappedFile2> FFile;
    const uint8_t *FData = nullptr;
    int64_t FSize = 0;
};

// A 4.x user commentary: entry n holds the text of global verse n + 1.
class TLX4xCommentaryModule : public TLX4xModuleBase
{
public:
    // Raises ECreateError for a file that is not one ("File header invalid: <tag>"), for more than 31,102 entries and
    // for tables outside the file.
    explicit TLX4xCommentaryModule(const QString &lxCommentFile);
    // The inflated 8-bit text; "No <short title> text on this verse." for an entry without text.
    QByteArray GetEntryText(int32_t entry) const;
};

// A 4.x user book.
class TLX4xDictionaryModule : public TLX4xModuleBase
{
public:
    // Raises as the commentary does, and "EntryTitle count mismatch." when the titles block does not hold one line
    // per entry.
    explicit TLX4xDictionaryModule(const QString &lxDictFile);
    // The inflated 8-bit text; empty outside the entries or for an entry without text.
    QByteArray GetEntryText(int32_t entry) const;
    const QStringList &EntryTitles() const { return FEntryTitles; }

private:
    QStringList FEntryTitles;
};

// The verse ranges of one packed list (the bytes between 0x05 and 0x08): items separated by commas, each a base-205
// number N or N "+" D. Items whose first verse is outside 1..31,102 (also empty and malformed ones and numbers too
// large to hold) are dropped; a range ending past verse 31,102 shrinks to its first verse.
TVerseRangeList DecodePackedVerseList(const QByteArray &list);
// Every packed link (0x05, list, 0x08) of an 8-bit entry text replaced by the vrl tag of its ranges in code page
// 1252; a list without verses leaves nothing, a 0x05 without a later 0x08 is dropped and the rest kept.
QByteArray ConvertPackedVerseLinks(const QByteArray &text, const TLXBibleModule &bible);
// The recogniser of 3.x notes: no book-only matches, exclusions, one-letter book names, loose combining, comma
// delimiter or Roman chapters.
std::unique_ptr<TVerseLinkRegex> CreateNoteSetVerseParser(const TLXBibleModule &bible);
// One note line, already HTML-escaped, with its references tagged: a reference between two slashes keeps its text
// and the slashes become no-parse markers; any other is wrapped in a vrl tag that takes in a "#" or "|" on either
// side (one character away at most). The result is trimmed.
QString LinkNoteSetReferences(const QString &line, TVerseLinkRegex &parser);
// A note as the entry lines of a 3.x import: split at its line breaks, each line escaped ("&", "<", ">"), linked,
// and ended with "<br>".
QStringList NoteSetEntryLines(const QString &note, TVerseLinkRegex &parser);

// The proposals of the name dialog for a 3.x note set named baseName: the base name as the title and its initials
// (the first character and each one after a blank, at most 7) as the abbreviation, each left empty when a loaded
// module already has that name (isTaken, ignoring case).
struct TImportNameProposal
{
    QString Title;
    QString Abbreviation;
};
TImportNameProposal ProposeNoteSetNames(const QString &baseName, const std::function<bool(const QString &)> &isTaken);

// Where and under which names an import writes the new module.
struct TOldModuleImportTarget
{
    QString Title;
    QString Abbreviation;
    // The folder of the new file, with its trailing "/".
    QString Folder;
    QDateTime Now;
};

// "User module converted from Lectrix <generation> on <date and time>.", in the user's short date and time format.
QString ImportAuthorDetail(int generation, const QDateTime &now);

// The new module's file name: Folder + ModuleFileBaseName(Abbreviation) + extension.
QString ImportedModuleFileName(const TOldModuleImportTarget &target, const QString &extension);

// Builds a user commentary from the note set into Folder (".lx5cmty") and opens it writable. progress may be null.
// Raises the builder's and file errors; an existing target file is left alone (EModuleLoadError).
std::unique_ptr<TLXCommentaryModule> Import3xNoteSet(const TLX3xNoteSetModule &noteSet,
                                                     const TOldModuleImportTarget &target, const TLXBibleModule &bible,
                                                     ILXBuildProgress *progress);
// Builds a user commentary (".lx5cmty") or book (".lx5book") from a 4.x module and opens it writable. Raises
// "<short title> is not a user module. Only user modules can be converted." for a read-only module.
std::unique_ptr<TLXCommentaryModule> Import4xCommentary(const TLX4xCommentaryModule &source,
                                                        const TOldModuleImportTarget &target,
                                                        const TLXBibleModule &bible, ILXBuildProgress *progress);
std::unique_ptr<TLXDictionaryModule> Import4xBook(const TLX4xDictionaryModule &source,
                                                  const TOldModuleImportTarget &target, const TLXBibleModule &bible,
                                                  ILXBuildProgress *progress);
// What a chosen 4.x file is read as, by its extension in any case: ".lxc" a commentary, ".lxk" a book; any other
// file is not imported (and nothing is said).
enum class TOld4xKind { None, Commentary, Book };
TOld4xKind Old4xKindOfFile(const QString &fileName);
// The messages shown when an old file cannot be opened: "Unable to open note set: ", "Unable to open commentary
// module: " or "Unable to open book module: " followed by the error.
QString NoteSetOpenErrorMessage(const QString &error);
QString Old4xOpenErrorMessage(TOld4xKind kind, const QString &error);

// The message for a 4.x module that is not a user module.
QString NotAUserModuleMessage(const QString &shortTitle);
