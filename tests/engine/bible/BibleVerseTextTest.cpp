// Verse text decoding: each option and their combinations, Strong's markers, spans, footnotes, optional hyphens.
#include "tests/engine/bible/BibleModuleTestSupport.h"
#include "tests/engine/bible/StrongsDataTestSupport.h"

#include <QtConcurrent>

namespace {

const QChar H(2);
const QChar G(3);

// A module with every kind of markup; verse 1 holds Text.
TLXBibleModuleDescription MarkupFixture(const QString &Text)
{
    TLXBibleModuleDescription D = SmallBibleFixture();
    D.StrongsAvailable = true;
    D.HasFootnotes = true;
    D.RedLetter = true;
    D.HasItalics = true;
    D.Verses[0].Text = Text;
    D.Verses[2].HasText = false;
    return D;
}

const QString Sample = QStringLiteral("<<Title>> In the beginning") + H + "07225 God" + H + "00430 [created]{note " +
                       "here} +r/Follow" + G + "00026 me-r/. ";

struct TOptions
{
    bool Markers = false, Footnotes = false, RedLetter = false, AsNums = false, AsWords = false, StripP = false;
};

QString Text(const TLXBibleModule &Module, int Verse, const TOptions &O)
{
    return Module.GetVerseText(Verse, O.Markers, O.Footnotes, O.RedLetter, O.AsNums, O.AsWords, O.StripP);
}

// Sets RemoveOptionalHyphens for one scope.
class THyphenScope
{
public:
    explicit THyphenScope(bool Value) { RemoveOptionalHyphens = Value; }
    ~THyphenScope() { RemoveOptionalHyphens = false; }
};

} // namespace

