// Dates of the reading plans: whole day numbers counted from 30 December 1899, today's date from a clock that tests
// set, and the user's short date text.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>

// A whole day counted from 30 December 1899 (day 0); 0 also means "no date" (a template's start date).
using TReadingPlanDate = int32_t;

// 1 January 1900 and 31 December 9999: the dates a stored plan may start on (besides 0).
constexpr TReadingPlanDate MinReadingPlanDate = 2;
constexpr TReadingPlanDate MaxReadingPlanDate = 2958465;

// The one conversion between day numbers and calendar dates. An invalid QDate gives 0; day 0 gives 30 December
// 1899.
TReadingPlanDate ReadingPlanDateFromQDate(const QDate &date);
QDate ReadingPlanDateToQDate(TReadingPlanDate date);

// Today by the reading plans' clock: the system date unless a test has set a clock.
TReadingPlanDate ReadingPlanToday();
// Replaces the clock (an empty function restores the system date); returns the clock it replaces.
using TReadingPlanClock = std::function<QDate()>;
TReadingPlanClock SetReadingPlanClock(TReadingPlanClock clock);

// The date in the user's short date format (QLocale's).
QString ShortDateText(TReadingPlanDate date);
