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

    TVerseRangeList BIHGetPassageVRL(TlxBibleInfoPassage passage, TLXBibleModule *bibleModule) override;
    QString BIHGetVRLCaption(const TVerseRangeList &vrl, bool longBookNames, TLXBibleModule *bibleModule) override;
    TVerseRangeList BIHGetVRLFromText(const QString &text, TLXBibleModule *bibleModule) override;
    // The first line of the real message.
    QString BIHGetUserTextErrorMessage(const QString &attemptedText) override;
    int BIHGetBibleBookCount(TLXBibleModule *bibleModule) override;
    TVerseRangeList BIHGetVRLFromBookNumber(int bibleBookNumber, TLXBibleModule *bibleModule) override;
    QString BIHGetBookName(int bibleBookNumber, TLXBibleModule *bibleModule) override;
    int BIHGetPresetRangesCount() override;
    void BIHGetPresetRangeData(int index, QString &rangeCaption, QString &range, TVerseRangeList &vrl) override;
    // Only recorded.
    void BIHConfigurePresetRanges() override;

    // The active verse (the main Bible panel's verse).
    int ActiveVerse = 1;
    // The user's pre-defined range lines.
    QStringList PresetRanges;
    TFakeCallLog Log;

private:
    TLXBibleModule &BibleOrReference(TLXBibleModule *bibleModule) const;

    TLXBibleModule &FReferenceBible;
    std::unique_ptr<TVerseLinkRegex> FParser;
};
