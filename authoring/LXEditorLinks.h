// The links the entry editor inserts: entry links into book and commentary modules (with or without the module),
// search links, and the anchor elements around them. Link texts pass LinkEncode; anchor texts are escaped.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

class IVerseRefStringParser;
class TLXBibleModule;

struct TEntryLinkRequest
{
    // A commentary entry is a verse reference; a book entry is a title.
    bool Commentary = false;
    // The module's short title; empty for a link into whichever module holds it ("Link to Entry in this Module").
    QString ModuleShortTitle;
    // The entry as chosen: a readable reference for a commentary, the title for a book.
    QString Entry;
    // As typed; blank gives the default anchor text.
    QString AnchorText;
};

// The entry of a commentary link in link form: the entry read as a verse reference from its first character (first
// reference only) and written without blanks and full stops, ":" as "." ("Gen 1:1" gives "Gen1.1"); empty when
// nothing is recognised.
QString CommentaryEntryLinkForm(const QString &entry, IVerseRefStringParser &parser, const TLXBibleModule &bible);

// The link text before encoding: "lectrix://cmty+ABBR/Gen1.1", "lectrix://book/Title", ...; empty when a commentary
// entry is not a reference.
QString EntryLinkText(const TEntryLinkRequest &request, IVerseRefStringParser &parser, const TLXBibleModule &bible);
// The default anchor text: "ABBR: entry" for a link naming its module; for one without, the entry of a book and
// "Cmt. on " + the entry of a commentary.
QString DefaultEntryAnchorText(const TEntryLinkRequest &request);
// '<a href="LINK">TEXT</a>' of the encoded link and the anchor text (the typed one when not blank); empty when
// there is no link.
QString EntryLinkHTML(const TEntryLinkRequest &request, IVerseRefStringParser &parser, const TLXBibleModule &bible);

// The range part of a Bible search link: empty without ranges or for the whole Bible, else "[r=" + the readable
// passage (no long titles, compact books, no book tag on each chapter, chapters of one-chapter books written) with
// ":" as ".", no blanks, in lower case + "]".
QString BibleSearchRangePart(const TVerseRangeList &ranges, const TLXBibleModule &bible);
// "lectrix://search+ABBR" + range part + "/" + the trimmed expression, encoded; empty for an empty expression or
// module abbreviation.
QString SearchLinkText(const QString &moduleShortTitle, const QString &rangePart, const QString &expression);
// The trimmed anchor field, or the expression when it is empty.
QString SearchAnchorText(const QString &anchorField, const QString &expression);
// '<a href="LINK">TEXT</a>' with the anchor text escaped.
QString AnchorHTML(const QString &encodedLink, const QString &anchorText);
