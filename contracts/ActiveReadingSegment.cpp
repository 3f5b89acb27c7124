// One scheduled reading as the main window and the panels pass it.
#include "contracts/ActiveReadingSegment.h"

bool TActiveReadingSegment::SameAs(const TActiveReadingSegment &Other) const
{
    return ValidAndUnread == Other.ValidAndUnread && PlanGUID == Other.PlanGUID && PlanTitle == Other.PlanTitle &&
           VerseRange == Other.VerseRange && DayIndex == Other.DayIndex && ReadingIndex == Other.ReadingIndex;
}
