// Word parsing of queries, verse text and library entries.
#include "engine/text/LXParseWords.h"

#include "platform/SysUtils.h"

#include <QFile>

#include <algorithm>

namespace {

// Control characters that stand in the text itself: 2 or 3 begins a word of its own, and 1
// standing alone counts as a word although it is neither letter nor digit.
constexpr char16_t HebrewStrongsMark = 2;
constexpr char16_t GreekStrongsMark = 3;
constexpr char16_t PlaceholderWord = 1;

bool IsStrongsMark(QChar c)
{
    return c.unicode() == HebrewStrongsMark || c.unicode() == GreekStrongsMark;
}

bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return IsAsciiDigit(c) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool IsStrongsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'G' || u == u'g' || u == u'H' || u == u'h';
}

// \w of a regular expression without Unicode properties.
bool IsAsciiWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return IsAsciiDigit(c) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

bool HasLetterOrDigit(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter() || c.isDigit(); });
}

// Limits of the text to split: [start, end). In HTML mode only the part between <body> and </body>.
void BodyLimits(const QString &text, bool htmlMode, qsizetype &start, qsizetype &end)
{
    // The whole text is the default, so a page without a body tag is read in full and one without
    // a closing tag is read to its end.
    start = 0;
    end = text.size();
    if (!htmlMode)
        return;
    qsizetype body = text.indexOf(u"<body>");
    if (body < 0)
        body = text.indexOf(u"<BODY>");
    if (body < 0)
        return;
    // 6 is the length of "<body>"; the closing tag is searched from there on.
    start = body + 6;
    qsizetype bodyEnd = text.indexOf(u"</body>", start);
    if (bodyEnd < 0)
        bodyEnd = text.indexOf(u"</BODY>", start);
    if (bodyEnd >= 0)
        end = bodyEnd;
}

// Walks the text once from FPos to FEnd and yields one word per call of Next. It holds references
// to the text and the separators, so both must outlive it.
class TWordScanner
{
public:
    TWordScanner(const QString &text, const TCharSet &separators, bool htmlMode)
        : FText(text), FSeparators(separators), FHTMLMode(htmlMode)
    {
        BodyLimits(FText, htmlMode, FPos, FEnd);
    }

    // Finds the next word; false at the end of the text.
    bool Next(qsizetype &wordStart, qsizetype &wordLength)
    {
        // Each round either skips a tag or yields a word of at least one character, so FPos moves
        // on each time and the callers' loops end.
        while (true) {
            SkipSeparators();
            if (FPos >= FEnd)
                return false;
            if (FHTMLMode && FText[FPos] == u'<') {
                SkipTag();
                continue;
            }
            wordStart = FPos;
            // IsWordChar refuses a mark, so a leading one has to be stepped over here; otherwise
            // the word would be empty and the scan would stay in place. A mark further on ends the
            // word: letters followed by mark 2 and "430" give two words.
            if (IsStrongsMark(FText[FPos]))
                ++FPos;
            while (FPos < FEnd && IsWordChar(FPos))
                ++FPos;
            wordLength = FPos - wordStart;
            return true;
        }
    }

private:
    // The separator test without a call for the common ASCII characters.
    bool IsSeparator(QChar c) const
    {
        // Up to 126 IsWordSeparator consults nothing but the set, so both branches follow the same
        // rule.
        return c.unicode() <= 126 ? FSeparators.Contains(c) : IsWordSeparator(c, FSeparators);
    }

