// The main window's reading-schedule members of ILXMain, handed to its reading schedule actions.
#include "shell/LXReadingScheduleActions.h"
#include "shell/lxForm_Main.h"

void TMain::SetActiveScheduleReadingSegment(const TActiveReadingSegment &value)
{
    FScheduleActions->SetActiveSegment(value);
}

TActiveReadingSegment TMain::ActiveScheduleReadingSegment()
{
    return FScheduleActions->ActiveSegment();
}

void TMain::MarkScheduleItemReadFromResourceView(const TActiveReadingSegment &readingSegment)
{
    FScheduleActions->MarkScheduleItemRead(readingSegment);
}

void TMain::ClearReadFromSchedule()
{
    FScheduleActions->ClearReadFromSchedule();
}

void TMain::UpdateActiveReadingSegment(const TActiveReadingSegment &value)
{
    FScheduleActions->UpdateActiveSegment(value);
}

void TMain::UpdateScheduleStatus()
{
    FScheduleActions->UpdateScheduleStatus();
}
