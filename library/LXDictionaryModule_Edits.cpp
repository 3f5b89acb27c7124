// Entry edits of user modules: each reads the module into a working image, changes it, writes one new file image
// and replaces the module's file with it under the module lock.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXFileMapper2.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule_MappedArray.h"
#include "library/LXDictionaryModule_WriteScope.h"
#include "library/LXModules.h"
#include "library/ModuleBuildProcs.h"
#include "platform/Collation.h"
#include "platform/LXBuildProgress.h"
#include "platform/LXTryFileAccessRoutines.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace {

const QString ReadOnlyMessage = QStringLiteral("Attempt to alter read-only module");
const QString IndexMessage = QStringLiteral("Entry index out of range");
const QString NewEntryInCommentaryMessage = QStringLiteral("New entry explicitly created for Commentary module");
const QString DuplicateMessage = QStringLiteral("String list does not allow duplicates");
const QString TooManyMessage = QStringLiteral("Too many entry titles.");
const QString RebuildPass = QStringLiteral("Rebuilding module... ");

// More new entries than this are added by one full rebuild instead of one at a time.
constexpr qsizetype LargestEntryByEntryAddition = 50;

QByteArray UserModuleNotice()
{
    return ResourceModuleNotice() + QByteArrayLiteral(" This is a user module.");
}

// The user's short date and long time, without the time zone that Qt's long time format adds.
QString EditTimeText()
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Takes off a trailing run of t letters with the spaces around it, so a format such as
    // "h:mm:ss AP t" becomes "h:mm:ss AP". A zone marker elsewhere in the format would stay.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    // The clock is read once, so date and time belong to the same moment even when the edit falls
    // on midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), timeFormat);
}

QString UserEditAuthorDetail()
{
    return QStringLiteral("User module last edited %1.").arg(EditTimeText());
}

