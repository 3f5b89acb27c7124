// The desktop rescue of files that could not be saved: free numbered names, the move and the file manager request.
#include "shell/LXDesktopRescue.h"
#include "uikit/LXFileManager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The desktop's handler for folders that cannot open them, for one test: QDesktopServices calls a method that the
// object does not have.
class TNoFolderHandler
{
public:
    // The handler is registered for the whole process and points at FObject, so it must be removed
    // again before this object goes.
    TNoFolderHandler() { QDesktopServices::setUrlHandler(QStringLiteral("file"), &FObject, "NoSuchMethod"); }
    ~TNoFolderHandler() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // A copy would remove the registration in its own destructor while the first object still
    // relies on it.
    TNoFolderHandler(const TNoFolderHandler &) = delete;
    TNoFolderHandler &operator=(const TNoFolderHandler &) = delete;

private:
    // Destroyed only after the destructor body has unregistered it, so the registration never
    // points at a dead object.
    QObject FObject;
};

// Redirects the desktop to a temporary folder and records file manager requests, so that no test
// touches the real desktop or opens a window.
class DesktopRescueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Desktop.isValid() && Work.isValid());
        SetDesktopFolderForTesting(Desktop.path());
        // The hook captures this fixture, so the previous one is kept and TearDown must put it
        // back before the fixture is destroyed.
        PreviousHook = SetFileManagerHook([this](TFileManagerShow show, const QString &path) {
            Shown.append({show, path});
        });
    }
    void TearDown() override
    {
        SetFileManagerHook(PreviousHook);
        SetDesktopFolderForTesting(QString());
    }

    // The file is closed when the function returns, so the bytes are on disk before the caller
    // moves it.
    QString WriteWorkFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(Work.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The marker text tells a file that cannot be opened from one that is merely empty.
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir Desktop;
    QTemporaryDir Work;
    TFileManagerHook PreviousHook;
    QList<std::pair<TFileManagerShow, QString>> Shown;
};

TEST_F(DesktopRescueTest, ThreeRescuesOfOneNameAreNumberedAndShownSelected)
{
    // The first copy keeps the plain name and counting starts at 2, so there is no "x(1)".
    const QStringList expected = {QStringLiteral("x.lx5cmty"), QStringLiteral("x(2).lx5cmty"),
                                  QStringLiteral("x(3).lx5cmty")};
    for (int i = 0; i < 3; ++i) {
        // Each round has its own content, so a later rescue that overwrote an earlier copy would
        // be noticed.
        const QByteArray content = "copy " + QByteArray::number(i);
        const QString source = WriteWorkFile(QStringLiteral("new-%1").arg(i), content);
        const TRescuedFile rescued = RescueFileToDesktop(source, QStringLiteral("x.lx5cmty"));
        EXPECT_EQ(rescued.Path, Desktop.path() + QLatin1Char('/') + expected[i]);
        EXPECT_TRUE(rescued.Shown);
        EXPECT_EQ(Read(rescued.Path), content) << "the earlier copies are never replaced";
        // The rescue moves the file and does not leave a second copy at the source.
        EXPECT_FALSE(QFile::exists(source));
    }
    ASSERT_EQ(Shown.size(), 3);
    EXPECT_EQ(Shown.last().first, TFileManagerShow::Item);
    EXPECT_TRUE(Shown.last().second.endsWith(QStringLiteral("x(3).lx5cmty")));
}

TEST_F(DesktopRescueTest, FreeNamesTable)
{
    const QString folder = Desktop.path() + QLatin1Char('/');
    // The unnamed QFile closes at the end of the statement and leaves an empty file that occupies
    // the name.
    QFile(folder + QStringLiteral("Schedule.lx7schedule")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("README")).open(QIODevice::WriteOnly);
    // The target is never created. QFile::exists follows links and reports false here, so a check
    // by that call alone would take the name for free.
    QFile::link(folder + QStringLiteral("nowhere"), folder + QStringLiteral("link.txt"));
    const struct
    {
        const char *name;
        // The number goes before the extension, or at the end when there is none.
        const char *free;
    } cases[] = {
        {"Highlighting.lx6hilite", "Highlighting.lx6hilite"},
        {"Schedule.lx7schedule", "Schedule(2).lx7schedule"},
        {"README", "README(2)"},
        {"link.txt", "link(2).txt"}, // a dangling link still takes its name
    };
    for (const auto &c : cases)
        EXPECT_EQ(FreeRescueFileName(Desktop.path(), QString::fromUtf8(c.name)), folder + QString::fromUtf8(c.free))
            << c.name;
}

TEST_F(DesktopRescueTest, AFailedMoveLeavesTheFileWhereItWasAndShowsIt)
{
    const QString missing = Work.filePath(QStringLiteral("gone.lx5cmty"));
    const TRescuedFile rescued = RescueFileToDesktop(missing, QStringLiteral("gone.lx5cmty"));
    // On failure the returned path is the source, so a message built from it still names the place
    // where the data would be.
    EXPECT_EQ(rescued.Path, missing);
    EXPECT_FALSE(rescued.Shown);
    // No empty or partial file may stay behind on the desktop.
    EXPECT_TRUE(QDir(Desktop.path()).isEmpty());
    ASSERT_EQ(Shown.size(), 0) << "nothing to show for a path that names no file";
}

// A desktop without a file manager (no service on the bus, no handler for folders): the copy is written and the
// message does not claim a window that never opened.
TEST_F(DesktopRescueTest, WithoutAFileManagerTheMessageSaysOnlyWhereTheCopyIs)
{
    // Switches the recording off, so the request takes the real route, which the next two lines
    // block.
    SetFileManagerHook(nullptr);
    // No socket exists at this path, so connecting to the bus fails.
    SetFileManagerBusForTesting(QStringLiteral("unix:path=") + Work.filePath(QStringLiteral("no-bus")));
    TNoFolderHandler noHandler;
    const QString file = Work.filePath(QStringLiteral("Schedule.lx7schedule"));
    const QString message = RescueUnsavedData(
        "changed", file, QStringLiteral("No space left on device"),
        {QStringLiteral("reading schedule"), QStringLiteral("schedule"), QStringLiteral("Schedule.lx7schedule")});
    SetFileManagerBusForTesting(QString());
    const QString copy = Desktop.path() + QStringLiteral("/Schedule.lx7schedule");
    EXPECT_EQ(Read(copy), QByteArray("changed"));
    EXPECT_TRUE(message.contains(QStringLiteral("has been saved on your desktop. Keep it"))) << qPrintable(message);
    EXPECT_FALSE(message.contains(QStringLiteral("file manager"))) << qPrintable(message);
    EXPECT_TRUE(message.endsWith(QDir::toNativeSeparators(copy)));
    // This moves the copy itself to a new name, so it has to come after the checks that read it.
    EXPECT_FALSE(RescueFileToDesktop(copy, QStringLiteral("again.lx7schedule")).Shown);
    // The same path is passed both times; the flag alone decides whether the sentence speaks of a
    // window.
    EXPECT_EQ(RescuedBackupSentence(QStringLiteral("schedule file"), {copy, false}),
              QStringLiteral("A backup of your schedule file has been kept for you."));
    EXPECT_EQ(RescuedBackupSentence(QStringLiteral("schedule file"), {copy, true}),
              QStringLiteral("A backup of your schedule file has been opened in a file manager window."));
}

} // namespace
