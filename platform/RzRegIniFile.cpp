// The settings store: typed reads with defaults, writes, sections and batches, over the shared registry store or an
// INI text in memory.
#include "platform/RzRegIniFile.h"

#include "platform/SysUtils.h"

#include <QFile>
#include <QLocale>
#include <QtDebug>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Gives typed access to settings held as section, name and value, either in a registry store below
// the key FPath or in an INI text in memory. SetPathType sets one of FStore and FIni and clears
// the other, and the methods test FIni to choose. Writes turn a value into the form of the current
// place and go through Change, which applies it at once or queues it in FBatch. Reads look only at
// the store or the text, so queued changes stay unseen until CommitBatch. UpdateFile and the
// destructor flush the store; the INI text is not written back to FPath here.
const QDate DayCountEpoch(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;
// The range of day counts the settings accept: 1 January 0001 to 31 December 9999.
constexpr double MinDayCount = -693593.0;
// This is the count of 1 January 10000 and is itself excluded, so 2958465.75, 18:00 on 31 December
// 9999, still passes.
constexpr double MaxDayCount = 2958466.0;

QByteArray DoubleBytes(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

std::optional<double> BytesDouble(const QByteArray &bytes)
{
    // The size is checked first because the conversion reads 8 bytes whatever the array holds.
    if (bytes.size() != 8)
        return std::nullopt;
    return qFromLittleEndian<double>(bytes.constData());
}

// '.' first (as this program writes), then the user's locale (as older files were written).
std::optional<double> TextDouble(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        number = QLocale().toDouble(trimmed, &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QString DoubleText(double value)
{
    // Writes the fewest digits that read back as the same double, with '.' in any locale: 0.1
    // gives "0.1".
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// The short date forms of the user's locale, also with a four-digit year where the locale's form has two.
QStringList LocaleDateFormats()
{
    const QString shortFormat = QLocale().dateFormat(QLocale::ShortFormat);
    QStringList formats{QLocale().dateTimeFormat(QLocale::ShortFormat), shortFormat};
    if (shortFormat.contains(QLatin1String("yy")) && !shortFormat.contains(QLatin1String("yyyy"))) {
        QString longYear = shortFormat;
        longYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        formats << longYear;
    }
    return formats;
}

// A two-digit year means the year of that number within 50 years of today (Qt would take the 1900s).
QDateTime TwoDigitYearInWindow(const QDateTime &date, const QString &format)
{
    if (format.contains(QLatin1String("yyyy")))
        return date;
    const int thisYear = QDate::currentDate().year();
    // The result lies between thisYear - 49 and thisYear + 50. In 2030, "80" gives 2080 and stays,
    // while "81" gives 2081, past the limit, and becomes 1981. Late in a century the other branch
    // works: in 2080, "10" gives 2010 and becomes 2110.
    int year = thisYear - thisYear % 100 + date.date().year() % 100;
    if (year > thisYear + 50)
        year -= 100;
    else if (year <= thisYear - 50)
        year += 100;
    return QDateTime(QDate(year, date.date().month(), date.date().day()), date.time());
}

// ISO 8601 first (as this program writes), then the user's short date forms (as older files were written).
QDateTime TextDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDateTime date = QDateTime::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date.toLocalTime();
    for (const QString &format : LocaleDateFormats()) {
        date = QLocale().toDateTime(trimmed, format);
        if (date.isValid())
            return TwoDigitYearInWindow(date, format);
    }
    return {};
}

QString DateText(const QDateTime &value)
{
    // Neither an offset nor milliseconds are written, so a date read back is local time in whole
    // seconds.
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

std::optional<QByteArray> HexBytes(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() % 2 != 0)
        return std::nullopt;
    // QByteArray::fromHex skips characters that are no hex digits, so without this check "zz0A"
    // would pass as one byte. Empty text passes and gives an empty array.
    for (QChar c : trimmed) {
        if (HexDigitValue(c) < 0)
            return std::nullopt;
    }
    return QByteArray::fromHex(trimmed.toLatin1());
}

} // namespace

double DateTimeToDayCount(const QDateTime &value)
{
    const QDateTime local = value.toLocalTime();
    const double days = double(DayCountEpoch.daysTo(local.date()));
    // 18:00 is 0.75 of a day: on 31 December 1899, day 1, the result is 1.75, and on 29 December
    // 1899, day -1, it is -1.75.
    const double time = local.time().msecsSinceStartOfDay() / MsecsPerDay;
    // Before the epoch the fraction still counts forward from midnight, so it is subtracted from a negative day.
    return days >= 0 ? days + time : days - time;
}

QDateTime DayCountToDateTime(double days)
{
    // NaN compares false with both limits, so it needs the isfinite test to be kept away from the
    // integer conversions below.
    if (!std::isfinite(days) || days < MinDayCount || days >= MaxDayCount)
        return {};
    double whole = std::trunc(days);
    // The fraction counts forward from midnight on negative days too, hence fabs: -1.75 gives day
    // -1 and 64800000 ms, which is 18:00 on 29 December 1899.
    int64_t msecs = std::llround(std::fabs(days - whole) * MsecsPerDay);
    if (msecs >= int64_t(MsecsPerDay)) {
        msecs -= int64_t(MsecsPerDay);
        whole += whole >= 0 ? 1 : -1;
    }
    const QDate date = DayCountEpoch.addDays(int64_t(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

TRzRegIniFile::TRzRegIniFile(const QString &path, TRzRegKey regKey) : FPath(path), FRegKey(regKey)
{
    OpenStore();
}

TRzRegIniFile::TRzRegIniFile(const QString &path, TRzRegIniPathType pathType, TRzRegKey regKey)
    : FPath(path), FRegKey(regKey)
{
    SetPathType(pathType);
}

TRzRegIniFile::~TRzRegIniFile()
{
    if (!FStore)
        return;
    // An exception that left the destructor would end the program, so a failed flush is only
    // logged.
    try {
        FStore->Flush();
    } catch (const Exception &e) {
        qWarning().noquote() << e.Message();
    }
}

void TRzRegIniFile::SetRegKey(TRzRegKey regKey)
{
    if (regKey == FRegKey)
        return;
    FRegKey = regKey;
    // In INI mode the new root is only remembered; OpenStore uses it when SetPathType goes back to
    // the registry.
    if (!FIni)
        OpenStore();
}

void TRzRegIniFile::SetPathType(TRzRegIniPathType value)
{
    if (value == ptRegistry) {
        FIni.reset();
        OpenStore();
        return;
    }
    FStore.reset();
    FIni = std::make_unique<TLXIniText>();
    ReadIniFile();
}

void TRzRegIniFile::OpenStore()
{
    FStore = TLXRegistryStore::OpenRoot(FRegKey == rkLocalMachine ? TLXRegistryRoot::LocalMachine
                                                                  : TLXRegistryRoot::CurrentUser);
}

void TRzRegIniFile::ReadIniFile()
{
    // Without a path the INI text starts empty and can be filled through SetIniStrings. A file
    // that cannot be opened leaves it empty too, so reads give their fallbacks.
    if (FPath.isEmpty())
        return;
    QFile file(FPath);
    if (file.open(QIODevice::ReadOnly))
        FIni->SetStrings(IniLinesFromBytes(file.readAll()));
}

QStringList TRzRegIniFile::GetIniStrings() const
{
    return FIni ? FIni->GetStrings() : QStringList();
}

void TRzRegIniFile::SetIniStrings(const QStringList &lines)
{
    if (FIni)
        FIni->SetStrings(lines);
}

std::shared_ptr<TLXRegistryStore> TRzRegIniFile::Store() const
{
    return FStore;
}

QString TRzRegIniFile::KeyOf(const QString &section) const
{
    return FPath + u'\\' + section;
}

std::optional<TLXRegValue> TRzRegIniFile::Get(const QString &section, const QString &ident) const
{
    if (FIni) {
        // An INI value comes back as a string whatever was written, so the integer and binary
        // cases in the read methods serve the registry alone.
        const auto text = FIni->Value(section, ident);
        return text ? std::optional<TLXRegValue>(TLXRegValue::FromString(*text)) : std::nullopt;
    }
    return FStore->Value(KeyOf(section), ident);
}

void TRzRegIniFile::Change(TPendingChange change)
{
    if (FBatch)
        FBatch->push_back(std::move(change));
    else
        Apply(change);
}

void TRzRegIniFile::Apply(const TPendingChange &change)
{
    switch (change.Kind) {
    case TPendingChange::TKind::SetInteger: {
        // The old value is looked up when the change is applied, not when WriteInteger is called,
        // so an earlier change of the same batch counts. A registry value that is text stays text:
        // after WriteBool has stored "1", writing the integer 5 stores "5".
        const auto old = Get(change.Section, change.Ident);
        if (FIni || (old && old->Type == TLXRegValueType::String)) {
            Apply({TPendingChange::TKind::Set, change.Section, change.Ident,
                   TLXRegValue::FromString(QString::number(change.Value.Integer))});
            return;
        }
        FStore->SetValue(KeyOf(change.Section), change.Ident, change.Value);
        return;
    }
    case TPendingChange::TKind::Set:
        if (FIni)
            FIni->SetValue(change.Section, change.Ident, change.Value.Text);
        else
            FStore->SetValue(KeyOf(change.Section), change.Ident, change.Value);
        return;
    case TPendingChange::TKind::DeleteValue:
        if (FIni)
            FIni->DeleteValue(change.Section, change.Ident);
        else
            FStore->DeleteValue(KeyOf(change.Section), change.Ident);
        return;
    case TPendingChange::TKind::EraseSection:
        if (FIni)
            FIni->EraseSection(change.Section);
        else
            FStore->DeleteKey(KeyOf(change.Section));
        return;
    }
}

void TRzRegIniFile::BeginBatch()
{
    // Batches do not nest: a second call starts an empty list and drops the changes still queued.
    FBatch.emplace();
}

void TRzRegIniFile::CommitBatch()
{
    // The list is taken out and FBatch reset before anything is applied, so the batch is closed
    // even if Apply throws; the changes not reached by then are dropped. With no batch open the
    // list is empty and only the flush remains.
    std::vector<TPendingChange> changes = std::move(FBatch).value_or(std::vector<TPendingChange>());
    FBatch.reset();
    for (const TPendingChange &change : changes)
        Apply(change);
    UpdateFile();
}

void TRzRegIniFile::CancelBatch()
{
    FBatch.reset();
}

QString TRzRegIniFile::ReadString(const QString &section, const QString &ident, const QString &fallback) const
{
    const auto value = Get(section, ident);
    if (!value)
        return fallback;
    switch (value->Type) {
    case TLXRegValueType::String:
        return value->Text;
    case TLXRegValueType::Integer:
        return QString::number(value->Integer);
    case TLXRegValueType::Binary:
        break;
    }
    return fallback;
}

int32_t TRzRegIniFile::ReadInteger(const QString &section, const QString &ident, int32_t fallback) const
{
    const auto value = Get(section, ident);
    if (!value)
        return fallback;
    switch (value->Type) {
    case TLXRegValueType::String:
        return StrToIntDef(value->Text, fallback);
    case TLXRegValueType::Integer:
        return value->Integer;
    case TLXRegValueType::Binary:
        break;
    }
    return fallback;
}

bool TRzRegIniFile::ReadBool(const QString &section, const QString &ident, bool fallback) const
{
    // The fallback travels as 1 or 0, and any stored number but 0 is true, so 2 and -1 read as
    // true.
    return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

double TRzRegIniFile::ReadFloat(const QString &section, const QString &ident, double fallback) const
{
    const auto value = Get(section, ident);
    if (!value)
        return fallback;
    switch (value->Type) {
    case TLXRegValueType::String:
        return TextDouble(value->Text).value_or(fallback);
    case TLXRegValueType::Integer:
        return value->Integer;
    case TLXRegValueType::Binary:
        return BytesDouble(value->Bytes).value_or(fallback);
    }
    return fallback;
}

QDateTime TRzRegIniFile::ReadDate(const QString &section, const QString &ident, const QDateTime &fallback) const
{
    const auto value = Get(section, ident);
    // Text is a date only in INI mode: the registry keeps dates as binary values.
    if (!value || value->Type == TLXRegValueType::Integer || (!FIni && value->Type == TLXRegValueType::String))
        return fallback;
    QDateTime date;
    if (value->Type == TLXRegValueType::String) {
        date = TextDate(value->Text);
    } else {
        const auto days = BytesDouble(value->Bytes);
        date = days ? DayCountToDateTime(*days) : QDateTime();
    }
    // An invalid date stands for unreadable text, a binary value that is not 8 bytes long and a
    // day count out of range alike.
    return date.isValid() ? date : fallback;
}

QByteArray TRzRegIniFile::ReadBinary(const QString &section, const QString &ident, const QByteArray &fallback) const
{
    const auto value = Get(section, ident);
    if (FIni)
        return value ? HexBytes(value->Text).value_or(fallback) : fallback;
    return value && value->Type == TLXRegValueType::Binary ? value->Bytes : fallback;
}

int64_t TRzRegIniFile::ReadBinaryStream(const QString &section, const QString &ident, QIODevice &stream) const
{
    // A result of 0 means a missing value or one without bytes; QIODevice::write gives -1 when it
    // fails.
    if (!ValueExists(section, ident))
        return 0;
    return stream.write(ReadBinary(section, ident));
}

void TRzRegIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    Change({TPendingChange::TKind::Set, section, ident, TLXRegValue::FromString(value)});
}

void TRzRegIniFile::WriteInteger(const QString &section, const QString &ident, int32_t value)
{
    Change({TPendingChange::TKind::SetInteger, section, ident, TLXRegValue::FromInteger(value)});
}

void TRzRegIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRzRegIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    // The form is chosen at the call but applied at the commit, so the path type has to stay the
    // same while a batch is open. WriteDate and WriteBinary need this too.
    if (FIni)
        WriteString(section, ident, DoubleText(value));
    else
        WriteBinary(section, ident, DoubleBytes(value));
}

void TRzRegIniFile::WriteDate(const QString &section, const QString &ident, const QDateTime &value)
{
    if (FIni)
        WriteString(section, ident, DateText(value));
    else
        WriteBinary(section, ident, DoubleBytes(DateTimeToDayCount(value)));
}

void TRzRegIniFile::WriteBinary(const QString &section, const QString &ident, const QByteArray &value)
{
    // The bytes 0A and FF become "0AFF", which HexBytes turns back into the same two bytes.
    if (FIni)
        WriteString(section, ident, QString::fromLatin1(value.toHex().toUpper()));
    else
        Change({TPendingChange::TKind::Set, section, ident, TLXRegValue::FromBinary(value)});
}

void TRzRegIniFile::WriteBinaryStream(const QString &section, const QString &ident, QIODevice &stream)
{
    WriteBinary(section, ident, stream.readAll());
}

bool TRzRegIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return FIni ? FIni->ValueExists(section, ident) : FStore->ValueExists(KeyOf(section), ident);
}

bool TRzRegIniFile::SectionExists(const QString &section) const
{
    return FIni ? FIni->SectionExists(section) : FStore->KeyExists(KeyOf(section));
}

QStringList TRzRegIniFile::ReadSection(const QString &section) const
{
    return FIni ? FIni->ValueNames(section) : FStore->ValueNames(KeyOf(section));
}

QStringList TRzRegIniFile::ReadSections() const
{
    return FIni ? FIni->SectionNames() : FStore->SubKeyNames(FPath);
}

QStringList TRzRegIniFile::ReadSectionValues(const QString &section) const
{
    if (FIni)
        return FIni->SectionLines(section);
    QStringList lines;
    // Builds the same "name=value" shape from the registry. Integers appear in decimal, and a
    // binary value, for which ReadString gives the empty fallback, appears as "name=".
    for (const QString &name : ReadSection(section))
        lines << name + u'=' + ReadString(section, name, QString());
    return lines;
}

void TRzRegIniFile::EraseSection(const QString &section)
{
    // Apply uses only the section for this kind, so the name and the value stay empty.
    Change({TPendingChange::TKind::EraseSection, section, QString(), {}});
}

void TRzRegIniFile::DeleteKey(const QString &section, const QString &ident)
{
    Change({TPendingChange::TKind::DeleteValue, section, ident, {}});
}

void TRzRegIniFile::UpdateFile()
{
    if (FStore)
        FStore->Flush();
}

QString TRzRegIniFile::LoadError() const
{
    // In INI mode there is no store to ask, so the result is empty.
    return FStore ? FStore->LoadError() : QString();
}
