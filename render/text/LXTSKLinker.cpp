// The cross-reference linker: parsing a verse's entry, finding its phrases in the verse, writing the links.
#include "render/text/LXTSKLinker.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/PerlRegEx.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "platform/Exception.h"
#include "render/text/LXLink.h"

#include <algorithm>

namespace {

// A hexadecimal number of the entry, in 64 bits; false when it is longer than 32 bits.
bool ReadEntryHex(const QByteArray &digits, int64_t &value)
{
    if (digits.isEmpty())
        return false;
    value = 0;
    for (char c : digits) {
        // The digits come from a case-sensitive [0-9A-F]+ match, so only upper-case letters reach
        // this line: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
        // Testing after each digit keeps the value below 2^32 before the next multiplication, so
        // the 64-bit sum cannot overflow however long the digit run is.
        if (value > 0xFFFFFFFFll)
            return false;
    }
    return true;
}

// The entry's words in lower case, footnotes blanked, each without one trailing apostrophe and without "-".
QStringList PreparedWords(const QString &text, TLXParsedStringLocations *locations)
{
    QStringList words;
    TLXParsedStringLocations found;
    SplitIntoWords(found, BlankOutFootnotes(text).toLower(), WordSeparatorChars, words, false, false,
                   locations != nullptr);
    // Words are edited in place and none is dropped, even one that becomes empty, so word i still
    // belongs to location i. Verse and phrase both pass through here, which is what makes their
    // words comparable.
    for (QString &word : words) {
        if (word.endsWith(u'\''))
            word.chop(1);
        word.remove(u'-');
    }
    if (locations != nullptr)
        *locations = found;
    return words;
}

bool InRanges(int32_t verse, const TVerseRangeList &ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [verse](const TVerseRange &r) { return verse >= r.First && verse <= r.Last; });
}

} // namespace

TLXTSKLinker::TLXTSKLinker(const TLXCommentaryModule *tskModule) : FTSK(tskModule)
{
    if (tskModule == nullptr)
        throw Exception(QStringLiteral("TSK module not assigned"));
    FRegexPhrase =
        std::make_unique<TPerlRegEx>(QByteArrayLiteral(R"(<p class="LXeTSKphrase"><b>([^<]+)</b>(\V+)</p>)"), false);
    // The second alternative has no group, so a match with group 1 unset is the "<i>exp" marker.
    // ReadReferences relies on this to tell the two apart.
    FRegexVRL = std::make_unique<TPerlRegEx>(QByteArrayLiteral(R"(<vrl:([^>]+)>|<i>exp)"), false);
    FRegexRecip = std::make_unique<TPerlRegEx>(QByteArrayLiteral(R"(<p class="LXeTSKmore">(.*)</p>)"), false);
    // One item is a first verse and an optional count of verses to add, both hexadecimal: "1F+2"
    // means verses 31 to 33.
    FRegexHexVerseRange = std::make_unique<TPerlRegEx>(QByteArrayLiteral(R"(([0-9A-F]+)(?:\+([0-9A-F]+))?)"), false);
    FRegexGenRefs = std::make_unique<TPerlRegEx>(QByteArrayLiteral(R"(<p class="LXeTSKxrefs">.*\v+(.*)</p>)"), false);
}

// Defined here because the header only forward-declares TPerlRegEx, and unique_ptr needs the
// complete type to delete it.
TLXTSKLinker::~TLXTSKLinker() = default;

// Appends to the target, or to FRecipLinks once the marker has been met. The flag is local, so
// each paragraph starts again with its own target.
void TLXTSKLinker::ReadReferences(const QByteArray &text, TVerseRangeList &target)
{
    const int64_t count = ReferenceBible != nullptr ? ReferenceBible->NumberOfVerses() : BibleVerseCount;
    bool reciprocal = false;
    FRegexVRL->SetSubject(text);
    for (bool found = FRegexVRL->Match(); found; found = FRegexVRL->MatchAgain()) {
        if (FRegexVRL->GroupOffset(1) < 0) {
            reciprocal = true;
            continue;
        }
        TVerseRangeList &list = reciprocal ? FRecipLinks : target;
        const QByteArray items = FRegexVRL->Group(1);
        FRegexHexVerseRange->SetSubject(items);
        // The items are walked with a second regex object, so the outer loop's place among the vrl
        // tags is kept.
        for (bool item = FRegexHexVerseRange->Match(); item; item = FRegexHexVerseRange->MatchAgain()) {
            int64_t first = 0;
            int64_t delta = 0;
            // An unreadable number drops just this item; the rest of the tag is still read.
            if (!ReadEntryHex(FRegexHexVerseRange->Group(1), first) ||
                (FRegexHexVerseRange->GroupOffset(2) >= 0 && !ReadEntryHex(FRegexHexVerseRange->Group(2), delta)))
                continue;
            if (first < 1 || first > count)
                continue;
            // A range running past the last verse shrinks to its first verse instead of being cut
            // at the end: with 100 verses, first 99 and delta 5 give 99 to 99. As last never
            // exceeds count, both casts below fit.
            const int64_t last = first + delta > count ? first : first + delta;
            list.push_back({static_cast<int32_t>(first), static_cast<int32_t>(last)});
        }
        FRegexHexVerseRange->ClearSubject();
    }
    FRegexVRL->ClearSubject();
}

