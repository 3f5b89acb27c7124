// Bounding an HTML text before tree building: one pass over its tags with counts of what is left open.
#include "library/HTMLInputBounds.h"

#include "platform/SysUtils.h"

#include <QHash>
#include <QSet>

#include <cstring>

namespace {

bool IsAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsTagSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

enum class TTagKind { Counted, Formatting, Paragraph, Uncounted, RawText, Removed, PlainText };

TTagKind KindOf(const QByteArray &name)
{
    static const QSet<QByteArray> uncounted = {
        "area",   "base", "basefont", "bgsound", "br",    "col",    "embed", "frame", "hr",   "image", "img", "input",
        "keygen", "link", "menuitem", "meta",    "param", "source", "track", "wbr",   "html", "head",  "body"};
    static const QSet<QByteArray> formatting = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                                "nobr", "s", "small", "strike", "strong", "tt",   "u"};
    static const QSet<QByteArray> rawText = {"xmp", "iframe", "noembed", "noframes", "textarea", "title"};
    if (name == "p")
        return TTagKind::Paragraph;
    if (name == "script" || name == "style")
        return TTagKind::Removed;
    if (name == "plaintext")
        return TTagKind::PlainText;
    if (uncounted.contains(name))
        return TTagKind::Uncounted;
    if (rawText.contains(name))
        return TTagKind::RawText;
    return formatting.contains(name) ? TTagKind::Formatting : TTagKind::Counted;
}

// One tag as an HTML tokenizer reads it.
struct TTag
{
    bool IsEnd = false;
    QByteArray Name;
    // Just after the closing ">"; the tag is complete only when that was found.
    qsizetype After = 0;
    bool Complete = false;
    bool SelfClosing = false;
    // Just after the last attribute kept when the tag has more than the limit; -1 when it has not.
    qsizetype CutAt = -1;
};

// Reads the attributes from Pos until the tag's ">" (quoted values may hold ">").
void ReadAttributes(const char *text, qsizetype size, qsizetype pos, int maxAttributes, TTag &tag)
{
    int attributes = 0;
    for (;;) {
        while (pos < size && (IsTagSpace(text[pos]) || text[pos] == '/')) {
            if (text[pos] == '/' && pos + 1 < size && text[pos + 1] == '>')
                tag.SelfClosing = true;
            ++pos;
        }
        if (pos >= size)
            return;
        if (text[pos] == '>') {
            tag.After = pos + 1;
            tag.Complete = true;
            return;
        }
        tag.SelfClosing = false;
        ++pos; // the first character of a name may be anything, "=" too
        while (pos < size && !IsTagSpace(text[pos]) && text[pos] != '/' && text[pos] != '>' && text[pos] != '=')
            ++pos;
        qsizetype next = pos;
        while (next < size && IsTagSpace(text[next]))
            ++next;
        if (next < size && text[next] == '=') {
            ++next;
            while (next < size && IsTagSpace(text[next]))
                ++next;
            if (next < size && (text[next] == '"' || text[next] == '\'')) {
                const void *close = std::memchr(text + next + 1, text[next], static_cast<size_t>(size - next - 1));
                if (!close)
                    return;
                pos = static_cast<const char *>(close) - text + 1;
            } else {
                pos = next;
                while (pos < size && !IsTagSpace(text[pos]) && text[pos] != '>')
                    ++pos;
            }
        }
        if (++attributes == maxAttributes)
            tag.CutAt = pos;
    }
}

TTag ReadTag(const char *text, qsizetype size, qsizetype pos, int maxAttributes)
{
    TTag tag;
    tag.IsEnd = text[pos + 1] == '/';
    pos += tag.IsEnd ? 2 : 1;
    const qsizetype nameStart = pos;
    while (pos < size && !IsTagSpace(text[pos]) && text[pos] != '/' && text[pos] != '>')
        ++pos;
    tag.Name.resize(pos - nameStart);
    for (qsizetype i = nameStart; i < pos; ++i)
        tag.Name[i - nameStart] = AsciiLower(text[i]);
    ReadAttributes(text, size, pos, maxAttributes, tag);
    // Only the tags past the limit are cut: CutAt was set at the limit, which a tag of fewer attributes never reaches
    // twice; a tag that stops exactly at the limit needs no cut.
    if (tag.Complete && tag.CutAt >= 0) {
        qsizetype rest = tag.CutAt;
        while (rest < size && (IsTagSpace(text[rest]) || text[rest] == '/'))
            ++rest;
        if (rest < size && text[rest] == '>')
            tag.CutAt = -1;
    }
    return tag;
}

