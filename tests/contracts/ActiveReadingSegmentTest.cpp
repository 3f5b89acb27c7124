// The reading segment the main window and the panels pass: which two segments are the same.
#include "contracts/ActiveReadingSegment.h"

#include <gtest/gtest.h>

namespace {

// Each call builds a fresh record, so a case can alter its own copy. The GUID is a fixed literal
// because two calls must compare equal; a newly created one would differ each time.
TActiveReadingSegment Reading()
{
    TActiveReadingSegment s;
    s.ValidAndUnread = true;
    s.PlanGUID = QUuid(QStringLiteral("{6f0b7c2e-1a2b-4c3d-8e9f-0123456789ab}"));
    s.PlanTitle = QStringLiteral("Bible in a Year");
    s.VerseRange = {1, 31};
    s.DayIndex = 3;
    s.ReadingIndex = 1;
    return s;
}

} // namespace

TEST(ActiveReadingSegment, EmptyRecordsAreTheSame)
{
    EXPECT_TRUE(TActiveReadingSegment().SameAs(TActiveReadingSegment()));
    EXPECT_FALSE(TActiveReadingSegment().SameAs(Reading()));
}

TEST(ActiveReadingSegment, EveryFieldCounts)
{
    struct TCase
    {
        const char *What;
        void (*Change)(TActiveReadingSegment &);
    };
    // Each entry changes one field of Reading() and leaves the rest, so a failure points at that
    // field. "title case" alters only Year to year, which means titles are compared
    // case-sensitively.
    const TCase cases[] = {
        {"read", [](TActiveReadingSegment &s) { s.ValidAndUnread = false; }},
        {"another plan", [](TActiveReadingSegment &s) { s.PlanGUID = QUuid::createUuid(); }},
        {"title case", [](TActiveReadingSegment &s) { s.PlanTitle = QStringLiteral("Bible in a year"); }},
        {"renamed plan", [](TActiveReadingSegment &s) { s.PlanTitle = QStringLiteral("My Year"); }},
        {"first verse", [](TActiveReadingSegment &s) { s.VerseRange.First = 2; }},
        {"last verse", [](TActiveReadingSegment &s) { s.VerseRange.Last = 56; }},
        {"day", [](TActiveReadingSegment &s) { s.DayIndex = 4; }},
        {"reading", [](TActiveReadingSegment &s) { s.ReadingIndex = 0; }},
    };
    // Without this baseline, a SameAs that returned false for any input would pass the whole loop.
    EXPECT_TRUE(Reading().SameAs(Reading()));
    for (const TCase &c : cases) {
        TActiveReadingSegment other = Reading();
        c.Change(other);
        EXPECT_FALSE(Reading().SameAs(other)) << c.What;
        // Asked in both directions, since the answer must not depend on which record is the
        // receiver.
        EXPECT_FALSE(other.SameAs(Reading())) << c.What;
    }
}
