// Builds the Strong's data file "stgdat.lx8" from the exported SWORD Strong's dictionaries.
#pragma once

#include "modulemaker/SwordExport.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The word forms of one Strong's number; all empty for an unused number.
struct TStrongsForms
{
    QString Word;
    QString Word7bit;
    QString Translit;
    QString Pron;
};

// Entry k-1 is number k.
using TStrongsList = std::vector<TStrongsForms>;

// The forms of one dictionary entry: the first plain <orth> (the word), the <orth type="trans"> and the <pron>,
// each with inner tags removed and white space collapsed; the 7-bit form is derived from the word.
TStrongsForms ParseStrongsEntry(const QString &entry, bool hebrew);
// All entries of a dictionary export by number (keys are the numbers; a repeated key keeps its first entry).
TStrongsList ConvertStrongsDictionary(const std::vector<TSwordEntry> &entries, bool hebrew);

// Greek letters (accents and breathings dropped) to Latin letters by a fixed table: th, ph, ch, ps for the
// double sounds, e for eta, o for omega. Other characters are kept when they are 7-bit, dropped otherwise.
QString GreekTo7bit(const QString &word);
// Hebrew consonants to Latin letters by a fixed table (aleph "'", ayin "`", shin "sh", tsade "ts", ...); points and
// other characters are dropped, 7-bit characters kept.
QString HebrewTo7bit(const QString &word);
// The word without its points and accents: every character from U+0591 to U+05C7 removed.
QString HebrewWithoutPoints(const QString &word);

// The file image: nine blocks of UTF-16LE lines ending in CR LF (line k for number k), the two highest numbers
// and the id "LX8STGDTA".
QByteArray WriteStrongsData(const TStrongsList &greek, const TStrongsList &hebrew);
