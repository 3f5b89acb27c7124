// Verse text decoding: the inline markup a caller keeps or removes, Strong's markers, optional hyphens.
#include "engine/bible/LX5Bible.h"

#include "engine/bible/LXStrongs.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <array>

std::atomic<bool> RemoveOptionalHyphens{false};

namespace {

constexpr QChar HebrewMarker(u'\x02');
constexpr QChar GreekMarker(u'\x03');
// A marker is its code character and the five characters of the number.
constexpr qsizetype MarkerLength = 6;

// Verses of the reference Bible whose hyphens are all real.
constexpr std::array<int32_t, 14> RealHyphenVerses = {2019,  5810,  7711,  14531, 15200, 28134, 28799,
                                                      28813, 28846, 29047, 29226, 29254, 29569, 30532};
constexpr int32_t ElohIsraelVerse = 981;

// Deletes from each Open through the next Close (or, without a Close and with ToEndWhenOpen, to the end).
// Close is searched from the character after Open's first character.
void DeleteSpans(QString &Text, QLatin1String Open, QLatin1String Close, bool ToEndWhenOpen)
{
    qsizetype Start = Text.indexOf(Open);
    while (Start >= 0) {
        const qsizetype End = Text.indexOf(Close, Start + 1);
        if (End < 0) {
            if (ToEndWhenOpen)
                Text.truncate(Start);
            return;
        }
        Text.remove(Start, End + Close.size() - Start);
        Start = Text.indexOf(Open, Start);
    }
}

void DeleteMarkers(QString &Text, QChar Code)
{
    qsizetype At = Text.indexOf(Code);
    while (At >= 0) {
        Text.remove(At, MarkerLength);
        At = Text.indexOf(Code, At);
    }
}

void TrimBlanks(QString &Text)
{
    qsizetype End = Text.size();
    while (End > 0 && Text[End - 1] == u' ')
        --End;
    qsizetype Start = 0;
    while (Start < End && Text[Start] == u' ')
        ++Start;
    Text = Text.mid(Start, End - Start);
}

} // namespace

QString TLXBibleModule::DecodeVerseBlock(int32_t Verse) const
{
    const TLXBibleVerseData Record = VerseRecord(Verse);
    TCompressedStringData Block;
    Block.Offset = Record.TextOffset;
    Block.CompressedLength = Record.TextCompressedLength;
    Block.UncompressedLength = Record.TextUncompressedLength;
    return DecodeBlock(Block, false);
}

QString TLXBibleModule::GetVerseText(int32_t Verse, bool WantStrongsMarkers, bool WantFootnotes,
                                     bool WantRedletterMarkers, bool StrongsAsNums, bool StrongsAsWords,
                                     bool StripPScripts) const
{
    if (Verse < 1 || Verse > NumberOfVerses())
        throw Exception(QStringLiteral("GetVerseText verse number (%1) out of range.").arg(Verse));
    if (VerseRecord(Verse).TextOffset == 0)
        return QStringLiteral("-");
    QString Text = DecodeVerseBlock(Verse);
    if (StripPScripts)
        DeleteSpans(Text, QLatin1String("<<"), QLatin1String(">>"), false);
    if (!WantRedletterMarkers && FInfo.RedLetter) {
        Text.remove(QLatin1String("+r/"));
        Text.remove(QLatin1String("-r/"));
    }
    const bool ConvertStrongs = StrongsAsNums || StrongsAsWords;
    if (!WantStrongsMarkers && !ConvertStrongs && FInfo.StrongsAvailable) {
        DeleteMarkers(Text, HebrewMarker);
        DeleteMarkers(Text, GreekMarker);
    }
    if (!WantFootnotes && FInfo.HasFootnotes)
        DeleteSpans(Text, QLatin1String("{"), QLatin1String("}"), true);
    if (ConvertStrongs && FInfo.StrongsAvailable) {
        ReplaceStrongsMarkers(Text, StrongsAsNums);
    }
    TrimBlanks(Text);
    if (RemoveOptionalHyphens.load(std::memory_order_relaxed) && FSpecialHyphenationSupported)
        StripOptionalHyphens(Verse, Text);
    return Text;
}

// Hebrew markers first, then Greek ones. A marker whose characters do not read as a number is dropped on its own,
// so one damaged marker never costs the caller the whole verse.
void TLXBibleModule::ReplaceStrongsMarkers(QString &Text, bool AsNums) const
{
    for (const QChar Code : {HebrewMarker, GreekMarker}) {
        const bool Hebrew = Code == HebrewMarker;
        qsizetype At = Text.indexOf(Code);
        while (At >= 0) {
            int32_t Number = 0;
            const bool IsNumber = TryStrToInt(QStringView(Text).mid(At + 1, MarkerLength - 1), Number);
            Text.remove(At, MarkerLength);
            QString Insert;
            if (IsNumber && AsNums)
                Insert = (Hebrew ? QStringLiteral(" H") : QStringLiteral(" G")) + QString::number(Number);
            else if (IsNumber && GlobalStrongsData != nullptr)
                Insert =
                    u' ' + (Hebrew ? GlobalStrongsData->HebrewWordU(Number) : GlobalStrongsData->GreekWordU(Number));
            Text.insert(At, Insert);
            At = Text.indexOf(Code, At + Insert.size());
        }
    }
}

void TLXBibleModule::StripOptionalHyphens(int32_t VerseNum, QString &Text) const
{
    if (!FSpecialHyphenationSupported)
        return;
    if (VerseNum == ElohIsraelVerse) {
        const qsizetype At = Text.indexOf(QLatin1String("-elohe-Israel"));
        if (At >= 0)
            Text.remove(At, 1);
        return;
    }
    if (std::find(RealHyphenVerses.begin(), RealHyphenVerses.end(), VerseNum) != RealHyphenVerses.end())
        return;
    for (qsizetype I = Text.size() - 1; I >= 0; --I) {
        if (Text[I] != u'-')
            continue;
        // The end mark "-r/" of the words of Christ is not a hyphen.
        if (QStringView(Text).mid(I + 1, 2) == QLatin1String("r/"))
            continue;
        Text.remove(I, 1);
    }
}
