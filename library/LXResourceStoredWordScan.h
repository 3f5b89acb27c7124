// Finding one word in a library module's stored word list (its inflated bytes, comma text as stored) without
// building the word table: a first query for a single word then reads only that word's entries.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

struct TStoredWordMatch
{
    qsizetype Item;
    QString Word;
};

struct TStoredWordScan
{
    // The items whose word matches, ascending, with the stored word.
    std::vector<TStoredWordMatch> Matches;
    // Items in the whole list.
    qsizetype Count = 0;
};

// The items whose stored word equals word (caseSensitive) or whose lower case by the user's locale (AnsiLowerCase)
// equals word, which the caller has lower-cased already. The items and words are those SplitResourceCommaText reads
// from DecodeResourceText of the bytes. Nothing when the list needs that full reading: quoted items, a U+0000, a
// start that DecodeResourceText would skip or read as markup, or no bytes at all.
std::optional<TStoredWordScan> ScanStoredWordList(QByteArrayView bytes, const QString &word, bool caseSensitive);