// Just after the first Terminator from From, or the end of the text.
qsizetype AfterNext(const char *text, qsizetype size, qsizetype from, const char *terminator)
{
    const size_t length = std::strlen(terminator);
    for (qsizetype at = from; at + static_cast<qsizetype>(length) <= size; ++at) {
        const void *first = std::memchr(text + at, terminator[0], static_cast<size_t>(size - at));
        if (!first)
            break;
        at = static_cast<const char *>(first) - text;
        if (at + static_cast<qsizetype>(length) <= size && std::memcmp(text + at, terminator, length) == 0)
            return at + static_cast<qsizetype>(length);
    }
    return size;
}

// Just after the next ">" from Pos, or the end of the text.
qsizetype AfterNextGreaterThan(const char *text, qsizetype size, qsizetype pos)
{
    const void *close = std::memchr(text + pos, '>', static_cast<size_t>(size - pos));
    return close ? static_cast<const char *>(close) - text + 1 : size;
}

// Whether "</" + Name, ended by a blank, "/" or ">", starts at Pos.
bool EndTagOf(const char *text, qsizetype size, qsizetype pos, const QByteArray &name)
{
    const qsizetype nameStart = pos + 2;
    const qsizetype after = nameStart + name.size();
    if (after >= size || text[pos + 1] != '/')
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (AsciiLower(text[nameStart + i]) != name[i])
            return false;
    return IsTagSpace(text[after]) || text[after] == '/' || text[after] == '>';
}

// Where the end tag of a raw-text element starts from From ("</" + Name, then a blank, "/" or ">"), or the end of
// the text.
qsizetype RawTextEnd(const char *text, qsizetype size, qsizetype from, const QByteArray &name)
{
    for (qsizetype at = from; at < size; ++at) {
        const void *next = std::memchr(text + at, '<', static_cast<size_t>(size - at));
        if (!next)
            break;
        at = static_cast<const char *>(next) - text;
        if (EndTagOf(text, size, at, name))
            return at;
    }
    return size;
}

struct TNameCount
{
    int Open = 0;
    int Dropped = 0;
};

// The pass. Script and style elements are removed whole (the cleaner drops their content anyway), so the parser
// never meets script data and its escapes. Inside comments, CDATA sections and raw-text elements the parser may see
// text where this pass would see tags, or the other way round; there every start tag counts while no end tag lowers
// a count and nothing is dropped, so the counts stay at or above what the parser keeps open either way.
class TBoundingPass
{
public:
    TBoundingPass(const QByteArray &input, const THTMLInputLimits &limits)
        : FText(input.constData()), FSize(input.size()), FLimits(limits)
    {
        FOutput.reserve(FSize);
    }

    QByteArray Run();

private:
    void Flush(qsizetype upTo)
    {
        FOutput.append(FText + FCopied, upTo - FCopied);
        FCopied = upTo;
    }
    void Skip(qsizetype from, qsizetype to)
    {
        Flush(from);
        FCopied = to;
    }
    // Handles the tag at Pos outside suspect text; returns where to go on.
    qsizetype Tag(qsizetype pos);
    // Counts the start tag at Pos inside suspect text; returns where to go on.
    qsizetype SuspectTag(qsizetype pos);
    bool OpenStart(const QByteArray &name, TTagKind kind);
    bool KeepEnd(const QByteArray &name);
    void Count(const QByteArray &name, TTagKind kind);

    const char *FText;
    qsizetype FSize;
    THTMLInputLimits FLimits;
    QByteArray FOutput;
    qsizetype FCopied = 0;
    QHash<QByteArray, TNameCount> FCounts;
    int FOpen = 0;
    int FOpenFormatting = 0;
    // The end of the comment, CDATA section or raw text being read; 0 outside them.
    qsizetype FSuspectUntil = 0;
};

void TBoundingPass::Count(const QByteArray &name, TTagKind kind)
{
    ++FCounts[name].Open;
    ++FOpen;
    FOpenFormatting += kind == TTagKind::Formatting ? 1 : 0;
}

