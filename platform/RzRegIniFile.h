// The settings store the program reads and writes its settings through: sections and values under one registry key,
// or an INI text in memory.
#pragma once

#include "platform/LXIniText.h"
#include "platform/LXRegistryStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The registry root the store works in; rkLocalMachine is read-only.
enum TRzRegKey { rkCurrentUser, rkLocalMachine };

// Where the values live: an INI text in memory, or the registry.
enum TRzRegIniPathType { ptIniFile, ptRegistry };

// Registry mode: Path names a key below the root (e.g. "Software\Lectrix"), each section is a key below Path
// (sections may be nested: "CustomLayout\Name"; an empty section is Path itself) and each ident a value. Sections and
// idents are compared without case. Every object on the same root shares one store (see TLXRegistryStore), so a
// value written through one object is read at once through any other.
//
// Value types in registry mode: strings are string values, integers are integer values, Booleans are the string
// values "1" and "0", floats and dates are 8-byte binary values holding a little-endian IEEE double (a date counts
// days from 30 December 1899, the fraction being the time of day). Integers and Booleans stored as string values are
// read by integer conversion (StrToIntDef of platform/SysUtils.h); text that is not a number gives the default.
// A value of a type that a reader cannot convert gives the default.
//
// INI mode: every value is text in memory (TLXIniText), never written to disk by the store; Path names the INI file
// that is read when the mode is chosen (a missing file, or an empty Path, gives an empty text). Integers are decimal,
// Booleans "1" and "0", floats use '.' as decimal point, dates are ISO 8601 local times ("2024-06-03T14:05:09"),
// binary values are hexadecimal text, two digits per byte. Floats and dates written by older programs in the user's
// locale form are still read.
class TRzRegIniFile
{
public:
    // Registry mode: opens (or joins) the store of regKey's root at once.
    explicit TRzRegIniFile(const QString &path = QString(), TRzRegKey regKey = rkCurrentUser);
    // The given mode; INI mode reads the INI file that path names.
    TRzRegIniFile(const QString &path, TRzRegIniPathType pathType, TRzRegKey regKey = rkCurrentUser);
    // Saves pending changes of the shared store; a failure is only logged (call UpdateFile to see it).
    ~TRzRegIniFile();
    TRzRegIniFile(const TRzRegIniFile &) = delete;
    TRzRegIniFile &operator=(const TRzRegIniFile &) = delete;

    const QString &Path() const { return FPath; }
    // Takes effect for INI mode when the mode is chosen next.
    void SetPath(const QString &path) { FPath = path; }
    TRzRegKey RegKey() const { return FRegKey; }
    void SetRegKey(TRzRegKey regKey);
    TRzRegIniPathType PathType() const { return FIni ? ptIniFile : ptRegistry; }
    // Switches the mode: the registry store of RegKey's root, or the INI file Path names read into memory.
    void SetPathType(TRzRegIniPathType value);

    // INI mode only (registry mode gives nothing and ignores a text): the whole INI text as lines.
    QStringList GetIniStrings() const;
    void SetIniStrings(const QStringList &lines);

    // Strings give integer values as decimal text; binary values give fallback.
    QString ReadString(const QString &section, const QString &ident, const QString &fallback) const;
    int32_t ReadInteger(const QString &section, const QString &ident, int32_t fallback) const;
    // True for any non-zero integer.
    bool ReadBool(const QString &section, const QString &ident, bool fallback) const;
    // Also reads integer values and string values holding a number ('.' as decimal point, else the user's locale).
    double ReadFloat(const QString &section, const QString &ident, double fallback) const;
    // Local time; fallback for anything but an 8-byte binary value holding a finite day count in the date range (in
    // INI mode: text that is no date).
    QDateTime ReadDate(const QString &section, const QString &ident, const QDateTime &fallback) const;
    // Bytes of a binary value; fallback for other types and missing values.
    QByteArray ReadBinary(const QString &section, const QString &ident, const QByteArray &fallback = {}) const;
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
    // One "name=value" line per value, the value as ReadString gives it; in INI mode the section's lines as they
    // stand (a line without '=' too).
    QStringList ReadSectionValues(const QString &section) const;
    // Deletes section with everything below it.
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

    // Registry mode: saves the store's pending changes to its file; raises ERegistryException when that fails.
    // Nothing in INI mode.
    void UpdateFile();

    // A batch: from BeginBatch on, writes, deletions and erasures are only collected (reads still see the values as
    // they were); CommitBatch applies them all in order and then saves (UpdateFile), CancelBatch drops them. So a
    // failure while the writes are being made changes nothing. Batches do not nest.
    void BeginBatch();
    void CommitBatch();
    void CancelBatch();
    bool InBatch() const { return FBatch.has_value(); }
    // What went wrong when the store's file was loaded (empty when nothing did).
    QString LoadError() const;
    std::shared_ptr<TLXRegistryStore> Store() const;

private:
    // One collected change of a batch. An integer keeps the type rule of WriteInteger when it is applied.
    struct TPendingChange
    {
        enum class TKind { Set, SetInteger, DeleteValue, EraseSection } Kind;
        QString Section;
        QString Ident;
        TLXRegValue Value;
    };

    void OpenStore();
    void ReadIniFile();
    QString KeyOf(const QString &section) const;
    std::optional<TLXRegValue> Get(const QString &section, const QString &ident) const;
    void Change(TPendingChange change);
    void Apply(const TPendingChange &change);

    QString FPath;
    TRzRegKey FRegKey;
    std::shared_ptr<TLXRegistryStore> FStore;
    std::unique_ptr<TLXIniText> FIni;
    std::optional<std::vector<TPendingChange>> FBatch;
};

// Ends a batch of Store when it goes: committed by Commit, cancelled otherwise (also on an exception).
class TRzRegIniBatch
{
public:
    explicit TRzRegIniBatch(TRzRegIniFile &store) : FStore(store) { FStore.BeginBatch(); }
    ~TRzRegIniBatch()
    {
        if (FStore.InBatch())
            FStore.CancelBatch();
    }
    TRzRegIniBatch(const TRzRegIniBatch &) = delete;
    TRzRegIniBatch &operator=(const TRzRegIniBatch &) = delete;

    void Commit() { FStore.CommitBatch(); }

private:
    TRzRegIniFile &FStore;
};

// The day count of a date as the settings keep it (days since 30 December 1899, fraction = time of day) and back.
double DateTimeToDayCount(const QDateTime &value);
QDateTime DayCountToDateTime(double days);
