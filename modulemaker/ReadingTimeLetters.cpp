// Counts the letters of each verse and writes them as a C++ array.
#include "modulemaker/ReadingTimeLetters.h"

#include "engine/bible/LX5Bible.h"

#include <algorithm>

// Counts the letters of each verse in a Bible module and prints the counts as the source of a
// constant array. Verse numbers start at 1 and array positions at 0, and verses without text keep
// their zero so that later ones don't shift.
std::vector<uint16_t> VerseLetterCounts(const TLXBibleModule &bible)
{
    std::vector<uint16_t> counts(size_t(bible.NumberOfVerses()), 0);
    for (int32_t verse = 1; verse <= bible.NumberOfVerses(); ++verse) {
        if (!bible.HasVerse(verse))
            continue;
        const QString text = bible.GetVerseText(verse);
        const auto letters = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
        // Capped at 65535, since a plain conversion to 16 bits would wrap a larger count round to
        // a small one.
        counts[size_t(verse - 1)] = uint16_t(std::min<qsizetype>(letters, UINT16_MAX));
    }
    return counts;
}

QByteArray ReadingTimeLettersSource(const std::vector<uint16_t> &counts)
{
    constexpr size_t perLine = 32;
    QByteArray source =
        "// Letters of the KJV text of each verse, for the reading-time table (written by make-reading-times).\n"
        "#include \"audio/ReadingTimeTable.h\"\n"
        "\n"
        "// clang-format off\n"
        "const uint16_t KJVVerseLetterCounts[BibleVerseCount] = {\n";
    for (size_t i = 0; i < counts.size(); i += perLine) {
        source += "   ";
        // The last row may be shorter than 32; the comma after the final number is valid in a C++
        // initializer.
        for (size_t j = i; j < std::min(counts.size(), i + perLine); ++j)
            source += ' ' + QByteArray::number(counts[j]) + ',';
        source += '\n';
    }
    source += "};\n// clang-format on\n";
    return source;
}
