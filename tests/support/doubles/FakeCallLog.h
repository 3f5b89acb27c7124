// The record of calls that the test doubles keep: each call's name and its arguments as text, in order.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <concepts>
#include <vector>

class QWidget;
struct TActiveReadingSegment;

struct TFakeCall
{
    QString Name;
    QStringList Args;

    // "Name(arg1, arg2)".
    QString ToString() const;
};

class TFakeCallLog
{
public:
    void Record(const QString &name, const QStringList &args = {});
    const std::vector<TFakeCall> &Calls() const { return FCalls; }
    // The names in call order.
    QStringList Names() const;
    // One "Name(args)" line per call, in call order.
    QStringList Lines() const;
    int Count(const QString &name) const;
    // The arguments of the latest call of Name; empty when there was none.
    QStringList LastArgs(const QString &name) const;
    void Clear() { FCalls.clear(); }

private:
    std::vector<TFakeCall> FCalls;
};

// Arguments as the log writes them. Booleans take this form only, so that no pointer is ever written as a Boolean.
template <typename T>
requires std::same_as<T, bool> QString FakeArg(T value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString FakeArg(int value);
QString FakeArg(const QString &value);
QString FakeArg(const QUuid &value);
// "1-31;40-40".
QString FakeArg(const TVerseRangeList &value);
QString FakeArg(const TVerseRange &value);
// "1,2,3".
QString FakeArg(const TVerseList &value);
// The widget's object name, or "null".
QString FakeArg(const QWidget *value);
// A module's short title, or "null".
QString FakeArg(TLXModuleRef value);
QString FakeArg(const TLXBibleModule *value);
QString FakeArg(const TLXDictionaryModule *value);
// "valid|unread" state, plan title, range, day and reading.
QString FakeArg(const TActiveReadingSegment &value);
