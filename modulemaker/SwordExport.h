// Reads the entries of a SWORD module as exported by mod2imp ("$$$key" lines, each followed by the raw entry).
#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The export program failed or its output cannot be read.
LX_DECLARE_EXCEPTION(ESwordExportError, Exception);

struct TSwordEntry
{
    QString Key;
    QString Text;
};

// Splits the export text into its entries in order. Lines before the first "$$$" line are ignored; an entry's
// text is every line up to the next "$$$" line, joined by line breaks, without the last line break.
std::vector<TSwordEntry> ParseSwordExport(const QByteArray &utf8);

// Runs "mod2imp <module>" as a separate process (the program is found on PATH unless program is a path) and
// parses its output; a swordPath makes the program read its modules from there. Raises ESwordExportError when the
// program cannot run, fails or prints nothing.
std::vector<TSwordEntry> ExportSwordModule(const QString &module, const QString &program = QStringLiteral("mod2imp"),
                                           const QString &swordPath = QString());

// A Bible key "Book C:V" ("I Samuel 3:4", "Genesis 1:0", "Psalms 0:0"), split into its parts.
struct TSwordVerseKey
{
    QString Book;
    int Chapter = 0;
    int Verse = 0;
};
// False for keys that are not of that form (module and testament headings).
bool ParseSwordVerseKey(const QString &key, TSwordVerseKey &result);
