// Printouts of a plan day by day and of the schedule over a range of dates: small HTML documents in the look of the
// Bible view, handed to the main window's HTML printing.
#pragma once

#include "readingplans/ReadingPlanDates.h"

#include <QString>

class TReadingPlan;
class TReadingSchedule;

// The plan's document: by day numbers with empty boxes when asTemplate or the plan has no start date, else by dates
// with the read marks. Titles and references are escaped. Reads ReferenceBible and the Bible view settings.
QString PlanPrintHtml(const TReadingPlan &plan, bool asTemplate);
// The readings of every day from firstDay to lastDay that has an enabled plan, each plan under its title; empty when
// no day of the range has readings.
QString SchedulePrintHtml(const TReadingSchedule &schedule, TReadingPlanDate firstDay, TReadingPlanDate lastDay);
