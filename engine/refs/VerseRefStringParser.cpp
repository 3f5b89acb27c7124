// Short reference strings, all references of a text, and the Bible-link pattern.
#include "engine/refs/VerseRefStringParser.h"

#include "engine/refs/VerseLinkRegex.h"

namespace {

// Strings shorter than this get a "." after a trailing roman letter, which the recognizer needs to read a roman
// chapter number at the end.
constexpr qsizetype RomanDotLengthLimit = 50;

// The first slash or backslash after the kind ends group 2, so "bible|KJV/John 3:16" gives "KJV"
// and "John 3:16".
const char UrlBibleLinkPattern[] =
    R"RX((?i)<a(?:rea)? +[^>]*href *= *["'']?(?:lectrix:)?/*(bible|verselist)[|+]?([^\\/\s]*)[\\/]([^\r\n"'']+)["'']?(?:[^>]*)>([^<]*(?=</a>))?)RX";

class TVerseRefStringParser : public IVerseRefStringParser
{
public:
    TVerseRefStringParser(const TLXBibleModule &bible, bool allowBookOnly)
        : FParser(bible, allowBookOnly, QStringList(), false, false, false, true)
    {
        // Set once for the parser's lifetime: ParseString never resets these, so a change made
        // through _ParserObj carries over to later calls.
        FParser.OutOfRangeChapters = pehAllow;
        FParser.OutOfRangeVerses = pehAllow;
        FParser.AllowBookSpans = true;
    }

    TVerseLinkRegex &_ParserObj() override { return FParser; }

    TVerseRangeList ParseString(const QString &s, bool mustStartAtFirstChar, bool onlyFirstRef) override
    {
        QString text = s;
        // Only the last character is tested, so "Ps xxiii" becomes "Ps xxiii." and "Joel" becomes
        // "Joel."; adding at the end leaves start positions unchanged.
        if (!text.isEmpty() && text.size() < RomanDotLengthLimit && QStringLiteral("CILVXcilvx").contains(text.back()))
            text += u'.';
        TVerseRangeList result;
        // The count is tested first because GetParseNode(0) needs a node to exist.
        if (FParser.ParseFull(text, false) > 0 && (!mustStartAtFirstChar || FParser.GetParseNode(0).StartPos == 1))
            result = onlyFirstRef ? FParser.GetParseNode(0).VerseRangeList : FParser.GetAllParsedVerseRanges();
        // The ranges are already copied into result; afterwards _ParserObj holds no nodes from
        // this call.
        FParser.Clear();
        return result;
    }

private:
    TVerseLinkRegex FParser;
};

class TLXUrlBibleLinkRegex : public ILXUrlBibleLinkRegex
{
public:
    TLXUrlBibleLinkRegex() : FRegex(UrlBibleLinkPattern, true) {}
    TPerlRegEx &RegexObj() override { return FRegex; }

private:
    TPerlRegEx FRegex;
};

} // namespace

std::shared_ptr<IVerseRefStringParser> NewVerseRefStringParser(const TLXBibleModule &bible, bool allowBookOnly)
{
    return std::make_shared<TVerseRefStringParser>(bible, allowBookOnly);
}

TVerseRangeList GetVerseRangesInText(const TLXBibleModule &bible, const QString &text, bool filterHtml)
{
    // Unlike the parser above, this combines successive references loosely and keeps the default
    // options, so out-of-range chapters fail and spans across books are off.
    TVerseLinkRegex recognizer(bible, false, QStringList(), false, true, false, true);
    recognizer.ParseFull(text, filterHtml);
    return recognizer.GetAllParsedVerseRanges();
}

std::shared_ptr<ILXUrlBibleLinkRegex> NewUrlBibleLinkRegex()
{
    return std::make_shared<TLXUrlBibleLinkRegex>();
}
