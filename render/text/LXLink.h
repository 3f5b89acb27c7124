// Internal links of the "lectrix" scheme: the parsed link record, the parser and the link test, the link text
// codec, the builders of Bible and word-tree links, and the file-URL conversions.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"
#include "render/text/LXUrlScheme.h"

#include <QString>

#include <cstdint>

class TLXBibleModule;

// One parsed internal link (see LXUrlScheme.h for the link forms). Verse numbers are global verse numbers.
struct TLXLink
{
    // Lower case: bible, activeverselist, verselist, strongs, book, cmty, image, search, tvg, edit, tskrefs, tree or
    // esi ("lxcmt" and "commentary" read as cmty, "lxbook" as book, "lximage" as image).
    QString Action;
    // The module abbreviation the link names, trimmed, without its "[r=...]" parts; empty when none.
    QString Resource;
    // Verse references, an entry title, a Strong's number, a topic, a search text, a word or an image name.
    QString Entry;
    // The text after the first "#" (folded back into Entry by search links and by book titles holding "#").
    QString NamedAnchor;
    // The whole link after trimming and decoding.
    QString OriginalLink;
    TVerseRangeList ParsedVerseRanges;
    TVerseList ParsedVerseList;
    // The ranges of the "[r=...]" part; empty when none.
    TVerseRangeList BibleSearchRange;
    // The Bible, commentary, book or lexicon the link resolves to; none when unresolved.
    TLXModuleRef TargetModule;
    // The link named its module (always for tskrefs and image links).
    bool TargetSpecified = false;
    // Index of TargetModule in its module array (cmty, book, edit); -1 when not set.
    int32_t ModuleNum = -1;
    // First verse (bible, verselist, activeverselist, tskrefs), 0-based verse index (cmty, edit of a commentary),
    // Strong's number - 1 (strongs), title index (book, edit of a book); -1 when not set.
    int32_t EntryNum = -1;
    // tskrefs: "TSK: <reference of the from-verse>, <phrase>".
    QString TSKDesc;
    // tskrefs: the verse the cross-references belong to; 0 when not set.
    int32_t TSKFromVerseNum = 0;
    // Why the link cannot be used; empty on success, except "Requested Strong's lexicon not loaded." for a Strong's
    // link whose lexicon is absent, which still succeeds.
    QString Error;
};

// Fills Link from LinkText: True when the link can be used, else False with Link.Error set; never raises.
// DefaultModule is the module shown where the link was clicked (none when there is no such panel). A link naming
// no module takes DefaultModule when it fits; only on the main thread it then asks the main window's panels for
// their current module, on other threads it stays unresolved. Any thread; the link lock serialises callers.
// Without ReferenceBible nothing can be read and the result is False with a message.
bool ParseLink(TLXLink &link, const QString &linkText, TLXModuleRef defaultModule);
// True when the legacy or the current link pattern matches the text as it stands (not trimmed or decoded).
// False without ReferenceBible. Any thread.
bool IsLink(const QString &text);

// The message ParseLink and IsLink give while no reference Bible is loaded.
QString LinkParserUnavailableMessage();

// Link text codec. Encoding: '"' becomes "[q]"; every character below 127 outside "-", digits, letters and
// $&=?@_.+!*'(),:/#|][ becomes "%" and two upper-case hexadecimal digits; U+00A0 becomes "%20"; every other
// character stays. Decoding: "[q]" in any letter case becomes '"'; each run of "%XX" escapes is read as bytes, a
// stretch that forms valid UTF-8 becomes its characters and any other byte the character of that code (U+0000 to
// U+00FF); the scan continues after the decoded text, so "%2541" gives "%41". Decoding an encoded text gives the
// text back unless it holds "[q]" or U+00A0. Any thread.
QString LinkEncode(const QString &text);
QString LinkDecode(const QString &text);

// The reference text of a Bible link: the Bible's readable references without blanks and with "." for ":"
// ("John 3:16-18" gives "John3.16-18").
QString BibleLinkReferences(const TVerseRangeList &verseRangeList, const TLXBibleModule &bible);
// "lectrix://bible/REFS", "lectrix://bible+ABBR/REFS" with WithModule, "activeverselist" in place of "bible" with
// Active.
QString BuildBibleLink(const TVerseRangeList &verseRangeList, const TLXBibleModule &bible, bool withModule,
                       bool active);
QString BuildBibleLink(int32_t verse, const TLXBibleModule &bible, bool withModule, bool active);
QString BuildBibleLink(const TVerseRange &verseRange, const TLXBibleModule &bible, bool withModule, bool active);
// "lectrix://tree+ABBR/WORD" or "lectrix://tree+ABBR[r=REFS]/WORD"; the word trimmed and escaped with URLEscape.
QString BuildWordTreeLink(const TVerseRangeList &verseRangeList, const TLXBibleModule &bible, const QString &word);

// A "file:" URL of a local path, fully encoded (empty for an empty path).
QString FilePathToURL(const QString &path);
// The UTF-8 of every character outside RFC 3986's unreserved set (letters, digits, "-", ".", "_", "~") as "%XX".
QString URLEscape(const QString &text);
// The local path of a "file:" URL without a host; empty for any other text.
QString URLToFilePath(const QString &url);

// The link lock, held by ParseLink and IsLink for their whole run (a recursive lock). Unlocking clears the shared
// verse parsers' state. The shared patterns and parsers are built on first use and again whenever ReferenceBible
// changes.
void LockLinkRegexes();
void UnlockLinkRegexes();
