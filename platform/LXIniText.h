// INI text in memory: sections of name=value lines in the order they were first written, and the encodings the
// program reads and writes such text in.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Sections and names are compared without case (ASCII). A section keeps its lines in order; a line without '=' is
// kept as a name with no value. Reads find the first line of a name. Sections and names are found through indexes,
// so that reading a file of any size takes time in proportion to it.
class TLXIniText
{
public:
    // Replaces everything with the parsed lines: "[name]" starts a section; every other non-blank line that does not
    // start with ';' belongs to the section above it (lines before the first section are dropped). Names lose
    // surrounding blanks, values are kept as they follow the first '='.
    void SetStrings(const QStringList &lines);
    // Each section as "[name]", its lines "name=value", then one empty line.
    QStringList GetStrings() const;

    std::optional<QString> Value(const QString &section, const QString &name) const;
    bool ValueExists(const QString &section, const QString &name) const { return Value(section, name).has_value(); }
    bool SectionExists(const QString &section) const;
    // Replaces the first line of the name, or appends one (and the section when it is new).
    void SetValue(const QString &section, const QString &name, const QString &value);
    // Deletes every line of the name; false when there was none.
    bool DeleteValue(const QString &section, const QString &name);
    bool EraseSection(const QString &section);
    QStringList SectionNames() const;
    QStringList ValueNames(const QString &section) const;
    // The section's lines as they stand ("name=value", or the name alone for a line without '=').
    QStringList SectionLines(const QString &section) const;
    void Clear();

private:
    struct TLine
    {
        QString Name;
        QString Value;
        bool HasValue = true;
    };
    struct TSection
    {
        QString Name;
        std::vector<TLine> Lines;
        // Folded name (see Folded) to the position of its first line.
        QHash<QString, size_t> FirstLine;

        const TLine *FindLine(const QString &name) const;
        TLine *FindLine(const QString &name);
        void Append(TLine line);
        void RebuildIndex();
    };

    // The key a name is compared by: ASCII letters in lower case.
    static QString Folded(const QString &name);
    const TSection *Find(const QString &section) const;
    TSection *Find(const QString &section);
    TSection &AppendSection(const QString &name);
    void RebuildSectionIndex();

    std::vector<TSection> FSections;
    // Folded section name to its position in FSections.
    QHash<QString, size_t> FSectionIndex;
};

// INI text from file bytes: UTF-8 or UTF-16 after their byte-order mark, otherwise Windows-1252 (older files were
// written in that code page). Lines end at CR LF, LF or CR.
QStringList IniLinesFromBytes(const QByteArray &bytes);
// The lines as UTF-8 with a byte-order mark, each ended by CR LF, so that any character survives.
QByteArray IniBytesFromLines(const QStringList &lines);
