// Moving the highlighting and reading-schedule files to another folder: every new file is written or read completely
// before any data file changes, and a failure puts everything back.
#include "shell/prefs/LXDataFileMove.h"

#include "platform/Exception.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "readingplans/ReadingSchedule.h"
#include "render/text/BibleHighlighter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Wraps the highlighter and the reading schedule in one interface and carries their files to a new
// folder as a single transaction. The constructor chooses a step for each file; Run then writes or
// reads the new files, trashes those in the way, puts the written ones in place and hands the
// results to the live stores. Until that hand-over the destructor undoes the work, and after it
// only the old files remain to be cleared. The move keeps plain pointers to the wrappers, so the
// caller's list must outlive it.
class THighlighterDataFile : public TLXHeldDataFile
{
public:
    explicit THighlighterDataFile(TBibleHighlighter &highlighter) : FHighlighter(highlighter) {}

    QString BaseName() const override { return QString::fromLatin1(HighlightingFileName); }
    QString FileName() const override { return FHighlighter.FileName(); }
    bool FileOpen() const override { return FHighlighter.FileOpen(); }
    QByteArray Image() const override
    {
        // Highlights that could not be read are not in memory: writing the store would lose them.
        if (FHighlighter.ReadOnly())
            throw Exception(QStringLiteral("The Bible highlighting data file could not be read when Lectrix started, "
                                           "so it cannot be written to the new location."));
        return FHighlighter.FileImage();
    }
    void LoadFresh(const QString &fileName) override
    {
        // The store in use is not touched here. If the load raises, FFresh stays set until
        // DropFresh or the next load.
        FFresh = std::make_unique<TBibleHighlighter>(FHighlighter.FriendlyName());
        FFresh->SetFileName(fileName);
        FFresh->LoadFromFile();
    }
    void TakeFresh() override
    {
        FHighlighter.TakeFileAndStore(*FFresh);
        FFresh.reset();
    }
    void TakeFile(const QString &fileName, TLXFileHandle handle) override
    {
        FHighlighter.TakeFile(fileName, std::move(handle));
    }
    void SetFileName(const QString &fileName) override { FHighlighter.SetFileName(fileName); }
    void DropFresh() override { FFresh.reset(); }
    void Replaced() override
    {
        if (FHighlighter.OnSave)
            FHighlighter.OnSave(FHighlighter);
    }

private:
    TBibleHighlighter &FHighlighter;
    std::unique_ptr<TBibleHighlighter> FFresh;
};

class TScheduleDataFile : public TLXHeldDataFile
{
public:
    QString BaseName() const override { return QString::fromLatin1(ScheduleFileName); }
    QString FileName() const override { return ReadingSchedule.FileName(); }
    bool FileOpen() const override { return ReadingSchedule.FileOpen(); }
    QByteArray Image() const override { return ReadingSchedule.StreamImage(); }
    void LoadFresh(const QString &fileName) override
    {
        FFresh = std::make_unique<TReadingSchedule>();
        FFresh->SetFileName(fileName);
        FFresh->LoadFromFile();
    }
    void TakeFresh() override
    {
        ReadingSchedule.TakeFileAndSchedule(*FFresh);
        FFresh.reset();
    }
    void TakeFile(const QString &fileName, TLXFileHandle handle) override
    {
        ReadingSchedule.TakeFile(fileName, std::move(handle));
    }
    void SetFileName(const QString &fileName) override { ReadingSchedule.SetFileName(fileName); }
    void DropFresh() override { FFresh.reset(); }

private:
    std::unique_ptr<TReadingSchedule> FFresh;
};

