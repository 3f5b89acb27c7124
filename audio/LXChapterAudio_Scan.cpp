// The folder scan for chapter files with its name patterns, and the recognition of the recording by file lengths.
#include "audio/LXAudioVerseTiming.h"
#include "audio/LXChapterAudio.h"
#include "audio/LXFFmpegAudioPlayer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/text/PerlRegEx.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>

namespace {

// Guards lastAudioScanError.
QMutex scanErrorLock;
QString lastAudioScanError;

// Not guarded by scanErrorLock, so it is to be exchanged while no recognition is running.
TAudioFileDurationReader durationReader = ReadAudioFileDuration;

void SetLastAudioScanError(const QString &text)
{
    QMutexLocker lock(&scanErrorLock);
    lastAudioScanError = text;
}

bool GoOn(const TAudioScanContinue &callback, const QString &status)
{
    return !callback || callback(status);
}

// The global verse number of verse 1 of global chapter n (1-based).
int32_t ChapterKey(int32_t n)
{
    // ChapterLastVerses counts from 0, so n - 2 is the chapter before n, and the verse after its
    // last one is verse 1 of n. Genesis 1 has 31 verses, so n = 2 gives 32. Chapter 1 has no
    // predecessor and would read index -1.
    return n == 1 ? 1 : ChapterLastVerses[n - 2] + 1;
}

// The disc-track rules: book number and track number to a global chapter, or 0 for none.
int32_t DiscTrackChapter(int32_t book, int32_t track)
{
    struct TRule
    {
        int32_t FirstBook, LastBook, FirstTrack, LastTrack, Offset;
    };
    // Together the rows cover chapters 1 to 1,189 without gap or overlap. Books 5 and 14 have two
    // rows because the track numbers start again inside them: in book 14 track 197 gives 374 and
    // track 1 gives 375. The book selects the row; the chapter comes from the track alone.
    static const TRule rules[] = {
        {1, 4, 2, 154, -1},     {5, 5, 155, 178, -1},    {5, 5, 1, 10, 177},
        {6, 13, 11, 190, 177},  {14, 14, 191, 197, 177}, {14, 14, 1, 29, 374},
        {15, 24, 30, 423, 374}, {25, 51, 1, 314, 797},   {52, 66, 1, 78, 1111},
    };
    for (const TRule &rule : rules)
        if (book >= rule.FirstBook && book <= rule.LastBook && track >= rule.FirstTrack && track <= rule.LastTrack)
            return track + rule.Offset;
    return 0;
}

// Turns file names into chapter keys for one search. ScanFolder walks the folders, KeyOf tries the
// fixed naming schemes and then free text, and Record stores the result in the caller's map. The
// patterns are built once here and reused for each file name.
class TChapterScan
{
public:
    TChapterScan(const TLXBibleModule &workBible, const TAudioScanContinue &callback, TChapterAudioFiles &files)
        : FBible(workBible), FContinue(callback), FFiles(files), FTestamentTrack("(?m)\\b([ON])T TN (\\d+)\\b", true),
          FBookAndChapter("(?ms)(\\d{2})_[^_]+_(\\d+)_QKJV\\d+", true),
          FDiscTrack("(?m)^(\\d{2,3}) +_(\\d{2}) +(?:KJV|Zechariah) +", true),
          FJudges("\\AJud([1-9]\\d?)\\.(\\w{3})\\z", true),
          FPrefixedName("(?m)[ab]\\d\\d_+(\\d+)_+([1-3a-z]{1,12})", true), FLeadingNumber("\\A(\\d\\d)(\\w\\S)", false),
          FReferences(workBible, true, QStringList(), false, false, false, true)
    {
        FReferences.OutOfRangeChapters = pehFail;
        FReferences.OutOfRangeVerses = pehAllow;
        FReferences.AllowBookSpans = true;
    }

    void ScanFolder(QString folder, const QString &extension, int depth);

private:
    int32_t KeyOf(const QString &fileName);
    int32_t KeyFromFreeText(const QString &fileName);
    // The key of book and chapter when both exist in the Bible, else 0.
    int32_t BookChapterKey(int32_t book, int32_t chapter) const;
    void Record(int32_t key, const QString &path);

