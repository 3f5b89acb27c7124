// The HTML document of an English-Strong's index: collapsible headings with lexicon glosses, renderings with their
// counts, sample verse links and "esi:menu" links that open an item's menu.
#pragma once

#include "platform/EnumSet.h"

#include <QString>

#include <atomic>
#include <cstdint>

class TLXEsiIndex;
class TLXEsiIndexItems;
struct TLXEsiStrongsNumber;

enum TLXEsiIndexDocOption : uint8_t { doIncludeDefinitions, doAutoExpandDetails };
using TLXEsiIndexDocOptions = TEnumSet<TLXEsiIndexDocOption, uint8_t, doAutoExpandDetails>;

// The document's glyphs, set once at start-up: the icon font (none here), the collapsed and expanded marks (CSS
// strings) and the menu mark.
extern QString EsiIconFont;
extern QString EsiCollapsedGlyph;
extern QString EsiExpandedGlyph;
extern QString EsiMenuGlyph;

// The prefix of the menu links; "esi:menu3" opens heading 3's menu, "esi:menu3x0" that of its first rendering.
inline constexpr char EsiMenuLinkPrefix[] = "esi:menu";

class TLXEsiIndexDoc
{
public:
    // The index is read, not owned, and must outlive the document object.
    explicit TLXEsiIndexDoc(const TLXEsiIndex *sourceIndex);

    TLXEsiIndexDocOptions Options = {doIncludeDefinitions, doAutoExpandDetails};
    // Renderings shown per heading; 0 or less: all.
    int32_t MaxDetailItems = 0;
    // Sample verse ranges per rendering; 0: no samples.
    int32_t MaxSampleVerseLinks = 5;

    // The whole document; empty when continueSearchId (when given) no longer reads searchId, checked before each
    // heading and each rendering. Definitions come from GreekLexicon and HebrewLexicon, words from GlobalStrongsData,
    // verse tags are written over ReferenceBible.
    QString BuildSourceDoc(int64_t searchId, const std::atomic<int64_t> *continueSearchId);

    // Reads the first "esi:menu" in linkText followed by digits and optionally "x" and digits; both outputs start at
    // -1. False when there is none or a number does not fit an int.
    static bool ParseMenuItemIndex(const QString &linkText, int &indexHeading, int &indexItem);

    // The head with its style sheet (one line per list item).
    static QString DocumentHead();
    // The lines of one number's gloss: the word, its transliteration and pronunciation, then the definition block.
    // withCount writes the heading's count, its menu link and the opening of its content instead of the bold number.
    static QString GlossBlock(const TLXEsiStrongsNumber &number, bool withCount, int32_t count,
                              const QString &menuLink);
    // The definition lines of a lexicon entry's text (empty without a "<!--DEFINITIONBEGIN-->" line), with active
    // content removed.
    static QString DefinitionLines(const QString &entryText);

private:
    bool StillCurrent() const;
    bool AddHeading(QStringList &lines, int index);
    bool AddDetails(QStringList &lines, const TLXEsiIndexItems &head, int index);

    const TLXEsiIndex *FEsiIndex;
    int64_t FSearchID = 0;
    const std::atomic<int64_t> *FSearchIDContinuePtr = nullptr;
};
