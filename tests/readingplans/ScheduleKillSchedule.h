// The schedule that the kill test's child saves: a generation number in the first plan's title and enough plans to
// make each save take a while.
#pragma once

#include "readingplans/ReadingSchedule.h"
#include "tests/support/VerseRefTestBible.h"

#include <QRegularExpression>
#include <QString>

// Fills the schedule with the plans of one generation.
inline void FillKillTestSchedule(TReadingSchedule &schedule, int generation)
{
    schedule.Clear();
    for (int p = 0; p < 20; ++p) {
        std::vector<TVerseRangeList> days;
        for (int d = 0; d < 60; ++d)
            days.push_back({{V(1 + (p + d) % 60, 1, 1), V(1 + (p + d) % 60, 1, 9)}});
        TReadingPlan *plan = schedule.NewPlan();
        plan->InitByDayReadings(days, EnglishTestBible());
        plan->SetTitle(p == 0 ? QStringLiteral("Generation %1").arg(generation) : QStringLiteral("Plan %1").arg(p));
        // One plan per day from 1 January 2024, so the sort keeps the generation's plan first.
        plan->SetStartDate(45292 + p);
        plan->SetDayIsCompleted(generation % 60, true);
    }
}

// The generation of a loaded schedule; -1 when it is not one of ours.
inline int KillTestGeneration(const TReadingSchedule &schedule)
{
    static const QRegularExpression pattern(QStringLiteral("^Generation (\\d+)$"));
    if (schedule.PlanCount() != 20)
        return -1;
    const QRegularExpressionMatch match = pattern.match(schedule.Plan(0)->Title());
    if (!match.hasMatch())
        return -1;
    const int generation = match.captured(1).toInt();
    return schedule.Plan(0)->DayIsCompleted(generation % 60) ? generation : -1;
}
