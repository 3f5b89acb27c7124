// The schedule file: saved whole by an atomic replacement that fails safely at every step, held locked, set aside
// when damaged at start-up, refused when another process holds it, and never left half-written by a killed save.
#include "platform/LXAtomicFile.h"
#include "readingplans/ReadingPlanStream.h"
#include "readingplans/ReadingSchedule.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/readingplans/ScheduleKillSchedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>

namespace {

// Checks how TReadingSchedule keeps its file, using real files in the test's folder. SaveTitled
// writes a small schedule, TitleOnDisk reads the bytes back through a separate schedule, and
// FolderFiles shows whether anything else was left behind. Failures are made in two ways:
// TLXAtomicFileFault makes a chosen step of a save fail inside this process, and a child program
// is killed in the middle of one. A schedule keeps its file locked after a save, so it must be
// closed or destroyed before another one opens the file.
class ScheduleFileTest : public TReadingPlanTest
{
protected:
    QString FileName() const { return Folder.file(QString::fromLatin1(ScheduleFileName)); }

    // A schedule of one plan titled title, saved to the test's file.
    void SaveTitled(TReadingSchedule &schedule, const QString &title)
    {
        // Lets a test call this again on the same schedule: the new plan replaces the old one
        // instead of joining it.
        schedule.Clear();
        schedule.NewPlan(MakePlan(TestTodayDate(), {{{1, 31}}, {{32, 56}}}, title).get())->SetTitle(title);
        schedule.SetFileName(FileName());
        schedule.SaveToFile();
    }

    // The title of the first plan the file holds, read from its bytes (a schedule may still hold the file).
    QString TitleOnDisk()
    {
        const QByteArray bytes = ReadFile(FileName());
        TPlanStreamReader reader(bytes);
        TReadingSchedule read;
        read.LoadFromStream(reader);
        // A file that holds no plans gives an empty string.
        return read.PlanCount() == 0 ? QString() : read.Plan(0)->Title();
    }

