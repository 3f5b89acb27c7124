// One linked audio Bible: the audio file of every chapter and the known recording they hold; its audio link record.
#pragma once

#include "audio/LXAudioVerseTimingTypes.h"
#include "platform/Exception.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QIODevice;
class TLXBibleModule;

// A stream ended before a record was complete.
LX_DECLARE_EXCEPTION(EReadError, Exception);
// A record whose header does not describe a readable record, or a timing request without timing.
LX_DECLARE_EXCEPTION(EChapterAudioError, Exception);

// Key: global verse number of verse 1 of a chapter; value: full path of the chapter's audio file.
using TChapterAudioFiles = std::map<int32_t, QString>;

// The largest text a record may claim: far above the 1,189 paths of a whole Bible, far below what could exhaust
// memory.
constexpr int32_t AudioLinkMaxUncompressedLength = 16 * 1024 * 1024;

class TLXChapterAudioData
{
public:
    TLXChapterAudioData() = default;
    // Reads one record from the start of the file; errors of the reader pass to the caller.
    explicit TLXChapterAudioData(const QString &audioLinkDataFile);
    // Reads one record at the stream's position; errInfo (as a rule the file name) is added to inflation messages.
    TLXChapterAudioData(QIODevice &readFromStream, const QString &errInfo);

    // Sets the recording and a copy of the chapter files.
    void Initialize(TKnownAudioBible knownAudioBible, const TChapterAudioFiles &chapterFiles);
    void Assign(const TLXChapterAudioData &source);
    void SaveToStream(QIODevice &stream) const;

    // The stored ordinal, also one outside the table.
    TKnownAudioBible KnownAudioBible() const { return FKnownAudioBible; }
    // The recording's row has timing tables (never for kabNone, an empty row or an ordinal outside the table).
    bool HasVerseTiming() const;
    // The recording's display name ("Unknown" without a known recording).
    QString Caption() const;
    QString GetInfoString() const { return Caption(); }
    const TChapterAudioFiles &ChapterFiles() const { return FChapterFiles; }
    // The common folder of the chapter files, with a trailing '/'. Computed once.
    QString BaseFolder() const;
    // At most one path: the first chapter file (in key order) that is not an existing file. Checked once in the
    // object's life.
    QStringList MissingFiles() const;
    bool FilesAllExist() const { return MissingFiles().isEmpty(); }

    // The file of the chapter that holds the verse; empty when that chapter has no file or the verse is outside the
    // Bible.
    QString GetVerseAudioFile(int32_t verseNum, const TLXBibleModule &workBible) const;
    // Start and finish of the verse within its chapter file. Raise "no timing available for this audio set."
    // without verse timing.
    void GetVerseTiming(int32_t verseNum, int32_t &startOffsetMS, int32_t &finishOffsetMS) const;
    int32_t GetVerseStartPosMS(int32_t verseNum) const;
    int32_t GetVerseEndPosMS(int32_t verseNum) const;
    // The verse (from 1, within the chapter) being read at milliseconds of the chapter's file, and in posPct how far
    // into it (0 to 1; 0 for a verse whose finish is not after its start). Raises without verse timing.
    int32_t GetVerseForMillisecondsOffset(int32_t milliseconds, int32_t book, int32_t chapter,
                                          const TLXBibleModule &workBible, float &posPct) const;
    // The same for the chapter whose verse 1 is chapterFirstVerse and which has verseCount verses, for callers that
    // know them (the player asks on every tick).
    int32_t GetVerseForMillisecondsOffset(int32_t milliseconds, int32_t chapterFirstVerse, int32_t verseCount,
                                          float &posPct) const;

private:
    void CheckTiming() const;

    TKnownAudioBible FKnownAudioBible = kabNone;
    TChapterAudioFiles FChapterFiles;
    mutable QString FBaseFolder;
    mutable std::optional<QStringList> FMissingFileList;
};

// Reads one record at the stream's position into chapterFiles (emptied first once the data is inflated). Raises
// EReadError "Stream read error" when the stream ends within the header; EChapterAudioError "Audio data header
// invalid." for a header other than {20, 610}, a compressed length below 1 or past the end of the stream, or an
// uncompressed length outside 0..AudioLinkMaxUncompressedLength; EovZDecompressionErrorStreamSize when the data
// inflates to more than the stated length; EZDecompressionError for damaged data; EListError "Duplicates not
// allowed" for a chapter given twice (the pairs before it stay).
void ReadAudioLinkRecord(QIODevice &stream, TChapterAudioFiles &chapterFiles, TKnownAudioBible &knownAudioBible,
                         const QString &errInfo);
// Opens the file read-only and reads its first record; raises EOSError when it cannot be opened.
void ReadAudioLinkFile(const QString &fileName, TChapterAudioFiles &chapterFiles, TKnownAudioBible &knownAudioBible);
// Appends one record at the stream's position; raises EOSError when the stream refuses the bytes.
void WriteAudioLinkRecord(const TChapterAudioFiles &chapterFiles, TKnownAudioBible knownAudioBible, QIODevice &stream);
// The bytes of one record.
QByteArray AudioLinkRecordBytes(const TChapterAudioFiles &chapterFiles, TKnownAudioBible knownAudioBible);
// The longest common leading part, compared case-sensitively by UTF-16 code unit.
QString CommonPrefix(const QString &a, const QString &b);

// --- finding chapter files and recognising the recording

// Asked with a status text (or empty, only to ask whether to go on); False asks the work to stop. Unset: go on.
using TAudioScanContinue = std::function<bool(const QString &status)>;

// The chapter files under searchBasePath and up to maxDepth levels of sub-folders (symbolic links to folders are not
// followed; "__MACOSX" is never entered): mp3 files, else wma, else wav, each name matched to a chapter by the known
// naming schemes or read as a reference. Errors (a missing folder, two files for one chapter) go to
// LastAudioScanError, never into exceptions. A path holding a double quote is skipped: the link record cannot
// store it.
TChapterAudioFiles FindChapterAudioFiles(const QString &searchBasePath, const TLXBibleModule &workBible, int maxDepth,
                                         const TAudioScanContinue &continueCallback);
// The known recording whose chapter lengths all lie within 399 ms of the files' (the smallest sum of differences
// among several), else kabNone. Raises "Invalid ChapterAudioFiles" for a chapter without a file and "Unable to open
// %s : %s" for a file the decoder cannot open.
TKnownAudioBible GetTimingTypeForFiles(const TChapterAudioFiles &chapterFiles, const TLXBibleModule &workBible,
                                       const TAudioScanContinue &continueCallback);
// The measured length of a file in microseconds, or False with the decoder's message; the default measures with
// FFmpeg. Test seam: returns the function it replaces.
using TAudioFileDurationReader = std::function<bool(const QString &fileName, int64_t &duration, QString &error)>;
TAudioFileDurationReader SetAudioFileDurationReader(TAudioFileDurationReader reader);

// The error of the last scan; written by the scanning thread, read by its callbacks and, after it ended, its owner.
QString GetLastAudioScanError();
void ClearLastAudioScanError();
