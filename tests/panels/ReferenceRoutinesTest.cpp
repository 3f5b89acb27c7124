// The reference routines over the default library's KJV: book abbreviations with their explanations, the ASCII letter
// test and labelled reference lines.
#include "panels/lxCtrl_PassageSelector.h"

#include "engine/refs/VerseLinkRegex.h"
#include "tests/support/DefaultLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReferenceRoutines : public TDefaultKJVTest
{
protected:
    int Verse(int book, int chapter, int verse) const { return Module->GetVerseNum(book, chapter, verse); }
    QString LongName(int book) const { return Module->GetLongBookTitle(book); }
};

// Compared whole, while the longer invalid-form message is only checked at its start and end.
const QString TooShort = QStringLiteral("Abbreviations must be at least two characters long.");

TEST_F(ReferenceRoutines, BookAbbreviationsAreCheckedAndExplained)
{
    struct TCase
    {
        QString Abbreviation;
        // The book the abbreviation is meant for: "Exo" is well formed and known, but wrong for
        // book 1.
        int Book;
        bool Valid;
        // 0: the explanation is the too-short message, 1: the invalid-form message, 2: "does not resolve", 3: the
        // same naming the book it resolves to (Other), -1: empty.
        int Message;
        // Read only when Message is 3; elsewhere 0 is a filler.
        int Other;
    };
    // The length is judged without a final period, so "G." is too short. One period may end the
    // text, so "Gen." passes and "Gen.." does not. One digit may lead, as in "1Jn", but "12Jn" and
    // "G1n" are malformed. A word in other letters passes the form check and fails only when it is
    // resolved.
    const TCase cases[] = {
        {QStringLiteral("Gen"), 1, true, -1, 0},
        {QStringLiteral("Gen."), 1, true, -1, 0},
        {QStringLiteral("Matt"), 40, true, -1, 0},
        {QStringLiteral("1Jn"), 62, true, -1, 0},
        {QStringLiteral("G."), 1, false, 0, 0},
        {QStringLiteral("G"), 1, false, 0, 0},
        {QString(), 1, false, 0, 0},
        {QStringLiteral("."), 1, false, 0, 0},
        {QStringLiteral("Ge n"), 1, false, 1, 0},
        {QStringLiteral("Ge,n"), 1, false, 1, 0},
        {QStringLiteral("Gen.."), 1, false, 1, 0},
        {QStringLiteral("12Jn"), 62, false, 1, 0},
        {QStringLiteral("G1n"), 1, false, 1, 0},
        {QStringLiteral("Exo"), 1, false, 3, 2},
        {QStringLiteral("Rev"), 1, false, 3, 66},
        {QStringLiteral("Zzq"), 1, false, 2, 0},
        {QStringLiteral("\u0411\u044B\u0442\u0438\u0435"), 1, false, 2, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Abbreviation.toStdString());
        // The message is a global that the check sets. Old text is put in first, so a valid
        // abbreviation passes only if the check really empties it.
        BookAbbreviationError = QStringLiteral("left over");
        EXPECT_EQ(ValidateBookAbbreviation(*Module, c.Book, c.Abbreviation), c.Valid);
        // The sentence shared by messages 2 and 3; the latter adds the book that was found
        // instead.
        const QString doesNot =
            u'"' + c.Abbreviation + QStringLiteral("\" does not resolve to ") + LongName(c.Book) + u'.';
        switch (c.Message) {
        case -1:
            EXPECT_TRUE(BookAbbreviationError.isEmpty());
            break;
        case 0:
            EXPECT_EQ(BookAbbreviationError, TooShort);
            break;
        case 1:
            EXPECT_TRUE(BookAbbreviationError.startsWith(
                QStringLiteral("Invalid book name abbreviation. Abbreviations must:\r\n\r\n\u2022\tBe at least two")));
            EXPECT_TRUE(BookAbbreviationError.endsWith(QStringLiteral("except for an optional period at the end.")));
            break;
        case 2:
            EXPECT_EQ(BookAbbreviationError, doesNot);
            break;
        case 3:
            EXPECT_EQ(BookAbbreviationError,
                      doesNot + QStringLiteral("\r\n\r\n(It resolves to ") + LongName(c.Other) + QStringLiteral(".)"));
            break;
        }
    }
}

