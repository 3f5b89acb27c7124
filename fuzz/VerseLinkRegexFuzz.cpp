// libFuzzer target: the reference recognizer, the string parser and the link pattern over arbitrary text.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/LXBibleModuleWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Runs text through three reference readers that are built once over a generated whole Bible and
// kept in World: the recognizer, the string parser and the URL link pattern. The first two must
// yield only verses inside that Bible, and the recognizer's nodes must also lie in order inside
// the text; anything else aborts. Because the objects are shared by all inputs, each run sets the
// recognizer's options again and clears the pattern's subject at the end.
struct TFuzzWorld
{
    QTemporaryDir Folder;
    std::unique_ptr<TLXBibleModule> Bible;
    std::unique_ptr<TVerseLinkRegex> Recognizer;
    std::shared_ptr<IVerseRefStringParser> Parser;
    std::shared_ptr<ILXUrlBibleLinkRegex> Link;
};

TFuzzWorld *World = nullptr;

// Every verse named lies in the Bible (a span written backwards, "Exod 2 - Gen 1", gives a reversed range).
void CheckRanges(const TLXBibleModule &bible, const TVerseRangeList &ranges)
{
    for (const TVerseRange &range : ranges) {
        if (std::min(range.First, range.Last) < 1 || std::max(range.First, range.Last) > bible.NumberOfVerses())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    World = new TFuzzWorld;
    TLXBibleModuleDescription description;
    description.Title = QStringLiteral("Fuzz Bible");
    description.ShortTitle = QStringLiteral("FZB");
    description.LongBooks = BibleLongBookNames();
    description.ShortBooks = BibleShortBookNames();
    description.Verses = WholeBibleVerses();
    const QString fileName = World->Folder.filePath(QStringLiteral("FZB.lx8bible"));
    WriteBibleModuleFile(description, fileName);
    World->Bible = std::make_unique<TLXBibleModule>(fileName);
    // The recognizer and the parser are both built on the open Bible, so the module must be
    // written and opened before them.
    World->Recognizer = std::make_unique<TVerseLinkRegex>(*World->Bible, true, QStringList(), true, true, true, true);
    // Lets a reference run from one book into another, which is how the reversed ranges that
    // CheckRanges accepts can arise.
    World->Recognizer->AllowBookSpans = true;
    World->Parser = NewVerseRefStringParser(*World->Bible, true);
    World->Link = NewUrlBibleLinkRegex();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the options; the rest is the text, read as UTF-8 and as Latin-1.
    const uint8_t options = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    // Each bit of the byte is a separate switch: 0x43 sets bits 1, 2 and 64, so the text is UTF-8,
    // out-of-range chapters are allowed and out-of-range verses fail.
    const QString text = options & 1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    TVerseLinkRegex &recognizer = *World->Recognizer;
    recognizer.OutOfRangeChapters = options & 2 ? pehAllow : pehFail;
    recognizer.OutOfRangeVerses = options & 4 ? pehAllow : pehFail;
    recognizer.DontCombineNodesWithOverChapters = options & 8;
    const int nodes = recognizer.ParseFullAndPartial(text, options & 16, options & 32);
    // Positions count from 1, so 0 lets the first node start at 1. After a node that ends at 5,
    // the next must start at 6 or later.
    int32_t previousEnd = 0;
    for (int i = 0; i < nodes; ++i) {
        const TVerseLinkParseNode node = recognizer.ParseNode(i);
        // Nodes lie inside the text, in order, and their ranges inside the Bible.
        if (node.StartPos < 1 || node.StartPos <= previousEnd || node.EndPos > text.size())
            std::abort();
        previousEnd = node.EndPos;
        CheckRanges(*World->Bible, node.VerseRangeList);
    }
    // Uses the ranges left by the parse above, so it has to follow ParseFullAndPartial.
    World->Bible->ReadableVerseRefs(recognizer.GetAllParsedVerseRanges(), options & 64, true, true, true);
    CheckRanges(*World->Bible, World->Parser->ParseString(text, options & 64, options & 128));
    TPerlRegEx &link = World->Link->RegexObj();
    // The pattern gets the raw bytes, so the choice between UTF-8 and Latin-1 does not affect it.
    link.SetSubject(bytes);
    // Stops after 1000 matches, which limits the time a single input can take.
    for (int found = link.Match(), count = 0; found && count < 1000; found = link.MatchAgain(), ++count)
        link.Group(3);
    // The pattern object outlives bytes, so its subject is dropped before bytes goes away.
    link.ClearSubject();
    return 0;
}
