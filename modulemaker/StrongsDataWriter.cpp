// Writes "stgdat.lx8": the word forms of every Greek and Hebrew Strong's number.
#include "modulemaker/StrongsDataWriter.h"

#include "engine/bible/LX5BibleFormat.h"
#include "engine/bible/LXStrongs.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "engine/core/ovZDecompress.h"

#include <QHash>
#include <QRegularExpression>

#include <cstring>

namespace {

// Builds the Strong's data file from dictionary entries. Each entry is searched for its headword,
// transliteration and pronunciation, and a plain Latin spelling is derived from the headword by
// letter tables. The results go into lists where number n stands at position n - 1, and this
// position is the only link between a number and its forms. The writer turns each form into a
// block of lines, compresses the blocks one by one and places them behind a header that records
// where they lie.
QString InnerText(const QString &xml)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString s = xml;
    s.remove(tags);
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s.simplified();
}

// Content of the first element name whose attributes satisfy want (nested elements of other names allowed).
template <typename TWant> QString FirstElement(const QString &entry, const QString &name, TWant want)
{
    // The name must be followed by white space or ">", so a longer element name that merely starts
    // the same does not match.
    const QRegularExpression open(QStringLiteral("<%1(\\s[^>]*)?>").arg(name));
    for (auto it = open.globalMatch(entry); it.hasNext();) {
        const auto m = it.next();
        // An element closed in its own tag has no content, and searching on for a closing tag
        // would take the text of a later element.
        if (m.captured(0).endsWith(u"/>") || !want(m.captured(1)))
            continue;
        const qsizetype close = entry.indexOf(QStringLiteral("</%1>").arg(name), m.capturedEnd());
        if (close < 0)
            continue;
        return InnerText(entry.mid(m.capturedEnd(), close - m.capturedEnd()));
    }
    return {};
}

// The table comes first, other ASCII characters pass unchanged, and whatever remains is left out.
QString Transliterate(const QString &text, const QHash<char16_t, QString> &table)
{
    QString out;
    for (QChar c : text) {
        if (auto it = table.constFind(c.unicode()); it != table.constEnd())
            out += *it;
        else if (c.unicode() < 0x80)
            out += c;
    }
    return out;
}

const QHash<char16_t, QString> &GreekTable()
{
    static const QHash<char16_t, QString> table = [] {
        // The two arrays run in parallel, 25 letters with the final sigma included, so an entry
        // added to one needs its partner in the other.
        const char16_t lower[] = u"αβγδεζηθικλμνξοπρσςτυφχψω";
        const char *latin[] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m", "n",
                               "x", "o", "p", "r", "s", "s", "t", "u",  "ph", "ch", "ps", "o"};
        QHash<char16_t, QString> t;
        for (int i = 0; i < 25; ++i) {
            const QString l = QString::fromLatin1(latin[i]);
            t.insert(lower[i], l);
            const QChar upper = QChar(lower[i]).toUpper();
            // Only the first Latin letter is raised: θ gives "th" and Θ gives "Th". Both sigmas
            // share one capital, and both give "S" for it.
            if (upper != QChar(lower[i]))
                t.insert(upper.unicode(), l.left(1).toUpper() + l.mid(1));
        }
        return t;
    }();
    return table;
}

const QHash<char16_t, QString> &HebrewTable()
{
    static const QHash<char16_t, QString> table = [] {
        // U+05D0 .. U+05EA, final forms included.
        const char *latin[] = {"'", "b", "g", "d", "h", "v", "z", "ch", "t",  "y", "k", "k",  "l", "m",
                               "m", "n", "n", "s", "`", "p", "p", "ts", "ts", "q", "r", "sh", "th"};
        QHash<char16_t, QString> t;
        // The position in the array is the distance from U+05D0, so the order of the 27 spellings
        // must not change.
        for (int i = 0; i < 27; ++i)
            t.insert(char16_t(0x05D0 + i), QString::fromLatin1(latin[i]));
        return t;
    }();
    return table;
}

QByteArray Utf16Lines(const TStrongsList &list, QString TStrongsForms::*field)
{
    QString text;
    // An empty form still writes its line break; without it, all later numbers would move up a
    // line.
    for (const auto &forms : list)
        text += forms.*field + QStringLiteral("\r\n");
    // Two bytes for each UTF-16 unit, low byte first, without a byte order mark.
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        WriteLE16(reinterpret_cast<uint8_t *>(bytes.data()) + 2 * i, text[i].unicode());
    return bytes;
}

} // namespace

