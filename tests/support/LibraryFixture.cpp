// Hand-made library modules for tests.
#include "tests/support/LibraryFixture.h"

#include "tests/support/VerseRefTestBible.h"

TLXBuildEntry FixtureEntry(const QString &Title, const QStringList &Lines)
{
    return {Title, Lines};
}

TLXBuildEntry FixtureEntryWithoutText(const QString &Title)
{
    return {Title, std::nullopt};
}

QByteArray BuildLibraryFixture(const TLibraryFixture &Fixture, QStringList *Log)
{
    QByteArray image;
    BuildResourceModule(Log, {}, Fixture.IsCommentary, Fixture.Entries, Fixture.Title, Fixture.ShortTitle,
                        Fixture.InternalID, Fixture.AuthorDetail, Fixture.SortEntries, Fixture.Seed, image,
                        EnglishTestBible(), nullptr, Fixture.MinMajorVersion, Fixture.WriteStemmedHashes,
                        Fixture.SplitVrlRangesByChapter);
    return image;
}

QString WriteLibraryFixture(const TTestFolder &Folder, const TLibraryFixture &Fixture, const QString &Name)
{
    return Folder.write(Name, BuildLibraryFixture(Fixture));
}
