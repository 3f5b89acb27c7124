// INI text in memory and its encodings.
#include "platform/LXIniText.h"

#include "platform/CodePage1252.h"
#include "platform/SysUtils.h"

#include <QStringDecoder>

#include <algorithm>

// Turns INI bytes into lines, the lines into sections of named values, and both steps back again.
// Sections and lines stay in file order, while a map from folded name to position finds the first
// entry of a name. The two must change together, so code that erases entries rebuilds the map
// before it returns. Comments and lines ahead of the first section header are dropped on loading,
// so they do not come back when the text is written out. Folding changes only A to Z, so names
// that differ in the case of an accented letter stay distinct.
QString TLXIniText::Folded(const QString &name)
{
    QString folded = name;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

// The pointer leads into Lines, so adding or removing lines may leave it dangling.
const TLXIniText::TLine *TLXIniText::TSection::FindLine(const QString &name) const
{
    const auto it = FirstLine.constFind(Folded(name));
    return it == FirstLine.constEnd() ? nullptr : &Lines[*it];
}

TLXIniText::TLine *TLXIniText::TSection::FindLine(const QString &name)
{
    return const_cast<TLine *>(std::as_const(*this).FindLine(name));
}

void TLXIniText::TSection::Append(TLine line)
{
    // The index keeps the first line of a name: a later one does not replace it.
    const QString key = Folded(line.Name);
    if (!FirstLine.contains(key))
        FirstLine.insert(key, Lines.size());
    Lines.push_back(std::move(line));
}

void TLXIniText::TSection::RebuildIndex()
{
    FirstLine.clear();
    for (size_t i = 0; i < Lines.size(); ++i) {
        const QString key = Folded(Lines[i].Name);
        if (!FirstLine.contains(key))
            FirstLine.insert(key, i);
    }
}

const TLXIniText::TSection *TLXIniText::Find(const QString &section) const
{
    const auto it = FSectionIndex.constFind(Folded(section));
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[*it];
}

TLXIniText::TSection *TLXIniText::Find(const QString &section)
{
    return const_cast<TSection *>(std::as_const(*this).Find(section));
}

// The caller must have checked with Find that the name is absent: insert would point the index at
// the new section and hide the older one.
TLXIniText::TSection &TLXIniText::AppendSection(const QString &name)
{
    FSectionIndex.insert(Folded(name), FSections.size());
    return FSections.emplace_back(TSection{name, {}, {}});
}

void TLXIniText::RebuildSectionIndex()
{
    FSectionIndex.clear();
    for (size_t i = 0; i < FSections.size(); ++i) {
        const QString key = Folded(FSections[i].Name);
        if (!FSectionIndex.contains(key))
            FSectionIndex.insert(key, i);
    }
}

void TLXIniText::Clear()
{
    FSections.clear();
    FSectionIndex.clear();
}

void TLXIniText::SetStrings(const QStringList &lines)
{
    Clear();
    TSection *current = nullptr;
    for (const QString &raw : lines) {
        // Only the start is trimmed, so a value keeps blanks at its end.
        const QString line = TrimLeft(raw);
        const QString trimmed = Trim(line);
        if (trimmed.isEmpty() || line.startsWith(u';'))
            continue;
        // Tested before the equals sign, so "[a]=[b]" is a header named "a]=[b". A header seen
        // before, in any ASCII case, continues its first section.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = Trim(trimmed.mid(1, trimmed.size() - 2));
            current = Find(name);
            if (!current)
                current = &AppendSection(name);
            continue;
        }
        if (!current)
            continue;
        // The first equals sign splits the line: "Path = a=b" gives the name "Path" and the value
        // " a=b", its leading blank kept.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->Append({trimmed, QString(), false});
        else
            current->Append({Trim(line.left(eq)), line.mid(eq + 1), true});
    }
}

// The blank line after each section is skipped by SetStrings when the lines are loaded again.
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

// A line without an equals sign yields an empty string, not nullopt, which means that the section
// or name is absent.
std::optional<QString> TLXIniText::Value(const QString &section, const QString &name) const
{
    const TSection *entry = Find(section);
    if (!entry)
        return std::nullopt;
    if (const TLine *line = entry->FindLine(name))
        return line->Value;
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
        entry = &AppendSection(section);
    // Only the first line of a repeated name changes, and it keeps its position and spelling.
    if (TLine *line = entry->FindLine(name)) {
        line->Value = value;
        line->HasValue = true;
        return;
    }
    entry->Append({name, value, true});
}

bool TLXIniText::DeleteValue(const QString &section, const QString &name)
{
    TSection *entry = Find(section);
    if (!entry)
        return false;
    if (std::erase_if(entry->Lines, [&](const TLine &line) { return SameText(line.Name, name); }) == 0)
        return false;
    // Erasing shifts the later lines down, so their stored positions no longer match.
    entry->RebuildIndex();
    return true;
}

bool TLXIniText::EraseSection(const QString &section)
{
    if (std::erase_if(FSections, [&](const TSection &s) { return SameText(s.Name, section); }) == 0)
        return false;
    RebuildSectionIndex();
    return true;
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
    // A byte order mark selects the encoding; bytes without one are read as code page 1252, even
    // if they hold UTF-8.
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(bytes);
    } else {
        text = CP1252Decode(bytes);
    }
    // Pairs go first; otherwise the lone CR step would turn each CRLF into two breaks and add
    // empty lines.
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
    // This UTF-8 mark lets IniLinesFromBytes recognise the encoding when it reads the bytes back.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
