// The indexed words of a library module laid out for scanning: the words one after another in one buffer, read as
// views, and the lower-case forms of the few words that differ from their own lower case. Building it makes no
// string per word and touches little new memory.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

class TLXResourceWordTable
{
public:
    // The table of a module's stored word list (comma text, as SplitResourceCommaText reads it); expectedCount
    // only sizes the table.
    TLXResourceWordTable(QString commaText, qsizetype expectedCount);

    qsizetype Count() const { return qsizetype(FStarts.size()) - 1; }
    QStringView Word(qsizetype i) const
    {
        const auto at = size_t(i);
        return QStringView(FWords).sliced(FStarts[at], FStarts[at + 1] - FStarts[at]);
    }

    // Reads the words lower-cased by the user's locale (AnsiLowerCase), for items asked in ascending order.
    class TLowerCaseReader
    {
    public:
        explicit TLowerCaseReader(const TLXResourceWordTable &table) : FTable(table) {}
        QStringView Word(qsizetype i);

    private:
        const TLXResourceWordTable &FTable;
        size_t FNext = 0;
    };

private:
    struct TLowerForm
    {
        uint32_t Item;
        uint32_t Start;
    };

    QString FWords;
    // Word i is FWords[FStarts[i], FStarts[i + 1]).
    std::vector<uint32_t> FStarts;
    // The words whose lower case differs, ascending by item; the form of FLowerForms[k] is FLowerText from its
    // Start to the next form's Start (or the end).
    std::vector<TLowerForm> FLowerForms;
    QString FLowerText;
};
using TLXResourceWordTablePtr = std::shared_ptr<const TLXResourceWordTable>;