// Both names lead to one existing file.
bool SameFile(const QString &a, const QString &b)
{
    // Equal names match even when no such file exists. Otherwise both paths are resolved through
    // links; a missing file resolves to an empty path, and the check below keeps two missing files
    // from counting as one.
    if (a == b)
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Keep leaves a file that is already in the right place, Rename changes only the name the store
// uses, Write saves the data in memory under the new name, and Load adopts the file found there.
enum class TMoveStep { Keep, Rename, Write, Load };

struct TPlannedFile
{
    TLXHeldDataFile *File = nullptr;
    QString OldName;
    QString NewName;
    bool OldExists = false;
    bool NewExists = false;
    TMoveStep Step = TMoveStep::Keep;
    std::unique_ptr<TLXAtomicFile> Staged;
    // The open handle from Commit, parked here until Take passes it to the store.
    TLXFileHandle Placed;
    // Set only after Commit succeeds, so the undo never deletes a file that this move did not put
    // there.
    bool IsPlaced = false;
    bool Loaded = false;
    // Where the new folder's file of this name lies in the trash.
    QString Trashed;
};

// One move; until Commit it undoes, when it goes, whatever it did on disk.
class TDataFileMove
{
public:
    TDataFileMove(const TLXHeldDataFiles &files, const QString &newFolder, TLXDataFileConflict conflict);
    ~TDataFileMove();
    TDataFileMove(const TDataFileMove &) = delete;
    TDataFileMove &operator=(const TDataFileMove &) = delete;

    TLXDataFileMoveResult Run();

private:
    void Stage();
    void TrashNewFolderFiles();
    void Place();
    void Take();
    void RemoveOldFiles(TLXDataFileMoveResult &result);

    std::vector<TPlannedFile> FFiles;
    TLXDataFileConflict FConflict;
    bool FHeld = false;
    bool FTaken = false;
};

TDataFileMove::TDataFileMove(const TLXHeldDataFiles &files, const QString &newFolder, TLXDataFileConflict conflict)
    : FConflict(conflict)
{
    // One held file makes the whole move a held one: with the highlighting file open and the
    // schedule closed, an existing schedule file is still written to the new folder.
    FHeld = std::any_of(files.begin(), files.end(), [](const auto &file) { return file->FileOpen(); });
    for (const auto &file : files) {
        TPlannedFile &planned = FFiles.emplace_back();
        planned.File = file.get();
        planned.OldName = file->FileName();
        planned.NewName = newFolder + file->BaseName();
        planned.OldExists = !planned.OldName.isEmpty() && QFileInfo::exists(planned.OldName);
        planned.NewExists = QFileInfo::exists(planned.NewName);
        // The order of the tests matters, as the same file must be ruled out before anything may
        // overwrite it. Example: files are held, the choice is UseExisting and the new folder has
        // only a highlighting file. That file gets Load, while the schedule gets Write if its old
        // file exists and Rename if not. Raising here is harmless because nothing on disk has
        // changed yet.
        if (SameFile(planned.OldName, planned.NewName))
            planned.Step = TMoveStep::Keep;
        else if (!FHeld)
            planned.Step = planned.NewExists ? TMoveStep::Load : TMoveStep::Rename;
        else if (planned.NewExists && conflict == TLXDataFileConflict::None)
            throw Exception(QStringLiteral("The new location already holds the file \"%1\".").arg(planned.NewName));
        else if (conflict == TLXDataFileConflict::Overwrite)
            planned.Step = TMoveStep::Write;
        else if (planned.NewExists)
            planned.Step = TMoveStep::Load;
        else
            planned.Step = planned.OldExists ? TMoveStep::Write : TMoveStep::Rename;
    }
}

TDataFileMove::~TDataFileMove()
{
    if (FTaken)
        return;
    // Undoes the steps backwards. For each file the handle is released and the placed file removed
    // first, so that the name is free when the trashed file comes back to it.
    for (auto each = FFiles.rbegin(); each != FFiles.rend(); ++each) {
        if (each->IsPlaced) {
            each->Placed.Reset();
            QFile::remove(each->NewName);
        }
        each->Staged.reset();
        if (!each->Trashed.isEmpty())
            RestoreFromRecycleBin(each->Trashed, each->NewName);
        if (each->Loaded)
            each->File->DropFresh();
    }
}

TLXDataFileMoveResult TDataFileMove::Run()
{
    Stage();
    TrashNewFolderFiles();
    Place();
    Take();
    TLXDataFileMoveResult result;
    // Without a held file Moved stays false, even if a file of the new folder was loaded.
    result.Moved = FHeld && std::any_of(FFiles.begin(), FFiles.end(), [](const TPlannedFile &planned) {
                       return planned.Step == TMoveStep::Write || planned.Step == TMoveStep::Load;
                   });
    // Runs after Take, when the stores no longer use the old files. If nothing was held, the old
    // files stay where they are.
    if (FHeld)
        RemoveOldFiles(result);
    // The notices wait until every store has switched, so a handler never sees a half-finished
    // move.
    for (const TPlannedFile &planned : FFiles)
        if (planned.Step == TMoveStep::Load)
            planned.File->Replaced();
    return result;
}

void TDataFileMove::Stage()
{
    for (TPlannedFile &planned : FFiles) {
        if (planned.Step == TMoveStep::Write) {
            TLXAtomicFileOptions options;
            // Keeps the file open through Commit, which can then return the handle that TakeFile
            // needs.
            options.KeepOpen = true;
            planned.Staged = std::make_unique<TLXAtomicFile>(planned.NewName, options);
            planned.Staged->Write(planned.File->Image());
        } else if (planned.Step == TMoveStep::Load) {
            // Set before the call, so that the destructor also drops a store whose load raised
            // halfway.
            planned.Loaded = true;
            planned.File->LoadFresh(planned.NewName);
        }
    }
}

void TDataFileMove::TrashNewFolderFiles()
{
    for (TPlannedFile &planned : FFiles) {
        if (planned.Step != TMoveStep::Write || !planned.NewExists)
            continue;
        // Trashed receives the place from which the destructor can restore the file. The error
        // code is shown in hexadecimal with at least two digits: 5 gives "05" and 32 gives "20".
        if (const int error = DeleteToRecycleBin(planned.NewName, planned.Trashed); error != 0)
            throw Exception(QStringLiteral("Existing file \"%1\" can't be deleted. Error code %2")
                                .arg(planned.NewName, QString::number(error, 16).toUpper().rightJustified(2, u'0')));
    }
}

void TDataFileMove::Place()
{
    for (TPlannedFile &planned : FFiles)
        if (planned.Step == TMoveStep::Write) {
            // If the second Commit raises, the destructor removes the first file and restores both
            // trashed ones.
            planned.Placed = planned.Staged->Commit();
            planned.IsPlaced = true;
        }
}

void TDataFileMove::Take()
{
    // Set before the first hand-over: from here on the stores own the new files, and the
    // destructor must not delete them.
    FTaken = true;
    for (TPlannedFile &planned : FFiles) {
        switch (planned.Step) {
        case TMoveStep::Write:
            planned.File->TakeFile(planned.NewName, std::move(planned.Placed));
            break;
        case TMoveStep::Load:
            planned.File->TakeFresh();
            break;
        case TMoveStep::Rename:
            planned.File->SetFileName(planned.NewName);
            break;
        case TMoveStep::Keep:
            break;
        }
    }
}

void TDataFileMove::RemoveOldFiles(TLXDataFileMoveResult &result)
{
    for (const TPlannedFile &planned : FFiles) {
        // Keep has to be skipped because its old and new names are the same file, so removing the
        // old one would destroy the data in use.
        if (!planned.OldExists || (planned.Step != TMoveStep::Write && planned.Step != TMoveStep::Load))
            continue;
        // The data in use are already in the new file, so the old copy can go. A failed deletion
        // is reported, not raised, since the move can no longer be undone.
        if (FConflict != TLXDataFileConflict::UseExisting) {
            if (!RetryDeleteFile(planned.OldName))
                result.LeftInPlace.append(planned.OldName);
            continue;
        }
        // The data the user chose not to keep are never deleted for good: the trash, else a name beside them.
        if (DeleteToRecycleBin(planned.OldName) == 0)
            continue;
        try {
            result.SetAside.append(SetAsideFile(planned.OldName, QStringLiteral(".old")));
        } catch (const Exception &) {
            result.LeftInPlace.append(planned.OldName);
        }
    }
}

} // namespace

TLXHeldDataFiles ProgramDataFiles()
{
    TLXHeldDataFiles files;
    // The wrapper holds a reference, so the list must not outlive the highlighter.
    if (GlobalBibleHighlighter)
        files.push_back(std::make_unique<THighlighterDataFile>(*GlobalBibleHighlighter));
    files.push_back(std::make_unique<TScheduleDataFile>());
    return files;
}

bool DataFilesConflict(const TLXHeldDataFiles &files, const QString &newFolder)
{
    if (std::none_of(files.begin(), files.end(), [](const auto &file) { return file->FileOpen(); }))
        return false;
    return std::any_of(files.begin(), files.end(), [&](const auto &file) {
        const QString newName = newFolder + file->BaseName();
        // Choosing the folder already in use is no conflict, as the file found there is the
        // program's own.
        return QFileInfo::exists(newName) && !SameFile(file->FileName(), newName);
    });
}

TLXDataFileMoveResult MoveDataFiles(const TLXHeldDataFiles &files, const QString &newFolder,
                                    TLXDataFileConflict conflict)
{
    TDataFileMove move(files, newFolder, conflict);
    return move.Run();
}
