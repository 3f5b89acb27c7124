// Entry text of the default library's commentary prepared for display and as plain text, in 1 MB and 2 MB pieces
// (the times should double): the whole display preparation, vrl expansion and old-link rewriting alone, tagging the
// references of tag-free text, and plain text from HTML.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXVerseTags.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Prepares commentary text once in main, then times the rendering functions on it at two sizes.
// The modules and both strings are shared by the benchmarks, so main must fill them before the run
// starts. These two pointers own the modules; the library's global lists borrow them and have to
// be emptied before the modules are destroyed.
std::unique_ptr<TLXBibleModule> KJV;
std::unique_ptr<TLXCommentaryModule> MHCC;
QString OneMB;
QString TwoMB;

// Whole entries from the start of the commentary until the text reaches Size characters.
QString EntriesOfSize(qsizetype size)
{
    QString text;
    // Entry numbers start at 0 and gaps are skipped. Whole entries are added, so the text can
    // overshoot the size by part of the last one, or fall short when the commentary runs out.
    for (int32_t verse = 0; text.size() < size && verse < MHCC->EntryCount(); ++verse)
        if (MHCC->DoesEntryExist(verse))
            text += MHCC->GetEntryText(verse) + QStringLiteral("\r\n");
    return text;
}

const QString &Text(const benchmark::State &state)
{
    // Argument 1 picks the smaller text; any other value gives the larger one.
    return state.range(0) == 1 ? OneMB : TwoMB;
}

void BM_PrepareEntryForDisplay(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PrepareEntryHTML(Text(state), MHCC.get(), KJV.get(), false, true, true, false, false, false, nullptr));
    // QString holds two bytes a character, so 10 iterations over 1,048,576 characters count as
    // 20,971,520 bytes.
    state.SetBytesProcessed(state.iterations() * Text(state).size() * 2);
}
BENCHMARK(BM_PrepareEntryForDisplay)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ExpandVRLTags(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandVRLTags(Text(state), *KJV, nullptr));
}
BENCHMARK(BM_ExpandVRLTags)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_UpgradeLegacyLinks(benchmark::State &state)
{
    for (auto _ : state) {
        // The rewrite works on the string passed in, so each iteration starts from the unmodified
        // text. QString shares its data until written to, which puts any deep copy inside the
        // timing.
        QString html = Text(state);
        UpgradeLegacyLinks(html, MHCC.get());
        benchmark::DoNotOptimize(html);
    }
}
BENCHMARK(BM_UpgradeLegacyLinks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MarkVerseRefsInTagFreeHTML(benchmark::State &state)
{
    // Stripping the tags and building the parser happen before the loop and are not timed.
    const QString tagFree = StripVRLTags(Text(state));
    std::unique_ptr<TVerseLinkRegex> parser = CreateHTMLVerseParser();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkVerseRefsInHTML(tagFree, *parser));
}
BENCHMARK(BM_MarkVerseRefsInTagFreeHTML)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlainTextFromHTML(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainTextFromHTML(Text(state), nullptr));
}
BENCHMARK(BM_PlainTextFromHTML)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    const QString kjvFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    const QString mhccFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/MHCC.lx8cmty"));
    if (kjvFile.isEmpty() || mhccFile.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(kjvFile);
    KJV->SetShortTitle(QStringLiteral("KJV"));
    MHCC = std::make_unique<TLXCommentaryModule>(mhccFile, false);
    ReferenceBible = KJV.get();
    BibleModules = {KJV.get()};
    CommentaryModules = {MHCC.get()};
    // Needs MHCC open. Both texts begin at the first entry, so the larger repeats the smaller and
    // continues from there.
    OneMB = EntriesOfSize(1 << 20);
    TwoMB = EntriesOfSize(2 << 20);
    const int result = RunReadBenchmarks();
    // The globals hold raw pointers, so they are cleared before the modules they point to go.
    BibleModules.clear();
    CommentaryModules.clear();
    ReferenceBible = nullptr;
    // Closed while the application object lives.
    MHCC.reset();
    KJV.reset();
    return result;
}