bool TLXTSKLinker::InitVerse(int32_t verseNum)
{
    // A repeated call returns the stored result. Verse 0 on a new linker also ends here, with the
    // initial false.
    if (verseNum == FVerseNum)
        return FContent;
    FPhraseLinks.clear();
    FGenLinks.clear();
    FRecipLinks.clear();
    // Set before the entry is looked up, so a verse without an entry is remembered too and its
    // lists stay empty.
    FVerseNum = verseNum;
    FContent = false;
    // Verses count from 1 but entries from 0, so verse 1 is entry 0.
    if (verseNum < 1 || !FTSK->DoesEntryExist(verseNum - 1))
        return false;
    const QByteArray entry = FTSK->GetEntryText(verseNum - 1).toUtf8();

    std::vector<std::pair<QByteArray, QByteArray>> phrases;
    FRegexPhrase->SetSubject(entry);
    for (bool found = FRegexPhrase->Match(); found; found = FRegexPhrase->MatchAgain())
        phrases.emplace_back(FRegexPhrase->Group(1), FRegexPhrase->Group(2));
    FRegexPhrase->ClearSubject();
    for (const auto &[phrase, references] : phrases) {
        TLXTSKPhraseLink link{QString::fromUtf8(phrase).remove(u'-'), {}};
        ReadReferences(references, link.Verses);
        // Only a reference to exactly this verse is removed; for verse 31 the range 31 to 33
        // stays. Reciprocal references found in the same paragraph are already in FRecipLinks and
        // remain even if the phrase is dropped below.
        std::erase_if(link.Verses,
                      [verseNum](const TVerseRange &r) { return r.First == verseNum && r.Last == verseNum; });
        if (!link.Verses.empty())
            FPhraseLinks.push_back(std::move(link));
    }

    std::vector<QByteArray> general;
    FRegexGenRefs->SetSubject(entry);
    for (bool found = FRegexGenRefs->Match(); found; found = FRegexGenRefs->MatchAgain())
        general.push_back(FRegexGenRefs->Group(1));
    FRegexGenRefs->ClearSubject();
    for (const QByteArray &text : general)
        ReadReferences(text, FGenLinks);

    std::vector<QByteArray> reciprocal;
    FRegexRecip->SetSubject(entry);
    for (bool found = FRegexRecip->Match(); found; found = FRegexRecip->MatchAgain())
        reciprocal.push_back(FRegexRecip->Group(1));
    FRegexRecip->ClearSubject();
    for (const QByteArray &text : reciprocal)
        ReadReferences(text, FRecipLinks);

    FContent = !FPhraseLinks.empty() || !FGenLinks.empty() || !FRecipLinks.empty();
    return FContent;
}

TLXTSKPhrasePositions TLXTSKLinker::PhrasePositions(const QString &html) const
{
    TLXParsedStringLocations locations;
    const QStringList words = PreparedWords(html, &locations);
    TLXTSKPhrasePositions positions;
    // First word the next phrase may start at. It moves only when a phrase is found, so a missing
    // phrase does not hinder those after it.
    qsizetype start = 0;
    for (size_t p = 0; p < FPhraseLinks.size(); ++p) {
        const QStringList phrase = PreparedWords(FPhraseLinks[p].Phrase, nullptr);
        int32_t position = -1;
        bool found = false;
        for (qsizetype w = start; !phrase.isEmpty() && w + phrase.size() <= words.size(); ++w) {
            if (std::equal(phrase.begin(), phrase.end(), words.begin() + w)) {
                position = locations[static_cast<size_t>(w)];
                // Continues one word after the start of the match, not after its end, so phrases
                // may overlap: "in the beginning" at word 0 still lets "the beginning" match at
                // word 1.
                start = w + 1;
                found = true;
                break;
            }
        }
        // A phrase listed twice in a row but present only once shares the position of the one
        // before, which may itself be -1.
        if (!found && !phrase.isEmpty() && p > 0 && FPhraseLinks[p - 1].Phrase == FPhraseLinks[p].Phrase)
            position = positions.back();
        positions.push_back(position);
    }
    return positions;
}

