// libFuzzer target: RunBibleSearch with arbitrary query text and options over a small marked-up module: the first
// two bytes choose the options and the range, the rest is the query (UTF-8).
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "modulemaker/LXBibleModuleWriter.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Never freed: the module must outlive the registry of mapped files, a static of its own, at exit.
TLXBibleModule *Bible = nullptr;

TLXBibleModuleDescription SmallModule()
{
    TLXBibleModuleDescription d;
    d.Title = QStringLiteral("Fuzz Bible");
    d.ShortTitle = QStringLiteral("FZB");
    d.LongBooks = {QStringLiteral("Genesis"), QStringLiteral("Exodus")};
    d.ShortBooks = {QStringLiteral("Gen"), QStringLiteral("Exo")};
    d.StrongsAvailable = d.HasFootnotes = d.HasItalics = d.RedLetter = true;
    const QChar h(2);
    const QChar g(3);
    const QString texts[] = {
        QStringLiteral("In the beginning God") + h + "00430 created the heaven and the earth.",
        QStringLiteral("+r/I love you-r/ said the [loving] Lord{Or, master}."),
        QStringLiteral("God's love") + g + "00026 is kind; love" + g + "05368 not hate.",
        QStringLiteral("And the eagles' wings, the Lord's house, to-day."),
    };
    for (uint8_t book = 1; book <= 2; ++book)
        for (uint8_t chapter = 1; chapter <= 3; ++chapter)
            for (uint8_t verse = 1; verse <= 4; ++verse)
                d.Verses.push_back({book, chapter, verse, texts[(book + chapter + verse) % 4], true});
    return d;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("FZB.lx8bible"));
    WriteBibleModuleFile(SmallModule(), fileName);
    Bible = new TLXBibleModule(fileName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    TLXBibleSearchDataStruct request;
    request.Bible = Bible;
    request.Options = TLXBibleSearchOptions::FromBits(uint16_t(data[0] | (data[1] & 0x3f) << 8));
    request.Evaluate = data[1] & 0x40;
    if (data[1] & 0x80)
        request.Ranges = {{int32_t(data[0]) - 128, int32_t(data[1] & 0x3f)}};
    const QString query = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const int split = int(query.indexOf(u'\n'));
    request.Text = split < 0 ? query : query.left(split);
    if (split >= 0)
        request.TextSecondary = query.mid(split + 1);
    try {
        RunBibleSearch(request);
    } catch (const Exception &) {
        // Refused queries and searches over the work limits end with an error of ours.
    }
    return 0;
}
