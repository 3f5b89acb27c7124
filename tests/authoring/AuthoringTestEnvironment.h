// Shared by the authoring tests: the default library's KJV as the reference Bible, user modules built for one test
// in its folder, a recording progress sink, and golden files under tests/data/authoring.
#pragma once

#include "authoring/LXMaintenanceWorker.h"
#include "library/LXCommentaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class TLXBibleModule;

// The default library's KJV, opened once; null when the library was not built.
TLXBibleModule *AuthoringKJV();

// Each test starts with the KJV as ReferenceBible and the only open Bible, the settings at their defaults, no other
// module open; everything is put back afterwards. A missing default library fails the test.
class TAuthoringTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TLXBibleModule &KJV() const { return *AuthoringKJV(); }
    // A writable user commentary or book built from entries (commentary titles are readable references that the
    // builder finds the verse of), file name short title + ".lx5cmty" / ".lx5book" in the test's folder.
    TLXCommentaryModule *UserCommentary(const TLXBuildEntryList &entries, const QString &shortTitle = "UCMT",
                                        const QString &title = "User Notes");
    TLXDictionaryModule *UserBook(const TLXBuildEntryList &entries, const QString &shortTitle = "UBOOK",
                                  const QString &title = "User Book");
    // The module's asset folder (made), with a trailing "/".
    QString MakeAssetFolder(const TLXDictionaryModule &module) const;
    // Drops a module made by UserCommentary or UserBook (its file stays).
    void Close(const TLXDictionaryModule *module);

    TTestFolder Folder;

private:
    std::vector<std::unique_ptr<TLXDictionaryModule>> FOwned;
};

// One entry with its text as one line.
TLXBuildEntry Entry(const QString &title, const QString &text);

// The default library must be there: fails in CI, skips elsewhere.
#define REQUIRE_KJV()                                                                                                  \
    if (AuthoringKJV() == nullptr) {                                                                                   \
        if (qEnvironmentVariable("CI") == u"true")                                                                     \
            FAIL() << "the default library is missing";                                                                \
        else                                                                                                           \
            GTEST_SKIP() << "the default library is missing";                                                          \
    }

// A progress sink that records what it is told; a test may block the worker in SetPosition.
class TRecordingProgress : public IMaintenanceProgress
{
public:
    void BeginStep(const QString &label, int maximum) override;
    void BeginMarqueeStep(const QString &label) override;
    void SetPosition(int position) override;
    void SetCancellable(bool cancellable) override;

    QStringList Calls() const;
    // Runs on the worker's thread at every SetPosition.
    std::function<void(int)> OnPosition;

private:
    mutable QMutex FLock;
    QStringList FCalls;
};

// Compares bytes with tests/data/authoring/NAME; with LECTRIX_UPDATE_GOLDEN=1 the file is written instead.
::testing::AssertionResult MatchesGoldenFile(const QString &name, const QByteArray &actual);

// The bytes of a tiny PNG picture (w x h, one colour).
QByteArray PngBytes(int width = 2, int height = 2);
