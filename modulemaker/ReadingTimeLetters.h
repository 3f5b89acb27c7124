// The letter counts of the KJV verses that the audio Bible's reading-time table is compiled from.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

class TLXBibleModule;

// Letters (QChar::isLetter) of the plain text of each verse, global verse number minus 1; 0 for a verse without text.
std::vector<uint16_t> VerseLetterCounts(const TLXBibleModule &bible);

// The C++ source that compiles the counts in as KJVVerseLetterCounts (audio/ReadingTimeLetters.cpp).
QByteArray ReadingTimeLettersSource(const std::vector<uint16_t> &counts);
