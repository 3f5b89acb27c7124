// Hand-made library modules for tests.
#include "tests/support/LibraryFixture.h"

#include "library/LibrarySearchResultStore.h"
#include "tests/support/VerseRefTestBible.h"

#include <QMutex>
#include <QWaitCondition>

#include <thread>

// Passes fixture settings to the program's module builder and returns or writes the resulting
// image. It also has a helper that runs a store's searches on a second thread in lockstep with the
// caller.
TLXBuildEntry FixtureEntry(const QString &title, const QStringList &lines)
{
    return {title, lines};
}

TLXBuildEntry FixtureEntryWithoutText(const QString &title)
{
    // nullopt marks an entry without text, which is distinct from an empty list of lines.
    return {title, std::nullopt};
}

QByteArray BuildLibraryFixture(const TLibraryFixture &fixture, QStringList *log, ILXBuildProgress *progress)
{
    QByteArray image;
    BuildResourceModule(log, {}, fixture.IsCommentary, fixture.Entries, fixture.Title, fixture.ShortTitle,
                        fixture.InternalID, fixture.AuthorDetail, fixture.SortEntries, fixture.Seed, image,
                        EnglishTestBible(), progress, fixture.MinMajorVersion, fixture.WriteStemmedHashes,
                        fixture.SplitVrlRangesByChapter);
    return image;
}

QString WriteLibraryFixture(const TTestFolder &folder, const TLibraryFixture &fixture, const QString &name)
{
    return folder.write(name, BuildLibraryFixture(fixture));
}

// The threads take turns through two counters: permitted lets the search thread start node i, and
// done tells this thread that it has finished. The result has Count() + 1 values.
std::vector<int32_t> SearchNodesWatchingTheCount(TSearchResultStore &store)
{
    QMutex lock;
    QWaitCondition changed;
    int permitted = -1, done = -1;
    std::thread search([&] {
        for (int i = 0; i < store.Count(); ++i) {
            {
                QMutexLocker locker(&lock);
                // The loop rechecks the counter, so an early or spurious wake-up does no harm.
                while (permitted < i)
                    changed.wait(&lock);
            }
            // Runs with the mutex released; only the counters are guarded by it.
            store.ExecuteSearch(i, {}, true);
            QMutexLocker locker(&lock);
            done = i;
            changed.wakeAll();
        }
    });
    std::vector<int32_t> seen{store.ResultCount()};
    for (int i = 0; i < store.Count(); ++i) {
        QMutexLocker locker(&lock);
        permitted = i;
        changed.wakeAll();
        while (done < i)
            changed.wait(&lock);
        // The search thread is idle here, as the next node is not yet permitted.
        seen.push_back(store.ResultCount());
    }
    search.join();
    return seen;
}
