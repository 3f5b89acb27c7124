// The settings store in registry mode: typed reads with defaults, writes, sections, over the shared registry store.
#include "platform/RzRegIniFile.h"

#include "platform/SysUtils.h"

#include <QtDebug>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

const QDate DayCountEpoch(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;
// The range of day counts the settings accept: 1 January 0001 to 31 December 9999.
constexpr double MinDayCount = -693593.0;
constexpr double MaxDayCount = 2958466.0;

QByteArray DoubleBytes(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

std::optional<double> BytesDouble(const QByteArray &bytes)
{
    if (bytes.size() != 8)
        return std::nullopt;
    return qFromLittleEndian<double>(bytes.constData());
}

} // namespace

double DateTimeToDayCount(const QDateTime &value)
{
    const QDateTime local = value.toLocalTime();
    const double days = double(DayCountEpoch.daysTo(local.date()));
    const double time = local.time().msecsSinceStartOfDay() / MsecsPerDay;
    // Before the epoch the fraction still counts forward from midnight, so it is subtracted from a negative day.
    return days >= 0 ? days + time : days - time;
}

QDateTime DayCountToDateTime(double days)
{
    if (!std::isfinite(days) || days < MinDayCount || days >= MaxDayCount)
        return {};
    double whole = std::trunc(days);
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

TRzRegIniFile::~TRzRegIniFile()
{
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
    OpenStore();
}

void TRzRegIniFile::OpenStore()
{
    FStore = TLXRegistryStore::OpenRoot(FRegKey == rkLocalMachine ? TLXRegistryRoot::LocalMachine
                                                                  : TLXRegistryRoot::CurrentUser);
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
    return Store()->Value(KeyOf(section), ident);
}

QString TRzRegIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const auto value = Get(section, ident);
    if (!value)
        return defaultValue;
    switch (value->Type) {
    case TLXRegValueType::String:
        return value->Text;
    case TLXRegValueType::Integer:
        return QString::number(value->Integer);
    case TLXRegValueType::Binary:
        break;
    }
    return defaultValue;
}

int32_t TRzRegIniFile::ReadInteger(const QString &section, const QString &ident, int32_t defaultValue) const
{
    const auto value = Get(section, ident);
    if (!value)
        return defaultValue;
    switch (value->Type) {
    case TLXRegValueType::String:
        return StrToIntDef(value->Text, defaultValue);
    case TLXRegValueType::Integer:
        return value->Integer;
    case TLXRegValueType::Binary:
        break;
    }
    return defaultValue;
}

bool TRzRegIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TRzRegIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    const auto value = Get(section, ident);
    if (!value)
        return defaultValue;
    switch (value->Type) {
    case TLXRegValueType::String: {
        bool ok = false;
        const double number = value->Text.trimmed().toDouble(&ok);
        return ok ? number : defaultValue;
    }
    case TLXRegValueType::Integer:
        return value->Integer;
    case TLXRegValueType::Binary:
        return BytesDouble(value->Bytes).value_or(defaultValue);
    }
    return defaultValue;
}

QDateTime TRzRegIniFile::ReadDate(const QString &section, const QString &ident, const QDateTime &defaultValue) const
{
    const auto value = Get(section, ident);
    if (!value || value->Type != TLXRegValueType::Binary)
        return defaultValue;
    const auto days = BytesDouble(value->Bytes);
    const QDateTime date = days ? DayCountToDateTime(*days) : QDateTime();
    return date.isValid() ? date : defaultValue;
}

QByteArray TRzRegIniFile::ReadBinary(const QString &section, const QString &ident, const QByteArray &defaultValue) const
{
    const auto value = Get(section, ident);
    return value && value->Type == TLXRegValueType::Binary ? value->Bytes : defaultValue;
}

int64_t TRzRegIniFile::ReadBinaryStream(const QString &section, const QString &ident, QIODevice &stream) const
{
    const auto value = Get(section, ident);
    if (!value || value->Type != TLXRegValueType::Binary)
        return 0;
    return stream.write(value->Bytes);
}

void TRzRegIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    Store()->SetValue(KeyOf(section), ident, TLXRegValue::FromString(value));
}

void TRzRegIniFile::WriteInteger(const QString &section, const QString &ident, int32_t value)
{
    const auto old = Get(section, ident);
    if (old && old->Type == TLXRegValueType::String)
        return WriteString(section, ident, QString::number(value));
    Store()->SetValue(KeyOf(section), ident, TLXRegValue::FromInteger(value));
}

void TRzRegIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRzRegIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    WriteBinary(section, ident, DoubleBytes(value));
}

void TRzRegIniFile::WriteDate(const QString &section, const QString &ident, const QDateTime &value)
{
    WriteBinary(section, ident, DoubleBytes(DateTimeToDayCount(value)));
}

void TRzRegIniFile::WriteBinary(const QString &section, const QString &ident, const QByteArray &value)
{
    Store()->SetValue(KeyOf(section), ident, TLXRegValue::FromBinary(value));
}

void TRzRegIniFile::WriteBinaryStream(const QString &section, const QString &ident, QIODevice &stream)
{
    WriteBinary(section, ident, stream.readAll());
}

bool TRzRegIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return Store()->ValueExists(KeyOf(section), ident);
}

bool TRzRegIniFile::SectionExists(const QString &section) const
{
    return Store()->KeyExists(KeyOf(section));
}

QStringList TRzRegIniFile::ReadSection(const QString &section) const
{
    return Store()->ValueNames(KeyOf(section));
}

QStringList TRzRegIniFile::ReadSections() const
{
    return Store()->SubKeyNames(FPath);
}

QStringList TRzRegIniFile::ReadSectionValues(const QString &section) const
{
    QStringList lines;
    for (const QString &name : ReadSection(section))
        lines << name + u'=' + ReadString(section, name, QString());
    return lines;
}

void TRzRegIniFile::EraseSection(const QString &section)
{
    Store()->DeleteKey(KeyOf(section));
}

void TRzRegIniFile::DeleteKey(const QString &section, const QString &ident)
{
    Store()->DeleteValue(KeyOf(section), ident);
}

void TRzRegIniFile::UpdateFile()
{
    Store()->Flush();
}

QString TRzRegIniFile::LoadError() const
{
    return Store()->LoadError();
}
