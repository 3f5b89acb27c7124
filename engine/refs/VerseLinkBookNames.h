// The book strings of one Bible that the reference recognizer accepts (names, prefixes, abbreviations, ordinal
// forms of numbered books) and the book-name patterns built from them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Lower-case book strings kept sorted by code unit, each with its book number. Adding a string that is present
// already (in any letter case) changes nothing, so the first book to claim a string keeps it. In this order every
// extension of a string follows it directly, which the pattern builder relies on.
class TBookStringTable
{
public:
    // Adds name lower-cased unless present; returns whether it was added.
    bool Add(const QString &name, int book);
    // Adds every prefix of name from its full length down to minLength (lowered to name's length), each
    // trimmed of blanks.
    void AddBookNamePrefixes(const QString &name, int book, int minLength);
    // Removes name (any letter case) when present.
    void Delete(const QString &name);
    // Index of name in any letter case, or -1.
    int IndexOf(const QString &name) const;
    // The book of name in any letter case, or 0.
    int BookOf(const QString &name) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    const QString &Item(int index) const { return FItems.at(index).Name; }
    int Book(int index) const { return FItems.at(index).Book; }

private:
    struct TItem
    {
        QString Name;
        int Book;
    };
    std::vector<TItem>::const_iterator Find(const QString &lowerName) const;

    std::vector<TItem> FItems;
};

// Which ordinal forms of numbered books are added and how pattern groups are written.
enum class TBookTableForm { Full, Minimal };

// What the table is built from: a module's short and long book names (item b-1 for book b).
struct TBookNameSource
{
    QStringList ShortNames;
    QStringList LongNames;
    int NumberOfBooks = 0;
};

// Fills table in the order that decides every shared string: short names, long-name forms of the New and then the
// Old Testament, the built-in abbreviations, two-letter forms, optionally one-letter forms, then drops exclusions.
void BuildBookStringTable(TBookStringTable &table, const TBookNameSource &source, TBookTableForm form,
                          bool allowSingleCharBookNames, const QStringList &exclusions);
// The long-name forms of one book (L lower-cased): prefixes, ordinal forms of a numbered name.
void AddLongBookNameForms(TBookStringTable &table, const QString &longName, int book, TBookTableForm form);
// The fixed list of common abbreviations.
void AddBuiltInBookAbbreviations(TBookStringTable &table);

// The pattern matching any book string of the table as a whole word, its one group being the book string;
// numbered keeps only strings beginning with "1", "2", "3" or "i". delimiter is the optional character class
// allowed right after a name ("[._]" or "[,._]"). Regex characters in names are escaped.
QString BuildBookRegex(const TBookStringTable &table, bool numbered, TBookTableForm form, const QString &delimiter);