    // "--" is a dash between words: the dashes of a run pair up from its left, and each pair is a blank; only the
    // last dash of an odd run stays a dash. The run is measured once.
    bool IsPairedDash(qsizetype at)
    {
        // The position must hold a dash. The run is measured again only when the position lies
        // outside the last one; the initial range is empty, so the first call measures.
        if (at < FDashRunStart || at >= FDashRunEnd) {
            FDashRunStart = at;
            while (FDashRunStart > 0 && FText[FDashRunStart - 1] == u'-')
                --FDashRunStart;
            FDashRunEnd = at + 1;
            while (FDashRunEnd < FText.size() && FText[FDashRunEnd] == u'-')
                ++FDashRunEnd;
        }
        const qsizetype length = FDashRunEnd - FDashRunStart;
        // In a run of three, 3 - 3 % 2 = 2, so offsets 0 and 1 are paired and offset 2 is not. A
        // single dash gives 1 - 1 = 0 and is never paired.
        return at - FDashRunStart < length - length % 2;
    }

    bool IsBlank(qsizetype at)
    {
        const QChar c = FText[at];
        // A dash without a partner is still put to the separator set, which decides whether it may
        // stand in a word.
        return (c == u'-' && IsPairedDash(at)) || IsSeparator(c);
    }

    bool IsWordChar(qsizetype at)
    {
        const QChar c = FText[at];
        // In HTML mode a "<" ends the word, so "lo<b>ve</b>" gives "lo" and "ve".
        return !IsBlank(at) && !IsStrongsMark(c) && !(FHTMLMode && c == u'<');
    }

    void SkipSeparators()
    {
        while (FPos < FEnd) {
            const QChar c = FText[FPos];
            if (FHTMLMode && c == u'<')
                return;
            // An apostrophe is passed over only here, before a word: "'tis" starts at "t", while
            // inside a word it is left to the separator set.
            if (!IsBlank(FPos) && c != u'\'')
                return;
            ++FPos;
        }
    }

    // A tag ends the word scan at its ">"; the scan goes on after it.
    void SkipTag()
    {
        const qsizetype close = FText.indexOf(u'>', FPos);
        // A tag that is not closed before FEnd ends the scan, since nothing after its "<" can be
        // told from markup.
        FPos = close < 0 || close >= FEnd ? FEnd : close + 1;
    }

    const QString &FText;
    const TCharSet &FSeparators;
    const bool FHTMLMode;
    qsizetype FPos = 0;
    qsizetype FEnd = 0;
    // The run of dashes measured last: [FDashRunStart, FDashRunEnd).
    qsizetype FDashRunStart = 0;
    qsizetype FDashRunEnd = 0;
};

bool IsReduceSeparator(QChar c)
{
    return IsWordSeparator(c, PunctuationChars);
}

bool KeepsHyphen(const QString &text, qsizetype i)
{
    // The hyphen needs a letter before it and a letter or the end of the text after it:
    // "well-known" and a final "well-" keep it by this rule, "1-2" and both dashes of "a--b" do
    // not.
    if (i == 0 || !text[i - 1].isLetter())
        return false;
    return i + 1 == text.size() || text[i + 1].isLetter();
}

// State of one pass of the expression splitter.
class TExpressionSplitter
{
public:
    explicit TExpressionSplitter(const TCharSet &operators) : FOperators(operators) {}

    // Tokens pile up in FTokens and are not cleared, so each text needs a splitter of its own.
    QStringList Split(const QString &text)
    {
        for (QChar c : text)
            Feed(c);
        Finish();
        return FTokens;
    }

private:
    void Add()
    {
        // Empty tokens are dropped here, so runs of blanks and neighbouring operators leave no
        // gaps in the list.
        if (!FToken.isEmpty())
            FTokens.append(FToken);
        FToken.clear();
    }

    void Feed(QChar c)
    {
        // A group is kept as one token with its brackets, and what it holds, quotes and operators
        // included, is copied unread: "a(b | c)" gives "a" and "(b | c)". Inside a top-level quote
        // the brackets are plain text.
        if (!FInQuote && c == u'(') {
            if (FDepth == 0)
                Add();
            FToken += c;
            ++FDepth;
        } else if (!FInQuote && c == u')') {
            CloseGroup();
        } else if (FDepth > 0) {
            FToken += c;
        } else {
            FeedTopLevel(c);
        }
    }