    // These three are references: the Bible, the callback and the map have to outlive the scan
    // object.
    const TLXBibleModule &FBible;
    const TAudioScanContinue &FContinue;
    TChapterAudioFiles &FFiles;
    TPerlRegEx FTestamentTrack, FBookAndChapter, FDiscTrack, FJudges, FPrefixedName, FLeadingNumber;
    TVerseLinkRegex FReferences;
};

int32_t TChapterScan::BookChapterKey(int32_t book, int32_t chapter) const
{
    // Returning 0 for "no chapter" is unambiguous because global verse numbers start at 1.
    if (book < 1 || book > FBible.NumberOfBooks() || chapter < 1 || chapter > FBible.GetMaxChapter(book))
        return 0;
    return FBible.GetVerseNum(book, chapter, 1);
}

// The schemes are tried in a fixed order and the first pattern that matches decides. When its
// numbers lead to no chapter the result is 0, and the name is not tried again as free text.
int32_t TChapterScan::KeyOf(const QString &fileName)
{
    const QByteArray name = fileName.toUtf8();
    FTestamentTrack.SetSubject(name);
    if (FTestamentTrack.Match()) {
        int32_t n = FTestamentTrack.GroupText(2).toInt();
        // The Old Testament has 929 chapters, so New Testament track 1 becomes global chapter 930.
        if (FTestamentTrack.Group(1).toUpper() != "O")
            n += 929;
        return n >= 1 && n <= BibleChapterCount ? ChapterKey(n) : 0;
    }
    FBookAndChapter.SetSubject(name);
    // "01_Genesis_03_QKJV1" gives book 1, chapter 3.
    if (FBookAndChapter.Match())
        return BookChapterKey(FBookAndChapter.GroupText(1).toInt(), FBookAndChapter.GroupText(2).toInt());
    FDiscTrack.SetSubject(name);
    if (FDiscTrack.Match()) {
        // The name has the track first and the book second, the reverse of the parameters: "002
        // _01 KJV Genesis" is track 2 of book 1, which is chapter 1.
        const int32_t n = DiscTrackChapter(FDiscTrack.GroupText(2).toInt(), FDiscTrack.GroupText(1).toInt());
        return n > 0 ? ChapterKey(n) : 0;
    }
    return KeyFromFreeText(fileName);
}

int32_t TChapterScan::KeyFromFreeText(const QString &fileName)
{
    // This pattern spans the whole name with its extension, so it has to run before the extension
    // is cut: "Jud7.mp3" becomes "Jg7.mp3".
    QByteArray name = FJudges.ReplaceAll(fileName.toUtf8(), "Jg$1.$2");
    // Puts the book name before its number: "b01_05_matthew.mp3" becomes "matthew 05 zz.mp3". It
    // looks for underscores, so it has to run before they are replaced.
    name = FPrefixedName.ReplaceAll(name, "$2 $1 zz");
    QString text = QString::fromUtf8(name);
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.truncate(dot);
    // With spaces in place, "song_of_songs" is caught by the replacements below too.
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    text.replace(QStringLiteral("song of songs"), QStringLiteral("song"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("songofsongs"), QStringLiteral("song"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("soloman"), QStringLiteral("solomon"), Qt::CaseInsensitive);
    // Separates a two-digit number from a word joined to it: "01Genesis" becomes "01 Genesis".
    text = QString::fromUtf8(FLeadingNumber.ReplaceAll(text.toUtf8(), "$1 $2"));
    if (FReferences.ParseFullAndPartial(text, false, true) == 0)
        return 0;
    // When the name holds several references, the last one counts, and of that the first verse of
    // its first range. Just its book and chapter are used, so each verse of a chapter leads to the
    // same key.
    const TVerseLinkParseNode node = FReferences.ParseNode(FReferences.ParseNodeCount() - 1);
    if (node.VerseRangeList.empty())
        return 0;
    const TLXVerseReference ref = FBible.Reference(node.VerseRangeList.front().First);
    return BookChapterKey(ref.Book, ref.Chapter);
}

void TChapterScan::Record(int32_t key, const QString &path)
{
    // emplace leaves an existing entry alone: the path found first stays and the second is just
    // reported. Listings are unsorted, so which one is first depends on the file system. A later
    // clash overwrites the error text of an earlier one.
    const auto [it, added] = FFiles.emplace(key, path);
    if (added)
        return;
    const TLXVerseReference ref = FBible.Reference(key);
    SetLastAudioScanError(QStringLiteral("Files \"%1\" and \"%2\" appear to match the same chapter (%3 %4).")
                              .arg(it->second, path, FBible.GetShortBookTitle(ref.Book))
                              .arg(ref.Chapter));
}

void TChapterScan::ScanFolder(QString folder, const QString &extension, int depth)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The answer is not used here; the questions below decide whether to go on.
    GoOn(FContinue, QStringLiteral("Scanning ") + folder);
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.") + extension}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &fileName : files) {
        if (!GoOn(FContinue, QString()))
            break;
        const QString path = folder + fileName;
        if (path.contains(QLatin1Char('"')))
            continue;
        if (const int32_t key = KeyOf(fileName))
            Record(key, path);
    }
    // A stop inside the file loop leaves just that loop, so the callback has to keep answering
    // false to end the whole walk. With depth 0 the folder's own files have been taken, but no
    // sub-folder is entered.
    if (!GoOn(FContinue, QString()) || depth <= 0)
        return;
    const QStringList folders = dir.entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &sub : folders)
        if (!SameText(sub, QStringLiteral("__MACOSX")))
            ScanFolder(folder + sub, extension, depth - 1);
}

