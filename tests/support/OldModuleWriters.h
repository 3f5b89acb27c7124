// Writers of the older note formats the importers read, made from their documented layout: 3.x note sets (".NMI"
// offsets and ".NMD" notes) and 4.x user commentaries (".lxc") and books (".lxk") with packed verse links.
#pragma once

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// A base-205 number: digits are the bytes 48 + digit, most significant first.
QByteArray Base205(int32_t value);
// A packed verse link: 0x05, the items ("N" or "N+D") joined by commas, 0x08.
QByteArray PackedVerseLink(const std::vector<std::pair<int32_t, int32_t>> &items);

// The ".NMI" bytes of offsets (31,102 of them; missing ones are -1).
QByteArray NoteSetIndexBytes(const std::vector<int32_t> &offsets);
// Writes base + ".NMI" and base + ".NMD" holding each note (code page 1252 bytes) followed by a zero byte; returns the
// ".NMI" path.
QString WriteNoteSet(const TTestFolder &folder, const QString &baseName, const std::map<int32_t, QByteArray> &notes);

// A 4.x module as it is written.
struct TOld4xModule
{
    bool Book = false;
    QString Title = QStringLiteral("Old Notes");
    QString ShortTitle = QStringLiteral("OLDN");
    QString InternalID = QStringLiteral("OLD");
    bool ReadOnly = false;
    // Empty for the format's own tag ("LXCOMMENT" or "LXDICT").
    QString Tag;
    // One item per entry: its 8-bit text, or nothing for an entry without text (offset -1).
    std::vector<std::optional<QByteArray>> Entries;
    // A book's titles block (one title per line); not written when empty.
    QStringList Titles;
    // NumberOfEntries as written; -1 for the number of Entries.
    int64_t DeclaredEntryCount = -1;
};
QByteArray Old4xModuleBytes(const TOld4xModule &module);
// The zlib stream of bytes.
QByteArray ZlibBytes(const QByteArray &bytes);
