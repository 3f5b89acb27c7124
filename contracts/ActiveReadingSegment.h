// One scheduled reading (a verse range of one day of one reading plan) as the main window and the panels pass it.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>
#include <QUuid>

#include <cstdint>

// The empty record (all fields zero or empty, ValidAndUnread False) names no reading. Passed by value.
struct TActiveReadingSegment
{
    // The record names a reading and that reading is not read yet.
    bool ValidAndUnread = false;
    // The plan that holds the reading.
    QUuid PlanGUID;
    // The plan's title when the record was made.
    QString PlanTitle;
    TVerseRange VerseRange;
    // 0-based day of the reading in the plan, and 0-based reading within that day.
    int32_t DayIndex = 0;
    int32_t ReadingIndex = 0;

    // Every field equal; the title compared exactly (a renamed plan gives another segment).
    bool SameAs(const TActiveReadingSegment &other) const;
};

using PActiveReadingSegment = TActiveReadingSegment *;
