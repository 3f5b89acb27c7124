// Reading OSIS tags and scanning OSIS text.
#include "modulemaker/OsisTags.h"

namespace {

// Splits OSIS markup into text and tags by plain character scanning, with no XML parser behind it.
// ScanOsis walks the string once and hands each piece to its callbacks in source order;
// ParseOsisTag takes a tag's slashes and name off and leaves the rest to the attribute reader
// here. Attributes keep their source order in a list, which the lookups search from the front.
void ParseAttributes(QStringView text, TOsisTag &tag)
{
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !(text[i].isLetter() || text[i] == u'_'))
            ++i;
        const qsizetype nameStart = i;
        while (i < text.size() &&
               (text[i].isLetterOrNumber() || text[i] == u':' || text[i] == u'-' || text[i] == u'.' || text[i] == u'_'))
            ++i;
        const QStringView name = text.mid(nameStart, i - nameStart);
        while (i < text.size() && text[i].isSpace())
            ++i;
        // A word without "=" is dropped and reading goes on from where it stopped: in a b="1" only
        // b is stored.
        if (i >= text.size() || text[i] != u'=')
            continue;
        ++i;
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i >= text.size() || (text[i] != u'"' && text[i] != u'\''))
            continue;
        const QChar quote = text[i++];
        const qsizetype valueStart = i;
        while (i < text.size() && text[i] != quote)
            ++i;
        tag.Attributes.emplace_back(name.toString(), text.mid(valueStart, i - valueStart).toString());
        ++i;
    }
}

} // namespace

QString TOsisTag::Attribute(QStringView key) const
{
    // With a repeated attribute the first one counts.
    for (const auto &[name, value] : Attributes)
        if (name == key)
            return value;
    return {};
}

bool TOsisTag::HasAttribute(QStringView key) const
{
    for (const auto &[name, value] : Attributes)
        if (name == key)
            return true;
    return false;
}

TOsisTag ParseOsisTag(QStringView body)
{
    TOsisTag tag;
    QStringView s = body.trimmed();
    // Both slashes go before the name is measured, so "/w" gives the name w and "lb/" gives lb.
    if (s.startsWith(u'/')) {
        tag.Closing = true;
        s = s.mid(1);
    }
    if (s.endsWith(u'/')) {
        tag.SelfClosing = true;
        s.chop(1);
    }
    qsizetype n = 0;
    while (n < s.size() && !s[n].isSpace())
        ++n;
    tag.Name = s.left(n).toString();
    ParseAttributes(s.mid(n), tag);
    return tag;
}

void ScanOsis(const QString &osis, const std::function<void(QStringView)> &onText,
              const std::function<void(const TOsisTag &)> &onTag)
{
    qsizetype pos = 0;
    while (pos < osis.size()) {
        const qsizetype lt = osis.indexOf(u'<', pos);
        const qsizetype gt = lt < 0 ? -1 : osis.indexOf(u'>', lt);
        if (lt < 0 || gt < 0) {
            onText(QStringView(osis).mid(pos));
            return;
        }
        onText(QStringView(osis).mid(pos, lt - pos));
        const TOsisTag tag = ParseOsisTag(QStringView(osis).mid(lt + 1, gt - lt - 1));
        // The name is empty for "<>", and a comment or declaration has a name that starts with "!"
        // or "?".
        if (!tag.Name.isEmpty() && !tag.Name.startsWith(u'!') && !tag.Name.startsWith(u'?'))
            onTag(tag);
        pos = gt + 1;
    }
}
