// A Bible-information helper for tests over a given Bible.
#include "tests/support/doubles/FakeBibleInfoHelper.h"

#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "platform/SysUtils.h"

#include <QRegularExpression>

// Answers Bible-information queries from a real Bible module and from two fields, ActiveVerse and
// PresetRanges, that a test may change between calls. Most lookups use the caller's Bible and fall
// back to the reference Bible for null, but captions and text parsing use the reference Bible in
// every case. Preset lines lose their bracketed parts and then go through the same parser as free
// text. The reference Bible is held by reference, so it must outlive this object.
TFakeBibleInfoHelper::TFakeBibleInfoHelper(TLXBibleModule &referenceBible) : FReferenceBible(referenceBible)
{
}

// Defaulted here, where TVerseLinkRegex is a complete type; the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
TFakeBibleInfoHelper::~TFakeBibleInfoHelper() = default;

TLXBibleModule &TFakeBibleInfoHelper::BibleOrReference(TLXBibleModule *bibleModule) const
{
    return bibleModule ? *bibleModule : FReferenceBible;
}

TVerseRangeList TFakeBibleInfoHelper::BIHGetPassageVRL(TlxBibleInfoPassage passage, TLXBibleModule *bibleModule)
{
    Log.Record(QStringLiteral("BIHGetPassageVRL"), {FakeArg(int(passage)), FakeArg(bibleModule)});
    const TLXBibleModule &bible = BibleOrReference(bibleModule);
    int32_t book = 0, chapter = 0, verse = 0;
    // The chosen Bible splits ActiveVerse, so the chapter and book cases below follow that Bible's
    // own numbering.
    bible.GetReference(ActiveVerse, book, chapter, verse);
    switch (passage) {
    case bipActiveVerse:
        return {{ActiveVerse, ActiveVerse}};
    case bipActiveChapter:
        return {{bible.GetVerseNum(book, chapter, 1), bible.GetVerseNum(book, chapter, 255)}};
    case bipActiveBook:
        return bible.GetVRLForBookNum(book);
    case bipEntireBible:
        return {{1, bible.NumberOfVerses()}};
    case bipOldTestament:
        // The border between the testaments comes from constants, while the end of the New
        // Testament range comes from the chosen Bible.
        return {{1, OldTestamentLastVerse}};
    case bipNewTestament:
        return {{NewTestamentFirstVerse, bible.NumberOfVerses()}};
    }
    return {};
}

QString TFakeBibleInfoHelper::BIHGetVRLCaption(const TVerseRangeList &vrl, bool longBookNames, TLXBibleModule *)
{
    return FReferenceBible.ReadableVerseRefs(vrl, longBookNames, true, false, true);
}

TVerseRangeList TFakeBibleInfoHelper::BIHGetVRLFromText(const QString &text, TLXBibleModule *)
{
    // The parser is built on the first call and reused, always over the reference Bible, whatever
    // Bible the caller passes.
    if (!FParser)
        FParser = std::make_unique<TVerseLinkRegex>(FReferenceBible, true, QStringList(), false, false, false, false);
    FParser->ParseFull(text, false);
    return FParser->GetAllParsedVerseRanges();
}

QString TFakeBibleInfoHelper::BIHGetUserTextErrorMessage(const QString &attemptedText)
{
    return QStringLiteral("Sorry, \"%1\" is not a recognized verse or passage reference.").arg(attemptedText);
}

int TFakeBibleInfoHelper::BIHGetBibleBookCount(TLXBibleModule *bibleModule)
{
    return BibleOrReference(bibleModule).NumberOfBooks();
}

TVerseRangeList TFakeBibleInfoHelper::BIHGetVRLFromBookNumber(int bibleBookNumber, TLXBibleModule *bibleModule)
{
    return BibleOrReference(bibleModule).GetVRLForBookNum(bibleBookNumber);
}

QString TFakeBibleInfoHelper::BIHGetBookName(int bibleBookNumber, TLXBibleModule *bibleModule)
{
    return BibleOrReference(bibleModule).GetLongBookTitle(bibleBookNumber);
}

int TFakeBibleInfoHelper::BIHGetPresetRangesCount()
{
    return static_cast<int>(PresetRanges.size());
}

void TFakeBibleInfoHelper::BIHGetPresetRangeData(int index, QString &rangeCaption, QString &range, TVerseRangeList &vrl)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]*)\\]"));
    rangeCaption.clear();
    range.clear();
    vrl.clear();
    // An index outside the list gives an empty line instead of a failed access, so caption and
    // range both stay empty.
    const QString line = PresetRanges.value(index);
    const QRegularExpressionMatch first = bracketed.match(line);
    if (first.hasMatch())
        rangeCaption = Trim(first.captured(1));
    // Every bracketed part is removed, though only the first one became the caption: "[Gospels]
    // Matt-John [x]" gives the caption "Gospels" and the range "Matt-John".
    range = Trim(QString(line).remove(bracketed));
    vrl = BIHGetVRLFromText(range, nullptr);
}

void TFakeBibleInfoHelper::BIHConfigurePresetRanges()
{
    Log.Record(QStringLiteral("BIHConfigurePresetRanges"));
}
