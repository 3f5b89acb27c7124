// The registry stand-in: a tree of keys holding typed values, kept in memory and saved atomically to a text file.
#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A registry operation failed: a write to a read-only root, or a save that did not reach the disk.
LX_DECLARE_EXCEPTION(ERegistryException, Exception);

// The value types the registry keeps: text, 32-bit integers (DWORD) and bytes.
enum class TLXRegValueType { String, Integer, Binary };

struct TLXRegValue
{
    TLXRegValueType Type = TLXRegValueType::String;
    QString Text;
    int32_t Integer = 0;
    QByteArray Bytes;

    static TLXRegValue FromString(const QString &text);
    static TLXRegValue FromInteger(int32_t value);
    static TLXRegValue FromBinary(const QByteArray &bytes);
    bool operator==(const TLXRegValue &other) const;
};

// The two registry roots the program uses: the user's own, and the machine-wide one (read-only).
enum class TLXRegistryRoot { CurrentUser, LocalMachine };

// One file of registry keys. Key paths are separated by '\' (empty parts are dropped), key and value names are
// compared without case (Unicode case folding); the root key "" always exists. Creating a value or key creates
// every key above it. Changes stay in memory until Flush (also run when the last user lets the store go).
// All operations are thread-safe: readers share a QReadWriteLock, writers hold it alone.
//
// File format (UTF-8, lines ending in LF):
//   #LXREG 1                      first line
//   [Software\\Lectrix\\Misc]     a key: its escaped path in brackets (every key is written, also empty ones)
//   Name=s:text                   a string value
//   Name=i:-42                    an integer value, signed decimal
//   Name=x:00ff10                 a binary value, two lower-case hexadecimal digits per byte
//   #END                          last line; a file without it was cut short
// Escaped text writes '\' as "\\" and each control character, '=', '[', ']', U+007F and unpaired surrogate as
// "\x" plus four hexadecimal digits of its UTF-16 code unit. Blank lines are ignored; any other line that does
// not follow these rules makes the file damaged.
class TLXRegistryStore
{
public:
    // The one store of fileName in this process, shared by every user and loaded on first use. A file that
    // does not exist gives an empty store. A damaged file is set aside as fileName + ".corrupt" (numbered when
    // that name is taken: an older damaged file is never replaced), the store starts empty and LoadError says
    // what happened; a read-only store leaves the damaged file where it is.
    static std::shared_ptr<TLXRegistryStore> Open(const QString &fileName, bool readOnly);
    // What went wrong when fileName was first loaded in this process (LoadError of that load), handed out once, so
    // that it is reported once however often the store is opened again; empty after that or when nothing did.
    static QString TakeLoadError(const QString &fileName);
    // The store of a root: CurrentUser is writable, LocalMachine read-only.
    static std::shared_ptr<TLXRegistryStore> OpenRoot(TLXRegistryRoot root);
    // The file of a root: by default the user's configuration folder + "/Lectrix/registry.ini" and
    // "/etc/xdg/Lectrix/registry.ini". SetRootFileName points a root elsewhere (an empty name restores the default).
    static QString RootFileName(TLXRegistryRoot root);
    static void SetRootFileName(TLXRegistryRoot root, const QString &fileName);

    // Saves pending changes; a failure there is only logged, since destructors must not throw.
    ~TLXRegistryStore();
    TLXRegistryStore(const TLXRegistryStore &) = delete;
    TLXRegistryStore &operator=(const TLXRegistryStore &) = delete;

    const QString &FileName() const { return FFileName; }
    bool ReadOnly() const { return FReadOnly; }
    // What went wrong when the file was loaded; empty when it loaded (or did not exist).
    QString LoadError() const;

    bool KeyExists(const QString &key) const;
    // Names of the keys directly below key, in the order of their folded names.
    QStringList SubKeyNames(const QString &key) const;
    // Names of the values of key in the order they were created.
    QStringList ValueNames(const QString &key) const;
    std::optional<TLXRegValue> Value(const QString &key, const QString &name) const;
    bool ValueExists(const QString &key, const QString &name) const;

    // The writers raise ERegistryException on a read-only store.
    void CreateKey(const QString &key);
    // Replaces a value of the same name (keeping its place) or appends a new one.
    void SetValue(const QString &key, const QString &name, const TLXRegValue &value);
    // False when there was nothing to delete.
    bool DeleteValue(const QString &key, const QString &name);
    // Deletes key with every key below it; the root key itself is only emptied.
    bool DeleteKey(const QString &key);

    // Whether there are changes not yet saved.
    bool Modified() const;
    // Writes the whole store to a new file beside the old one, syncs it to disk and renames it over the old one
    // (TLXAtomicFile).
    // Nothing happens without changes. Raises ERegistryException when the save fails; the previous file is then
    // left as it was.
    void Flush();

private:
    struct TKey
    {
        QString Path;
        std::vector<std::pair<QString, TLXRegValue>> Values;
    };
    using TKeyMap = std::map<QString, TKey>;

    TLXRegistryStore(QString fileName, bool readOnly);
    void Load();
    void SetAside(const QString &reason);
    void CheckWritable() const;
    TKey &EnsureKey(const QStringList &parts);
    QByteArray Serialize() const;
    void WriteFileAtomically(const QByteArray &bytes) const;

    const QString FFileName;
    const bool FReadOnly;
    // Readers share it, writers hold it alone: guards FKeys, FLoadError, FSaveBlocked and the two generations.
    mutable QReadWriteLock FLock;
    // Serialises saves, so an older generation never replaces a newer file.
    QMutex FSaveLock;
    TKeyMap FKeys;
    QString FLoadError;
    bool FSaveBlocked = false;
    uint64_t FGeneration = 0;
    uint64_t FSavedGeneration = 0;
};