QString GreekTo7bit(const QString &word)
{
    QString bare;
    // Decomposition splits ά into α and a separate accent. The accent is then skipped and the bare
    // letter is found in the table, which has no accented letters.
    for (QChar c : word.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            bare += c;
    return Transliterate(bare, GreekTable());
}

QString HebrewTo7bit(const QString &word)
{
    // No decomposition is needed here: vowel points are neither in the table nor ASCII, so they
    // drop out by themselves.
    return Transliterate(word, HebrewTable());
}

QString HebrewWithoutPoints(const QString &word)
{
    QString out;
    for (QChar c : word)
        if (c.unicode() < 0x0591 || c.unicode() > 0x05C7)
            out += c;
    return out;
}

TStrongsForms ParseStrongsEntry(const QString &entry, bool hebrew)
{
    auto hasType = [](const QString &attributes) { return attributes.contains(QStringLiteral("type=")); };
    auto isTrans = [](const QString &attributes) { return attributes.contains(QStringLiteral("type=\"trans\"")); };
    TStrongsForms forms;
    // The headword is the orth element without a type attribute, the transliteration the one with
    // type="trans". A form that isn't found stays empty.
    forms.Word = FirstElement(entry, QStringLiteral("orth"), [&](const QString &a) { return !hasType(a); });
    forms.Translit = FirstElement(entry, QStringLiteral("orth"), isTrans);
    forms.Pron = FirstElement(entry, QStringLiteral("pron"), [](const QString &) { return true; });
    forms.Word7bit = hebrew ? HebrewTo7bit(forms.Word) : GreekTo7bit(forms.Word);
    return forms;
}

TStrongsList ConvertStrongsDictionary(const std::vector<TSwordEntry> &entries, bool hebrew)
{
    TStrongsList list;
    std::vector<bool> seen;
    for (const auto &e : entries) {
        bool ok = false;
        const int number = e.Key.toInt(&ok, 10);
        // Keys that are no number, such as a title entry, are skipped, and so are zero and
        // anything above 65535.
        if (!ok || number < 1 || number > 65535)
            continue;
        // The list grows to the highest number met, so entries may come in any order and gaps
        // remain as empty forms.
        if (number > int(list.size())) {
            list.resize(number);
            seen.resize(number, false);
        }
        // The first entry for a number wins, even if its forms turned out empty.
        if (seen[number - 1])
            continue;
        seen[number - 1] = true;
        list[number - 1] = ParseStrongsEntry(e.Text, hebrew);
    }
    return list;
}

QByteArray WriteStrongsData(const TStrongsList &greek, const TStrongsList &hebrew)
{
    // The order is part of the file format: block i is described by record i of the header.
    std::vector<QByteArray> blocks = {
        Utf16Lines(greek, &TStrongsForms::Word),     Utf16Lines(greek, &TStrongsForms::Word7bit),
        Utf16Lines(greek, &TStrongsForms::Translit), Utf16Lines(greek, &TStrongsForms::Pron),
        Utf16Lines(hebrew, &TStrongsForms::Word),
    };
    // Works on a copy, because the pointed words are needed as they are for the Latin spelling's
    // neighbours and for their own block.
    TStrongsList noPoints = hebrew;
    for (auto &forms : noPoints)
        forms.Word = HebrewWithoutPoints(forms.Word);
    blocks.push_back(Utf16Lines(noPoints, &TStrongsForms::Word));
    blocks.push_back(Utf16Lines(hebrew, &TStrongsForms::Word7bit));
    blocks.push_back(Utf16Lines(hebrew, &TStrongsForms::Translit));
    blocks.push_back(Utf16Lines(hebrew, &TStrongsForms::Pron));

    QByteArray file(LXStrongsDataFile::HeaderSize, '\0');
    for (int i = 0; i < LXStrongsDataFile::BlockCount; ++i) {
        const QByteArray packed = ZCompressBuffer(blocks[i].constData(), blocks[i].size());
        // The offset is the file size before the block is appended, so it counts from the start of
        // the file, header included. The packed and unpacked sizes follow it.
        TCompressedStringData block{uint32_t(file.size()), uint32_t(packed.size()), uint32_t(blocks[i].size())};
        block.Write(reinterpret_cast<uint8_t *>(file.data()) + i * TCompressedStringData::Size);
        file.append(packed);
    }
    // Fetched only after the last append, since appending may move the buffer and leave an earlier
    // pointer dangling.
    auto *header = reinterpret_cast<uint8_t *>(file.data());
    // The list sizes equal the highest numbers, because each list ends at the highest number it
    // met.
    WriteLE32(header + LXStrongsDataFile::MaxGreekNumber, uint32_t(greek.size()));
    WriteLE32(header + LXStrongsDataFile::MaxHebrewNumber, uint32_t(hebrew.size()));
    // A length byte of 9 comes before the nine identifier bytes, which are copied without a
    // terminating zero.
    header[LXStrongsDataFile::Id] = 9;
    memcpy(header + LXStrongsDataFile::Id + 1, LXStrongsDataFile::IdCurrent, 9);
    return file;
}
