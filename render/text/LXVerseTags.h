// Verse-reference tags ("vrl" tags) in module HTML: <vrl:LIST>readable text</vrl>, where LIST names verses by
// their global numbers in hexadecimal ("1,3+2,26": Gen 1:1, Gen 1:3-5, Gen 2:7). Writing, decoding, display as
// linked references, tagging the references found in HTML, the editor's hash form, and removing or masking tags.
// Free functions over strings, reentrant; they read ReferenceBible and a few settings.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "render/text/LXHtmlText.h"

#include <QBitArray>
#include <QString>
#include <QStringList>

#include <memory>

class TLXBibleModule;
class TVerseLinkRegex;

// The no-parse marker of editable text: a reference written between slashes is not tagged.
inline constexpr char EditorNoParseMarker[] = "<!--LX_EDITOR_NOPARSE_TAG -->";

// "<vrl:LIST>references</vrl>" with the Bible's readable references.
QString MakeVRLTag(const TVerseRangeList &ranges, const TLXBibleModule &bible);

// The ranges of a list, in order. Empty when any item is malformed (an empty item, a non-hexadecimal character or
// blank, a number beyond 32 bits). At most four characters after "+" are read as the distance. A range whose first
// verse lies outside 1 .. ReferenceBible's verse count is dropped; one whose end lies beyond it shrinks to its
// first verse.
TVerseRangeList DecodeVRLList(const QString &list);
// Every verse of every range in list order; duplicates stay.
TVerseList DecodeVRLVerseList(const QString &list);

// The reference text of a list for display, each item linked (lectrix://bible/...), or the whole text as one
// verse-list link when the setting LinkMultipleVerses is on. Items outside the Bible or not hexadecimal are skipped
// (no text, not in the verse-list link). Found is set True. With HighlightFirst > 0 the items touching
// HighlightFirst..HighlightLast are wrapped in a span of HighlightClass with the id "lxskeyhFFFF". Bits (bit
// v - 1 for verse v) get every verse of every shown item; Items, when given, receives the list's items (an item
// reaching past the Bible cut back to its first verse). Book names follow PreferFullBookNamesLinks and the Bible's
// overrides.
QString VRLListToLinkedHTML(const QString &list, const TLXBibleModule &bible, bool &found,
                            const QString &highlightClass, int32_t highlightFirst, int32_t highlightLast,
                            QBitArray *bits, QStringList *items);
// Every element-form tag replaced by its linked references (an empty list removes the element with its text). An
// unterminated tag, or a tag whose ">" comes after the next "</vrl>", stops expansion there and leaves the rest as
// it is; a cancelled expansion returns the text expanded so far followed by the rest unchanged. One pass.
QString ExpandVRLTags(const QString &html, const TLXBibleModule &bible, const TLXCancelCounter *cancelCounter);

// The reference text inside links: the Bible's readable reference without "." and blanks, ":" as "."
// ("1 Cor. 13:4-7" gives "1Cor13.4-7").
QString LinkVerseRefs(int32_t verse, const TLXBibleModule &bible);
QString LinkVerseRefs(int32_t firstVerse, int32_t lastVerse, const TLXBibleModule &bible);
QString LinkVerseRefs(const TVerseRangeList &ranges, const TLXBibleModule &bible);

// A recogniser over ReferenceBible for tagging editable HTML: no book-only references, the words of the setting
// EditorVerseParseExclusionList excluded, roman chapters as EditorRomanNumeralParse says. Null without
// ReferenceBible. Main thread (it reads the settings).
std::unique_ptr<TVerseLinkRegex> CreateHTMLVerseParser();
// Each reference the parser finds outside tags, links, the head and existing tags wrapped in a vrl tag; a
// reference between two slashes (also "/ref./") has the slashes replaced by EditorNoParseMarker instead. "<br/>"
// becomes "<br />" and the result is trimmed. One pass.
QString MarkVerseRefsInHTML(const QString &html, TVerseLinkRegex &parser);
// Links with href "vr:LIST" or "vrl:LIST" replaced by "#references#" (ReferenceBible's references); links whose
// list does not decode stay.
void VerseLinksToHashRefs(QString &html);
// The tags removed, their text kept: every "<vrl:" through the next ">" (an opening without ">" stays with the
// rest), then every "</vrl>".
QString StripVRLTags(const QString &html);
// As StripVRLTags, with "<scripref>" and "</scripref>" in place of the tags.
QString VRLTagsToScripRef(const QString &html);
// The tags overwritten with blanks; length and positions unchanged.
void BlankVRLTags(QString &html);
