// A Bible-information helper for tests over a given Bible.
#include "tests/support/doubles/FakeBibleInfoHelper.h"

#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "platform/SysUtils.h"

#include <QRegularExpression>

TFakeBibleInfoHelper::TFakeBibleInfoHelper(TLXBibleModule &referenceBible) : FReferenceBible(referenceBible)
{
}

TFakeBibleInfoHelper::~TFakeBibleInfoHelper() = default;

TLXBibleModule &TFakeBibleInfoHelper::BibleOrReference(TLXBibleModule *BibleModule) const
{
    return BibleModule ? *BibleModule : FReferenceBible;
}

TVerseRangeList TFakeBibleInfoHelper::BIHGetPassageVRL(TlxBibleInfoPassage Passage, TLXBibleModule *BibleModule)
{
    Log.Record(QStringLiteral("BIHGetPassageVRL"), {FakeArg(int(Passage)), FakeArg(BibleModule)});
    const TLXBibleModule &bible = BibleOrReference(BibleModule);
    int32_t book = 0, chapter = 0, verse = 0;
    bible.GetReference(ActiveVerse, book, chapter, verse);
    switch (Passage) {
    case bipActiveVerse:
        return {{ActiveVerse, ActiveVerse}};
    case bipActiveChapter:
        return {{bible.GetVerseNum(book, chapter, 1), bible.GetVerseNum(book, chapter, 255)}};
    case bipActiveBook:
        return bible.GetVRLForBookNum(book);
    case bipEntireBible:
        return {{1, bible.NumberOfVerses()}};
    case bipOldTestament:
        return {{1, OldTestamentLastVerse}};
    case bipNewTestament:
        return {{NewTestamentFirstVerse, bible.NumberOfVerses()}};
    }
    return {};
}

QString TFakeBibleInfoHelper::BIHGetVRLCaption(const TVerseRangeList &VRL, bool LongBookNames, TLXBibleModule *)
{
    return FReferenceBible.ReadableVerseRefs(VRL, LongBookNames, true, false, true);
}

TVerseRangeList TFakeBibleInfoHelper::BIHGetVRLFromText(const QString &Text, TLXBibleModule *)
{
    if (!FParser)
        FParser = std::make_unique<TVerseLinkRegex>(FReferenceBible, true, QStringList(), false, false, false, false);
    FParser->ParseFull(Text, false);
    return FParser->GetAllParsedVerseRanges();
}

QString TFakeBibleInfoHelper::BIHGetUserTextErrorMessage(const QString &AttemptedText)
{
    return QStringLiteral("Sorry, \"%1\" is not a recognized verse or passage reference.").arg(AttemptedText);
}

int TFakeBibleInfoHelper::BIHGetBibleBookCount(TLXBibleModule *BibleModule)
{
    return BibleOrReference(BibleModule).NumberOfBooks();
}

TVerseRangeList TFakeBibleInfoHelper::BIHGetVRLFromBookNumber(int BibleBookNumber, TLXBibleModule *BibleModule)
{
    return BibleOrReference(BibleModule).GetVRLForBookNum(BibleBookNumber);
}

QString TFakeBibleInfoHelper::BIHGetBookName(int BibleBookNumber, TLXBibleModule *BibleModule)
{
    return BibleOrReference(BibleModule).GetLongBookTitle(BibleBookNumber);
}

int TFakeBibleInfoHelper::BIHGetPresetRangesCount()
{
    return static_cast<int>(PresetRanges.size());
}

void TFakeBibleInfoHelper::BIHGetPresetRangeData(int Index, QString &RangeCaption, QString &Range, TVerseRangeList &VRL)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]*)\\]"));
    RangeCaption.clear();
    Range.clear();
    VRL.clear();
    const QString line = PresetRanges.value(Index);
    const QRegularExpressionMatch first = bracketed.match(line);
    if (first.hasMatch())
        RangeCaption = Trim(first.captured(1));
    Range = Trim(QString(line).remove(bracketed));
    VRL = BIHGetVRLFromText(Range, nullptr);
}

void TFakeBibleInfoHelper::BIHConfigurePresetRanges()
{
    Log.Record(QStringLiteral("BIHConfigurePresetRanges"));
}
