// Reading a stored word list byte by byte for one word.
#include "library/LXResourceStoredWordScan.h"

#include "platform/CodePage1252.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsAscii(QByteArrayView bytes)
{
    // Every byte is looked at, without a branch per byte, so that the loop runs many bytes at a time.
    uint8_t any = 0;
    for (const char c : bytes)
        any |= uint8_t(c);
    return any < 0x80;
}

bool IsAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool HasCapitals(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Whether the ASCII bytes spell the ASCII text, capitals read as small letters.
bool AsciiFoldedEquals(QByteArrayView bytes, QStringView text)
{
    if (bytes.size() != text.size())
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (AsciiLower(bytes[i]) != char(text[i].unicode()))
            return false;
    return true;
}

class TWordMatcher
{
public:
    TWordMatcher(const QString &word, bool caseSensitive, bool utf8)
        : FWord(word), FCaseSensitive(caseSensitive), FUtf8(utf8), FAsciiWord(IsAscii(QStringView(word)))
    {
    }

    // The stored word when it matches; a null string when not.
    QString Match(QByteArrayView stored) const
    {
        if (IsAscii(stored))
            return MatchAscii(stored);
        const QString decoded = FUtf8 ? QString::fromUtf8(stored) : CP1252Decode(stored);
        const bool equal = FCaseSensitive ? decoded == FWord : AnsiLowerCase(decoded) == FWord;
        return equal ? decoded : QString();
    }

private:
    QString MatchAscii(QByteArrayView stored) const
    {
        if (FCaseSensitive || !HasCapitals(stored))
            return QLatin1StringView(stored) == FWord ? QString::fromLatin1(stored) : QString();
        // A capital lowers to its small letter or, in some locales, to a letter past ASCII: an ASCII word can only
        // be the lower case of stored letters that fold to it, and the locale has the last word.
        if (FAsciiWord && !AsciiFoldedEquals(stored, FWord))
            return {};
        const QString decoded = QString::fromLatin1(stored);
        return AnsiLowerCase(decoded) == FWord ? decoded : QString();
    }

    const QString &FWord;
    bool FCaseSensitive;
    bool FUtf8;
    bool FAsciiWord;
};

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

} // namespace

std::optional<TStoredWordScan> ScanStoredWordList(QByteArrayView bytes, const QString &word, bool caseSensitive)
{
    const bool utf8 = bytes.size() > 3 && bytes.startsWith(QByteArrayView(Utf8Mark, 3));
    if (utf8)
        bytes = bytes.sliced(3);
    else if (bytes.isEmpty() || uint8_t(bytes[0]) <= 32 || bytes[0] == '<')
        return std::nullopt;
    if (bytes.contains('"') || bytes.contains('\0'))
        return std::nullopt;
    // A mark again at the start of an item would be read differently on its own.
    if (utf8 && bytes.contains(QByteArrayView(Utf8Mark, 3)))
        return std::nullopt;
    const bool asciiList = IsAscii(bytes);
    const bool asciiWord = IsAscii(QStringView(word));
    const TWordMatcher matcher(word, caseSensitive, utf8);
    TStoredWordScan scan;
    const char *const end = bytes.data() + bytes.size();
    const char *start = bytes.data();
    while (true) {
        const auto *comma = static_cast<const char *>(std::memchr(start, ',', size_t(end - start)));
        const char *stop = comma ? comma : end;
        // An ASCII word matches ASCII stored words of its own length only.
        if (!(asciiList && asciiWord) || stop - start == word.size()) {
            QString found = matcher.Match(QByteArrayView(start, stop - start));
            if (!found.isNull())
                scan.Matches.push_back({scan.Count, std::move(found)});
        }
        ++scan.Count;
        if (!comma)
            break;
        start = comma + 1;
    }
    return scan;
}
