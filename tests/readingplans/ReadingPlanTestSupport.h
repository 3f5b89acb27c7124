// Shared by the reading-plan tests: the English test Bible as the reference Bible, reading times of round numbers, a
// fixed clock, the en_US locale, plans made from ranges, stream bytes written by hand and golden files.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "readingplans/ReadingPlan.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The day the tests' clock says it is: Sunday 10 March 2024.
inline const QDate TestToday(2024, 3, 10);
TReadingPlanDate TestTodayDate();

// Each test starts with EnglishTestBible() as ReferenceBible, every verse read in one second (VerseTimes overrides
// single verses), times shown as "<n> min" (rounded) and "<n>s" (short), the clock at TestToday, the en_US locale,
// an empty paragraph map and the settings at their defaults; all is put back afterwards.
class TReadingPlanTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Milliseconds of single verses; every other verse takes 1000.
    static inline std::map<int32_t, int64_t> VerseTimes;
    // The clock's day; tests may move it.
    static inline QDate Today;

    TTestFolder Folder;

private:
    std::unique_ptr<TLocaleOverride> FLocale;
};

// A plan whose days hold these ranges (split at chapter ends), starting on startDate (0 for a template).
std::unique_ptr<TReadingPlan> MakePlan(TReadingPlanDate startDate, const std::vector<TVerseRangeList> &days,
                                       const QString &title = QStringLiteral("Plan"));
// Every reading of the day read.
void MarkDay(TReadingPlan &plan, int32_t dayIndex);

// Stream bytes written by hand, independently of the program's writer.
class TStreamBytes
{
public:
    TStreamBytes &Byte(uint8_t value);
    TStreamBytes &Int32(int32_t value);
    TStreamBytes &Int64(int64_t value);
    // The 7-bit-encoded byte count and the UTF-16LE text.
    TStreamBytes &String(const QString &text);
    TStreamBytes &Raw(const QByteArray &bytes);
    const QByteArray &Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// The GUID every hand-written plan stream carries unless it says otherwise.
inline const QString TestPlanGUID = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

// The parts of a hand-written plan stream; Bytes() writes them in order.
struct TPlanStreamParts
{
    QString Magic = QStringLiteral("Lectrix Reading Plan 7.1-a");
    QString GUID = TestPlanGUID;
    QString Title = QStringLiteral("Two Days");
    QString Description;
    int32_t StartDate = 0;
    // Each day: ranges with read-mark bytes.
    struct TReading
    {
        int32_t First;
        int32_t Last;
        uint8_t Mark;
    };
    std::vector<std::vector<TReading>> Days{{{1, 31, 2}}, {{32, 56, 2}, {57, 80, 2}}};
    int64_t EndMark = 1611;

    QByteArray Bytes() const;
};

// Compares actual with tests/data/readingplans/NAME; with LECTRIX_UPDATE_GOLDEN=1 the file is written instead.
::testing::AssertionResult MatchesGolden(const QString &name, const QString &actual);