TEST(BibleVerseText, OptionCombinations)
{
    TTestFolder Folder;
    const auto Module = OpenFixture(Folder, MarkupFixture(Sample));
    struct TCase
    {
        const char *Name;
        TOptions Options;
        QString Expected;
    } Cases[] = {
        {"nothing kept", {}, QStringLiteral("<<Title>> In the beginning God [created] Follow me.")},
        {"spans stripped", {.StripP = true}, QStringLiteral("In the beginning God [created] Follow me.")},
        {"Strong's markers",
         {.Markers = true},
         QStringLiteral("<<Title>> In the beginning") + H + "07225 God" + H + "00430 [created] Follow" + G +
             "00026 me."},
        {"footnotes",
         {.Footnotes = true},
         QStringLiteral("<<Title>> In the beginning God [created]{note here} Follow me.")},
        {"red letter",
         {.RedLetter = true},
         QStringLiteral("<<Title>> In the beginning God [created] +r/Follow me-r/.")},
        {"numbers",
         {.AsNums = true},
         QStringLiteral("<<Title>> In the beginning H7225 God H430 [created] Follow G26 me.")},
        {"numbers win over words",
         {.AsNums = true, .AsWords = true},
         QStringLiteral("<<Title>> In the beginning H7225 God H430 [created] Follow G26 me.")},
        {"numbers win over markers",
         {.Markers = true, .AsNums = true},
         QStringLiteral("<<Title>> In the beginning H7225 God H430 [created] Follow G26 me.")},
        {"words without Strong's data",
         {.AsWords = true},
         QStringLiteral("<<Title>> In the beginning God [created] Follow me.")},
        {"everything",
         {true, true, true, true, false, true},
         QStringLiteral("In the beginning H7225 God H430 [created]{note here} +r/Follow G26 me-r/.")},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(Text(*Module, 1, Case.Options), Case.Expected) << Case.Name;
}

TEST(BibleVerseText, StrongsWordsFromTheStrongsData)
{
    TTestFolder Folder;
    const auto Module = OpenFixture(Folder, MarkupFixture(Sample));
    TLXStrongsDataModule Data(Folder.write("stgdat.lx8", StrongsDataImage(NumberedStrongsLists(30, 7300), 30, 7300)));
    TGlobalStrongsScope Scope(&Data);
    EXPECT_EQ(Module->GetVerseText(1, false, false, false, false, true),
              QStringLiteral("<<Title>> In the beginning HW7225 God HW430 [created] Follow GW26 me."));
}

TEST(BibleVerseText, StrongsMarkersInEitherNotation)
{
    struct TCase
    {
        QString Stored;
        QString Numbers;
    } Cases[] = {
        {QStringLiteral("God") + H + "$01AE", QStringLiteral("God H430")},
        {QStringLiteral("love") + G + "0x01A", QStringLiteral("love G26")},
        // A marker whose characters are no number is dropped; the rest of the verse stays.
        {QStringLiteral("a") + H + "ABCDEb" + G + "00026 c", QStringLiteral("ab G26 c")},
        {QStringLiteral("end") + H + "12", QStringLiteral("end H12")},
        {QStringLiteral("end") + H, QStringLiteral("end")},
    };
    for (const TCase &Case : Cases) {
        TTestFolder Folder;
        const auto Module = OpenFixture(Folder, MarkupFixture(Case.Stored));
        EXPECT_EQ(Module->GetVerseText(1, false, false, false, true), Case.Numbers) << Case.Numbers.toStdString();
    }
}

TEST(BibleVerseText, SpansFootnotesAndBlanks)
{
    struct TCase
    {
        QString Stored;
        TOptions Options;
        QString Expected;
    } Cases[] = {
        {QStringLiteral("<<A>> word <<open"), {.StripP = true}, QStringLiteral("word <<open")},
        {QStringLiteral("a<<x>><<y>>b"), {.StripP = true}, QStringLiteral("ab")},
        {QStringLiteral("Word {open note"), {}, QStringLiteral("Word")},
        {QStringLiteral("a{1}b{2}c"), {}, QStringLiteral("abc")},
        {QStringLiteral(" \tword\n  "), {}, QStringLiteral("\tword\n")},
        {QStringLiteral("+r/a-r/ +r/b"), {}, QStringLiteral("a b")},
    };
    for (const TCase &Case : Cases) {
        TTestFolder Folder;
        const auto Module = OpenFixture(Folder, MarkupFixture(Case.Stored));
        EXPECT_EQ(Text(*Module, 1, Case.Options), Case.Expected) << Case.Stored.toStdString();
    }
}

TEST(BibleVerseText, MarkupStaysWhenTheHeaderDoesNotAnnounceIt)
{
    TTestFolder Folder;
    TLXBibleModuleDescription D = SmallBibleFixture();
    D.Verses[0].Text = QStringLiteral("a {b} +r/c-r/ d") + H + "00430";
    const auto Module = OpenFixture(Folder, D);
    EXPECT_EQ(Module->GetVerseText(1), D.Verses[0].Text);
    EXPECT_EQ(Module->GetVerseText(1, false, false, false, true), D.Verses[0].Text);
}

TEST(BibleVerseText, VersesWithoutTextAndOutOfRange)
{
    TTestFolder Folder;
    const auto Module = OpenFixture(Folder, MarkupFixture(Sample));
    for (const TOptions &O : {TOptions{}, TOptions{true, true, true, true, true, true}})
        EXPECT_EQ(Text(*Module, 3, O), QStringLiteral("-"));
    for (int Verse : {0, 8, -1}) {
        try {
            Module->GetVerseText(Verse);
            ADD_FAILURE() << Verse;
        } catch (const Exception &E) {
            EXPECT_EQ(E.Message(), QStringLiteral("GetVerseText verse number (%1) out of range.").arg(Verse));
        }
    }
}

TEST(BibleVerseText, VerseBlockBeyondTheFile)
{
    TTestFolder Folder;
    TLXBibleModuleDescription D = MarkupFixture(Sample);
    QByteArray Image = WriteBibleModule(D);
    const uint32_t Records = ReadImageLE32(Image, LXBibleHeader::OffsetVerseDataArray);
    PatchLE32(Image, Records + LXBibleVerseRecord::Size, uint32_t(Image.size()) - 1);
    const QString FileName = Folder.write("Damaged.lx8bible", Image);
    const TLXBibleModule Module(FileName);
    try {
        Module.GetVerseText(2);
        ADD_FAILURE();
    } catch (const EModuleLoadError &E) {
        EXPECT_EQ(E.Message(),
                  QStringLiteral("Entry data pointer beyond file size. This module file is corrupt: ") + FileName);
    }
    EXPECT_FALSE(Module.GetVerseText(1).isEmpty());
}

TEST(BibleVerseText, OptionalHyphens)
{
    TTestFolder Folder;
    TLXBibleModuleDescription D = WholeBibleFixture({{981, QStringLiteral("called it El-elohe-Israel.")},
                                                     {2019, QStringLiteral("Hearken now to-day")},
                                                     {1, QStringLiteral("to-day +r/Go-r/ - x")}});
    D.RedLetter = true;
    D.Directives = QStringLiteral("[SpecHyphen]");
    const auto Module = OpenFixture(Folder, D);
    EXPECT_EQ(Module->GetVerseText(1, false, false, true), QStringLiteral("to-day +r/Go-r/ - x"));
    {
        THyphenScope Scope(true);
        EXPECT_EQ(Module->GetVerseText(981), QStringLiteral("called it Elelohe-Israel."));
        EXPECT_EQ(Module->GetVerseText(2019), QStringLiteral("Hearken now to-day"));
        EXPECT_EQ(Module->GetVerseText(1, false, false, true), QStringLiteral("today +r/Go-r/  x"));
        EXPECT_EQ(Module->GetVerseText(1), QStringLiteral("today Go  x"));
    }

    // A module without the directive keeps its hyphens.
    D.Directives.clear();
    const auto Plain = OpenFixture(Folder, D, QStringLiteral("Plain.lx8bible"));
    THyphenScope Scope(true);
    EXPECT_EQ(Plain->GetVerseText(981), QStringLiteral("called it El-elohe-Israel."));
    QString Some = QStringLiteral("a-b");
    Plain->StripOptionalHyphens(5, Some);
    EXPECT_EQ(Some, QStringLiteral("a-b"));
}

TEST(BibleVerseText, ManyThreadsDecodeAtOnce)
{
    TTestFolder Folder;
    std::map<int, QString> Texts;
    for (int V = 1; V <= 2000; ++V)
        Texts[V] = QStringLiteral("verse %1 text").arg(V) + H + "00430";
    TLXBibleModuleDescription D = WholeBibleFixture(Texts);
    D.StrongsAvailable = true;
    const auto Module = OpenFixture(Folder, D);
    QList<int> Verses;
    for (int V = 1; V <= 2000; ++V)
        Verses.append(V);
    const QList<QString> Decoded = QtConcurrent::blockingMapped(
        Verses, [&Module](int V) { return Module->GetVerseText(V, false, false, false, true); });
    for (int V = 1; V <= 2000; ++V)
        ASSERT_EQ(Decoded[V - 1], QStringLiteral("verse %1 text H430").arg(V));
}