QString TLXTSKLinker::LinkText(const QString &title, QChar glyph, const TVerseRangeList &ranges, int32_t redLinkVerse,
                               const QString &linkClass, const QString &redLinkClass, const QString &before,
                               const QString &after) const
{
    const QString refs = ReferenceBible != nullptr ? BibleLinkReferences(ranges, *ReferenceBible) : QString();
    // The title and references are filled in by one call, so a "%3" inside the title is not taken
    // for a place marker. FVerseNum is the last parsed verse, so InitVerse must have run first.
    const QString link = LinkEncode(QLatin1String(LectrixLinkPrefix) +
                                    QStringLiteral("tskrefs/%1/%2/%3").arg(FVerseNum).arg(title, refs));
    QString cssClass = linkClass;
    if (redLinkVerse > 0 && InRanges(redLinkVerse, ranges))
        cssClass += u' ' + redLinkClass;
    // All five values go in at once, because the encoded link may hold percent signs followed by
    // digits, which a later arg call would replace.
    return QStringLiteral("%1<a href=\"%2\" class=\"%3\">%4</a>%5").arg(before, link, cssClass, QString(glyph), after);
}

void TLXTSKLinker::InsertLinks(int32_t verseNum, int32_t redLinkVerse, const QString &linkClass,
                               const QString &redLinkClass, const QString &beforeLink, const QString &afterLink,
                               QString &html)
{
    if (!InitVerse(verseNum))
        return;
    if (!FPhraseLinks.empty()) {
        const TLXTSKPhrasePositions positions = PhrasePositions(html);
        QString out;
        out.reserve(html.size() + static_cast<qsizetype>(positions.size()) * 120);
        qsizetype from = 0;
        std::vector<size_t> order(positions.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Positions of -1 come first and are skipped below. The sort must be stable so that links
        // sharing a position keep the order of the entry.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a] < positions[b]; });
        for (size_t i : order) {
            if (positions[i] < 0)
                continue;
            // Copies the text between the previous link and this one. With "In the beginning" and
            // position 3, "In " is copied, then the link, and the tail follows after the loop.
            // Equal positions copy nothing, so their links stand side by side.
            out += QStringView(html).mid(from, positions[i] - from);
            from = positions[i];
            out += LinkText(FPhraseLinks[i].Phrase + QChar(0x2026), TSKPhraseGlyph, FPhraseLinks[i].Verses,
                            redLinkVerse, linkClass, redLinkClass, beforeLink, afterLink);
        }
        out += QStringView(html).mid(from);
        html = out;
    }
    if (FGenLinks.empty() && FRecipLinks.empty())
        return;
    // BeforeLink and AfterLink enclose the general and reciprocal links as one group, so LinkText
    // gets empty strings for both.
    html += beforeLink + u' ';
    if (!FGenLinks.empty())
        html += LinkText(QStringLiteral("General Refs"), TSKGeneralGlyph, FGenLinks, redLinkVerse, linkClass,
                         redLinkClass, QString(), QString());
    if (!FRecipLinks.empty())
        html += LinkText(QStringLiteral("Reciprocal Refs"), TSKReciprocalGlyph, FRecipLinks, 0, linkClass, redLinkClass,
                         QString(), QString());
    html += QChar(0x00A0) + afterLink;
}

TVerseRangeList TLXTSKLinker::AllVerseRefs() const
{
    // The lists are joined without sorting or merging, so a verse referenced twice appears twice.
    TVerseRangeList all = FGenLinks;
    all.insert(all.end(), FRecipLinks.begin(), FRecipLinks.end());
    for (const TLXTSKPhraseLink &phrase : FPhraseLinks)
        all.insert(all.end(), phrase.Verses.begin(), phrase.Verses.end());
    return all;
}
