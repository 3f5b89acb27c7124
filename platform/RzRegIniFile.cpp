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

// '.' first (as this program writes), then the user's locale (as older files were written).
std::optional<double> TextDouble(const QString &Text)
{
    const QString trimmed = Text.trimmed();
    bool ok = false;
    double number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        number = QLocale().toDouble(trimmed, &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QString DoubleText(double Value)
{
    return QLocale::c().toString(Value, 'g', QLocale::FloatingPointShortest);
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
QDateTime TwoDigitYearInWindow(const QDateTime &Date, const QString &Format)
{
    if (Format.contains(QLatin1String("yyyy")))
        return Date;
    const int thisYear = QDate::currentDate().year();
    int year = thisYear - thisYear % 100 + Date.date().year() % 100;
    if (year > thisYear + 50)
        year -= 100;
    else if (year <= thisYear - 50)
        year += 100;
    return QDateTime(QDate(year, Date.date().month(), Date.date().day()), Date.time());
}

// ISO 8601 first (as this program writes), then the user's short date forms (as older files were written).
QDateTime TextDate(const QString &Text)
{
    const QString trimmed = Text.trimmed();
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

QString DateText(const QDateTime &Value)
{
    return Value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

std::optional<QByteArray> HexBytes(const QString &Text)
{
    const QString trimmed = Text.trimmed();
    if (trimmed.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : trimmed) {
        if (HexDigitValue(c) < 0)
            return std::nullopt;
    }
    return QByteArray::fromHex(trimmed.toLatin1());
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

TRzRegIniFile::TRzRegIniFile(const QString &Path, TRzRegIniPathType PathType, TRzRegKey RegKey)
    : FPath(Path), FRegKey(RegKey)
{
    SetPathType(PathType);
}

TRzRegIniFile::~TRzRegIniFile()
{
    if (!FStore)
        return;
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
    if (!FIni)
        OpenStore();
}

void TRzRegIniFile::SetPathType(TRzRegIniPathType Value)
{
    if (Value == ptRegistry) {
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

void TRzRegIniFile::SetIniStrings(const QStringList &Lines)
{
    if (FIni)
        FIni->SetStrings(Lines);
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
    if (FIni) {
        const auto text = FIni->Value(Section, Ident);
        return text ? std::optional<TLXRegValue>(TLXRegValue::FromString(*text)) : std::nullopt;
    }
    return FStore->Value(KeyOf(Section), Ident);
}

void TRzRegIniFile::Change(TPendingChange Change)
{
    if (FBatch)
        FBatch->push_back(std::move(Change));
    else
        Apply(Change);
}

void TRzRegIniFile::Apply(const TPendingChange &Change)
{
    switch (Change.Kind) {
    case TPendingChange::SetInteger: {
        const auto old = Get(Change.Section, Change.Ident);
        if (FIni || (old && old->Type == TLXRegValueType::String)) {
            Apply({TPendingChange::Set, Change.Section, Change.Ident,
                   TLXRegValue::FromString(QString::number(Change.Value.Integer))});
            return;
        }
        FStore->SetValue(KeyOf(Change.Section), Change.Ident, Change.Value);
        return;
    }
    case TPendingChange::Set:
        if (FIni)
            FIni->SetValue(Change.Section, Change.Ident, Change.Value.Text);
        else
            FStore->SetValue(KeyOf(Change.Section), Change.Ident, Change.Value);
        return;
    case TPendingChange::DeleteValue:
        if (FIni)
            FIni->DeleteValue(Change.Section, Change.Ident);
        else
            FStore->DeleteValue(KeyOf(Change.Section), Change.Ident);
        return;
    case TPendingChange::EraseSection:
        if (FIni)
            FIni->EraseSection(Change.Section);
        else
            FStore->DeleteKey(KeyOf(Change.Section));
        return;
    }
}

void TRzRegIniFile::BeginBatch()
{
    FBatch.emplace();
}

void TRzRegIniFile::CommitBatch()
{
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
    case TLXRegValueType::String:
        return TextDouble(value->Text).value_or(Default);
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
    // Text is a date only in INI mode: the registry keeps dates as binary values.
    if (!value || value->Type == TLXRegValueType::Integer || (!FIni && value->Type == TLXRegValueType::String))
        return Default;
    QDateTime date;
    if (value->Type == TLXRegValueType::String) {
        date = TextDate(value->Text);
    } else {
        const auto days = BytesDouble(value->Bytes);
        date = days ? DayCountToDateTime(*days) : QDateTime();
    }
    return date.isValid() ? date : Default;
}

QByteArray TRzRegIniFile::ReadBinary(const QString &Section, const QString &Ident, const QByteArray &Default) const
{
    const auto value = Get(Section, Ident);
    if (FIni)
        return value ? HexBytes(value->Text).value_or(Default) : Default;
    return value && value->Type == TLXRegValueType::Binary ? value->Bytes : Default;
}

int64_t TRzRegIniFile::ReadBinaryStream(const QString &Section, const QString &Ident, QIODevice &Stream) const
{
    if (!ValueExists(Section, Ident))
        return 0;
    return Stream.write(ReadBinary(Section, Ident));
}

void TRzRegIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    Change({TPendingChange::Set, Section, Ident, TLXRegValue::FromString(Value)});
}

void TRzRegIniFile::WriteInteger(const QString &Section, const QString &Ident, int32_t Value)
{
    Change({TPendingChange::SetInteger, Section, Ident, TLXRegValue::FromInteger(Value)});
}

void TRzRegIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRzRegIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    if (FIni)
        WriteString(Section, Ident, DoubleText(Value));
    else
        WriteBinary(Section, Ident, DoubleBytes(Value));
}

void TRzRegIniFile::WriteDate(const QString &Section, const QString &Ident, const QDateTime &Value)
{
    if (FIni)
        WriteString(Section, Ident, DateText(Value));
    else
        WriteBinary(Section, Ident, DoubleBytes(DateTimeToDayCount(Value)));
}

void TRzRegIniFile::WriteBinary(const QString &Section, const QString &Ident, const QByteArray &Value)
{
    if (FIni)
        WriteString(Section, Ident, QString::fromLatin1(Value.toHex().toUpper()));
    else
        Change({TPendingChange::Set, Section, Ident, TLXRegValue::FromBinary(Value)});
}

void TRzRegIniFile::WriteBinaryStream(const QString &Section, const QString &Ident, QIODevice &Stream)
{
    WriteBinary(Section, Ident, Stream.readAll());
}

bool TRzRegIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    return FIni ? FIni->ValueExists(Section, Ident) : FStore->ValueExists(KeyOf(Section), Ident);
}

bool TRzRegIniFile::SectionExists(const QString &Section) const
{
    return FIni ? FIni->SectionExists(Section) : FStore->KeyExists(KeyOf(Section));
}

QStringList TRzRegIniFile::ReadSection(const QString &Section) const
{
    return FIni ? FIni->ValueNames(Section) : FStore->ValueNames(KeyOf(Section));
}

QStringList TRzRegIniFile::ReadSections() const
{
    return FIni ? FIni->SectionNames() : FStore->SubKeyNames(FPath);
}

QStringList TRzRegIniFile::ReadSectionValues(const QString &Section) const
{
    if (FIni)
        return FIni->SectionLines(Section);
    QStringList lines;
    for (const QString &name : ReadSection(Section))
        lines << name + u'=' + ReadString(Section, name, QString());
    return lines;
}

void TRzRegIniFile::EraseSection(const QString &Section)
{
    Change({TPendingChange::EraseSection, Section, QString(), {}});
}

void TRzRegIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    Change({TPendingChange::DeleteValue, Section, Ident, {}});
}

void TRzRegIniFile::UpdateFile()
{
    if (FStore)
        FStore->Flush();
}

QString TRzRegIniFile::LoadError() const
{
    return FStore ? FStore->LoadError() : QString();
}
