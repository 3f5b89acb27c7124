// A Bible-information helper for tests, over a given Bible whose active verse the test sets: passages, captions and
// parsed text come from the real engine.
#pragma once

#include "contracts/lxBibleInfoHelperIntf.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <QStringList>

#include <memory>

class TVerseLinkRegex;

// Null Bible arguments mean the given Bible, which stands for the reference Bible.
class TFakeBibleInfoHelper : public IlxBibleInfoHelper
{
public:
    explicit TFakeBibleInfoHelper(TLXBibleModule &referenceBible);
    ~TFakeBibleInfoHelper() override;

    TVerseRangeList BIHGetPassageVRL(TlxBibleInfoPassage Passage, TLXBibleModule *BibleModule) override;
    QString BIHGetVRLCaption(const TVerseRangeList &VRL, bool LongBookNames, TLXBibleModule *BibleModule) override;
    TVerseRangeList BIHGetVRLFromText(const QString &Text, TLXBibleModule *BibleModule) override;
    // The first line of the real message.
    QString BIHGetUserTextErrorMessage(const QString &AttemptedText) override;
    int BIHGetBibleBookCount(TLXBibleModule *BibleModule) override;
    TVerseRangeList BIHGetVRLFromBookNumber(int BibleBookNumber, TLXBibleModule *BibleModule) override;
    QString BIHGetBookName(int BibleBookNumber, TLXBibleModule *BibleModule) override;
    int BIHGetPresetRangesCount() override;
    void BIHGetPresetRangeData(int Index, QString &RangeCaption, QString &Range, TVerseRangeList &VRL) override;
    // Only recorded.
    void BIHConfigurePresetRanges() override;

    // The active verse (the main Bible panel's verse).
    int ActiveVerse = 1;
    // The user's pre-defined range lines.
    QStringList PresetRanges;
    TFakeCallLog Log;

private:
    TLXBibleModule &BibleOrReference(TLXBibleModule *BibleModule) const;

    TLXBibleModule &FReferenceBible;
    std::unique_ptr<TVerseLinkRegex> FParser;
};
