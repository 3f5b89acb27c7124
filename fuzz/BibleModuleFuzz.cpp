// libFuzzer target: a Bible module file of arbitrary bytes opened, every verse read with every text option, the
// word lists built, and a word, a phrase, a Strong's and a regular-expression search run over it.
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

QTemporaryDir *Folder = nullptr;

void RunSearch(const TLXBibleModule &bible, const QString &text, TLXBibleSearchOptions options)
{
    TLXBibleSearchDataStruct request;
    request.Bible = &bible;
    request.Text = text;
    request.Options = options;
    try {
        RunBibleSearch(request);
    } catch (const Exception &) {
        // Searches refuse what they cannot run with an error of their own: that is an answer, not a fault.
    }
}

void ReadEverything(const TLXBibleModule &bible)
{
    for (int32_t verse = 1; verse <= bible.NumberOfVerses(); ++verse) {
        for (int options = 0; options < 64; ++options)
            bible.GetVerseText(verse, options & 1, options & 2, options & 4, options & 8, options & 16, options & 32);
    }
    bible.WordList();
    bible.CaseSenstiveWordList();
    if (bible.StrongsAvailable())
        bible.IndexedStrongsNumbersList();
    if (bible.HasFootnotes())
        bible.IndexedFootnotesWordList();
    RunSearch(bible, QStringLiteral("the"), {});
    RunSearch(bible, QStringLiteral("in the beginning"), {});
    RunSearch(bible, QStringLiteral("H430"), {});
    RunSearch(bible, QStringLiteral("l[aeiou]+ve"), {bsoRegEx});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    Folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fileName = Folder->filePath(QStringLiteral("Fuzz.lx8bible"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    std::unique_ptr<TLXBibleModule> bible;
    try {
        bible = std::make_unique<TLXBibleModule>(fileName);
    } catch (const Exception &) {
        return 0;
    }
    try {
        ReadEverything(*bible);
    } catch (const Exception &) {
        // A damaged verse or list is reported by an exception of ours.
    }
    return 0;
}
