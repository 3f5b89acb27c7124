// The Bible information service behind BibleInfoHelperIntf: passages around the active verse, captions, parsed
// references, book names and the user's pre-defined ranges with their editor.
#pragma once

#include "contracts/lxBibleInfoHelperIntf.h"

#include <QStringList>

#include <memory>

class IVerseRefStringParser;

class TlxGlobalModuleInfoHelper : public IlxBibleInfoHelper
{
public:
    TlxGlobalModuleInfoHelper();
    ~TlxGlobalModuleInfoHelper() override;

    // Publishes a new helper in BibleInfoHelperIntf, and clears it again.
    static void InitGlobalModuleInfoHelper();
    static void DeInitGlobalModuleInfoHelper();

    TVerseRangeList BIHGetPassageVRL(TlxBibleInfoPassage passage, TLXBibleModule *bibleModule) override;
    QString BIHGetVRLCaption(const TVerseRangeList &vrl, bool longBookNames, TLXBibleModule *bibleModule) override;
    TVerseRangeList BIHGetVRLFromText(const QString &text, TLXBibleModule *bibleModule) override;
    QString BIHGetUserTextErrorMessage(const QString &attemptedText) override;
    int BIHGetBibleBookCount(TLXBibleModule *bibleModule) override;
    TVerseRangeList BIHGetVRLFromBookNumber(int bibleBookNumber, TLXBibleModule *bibleModule) override;
    QString BIHGetBookName(int bibleBookNumber, TLXBibleModule *bibleModule) override;
    int BIHGetPresetRangesCount() override;
    void BIHGetPresetRangeData(int index, QString &rangeCaption, QString &range, TVerseRangeList &vrl) override;
    void BIHConfigurePresetRanges() override;

    // Splits a line into its first bracketed label and the references, and parses them; all empty without a
    // reference Bible.
    void ParseLabeledLine(const QString &line, QString &label, QString &range, TVerseRangeList &vrl);
    // The pre-defined ranges made from edited lines: blank lines and lines without label and references dropped,
    // recognised references rewritten in the program's short form, labels kept in brackets.
    QStringList RebuildPresetRanges(const QStringList &editedLines);

    // Test seam: while set, the editor's OK is replaced by this, which gets the current lines and gives the edited
    // ones (or false for Cancel).
    static void SetEditorHook(std::function<bool(QStringList &lines)> hook);

private:
    // The parser for the reference Bible, made on first use; null without one.
    IVerseRefStringParser *Parser();

    std::shared_ptr<IVerseRefStringParser> FParser;
    const TLXBibleModule *FParserBible = nullptr;
};
