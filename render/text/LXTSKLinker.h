// The cross-reference linker: reads a cross-reference commentary's entry of a verse (key phrases with their
// references, general references, reciprocal references) and puts small "tskrefs" links into the verse's HTML.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <memory>
#include <vector>

class TLXCommentaryModule;
class TPerlRegEx;

// A key phrase of a verse (every "-" removed) with its references.
struct TLXTSKPhraseLink
{
    QString Phrase;
    TVerseRangeList Verses;
};
using TLXTSKPhraseLinks = std::vector<TLXTSKPhraseLink>;
// One position per phrase link: the 0-based character position of the phrase's first word in the verse HTML, -1
// when the phrase was not found.
using TLXTSKPhrasePositions = std::vector<int32_t>;

// The glyphs of the three kinds of link.
inline constexpr char16_t TSKPhraseGlyph = 0x21A6;
inline constexpr char16_t TSKGeneralGlyph = 0x21C9;
inline constexpr char16_t TSKReciprocalGlyph = 0x21C7;

// One linker per page build, used on that build's thread. It keeps the parse of the last verse asked for. The entry
// markup it reads: "<p class="LXeTSKphrase"><b>PHRASE</b>REFERENCES</p>" per phrase, "<p class="LXeTSKxrefs">"
// with the general references on the line after its first line, "<p class="LXeTSKmore">REFERENCES</p>"; the
// references are vrl tags, and those after "<i>exp" in a phrase or general paragraph count as reciprocal.
class TLXTSKLinker
{
public:
    // Raises Exception "TSK module not assigned" without a module.
    explicit TLXTSKLinker(const TLXCommentaryModule *tskModule);
    ~TLXTSKLinker();
    TLXTSKLinker(const TLXTSKLinker &) = delete;
    TLXTSKLinker &operator=(const TLXTSKLinker &) = delete;

    // Parses the entry of a global verse (again only for another verse); True when it gave at least one link.
    // References whose first verse lies outside the Bible are skipped; a phrase whose only reference is the verse
    // itself gives no link.
    bool InitVerse(int32_t verseNum);
    // Puts the verse's links into its HTML: before each phrase found (searched left to right, letter case and
    // footnotes between braces ignored) a link titled with the phrase and "…", and after the text BeforeLink, a
    // blank, the general and the reciprocal link, a no-break space and AfterLink. A link whose references hold
    // RedLinkVerse also gets RedLinkClass (never the reciprocal link). Nothing changes for a verse without links.
    void InsertLinks(int32_t verseNum, int32_t redLinkVerse, const QString &linkClass, const QString &redLinkClass,
                     const QString &beforeLink, const QString &afterLink, QString &html);
    // Where each phrase of the last parsed verse starts in Html (see TLXTSKPhrasePositions).
    TLXTSKPhrasePositions PhrasePositions(const QString &html) const;

    int32_t VerseNum() const { return FVerseNum; }
    const TLXTSKPhraseLinks &Phrases() const { return FPhraseLinks; }
    const TVerseRangeList &GeneralRefs() const { return FGenLinks; }
    const TVerseRangeList &ReciprocalRefs() const { return FRecipLinks; }
    // The general references, the reciprocal references, then each phrase's references.
    TVerseRangeList AllVerseRefs() const;

private:
    void ReadReferences(const QByteArray &text, TVerseRangeList &target);
    QString LinkText(const QString &title, QChar glyph, const TVerseRangeList &ranges, int32_t redLinkVerse,
                     const QString &linkClass, const QString &redLinkClass, const QString &before,
                     const QString &after) const;

    int32_t FVerseNum = 0;
    bool FContent = false;
    const TLXCommentaryModule *FTSK;
    std::unique_ptr<TPerlRegEx> FRegexPhrase;
    std::unique_ptr<TPerlRegEx> FRegexVRL;
    std::unique_ptr<TPerlRegEx> FRegexRecip;
    std::unique_ptr<TPerlRegEx> FRegexHexVerseRange;
    std::unique_ptr<TPerlRegEx> FRegexGenRefs;
    TLXTSKPhraseLinks FPhraseLinks;
    TVerseRangeList FGenLinks;
    TVerseRangeList FRecipLinks;
};