// A text's lines as a string list takes them: split at CR LF, LF or CR, with no empty line after a final break.
QStringList TextLines(const QString &text)
{
    // CR LF stands first among the alternatives; otherwise a Windows line break would match as two
    // breaks and add an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // Only one empty last piece is dropped: "a\n" gives one line, while "a\n\n" gives "a" and an
    // empty line, so blank lines at the end of a text lose no more than the final break.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

TLXBuildEntry EntryWithText(const QString &title, const QString &text)
{
    // An empty text becomes "no text" rather than an empty list of lines, so a rebuild gets a bare
    // title for it.
    if (text.isEmpty())
        return {title, std::nullopt};
    return {title, TextLines(text)};
}

// The Bible that reads a book entry's verse references: the one given, else the reference Bible.
const TLXBibleModule &BookBible(const TLXBibleModule *workBible)
{
    if (workBible)
        return *workBible;
    if (ReferenceBible)
        return *ReferenceBible;
    throw Exception(QStringLiteral("No Bible is open to read the verse references of the entry."));
}

// The list must be ascending, since the place is found by binary search. A number already there is
// not added again: 3 into {2, 5} gives {2, 3, 5}, and 5 into {2, 5} changes nothing.
void InsertEntryNumber(TEntryIndexArray &list, int32_t entry)
{
    const auto at = std::lower_bound(list.begin(), list.end(), entry);
    if (at == list.end() || *at != entry)
        list.insert(at, entry);
}

void RemoveEntryNumber(TEntryIndexArray &list, int32_t entry)
{
    const auto at = std::lower_bound(list.begin(), list.end(), entry);
    if (at != list.end() && *at == entry)
        list.erase(at);
}

// Adds delta to the numbers at or above from. To close a gap, the number just below from must be
// removed first, or two numbers could become equal: deleting entry 4 turns {2, 4, 7} into {2, 7},
// then a shift from 5 by -1 gives {2, 6}.
void ShiftEntryNumbers(TEntryIndexArray &list, int32_t from, int32_t delta)
{
    for (auto at = std::lower_bound(list.begin(), list.end(), from); at != list.end(); ++at)
        *at += delta;
}

// Entry numbers as the edits keep them: inside the module, ascending, each once.
TEntryIndexArray CleanEntryNumbers(TEntryIndexArray list, int32_t count)
{
    std::erase_if(list, [count](int32_t entry) { return entry < 0 || entry >= count; });
    if (!std::is_sorted(list.begin(), list.end()))
        std::sort(list.begin(), list.end());
    // unique drops equal neighbours only, hence the sort before it. With a count of 6, {5, 2, 2,
    // -1, 9} loses -1 and 9, is sorted to {2, 2, 5} and ends as {2, 5}.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

void CheckEntryIndex(int32_t entryCount, int32_t entry)
{
    if (entryCount < 1 || entry < 0 || entry >= entryCount)
        throw Exception(IndexMessage);
}

} // namespace

// Called at the end of a completed change for which no backup copy could be made, with the module
// and the reason. It runs in the destructor of the outermost write scope, while the write lock is
// still held. It may be left unset.
std::function<void(TLXDictionaryModule &, const QString &)> TLXDictionaryModule::OnSavedWithoutBackup;

// --- the frame of every change

TLXDictionaryModule::TWriteScope::TWriteScope(TLXDictionaryModule &module)
    : FModule(module), FNoWriterInBetween(UserModulesLock.BeginWrite())
{
    // Scopes nest: SaveEntry opens one and ReplaceModuleDataFile opens another inside it. The
    // depth makes the first one the owner of the change; it alone resets the failure state here
    // and settles the backup at the end.
    FOutermost = FModule.FChangeDepth++ == 0;
    if (FOutermost) {
        FModule.FFileChangeFailed = false;
        FModule.FBackupFailure.clear();
    }
    // Tells a copy made during this change from one that an earlier failed change left behind. The
    // destructor must not delete the older one unless this change completes.
    FBackupExistedBefore = !FModule.FBackupFile.isEmpty();
}

TLXDictionaryModule::TWriteScope::~TWriteScope()
{
    if (FOutermost) {
        // A completed change needs no copy any more. An incomplete one drops the copy it made
        // itself if the file was not touched, for example when a new title turns out to be a
        // duplicate. After a failed replacement the copy stays, because the error message names it
        // to the user.
        const bool madeHere = !FBackupExistedBefore && !FModule.FBackupFile.isEmpty();
        if (FCompleted || (madeHere && !FModule.FFileChangeFailed))
            FModule.DiscardBackup();
        // The stored reason is cleared even when nobody is told, so it cannot be reported for a
        // later change.
        const QString backupFailure = std::exchange(FModule.FBackupFailure, QString());
        if (FCompleted && !backupFailure.isEmpty() && OnSavedWithoutBackup) {
            try {
                OnSavedWithoutBackup(FModule, backupFailure);
            } catch (...) {
                // The change is made; only the notice of its missing copy is lost.
            }
        }
    }
    --FModule.FChangeDepth;
    UserModulesLock.EndWrite();
}

// An entry number is chosen before the lock is held. If another edit got in during the wait, the
// same number may stand for a different entry, so the operation stops before it changes anything.
void TLXDictionaryModule::TWriteScope::RequireNoWriterInBetween() const
{
    if (!FNoWriterInBetween)
        throw Exception(QStringLiteral("The module was changed by another edit while this one waited. Nothing was "
                                       "changed; please try again."));
}

void TLXDictionaryModule::CheckChangeAllowed() const
{
    CheckNotModifying();
    if (FReadOnly)
        throw Exception(ReadOnlyMessage);
}

// Runs inside a catch block, so a second error is swallowed here to let the first one be reported
// afterwards. FModifying is cleared only once the header has been read again; if that read fails
// it stays set.
void TLXDictionaryModule::ReadHeaderAfterFailure()
{
    try {
        ReadModuleHeader();
        FModifying = false;
    } catch (const std::exception &) {
        // The file cannot be read back: the module stays closed, its readers fail fast.
    }
}

// --- the working image

// The module's entries, titles, word list and verse index as the edits change them. Entries whose text does not
// change keep their compressed bytes, copied from the old file when the image is written. The image holds a view
// of the whole file, so it must be gone before the file is replaced.
class TLXDictionaryModule::TEditImage
{
public:
    // A new book entry: its title and, possibly, its text.
    struct TNewEntry
    {
        QString Title;
        QString Text;
    };

    explicit TEditImage(const TLXDictionaryModule &module);

    // Counts the slots of the image, so it follows InsertTitle and Delete, while the module's own
    // EntryCount still describes the old file.
    int32_t Count() const { return static_cast<int32_t>(FSlots.size()); }
    // Whether every title sorts strictly before the next one (the case-sensitive form of the title order).
    bool TitlesInOrder() const;
    QString Text(int32_t entry) const;
    // The entry's new text; its verse references and words replace the entry's old ones.
    void SetText(int32_t entry, const QString &text, const TLXBibleModule &bible);
    // Inserts an entry without text at the title's place; raises when a title is equal ignoring case.
    int32_t InsertTitle(const QString &title);
    void Delete(int32_t entry);
    // Every entry with its title and text lines, for a full rebuild; the meter advances per entry.
    TLXBuildEntryList BuildList(ILXBuildProgress *progress) const;
    // The whole new file. Bible names the verses of a commentary.
    QByteArray Write(const TLXBibleModule *bible) const;
    // Adds the entries to a book in title order and returns nothing; or, when the book's titles are out of order,
    // shows the progress window (Shown) and returns the list of a full rebuild: every entry, then the new ones.
    std::optional<TLXBuildEntryList> AddBookEntries(const std::vector<TNewEntry> &entries,
                                                    const TLXBibleModule *workBible,
                                                    std::optional<TBuildProgressShown> &shown);

private:
    struct TSlot
    {
        // Stays empty in a commentary; Write forms those titles from the verse instead.
        QString Title;
        // The entry's text block in the old file; Offset 0 for none.
        TCompressedStringData Stored;
        // Once set, NewText and Packed decide and Stored is ignored. This is how a cleared text is
        // told from an unchanged one: Replaced with empty Packed means the entry has no text now,
        // whatever the old file holds.
        bool Replaced = false;
        QString NewText;
        QByteArray Packed;
        uint32_t PackedLength = 0;

        bool HasText() const { return Replaced ? !Packed.isEmpty() : Stored.Offset != 0; }
    };

    void RemoveFromIndexes(int32_t entry);
    void ShiftEntries(int32_t from, int32_t delta);
    void MergeWords(const TModuleWordList &words, int32_t entry);
    TCompressedStringData CopyStoredBlock(QByteArray &stream, const TCompressedStringData &stored) const;

    const TLXDictionaryModule &FModule;
    // The whole old file, released when the image goes.
    TMappedArray FView;
    // A slot's position is its entry number, the same number that the word and verse lists hold.
    // Whatever inserts or erases a slot must shift those lists too.
    std::vector<TSlot> FSlots;
    TModuleWordList FWords;
    TVerseEntryLists FVerses;
    std::shared_ptr<IVerseRefStringParser> FParser;
    std::shared_ptr<ILXUrlBibleLinkRegex> FLinkExpression;
};

TLXDictionaryModule::TEditImage::TEditImage(const TLXDictionaryModule &module)
    : FModule(module), FView(*module.MappedFile, 0, module.FFileSize)
{
    const int32_t count = module.EntryCount();
    FSlots.resize(static_cast<size_t>(count));
    for (int32_t entry = 0; entry < count; ++entry) {
        TSlot &slot = FSlots[static_cast<size_t>(entry)];
        slot.Stored = module.EntryRecord(entry);
        if (!module.IsCommentary())
            slot.Title = module.EntryTitles().at(entry);
    }
    // A module without a word list simply starts with no words. The word's position in the list is
    // also the key to its entry numbers.
    if (const TLXResourceWordListPtr words = module.IndexedWordList()) {
        for (qsizetype item = 0; item < words->size(); ++item) {
            TEntryIndexArray &list = FWords.Words[words->at(item)];
            const TEntryIndexArray stored = module.WordEntries(item);
            // Numbers are appended rather than assigned, so two items that land on the same key
            // are joined. The joined list may be unsorted or hold repeats, which the clean-up loop
            // below puts right.
            list.insert(list.end(), stored.begin(), stored.end());
        }
    }
    // Cleaning here gives the binary searches of the later edits the ascending lists they need. A
    // word left without a valid entry is dropped, and erase hands back the next iterator because
    // the current one is no longer usable.
    for (auto it = FWords.Words.begin(); it != FWords.Words.end();) {
        it.value() = CleanEntryNumbers(std::move(it.value()), count);
        it = it.value().empty() ? FWords.Words.erase(it) : std::next(it);
    }
    FVerses = NewVerseEntryLists();
    for (int32_t verse = 0; verse < LXResourceVerseIndexCount; ++verse)
        FVerses[static_cast<size_t>(verse)] = CleanEntryNumbers(module.GetVerseLinks(verse), count);
}

// Equal neighbours count as out of order too. InsertTitle depends on ordered titles for its binary
// search, so AddBookEntries asks this first and turns to a full rebuild when the answer is no.
bool TLXDictionaryModule::TEditImage::TitlesInOrder() const
{
    for (size_t i = 1; i < FSlots.size(); ++i)
        if (CollationCompare(FSlots[i - 1].Title, FSlots[i].Title) >= 0)
            return false;
    return true;
}

QString TLXDictionaryModule::TEditImage::Text(int32_t entry) const
{
    const TSlot &slot = FSlots.at(static_cast<size_t>(entry));
    if (slot.Replaced)
        return slot.NewText;
    return slot.Stored.Offset == 0 ? QString() : FModule.DecodeEntryData(slot.Stored, false);
}

// Looks through all words, as nothing records which ones an entry uses. A word with no entries
// left is erased, so that Write does not list it; an emptied verse list stays, because its
// position identifies the verse.
void TLXDictionaryModule::TEditImage::RemoveFromIndexes(int32_t entry)
{
    for (auto it = FWords.Words.begin(); it != FWords.Words.end();) {
        RemoveEntryNumber(it.value(), entry);
        it = it.value().empty() ? FWords.Words.erase(it) : std::next(it);
    }
    for (TEntryIndexArray &list : FVerses)
        RemoveEntryNumber(list, entry);
}

void TLXDictionaryModule::TEditImage::ShiftEntries(int32_t from, int32_t delta)
{
    for (TEntryIndexArray &list : FWords.Words)
        ShiftEntryNumbers(list, from, delta);
    for (TEntryIndexArray &list : FVerses)
        ShiftEntryNumbers(list, from, delta);
}

// Takes just the keys of the given words; the numbers stored with them are ignored in favour of
// entry.
void TLXDictionaryModule::TEditImage::MergeWords(const TModuleWordList &words, int32_t entry)
{
    for (auto it = words.Words.cbegin(); it != words.Words.cend(); ++it)
        InsertEntryNumber(FWords.Words[it.key()], entry);
}

void TLXDictionaryModule::TEditImage::SetText(int32_t entry, const QString &text, const TLXBibleModule &bible)
{
    TSlot &slot = FSlots.at(static_cast<size_t>(entry));
    // This also takes out the numbers that came from the title's words, which is why a book's
    // title is indexed again below along with the text.
    RemoveFromIndexes(entry);
    QString rewritten = text;
    // The links are collected in a separate set of lists, and then only whether a verse's list is
    // empty matters. The number goes into FVerses through InsertEntryNumber, which keeps those
    // lists ascending and free of repeats.
    TVerseEntryLists found = NewVerseEntryLists();
    IndexEntryVerseLinks(rewritten, bible, entry, found, FParser, FLinkExpression, false);
    for (size_t verse = 0; verse < found.size(); ++verse)
        if (!found[verse].empty())
            InsertEntryNumber(FVerses[verse], entry);
    TModuleWordList words;
    if (!FModule.IsCommentary())
        IndexEntryWords(slot.Title, entry, words, false);
    IndexEntryWords(rewritten, entry, words, true);
    MergeWords(words, entry);
    slot.Replaced = true;
    slot.NewText = rewritten;
    slot.Packed.clear();
    slot.PackedLength = 0;
    // An empty text is left unpacked, so HasText becomes false and Write gives the entry a record
    // without a text block. Other texts are compressed here, and Write just appends the bytes.
    if (!rewritten.isEmpty())
        slot.Packed = CompressStringToBytes(rewritten, slot.PackedLength, false);
}

// Nothing has changed yet when the duplicate error is raised. With the titles Aaron and Moses,
// "Babel" gets position 1 and Moses moves from 1 to 2, in the slots and in the index lists alike.
// The titles must be in order already.
int32_t TLXDictionaryModule::TEditImage::InsertTitle(const QString &title)
{
    const auto at = std::lower_bound(FSlots.begin(), FSlots.end(), title, [](const TSlot &slot, const QString &key) {
        return CollationCompareIgnoreCase(slot.Title, key) < 0;
    });
    if (at != FSlots.end() && CollationCompareIgnoreCase(at->Title, title) == 0)
        throw Exception(DuplicateMessage);
    const auto position = static_cast<int32_t>(at - FSlots.begin());
    // The existing numbers move up before the new title's words are merged; the other way round,
    // the new entry's own number would be shifted as well and point to its neighbour.
    ShiftEntries(position, 1);
    TSlot slot;
    slot.Title = title;
    FSlots.insert(at, std::move(slot));
    TModuleWordList words;
    IndexEntryWords(title, position, words, false);
    MergeWords(words, position);
    return position;
}

// The number is removed from the lists before the later ones move down, so that none of them meets
// it. Deleting entry 2 of five makes 3 and 4 into 2 and 3. The index is not checked here; the
// operations do that beforehand.
void TLXDictionaryModule::TEditImage::Delete(int32_t entry)
{
    RemoveFromIndexes(entry);
    ShiftEntries(entry + 1, -1);
    FSlots.erase(FSlots.begin() + entry);
}

TLXBuildEntryList TLXDictionaryModule::TEditImage::BuildList(ILXBuildProgress *progress) const
{
    TLXBuildEntryList list;
    list.reserve(FSlots.size());
    for (int32_t entry = 0; entry < Count(); ++entry) {
        list.push_back(EntryWithText(FSlots[static_cast<size_t>(entry)].Title, Text(entry)));
        if (progress)
            progress->UpdateMeterPos(entry + 1);
    }
    return list;
}

TCompressedStringData TLXDictionaryModule::TEditImage::CopyStoredBlock(QByteArray &stream,
                                                                       const TCompressedStringData &stored) const
{
    // The record comes from the file itself, so its range is checked before bytes are read through
    // the view. Just the offset is new in the copy; both lengths carry over because the compressed
    // bytes stay the same.
    if (!BlockInFile(stored.Offset, stored.CompressedLength, FModule.FFileSize))
        FModule.RaiseCorrupt();
    const TCompressedStringData copy{StreamOffset(stream), stored.CompressedLength, stored.UncompressedLength};
    stream.append(reinterpret_cast<const char *>(FView.Data()) + stored.Offset, stored.CompressedLength);
    return copy;
}

// The space for the header and the entry records is reserved first and filled in last, because
// offsets are known only after the blocks have been appended. For a commentary entry with text,
// bible must not be null; a book does not use it, and DeleteEntry passes null.
QByteArray TLXDictionaryModule::TEditImage::Write(const TLXBibleModule *bible) const
{
    const bool commentary = FModule.IsCommentary();
    const bool use32Bit = FModule.F32Bit;
    const int32_t count = Count();
    TLXResourceInfo header;
    header.SetNotice(UserModuleNotice());
    header.SetTitle(FModule.Title());
    header.SetShortTitle(FModule.ShortTitle());
    header.SetInternalID(FModule.InternalID());
    header.SetIsCommentary(commentary);
    header.SetHasVerseIndexes(
        std::any_of(FVerses.begin(), FVerses.end(), [](const TEntryIndexArray &list) { return !list.empty(); }));
    header.SetEntryCount(count, use32Bit);
    const QStringList sortedWords = FWords.SortedWords();
    header.SetNumberOfWords(static_cast<uint32_t>(sortedWords.size()));
    header.SetLXid(FModule.MinLXVersion());

    QByteArray stream;
    // The old size plus some room for growth spares most reallocations. It is just a hint; a
    // larger result still fits.
    stream.reserve(static_cast<qsizetype>(FModule.FFileSize) + 20000);
    stream.append(QByteArray(LXResourceHeader::Size, '\0'));
    header.SetOffset(LXResourceHeader::OffsetEntryDataArray, StreamOffset(stream));
    stream.append(QByteArray(static_cast<qsizetype>(count) * TCompressedStringData::Size, '\0'));
    header.SetBlock(LXResourceHeader::CSLAuthorDetail, AppendTextBlock(stream, UserEditAuthorDetail()));
    if (header.HasVerseIndexes())
        WriteVerseIndex(stream, use32Bit, FVerses, header);

    std::vector<TCompressedStringData> directory(FSlots.size());
    QStringList titles;
    for (int32_t entry = 0; entry < count; ++entry) {
        const TSlot &slot = FSlots[static_cast<size_t>(entry)];
        // A book lists all its titles, with or without text, so that titles and records match by
        // number. A commentary lists only the verses that have text, so its list can be shorter
        // than count. Verse numbers start at 1, hence entry + 1.
        if (!commentary)
            titles.append(slot.Title);
        else if (slot.HasText())
            titles.append(CommentaryVerseTitle(*bible, entry + 1));
        TCompressedStringData &record = directory[static_cast<size_t>(entry)];
        if (!slot.Replaced) {
            if (slot.Stored.Offset != 0)
                record = CopyStoredBlock(stream, slot.Stored);
        } else if (!slot.Packed.isEmpty()) {
            record = {StreamOffset(stream), static_cast<uint32_t>(slot.Packed.size()), slot.PackedLength};
            stream.append(slot.Packed);
        }
    }
    header.SetBlock(LXResourceHeader::CSLEntryTitlesList, AppendTextBlock(stream, JoinResourceCommaText(titles)));
    header.SetBlock(LXResourceHeader::CSLWordList, AppendTextBlock(stream, JoinResourceCommaText(sortedWords)));
    WriteWordListIndex(stream, use32Bit, sortedWords, FWords, header);

    // This pointer is taken after the last append, since appending may move the stream's buffer
    // and leave an earlier pointer dangling.
    auto *records = reinterpret_cast<uint8_t *>(stream.data()) + header.Offset(LXResourceHeader::OffsetEntryDataArray);
    for (const TCompressedStringData &record : directory) {
        record.Write(records);
        records += TCompressedStringData::Size;
    }
    // The hash is stamped after the last header field is set and before the header is copied into
    // the stream. CheckReplacementImage computes it again from the same start value and refuses
    // the image if it differs.
    header.StampHash(LXModuleHashStartUserModule);
    std::copy_n(header.Data(), LXResourceHeader::Size, reinterpret_cast<uint8_t *>(stream.data()));
    return stream;
}

std::optional<TLXBuildEntryList>
TLXDictionaryModule::TEditImage::AddBookEntries(const std::vector<TNewEntry> &entries, const TLXBibleModule *workBible,
                                                std::optional<TBuildProgressShown> &shown)
{
    // With fewer than two titles nothing can be out of order. RenameEntry has already deleted the
    // old title by now, so only the remaining ones are judged.
    if (Count() > 1 && !TitlesInOrder()) {
        // The window is created in the caller's variable, so it stays open after this method
        // returns and through the rebuild that follows. Progress may give null, in which case the
        // meter is left alone.
        shown.emplace();
        if (ILXBuildProgress *window = shown->Progress()) {
            window->UpdatePass(RebuildPass);
            window->UpdateProg(QString());
            window->SetMeterBounds(0, Count());
        }
        TLXBuildEntryList list = BuildList(shown->Progress());
        for (const TNewEntry &entry : entries)
            list.push_back(EntryWithText(entry.Title, entry.Text));
        return list;
    }
    // Each position is used at once, because the next insertion may shift it. A Bible is asked for
    // only when an entry has text, so bare titles can be added in this way with none open.
    for (const TNewEntry &entry : entries) {
        const int32_t position = InsertTitle(entry.Title);
        if (!entry.Text.isEmpty())
            SetText(position, entry.Text, BookBible(workBible));
    }
    return std::nullopt;
}

// --- the operations

void TLXDictionaryModule::SaveEntry(const QString &text, int32_t entry, const TLXBibleModule *workBible)
{
    TWriteScope scope(*this);
    CheckChangeAllowed();
    if (IsCommentary() && !workBible)
        throw Exception(QStringLiteral("Commentary SaveEntry called without Bible parameter set"));
    CheckEntryIndex(EntryCount(), entry);
    // Another edit may have shifted a book's entry numbers. In a commentary the number stands for
    // a verse, and entries are neither inserted nor deleted there, so it still means the same
    // place.
    if (!IsCommentary())
        scope.RequireNoWriterInBetween();
    const TLXBibleModule &bible = IsCommentary() ? *workBible : BookBible(workBible);
    QByteArray image;
    {
        TEditImage edit(*this);
        edit.SetText(entry, text, bible);
        image = edit.Write(&bible);
    }
    ReplaceModuleDataFile(image);
    scope.Complete();
}

void TLXDictionaryModule::CreateNewEntry(const QString &newEntryTitle, const TLXBibleModule *workBible)
{
    CreateMultipleNewEntries(QStringList{newEntryTitle}, workBible);
}

void TLXDictionaryModule::CreateMultipleNewEntries(const QStringList &stringList, const TLXBibleModule *workBible)
{
    TWriteScope scope(*this);
    CheckChangeAllowed();
    if (IsCommentary())
        throw Exception(NewEntryInCommentaryMessage);
    // The sum is made in 64 bits so that it cannot overflow. The total must stay below the limit:
    // with a limit of 100 and 98 entries, one title is accepted and two are refused.
    if (static_cast<int64_t>(EntryCount()) + stringList.size() >= MaxEntryCountSupported())
        throw Exception(TooManyMessage);
    // Leaves without Complete, as nothing was changed; a copy kept from an earlier failed change
    // therefore survives.
    if (stringList.isEmpty())
        return;
    // Made before the long work starts. ReplaceModuleDataFile asks for a copy again later, finds
    // this one and keeps it.
    MakeBackup();
    std::optional<TBuildProgressShown> shown;
    std::optional<TLXBuildEntryList> rebuild;
    QByteArray image;
    {
        TEditImage edit(*this);
        if (stringList.size() > LargestEntryByEntryAddition) {
            shown.emplace();
            if (ILXBuildProgress *window = shown->Progress()) {
                window->UpdatePass(RebuildPass);
                window->UpdateProg(QStringLiteral("First pass..."));
                // The meter covers old and new entries in one run: with 200 entries and 60 titles,
                // BuildList moves it to 200 and the loop below goes on from 201 to 260.
                window->SetMeterBounds(0, edit.Count() + static_cast<int>(stringList.size()));
            }
            rebuild = edit.BuildList(shown->Progress());
            for (const QString &title : stringList) {
                rebuild->push_back({title, std::nullopt});
                if (ILXBuildProgress *window = shown->Progress())
                    window->UpdateMeterPos(static_cast<int>(rebuild->size()));
            }
        } else {
            std::vector<TEditImage::TNewEntry> entries;
            for (const QString &title : stringList)
                entries.push_back({title, QString()});
            rebuild = edit.AddBookEntries(entries, workBible, shown);
            if (!rebuild)
                image = edit.Write(workBible);
        }
    }
    if (rebuild)
        RebuildUserModule(*rebuild, workBible);
    else
        ReplaceModuleDataFile(image);
    scope.Complete();
}

void TLXDictionaryModule::DeleteEntry(int32_t entry)
{
    TWriteScope scope(*this);
    CheckChangeAllowed();
    if (IsCommentary())
        throw Exception(QStringLiteral("Wrong DeleteEntry called for Commentary module"));
    CheckEntryIndex(EntryCount(), entry);
    scope.RequireNoWriterInBetween();
    QByteArray image;
    {
        TEditImage edit(*this);
        edit.Delete(entry);
        image = edit.Write(nullptr);
    }
    ReplaceModuleDataFile(image);
    scope.Complete();
}

void TLXDictionaryModule::RenameEntry(int32_t entry, const QString &newTitle, const TLXBibleModule *workBible)
{
    TWriteScope scope(*this);
    CheckChangeAllowed();
    if (IsCommentary())
        throw Exception(QStringLiteral("RenameEntry called for Commentary module"));
    CheckEntryIndex(EntryCount(), entry);
    scope.RequireNoWriterInBetween();
    MakeBackup();
    std::optional<TBuildProgressShown> shown;
    std::optional<TLXBuildEntryList> rebuild;
    QByteArray image;
    {
        TEditImage edit(*this);
        // The text must be read before Delete erases its slot. Because the old title is gone when
        // the new one is inserted, a change of case alone, "aaron" to "Aaron", is not taken for a
        // duplicate. If another entry has the title, the error comes while the file is still
        // untouched.
        const QString text = edit.Text(entry);
        edit.Delete(entry);
        rebuild = edit.AddBookEntries({{newTitle, text}}, workBible, shown);
        if (!rebuild)
            image = edit.Write(workBible);
    }
    if (rebuild)
        RebuildUserModule(*rebuild, workBible);
    else
        ReplaceModuleDataFile(image);
    scope.Complete();
}

// The list replaces all entries, while titles and internal ID are taken from the module as it is.
// The new file is built in memory first, so an error during the build leaves the old file in
// place. The builder gets this thread's progress window, which the calling edit may have opened.
void TLXDictionaryModule::RebuildUserModule(const std::vector<TLXBuildEntry> &list, const TLXBibleModule *workBible)
{
    TWriteScope scope(*this);
    CheckChangeAllowed();
    if (IsCommentary() && !workBible)
        throw Exception(QStringLiteral("Commentary module update requires Bible object"));
    scope.RequireNoWriterInBetween();
    const TLXBibleModule &bible = IsCommentary() ? *workBible : BookBible(workBible);
    QByteArray image;
    BuildResourceModule(nullptr, {}, IsCommentary(), list, Title(), ShortTitle(), InternalID(), UserEditAuthorDetail(),
                        true, LXModuleHashStartUserModule, image, bible, BuildProgressWindowForThisThread(), 5, false,
                        false);
    ReplaceModuleDataFile(image);
    scope.Complete();
}

namespace {

// Raises, before anything changes, for an image that is not a user module of the given kind.
void CheckReplacementImage(const QByteArray &image, bool isCommentary)
{
    // The size is tested first because the header is read straight from the image's bytes.
    bool fits = image.size() >= LXResourceHeader::Size;
    if (fits) {
        const TLXResourceInfo header = TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(image.constData()));
        fits = header.MinLXVersion() != 0 && header.IsCommentary() == isCommentary &&
               header.ComputeHash(LXModuleHashStartUserModule) == header.ModuleHash();
    }
    if (!fits)
        throw Exception(QStringLiteral("The new module file is not a user module of this kind. The module was not "
                                       "changed."));
}

} // namespace

