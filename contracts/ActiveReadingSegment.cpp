// One scheduled reading as the main window and the panels pass it.
#include "contracts/ActiveReadingSegment.h"

bool TActiveReadingSegment::SameAs(const TActiveReadingSegment &other) const
{
    return ValidAndUnread == other.ValidAndUnread && PlanGUID == other.PlanGUID && PlanTitle == other.PlanTitle &&
           VerseRange == other.VerseRange && DayIndex == other.DayIndex && ReadingIndex == other.ReadingIndex;
}
