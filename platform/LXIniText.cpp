// INI text in memory and its encodings.
#include "platform/LXIniText.h"

#include "platform/CodePage1252.h"
#include "platform/SysUtils.h"

#include <QStringDecoder>

#include <algorithm>

const TLXIniText::TSection *TLXIniText::Find(const QString &section) const
{
    auto it =
        std::find_if(FSections.begin(), FSections.end(), [&](const TSection &s) { return SameText(s.Name, section); });
    return it == FSections.end() ? nullptr : &*it;
}

TLXIniText::TSection *TLXIniText::Find(const QString &section)
{
    return const_cast<TSection *>(std::as_const(*this).Find(section));
}

void TLXIniText::SetStrings(const QStringList &lines)
{
    FSections.clear();
    TSection *current = nullptr;
    for (const QString &raw : lines) {
        // Only the start is trimmed, so a value keeps blanks at its end.
        const QString line = TrimLeft(raw);
        const QString trimmed = Trim(line);
        if (trimmed.isEmpty() || line.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = Trim(trimmed.mid(1, trimmed.size() - 2));
            current = Find(name);
            if (!current)
                current = &FSections.emplace_back(TSection{name, {}});
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->Lines.push_back({trimmed, QString(), false});
        else
            current->Lines.push_back({Trim(line.left(eq)), line.mid(eq + 1), true});
    }
}

QStringList TLXIniText::GetStrings() const
{
    QStringList lines;
    for (const TSection &section : FSections) {
        lines << u'[' + section.Name + u']';
        lines << SectionLines(section.Name);
        lines << QString();
    }
    return lines;
}

std::optional<QString> TLXIniText::Value(const QString &section, const QString &name) const
{
    const TSection *entry = Find(section);
    if (!entry)
        return std::nullopt;
    for (const TLine &line : entry->Lines) {
        if (SameText(line.Name, name))
            return line.Value;
    }
    return std::nullopt;
}

bool TLXIniText::SectionExists(const QString &section) const
{
    return Find(section) != nullptr;
}

void TLXIniText::SetValue(const QString &section, const QString &name, const QString &value)
{
    TSection *entry = Find(section);
    if (!entry)
        entry = &FSections.emplace_back(TSection{section, {}});
    for (TLine &line : entry->Lines) {
        if (SameText(line.Name, name)) {
            line.Value = value;
            line.HasValue = true;
            return;
        }
    }
    entry->Lines.push_back({name, value, true});
}

bool TLXIniText::DeleteValue(const QString &section, const QString &name)
{
    TSection *entry = Find(section);
    if (!entry)
        return false;
    return std::erase_if(entry->Lines, [&](const TLine &line) { return SameText(line.Name, name); }) > 0;
}

bool TLXIniText::EraseSection(const QString &section)
{
    return std::erase_if(FSections, [&](const TSection &s) { return SameText(s.Name, section); }) > 0;
}

QStringList TLXIniText::SectionNames() const
{
    QStringList names;
    for (const TSection &section : FSections)
        names << section.Name;
    return names;
}

QStringList TLXIniText::ValueNames(const QString &section) const
{
    QStringList names;
    if (const TSection *entry = Find(section)) {
        for (const TLine &line : entry->Lines)
            names << line.Name;
    }
    return names;
}

QStringList TLXIniText::SectionLines(const QString &section) const
{
    QStringList lines;
    if (const TSection *entry = Find(section)) {
        for (const TLine &line : entry->Lines)
            lines << (line.HasValue ? line.Name + u'=' + line.Value : line.Name);
    }
    return lines;
}

QStringList IniLinesFromBytes(const QByteArray &bytes)
{
    QString text;
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(bytes);
    } else {
        text = CP1252Decode(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A final line break ends the last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray IniBytesFromLines(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
