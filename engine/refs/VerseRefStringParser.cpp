// Short reference strings, all references of a text, and the Bible-link pattern.
#include "engine/refs/VerseRefStringParser.h"

#include "engine/refs/VerseLinkRegex.h"

namespace {

// Strings shorter than this get a "." after a trailing roman letter, which the recognizer needs to read a roman
// chapter number at the end.
constexpr qsizetype RomanDotLengthLimit = 50;

const char UrlBibleLinkPattern[] =
    R"RX((?i)<a(?:rea)? +[^>]*href *= *["'']?(?:lectrix:)?/*(bible|verselist)[|+]?([^\\/\s]*)[\\/]([^\r\n"'']+)["'']?(?:[^>]*)>([^<]*(?=</a>))?)RX";

class TVerseRefStringParser : public IVerseRefStringParser
{
public:
    TVerseRefStringParser(const TLXBibleModule &Bible, bool AllowBookOnly)
        : FParser(Bible, AllowBookOnly, QStringList(), false, false, false, true)
    {
        FParser.OutOfRangeChapters = pehAllow;
        FParser.OutOfRangeVerses = pehAllow;
        FParser.AllowBookSpans = true;
    }

    TVerseLinkRegex &_ParserObj() override { return FParser; }

    TVerseRangeList ParseString(const QString &S, bool MustStartAtFirstChar, bool OnlyFirstRef) override
    {
        QString text = S;
        if (!text.isEmpty() && text.size() < RomanDotLengthLimit && QStringLiteral("CILVXcilvx").contains(text.back()))
            text += u'.';
        TVerseRangeList result;
        if (FParser.ParseFull(text, false) > 0 && (!MustStartAtFirstChar || FParser.GetParseNode(0).StartPos == 1))
            result = OnlyFirstRef ? FParser.GetParseNode(0).VerseRangeList : FParser.GetAllParsedVerseRanges();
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

std::shared_ptr<IVerseRefStringParser> NewVerseRefStringParser(const TLXBibleModule &Bible, bool AllowBookOnly)
{
    return std::make_shared<TVerseRefStringParser>(Bible, AllowBookOnly);
}

TVerseRangeList GetVerseRangesInText(const TLXBibleModule &Bible, const QString &Text, bool FilterHTML)
{
    TVerseLinkRegex recognizer(Bible, false, QStringList(), false, true, false, true);
    recognizer.ParseFull(Text, FilterHTML);
    return recognizer.GetAllParsedVerseRanges();
}

std::shared_ptr<ILXUrlBibleLinkRegex> NewUrlBibleLinkRegex()
{
    return std::make_shared<TLXUrlBibleLinkRegex>();
}