    void CloseGroup()
    {
        --FDepth;
        // A stray ")" is dropped but still ends the token before it: "a)b" gives "a" and "b". The
        // depth returns to 0, so later groups are counted correctly.
        if (FDepth < 0) {
            Add();
            FDepth = 0;
            return;
        }
        FToken += u')';
        if (FDepth == 0)
            Add();
    }

    void FeedTopLevel(QChar c)
    {
        // A phrase keeps both its quotes, which tell it from a plain word later. The opening quote
        // also ends the word before it, so no blank is needed between them.
        if (c == u'"') {
            if (FInQuote) {
                FToken += c;
                Add();
                FInQuote = false;
            } else {
                Add();
                FToken = c;
                FInQuote = true;
            }
        } else if (FInQuote) {
            FToken += c;
        } else if (c == u' ') {
            Add();
        } else if (FOperators.Contains(c)) {
            // An operator needs no blanks around it: "a&b" gives "a", "&" and "b".
            Add();
            FTokens.append(QString(c));
        } else {
            FToken += c;
        }
    }

    void Finish()
    {
        // Completes what was left open: "(a (b" becomes "(a (b))". SplitSearchExpression relies on
        // this when it cuts the first and last character off a group. A group and a quote cannot
        // both be open, as quotes are not read inside groups.
        if (!FToken.isEmpty()) {
            if (FDepth > 0)
                FToken += QString(FDepth, u')');
            else if (FInQuote)
                FToken += u'"';
        }
        Add();
    }

    const TCharSet &FOperators;
    QStringList FTokens;
    QString FToken;
    bool FInQuote = false;
    int FDepth = 0;
};

bool IsEmptyExpressionToken(const QString &token)
{
    return token == u"()" || token == u"\"\"" || Trim(token).isEmpty();
}

QStringList LoadStopWords()
{
    QFile file(QStringLiteral(":/STOPWORDS"));
    QStringList words;
    // Without the resource the list is empty, and no word then counts as a stop word.
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const QString text = QString::fromLatin1(file.readAll());
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const QString word = Trim(line);
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

// The one order for both building and searching TStopWordList; its binary searches fail if the two
// ever compare differently.
int CompareStopWords(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

// Kept outside the unnamed namespace because Q_INIT_RESOURCE must not be used within a namespace.
static void InitParseWordsResources()
{
    // The resource lives in a static library, so it is not registered before this call.
    Q_INIT_RESOURCE(LXParseWords);
}

bool IsWordSeparator(QChar c, const TCharSet &separators)
{
    if (separators.Contains(c))
        return true;
    const char16_t u = c.unicode();
    // For ASCII the set alone decides. Above it Unicode classes decide too, so the curly
    // apostrophe U+2019 separates words even where the plain one does not.
    if (u <= 126)
        return false;
    if (c.isPunct() || u == 0x00AD || c.isSpace() || c.isSymbol() || u == 0x00A0)
        return true;
    // This block also holds format characters such as the zero-width space U+200B, which the class
    // tests above do not cover.
    return u >= 0x2000 && u <= 0x206F;
}

// The word places of text.
static std::vector<TLXWordSpan> ScanWords(const QString &text, const TCharSet &separators, bool skipStrongs,
                                          bool htmlMode)
{
    std::vector<TLXWordSpan> spans;
    if (text.isEmpty())
        return spans;
    TWordScanner scanner(text, separators, htmlMode);
    qsizetype start = 0;
    qsizetype length = 0;
    while (scanner.Next(start, length)) {
        const QStringView word = QStringView(text).sliced(start, length);
        if (word.isEmpty() || (skipStrongs && IsStrongsToken(word)))
            continue;
        // Drops leftovers without letter or digit, such as a lone mark or the odd dash of "---"
        // where a dash is no separator.
        if (!HasLetterOrDigit(word) && !(word.size() == 1 && word[0].unicode() == PlaceholderWord))
            continue;
        spans.push_back({start, length});
    }
    return spans;
}

std::vector<TLXWordSpan> FindWordSpans(const QString &text, const TCharSet &separators, bool skipStrongs, bool htmlMode)
{
    return ScanWords(text, separators, skipStrongs, htmlMode);
}

// Both outputs are emptied first. With wantLocations, entry i of locations is the start of word i
// of list in the text; without it locations stays empty.
void SplitIntoWords(TLXParsedStringLocations &locations, const QString &text, const TCharSet &separators,
                    QStringList &list, bool skipStrongs, bool htmlMode, bool wantLocations)
{
    locations.clear();
    list.clear();
    const std::vector<TLXWordSpan> spans = ScanWords(text, separators, skipStrongs, htmlMode);
    list.reserve(static_cast<qsizetype>(spans.size()));
    for (const TLXWordSpan &span : spans) {
        list.append(text.mid(span.Start, span.Length));
        if (wantLocations)
            locations.push_back(int32_t(span.Start));
    }
}

QStringList SplitIntoWords(const QString &text, bool skipStrongs)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, text, WordSeparatorChars, words, skipStrongs, false, false);
    return words;
}