    // Hidden files are listed too, so a temporary file left under a dotted name would show up.
    QStringList FolderFiles() const { return QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// Runs the child until it prints its stop line, and returns the process (to be killed) and the last number it printed.
struct TChild
{
    // A QProcess can be neither copied nor moved; the pointer lets TChild be returned by value.
    std::unique_ptr<QProcess> Process;
    // Stays 0 if the child prints no number before it stops.
    int Last = 0;
    // The line that is not a number, such as "held" or "stopped". Empty means that the child ended
    // too early.
    QByteArray StopLine;
};

// Reads the child's output line by line: numbers update Last, and a line of another kind ends the
// wait. The output 1, 2, stopped gives Last 2 and StopLine "stopped". The child is still running
// on return, and the caller has to kill it.
TChild RunChild(const QStringList &arguments)
{
    TChild child;
    child.Process = std::make_unique<QProcess>();
    child.Process->start(QStringLiteral(LECTRIX_SCHEDULE_CHILD), arguments);
    EXPECT_TRUE(child.Process->waitForStarted());
    while (child.StopLine.isEmpty()) {
        // Looks first at lines already received, because waiting for new data could block although
        // a whole line is there. The wait has no time limit; it fails when the child ends.
        if (!child.Process->canReadLine() && !child.Process->waitForReadyRead(-1)) {
            ADD_FAILURE() << "the child ended without stopping: "
                          << child.Process->readAllStandardError().toStdString();
            // StopLine is still empty here, so the caller's ASSERT on it stops the test.
            return child;
        }
        while (child.Process->canReadLine()) {
            const QByteArray line = child.Process->readLine().trimmed();
            bool number = false;
            const int value = line.toInt(&number);
            if (number)
                child.Last = value;
            else
                child.StopLine = line;
        }
    }
    return child;
}

// SIGKILL cannot be caught, so the child gets no chance to tidy up or finish a write.
void Kill(TChild &child)
{
    ::kill(static_cast<pid_t>(child.Process->processId()), SIGKILL);
    // Waits until the process is really gone, and its lock on the file with it.
    EXPECT_TRUE(child.Process->waitForFinished(-1));
    // A normal exit would mean that the child finished by itself and was not stopped where the
    // test wanted.
    EXPECT_EQ(child.Process->exitStatus(), QProcess::CrashExit);
}

// One way for a save to fail: the step that fails, the error code it reports and, for a write, how
// many bytes get through first.
struct TFaultCase
{
    const char *Name;
    TLXAtomicFileStep Step;
    // Matters only for the write step: 0 fails before the first byte, 100 leaves a part of the new
    // file written.
    int64_t BytesBefore;
    int Error;
};

} // namespace

TEST_F(ScheduleFileTest, SavedScheduleLoadsAgainAndTheFileStaysLocked)
{
    TReadingSchedule schedule;
    SaveTitled(schedule, u"Saved"_qs);
    EXPECT_TRUE(schedule.FileOpen());
    EXPECT_TRUE(schedule.BackupFileName().isEmpty());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(FolderFiles(), QStringList{QString::fromLatin1(ScheduleFileName)});
    // The file is the stream image and nothing more, so later tests may compare the two directly.
    EXPECT_EQ(ReadFile(FileName()), schedule.StreamImage());

    TReadingSchedule other;
    other.SetFileName(FileName());
    try {
        // The lock also holds between two schedules of the same process, not only against other
        // programs.
        other.SetFileHandle();
        ADD_FAILURE() << "the held file was opened twice";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"The schedule file %1 is in use by another program."_qs.arg(FileName()));
    }
    // Gives up the lock and leaves the file as it is.
    schedule.CloseFile();
    EXPECT_EQ(TitleOnDisk(), u"Saved"_qs);
}

TEST_F(ScheduleFileTest, AShrunkScheduleGivesAFileOfExactlyItsLength)
{
    TReadingSchedule schedule;
    // The title shrinks from 500 characters to 1, which in UTF-16 is 998 bytes less. A save that
    // wrote over the old file without cutting it would leave a tail, and the comparison with the
    // stream image would fail.
    SaveTitled(schedule, QString(500, u'L'));
    const qint64 before = QFileInfo(FileName()).size();
    SaveTitled(schedule, u"S"_qs);
    EXPECT_LT(QFileInfo(FileName()).size(), before);
    EXPECT_EQ(ReadFile(FileName()), schedule.StreamImage());
}

TEST_F(ScheduleFileTest, AFailureAtEveryStepLeavesTheOldFileAndReportsIt)
{
    const TFaultCase cases[] = {
        {"Create", TLXAtomicFileStep::Create, 0, EACCES},     {"WriteNothing", TLXAtomicFileStep::Write, 0, ENOSPC},
        {"WriteHalf", TLXAtomicFileStep::Write, 100, ENOSPC}, {"Sync", TLXAtomicFileStep::Sync, 0, EIO},
        {"Rename", TLXAtomicFileStep::Rename, 0, EXDEV},
    };
    for (const TFaultCase &fault : cases) {
        SCOPED_TRACE(fault.Name);
        TReadingSchedule schedule;
        SaveTitled(schedule, u"Old"_qs);
        // Changes memory only; the file still says "Old" until a save succeeds.
        schedule.Plan(0)->SetTitle(u"New"_qs);
        int failures = 0;
        QString backupInHandler;
        schedule.OnSaveFailure = [&](TReadingSchedule &sender) {
            EXPECT_EQ(&sender, &schedule);
            ++failures;
            // Read inside the handler, because the backup's name must already be known when the
            // user is told of the failure.
            backupInHandler = sender.BackupFileName();
        };
        {
            // The fault lasts as long as this object, so the inner block turns it off before the
            // checks that follow.
            const TLXAtomicFileFault injected(fault.Step, fault.Error, FileName(), fault.BytesBefore);
            schedule.SaveToFile();
        }
        // With a handler set, SaveToFile reports the failure once and does not throw.
        EXPECT_EQ(failures, 1);
        // A failed save does not undo the change in memory, so the user can try again.
        EXPECT_EQ(schedule.Plan(0)->Title(), u"New"_qs);
        schedule.CloseFile();
        EXPECT_EQ(TitleOnDisk(), u"Old"_qs);
        if (fault.Step == TLXAtomicFileStep::Rename) {
            // Only a failed rename leaves a whole copy of the new schedule for the user to rescue.
            ASSERT_FALSE(backupInHandler.isEmpty());
            EXPECT_TRUE(QFileInfo(backupInHandler).fileName().endsWith(u"_new-Schedule.lx7schedule"_qs));
            EXPECT_EQ(QFileInfo(backupInHandler).absolutePath(), QFileInfo(FileName()).absolutePath());
            EXPECT_EQ(ReadFile(backupInHandler), schedule.StreamImage());
            // Removed so that the folder check below is the same for every step.
            QFile::remove(backupInHandler);
        } else {
            EXPECT_TRUE(backupInHandler.isEmpty());
        }
        // Whatever the step, no partly written file is left beside the old one.
        EXPECT_EQ(FolderFiles(), QStringList{QString::fromLatin1(ScheduleFileName)});

        // Without a handler the failure reaches the caller.
        schedule.OnSaveFailure = nullptr;
        const TLXAtomicFileFault again(fault.Step, fault.Error, FileName(), fault.BytesBefore);
        EXPECT_THROW(schedule.SaveToFile(), EAtomicFileError);
        // The second failure at the rename leaves a copy as well, which must not be there in the
        // next pass.
        if (!schedule.BackupFileName().isEmpty())
            QFile::remove(schedule.BackupFileName());
    }
}

TEST_F(ScheduleFileTest, SavingWithoutAFileOrFolderFails)
{
    TReadingSchedule schedule;
    QStringList messages;
    schedule.OnSaveFailure = [&messages](TReadingSchedule &) {
        try {
            // The handler is called while the failure is being handled, so a bare throw raises
            // that same exception again. Outside a handler's catch it would end the program.
            throw;
        } catch (const Exception &e) {
            messages << e.Message();
        }
    };
    schedule.SaveToFile();
    // A plain file where the folder should be.
    const QString blocker = Folder.write(u"blocker"_qs, "x");
    // The folder part of the name is an ordinary file, so the folder can be neither found nor
    // made.
    schedule.SetFileName(blocker + u"/Schedule.lx7schedule"_qs);
    schedule.SaveToFile();
    EXPECT_EQ(messages, (QStringList{u"No file name specified"_qs,
                                     u"Folder \"%1\" does not exist and cannot be created."_qs.arg(blocker)}));
    TReadingSchedule noName;
    try {
        noName.SetFileHandle();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        // This text ends with a full stop, while the one from SaveToFile above has none; the two
        // are checked as they are.
        EXPECT_EQ(e.Message(), u"No file name specified."_qs);
    }
}

TEST_F(ScheduleFileTest, AHeldFileWhoseFolderWentAwayIsNotSavedElsewhere)
{
    // As when the device that holds the folder is removed: the save fails and the folder is not made again.
    const QString folder = Folder.file(u"device"_qs);
    TReadingSchedule schedule;
    schedule.NewPlan(MakePlan(0, {{{1, 5}}}, u"Plan"_qs).get());
    schedule.SetFileName(folder + u"/Schedule.lx7schedule"_qs);
    // The folder does not exist yet and this first save makes it. That is allowed here, but not
    // once the file is held.
    schedule.SaveToFile();
    ASSERT_TRUE(schedule.FileOpen());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    int failures = 0;
    schedule.OnSaveFailure = [&failures](TReadingSchedule &) { ++failures; };
    schedule.SaveToFile();
    EXPECT_EQ(failures, 1);
    // With the folder gone there is no place for a rescue copy, so none is named.
    EXPECT_TRUE(schedule.BackupFileName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ScheduleFileTest, StartUpWithoutAFileCreatesNothingUntilTheFirstSave)
{
    TReadingSchedule schedule;
    // An empty string means success, and a missing file counts as one. The folder is passed with
    // its closing slash.
    EXPECT_EQ(OpenReadingScheduleFile(schedule, Folder.path() + u'/'), QString());
    EXPECT_EQ(schedule.FileName(), FileName());
    EXPECT_FALSE(QFileInfo::exists(FileName()));
    schedule.NewPlan(MakePlan(0, {{{1, 5}}}, u"First"_qs).get());
    // A plan without days holds nothing and is left out, so the file stays readable.
    schedule.NewPlan()->SetTitle(u"Empty"_qs);
    schedule.SaveToFile();
    EXPECT_EQ(TitleOnDisk(), u"First"_qs);
    TReadingSchedule read;
    const QByteArray bytes = ReadFile(FileName());
    TPlanStreamReader reader(bytes);
    read.LoadFromStream(reader);
    // Two plans were in memory, but the one without days was not written.
    EXPECT_EQ(read.PlanCount(), 1);
}

TEST_F(ScheduleFileTest, StartUpLoadsTheFileAndHoldsIt)
{
    {
        // The block ends the writer and its lock, so the schedule below can open the file.
        TReadingSchedule writer;
        SaveTitled(writer, u"Kept"_qs);
    }
    // Makes the file read-only, which opening it at start-up has to overcome.
    QFile::setPermissions(FileName(), QFileDevice::ReadOwner);
    TReadingSchedule schedule;
    EXPECT_EQ(OpenReadingScheduleFile(schedule, Folder.path() + u'/'), QString());
    ASSERT_EQ(schedule.PlanCount(), 1);
    EXPECT_EQ(schedule.Plan(0)->Title(), u"Kept"_qs);
    EXPECT_TRUE(schedule.FileOpen());
    // The read-only attribute was taken off.
    EXPECT_TRUE(QFileInfo(FileName()).isWritable());
}

TEST_F(ScheduleFileTest, ADamagedFileAtStartUpIsSetAsideBesideAnOlderOne)
{
    // The plain ".corrupt" name is taken, so the damaged file must go to ".corrupt1" and leave the
    // older one untouched.
    Folder.write(QString::fromLatin1(ScheduleFileName) + u".corrupt"_qs, "older");
    Folder.write(QString::fromLatin1(ScheduleFileName), "not a schedule");
    TReadingSchedule schedule;
    // A plan already in memory shows that the schedule is cleared and not merely left unfilled.
    schedule.NewPlan(MakePlan(0, {{{1, 5}}}, u"Before"_qs).get());
    const QString message = OpenReadingScheduleFile(schedule, Folder.path() + u'/');
    EXPECT_EQ(message, u"The schedule data file appears to be corrupt. To avoid further problems, this file has been "
                       "renamed to \"%1.corrupt1\", and the schedule has been cleared."_qs.arg(FileName()));
    EXPECT_EQ(schedule.PlanCount(), 0);
    EXPECT_FALSE(schedule.FileOpen());
    EXPECT_EQ(ReadFile(FileName() + u".corrupt"_qs), QByteArray("older"));
    EXPECT_EQ(ReadFile(FileName() + u".corrupt1"_qs), QByteArray("not a schedule"));
    EXPECT_FALSE(QFileInfo::exists(FileName()));
    schedule.NewPlan(MakePlan(0, {{{1, 5}}}, u"After"_qs).get());
    // The file is not open after the damage, but its name is still set, so an ordinary save makes
    // a new one.
    schedule.SaveToFile();
    EXPECT_EQ(TitleOnDisk(), u"After"_qs);
}

TEST_F(ScheduleFileTest, ADamagedFileLoadedLaterIsSetAsideBeforeTheNextSave)
{
    // The length is given because the last byte is zero; taken as a C string, the data would lose
    // it.
    Folder.write(QString::fromLatin1(ScheduleFileName), QByteArray("\x02\x41\x00", 3));
    TReadingSchedule schedule;
    schedule.NewPlan(MakePlan(0, {{{1, 5}}}, u"In memory"_qs).get());
    schedule.SetFileName(FileName());
    // Here the load throws and leaves the plans in memory alone, unlike start-up, which clears
    // them. The file itself is moved only by the save below.
    EXPECT_THROW(schedule.LoadFromFile(), Exception);
    EXPECT_EQ(schedule.Plan(0)->Title(), u"In memory"_qs);
    schedule.SaveToFile();
    EXPECT_EQ(ReadFile(FileName() + u".corrupt"_qs), QByteArray("\x02\x41\x00", 3));
    EXPECT_EQ(TitleOnDisk(), u"In memory"_qs);
}

TEST_F(ScheduleFileTest, AFileLockedByAnotherProcessCannotBeOpenedAtStartUp)
{
    {
        TReadingSchedule writer;
        SaveTitled(writer, u"Locked"_qs);
    }
    // RunChild returns only after the child has printed its line, so the lock is in place before
    // this process tries to open the file.
    TChild holder = RunChild({u"hold"_qs, FileName()});
    ASSERT_EQ(holder.StopLine, QByteArray("held"));
    TReadingSchedule schedule;
    schedule.NewPlan();
    const QString message = OpenReadingScheduleFile(schedule, Folder.path() + u'/');
    // Only the beginning is compared, because the text after "Error: " depends on the system.
    EXPECT_TRUE(message.startsWith(u"The schedule data file cannot be opened. You will not be able to save changes to "
                                   "the reading schedule. Check to make sure you have permission to write to the "
                                   "schedule file and that another program has not locked the file. \r\n\r\nFile: "_qs +
                                   FileName() + u"\r\n\r\nError: "_qs))
        << message.toStdString();
    // With no name left, a later save fails instead of touching the file that the other program
    // holds.
    EXPECT_TRUE(schedule.FileName().isEmpty());
    EXPECT_EQ(schedule.PlanCount(), 0);
    Kill(holder);
    EXPECT_EQ(TitleOnDisk(), u"Locked"_qs);
}

namespace {

struct TKillCase
{
    const char *Name;
    // Saves the child completes before the one it stops in; without Step it stops after them.
    int Saves;
    // The step of the next save at which the child stops, or null to stop between saves.
    const char *Step;
    int64_t BytesBefore;
};

// GoogleTest calls this to name the case in its messages. It is found through the type of its
// argument, so it has to stay in the same namespace as TKillCase.
void PrintTo(const TKillCase &killCase, std::ostream *out)
{
    *out << killCase.Name;
}

// OneByteWritten, for example, completes two saves and stops in the third after one byte, so the
// second must be the one on disk. FirstSaveBeforeRename stops before any file has ever had the
// schedule's name.
const TKillCase KillCases[] = {
    {"AfterCompletedSaves", 2, nullptr, 0}, {"NewFileCreated", 1, "create", 0},
    {"NothingWritten", 1, "write", 0},      {"OneByteWritten", 2, "write", 1},
    {"HalfWritten", 1, "write", 10000},     {"BeforeSync", 3, "sync", 0},
    {"BeforeRename", 1, "rename", 0},       {"FirstSaveBeforeRename", 0, "rename", 0},
};

class ScheduleKillTest : public ScheduleFileTest, public ::testing::WithParamInterface<TKillCase>
{
};

} // namespace

TEST_P(ScheduleKillTest, LeavesTheOldOrTheNewSchedule)
{
    const TKillCase &killCase = GetParam();
    if (killCase.Saves == 0 && killCase.Step != nullptr) {
        // Nothing saved yet: the first save is killed before its file exists under the schedule's name.
    } else {
        TReadingSchedule first;
        // Generation 0 is the old schedule that the child starts from. The block then ends and
        // gives up the lock, which the child needs.
        FillKillTestSchedule(first, 0);
        first.SetFileName(FileName());
        first.SaveToFile();
    }
    QStringList arguments{u"save"_qs, FileName(), QString::number(killCase.Saves)};
    // Without a step the child gets three arguments only and stops after its last whole save.
    if (killCase.Step)
        arguments << QString::fromLatin1(killCase.Step) << QString::number(killCase.BytesBefore);
    TChild child = RunChild(arguments);
    ASSERT_EQ(child.StopLine, QByteArray("stopped"));
    // The child must have stopped in the intended save and not in an earlier or later one.
    EXPECT_EQ(child.Last, killCase.Saves);
    Kill(child);

    TReadingSchedule schedule;
    schedule.SetFileName(FileName());
    if (killCase.Saves == 0 && killCase.Step != nullptr) {
        // The new file takes the schedule's name only by the rename, so a first save killed before
        // that leaves nothing under it.
        EXPECT_FALSE(QFileInfo::exists(FileName()));
    } else {
        ASSERT_NO_THROW(schedule.LoadFromFile());
        // The interrupted save would have been generation Last + 1. As every stop comes before its
        // rename, the file must still hold Last, whole and readable.
        EXPECT_EQ(KillTestGeneration(schedule), child.Last);
    }
    // The killed process's lock went with it: the schedule saves again.
    FillKillTestSchedule(schedule, child.Last + 1);
    schedule.SaveToFile();
    // Closed so that the schedule below can open the file and show what was really written.
    schedule.CloseFile();
    TReadingSchedule again;
    again.SetFileName(FileName());
    again.LoadFromFile();
    EXPECT_EQ(KillTestGeneration(again), child.Last + 1);
}

// Uses the case names instead of numbers in the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(EveryMoment, ScheduleKillTest, ::testing::ValuesIn(KillCases),
                         [](const ::testing::TestParamInfo<TKillCase> &caseInfo) { return caseInfo.param.Name; });
