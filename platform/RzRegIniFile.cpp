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

QByteArray DoubleBytes(double Value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

std::optional<double> BytesDouble(const QByteArray &Bytes)
{
    if (Bytes.size() != 8)
        return std::nullopt;
    return qFromLittleEndian<double>(Bytes.constData());
}

} // namespace

double DateTimeToDayCount(const QDateTime &Value)
{
    const QDateTime local = Value.toLocalTime();
    const double days = double(DayCountEpoch.daysTo(local.date()));
    const double time = local.time().msecsSinceStartOfDay() / MsecsPerDay;
    // Before the epoch the fraction still counts forward from midnight, so it is subtracted from a negative day.
    return days >= 0 ? days + time : days - time;
}

QDateTime DayCountToDateTime(double Days)
{
    if (!std::isfinite(Days) || Days < MinDayCount || Days >= MaxDayCount)
        return {};
    double whole = std::trunc(Days);
    int64_t msecs = std::llround(std::fabs(Days - whole) * MsecsPerDay);
    if (msecs >= int64_t(MsecsPerDay)) {
        msecs -= int64_t(MsecsPerDay);
        whole += whole >= 0 ? 1 : -1;
    }
    const QDate date = DayCountEpoch.addDays(int64_t(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

TRzRegIniFile::TRzRegIniFile(const QString &Path, TRzRegKey RegKey) : FPath(Path), FRegKey(RegKey)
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

void TRzRegIniFile::SetRegKey(TRzRegKey RegKey)
{
    if (RegKey == FRegKey)
        return;
    FRegKey = RegKey;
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

QString TRzRegIniFile::KeyOf(const QString &Section) const
{
    return FPath + u'\\' + Section;
}

std::optional<TLXRegValue> TRzRegIniFile::Get(const QString &Section, const QString &Ident) const
{
    return Store()->Value(KeyOf(Section), Ident);
}

QString TRzRegIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    const auto value = Get(Section, Ident);
    if (!value)
        return Default;
    switch (value->Type) {
    case TLXRegValueType::String:
        return value->Text;
    case TLXRegValueType::Integer:
        return QString::number(value->Integer);
    case TLXRegValueType::Binary:
        break;
    }
    return Default;
}

int32_t TRzRegIniFile::ReadInteger(const QString &Section, const QString &Ident, int32_t Default) const
{
    const auto value = Get(Section, Ident);
    if (!value)
        return Default;
    switch (value->Type) {
    case TLXRegValueType::String:
        return StrToIntDef(value->Text, Default);
    case TLXRegValueType::Integer:
        return value->Integer;
    case TLXRegValueType::Binary:
        break;
    }
    return Default;
}

bool TRzRegIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TRzRegIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    const auto value = Get(Section, Ident);
    if (!value)
        return Default;
    switch (value->Type) {
    case TLXRegValueType::String: {
        bool ok = false;
        const double number = value->Text.trimmed().toDouble(&ok);
        return ok ? number : Default;
    }
    case TLXRegValueType::Integer:
        return value->Integer;
    case TLXRegValueType::Binary:
        return BytesDouble(value->Bytes).value_or(Default);
    }
    return Default;
}

QDateTime TRzRegIniFile::ReadDate(const QString &Section, const QString &Ident, const QDateTime &Default) const
{
    const auto value = Get(Section, Ident);
    if (!value || value->Type != TLXRegValueType::Binary)
        return Default;
    const auto days = BytesDouble(value->Bytes);
    const QDateTime date = days ? DayCountToDateTime(*days) : QDateTime();
    return date.isValid() ? date : Default;
}

QByteArray TRzRegIniFile::ReadBinary(const QString &Section, const QString &Ident, const QByteArray &Default) const
{
    const auto value = Get(Section, Ident);
    return value && value->Type == TLXRegValueType::Binary ? value->Bytes : Default;
}

int64_t TRzRegIniFile::ReadBinaryStream(const QString &Section, const QString &Ident, QIODevice &Stream) const
{
    const auto value = Get(Section, Ident);
    if (!value || value->Type != TLXRegValueType::Binary)
        return 0;
    return Stream.write(value->Bytes);
}

void TRzRegIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    Store()->SetValue(KeyOf(Section), Ident, TLXRegValue::FromString(Value));
}

void TRzRegIniFile::WriteInteger(const QString &Section, const QString &Ident, int32_t Value)
{
    const auto old = Get(Section, Ident);
    if (old && old->Type == TLXRegValueType::String)
        return WriteString(Section, Ident, QString::number(Value));
    Store()->SetValue(KeyOf(Section), Ident, TLXRegValue::FromInteger(Value));
}

void TRzRegIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRzRegIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteBinary(Section, Ident, DoubleBytes(Value));
}

void TRzRegIniFile::WriteDate(const QString &Section, const QString &Ident, const QDateTime &Value)
{
    WriteBinary(Section, Ident, DoubleBytes(DateTimeToDayCount(Value)));
}

void TRzRegIniFile::WriteBinary(const QString &Section, const QString &Ident, const QByteArray &Value)
{
    Store()->SetValue(KeyOf(Section), Ident, TLXRegValue::FromBinary(Value));
}

void TRzRegIniFile::WriteBinaryStream(const QString &Section, const QString &Ident, QIODevice &Stream)
{
    WriteBinary(Section, Ident, Stream.readAll());
}

bool TRzRegIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    return Store()->ValueExists(KeyOf(Section), Ident);
}

bool TRzRegIniFile::SectionExists(const QString &Section) const
{
    return Store()->KeyExists(KeyOf(Section));
}

QStringList TRzRegIniFile::ReadSection(const QString &Section) const
{
    return Store()->ValueNames(KeyOf(Section));
}

QStringList TRzRegIniFile::ReadSections() const
{
    return Store()->SubKeyNames(FPath);
}

QStringList TRzRegIniFile::ReadSectionValues(const QString &Section) const
{
    QStringList lines;
    for (const QString &name : ReadSection(Section))
        lines << name + u'=' + ReadString(Section, name, QString());
    return lines;
}

void TRzRegIniFile::EraseSection(const QString &Section)
{
    Store()->DeleteKey(KeyOf(Section));
}

void TRzRegIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    Store()->DeleteValue(KeyOf(Section), Ident);
}

void TRzRegIniFile::UpdateFile()
{
    Store()->Flush();
}

QString TRzRegIniFile::LoadError() const
{
    return Store()->LoadError();
}
