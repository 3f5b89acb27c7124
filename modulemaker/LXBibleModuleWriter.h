// Writes Bible module files (".lx8bible") from an in-memory description: header, tables, verse texts, word indexes.
#pragma once

#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXModuleCommonTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The description cannot be written (a value does not fit its field, the verse order is broken, ...).
LX_DECLARE_EXCEPTION(EBibleModuleWriteError, Exception);

// One verse record: where it stands and its stored text with inline markup.
struct TLXWriterVerse
{
    uint8_t Book = 0;
    uint8_t Chapter = 0;
    uint8_t Verse = 0;
    QString Text;
    // False writes a record without text (TextOffset 0).
    bool HasText = true;
};

// One item of an indexed list (words, Strong's numbers, footnote words) and the verses that contain it.
struct TLXWriterIndexedItem
{
    QString Item;
    std::vector<uint16_t> Verses;

    friend bool operator==(const TLXWriterIndexedItem &, const TLXWriterIndexedItem &) = default;
};
using TLXWriterIndexedList = std::vector<TLXWriterIndexedItem>;

// The three indexed lists of a module.
struct TLXBibleWordIndexes
{
    TLXWriterIndexedList Words;
    TLXWriterIndexedList StrongsNumbers;
    TLXWriterIndexedList FootnoteWords;
};

// Everything a Bible module file holds. Record i of Verses is global verse i+1.
struct TLXBibleModuleDescription
{
    QByteArray Notice;
    QString Title;
    QString ShortTitle;
    bool StrongsAvailable = false;
    bool HasItalics = false;
    bool UsesSpecialFont = false;
    bool HasFootnotes = false;
    bool RedLetter = false;
    QString SpecialFont;
    uint16_t Encoding = LXBibleEncodingBytes;
    bool EncodeUTF8 = true;
    // Byte text blocks start with EF BB BF (only with Encoding 0 and EncodeUTF8).
    bool Utf8Bom = false;
    QByteArray LXid = LXBibleIdCurrent;
    TModuleBuildType BuildType = TModuleBuildType::mbtOfficial;
    QStringList LongBooks;
    QStringList ShortBooks;
    QString AuthorDetail;
    QString Directives;
    std::vector<TLXWriterVerse> Verses;
    // When set, written instead of the lists computed from the verse texts (for hand-made fixtures).
    std::optional<TLXWriterIndexedList> Words;
    std::optional<TLXWriterIndexedList> StrongsNumbers;
    std::optional<TLXWriterIndexedList> FootnoteWords;
};

// Where the writer put things, for tests that damage a file on purpose.
struct TLXBibleModuleLayout
{
    uint32_t VerseTextsOffset = 0;
    uint32_t IndexRunsOffset = 0;
    uint32_t ListBlocksOffset = 0;
};

// The complete file image. NumberOfBooks is the number of long book names; every record's book must lie in
// 1..NumberOfBooks, books ascend and chapters ascend within a book.
QByteArray WriteBibleModule(const TLXBibleModuleDescription &description, TLXBibleModuleLayout *layout = nullptr);
// Writes the file image to fileName through a new file beside it and a rename (TLXAtomicFile).
void WriteBibleModuleFile(const TLXBibleModuleDescription &description, const QString &fileName);
// Writes any file the maker makes the same way; raises EBibleModuleWriteError with the reason on failure.
void WriteModuleFile(const QString &fileName, const QByteArray &bytes);

// The verse's text as the reader gives it with every option off: Strong's markers, words-of-Christ marks and
// footnotes removed as the header flags say, blanks trimmed at both ends.
QString VerseTextWithoutMarkup(const QString &text, bool strongsAvailable, bool redLetter, bool hasFootnotes);
// The footnote texts of a verse (without braces), after removing Strong's markers and words-of-Christ marks.
QStringList VerseFootnotes(const QString &text, bool strongsAvailable, bool redLetter);
// The Strong's items of a verse's markers ("H430", "G26"), in text order; malformed markers are skipped.
QStringList VerseStrongsItems(const QString &text);
// The indexed lists computed from the verse texts: distinct words with case kept (italic brackets removed),
// distinct footnote words, and the Strong's items sorted as the reader keeps them; each with ascending verses.
TLXBibleWordIndexes ComputeWordIndexes(const TLXBibleModuleDescription &description);

// Encodes a text block in the description's encoding.
QByteArray EncodeModuleText(const QString &text, const TLXBibleModuleDescription &description);
// Recomputes the header checksum of a file image after its header bytes were changed.
void RehashBibleModule(QByteArray &file, TModuleBuildType buildType = TModuleBuildType::mbtOfficial);
