// Reading OSIS tags and scanning OSIS text.
#include "modulemaker/OsisTags.h"

namespace {

void ParseAttributes(QStringView Text, TOsisTag &Tag)
{
    qsizetype i = 0;
    while (i < Text.size()) {
        while (i < Text.size() && !(Text[i].isLetter() || Text[i] == u'_'))
            ++i;
        const qsizetype nameStart = i;
        while (i < Text.size() &&
               (Text[i].isLetterOrNumber() || Text[i] == u':' || Text[i] == u'-' || Text[i] == u'.' || Text[i] == u'_'))
            ++i;
        const QStringView name = Text.mid(nameStart, i - nameStart);
        while (i < Text.size() && Text[i].isSpace())
            ++i;
        if (i >= Text.size() || Text[i] != u'=')
            continue;
        ++i;
        while (i < Text.size() && Text[i].isSpace())
            ++i;
        if (i >= Text.size() || (Text[i] != u'"' && Text[i] != u'\''))
            continue;
        const QChar quote = Text[i++];
        const qsizetype valueStart = i;
        while (i < Text.size() && Text[i] != quote)
            ++i;
        Tag.Attributes.emplace_back(name.toString(), Text.mid(valueStart, i - valueStart).toString());
        ++i;
    }
}

} // namespace

QString TOsisTag::Attribute(QStringView Key) const
{
    for (const auto &[key, value] : Attributes)
        if (key == Key)
            return value;
    return {};
}

bool TOsisTag::HasAttribute(QStringView Key) const
{
    for (const auto &[key, value] : Attributes)
        if (key == Key)
            return true;
    return false;
}

TOsisTag ParseOsisTag(QStringView Body)
{
    TOsisTag tag;
    QStringView s = Body.trimmed();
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

void ScanOsis(const QString &Osis, const std::function<void(QStringView)> &OnText,
              const std::function<void(const TOsisTag &)> &OnTag)
{
    qsizetype pos = 0;
    while (pos < Osis.size()) {
        const qsizetype lt = Osis.indexOf(u'<', pos);
        const qsizetype gt = lt < 0 ? -1 : Osis.indexOf(u'>', lt);
        if (lt < 0 || gt < 0) {
            OnText(QStringView(Osis).mid(pos));
            return;
        }
        OnText(QStringView(Osis).mid(pos, lt - pos));
        const TOsisTag tag = ParseOsisTag(QStringView(Osis).mid(lt + 1, gt - lt - 1));
        if (!tag.Name.isEmpty() && !tag.Name.startsWith(u'!') && !tag.Name.startsWith(u'?'))
            OnTag(tag);
        pos = gt + 1;
    }
}
