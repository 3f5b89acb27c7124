// Reads of a user module from another thread while its file is replaced again and again: every read sees the module
// wholly before or wholly after a change, and none touches a mapping that a replacement released.
#include "library/LXDictionaryModule.h"
#include "tests/library/UserModuleTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QString FirstText = u"Red fruit; see <scripref>Gen 1:1</scripref>."_qs;
const QString SecondText = u"Yellow fruit, like <vrl:6619>John 3:16</vrl>."_qs;

// The texts as the module stores them: the one that stays, and the two the changing entry takes in turn.
struct TEntryTexts
{
    QString Kept;
    QString First;
    QString Second;
};

// What one reader pass found wrong; empty when every read was one of the module's two states.
QStringList ReadEveryEntry(const TLXDictionaryModule &module, const QStringList &titles, const TEntryTexts &texts)
{
    QStringList wrong;
    if (module.EntryTitles() != titles)
        wrong << u"titles"_qs;
    if (module.Title() != u"My Notes"_qs)
        wrong << u"title"_qs;
    const int32_t count = module.EntryCount();
    if (count != titles.size())
        wrong << u"count %1"_qs.arg(count);
    for (int32_t entry = 0; entry < count; ++entry) {
        const QString text = module.GetEntryText(entry);
        const bool changing = entry == 1;
        if (changing ? text != texts.First && text != texts.Second : text != texts.Kept)
            wrong << u"entry %1: %2"_qs.arg(entry).arg(text);
    }
    if (const TLXResourceWordListPtr words = module.IndexedWordList())
        for (qsizetype word = 0; word < words->size(); ++word)
            for (const int32_t entry : module.WordEntries(word))
                if (entry < 0 || entry >= count)
                    wrong << u"word %1 names entry %2"_qs.arg(word).arg(entry);
    for (const int32_t entry : module.GetVerseLinks(0))
        if (entry != 1)
            wrong << u"Gen 1:1 names entry %1"_qs.arg(entry);
    bool good = false;
    if (module.GetBestMatchingEntry(u"Mango"_qs, good) != 1 || !good)
        wrong << u"lookup"_qs;
    return wrong;
}

} // namespace

TEST(UserModuleConcurrentReads, AReaderThreadSeesWholeStatesWhileTheMainThreadSaves)
{
    TTestFolder folder;
    const TLXBuildEntryList entries = {FixtureEntry(u"Apple"_qs, {u"Stays as it is."_qs}),
                                       FixtureEntry(u"Mango"_qs, {FirstText}),
                                       FixtureEntry(u"Pear"_qs, {u"Stays as it is."_qs})};
    const QString path = WriteLibraryFixture(folder, UserBookFixture(entries), u"Notes.lx5book"_qs);
    TLXDictionaryModule module(path, true);
    const QStringList titles = module.EntryTitles();
    TEntryTexts texts;
    texts.Kept = module.GetEntryText(0);
    module.SaveEntry(SecondText, 1, &EnglishTestBible());
    texts.Second = module.GetEntryText(1);
    module.SaveEntry(FirstText, 1, &EnglishTestBible());
    texts.First = module.GetEntryText(1);
    ASSERT_NE(texts.First, texts.Second);

    std::atomic<bool> saving{true};
    std::atomic<int> passes{0};
    QSemaphore reading;
    QStringList wrong;
    std::thread reader([&] {
        while (saving.load() && wrong.isEmpty()) {
            wrong = ReadEveryEntry(module, titles, texts);
            if (passes.fetch_add(1) == 0)
                reading.release();
        }
    });
    // The saves start once the reader runs; it goes on reading until the last one is done.
    reading.acquire();
    for (int save = 0; save < 200; ++save)
        module.SaveEntry(save % 2 == 0 ? SecondText : FirstText, 1, &EnglishTestBible());
    saving.store(false);
    reader.join();

    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u"; "_qs).toStdString();
    EXPECT_GE(passes.load(), 1);
    EXPECT_EQ(module.GetEntryText(1), texts.First);
    ExpectSoundUserModule(module);
}