// "God's" gives "God" and "Jesus'" gives "Jesus"; an empty view means there was no possessive
// ending. The length checks leave at least one character. The result points into the caller's text
// and must not outlive it.
QStringView WordWithoutPossessive(QStringView word)
{
    const qsizetype n = word.size();
    if (n >= 3 && word[n - 2] == u'\'' && (word[n - 1] == u's' || word[n - 1] == u'S'))
        return word.first(n - 2);
    if (n >= 2 && word[n - 1] == u'\'')
        return word.first(n - 1);
    return {};
}

QString WordWithoutPossessive(const QString &word)
{
    return WordWithoutPossessive(QStringView(word)).toString();
}

QString ReduceToWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Apostrophes stay, hyphens stay between letters, and other separators turn into a blank,
        // with none added at the start or after another blank.
        const bool kept = c == u'\'' || (c == u'-' && KeepsHyphen(text, i)) || !IsReduceSeparator(c);
        if (kept)
            result += c;
        else if (!result.isEmpty() && !result.endsWith(u' '))
            result += u' ';
    }
    return Trim(result);
}

QStringList SplitSearchExpression(const QString &text, const TCharSet &operators)
{
    QStringList tokens = TExpressionSplitter(operators).Split(text);
    // Has to come before the size test: in "() (a)" the empty group would otherwise keep "(a)"
    // from counting as a lone group.
    tokens.removeIf(IsEmptyExpressionToken);
    // A lone group is unwrapped and split again, level by level.
    while (tokens.size() == 1 && tokens.front().startsWith(u'(')) {
        // Both brackets are there, as the splitter closes open groups. "((a b))" becomes "(a b)"
        // and then "a", "b"; each round shortens the text by two, so the loop ends.
        const QString inner = tokens.front().mid(1, tokens.front().size() - 2);
        tokens = TExpressionSplitter(operators).Split(inner);
        tokens.removeIf(IsEmptyExpressionToken);
    }
    // Reading the first character needs non-empty tokens, which the splitter ensures. Groups and
    // phrases start with their bracket or quote, so only true operators count: "& |" gives no
    // tokens at all.
    const bool allOperators = std::all_of(tokens.begin(), tokens.end(),
                                          [&](const QString &token) { return operators.Contains(token.front()); });
    if (allOperators)
        tokens.clear();
    return tokens;
}

bool ContainsSearchOperators(QStringView text)
{
    // The three sets are joined at compile time, so each character takes a single lookup.
    static constexpr TCharSet all = SearchOperatorChars + TermModifierChars + StrongsOperatorChars;
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return all.Contains(c); });
}

