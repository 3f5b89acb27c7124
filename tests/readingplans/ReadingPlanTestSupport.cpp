// The shared fixture and helpers of the reading-plan tests.
#include "tests/readingplans/ReadingPlanTestSupport.h"

#include "contracts/ShellGlobals.h"
#include "engine/core/LXBinaryReading.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlanTimes.h"
#include "settings/LXSettings.h"
#include "tests/support/VerseRefTestBible.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// Gives the reading-plan tests a fixed world and the tools to build and compare data. SetUp swaps
// in a fake clock and fake reading times and keeps the former ones in OldTimes and OldClock, from
// which TearDown puts them back, so the two must run in pairs. MakePlan builds plans from verse
// ranges. TStreamBytes and TPlanStreamParts put plan streams together byte by byte without the
// program's writer, and MatchesGolden compares text with a stored file.
TReadingTimeFunctions OldTimes;
TReadingPlanClock OldClock;

} // namespace

TReadingPlanDate TestTodayDate()
{
    return ReadingPlanDateFromQDate(TestToday);
}

void TReadingPlanTest::SetUp()
{
    FLocale = std::make_unique<TLocaleOverride>(QLocale(QLocale::English, QLocale::UnitedStates));
    InitSettingsDefaults();
    ReferenceBible = &EnglishTestBible();
    ParagraphMap.fill(0);
    VerseTimes.clear();
    Today = TestToday;
    // Looks up VerseTimes at each call, so a test can set times after SetUp. A verse without an
    // entry takes 1000 ms.
    OldTimes = SetReadingTimeFunctions({[](int32_t verse) {
                                            const auto found = VerseTimes.find(verse);
                                            return found == VerseTimes.end() ? int64_t{1000} : found->second;
                                        },
                                        [](int64_t ms) { return QStringLiteral("%1 min").arg(ms / 60000); },
                                        [](int64_t ms) { return QStringLiteral("%1s").arg(ms / 1000); }});
    // Reads Today at each call, so a test that changes Today moves the clock.
    OldClock = SetReadingPlanClock([] { return Today; });
}

void TReadingPlanTest::TearDown()
{
    // The clock and time functions go back first, while the settings and the test locale they were
    // replaced under still stand.
    SetReadingPlanClock(OldClock);
    SetReadingTimeFunctions(OldTimes);
    ParagraphMap.fill(0);
    ReferenceBible = nullptr;
    FinalizeSettings();
    FLocale.reset();
}

std::unique_ptr<TReadingPlan> MakePlan(TReadingPlanDate startDate, const std::vector<TVerseRangeList> &days,
                                       const QString &title)
{
    auto plan = std::make_unique<TReadingPlan>();
    plan->InitByDayReadings(days, EnglishTestBible());
    plan->SetTitle(title);
    plan->SetStartDate(startDate);
    return plan;
}

void MarkDay(TReadingPlan &plan, int32_t dayIndex)
{
    plan.SetDayIsCompleted(dayIndex, true);
}

TStreamBytes &TStreamBytes::Byte(uint8_t value)
{
    FBytes.append(static_cast<char>(value));
    return *this;
}

TStreamBytes &TStreamBytes::Int32(int32_t value)
{
    // Written low byte first whatever the machine's own byte order.
    uint8_t bytes[4];
    WriteLE32(bytes, static_cast<uint32_t>(value));
    FBytes.append(reinterpret_cast<const char *>(bytes), 4);
    return *this;
}

TStreamBytes &TStreamBytes::Int64(int64_t value)
{
    uint8_t bytes[8];
    WriteLE64(bytes, static_cast<uint64_t>(value));
    FBytes.append(reinterpret_cast<const char *>(bytes), 8);
    return *this;
}

TStreamBytes &TStreamBytes::String(const QString &text)
{
    // The length is in bytes, two per character, and goes out seven bits at a time from the low
    // end. A set top bit says that more follows: 64 characters give 128, written as 0x80 0x01.
    for (uint32_t count = static_cast<uint32_t>(text.size()) * 2;; count >>= 7) {
        if (count < 0x80) {
            Byte(static_cast<uint8_t>(count));
            break;
        }
        Byte(static_cast<uint8_t>(count | 0x80));
    }
    for (const QChar ch : text)
        Byte(static_cast<uint8_t>(ch.unicode())).Byte(static_cast<uint8_t>(ch.unicode() >> 8));
    return *this;
}

TStreamBytes &TStreamBytes::Raw(const QByteArray &bytes)
{
    FBytes += bytes;
    return *this;
}

QByteArray TPlanStreamParts::Bytes() const
{
    TStreamBytes bytes;
    bytes.String(Magic).String(GUID).String(Title).String(Description).Int32(StartDate);
    // Counts come from the vectors, so they match the data that follows; the other fields are
    // written as the test set them.
    bytes.Int32(static_cast<int32_t>(Days.size()));
    for (const auto &day : Days) {
        bytes.Int32(static_cast<int32_t>(day.size()));
        for (const TReading &reading : day)
            bytes.Int32(reading.First).Int32(reading.Last).Byte(reading.Mark);
    }
    bytes.Int64(EndMark);
    return bytes.Bytes();
}

::testing::AssertionResult MatchesGolden(const QString &name, const QString &actual)
{
    const QString path = TestDataFolder() + QStringLiteral("/readingplans/") + name;
    // In update mode the file is written and the check passes without comparing, so such a run
    // proves nothing about the output.
    if (qEnvironmentVariableIntValue("LECTRIX_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        file.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    const QString expected = QString::fromUtf8(ReadFile(path));
    // An empty file counts as missing, so an empty text can't be checked with a golden file.
    if (expected.isEmpty())
        return ::testing::AssertionFailure()
               << "missing golden file " << path.toStdString() << " (run with LECTRIX_UPDATE_GOLDEN=1 to write it)";
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Finds the first difference. If one text is the start of the other, this is the shorter
    // length, and the shorter side shows as empty in the message.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << path.toStdString() << " differs at " << at << ": expected \""
                                         << expected.mid(at, 80).toStdString() << "\", got \""
                                         << actual.mid(at, 80).toStdString() << "\"";
}
