// Bible facts for passage controls and search dialogs (passages around the active verse, captions, references parsed
// from text, book names, the user's pre-defined ranges) without knowing the main window.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <memory>

class TLXBibleModule;

enum TlxBibleInfoPassage {
    bipActiveVerse,
    bipActiveChapter,
    bipActiveBook,
    bipEntireBible,
    bipOldTestament,
    bipNewTestament,
};

// Bible arguments may be null, meaning the reference Bible. Implemented by the shell; main thread only.
class IlxBibleInfoHelper
{
public:
    virtual ~IlxBibleInfoHelper() = default;

    // One range around the active verse (the main Bible panel's verse), computed in the Bible: the verse, its chapter,
    // its book, 1 to the verse count, 1 to 23145, or 23146 to the verse count. Any other value gives an empty list.
    // Only while the main window exists.
    virtual TVerseRangeList BIHGetPassageVRL(TlxBibleInfoPassage passage, TLXBibleModule *bibleModule) = 0;
    // The readable references of the list, formatted by the reference Bible, one-chapter books without a chapter.
    virtual QString BIHGetVRLCaption(const TVerseRangeList &vrl, bool longBookNames, TLXBibleModule *bibleModule) = 0;
    // Every reference the parser finds in the text (book-only references allowed); empty when none.
    virtual TVerseRangeList BIHGetVRLFromText(const QString &text, TLXBibleModule *bibleModule) = 0;
    // "Sorry, "<text>" is not a recognized verse or passage reference." followed by help and examples.
    virtual QString BIHGetUserTextErrorMessage(const QString &attemptedText) = 0;
    virtual int BIHGetBibleBookCount(TLXBibleModule *bibleModule) = 0;
    // One range over the whole book.
    virtual TVerseRangeList BIHGetVRLFromBookNumber(int bibleBookNumber, TLXBibleModule *bibleModule) = 0;
    // The long name of the book.
    virtual QString BIHGetBookName(int bibleBookNumber, TLXBibleModule *bibleModule) = 0;
    virtual int BIHGetPresetRangesCount() = 0;
    // Splits pre-defined range line index: the first bracketed group trimmed as caption, the line without its
    // bracketed groups trimmed as range text, and the ranges found in that text. All three are cleared first.
    virtual void BIHGetPresetRangeData(int index, QString &rangeCaption, QString &range, TVerseRangeList &vrl) = 0;
    // The modal "Custom Verse Ranges" editor; on OK the list is rebuilt from the edited lines.
    virtual void BIHConfigurePresetRanges() = 0;
};

// The one helper, shared: set before the main window exists, cleared when it is destroyed. Null means passage
// controls compute nothing.
extern std::shared_ptr<IlxBibleInfoHelper> BibleInfoHelperIntf;