QString HTMLBodyToPlainText(const QString &html)
{
    qsizetype pos = 0;
    qsizetype end = 0;
    BodyLimits(html, true, pos, end);
    while (pos < end && html[pos] == u' ')
        ++pos;
    QString result;
    result.reserve(end - pos);
    while (pos < end) {
        if (html[pos] == u'<') {
            const qsizetype close = html.indexOf(u'>', pos);
            // Nothing is put in place of a tag, so "a<b>b</b>" becomes "ab", whereas the word
            // scanner would see two words.
            pos = close < 0 ? end : close + 1;
            continue;
        }
        result += html[pos++];
    }
    // The word marks 1 to 3 become blanks as well; tabs and line breaks stay.
    for (QChar &c : result)
        if (c.unicode() < 9)
            c = u' ';
    return result;
}

// The length stays the same, so word positions found in the result also hold in the text: "a{b}c"
// becomes "a", three blanks and "c". An unclosed "{" blanks everything after it.
QString BlankOutFootnotes(const QString &text)
{
    QString result = text;
    bool inNote = false;
    for (QChar &c : result) {
        if (c == u'{')
            inNote = true;
        // Must be read before the character is overwritten with a blank.
        const bool closes = inNote && c == u'}';
        if (inNote)
            c = u' ';
        if (closes)
            inNote = false;
    }
    return result;
}

// The counterpart of BlankOutFootnotes, also of unchanged length: "a{b}c" leaves only "b" at its
// place, braces blanked too. An unclosed note is kept to the end.
QString KeepOnlyFootnotes(const QString &text)
{
    QString result = text;
    bool inNote = false;
    for (QChar &c : result) {
        if (!inNote && c == u'{') {
            inNote = true;
            c = u' ';
        } else if (inNote && c == u'}') {
            inNote = false;
            c = u' ';
        } else if (!inNote) {
            c = u' ';
        }
    }
    return result;
}

QString StripHebrewPoints(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!(c.unicode() >= 0x0591 && c.unicode() <= 0x05F4 && !c.isLetter()))
            result += c;
    return result;
}

QString ExtractWordsOfChrist(const QString &text)
{
    QString result;
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = text.indexOf(u"+r/", pos);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(u"-r/", start + 3);
        if (end < 0)
            break;
        // The blank keeps the words of neighbouring passages apart: "+r/Come-r/ he said +r/now-r/"
        // gives "Come now". A passage without its "-r/" is left out.
        result += u' ';
        result += QStringView(text).sliced(start + 3, end - start - 3);
        pos = end + 3;
    }
    return Trim(result);
}

bool IsStrongsToken(QStringView word)
{
    if (word.size() < 2)
        return false;
    if (!IsStrongsMark(word[0]) && !IsStrongsLetter(word[0]))
        return false;
    // After "$" the rest is hexadecimal, and it may be empty; without "$" at least one decimal
    // digit follows, as the length was checked above.
    if (word[1] == u'$')
        return std::all_of(word.begin() + 2, word.end(), IsHexDigit);
    return std::all_of(word.begin() + 1, word.end(), IsAsciiDigit);
}

namespace {

// The end of a Strong's number's digits that begin at start (just after its letter): any leading zeros, then at
// most four digits, so "H00430" names H430 like "H0430" and "H430"; start when no digit follows.
qsizetype StrongsDigitsEnd(QStringView text, qsizetype start)
{
    qsizetype j = start;
    while (j < text.size() && text[j] == u'0')
        ++j;
    // Zeros are not counted among the four: "H00430" is read to its end, while "H12345" stops
    // before the "5" and the caller judges what is left.
    const qsizetype significant = j;
    while (j < text.size() && j - significant < 4 && IsAsciiDigit(text[j]))
        ++j;
    return j;
}

} // namespace

bool ContainsStrongsNumber(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsStrongsLetter(text[i]) || (i > 0 && IsAsciiWordChar(text[i - 1])))
            continue;
        const qsizetype j = StrongsDigitsEnd(text, i + 1);
        // The number must stand as a whole word: "xH430", "H430a" and "H12345" do not count.
        if (j > i + 1 && (j == text.size() || !IsAsciiWordChar(text[j])))
            return true;
    }
    return false;
}

