// INI text in memory and its encodings.
#include "platform/LXIniText.h"

#include "platform/CodePage1252.h"
#include "platform/SysUtils.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool SameName(const QString &A, const QString &B)
{
    return SameText(A, B);
}

} // namespace

const TLXIniText::TSection *TLXIniText::Find(const QString &Section) const
{
    auto it =
        std::find_if(FSections.begin(), FSections.end(), [&](const TSection &s) { return SameName(s.Name, Section); });
    return it == FSections.end() ? nullptr : &*it;
}

TLXIniText::TSection *TLXIniText::Find(const QString &Section)
{
    return const_cast<TSection *>(std::as_const(*this).Find(Section));
}

void TLXIniText::SetStrings(const QStringList &Lines)
{
    FSections.clear();
    TSection *current = nullptr;
    for (const QString &raw : Lines) {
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

std::optional<QString> TLXIniText::Value(const QString &Section, const QString &Name) const
{
    const TSection *section = Find(Section);
    if (!section)
        return std::nullopt;
    for (const TLine &line : section->Lines) {
        if (SameName(line.Name, Name))
            return line.Value;
    }
    return std::nullopt;
}

bool TLXIniText::SectionExists(const QString &Section) const
{
    return Find(Section) != nullptr;
}

void TLXIniText::SetValue(const QString &Section, const QString &Name, const QString &Value)
{
    TSection *section = Find(Section);
    if (!section)
        section = &FSections.emplace_back(TSection{Section, {}});
    for (TLine &line : section->Lines) {
        if (SameName(line.Name, Name)) {
            line.Value = Value;
            line.HasValue = true;
            return;
        }
    }
    section->Lines.push_back({Name, Value, true});
}

bool TLXIniText::DeleteValue(const QString &Section, const QString &Name)
{
    TSection *section = Find(Section);
    if (!section)
        return false;
    return std::erase_if(section->Lines, [&](const TLine &line) { return SameName(line.Name, Name); }) > 0;
}

bool TLXIniText::EraseSection(const QString &Section)
{
    return std::erase_if(FSections, [&](const TSection &s) { return SameName(s.Name, Section); }) > 0;
}

QStringList TLXIniText::SectionNames() const
{
    QStringList names;
    for (const TSection &section : FSections)
        names << section.Name;
    return names;
}

QStringList TLXIniText::ValueNames(const QString &Section) const
{
    QStringList names;
    if (const TSection *section = Find(Section)) {
        for (const TLine &line : section->Lines)
            names << line.Name;
    }
    return names;
}

QStringList TLXIniText::SectionLines(const QString &Section) const
{
    QStringList lines;
    if (const TSection *section = Find(Section)) {
        for (const TLine &line : section->Lines)
            lines << (line.HasValue ? line.Name + u'=' + line.Value : line.Name);
    }
    return lines;
}

QStringList IniLinesFromBytes(const QByteArray &Bytes)
{
    QString text;
    if (const auto encoding = QStringConverter::encodingForData(Bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(Bytes);
    } else {
        text = CP1252Decode(Bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A final line break ends the last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray IniBytesFromLines(const QStringList &Lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : Lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