// The score of one known recording: chapters within the limit, and the summed length differences
// in milliseconds that decide between equal counts.
struct TMatchingSetInfo
{
    int32_t FileMatchCount = 0;
    int64_t DurationDifferenceSum = 0;
    TKnownAudioBible KnownAudioBible = kabNone;
};

} // namespace

TChapterAudioFiles FindChapterAudioFiles(const QString &searchBasePath, const TLXBibleModule &workBible, int maxDepth,
                                         const TAudioScanContinue &continueCallback)
{
    ClearLastAudioScanError();
    TChapterAudioFiles files;
    if (!QFileInfo(searchBasePath).isDir()) {
        SetLastAudioScanError(QStringLiteral("Invalid search path."));
        return files;
    }
    TChapterScan scan(workBible, continueCallback, files);
    // Each extension walks the whole tree again. The first one that yields a recognised chapter
    // ends the search, so one result does not mix file types; mp3 files with unrecognised names
    // still let wma have its turn.
    for (const char *extension : {"mp3", "wma", "wav"}) {
        scan.ScanFolder(searchBasePath, QString::fromLatin1(extension), maxDepth);
        if (!files.empty())
            break;
    }
    return files;
}

TKnownAudioBible GetTimingTypeForFiles(const TChapterAudioFiles &chapterFiles, const TLXBibleModule &workBible,
                                       const TAudioScanContinue &continueCallback)
{
    std::vector<TMatchingSetInfo> rows(KnownAudioBibleCount);
    for (int32_t i = 0; i < KnownAudioBibleCount; ++i)
        rows[size_t(i)].KnownAudioBible = TKnownAudioBible(i);
    // Walks the chapters of the Bible, not the map: each chapter needs a file, and keys that start
    // no chapter are ignored.
    for (int32_t book = 1; book <= workBible.NumberOfBooks(); ++book) {
        if (continueCallback &&
            !continueCallback(QStringLiteral("Checking audio timing... (%1)").arg(workBible.GetLongBookTitle(book))))
            return kabNone;
        for (int32_t chapter = 1; chapter <= workBible.GetMaxChapter(book); ++chapter) {
            const int32_t key = workBible.GetVerseNum(book, chapter, 1);
            const auto file = chapterFiles.find(key);
            if (file == chapterFiles.end())
                throw EChapterAudioError(QStringLiteral("Invalid ChapterAudioFiles"));
            int64_t duration = 0;
            QString error;
            if (!durationReader(file->second, duration, error))
                throw EChapterAudioError(QStringLiteral("Unable to open %1 : %2").arg(file->second, error));
            // Microseconds to whole milliseconds, cut off: 183,456,789 becomes 183,456.
            const int64_t length = duration / 1000;
            bool matched = false;
            for (TMatchingSetInfo &row : rows) {
                // The row for "no recording" gathers lengths but no matches, so it cannot reach
                // the full count.
                if (row.KnownAudioBible == kabNone) {
                    row.DurationDifferenceSum += length;
                    continue;
                }
                if (!TKnownAudioBibles::HasTiming(row.KnownAudioBible))
                    continue;
                const int64_t diff =
                    std::abs(TKnownAudioBibles::GetChapterDuration(row.KnownAudioBible, key).Duration - length);
                row.DurationDifferenceSum += diff;
                // 399 ms still matches, 400 does not. Different rows may match different chapters
                // here; the count at the end demands one row for all of them.
                if (diff < 400) {
                    ++row.FileMatchCount;
                    matched = true;
                }
            }
            // A chapter no recording matches settles it: the rest is not measured.
            if (!matched)
                return kabNone;
        }
    }
    // More matches first, then the smaller sum: of two recordings that match everything with sums
    // of 20,000 and 95,000 ms, the first wins.
    std::sort(rows.begin(), rows.end(), [](const TMatchingSetInfo &a, const TMatchingSetInfo &b) {
        return a.FileMatchCount != b.FileMatchCount ? a.FileMatchCount > b.FileMatchCount
                                                    : a.DurationDifferenceSum < b.DurationDifferenceSum;
    });
    // One chapter short of the full count is already no match.
    return rows.front().FileMatchCount == BibleChapterCount ? rows.front().KnownAudioBible : kabNone;
}

TAudioFileDurationReader SetAudioFileDurationReader(TAudioFileDurationReader reader)
{
    // The former reader is handed back, so the caller can put it in again later.
    return std::exchange(durationReader, std::move(reader));
}

QString GetLastAudioScanError()
{
    QMutexLocker lock(&scanErrorLock);
    return lastAudioScanError;
}

void ClearLastAudioScanError()
{
    SetLastAudioScanError(QString());
}