// True when the text holds nothing but Strong's numbers, after an optional "!" and within optional
// quotes: !"H430 G25" passes, "H430 love" does not. Blanks between the numbers may be missing.
bool IsStrongsNumberQuery(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] == u' ')
            ++i;
    };
    auto skipOptional = [&](char16_t c) {
        if (i < n && text[i] == c)
            ++i;
    };
    skipBlanks();
    skipOptional(u'!');
    skipBlanks();
    skipOptional(u'"');
    skipBlanks();
    int numbers = 0;
    while (i < n && IsStrongsLetter(text[i])) {
        const qsizetype j = StrongsDigitsEnd(text, i + 1);
        if (j == i + 1)
            return false;
        i = j;
        ++numbers;
        skipBlanks();
    }
    if (numbers == 0)
        return false;
    skipOptional(u'"');
    skipBlanks();
    return i == n;
}

QStringList ExtractStrongsTerms(const QString &text)
{
    QStringList terms;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // "!" and quotes stay as terms of their own, so the list keeps the negation and the phrase
        // limits: !"h0430" gives !, ", H430 and ".
        if (c == u'!' || c == u'"') {
            terms.append(QString(c));
            ++i;
            continue;
        }
        const qsizetype j = IsStrongsLetter(c) ? StrongsDigitsEnd(text, i + 1) : i + 1;
        // True for a character that is no Strong's letter as well as for a letter without digits;
        // both are skipped.
        if (j == i + 1) {
            ++i;
            continue;
        }
        QString term = AnsiUpperCase(text.mid(i, j - i));
        // Brings "H00430" and "H430" to one form. At least one digit remains, so "H000" becomes
        // "H0".
        while (term.size() >= 3 && term[1] == u'0')
            term.remove(1, 1);
        terms.append(term);
        i = j;
    }
    return terms;
}

bool MatchesWildcard(QStringView word, QStringView pattern)
{
    // Greedy scan that remembers the last "*" and lets it take one more character on a mismatch: linear memory,
    // no recursion, and correct where taking the first occurrence of a segment is not ("a*bc" on "abcbc").
    const auto sameOrAny = [](QChar a, QChar b) { return a == b || a == u'?' || b == u'?'; };
    qsizetype w = 0, p = 0, starP = -1, starW = 0;
    while (w < word.size()) {
        // The "*" of the pattern is excluded first, as a "?" or "*" in the word would otherwise
        // use it up as an ordinary character.
        if (p < pattern.size() && pattern[p] != u'*' && sameOrAny(word[w], pattern[p])) {
            ++w;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starW = w;
        } else if (starP >= 0) {
            // For "a*bc" on "abcbc" the first "bc" ends the pattern too early; the star then takes
            // "b", then "bc", and the second "bc" matches up to the end of the word.
            p = starP + 1;
            w = ++starW;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "ab*" fits "ab"; any other remainder is a mismatch.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

TStopWordList::TStopWordList(const QStringList &words)
{
    for (const QString &word : words) {
        const auto it = std::lower_bound(FWords.begin(), FWords.end(), word,
                                         [](const QString &a, const QString &b) { return CompareStopWords(a, b) < 0; });
        // Inserting at the lower bound keeps FWords sorted, and of words that differ only in case
        // the first one stays.
        if (it == FWords.end() || CompareStopWords(*it, word) != 0)
            FWords.insert(it, word);
    }
}

bool TStopWordList::Contains(QStringView word) const
{
    const auto it = std::lower_bound(FWords.begin(), FWords.end(), word,
                                     [](const QString &a, QStringView b) { return CompareStopWords(a, b) < 0; });
    return it != FWords.end() && CompareStopWords(*it, word) == 0;
}

const TStopWordList &StopWordList()
{
    // Built once, at the first call, and shared from then on. The resource has to be registered
    // before LoadStopWords opens it.
    static const TStopWordList list = [] {
        InitParseWordsResources();
        return TStopWordList(LoadStopWords());
    }();
    return list;
}
