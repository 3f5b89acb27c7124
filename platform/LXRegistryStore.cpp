// The registry stand-in: key tree, text file format, atomic saving and the process-wide store per file.
#include "platform/LXRegistryStore.h"

#include "platform/LXAtomicFile.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtDebug>

#include <cerrno>
#include <cstring>

namespace {

// Keeps a tree of keys with typed values in memory and mirrors it to one text file. Open hands out
// a shared store per absolute path; on first use Load runs the file through ParseFile and builds
// the tree with EnsureKey. Lookups find a key by its case-folded path under the shared side of
// FLock, while writers take it exclusively and raise FGeneration. Flush compares that counter with
// FSavedGeneration, takes a snapshot with Serialize and replaces the file atomically. Locks are
// taken in the order root settings, FSaveLock, FLock; keep to it, because a store's last release
// saves while the root settings are locked.
const QByteArray FileHeader = "#LXREG 1";
const QByteArray FileTrailer = "#END";

struct TRootSettings
{
    // Guards FileNames and Open; a store's last release holds it while saving.
    QMutex Lock;
    // Indexed by the numeric value of TLXRegistryRoot; an empty entry means the default file of
    // that root.
    QString FileNames[2];
    // Weak pointers, so that this map does not keep a store alive. The entry of a released store
    // stays behind expired until Open puts a new store in its place.
    std::map<QString, std::weak_ptr<TLXRegistryStore>> Open;
    // Load errors of files not yet handed to TakeLoadError, by file.
    std::map<QString, QString> Unreported;
};

// Never destroyed: a store released during static destruction still needs the lock.
TRootSettings &Roots()
{
    static TRootSettings *roots = new TRootSettings;
    return *roots;
}

// Leading, trailing and doubled separators vanish: "\Software\\Lectrix\" gives "Software" and
// "Lectrix". An empty path gives an empty list, which stands for the root key.
QStringList KeyParts(const QString &key)
{
    return key.split(u'\\', Qt::SkipEmptyParts);
}

// The form FKeys is sorted and searched by. Lookups must pass through KeyParts and this function,
// or two spellings of one key would miss each other.
QString FoldedPath(const QStringList &parts)
{
    return parts.join(u'\\').toCaseFolded();
}

bool SameValueName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The backslash is left to Escape, which doubles it. Control characters include the line feed that
// ends a line, '=' would split a name too early, and a name starting with '[' would read as a key
// line.
bool NeedsEscape(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c < 0x20 || c == 0x7F || c == u'=' || c == u'[' || c == u']')
        return true;
    // Half of a surrogate pair has no UTF-8 form and would be lost on saving, so it is escaped; a
    // complete pair passes unchanged.
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

QString Escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Tested before NeedsEscape so that a literal backslash cannot be taken for the start of
        // an escape. The text "a=b" becomes "a\x003db".
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (NeedsEscape(text, i))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

// Reverses Escape; nullopt for a stray backslash, a bad "\x" sequence or a character that should have been escaped.
std::optional<QString> Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Applies to string values too: "Name=s:a=b" is rejected because the second '=' should
        // have been written as \x003d.
        if (c < 0x20 || c == 0x7F || c == u'=' || c == u'[' || c == u']')
            return std::nullopt;
        if (c != u'\\') {
            out += QChar(c);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == u'\\') {
            out += QChar(u'\\');
            ++i;
            continue;
        }
        // A full sequence takes six characters, from i to i + 5, so the text must reach at least
        // index i + 5.
        if (i + 5 >= text.size() || text.at(i + 1) != u'x')
            return std::nullopt;
        char16_t code = 0;
        for (qsizetype k = i + 2; k < i + 6; ++k) {
            const int digit = HexDigitValue(text.at(k));
            if (digit < 0)
                return std::nullopt;
            // Builds the code unit from the left: the digits 003d give 0, 0, 3 and then 3 * 16 +
            // 13 = 61, which is '='.
            code = char16_t(code * 16 + digit);
        }
        out += QChar(code);
        // Skips five of the six characters; the loop's own increment takes the last one.
        i += 5;
    }
    return out;
}

// The digits are checked first because fromHex silently skips characters it does not know, which
// would turn damaged text into shorter data. Empty text is valid and gives empty bytes.
std::optional<QByteArray> ParseHex(QStringView text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : text)
        if (HexDigitValue(c) < 0)
            return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

