// The entry editor's save pipeline on design documents of 200 KB and 1 MB made of the default library's commentary
// text: the document written in the editor's form, the base styles removed, references tagged, asset paths made
// relative. Aim: at most 0.3 s for 1 MB.
#include "authoring/LXEditorSource.h"
#include "bench/support/BenchSupport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXVerseTags.h"
#include "settings/LXSettings.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TLXBibleModule> KJV;
std::unique_ptr<TLXCommentaryModule> MHCC;
QString Small;
QString Large;

// A design document holding whole untagged entries from the start of the commentary up to size characters.
QString DesignDocumentOfSize(qsizetype size)
{
    QString body;
    for (int32_t verse = 0; body.size() < size && verse < MHCC->EntryCount(); ++verse)
        if (MHCC->DoesEntryExist(verse))
            body += QStringLiteral("<p>") + StripVRLTags(MHCC->GetEntryText(verse)) + QStringLiteral("</p>\r\n");
    QString document = QStringLiteral("<html><head></head><body>") + body + QStringLiteral("</body></html>");
    AdjustBaseStyles(document, true, CommentaryViewProperties);
    return document;
}

void BM_DesignSourceToEntryText(benchmark::State &state)
{
    const QString &document = state.range(0) == 200 ? Small : Large;
    const std::unique_ptr<TVerseLinkRegex> parser = CreateHTMLVerseParser();
    for (auto _ : state)
        benchmark::DoNotOptimize(DesignSourceToEntryText(document, *parser, *MHCC));
    state.SetBytesProcessed(state.iterations() * document.size() * 2);
}
BENCHMARK(BM_DesignSourceToEntryText)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!ReadBenchmarkArguments(argc, argv))
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString kjvFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/KJV.lx8bible"));
    const QString mhccFile = DefaultLibraryFile(argv[0], QStringLiteral("Modules/MHCC.lx8cmty"));
    if (kjvFile.isEmpty() || mhccFile.isEmpty())
        return 1;
    InitSettingsDefaults();
    KJV = std::make_unique<TLXBibleModule>(kjvFile);
    KJV->SetShortTitle(QStringLiteral("KJV"));
    MHCC = std::make_unique<TLXCommentaryModule>(mhccFile, false);
    ReferenceBible = KJV.get();
    BibleModules = {KJV.get()};
    Small = DesignDocumentOfSize(200 * 1000);
    Large = DesignDocumentOfSize(1000 * 1000);
    const int result = RunReadBenchmarks();
    BibleModules.clear();
    ReferenceBible = nullptr;
    MHCC.reset();
    KJV.reset();
    FinalizeSettings();
    return result;
}