bool TBoundingPass::OpenStart(const QByteArray &name, TTagKind kind)
{
    if (kind != TTagKind::Counted && kind != TTagKind::Formatting && kind != TTagKind::Paragraph)
        return true;
    TNameCount &count = FCounts[name];
    // A new paragraph closes an open one.
    if (kind == TTagKind::Paragraph && count.Open > 0)
        return true;
    if (FOpen >= FLimits.MaxOpenElements ||
        (kind == TTagKind::Formatting && FOpenFormatting >= FLimits.MaxOpenFormatting)) {
        ++count.Dropped;
        return false;
    }
    Count(name, kind);
    return true;
}

bool TBoundingPass::KeepEnd(const QByteArray &name)
{
    const auto it = FCounts.find(name);
    if (it == FCounts.end())
        return true;
    if (it->Dropped > 0) {
        --it->Dropped;
        return false;
    }
    if (it->Open > 0) {
        --it->Open;
        --FOpen;
        FOpenFormatting -= KindOf(name) == TTagKind::Formatting ? 1 : 0;
    }
    return true;
}

qsizetype TBoundingPass::Tag(qsizetype pos)
{
    const TTag tag = ReadTag(FText, FSize, pos, FLimits.MaxAttributes);
    if (!tag.Complete)
        return FSize; // the parser drops a tag cut off by the end of the text
    const TTagKind kind = KindOf(tag.Name);
    if (!tag.IsEnd && kind == TTagKind::Removed) {
        const qsizetype end = RawTextEnd(FText, FSize, tag.After, tag.Name);
        const qsizetype after = end < FSize ? AfterNextGreaterThan(FText, FSize, end) : FSize;
        Skip(pos, after);
        return after;
    }
    const bool keep = tag.IsEnd ? KeepEnd(tag.Name) : OpenStart(tag.Name, kind);
    if (!keep) {
        Skip(pos, tag.After);
        return tag.After;
    }
    if (tag.CutAt >= 0) {
        Flush(pos);
        FOutput.append(FText + pos, tag.CutAt - pos);
        FOutput.append(tag.SelfClosing ? "/>" : ">");
        FCopied = tag.After;
    }
    if (!tag.IsEnd && kind == TTagKind::RawText)
        FSuspectUntil = RawTextEnd(FText, FSize, tag.After, tag.Name);
    else if (!tag.IsEnd && kind == TTagKind::PlainText)
        FSuspectUntil = FSize;
    return tag.After;
}

qsizetype TBoundingPass::SuspectTag(qsizetype pos)
{
    // Only the start of a name matters here; reading no further keeps every "<" a constant cost.
    constexpr qsizetype longestName = 16;
    QByteArray name;
    for (qsizetype at = pos + 1;
         at < FSize && name.size() < longestName && (IsAsciiAlpha(FText[at]) || (FText[at] >= '0' && FText[at] <= '9'));
         ++at)
        name.append(AsciiLower(FText[at]));
    const TTagKind kind = KindOf(name);
    if (kind == TTagKind::Counted || kind == TTagKind::Formatting || kind == TTagKind::Paragraph)
        Count(name, kind);
    return pos + 1;
}

QByteArray TBoundingPass::Run()
{
    qsizetype pos = 0;
    while (pos < FSize) {
        const void *next = std::memchr(FText + pos, '<', static_cast<size_t>(FSize - pos));
        if (!next)
            break;
        pos = static_cast<const char *>(next) - FText;
        const char following = pos + 1 < FSize ? FText[pos + 1] : '\0';
        const bool endTag = following == '/';
        const char nameStart = endTag ? (pos + 2 < FSize ? FText[pos + 2] : '\0') : following;
        if (pos < FSuspectUntil) {
            pos = IsAsciiAlpha(following) ? SuspectTag(pos) : pos + 1;
            continue;
        }
        if (FSize - pos >= 4 && std::memcmp(FText + pos, "<!--", 4) == 0) {
            FSuspectUntil = AfterNext(FText, FSize, pos + 2, "-->");
            pos += 4;
        } else if (FSize - pos >= 9 && std::memcmp(FText + pos, "<![CDATA[", 9) == 0) {
            FSuspectUntil = AfterNext(FText, FSize, pos + 9, "]]>");
            pos += 9;
        } else if (IsAsciiAlpha(nameStart)) {
            pos = Tag(pos);
        } else if (following == '!' || following == '?' || endTag) {
            pos = AfterNextGreaterThan(FText, FSize, pos + 1);
        } else {
            ++pos;
        }
    }
    Flush(FSize);
    return FOutput;
}

} // namespace

QByteArray BoundHTMLInput(const QByteArray &utf8, const THTMLInputLimits &limits)
{
    return TBoundingPass(utf8, limits).Run();
}
