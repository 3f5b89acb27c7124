// A cross-reference commentary for tests, in the markup of the shipped cross-reference commentary: per verse,
// key-phrase paragraphs with their references, a general-references paragraph and a reciprocal-references paragraph.
#pragma once

#include "tests/support/LibraryFixture.h"

#include <QString>

#include <utility>
#include <vector>

struct TCrossReferenceFixtureEntry
{
    // The verse as the commentary titles it ("Gen 1:1").
    QString Verse;
    // Each key phrase with its references (HTML with vrl tags).
    std::vector<std::pair<QString, QString>> Phrases;
    // The general references (written on the second line of their paragraph); none when empty.
    QString General;
    // The reciprocal references; none when empty.
    QString Reciprocal;
};

// The entry lines of one verse.
QStringList CrossReferenceEntryLines(const TCrossReferenceFixtureEntry &entry);
// An official commentary "ETSKLX" holding the entries.
TLibraryFixture CrossReferenceFixture(const std::vector<TCrossReferenceFixtureEntry> &entries);
