// A book built from the real KJV (one entry per chapter, a reference per verse): build time, open time, the heap an
// open module keeps, and reading every entry.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// Makes a book module out of the KJV, then times building it, opening it, reading its entries and
// looking up its verse links. The order in main matters: the Bible is opened first because the
// builder reads from it, then the book is written to a temporary folder, and only then do the
// benchmarks run. The build benchmark needs just the Bible, while the other three open BookFile.
QString KJVFile;
std::unique_ptr<TLXBibleModule> KJV;
std::unique_ptr<QTemporaryDir> Folder;
QString BookFile;

// The figure covers the whole process, so only the difference between two calls says anything
// about one module.
double HeapInUse()
{
    return static_cast<double>(mallinfo2().uordblks);
}

// 1,189 entries titled "Genesis 1" .. "Revelation 22"; each verse a paragraph that starts with a scripref element.
TLXBuildEntryList ChapterEntries(const TLXBibleModule &bible)
{
    TLXBuildEntryList entries;
    // Chapters count from 1, so the first verse differs from these zeros and starts an entry
    // before entries.back() is used.
    int32_t book = 0, chapter = 0;
    for (int32_t verse = 1; verse <= bible.NumberOfVerses(); ++verse) {
        int32_t b = 0, c = 0, v = 0;
        bible.GetReference(verse, b, c, v);
        // The book has to be compared too: from Philemon 1 to Hebrews 1 the chapter number stays
        // the same.
        if (b != book || c != chapter) {
            book = b;
            chapter = c;
            entries.push_back({QStringLiteral("%1 %2").arg(bible.GetLongBookTitle(b)).arg(c), QStringList()});
        }
        // The verse text goes in last, because a later arg call would take a percent sign followed
        // by a digit in it for a place marker.
        entries.back().Lines->append(QStringLiteral("<p><scripref>%1 %2:%3</scripref> %4</p>")
                                         .arg(bible.GetShortBookTitleNoOverride(b))
                                         .arg(c)
                                         .arg(v)
                                         .arg(bible.GetVerseText(verse)));
    }
    return entries;
}

QByteArray BuildBook(const TLXBuildEntryList &entries)
{
    QByteArray image;
    BuildResourceModule(nullptr, {}, false, entries, QStringLiteral("KJV by chapter"), QStringLiteral("KJVCH"),
                        QStringLiteral("KJVCH"), QString(), true, LXModuleHashStartOfficial, image, *KJV, nullptr, 8,
                        true, false);
    return image;
}

void BM_BuildKJVChapterBook(benchmark::State &state)
{
    // Made once outside the loop, so the time is that of the build alone.
    const TLXBuildEntryList entries = ChapterEntries(*KJV);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = BuildBook(entries).size();
    state.counters["entries"] = static_cast<double>(entries.size());
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
// A fixed count of two passes replaces the library's own choice.
BENCHMARK(BM_BuildKJVChapterBook)->Unit(benchmark::kMillisecond)->Iterations(2);

// Opening maps the header, directory and index arrays and inflates only the titles and author text; the heap it
// keeps is far below the file size because no entry bytes are copied.
void BM_OpenKJVChapterBook(benchmark::State &state)
{
    double kept = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        const TLXDictionaryModule module(BookFile, false);
        // Read while the module is still alive, as it is destroyed at the end of each pass.
        kept = HeapInUse() - before;
        benchmark::DoNotOptimize(module.EntryCount());
    }
    state.counters["heap_kept_bytes"] = kept;
    state.counters["file_bytes"] = static_cast<double>(QFile(BookFile).size());
}
BENCHMARK(BM_OpenKJVChapterBook)->Unit(benchmark::kMicrosecond);

void BM_ReadEveryEntry(benchmark::State &state)
{
    const TLXDictionaryModule module(BookFile, false);
    int64_t characters = 0;
    for (auto _ : state) {
        // Starts again in each pass, so the counter gives the characters of one full reading.
        characters = 0;
        for (int32_t i = 0; i < module.EntryCount(); ++i)
            characters += module.GetEntryText(i).size();
    }
    state.SetItemsProcessed(state.iterations() * module.EntryCount());
    state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_ReadEveryEntry)->Unit(benchmark::kMillisecond);

void BM_VerseLinksOfEveryVerse(benchmark::State &state)
{
    const TLXDictionaryModule module(BookFile, false);
    // The links are asked for by indexes from 0, unlike the verse numbers in ChapterEntries, which
    // start at 1.
    for (auto _ : state)
        for (int32_t v = 0; v < BibleVerseCount; ++v)
            benchmark::DoNotOptimize(module.GetVerseLinks(v));
}
BENCHMARK(BM_VerseLinksOfEveryVerse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    KJVFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (KJVFile.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(KJVFile);
    Folder = std::make_unique<QTemporaryDir>();
    BookFile = Folder->filePath(QStringLiteral("KJVCH.lx8book"));
    QFile out(BookFile);
    // The book is built only if the file opened, and a write that fails returns -1.
    if (!out.open(QIODevice::WriteOnly) || out.write(BuildBook(ChapterEntries(*KJV))) < 0)
        return 1;
    // Flushes what is still buffered, so the benchmarks open a complete file.
    out.close();
    const int result = RunReadBenchmarks();
    // Released here and not left to the destruction of globals. Folder does stay until then and
    // removes its directory as it goes.
    KJV.reset();
    return result;
}
