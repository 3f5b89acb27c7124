// libFuzzer target: the Strong's data file (stgdat.lx8) over arbitrary bytes, then every line of every list.
#include "engine/bible/LXStrongs.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"

#include <QCoreApplication>

#include <memory>

// Writes each input to a file, opens it as a Strong's data module and, if it is accepted, calls
// every word, transliteration and pronunciation getter over both number ranges. The results are
// discarded; only a crash counts.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fileName = WriteFuzzInput(QStringLiteral("stgdat.lx8"), data, size);
    if (fileName.isEmpty())
        return 0;
    std::unique_ptr<TLXStrongsDataModule> strongs;
    try {
        strongs = std::make_unique<TLXStrongsDataModule>(fileName);
    } catch (const Exception &) {
        return 0;
    }
    // Goes past both ends on purpose: with a maximum of 10, n runs from -1 to 11.
    for (int32_t n = -1; n <= strongs->MaxGreekNumber() + 1; ++n) {
        strongs->GreekWordU(n);
        strongs->GreekWord7bit(n);
        strongs->GreekTranslit(n);
        strongs->GreekPron(n);
    }
    for (int32_t n = -1; n <= strongs->MaxHebrewNumber() + 1; ++n) {
        strongs->HebrewWordU(n);
        strongs->HebrewWordU_NoPoints(n);
        strongs->HebrewWord7bit(n);
        strongs->HebrewTranslit(n);
        strongs->HebrewPron(n);
    }
    return 0;
}
