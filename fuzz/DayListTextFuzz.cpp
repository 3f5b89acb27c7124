// libFuzzer target: day-list text files over arbitrary bytes (every encoding, any lines); a plan imported from them
// holds only verses of the Bible, so it is saved and read back without fault.
#include "engine/bible/LX5Bible.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/LXBibleModuleWriter.h"
#include "platform/Exception.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanDayList.h"
#include "readingplans/ReadingPlanStream.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Never freed: the module must outlive the process-wide registry of mapped files, which goes at exit.
TLXBibleModule *Bible = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir folder;
    TLXBibleModuleDescription description;
    description.Title = QStringLiteral("Fuzz Bible");
    description.ShortTitle = QStringLiteral("FZB");
    description.LongBooks = BibleLongBookNames();
    description.ShortBooks = BibleShortBookNames();
    description.Verses = WholeBibleVerses();
    const QString fileName = folder.filePath(QStringLiteral("FZB.lx8bible"));
    WriteBibleModuleFile(description, fileName);
    Bible = new TLXBibleModule(fileName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines =
        DayListTextLines(QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    TReadingPlan plan;
    try {
        plan.LoadFromDayList(lines, *Bible);
    } catch (const Exception &) {
        return 0;
    }
    if (plan.DayCount() < 1 || plan.DayCount() > lines.size())
        __builtin_trap();
    TPlanStreamWriter writer;
    plan.SaveToStream(writer);
    TReadingPlan again;
    TPlanStreamReader reader(writer.Bytes());
    try {
        again.LoadFromStream(reader);
    } catch (const Exception &) {
        __builtin_trap();
    }
    return 0;
}
