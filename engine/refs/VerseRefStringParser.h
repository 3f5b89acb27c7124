// Short reference strings ("John 3:16", "Ps xxiii"), all references of a text, and the pattern of Bible and
// verse-list links in module HTML.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/text/PerlRegEx.h"

#include <QString>

#include <memory>

class TLXBibleModule;
class TVerseLinkRegex;

// Reads what a user types into a passage box or what a link's reference holds. One thread at a time; the Bible
// module must outlive the parser.
class IVerseRefStringParser
{
public:
    virtual ~IVerseRefStringParser() = default;
    // The recognizer behind the parser, for its nodes and options; owned by the parser.
    virtual TVerseLinkRegex &_ParserObj() = 0;
    // The ranges of s: empty when nothing is recognised or, with mustStartAtFirstChar, when the first reference
    // does not start at the first character; only the first reference's ranges with onlyFirstRef. Never raises.
    virtual TVerseRangeList ParseString(const QString &s, bool mustStartAtFirstChar, bool onlyFirstRef) = 0;
};

// A parser reading roman chapter numbers, clamping chapters and verses beyond the module, joining spans across
// books ("Gen 1 - Exod 2"), and reading a book name alone as the whole book when allowBookOnly.
std::shared_ptr<IVerseRefStringParser> NewVerseRefStringParser(const TLXBibleModule &bible, bool allowBookOnly);

// Every verse range referenced in text (HTML blanked first when filterHtml), through a recognizer of its own, so
// any thread may call it. Never raises for any text.
TVerseRangeList GetVerseRangesInText(const TLXBibleModule &bible, const QString &text, bool filterHtml);

// The compiled link pattern. Groups: 1 the kind ("bible" or "verselist"), 2 the module abbreviation (empty when
// none), 3 the reference text, 4 the link's text when "</a>" follows without another tag. One thread at a time.
class ILXUrlBibleLinkRegex
{
public:
    virtual ~ILXUrlBibleLinkRegex() = default;
    // Owned by the link-pattern object; callers set its subject and iterate its matches.
    virtual TPerlRegEx &RegexObj() = 0;
};

std::shared_ptr<ILXUrlBibleLinkRegex> NewUrlBibleLinkRegex();
