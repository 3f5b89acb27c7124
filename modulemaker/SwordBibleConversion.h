// Turns the entries of an exported SWORD Bible into the 31,102 verse records of our versification.
#pragma once

#include "modulemaker/LXBibleModuleWriter.h"
#include "modulemaker/SwordExport.h"

#include <QStringList>

#include <cstdint>
#include <vector>

// The export does not have the shape the conversion needs (unknown book, verse out of order, wrong totals).
LX_DECLARE_EXCEPTION(EBibleConversionError, Exception);

struct TConvertedBible
{
    // 31,102 records; verses that the source lacks or leaves empty have no text.
    std::vector<TLXWriterVerse> Verses;
    // One byte per verse, 1 where a paragraph begins (paragraph marks of the source, "¶", first verse of a chapter).
    QByteArray ParagraphMap;
    // What the conversion did beyond the plain mapping (texts moved to another verse), for the log.
    QStringList Remarks;
};

// The distinct book names of the export's verse keys, in order of first appearance.
QStringList SwordBookNames(const std::vector<TSwordEntry> &entries);

// bookNames are the export's names of books 1 to 66; entries of other books are skipped. Each entry's OSIS goes
// through OsisToVerseText. The text of a chapter heading entry ("C:0") goes in front of verse 1 of that chapter.
// strict: every verse key must lie inside our versification, in canonical order, once, and every chapter must have
// exactly its verses (else EBibleConversionError names the first fault). Not strict: a key past the end of its
// chapter or book is appended to the last verse before it, and is reported in Remarks.
TConvertedBible ConvertSwordBible(const std::vector<TSwordEntry> &entries, const QStringList &bookNames, bool strict);
