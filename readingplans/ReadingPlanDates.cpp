// Day numbers of the reading plans, the clock and the short date text.
#include "readingplans/ReadingPlanDates.h"

#include <QLocale>

#include <utility>

namespace {

// With this base, 31 December 1899 is day 1 and 1 January 1900 is day 2, which is
// MinReadingPlanDate.
const QDate DayZero(1899, 12, 30);

TReadingPlanClock &Clock()
{
    // Built on the first call, so it exists whichever function asks first; it starts empty, which
    // means the system date.
    static TReadingPlanClock clock;
    return clock;
}

} // namespace

TReadingPlanDate ReadingPlanDateFromQDate(const QDate &date)
{
    return date.isValid() ? static_cast<TReadingPlanDate>(DayZero.daysTo(date)) : 0;
}

QDate ReadingPlanDateToQDate(TReadingPlanDate date)
{
    return DayZero.addDays(date);
}

TReadingPlanDate ReadingPlanToday()
{
    const TReadingPlanClock &clock = Clock();
    return ReadingPlanDateFromQDate(clock ? clock() : QDate::currentDate());
}

TReadingPlanClock SetReadingPlanClock(TReadingPlanClock clock)
{
    // The old clock is handed back so that a test can put it back afterwards.
    return std::exchange(Clock(), std::move(clock));
}

QString ShortDateText(TReadingPlanDate date)
{
    return QLocale().toString(ReadingPlanDateToQDate(date), QLocale::ShortFormat);
}
