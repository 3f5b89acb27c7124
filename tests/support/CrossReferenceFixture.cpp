// A cross-reference commentary for tests.
#include "tests/support/CrossReferenceFixture.h"

QStringList CrossReferenceEntryLines(const TCrossReferenceFixtureEntry &Entry)
{
    QStringList lines;
    for (const auto &[phrase, references] : Entry.Phrases)
        lines.append(QStringLiteral("<p class=\"LXeTSKphrase\"><b>%1</b> %2</p>").arg(phrase, references));
    if (!Entry.General.isEmpty()) {
        lines.append(QStringLiteral("<p class=\"LXeTSKxrefs\">General references:"));
        lines.append(Entry.General + QStringLiteral("</p>"));
    }
    if (!Entry.Reciprocal.isEmpty())
        lines.append(QStringLiteral("<p class=\"LXeTSKmore\">%1</p>").arg(Entry.Reciprocal));
    return lines;
}

TLibraryFixture CrossReferenceFixture(const std::vector<TCrossReferenceFixtureEntry> &Entries)
{
    TLibraryFixture fixture;
    fixture.IsCommentary = true;
    fixture.Title = QStringLiteral("Cross References");
    fixture.ShortTitle = QStringLiteral("ETSKLX");
    fixture.InternalID = QStringLiteral("ETSKLX");
    for (const TCrossReferenceFixtureEntry &entry : Entries)
        fixture.Entries.push_back(FixtureEntry(entry.Verse, CrossReferenceEntryLines(entry)));
    return fixture;
}
