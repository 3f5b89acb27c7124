// Hand-made library modules for tests, written by the program's own module builder.
#pragma once

#include "engine/bible/LX5BibleFormat.h"
#include "library/ModuleBuildProcs.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What to build; the defaults make an official version-5 book without stemmed hashes.
struct TLibraryFixture
{
    bool IsCommentary = false;
    TLXBuildEntryList Entries;
    QString Title = QStringLiteral("Fixture Book");
    QString ShortTitle = QStringLiteral("FIXB");
    QString InternalID = QStringLiteral("FIXB");
    QString AuthorDetail = QStringLiteral("Made for the tests.");
    bool SortEntries = true;
    uint32_t Seed = LXModuleHashStartOfficial;
    int MinMajorVersion = 5;
    bool WriteStemmedHashes = false;
    bool SplitVrlRangesByChapter = false;
};

// An entry whose text is the given lines (each gets CR LF when stored); no lines at all: an entry without text.
TLXBuildEntry FixtureEntry(const QString &title, const QStringList &lines);
TLXBuildEntry FixtureEntryWithoutText(const QString &title);

// The file image, built against the English test Bible (fixed versification, names "Genesis"/"Gen" ...), reporting
// to progress when one is given.
QByteArray BuildLibraryFixture(const TLibraryFixture &fixture, QStringList *log = nullptr,
                               ILXBuildProgress *progress = nullptr);
// Writes the image into the folder and returns the file's full path.
QString WriteLibraryFixture(const TTestFolder &folder, const TLibraryFixture &fixture, const QString &name);

class TSearchResultStore;

// Searches every node of the store on another thread, one node at a time when this thread allows it, and returns
// the store's ResultCount as this thread read it before the first node and after each node.
std::vector<int32_t> SearchNodesWatchingTheCount(TSearchResultStore &store);
