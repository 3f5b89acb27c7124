// Hand-made library modules for tests.
#include "tests/support/LibraryFixture.h"

#include "library/LibrarySearchResultStore.h"
#include "tests/support/VerseRefTestBible.h"

#include <QMutex>
#include <QWaitCondition>

#include <thread>

TLXBuildEntry FixtureEntry(const QString &Title, const QStringList &Lines)
{
    return {Title, Lines};
}

TLXBuildEntry FixtureEntryWithoutText(const QString &Title)
{
    return {Title, std::nullopt};
}

QByteArray BuildLibraryFixture(const TLibraryFixture &Fixture, QStringList *Log, ILXBuildProgress *Progress)
{
    QByteArray image;
    BuildResourceModule(Log, {}, Fixture.IsCommentary, Fixture.Entries, Fixture.Title, Fixture.ShortTitle,
                        Fixture.InternalID, Fixture.AuthorDetail, Fixture.SortEntries, Fixture.Seed, image,
                        EnglishTestBible(), Progress, Fixture.MinMajorVersion, Fixture.WriteStemmedHashes,
                        Fixture.SplitVrlRangesByChapter);
    return image;
}

QString WriteLibraryFixture(const TTestFolder &Folder, const TLibraryFixture &Fixture, const QString &Name)
{
    return Folder.write(Name, BuildLibraryFixture(Fixture));
}

std::vector<int32_t> SearchNodesWatchingTheCount(TSearchResultStore &Store)
{
    QMutex lock;
    QWaitCondition changed;
    int permitted = -1, done = -1;
    std::thread search([&] {
        for (int i = 0; i < Store.Count(); ++i) {
            {
                QMutexLocker locker(&lock);
                while (permitted < i)
                    changed.wait(&lock);
            }
            Store.ExecuteSearch(i, {}, true);
            QMutexLocker locker(&lock);
            done = i;
            changed.wakeAll();
        }
    });
    std::vector<int32_t> seen{Store.ResultCount()};
    for (int i = 0; i < Store.Count(); ++i) {
        QMutexLocker locker(&lock);
        permitted = i;
        changed.wakeAll();
        while (done < i)
            changed.wait(&lock);
        seen.push_back(Store.ResultCount());
    }
    search.join();
    return seen;
}
