// The settings store the program reads and writes its settings through: sections and values under one registry key.
#pragma once

#include "platform/LXRegistryStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The registry root the store works in; rkLocalMachine is read-only.
enum TRzRegKey { rkCurrentUser, rkLocalMachine };

// Settings in registry mode: Path names a key below the root (e.g. "Software\Lectrix"), each section is a key
// below Path (sections may be nested: "CustomLayout\Name"; an empty section is Path itself) and each ident a value.
// Sections and idents are compared without case. Every object on the same root shares one store (see
// TLXRegistryStore), so a value written through one object is read at once through any other.
//
// Value types: strings are string values, integers are integer values, Booleans are the string values "1" and "0",
// floats and dates are 8-byte binary values holding a little-endian IEEE double (a date counts days from
// 30 December 1899, the fraction being the time of day). Integers and Booleans stored as string values are read by
// integer conversion (StrToIntDef of platform/SysUtils.h); text that is not a number gives the default.
// A value of a type that a reader cannot convert gives the default.
class TRzRegIniFile
{
public:
    // Opens (or joins) the store of regKey's root at once.
    explicit TRzRegIniFile(const QString &path = QString(), TRzRegKey regKey = rkCurrentUser);
    // Saves pending changes of the shared store; a failure is only logged (call UpdateFile to see it).
    ~TRzRegIniFile();
    TRzRegIniFile(const TRzRegIniFile &) = delete;
    TRzRegIniFile &operator=(const TRzRegIniFile &) = delete;

    const QString &Path() const { return FPath; }
    void SetPath(const QString &path) { FPath = path; }
    TRzRegKey RegKey() const { return FRegKey; }
    void SetRegKey(TRzRegKey regKey);

    // Strings give integer values as decimal text; binary values give defaultValue.
    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int32_t ReadInteger(const QString &section, const QString &ident, int32_t defaultValue) const;
    // True for any non-zero integer.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // Also reads integer values and string values holding a number ('.' as decimal point).
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;
    // Local time; defaultValue for anything but an 8-byte binary value holding a finite day count in the date range.
    QDateTime ReadDate(const QString &section, const QString &ident, const QDateTime &defaultValue) const;
    // Bytes of a binary value; defaultValue for other types and missing values.
    QByteArray ReadBinary(const QString &section, const QString &ident, const QByteArray &defaultValue = {}) const;
    // Writes the bytes of a binary value into stream at its position; the number written (0 without a value).
    int64_t ReadBinaryStream(const QString &section, const QString &ident, QIODevice &stream) const;

    void WriteString(const QString &section, const QString &ident, const QString &value);
    // A value that already exists as a string value is written as decimal text and stays a string value.
    void WriteInteger(const QString &section, const QString &ident, int32_t value);
    void WriteBool(const QString &section, const QString &ident, bool value);
    void WriteFloat(const QString &section, const QString &ident, double value);
    void WriteDate(const QString &section, const QString &ident, const QDateTime &value);
    void WriteBinary(const QString &section, const QString &ident, const QByteArray &value);
    // Writes the bytes from stream's position to its end.
    void WriteBinaryStream(const QString &section, const QString &ident, QIODevice &stream);

    bool ValueExists(const QString &section, const QString &ident) const;
    bool SectionExists(const QString &section) const;
    // Names of the values of section.
    QStringList ReadSection(const QString &section) const;
    // Names of the keys directly below Path.
    QStringList ReadSections() const;
    // One "name=value" line per value, the value as ReadString gives it.
    QStringList ReadSectionValues(const QString &section) const;
    // Deletes section with everything below it.
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

    // Saves the store's pending changes to its file; raises ERegistryException when that fails.
    void UpdateFile();
    // What went wrong when the store's file was loaded (empty when nothing did).
    QString LoadError() const;
    std::shared_ptr<TLXRegistryStore> Store() const;

private:
    void OpenStore();
    QString KeyOf(const QString &section) const;
    std::optional<TLXRegValue> Get(const QString &section, const QString &ident) const;

    QString FPath;
    TRzRegKey FRegKey;
    std::shared_ptr<TLXRegistryStore> FStore;
};

// The day count of a date as the settings keep it (days since 30 December 1899, fraction = time of day) and back.
double DateTimeToDayCount(const QDateTime &value);
QDateTime DayCountToDateTime(double days);
