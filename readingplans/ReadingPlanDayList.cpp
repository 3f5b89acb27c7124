// Day-list text: reading and writing the files, and the plan built from their lines or written as them.
#include "readingplans/ReadingPlanDayList.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseLinkRegex.h"
#include "platform/CodePage1252.h"
#include "platform/LXAtomicFile.h"
#include "platform/SysUtils.h"
#include "readingplans/ReadingPlan.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// At most this many lines are reported before "Too many errors.".
constexpr int MaxReportedErrorLines = 6;

// The mark at the start picks the decoder; bytes without one of the three marks are taken as
// Windows-1252, so UTF-8 text is recognized only when it is marked.
QString DecodeText(QByteArrayView bytes)
{
    const auto starts = [&bytes](QByteArrayView mark) { return bytes.startsWith(mark); };
    std::optional<QStringConverter::Encoding> encoding;
    qsizetype markSize = 0;
    if (starts("\xEF\xBB\xBF")) {
        encoding = QStringConverter::Utf8;
        markSize = 3;
    } else if (starts("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        markSize = 2;
    } else if (starts("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        markSize = 2;
    }
    if (!encoding)
        return CP1252Decode(bytes);
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    // The mark is cut off before decoding, so it cannot end up as a character in front of the
    // first line's reference.
    return decoder.decode(bytes.sliced(markSize));
}

bool FitsCodePage1252(const QString &text)
{
    uint8_t byte = 0;
    // UnicodeToCP1252 needs somewhere to put its result; the byte is thrown away and just the yes
    // or no counts. An empty line fits.
    return std::all_of(text.begin(), text.end(), [&byte](QChar ch) { return UnicodeToCP1252(ch.unicode(), byte); });
}

} // namespace

QStringList DayListTextLines(QByteArrayView bytes)
{
    const QString text = DecodeText(bytes);
    QStringList lines;
    qsizetype start = 0;
    // For "a", CR LF, LF, "b" the CR ends "a" and the LF after it is skipped as part of the same
    // break. The second LF then ends an empty line, and "b" is added after the loop, giving three
    // lines.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != u'\r' && ch != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own; when the text ends with a break, start
    // equals the size and nothing is added.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QStringList ReadDayListTextFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(fileName + QStringLiteral(": ") + file.errorString());
    return DayListTextLines(file.readAll());
}

QByteArray DayListTextFileBytes(const QStringList &lines)
{
    // The encoding is chosen once for the whole file, because a reader picks one decoder from the
    // first bytes. A single line that does not fit turns every line into UTF-8, and the mark then
    // has to be there, or DecodeText would read the bytes as Windows-1252.
    const bool codePage = std::all_of(lines.begin(), lines.end(), FitsCodePage1252);
    QByteArray bytes = codePage ? QByteArray() : QByteArray("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        bytes += codePage ? CP1252Encode(line) : line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void TReadingPlan::LoadFromDayList(const QStringList &days, const TLXBibleModule &workBible)
{
    // The old days are dropped before the first line is parsed, so a caller that catches one of
    // the exceptions below holds a plan without days.
    FPlanDays.clear();
    NewGUID();
    FOriginalDescription = QStringLiteral("Imported from text file.");
    TVerseLinkRegex recognizer(workBible, true, QStringList(), false, false, true, true);
    recognizer.OutOfRangeChapters = pehAllow;
    recognizer.OutOfRangeVerses = pehAllow;
    recognizer.PartialFullChapters = pehAllow;
    recognizer.AllowBookSpans = true;
    std::vector<TVerseRangeList> dailyReadings;
    QStringList errors;
    for (qsizetype line = 0; line < days.size(); ++line) {
        const QString text = Trim(days[line]);
        if (text.isEmpty())
            continue;
        if (recognizer.ParseFullAndPartial(text, false, false) > 0) {
            // All ranges found on the line together form one day, and days keep the order of the
            // lines.
            dailyReadings.push_back(recognizer.GetAllParsedVerseRanges());
            continue;
        }
        errors.append(QStringLiteral("No verses recognized on line %1").arg(line + 1));
        // The sixth bad line ends the parsing, so the message holds at most six line reports and
        // the closing "Too many errors.".
        if (errors.size() >= MaxReportedErrorLines) {
            errors.append(QStringLiteral("Too many errors."));
            break;
        }
    }
    // One bad line rejects the whole import, however many others were recognized; otherwise the
    // later readings would move to earlier days unnoticed.
    if (!errors.isEmpty())
        throw Exception(errors.join(u'\n') + u'\n');
    if (dailyReadings.empty())
        throw Exception(QStringLiteral("No daily readings recognized in text file."));
    InitByDayReadings(dailyReadings, workBible);
}

void TReadingPlan::SaveTemplateTextFile(const QString &fileName, const TLXBibleModule &workBible) const
{
    QStringList lines;
    for (const TReadingPlanDay &day : FPlanDays) {
        // A day's ranges are broken up into single verses and grouped again before they are named,
        // so the text need not show the ranges as they are stored.
        const TVerseRangeList withinBooks =
            GroupVersesIntoRanges(VerseRangeListToVerseList(day.Ranges), workBible, true);
        lines.append(workBible.ReadableVerseRefs(withinBooks, true, true, false, DefaultOmitSingleBookChapterNumber));
    }
    // The bytes are complete before the file is touched, so a failure while naming references
    // leaves an existing file as it was.
    TLXAtomicFile::WriteFile(fileName, DayListTextFileBytes(lines));
}