TEST(ReferenceRoutinesLetters, OnlyTheAsciiLettersAreAsciiLetters)
{
    // The first and last letter of each case, with one from the middle.
    for (const char16_t ch : {u'A', u'M', u'Z', u'a', u'q', u'z'})
        EXPECT_TRUE(IsAsciiLetter(QChar(ch))) << int(ch);
    // The first four are the direct neighbours of A, Z, a and z, which catch a range that is one
    // too wide. The last five are letters in Unicode but not in ASCII, so a general letter test
    // would wrongly accept them.
    for (const char16_t ch :
         {u'@', u'[', u'`', u'{', u'0', u'9', u' ', u'\0', u'\u00E9', u'\u00C0', u'\uFF21', u'\u0391', u'\u0430'})
        EXPECT_FALSE(IsAsciiLetter(QChar(ch))) << int(ch);
}

TEST_F(ReferenceRoutines, LabelledLinesGiveLabelReferencesAndRanges)
{
    // One parser serves all rows, so a row must not depend on what the one before it parsed.
    TVerseLinkRegex parser(*Module, true, QStringList(), false, false, false, false);
    struct TCase
    {
        QString Text;
        // The text between the opening brackets, trimmed. It stays empty when the bracket is never
        // closed or holds nothing, and the bracket then remains part of References.
        QString Label;
        // The trimmed text after the label, up to the next bracketed label if there is one:
        // "[First] Gen 1:1 [Second]" gives "Gen 1:1". It is filled even when no reference is
        // recognised in it, as with "hello there".
        QString References;
        // One range for each reference, in text order; a single verse has equal ends. An unclosed
        // bracket does not stop the reference behind it from being found.
        TVerseRangeList Ranges;
    };
    const TCase cases[] = {
        {QStringLiteral("[Gospel verse] John 3:16"),
         QStringLiteral("Gospel verse"),
         QStringLiteral("John 3:16"),
         {{Verse(43, 3, 16), Verse(43, 3, 16)}}},
        {QStringLiteral("[First] Gen 1:1 [Second]"),
         QStringLiteral("First"),
         QStringLiteral("Gen 1:1"),
         {{Verse(1, 1, 1), Verse(1, 1, 1)}}},
        {QStringLiteral("  [ Spaced ]   Gen 1:1\u20133  "),
         QStringLiteral("Spaced"),
         QStringLiteral("Gen 1:1\u20133"),
         {{Verse(1, 1, 1), Verse(1, 1, 3)}}},
        {QStringLiteral("Gen\u00A01:2"), QString(), QStringLiteral("Gen\u00A01:2"), {{Verse(1, 1, 2), Verse(1, 1, 2)}}},
        {QStringLiteral("[Two] Gen 1:1; Rev 22:21"),
         QStringLiteral("Two"),
         QStringLiteral("Gen 1:1; Rev 22:21"),
         {{Verse(1, 1, 1), Verse(1, 1, 1)}, {Verse(66, 22, 21), Verse(66, 22, 21)}}},
        {QStringLiteral("[Nothing] hello there"), QStringLiteral("Nothing"), QStringLiteral("hello there"), {}},
        {QStringLiteral("[unclosed John 3:16"),
         QString(),
         QStringLiteral("[unclosed John 3:16"),
         {{Verse(43, 3, 16), Verse(43, 3, 16)}}},
        {QStringLiteral("[]"), QString(), QStringLiteral("[]"), {}},
        {QString(), QString(), QString(), {}},
        {QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA 1:1"),
         QString(),
         QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA 1:1"),
         {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Both outputs start with old text, so rows that expect an empty string show that the
        // function overwrites them.
        QString label = QStringLiteral("stale");
        QString references = QStringLiteral("stale");
        const TVerseRangeList ranges = ParseLabeledReferences(parser, c.Text, label, references);
        EXPECT_EQ(label, c.Label);
        EXPECT_EQ(references, c.References);
        // Must be fatal: the loop below uses the size of one list to index the other.
        ASSERT_EQ(ranges.size(), c.Ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].First, c.Ranges[i].First);
            EXPECT_EQ(ranges[i].Last, c.Ranges[i].Last);
        }
    }
}

} // namespace
