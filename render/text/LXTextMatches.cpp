// Match offsets of string and regular-expression searches in cell texts.
#include "render/text/LXTextMatches.h"

#include "engine/text/PerlRegEx.h"

#include <QLocale>

namespace {

// The text lower-cased code point by code point, and for each of its code units the position in the text it came
// from; so a mark found in the lower-cased text lands on the original characters even when lower-casing changed the
// length (U+0130 becomes two characters).
QString LowerWithMap(const QString &text, std::vector<qsizetype> &origin)
{
    const QLocale locale;
    QString lower = locale.toLower(text);
    origin.clear();
    if (lower.size() == text.size())
        return lower;
    lower.clear();
    lower.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString part = locale.toLower(text.mid(i, width));
        for (qsizetype k = 0; k < part.size(); ++k)
            origin.push_back(i);
        lower += part;
        i += width;
    }
    origin.push_back(text.size());
    return lower;
}

// Code-unit offsets of each UTF-8 byte offset of the text (one more entry for the end).
std::vector<qsizetype> Utf16OffsetsOfUtf8(const QString &text, const QByteArray &utf8)
{
    std::vector<qsizetype> offsets(static_cast<size_t>(utf8.size()) + 1, text.size());
    qsizetype byte = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int width = c < 0x80 ? 1 : (c < 0x800 ? 2 : 3);
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            width = 4;
            for (int k = 0; k < width; ++k)
                offsets[static_cast<size_t>(byte + k)] = i;
            byte += width;
            ++i;
            continue;
        }
        for (int k = 0; k < width; ++k)
            offsets[static_cast<size_t>(byte + k)] = i;
        byte += width;
    }
    return offsets;
}

} // namespace

TLXTextMatcher::TLXTextMatcher(const TStringSearchProperties &search) : FCaseSensitive(search.CaseSensitive)
{
    if (!search.CharacterString.isEmpty()) {
        FStringMode = true;
        FSearch = search.CharacterString;
        return;
    }
    if (search.RegEx.isEmpty())
        return;
    try {
        FRegex = std::make_unique<TPerlRegEx>(search.RegEx.toUtf8(), !search.CaseSensitive);
    } catch (const ERegExCompileError &) {
        // The search itself reported the pattern; the page simply shows no marks.
        FRegex.reset();
    }
}

TLXTextMatcher::~TLXTextMatcher() = default;

std::vector<TLXTextMatch> TLXTextMatcher::Matches(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (FStringMode)
        return StringMatches(text);
    return FRegex ? RegexMatches(text) : std::vector<TLXTextMatch>();
}

std::vector<TLXTextMatch> TLXTextMatcher::StringMatches(const QString &text) const
{
    std::vector<TLXTextMatch> matches;
    std::vector<qsizetype> origin;
    const QString subject = FCaseSensitive ? text : LowerWithMap(text, origin);
    for (qsizetype at = subject.indexOf(FSearch); at >= 0; at = subject.indexOf(FSearch, at + FSearch.size())) {
        if (origin.empty()) {
            matches.push_back({at, FSearch.size()});
            continue;
        }
        const qsizetype start = origin[static_cast<size_t>(at)];
        const qsizetype end = origin[static_cast<size_t>(at + FSearch.size())];
        if (end > start)
            matches.push_back({start, end - start});
    }
    return matches;
}

std::vector<TLXTextMatch> TLXTextMatcher::RegexMatches(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::vector<qsizetype> offsets = Utf16OffsetsOfUtf8(text, utf8);
    std::vector<TLXTextMatch> matches;
    qsizetype covered = 0;
    FRegex->SetSubject(utf8);
    for (bool found = FRegex->Match(); found; found = FRegex->MatchAgain()) {
        const qsizetype start = offsets[static_cast<size_t>(FRegex->MatchedOffset())];
        const qsizetype end = offsets[static_cast<size_t>(FRegex->MatchedOffset() + FRegex->MatchedLength())];
        matches.push_back({start, end - start});
        covered += end - start;
    }
    const bool runaway = FRegex->LimitReached();
    FRegex->ClearSubject();
    if (runaway || matches.empty())
        return {};
    if (covered >= text.size())
        return {{0, text.size()}};
    const qsizetype count = static_cast<qsizetype>(matches.size());
    if (count > 10 && count * 4 > text.size())
        return {};
    for (TLXTextMatch &match : matches) {
        // An empty match marks the character after it.
        if (match.Length == 0)
            match.Length = match.Start < text.size() ? 1 : 0;
    }
    std::erase_if(matches, [](const TLXTextMatch &match) { return match.Length == 0; });
    return matches;
}
