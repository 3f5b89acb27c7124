// A cross-reference commentary for tests.
#include "tests/support/CrossReferenceFixture.h"

// Turns plain entry data into the commentary's HTML lines and wraps them in a library fixture that
// the module builder can store. Each verse's lines are made first, then become the text of one
// entry titled with that verse.
QStringList CrossReferenceEntryLines(const TCrossReferenceFixtureEntry &entry)
{
    QStringList lines;
    // One arg call fills both places in a single pass, so a "%2" inside a phrase stays text.
    for (const auto &[phrase, references] : entry.Phrases)
        lines.append(QStringLiteral("<p class=\"LXeTSKphrase\"><b>%1</b> %2</p>").arg(phrase, references));
    if (!entry.General.isEmpty()) {
        // This paragraph stays open here; the next line closes it.
        lines.append(QStringLiteral("<p class=\"LXeTSKxrefs\">General references:"));
        lines.append(entry.General + QStringLiteral("</p>"));
    }
    if (!entry.Reciprocal.isEmpty())
        lines.append(QStringLiteral("<p class=\"LXeTSKmore\">%1</p>").arg(entry.Reciprocal));
    return lines;
}

TLibraryFixture CrossReferenceFixture(const std::vector<TCrossReferenceFixtureEntry> &entries)
{
    TLibraryFixture fixture;
    fixture.IsCommentary = true;
    fixture.Title = QStringLiteral("Cross References");
    fixture.ShortTitle = QStringLiteral("ETSKLX");
    fixture.InternalID = QStringLiteral("ETSKLX");
    for (const TCrossReferenceFixtureEntry &entry : entries)
        fixture.Entries.push_back(FixtureEntry(entry.Verse, CrossReferenceEntryLines(entry)));
    return fixture;
}
