// One markup command of the Bible panel as the user feels it, without the page: ten words highlighted in a store that
// already holds 100,000 marks, and the highlighting file written, as every command ends.
#include "render/text/BibleHighlighter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int StoredMarks = 100000;
constexpr int WordsPerVerse = 10;

// The word ids of words first..first+count-1 of a verse, as selected page HTML carries them.
QString SelectedWords(int verse, int first, int count)
{
    QString html;
    for (int word = first; word < first + count; ++word)
        html += QStringLiteral("<span id=\"lx_vw_%1_KJV_%2\">w</span> ").arg(verse).arg(word);
    return html;
}

void BM_MarkupCommandOverStoredMarks(benchmark::State &state)
{
    QTemporaryDir folder;
    TBibleHighlighter highlighter(QStringLiteral("Default Highlighter"));
    highlighter.OpenAtStartup(folder.filePath(QString::fromLatin1(HighlightingFileName)));
    TBHHighlightProperties style = TBibleHighlighter::EmptyPropertiesRec();
    style.BackColorRGB = 0x82FFFF;
    for (int verse = 1; verse <= StoredMarks / WordsPerVerse; ++verse)
        highlighter.SetHighlightingFromSelection(SelectedWords(verse, 0, WordsPerVerse), style,
                                                 TBHReplacements{hbReplaceBackColor});
    highlighter.WriteToFile();
    TBHHighlightProperties underline = TBibleHighlighter::EmptyPropertiesRec();
    underline.BorderSides = hbsBottom;
    underline.BorderStyle = hbstSolid;
    const QString selection = SelectedWords(26137, 0, WordsPerVerse);
    int32_t color = 0;
    for (auto _ : state) {
        underline.BorderColorRGB = ++color;
        const TBibleHighlighterLock lock(highlighter);
        highlighter.SetHighlightingFromSelection(
            selection, underline, TBHReplacements{hbReplaceBorderColor, hbReplaceBorderSides, hbReplaceBorderStyle});
        highlighter.WriteToFile();
    }
    state.counters["stored marks"] = StoredMarks;
}
BENCHMARK(BM_MarkupCommandOverStoredMarks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
