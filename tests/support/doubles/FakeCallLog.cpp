// The record of calls that the test doubles keep.
#include "tests/support/doubles/FakeCallLog.h"

#include "contracts/ActiveReadingSegment.h"
#include "engine/bible/LX5Bible.h"

#include <QWidget>

// Keeps calls in the order they were recorded and reads them back as names, lines, counts or
// latest arguments. The FakeArg overloads turn arguments into text before they are recorded, so an
// entry holds no pointer to a module or widget and stays readable after that object is gone. The
// overloads for lists and for reading segments build on the simpler forms.
QString TFakeCall::ToString() const
{
    return Name + u'(' + Args.join(QStringLiteral(", ")) + u')';
}

void TFakeCallLog::Record(const QString &name, const QStringList &args)
{
    FCalls.push_back({name, args});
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

int TFakeCallLog::Count(const QString &name) const
{
    int result = 0;
    for (const TFakeCall &call : FCalls)
        result += call.Name == name ? 1 : 0;
    return result;
}

QStringList TFakeCallLog::LastArgs(const QString &name) const
{
    // The search runs from the newest entry back: after A(1), B(2), A(3) the result for A is 3. A
    // call recorded without arguments also gives an empty list, so use Count to tell it from no
    // call.
    for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it) {
        if (it->Name == name)
            return it->Args;
    }
    return {};
}

QString FakeArg(int value)
{
    return QString::number(value);
}

QString FakeArg(const QString &value)
{
    return value;
}

QString FakeArg(const QUuid &value)
{
    return value.toString(QUuid::WithBraces);
}

QString FakeArg(const TVerseRange &value)
{
    return QStringLiteral("%1-%2").arg(value.First).arg(value.Last);
}

QString FakeArg(const TVerseRangeList &value)
{
    QStringList ranges;
    for (const TVerseRange &range : value)
        ranges << FakeArg(range);
    return ranges.join(u';');
}

QString FakeArg(const TVerseList &value)
{
    QStringList verses;
    for (uint16_t verse : value)
        verses << QString::number(verse);
    return verses.join(u',');
}

QString FakeArg(const QWidget *value)
{
    // A widget without an object name gives empty text, which differs from "null" but does not
    // tell two unnamed widgets apart.
    return value ? value->objectName() : QStringLiteral("null");
}

QString FakeArg(TLXModuleRef value)
{
    return value ? ModuleShortTitle(value) : QStringLiteral("null");
}

QString FakeArg(const TLXBibleModule *value)
{
    return value ? value->ShortTitle() : QStringLiteral("null");
}

QString FakeArg(const TLXDictionaryModule *value)
{
    return value ? value->ShortTitle() : QStringLiteral("null");
}

QString FakeArg(const TActiveReadingSegment &value)
{
    // The indexes are written as stored: an unread segment of plan P over verses 1 to 31 with
    // DayIndex 3 and ReadingIndex 0 gives "unread P 1-31 day 3 reading 0".
    return QStringLiteral("%1 %2 %3 day %4 reading %5")
        .arg(value.ValidAndUnread ? QStringLiteral("unread") : QStringLiteral("none"), value.PlanTitle,
             FakeArg(value.VerseRange))
        .arg(value.DayIndex)
        .arg(value.ReadingIndex);
}
