// libFuzzer target: the schedule stream reader over arbitrary bytes; a schedule it accepts, written again, reads back
// to the same bytes, and a refused one leaves the schedule as it was.
#include "platform/Exception.h"
#include "readingplans/ReadingPlanStream.h"
#include "readingplans/ReadingSchedule.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TReadingSchedule schedule;
    TReadingPlan *kept = schedule.NewPlan();
    TPlanStreamReader reader(bytes);
    try {
        schedule.LoadFromStream(reader);
    } catch (const Exception &) {
        if (schedule.PlanCount() != 1 || schedule.Plan(0) != kept || !schedule.Templates().empty())
            __builtin_trap();
        return 0;
    }
    const QByteArray image = schedule.StreamImage();
    TReadingSchedule again;
    TPlanStreamReader againReader(image);
    try {
        again.LoadFromStream(againReader);
    } catch (const Exception &) {
        __builtin_trap();
    }
    if (again.StreamImage() != image || againReader.Left() != 0)
        __builtin_trap();
    // The date questions walk every plan.
    (void)schedule.Status();
    (void)schedule.NextUnreadDate(45000);
    (void)schedule.PrevUnreadDate(45000);
    return 0;
}
