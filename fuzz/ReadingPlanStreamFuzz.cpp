// libFuzzer target: the plan stream reader over arbitrary bytes; a plan it accepts, written again, reads back to the
// same bytes.
#include "platform/Exception.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanStream.h"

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
    TReadingPlan plan;
    TPlanStreamReader reader(bytes);
    try {
        plan.LoadFromStream(reader);
    } catch (const Exception &) {
        // A refused stream leaves the new plan as it was made.
        if (plan.DayCount() != 0 || plan.Title() != QString::fromUtf16(UntitledReadingPlanTitle))
            __builtin_trap();
        return 0;
    }
    if (plan.DayCount() < 1 || reader.Position() > static_cast<int64_t>(size))
        __builtin_trap();
    TPlanStreamWriter writer;
    plan.SaveToStream(writer);
    TReadingPlan again;
    TPlanStreamReader againReader(writer.Bytes());
    try {
        again.LoadFromStream(againReader);
    } catch (const Exception &) {
        __builtin_trap();
    }
    TPlanStreamWriter againWriter;
    again.SaveToStream(againWriter);
    if (againWriter.Bytes() != writer.Bytes() || againReader.Left() != 0)
        __builtin_trap();
    // The queries that walk every reading stay inside the plan.
    (void)plan.GetPlanCoverage();
    (void)plan.GetAverageDailyVerseCount();
    return 0;
}
