// The record of calls that the test doubles keep.
#include "tests/support/doubles/FakeCallLog.h"

#include "contracts/ActiveReadingSegment.h"
#include "engine/bible/LX5Bible.h"

#include <QWidget>

QString TFakeCall::ToString() const
{
    return Name + u'(' + Args.join(QStringLiteral(", ")) + u')';
}

void TFakeCallLog::Record(const QString &Name, const QStringList &Args)
{
    FCalls.push_back({Name, Args});
}

QStringList TFakeCallLog::Names() const
{
    QStringList result;
    for (const TFakeCall &call : FCalls)
        result << call.Name;
    return result;
}

QStringList TFakeCallLog::Lines() const
{
    QStringList result;
    for (const TFakeCall &call : FCalls)
        result << call.ToString();
    return result;
}

int TFakeCallLog::Count(const QString &Name) const
{
    int result = 0;
    for (const TFakeCall &call : FCalls)
        result += call.Name == Name ? 1 : 0;
    return result;
}

QStringList TFakeCallLog::LastArgs(const QString &Name) const
{
    for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it) {
        if (it->Name == Name)
            return it->Args;
    }
    return {};
}

QString FakeArg(int Value)
{
    return QString::number(Value);
}

QString FakeArg(const QString &Value)
{
    return Value;
}

QString FakeArg(const QUuid &Value)
{
    return Value.toString(QUuid::WithBraces);
}

QString FakeArg(const TVerseRange &Value)
{
    return QStringLiteral("%1-%2").arg(Value.First).arg(Value.Last);
}

QString FakeArg(const TVerseRangeList &Value)
{
    QStringList ranges;
    for (const TVerseRange &range : Value)
        ranges << FakeArg(range);
    return ranges.join(u';');
}

QString FakeArg(const TVerseList &Value)
{
    QStringList verses;
    for (uint16_t verse : Value)
        verses << QString::number(verse);
    return verses.join(u',');
}

QString FakeArg(const QWidget *Value)
{
    return Value ? Value->objectName() : QStringLiteral("null");
}

QString FakeArg(TLXModuleRef Value)
{
    return Value ? ModuleShortTitle(Value) : QStringLiteral("null");
}

QString FakeArg(const TLXBibleModule *Value)
{
    return Value ? Value->ShortTitle() : QStringLiteral("null");
}

QString FakeArg(const TLXDictionaryModule *Value)
{
    return Value ? Value->ShortTitle() : QStringLiteral("null");
}

QString FakeArg(const TActiveReadingSegment &Value)
{
    return QStringLiteral("%1 %2 %3 day %4 reading %5")
        .arg(Value.ValidAndUnread ? QStringLiteral("unread") : QStringLiteral("none"), Value.PlanTitle,
             FakeArg(Value.VerseRange))
        .arg(Value.DayIndex)
        .arg(Value.ReadingIndex);
}
