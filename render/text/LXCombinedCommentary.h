// Combined commentary text: every entry of a commentary over a verse range with a heading each, the boilerplate
// paragraphs of known commentaries removed, and the test whether an entry has anything to show.
#pragma once

#include <QString>

#include <cstdint>

class TLXCommentaryModule;

// The known commentaries whose "see the comment on" paragraphs are boilerplate, one pattern each.
enum TKnownCommentaryMorph : uint8_t {
    kcNone,
    kcKnown1,
    kcKnown2,
    kcKnown3,
    kcKnown4,
    kcKnown5,
    kcKnown6,
    kcKnown7,
    kcKnown8,
    kcKnown9,
    kcKnown10,
    kcKnown11,
    kcKnown12,
    kcKnown13,
    kcKnown14,
};

// Registers the commentary whose module header has this internal identifier (compared with letter case) as a known
// one; kcNone removes it. The table ships empty: it belongs to the commentaries shipped with the program. Affects
// modules not asked about before.
void RegisterKnownCommentary(const QString &internalID, TKnownCommentaryMorph morph);

// kcNone for a writable module, a read-only user module and an unknown identifier. Cached per module file.
TKnownCommentaryMorph GetKnownCommentaryMorph(const TLXCommentaryModule &commentary);
// The entry of the 0-based verse index with the commentary's boilerplate removed.
QString GetMorphedCommentaryEntryText(const TLXCommentaryModule &commentary, int32_t index);
// The entry exists and, for a known commentary, is more than boilerplate: stored longer than 1000 characters, or
// more than 5 characters once stripped (cached per entry).
bool CommentaryEntryHasContent(const TLXCommentaryModule &commentary, int32_t index);
// Some entry from FirstIndex to LastIndex (0-based, inclusive) has content; the first index is always tested.
bool CommentaryHasContentInRange(const TLXCommentaryModule &commentary, int32_t firstIndex, int32_t lastIndex);
// The heading of one entry in the combined text: links to the verse (in ReferenceBible) and to the single entry.
QString CombinedCommentaryHeading(const TLXCommentaryModule &commentary, int32_t index);
// The entries with content of the global verses FirstVerse to LastVerse, each after its heading; EntriesFound
// counts them. An official module's entries are joined as they are; any other module's entries are each parsed as a
// body fragment and written out again, so an entry's broken markup closes inside it. Shows the busy cursor in a GUI
// application.
QString GetCombinedCommentaryText(int32_t firstVerse, int32_t lastVerse, const TLXCommentaryModule &commentary,
                                  int32_t &entriesFound);
