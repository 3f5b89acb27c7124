// Book names and the verse skeleton of the fixed versification.
#include "modulemaker/BibleBookNames.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/core/LXModuleCommonTypes.h"

const QStringList &BibleLongBookNames()
{
    static const QStringList names = {"Genesis",
                                      "Exodus",
                                      "Leviticus",
                                      "Numbers",
                                      "Deuteronomy",
                                      "Joshua",
                                      "Judges",
                                      "Ruth",
                                      "1 Samuel",
                                      "2 Samuel",
                                      "1 Kings",
                                      "2 Kings",
                                      "1 Chronicles",
                                      "2 Chronicles",
                                      "Ezra",
                                      "Nehemiah",
                                      "Esther",
                                      "Job",
                                      "Psalms",
                                      "Proverbs",
                                      "Ecclesiastes",
                                      "Song of Solomon",
                                      "Isaiah",
                                      "Jeremiah",
                                      "Lamentations",
                                      "Ezekiel",
                                      "Daniel",
                                      "Hosea",
                                      "Joel",
                                      "Amos",
                                      "Obadiah",
                                      "Jonah",
                                      "Micah",
                                      "Nahum",
                                      "Habakkuk",
                                      "Zephaniah",
                                      "Haggai",
                                      "Zechariah",
                                      "Malachi",
                                      "Matthew",
                                      "Mark",
                                      "Luke",
                                      "John",
                                      "Acts",
                                      "Romans",
                                      "1 Corinthians",
                                      "2 Corinthians",
                                      "Galatians",
                                      "Ephesians",
                                      "Philippians",
                                      "Colossians",
                                      "1 Thessalonians",
                                      "2 Thessalonians",
                                      "1 Timothy",
                                      "2 Timothy",
                                      "Titus",
                                      "Philemon",
                                      "Hebrews",
                                      "James",
                                      "1 Peter",
                                      "2 Peter",
                                      "1 John",
                                      "2 John",
                                      "3 John",
                                      "Jude",
                                      "Revelation"};
    return names;
}

const QStringList &BibleShortBookNames()
{
    static const QStringList names = {
        "Gen",     "Ex",      "Lev",     "Num",   "Deut",  "Josh",  "Judg",   "Ruth",    "1 Sam",   "2 Sam", "1 Kings",
        "2 Kings", "1 Chron", "2 Chron", "Ezra",  "Neh",   "Esth",  "Job",    "Ps",      "Prov",    "Eccl",  "Song",
        "Isa",     "Jer",     "Lam",     "Ezek",  "Dan",   "Hos",   "Joel",   "Amos",    "Obad",    "Jonah", "Mic",
        "Nah",     "Hab",     "Zeph",    "Hag",   "Zech",  "Mal",   "Matt",   "Mark",    "Luke",    "John",  "Acts",
        "Rom",     "1 Cor",   "2 Cor",   "Gal",   "Eph",   "Phil",  "Col",    "1 Thess", "2 Thess", "1 Tim", "2 Tim",
        "Titus",   "Philem",  "Heb",     "James", "1 Pet", "2 Pet", "1 John", "2 John",  "3 John",  "Jude",  "Rev"};
    return names;
}

std::vector<TLXWriterVerse> WholeBibleVerses()
{
    std::vector<TLXWriterVerse> verses;
    verses.reserve(BibleVerseCount);
    int chapterIndex = 0;
    for (int book = 1; book <= BibleBookCount; ++book) {
        for (int chapter = 1; chapter <= BookChapterCount[book - 1]; ++chapter, ++chapterIndex) {
            const int first = chapterIndex == 0 ? 1 : ChapterLastVerses[chapterIndex - 1] + 1;
            for (int v = first; v <= ChapterLastVerses[chapterIndex]; ++v)
                verses.push_back({uint8_t(book), uint8_t(chapter), uint8_t(v - first + 1), QString(), false});
        }
    }
    return verses;
}