// Checks the characters itself, since toInt would also take a plus sign or surrounding blanks.
// Empty text and a lone "-" are refused, and so is a number outside 32 bits: 2147483647 is
// accepted, 2147483648 is not.
std::optional<int32_t> ParseStoredInteger(QStringView text)
{
    qsizetype digits = text.startsWith(u'-') ? 1 : 0;
    if (digits == text.size())
        return std::nullopt;
    for (qsizetype i = digits; i < text.size(); ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const int32_t value = text.toInt(&ok);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// Splits off the type letter and colon, so "i:-42" is read as type i with payload "-42". An empty
// payload is valid for strings and bytes but not for integers. ValueText writes the same forms.
std::optional<TLXRegValue> ParseValue(QStringView text)
{
    if (text.size() < 2 || text.at(1) != u':')
        return std::nullopt;
    const QStringView payload = text.mid(2);
    switch (text.at(0).unicode()) {
    case u's':
        if (auto unescaped = Unescape(payload))
            return TLXRegValue::FromString(*unescaped);
        return std::nullopt;
    case u'i':
        if (auto value = ParseStoredInteger(payload))
            return TLXRegValue::FromInteger(*value);
        return std::nullopt;
    case u'x':
        if (auto bytes = ParseHex(payload))
            return TLXRegValue::FromBinary(*bytes);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QString ValueText(const TLXRegValue &value)
{
    switch (value.Type) {
    case TLXRegValueType::String:
        return QStringLiteral("s:") + Escape(value.Text);
    case TLXRegValueType::Integer:
        return QStringLiteral("i:") + QString::number(value.Integer);
    case TLXRegValueType::Binary:
        return QStringLiteral("x:") + QString::fromLatin1(value.Bytes.toHex());
    }
    return {};
}

QString DefaultRootFileName(TLXRegistryRoot root)
{
    if (root == TLXRegistryRoot::LocalMachine)
        return QStringLiteral("/etc/xdg/Lectrix/registry.ini");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lectrix/registry.ini");
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The wording goes into the brackets of the message that WriteFileAtomically raises, followed by
// the system's error text.
QString StepText(TLXAtomicFileStep step)
{
    switch (step) {
    case TLXAtomicFileStep::Create:
        return QStringLiteral("cannot create a new file");
    case TLXAtomicFileStep::Write:
        return QStringLiteral("writing failed");
    case TLXAtomicFileStep::Sync:
        return QStringLiteral("flushing to disk failed");
    case TLXAtomicFileStep::Rename:
        return QStringLiteral("replacing the file failed");
    }
    return {};
}

// The parsed file: keys by folded path, or the reason the file is damaged.
struct TParseResult
{
    // From folded path to the path as written and its values in file order. The contents may be
    // incomplete when Error is set, so Error has to be checked first.
    std::map<QString, std::pair<QString, std::vector<std::pair<QString, TLXRegValue>>>> Keys;
    QString Error;
};

QString LineError(qsizetype line, const char *what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(QLatin1String(what));
}

} // namespace

TLXRegValue TLXRegValue::FromString(const QString &text)
{
    TLXRegValue v;
    v.Type = TLXRegValueType::String;
    v.Text = text;
    return v;
}

TLXRegValue TLXRegValue::FromInteger(int32_t value)
{
    TLXRegValue v;
    v.Type = TLXRegValueType::Integer;
    v.Integer = value;
    return v;
}

TLXRegValue TLXRegValue::FromBinary(const QByteArray &bytes)
{
    TLXRegValue v;
    v.Type = TLXRegValueType::Binary;
    v.Bytes = bytes;
    return v;
}

// Compares just the member that Type selects; the other members carry no meaning for that type.
bool TLXRegValue::operator==(const TLXRegValue &other) const
{
    if (Type != other.Type)
        return false;
    switch (Type) {
    case TLXRegValueType::String:
        return Text == other.Text;
    case TLXRegValueType::Integer:
        return Integer == other.Integer;
    case TLXRegValueType::Binary:
        return Bytes == other.Bytes;
    }
    return false;
}

std::shared_ptr<TLXRegistryStore> TLXRegistryStore::Open(const QString &fileName, bool readOnly)
{
    // Relative paths and detours such as "a/../x.ini" come down to one map key, so they share a
    // store. TakeLoadError must normalise in the same way to find the error again.
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    TRootSettings &roots = Roots();
    QMutexLocker locker(&roots.Lock);
    // A store still in use is returned as it is; readOnly matters just for the call that creates
    // one.
    if (auto existing = roots.Open[path].lock())
        return existing;
    // The last user's release saves under the same lock, so that a store opened again meanwhile reads the
    // saved file instead of the one before it.
    std::shared_ptr<TLXRegistryStore> store(new TLXRegistryStore(path, readOnly), [](TLXRegistryStore *released) {
        // The mutex is not recursive, so code already holding it must not drop the last reference
        // to a store.
        QMutexLocker releaseLocker(&Roots().Lock);
        delete released;
    });
    // Runs without FLock because no other thread can reach the store until it has been entered in
    // Open and the root lock is released.
    store->Load();
    roots.Open[path] = store;
    if (!store->FLoadError.isEmpty())
        roots.Unreported[path] = store->FLoadError;
    return store;
}

QString TLXRegistryStore::TakeLoadError(const QString &fileName)
{
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    TRootSettings &roots = Roots();
    QMutexLocker locker(&roots.Lock);
    const auto found = roots.Unreported.find(path);
    if (found == roots.Unreported.end())
        return {};
    const QString error = found->second;
    roots.Unreported.erase(found);
    return error;
}

std::shared_ptr<TLXRegistryStore> TLXRegistryStore::OpenRoot(TLXRegistryRoot root)
{
    // RootFileName has released the root lock by the time Open takes it; calling it with the lock
    // held would deadlock.
    return Open(RootFileName(root), root == TLXRegistryRoot::LocalMachine);
}

QString TLXRegistryStore::RootFileName(TLXRegistryRoot root)
{
    TRootSettings &roots = Roots();
    QMutexLocker locker(&roots.Lock);
    const QString &name = roots.FileNames[int(root)];
    return name.isEmpty() ? DefaultRootFileName(root) : name;
}

void TLXRegistryStore::SetRootFileName(TLXRegistryRoot root, const QString &fileName)
{
    TRootSettings &roots = Roots();
    QMutexLocker locker(&roots.Lock);
    // Affects later calls of OpenRoot. A store already open keeps the file it was created with.
    roots.FileNames[int(root)] = fileName;
}

TLXRegistryStore::TLXRegistryStore(QString fileName, bool readOnly)
    : FFileName(std::move(fileName)), FReadOnly(readOnly)
{
    // Puts the root key in place even when there is no file to load, so that KeyExists("") holds
    // from the start.
    FKeys.emplace(QString(), TKey{});
}

TLXRegistryStore::~TLXRegistryStore()
{
    try {
        Flush();
    } catch (const Exception &e) {
        qWarning().noquote() << e.Message();
    }
}

// Works on bytes alone and leaves the store untouched, so a damaged file cannot leave half its
// keys behind. Parsing stops at the first error. An empty file counts as damaged, as does one with
// CR LF line ends, because its first line does not equal the header.
static TParseResult ParseFile(const QByteArray &bytes)
{
    TParseResult result;
    // Stateless makes a multi-byte character cut off at the end of the data an error instead of
    // waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result is assigned to a QString, so the assignment has to come
    // before hasError is asked.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        result.Error = QStringLiteral("the text is not valid UTF-8");
        return result;
    }
    const QStringList lines = text.split(u'\n');
    if (lines.isEmpty() || lines.first() != QLatin1String(FileHeader)) {
        result.Error = LineError(1, "the file does not start with the format line");
        return result;
    }
    decltype(result.Keys)::mapped_type *key = nullptr;
    bool ended = false;
    for (qsizetype i = 1; i < lines.size() && result.Error.isEmpty(); ++i) {
        const QString &line = lines.at(i);
        // Tested before the end check, because splitting after the final line feed yields one more
        // empty line, which is not text after the end.
        if (line.isEmpty())
            continue;
        if (ended) {
            result.Error = LineError(i + 1, "text after the end line");
        } else if (line == QLatin1String(FileTrailer)) {
            ended = true;
        } else if (line.startsWith(u'[')) {
            // "[]" gives an empty path and so names the root key; a lone "[" fails the test for
            // the closing bracket.
            const auto path = line.endsWith(u']') ? Unescape(QStringView(line).mid(1, line.size() - 2)) : std::nullopt;
            if (!path) {
                result.Error = LineError(i + 1, "a damaged key line");
                break;
            }
            const QStringList parts = KeyParts(*path);
            // A key that appears twice, even in different case, is merged into one entry and takes
            // the later spelling. The pointer stays valid as more keys are added, since map nodes
            // do not move.
            key = &result.Keys[FoldedPath(parts)];
            key->first = parts.join(u'\\');
        } else {
            // The first '=' is the separator, as one inside a name is written escaped.
            const qsizetype eq = line.indexOf(u'=');
            const auto name = eq >= 0 ? Unescape(QStringView(line).left(eq)) : std::nullopt;
            const auto value = eq >= 0 ? ParseValue(QStringView(line).mid(eq + 1)) : std::nullopt;
            if (!key || !name || !value) {
                result.Error = LineError(i + 1, key ? "a damaged value line" : "a value outside any key");
                break;
            }
            auto &values = key->second;
            auto it = std::find_if(values.begin(), values.end(),
                                   [&](const auto &v) { return SameValueName(v.first, *name); });
            // A repeated name keeps its first place and spelling but takes the later value:
            // "A=i:1" followed by "a=i:2" leaves A with 2.
            if (it != values.end())
                it->second = *value;
            else
                values.emplace_back(*name, *value);
        }
    }
    if (result.Error.isEmpty() && !ended)
        result.Error = QStringLiteral("the file ends before its end line");
    return result;
}

void TLXRegistryStore::Load()
{
    QFile file(FFileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // The file may hold settings that could not be read, and a save would replace them with
        // this empty tree.
        FSaveBlocked = true;
        FLoadError = QStringLiteral("The settings file \"%1\" cannot be read (%2). Changes to the settings will not "
                                    "be saved.")
                         .arg(FFileName, file.errorString());
        return;
    }
    const TParseResult parsed = ParseFile(file.readAll());
    file.close();
    if (!parsed.Error.isEmpty())
        return SetAside(parsed.Error);
    for (const auto &[folded, key] : parsed.Keys) {
        // Goes through EnsureKey so that keys missing above this one are created as well.
        // FGeneration is not raised, so a freshly loaded store has nothing to save.
        EnsureKey(KeyParts(key.first)).Values = key.second;
    }
}

// After a successful rename the store holds just its root key and may be saved: the next change
// creates a new file. If the rename fails, saving is blocked so that the damaged file is not
// overwritten.
void TLXRegistryStore::SetAside(const QString &reason)
{
    if (FReadOnly) {
        FLoadError = QStringLiteral("The settings file \"%1\" appears to be corrupt (%2). Its settings are ignored.")
                         .arg(FFileName, reason);
        return;
    }
    QString corrupt;
    try {
        corrupt = SetAsideDamagedFile(FFileName);
    } catch (const EOSError &e) {
        FSaveBlocked = true;
        FLoadError = QStringLiteral("The settings file \"%1\" appears to be corrupt (%2) and could not be renamed "
                                    "(%3). Changes to the settings will not be saved.")
                         .arg(FFileName, reason, ErrorText(e.ErrorCode()));
        return;
    }
    FLoadError = QStringLiteral("The settings file appears to be corrupt (%1). To avoid further problems, this file "
                                "has been renamed to \"%2\", and the settings have been reset.")
                     .arg(reason, corrupt);
}

QString TLXRegistryStore::LoadError() const
{
    QReadLocker locker(&FLock);
    return FLoadError;
}

bool TLXRegistryStore::KeyExists(const QString &key) const
{
    QReadLocker locker(&FLock);
    return FKeys.count(FoldedPath(KeyParts(key))) != 0;
}

QStringList TLXRegistryStore::SubKeyNames(const QString &key) const
{
    const QString folded = FoldedPath(KeyParts(key));
    // With the separator appended, "software\" does not match a neighbour such as "software2". For
    // the root the prefix stays empty and the walk covers the whole map.
    const QString prefix = folded.isEmpty() ? folded : folded + u'\\';
    QStringList names;
    QReadLocker locker(&FLock);
    for (auto it = FKeys.lower_bound(prefix); it != FKeys.end() && it->first.startsWith(prefix); ++it) {
        // The length test drops the root key itself, the separator test drops deeper levels: below
        // "software", "software\lectrix" is listed and "software\lectrix\misc" is not. The name is
        // cut from Path, which keeps the case as written.
        if (it->first.size() > prefix.size() && it->first.indexOf(u'\\', prefix.size()) < 0)
            names << it->second.Path.mid(it->second.Path.lastIndexOf(u'\\') + 1);
    }
    return names;
}

QStringList TLXRegistryStore::ValueNames(const QString &key) const
{
    QStringList names;
    QReadLocker locker(&FLock);
    const auto it = FKeys.find(FoldedPath(KeyParts(key)));
    if (it != FKeys.end())
        for (const auto &value : it->second.Values)
            names << value.first;
    return names;
}

// Hands back a copy made under the lock, so later writes do not affect what the caller holds.
std::optional<TLXRegValue> TLXRegistryStore::Value(const QString &key, const QString &name) const
{
    QReadLocker locker(&FLock);
    const auto it = FKeys.find(FoldedPath(KeyParts(key)));
    if (it == FKeys.end())
        return std::nullopt;
    for (const auto &value : it->second.Values)
        if (SameValueName(value.first, name))
            return value.second;
    return std::nullopt;
}

bool TLXRegistryStore::ValueExists(const QString &key, const QString &name) const
{
    return Value(key, name).has_value();
}

void TLXRegistryStore::CheckWritable() const
{
    // FReadOnly is fixed at construction, so the writers can call this before they take FLock.
    if (FReadOnly)
        throw ERegistryException(
            QStringLiteral("The registry file \"%1\" is read-only; the value was not written.").arg(FFileName));
}

// The caller must hold FLock for writing, except Load, which runs before the store is shared. For
// "Software\Lectrix\Misc" it visits the root, "Software", "Software\Lectrix" and the full path.
// The returned reference is valid until that key is deleted.
TLXRegistryStore::TKey &TLXRegistryStore::EnsureKey(const QStringList &parts)
{
    TKey *key = &FKeys[QString()];
    for (qsizetype n = 1; n <= parts.size(); ++n) {
        const QStringList path = parts.mid(0, n);
        key = &FKeys[FoldedPath(path)];
        // Path is empty here just for a key created a moment ago; an existing key keeps its first
        // spelling.
        if (key->Path.isEmpty())
            key->Path = path.join(u'\\');
    }
    return *key;
}

void TLXRegistryStore::CreateKey(const QString &key)
{
    CheckWritable();
    QWriteLocker locker(&FLock);
    const QStringList parts = KeyParts(key);
    // Leaves the generation alone for a key that exists, so no save is triggered.
    if (FKeys.count(FoldedPath(parts)) != 0)
        return;
    EnsureKey(parts);
    ++FGeneration;
}

void TLXRegistryStore::SetValue(const QString &key, const QString &name, const TLXRegValue &value)
{
    CheckWritable();
    QWriteLocker locker(&FLock);
    auto &values = EnsureKey(KeyParts(key)).Values;
    auto it = std::find_if(values.begin(), values.end(), [&](const auto &v) { return SameValueName(v.first, name); });
    if (it != values.end())
        it->second = value;
    else
        values.emplace_back(name, value);
    // Counts as a change even when the new value equals the old one, so the next Flush writes the
    // file.
    ++FGeneration;
}

bool TLXRegistryStore::DeleteValue(const QString &key, const QString &name)
{
    CheckWritable();
    QWriteLocker locker(&FLock);
    const auto found = FKeys.find(FoldedPath(KeyParts(key)));
    if (found == FKeys.end())
        return false;
    auto &values = found->second.Values;
    auto it = std::find_if(values.begin(), values.end(), [&](const auto &v) { return SameValueName(v.first, name); });
    if (it == values.end())
        return false;
    values.erase(it);
    ++FGeneration;
    return true;
}

bool TLXRegistryStore::DeleteKey(const QString &key)
{
    CheckWritable();
    const QString folded = FoldedPath(KeyParts(key));
    QWriteLocker locker(&FLock);
    // The root entry is put back at once because the tree must always have one. This counts as a
    // change even if the tree was already empty.
    if (folded.isEmpty()) {
        FKeys.clear();
        FKeys.emplace(QString(), TKey{});
        ++FGeneration;
        return true;
    }
    // Nothing can be left below a key that is absent: EnsureKey creates each parent, and deletion
    // takes the whole subtree.
    if (FKeys.erase(folded) == 0)
        return false;
    // Keys below sort together, but not always right after their parent ("a b" sorts before "a\\b").
    const QString prefix = folded + u'\\';
    auto last = FKeys.lower_bound(prefix);
    const auto first = last;
    // Deleting "a" removes "a\b" and "a\b\c" but leaves "a b" and "ab", which lack the separator.
    // Without any keys below, the range is empty.
    while (last != FKeys.end() && last->first.startsWith(prefix))
        ++last;
    FKeys.erase(first, last);
    ++FGeneration;
    return true;
}

bool TLXRegistryStore::Modified() const
{
    QReadLocker locker(&FLock);
    return FGeneration != FSavedGeneration;
}

// Reads FKeys without locking, so the caller must hold FLock, as Flush does.
QByteArray TLXRegistryStore::Serialize() const
{
    QString text = QLatin1String(FileHeader) + u'\n';
    for (const auto &[folded, key] : FKeys) {
        // The root key gets a line, "[]", just when it has values of its own; it exists without
        // one in any case.
        if (folded.isEmpty() && key.Values.empty())
            continue;
        text += u'[' + Escape(key.Path) + QStringLiteral("]\n");
        for (const auto &[name, value] : key.Values)
            text += Escape(name) + u'=' + ValueText(value) + u'\n';
    }
    text += QLatin1String(FileTrailer) + u'\n';
    return text.toUtf8();
}

void TLXRegistryStore::Flush()
{
    if (FReadOnly)
        return;
    // Held over the snapshot and the disk write together, so that two saves cannot finish in the
    // wrong order.
    QMutexLocker saveLocker(&FSaveLock);
    QByteArray bytes;
    uint64_t generation = 0;
    {
        // The shared lock covers the snapshot and not the disk write, so other threads can read
        // and change settings while the file is being written.
        QReadLocker locker(&FLock);
        if (FGeneration == FSavedGeneration)
            return;
        // Reached with changes pending; a blocked store that was not changed flushes without an
        // error.
        if (FSaveBlocked)
            throw ERegistryException(FLoadError);
        bytes = Serialize();
        generation = FGeneration;
    }
    WriteFileAtomically(bytes);
    QWriteLocker locker(&FLock);
    // Records the generation of the snapshot, not the current one. If the snapshot was taken at 7
    // and a write raised it to 8 meanwhile, Modified stays true and the next Flush saves again.
    // When writing throws, this line is skipped and the changes remain pending.
    FSavedGeneration = generation;
}

void TLXRegistryStore::WriteFileAtomically(const QByteArray &bytes) const
{
    // Does not return: each call ends in an ERegistryException.
    const auto fail = [this](const QString &what, int error) {
        // A failed save never touches the file: it is there afterwards exactly when it was there before.
        const QString kept = QFile::exists(FFileName) ? QStringLiteral(" The previous file was kept.") : QString();
        throw ERegistryException(QStringLiteral("The settings could not be saved to \"%1\" (%2: %3).%4")
                                     .arg(FFileName, what, ErrorText(error), kept));
    };
    // errno is read as an argument, before the file check inside fail can alter it; EACCES stands
    // in when no error code was set.
    if (!QDir().mkpath(QFileInfo(FFileName).absolutePath()))
        fail(QStringLiteral("cannot create the folder"), errno ? errno : EACCES);
    try {
        TLXAtomicFileOptions options;
        // A newly created settings file can be read and written by its owner alone.
        options.NewFileMode = 0600;
        TLXAtomicFile::WriteFile(FFileName, bytes, options);
    } catch (const EAtomicFileError &e) {
        // Turns the file layer's exception into ERegistryException, the type callers of Flush are
        // told to expect.
        fail(StepText(e.Step()), e.ErrorCode());
    }
}
