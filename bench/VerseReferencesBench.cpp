// Speed of verse references: recognising every reference of a commentary-sized text, reading typed references,
// building a recognizer, and writing readable references. Reads the default library's KJV.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"

#include <benchmark/benchmark.h>

namespace {

// About bytes of commentary-like HTML: prose with references in the usual forms, links, entities and verse tags.
QString CommentaryText(qsizetype bytes)
{
    static const char *const paragraphs[] = {
        "<p>The love of God is shown in John 3:16-18 and again in Rom 5:8, 10; 6:1-4, where the apostle argues "
        "from the death of Christ. Compare 1 Cor 13 and Gen 1:1-2:3 for the order of creation.</p>\n",
        "<p>In the Psalms (Psalm xxiii. and Ps 119:105) the shepherd leads; see ch. 3 vs 4 and 6, cf. 4:5. "
        "The prophet (Isa 53:5&nbsp;&amp; 6) speaks of the servant; <a href=\"bible/Isa 53:7\">Isa 53:7</a>.</p>\n",
        "<p>Nothing here but ordinary words about the history of the text, its manuscripts and its readers, "
        "written at some length so that most of the commentary is prose rather than references at all.</p>\n",
        "<p>Jn 3.16-18 is often quoted; <vrl:5A3D>Mt 5:3</vrl> begins the sermon, and Heb 11 lists the faithful "
        "(v. 6, vs 8-10). Gen 1 - Exod 2 tells of beginnings; 2 Kings 4:1-7 of the widow's oil.</p>\n"};
    QString text;
    for (int i = 0; text.size() < bytes; ++i)
        text += QString::fromLatin1(paragraphs[i % 4]);
    return text;
}

void BM_RecognizeCommentary(benchmark::State &state)
{
    const QString text = CommentaryText(state.range(0));
    TVerseLinkRegex recognizer(BenchKJV(), false, QStringList(), false, true, false, true);
    int ranges = 0;
    for (auto _ : state) {
        recognizer.ParseFull(text, true);
        ranges = recognizer.VerseRangesFound();
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["ranges"] = ranges;
}
BENCHMARK(BM_RecognizeCommentary)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ParseTypedReferences(benchmark::State &state)
{
    static const char *const typed[] = {"John 3:16",   "Rom 5:8, 10; 6:1-4", "1 Cor 13",         "Gen 1:1-2:3",
                                        "Psalm xxiii", "Jn 3.16-18",         "ch. 3 vs 4 and 6", "Gen 1 - Exod 2",
                                        "Jude 5",      "Revelation 22:21",   "2 kgs 4:1-7",      "Ps 119"};
    const auto parser = NewVerseRefStringParser(BenchKJV(), true);
    for (auto _ : state) {
        for (const char *reference : typed)
            benchmark::DoNotOptimize(parser->ParseString(QString::fromLatin1(reference), true, false));
    }
    state.SetItemsProcessed(state.iterations() * std::size(typed));
}
BENCHMARK(BM_ParseTypedReferences);

void BM_BuildRecognizer(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            TVerseLinkRegex(BenchKJV(), false, QStringList(), false, true, false, true).ParseNodeCount());
}
BENCHMARK(BM_BuildRecognizer)->Unit(benchmark::kMillisecond);

void BM_ReadableReferencesOfEveryChapter(benchmark::State &state)
{
    TVerseRangeList chapters;
    for (int32_t book = 1; book <= BenchKJV().NumberOfBooks(); ++book) {
        for (int32_t chapter = 1; chapter <= BenchKJV().GetMaxChapter(book); ++chapter)
            chapters.push_back({BenchKJV().GetVerseNum(book, chapter, 1), BenchKJV().GetVerseNum(book, chapter, 255)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchKJV().ReadableVerseRefs(chapters, false, false, false, true));
    state.SetItemsProcessed(state.iterations() * chapters.size());
}
BENCHMARK(BM_ReadableReferencesOfEveryChapter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksOnKJV(argc, argv);
}