void TLXDictionaryModule::ReplaceModuleDataFile(const QByteArray &memoryStream)
{
    TWriteScope scope(*this);
    CheckChangeAllowed();
    scope.RequireNoWriterInBetween();
    // The image is checked before the backup is made and before the arrays are released, so a
    // refused image leaves the module open and unchanged.
    CheckReplacementImage(memoryStream, IsCommentary());
    MakeBackup();
    const TStateWriter write(*this);
    // Stays set until a header has been read successfully, from the new file or from the old one
    // after a failure. If neither can be read, the module is left in this state.
    FModifying = true;
    ReleaseArrays();
    try {
        MappedFile->ReplaceFileContents(memoryStream);
    } catch (...) {
        // Makes the outermost scope keep the backup copy that the error message is about to name.
        FFileChangeFailed = true;
        ReadHeaderAfterFailure();
        RaiseChangeFailed();
    }
    try {
        ReadModuleHeader();
    } catch (const std::exception &e) {
        FFileChangeFailed = true;
        // Does not return: each way through it ends in an exception, so the lines below run only
        // after the new header was read.
        RestoreAfterUnreadableReplacement(QString::fromUtf8(e.what()));
    }
    FModifying = false;
    // Inside another operation this marks just the inner scope. The outer one must call Complete
    // itself, or its change counts as unfinished.
    scope.Complete();
}

