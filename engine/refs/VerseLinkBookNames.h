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
    // Adds Name lower-cased unless present; returns whether it was added.
    bool Add(const QString &Name, int Book);
    // Adds every prefix of Name from its full length down to MinLength (lowered to Name's length), each
    // trimmed of blanks.
    void AddBookNamePrefixes(const QString &Name, int Book, int MinLength);
    // Removes Name (any letter case) when present.
    void Delete(const QString &Name);
    // Index of Name in any letter case, or -1.
    int IndexOf(const QString &Name) const;
    // The book of Name in any letter case, or 0.
    int BookOf(const QString &Name) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    const QString &Item(int Index) const { return FItems.at(Index).Name; }
    int Book(int Index) const { return FItems.at(Index).Book; }

private:
    struct TItem
    {
        QString Name;
        int Book;
    };
    std::vector<TItem>::const_iterator Find(const QString &LowerName) const;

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

// Fills Table in the order that decides every shared string: short names, long-name forms of the New and then the
// Old Testament, the built-in abbreviations, two-letter forms, optionally one-letter forms, then drops Exclusions.
void BuildBookStringTable(TBookStringTable &Table, const TBookNameSource &Source, TBookTableForm Form,
                          bool AllowSingleCharBookNames, const QStringList &Exclusions);
// The long-name forms of one book (L lower-cased): prefixes, ordinal forms of a numbered name.
void AddLongBookNameForms(TBookStringTable &Table, const QString &LongName, int Book, TBookTableForm Form);
// The fixed list of common abbreviations.
void AddBuiltInBookAbbreviations(TBookStringTable &Table);

// The pattern matching any book string of the table as a whole word, its one group being the book string;
// Numbered keeps only strings beginning with "1", "2", "3" or "i". Delimiter is the optional character class
// allowed right after a name ("[._]" or "[,._]"). Regex characters in names are escaped.
QString BuildBookRegex(const TBookStringTable &Table, bool Numbered, TBookTableForm Form, const QString &Delimiter);
