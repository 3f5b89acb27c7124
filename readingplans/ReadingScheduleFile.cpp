// The schedule file: held with an exclusive flock, loaded whole, saved by replacing it atomically, set aside when
// damaged, and opened at start-up.
#include "platform/LXTryFileAccessRoutines.h"
#include "readingplans/ReadingPlanStream.h"
#include "readingplans/ReadingSchedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Ties a schedule to one file on disk: opens and locks it, reads it whole, replaces it on saving
// and moves a damaged one aside. SetFileHandle() takes the lock that loading and saving rely on,
// and the lock lasts as long as the descriptor in FFileHandle. A load that rejects the content
// sets FRejectedFile, which makes the next save move that file away before writing. Save failures
// go to OnSaveFailure when it is set, while OpenReadingScheduleFile() returns start-up failures as
// text for the user.
QByteArray ReadWholeFile(int handle, const QString &fileName)
{
    const off_t end = ::lseek(handle, 0, SEEK_END);
    if (end < 0)
        throw EOSError(errno, fileName);
    QByteArray image(static_cast<qsizetype>(end), Qt::Uninitialized);
    for (qsizetype done = 0; done < image.size();) {
        const ssize_t got = ::pread(handle, image.data() + done, static_cast<size_t>(image.size() - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes before the end means the file has become shorter, as when 300 of 500
        // bytes arrive. That sets no errno, so EIO is reported instead.
        if (got <= 0)
            throw EOSError(got < 0 ? errno : EIO, fileName);
        done += got;
    }
    return image;
}

} // namespace

void TReadingSchedule::SetFileName(const QString &value)
{
    if (value == FFileName)
        return;
    CloseFile();
    // The mark belongs to the file under the old name; kept, it would make the next save set aside
    // a file that was never rejected.
    FRejectedFile = false;
    FFileName = value;
}

void TReadingSchedule::SetFileHandle()
{
    if (FFileHandle.IsOpen())
        return;
    if (FFileName.isEmpty())
        throw Exception(QStringLiteral("No file name specified."));
    const QString folder = QFileInfo(FFileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Folder \"%1\" does not exist and cannot be created.").arg(folder));
    // Returning without a handle is no error: the first save of a new schedule passes through here
    // before its file exists.
    if (!QFileInfo::exists(FFileName))
        return;
    // Opened for writing even to load, so a missing write permission shows now and not at the
    // first save. O_CLOEXEC keeps programs started from here from inheriting the descriptor and,
    // with it, the lock.
    TLXFileHandle handle(::open(QFile::encodeName(FFileName).constData(), O_RDWR | O_CLOEXEC));
    if (!handle.IsOpen())
        throw EOSError(errno, FFileName);
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the main thread.
    if (::flock(handle.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw Exception(QStringLiteral("The schedule file %1 is in use by another program.").arg(FFileName));
        throw EOSError(errno, FFileName);
    }
    FFileHandle = std::move(handle);
}

// Closing the descriptor also gives up the lock, so another program may take the file from then
// on.
void TReadingSchedule::CloseFile()
{
    FFileHandle.Reset();
}

void TReadingSchedule::LoadFromFile()
{
    if (FFileName.isEmpty())
        throw Exception(QStringLiteral("No file name specified."));
    if (!QFileInfo::exists(FFileName)) {
        CloseFile();
        Clear();
        FRejectedFile = false;
        return;
    }
    // Kept outside the try block: a file that is locked or cannot be opened is not damaged and
    // must not be marked for setting aside.
    SetFileHandle();
    try {
        const QByteArray image = ReadWholeFile(FFileHandle.Get(), FFileName);
        TPlanStreamReader reader(image);
        LoadFromStream(reader);
        FRejectedFile = false;
    } catch (const Exception &) {
        FRejectedFile = true;
        CloseFile();
        throw;
    }
}

QString TReadingSchedule::SetAsideRejectedFile()
{
    if (!FRejectedFile || !QFileInfo::exists(FFileName))
        return {};
    CloseFile();
    const QString setAside = SetAsideDamagedFile(FFileName);
    // Reached only when the rename went well; after a failure the mark stays and the next save
    // tries again.
    FRejectedFile = false;
    return setAside;
}

void TReadingSchedule::TakeFileAndSchedule(TReadingSchedule &other)
{
    // Without this test, clearing other would empty this schedule's own lists.
    if (&other == this)
        return;
    FPlans.swap(other.FPlans);
    FTemplates.swap(other.FTemplates);
    // After the swap, other holds this schedule's former plans, so this frees them and ends the
    // pointers to them.
    other.Clear();
    FFileName = std::exchange(other.FFileName, QString());
    FFileHandle = std::move(other.FFileHandle);
    FRejectedFile = std::exchange(other.FRejectedFile, false);
    FBackupFileName.clear();
}

void TReadingSchedule::TakeFile(const QString &fileName, TLXFileHandle handle)
{
    FFileName = fileName;
    FFileHandle = std::move(handle);
    FRejectedFile = false;
    FBackupFileName.clear();
}

void TReadingSchedule::WriteFile(const QByteArray &image)
{
    // The damaged file is moved first, because the rename in Commit() would otherwise replace it.
    // If moving it raises, nothing has been written and the mark stays set.
    if (FRejectedFile && QFileInfo::exists(FFileName)) {
        CloseFile();
        SetAsideDamagedFile(FFileName);
    }
    FRejectedFile = false;
    // The file is ours alone while it is open: a save first takes the lock that another program may hold.
    SetFileHandle();
    TLXAtomicFileOptions options;
    options.NewFileName = QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral("_new-") +
                          QFileInfo(FFileName).fileName();
    options.KeepOpen = true;
    options.KeepNewFileWhenRenameFails = true;
    TLXAtomicFile file(FFileName, options);
    try {
        file.Write(image);
        // The held handle is replaced only after Commit() has returned, so a failed save keeps the
        // old file and its lock.
        FFileHandle = file.Commit();
    } catch (const EAtomicFileError &error) {
        // Only a failed rename leaves a whole copy behind, for the user to rescue.
        if (error.Step() == TLXAtomicFileStep::Rename)
            FBackupFileName = file.NewFileName();
        throw;
    }
}

void TReadingSchedule::SaveToFile()
{
    FBackupFileName.clear();
    FSaveError.clear();
    try {
        if (FFileName.isEmpty())
            throw Exception(QStringLiteral("No file name specified"));
        // The folder is made only when no file is held (SetFileHandle): a held file whose folder went away, with its
        // device, must fail to save rather than make that folder anew elsewhere.
        WriteFile(StreamImage());
    } catch (const Exception &e) {
        if (!OnSaveFailure)
            throw;
        // Set before the call, so that the handler can read the reason from SaveError().
        FSaveError = FailureReason(e);
        OnSaveFailure(*this);
    }
}

QString OpenReadingScheduleFile(TReadingSchedule &schedule, const QString &folder)
{
    const QString fileName = folder + QString::fromLatin1(ScheduleFileName);
    schedule.SetFileName(fileName);
    if (!QFileInfo::exists(fileName))
        return {};
    // Only the owner's write permission is added, which the read-write open in SetFileHandle()
    // needs.
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::WriteOwner);
    try {
        // Opened apart from loading so that a file in use and a damaged one get different
        // messages; LoadFromFile() then finds the handle already held.
        schedule.SetFileHandle();
    } catch (const Exception &e) {
        // With an empty name, each later SaveToFile() fails before it writes, so the file that
        // could not be opened is not replaced by an empty schedule.
        schedule.SetFileName(QString());
        schedule.Clear();
        return QStringLiteral("The schedule data file cannot be opened. You will not be able to save changes to the "
                              "reading schedule. Check to make sure you have permission to write to the schedule "
                              "file and that another program has not locked the file. \r\n\r\nFile: ") +
               fileName + QStringLiteral("\r\n\r\nError: ") + e.Message();
    }
    try {
        schedule.LoadFromFile();
        return {};
    } catch (const Exception &) {
        schedule.Clear();
        schedule.CloseFile();
    }
    try {
        const QString asideName = schedule.SetAsideRejectedFile();
        return QStringLiteral("The schedule data file appears to be corrupt. To avoid further problems, this file "
                              "has been renamed to \"") +
               asideName + QStringLiteral("\", and the schedule has been cleared.");
    } catch (const Exception &e) {
        // The file stays where it is and is set aside before the next save writes; the user must not be told it
        // was renamed.
        return QStringLiteral("The schedule data file appears to be corrupt, and it could not be renamed: ") +
               e.Message() + QStringLiteral("\r\n\r\nThe schedule has been cleared.");
    }
}