void TLXDictionaryModule::RestoreAfterUnreadableReplacement(const QString &readError)
{
    ReleaseArrays();
    if (FBackupFile.isEmpty())
        throw Exception(QStringLiteral("The new module file could not be read (%1), and there is no backup copy to "
                                       "restore it from.")
                            .arg(readError));
    QFile backup(FBackupFile);
    if (!backup.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("The new module file could not be read (%1), and the backup copy %2 could "
                                       "not be opened to restore it.")
                            .arg(readError, FBackupFile));
    // The copy is read into memory before the damaged file is set aside, so if the copy cannot be
    // opened the files are left as they are.
    const QByteArray previous = backup.readAll();
    backup.close();
    const QString setAside = SetAsideDamagedFile(FFileName);
    MappedFile->ReplaceFileContents(previous);
    ReadModuleHeader();
    // Reached once the previous contents can be read again; an error in the steps above leaves the
    // module marked as being modified.
    FModifying = false;
    const QString message = QStringLiteral("The new module file could not be read (%1). It was set aside as %2 and "
                                           "the module's previous contents were restored; the module was not changed.")
                                .arg(readError, setAside);
    if (FBackupFile.isEmpty())
        throw Exception(message);
    throw EUserModuleChangeError(WithBackupNamed(message));
}

