// User modules: saving one entry of a user book of 5,000 entries (a whole new file, synced and renamed over the old
// one), and cleaning the styles out of 1 MB entries, ordinary and hostile.
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "library/HTMLStyleRemover.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TLXBibleModule> KJV;
std::unique_ptr<QTemporaryDir> Folder;
QString BookFile;

constexpr int BookEntries = 5000;

// 5,000 entries titled "Note 0001" ..., each a paragraph of six KJV verses with a reference to the first.
TLXBuildEntryList NoteEntries(const TLXBibleModule &bible)
{
    TLXBuildEntryList entries;
    for (int entry = 0; entry < BookEntries; ++entry) {
        const int32_t first = 1 + entry * 6 % (bible.NumberOfVerses() - 6);
        QString text = QStringLiteral("<p><scripref>%1</scripref> ").arg(bible.ReadableVerseRef(first, false, true));
        for (int32_t verse = first; verse < first + 6; ++verse)
            text += bible.GetVerseText(verse) + u' ';
        entries.push_back({QStringLiteral("Note %1").arg(entry, 4, 10, QLatin1Char('0')),
                           QStringList{text + QStringLiteral("</p>")}});
    }
    return entries;
}

void BM_SaveOneEntryOf5000(benchmark::State &state)
{
    TLXDictionaryModule module(BookFile, true);
    int generation = 0;
    for (auto _ : state)
        module.SaveEntry(QStringLiteral("<p>Saved %1 times; see <scripref>John 3:16</scripref>.</p>").arg(++generation),
                         BookEntries / 2, KJV.get());
    state.counters["file_bytes"] = static_cast<double>(QFile(BookFile).size());
    state.counters["words"] = static_cast<double>(module.NumberOfWords());
}
BENCHMARK(BM_SaveOneEntryOf5000)->Unit(benchmark::kMillisecond);

// About 1 MB of what an entry of notes holds: paragraphs with styled words, links, lists and tables.
QString OrdinaryEntry()
{
    const QString block = QStringLiteral(
        "<p style=\"margin:0\"><span style=\"font-weight:bold\">Note</span> on <a href=\"bible/John 3:16\">John "
        "3:16</a>: <i>For God so loved</i> the <u>world</u>, <font face=Arial>that he gave</font>&nbsp;his only "
        "begotten Son.</p><ul><li>one</li><li>two <b>bold</b></li></ul><table><tr><td>cell</td><td>cell</td></tr>"
        "</table>\r\n");
    QString html;
    while (html.size() < (1 << 20))
        html += block;
    return html;
}

// About 1 MB built to make a parser slow: deep nesting and formatting reopened after every block.
QString HostileEntry()
{
    QString html;
    for (int i = 0; i < 100; ++i)
        html += QStringLiteral("<b id=%1>").arg(i);
    while (html.size() < (1 << 19))
        html += u"<div><p>x"_qs;
    while (html.size() < (1 << 20))
        html += u"<div>y</div>"_qs;
    return html;
}

void BM_RemoveHTMLStyles(benchmark::State &state, const QString &html)
{
    qsizetype output = 0;
    for (auto _ : state)
        output = RemoveHTMLStyles(html, DefaultHTMLCleanOptions).size();
    state.SetBytesProcessed(state.iterations() * html.size() * 2);
    state.counters["input_chars"] = static_cast<double>(html.size());
    state.counters["output_chars"] = static_cast<double>(output);
}
BENCHMARK_CAPTURE(BM_RemoveHTMLStyles, Ordinary1MB, OrdinaryEntry())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RemoveHTMLStyles, Hostile1MB, HostileEntry())->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    const QString kjvFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    if (kjvFile.isEmpty())
        return 1;
    KJV = std::make_unique<TLXBibleModule>(kjvFile);
    Folder = std::make_unique<QTemporaryDir>();
    BookFile = Folder->filePath(QStringLiteral("NOTES.lx5book"));
    QByteArray image;
    BuildResourceModule(nullptr, {}, false, NoteEntries(*KJV), QStringLiteral("Notes"), QStringLiteral("NOTES"),
                        QStringLiteral("USERMOD"), QString(), true, LXModuleHashStartUserModule, image, *KJV, nullptr,
                        5, false, false);
    QFile out(BookFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(image) < 0)
        return 1;
    out.close();
    const int result = RunReadBenchmarks();
    KJV.reset();
    return result;
}