QString TLXDictionaryModule::BackupNote(const QString &backupFile)
{
    return QStringLiteral("\n\nA copy of the module as it was before this change is kept in \"%1\".").arg(backupFile);
}

QString TLXDictionaryModule::WithBackupNamed(const QString &message) const
{
    return message + BackupNote(FBackupFile);
}

// May be called only while an exception is being handled, since a bare throw with none active ends
// the program. Without a backup the original exception goes on with its type intact; otherwise its
// message is carried into a new one that names the copy.
void TLXDictionaryModule::RaiseChangeFailed() const
{
    if (FBackupFile.isEmpty())
        throw;
    QString message;
    try {
        throw;
    } catch (const Exception &e) {
        message = e.Message();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    }
    throw EUserModuleChangeError(WithBackupNamed(message));
}

void TLXDictionaryModule::MakeBackup()
{
    const TUserModulesWriteGuard lock;
    CheckChangeAllowed();
    // Makes repeated calls within a change harmless: an existing copy is kept, even one from an
    // earlier failed change, and a failed attempt is not tried twice.
    if (!FBackupFile.isEmpty() || !FBackupFailure.isEmpty())
        return;
    const QFileInfo file(FFileName);
    const QString backup = GetUniquePrivateFileName(file.absolutePath(), QStringLiteral("backup-") + file.fileName());
    // Cleared so that an old error number is not reported as the reason; if the failed copy sets
    // none, a general input/output error stands in.
    errno = 0;
    if (!MappedFile->BackupToFile(backup)) {
        const int error = errno != 0 ? errno : EIO;
        // Within a change the file is replaced whole or not at all, so a failed replacement keeps the old file even
        // without a copy: the change goes on, and says when it is done that it had none.
        if (FChangeDepth > 0) {
            FBackupFailure = EOSError(error, backup).Message();
            return;
        }
        throw EOSError(error, backup);
    }
    FBackupPreviousFileName = file.fileName();
    FBackupFile = backup;
}

void TLXDictionaryModule::DiscardBackup()
{
    const TUserModulesWriteGuard lock;
    if (!FBackupFile.isEmpty())
        RetryDeleteFile(FBackupFile);
    // Forgetting the names lets the next change make a copy of its own, as MakeBackup does nothing
    // while one is recorded.
    FBackupFile.clear();
    FBackupPreviousFileName.clear();
}

void TLXCommentaryModule::DeleteEntry(int32_t entry, const TLXBibleModule *bible)
{
    // A commentary's entries stand for verses, so the entry itself stays and just loses its text,
    // its links and its words. The count does not change, and Write leaves the verse out of the
    // title list.
    SaveEntry(QString(), entry, bible);
}
