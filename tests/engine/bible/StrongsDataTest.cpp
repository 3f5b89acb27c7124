// The Strong's data file: header and count checks, line splitting, accessors and damaged blocks.
#include "tests/engine/bible/StrongsDataTestSupport.h"

#include "engine/core/LXFileMapper2.h"
#include "modulemaker/StrongsDataWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns the message of the expected exception. Any other outcome is recorded as a failure and
// gives an empty text, which then also fails the caller's comparison.
QString CreateErrorOf(const QString &fileName)
{
    try {
        // The constructor does the reading and the checks, so creating the object is the whole
        // trial.
        TLXStrongsDataModule data(fileName);
    } catch (const ESCreateError &e) {
        return e.Message();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "unexpected exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "the file was read";
    return {};
}

} // namespace

TEST(StrongsData, ReadsEveryListAndAnswersNotUsedOutsideIt)
{
    TTestFolder folder;
    // Each entry is its list's prefix followed by its number, so "G72" below is entry 2 of the
    // list with prefix "G7", not number 72. A value from the wrong list or line shows at once.
    const QString fileName = folder.write("stgdat.lx8", StrongsDataImage(NumberedStrongsLists(5, 7), 5, 7));
    const TLXStrongsDataModule data(fileName);
    EXPECT_EQ(data.MaxGreekNumber(), 5);
    EXPECT_EQ(data.MaxHebrewNumber(), 7);
    EXPECT_EQ(data.GreekWordU(1), QStringLiteral("GW1"));
    EXPECT_EQ(data.GreekWord7bit(2), QStringLiteral("G72"));
    EXPECT_EQ(data.GreekTranslit(3), QStringLiteral("GT3"));
    EXPECT_EQ(data.GreekPron(5), QStringLiteral("GP5"));
    EXPECT_EQ(data.HebrewWordU(7), QStringLiteral("HW7"));
    EXPECT_EQ(data.HebrewWordU_NoPoints(1), QStringLiteral("HN1"));
    EXPECT_EQ(data.HebrewWord7bit(2), QStringLiteral("H72"));
    EXPECT_EQ(data.HebrewTranslit(3), QStringLiteral("HT3"));
    EXPECT_EQ(data.HebrewPron(4), QStringLiteral("HP4"));
    // Numbers run from 1 to 5 here, so 0 and 6 are the nearest misses. INT32_MIN would overflow if
    // 1 were subtracted from it before the range check.
    for (int number : {0, -1, 6, INT32_MIN})
        EXPECT_EQ(data.GreekWordU(number), QStringLiteral("Not used")) << number;
    for (int number : {0, 8})
        EXPECT_EQ(data.HebrewPron(number), QStringLiteral("Not used")) << number;
    // The file is not kept open.
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(fileName), 0);
}

TEST(StrongsData, OlderIdIsAccepted)
{
    TTestFolder folder;
    // The fourth argument replaces the id in the header; the rest of the image is laid out as
    // usual.
    const TLXStrongsDataModule data(
        folder.write("stgdat.lx8", StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1, "LX6STGDTA")));
    EXPECT_EQ(data.HebrewWordU(1), QStringLiteral("HW1"));
}

TEST(StrongsData, DamagedFilesAreRejected)
{
    // The image is built by a function, so the work is done inside the traced loop. %FILE% stands
    // for the path, which is known only after the file has been written.
    struct TCase
    {
        const char *Name;
        std::function<QByteArray()> Image;
        QString Message;
    } cases[] = {
        {"125 bytes", [] { return StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1).left(125); },
         QStringLiteral("Invalid Strong's Data File Header")},
        {"id LX7STGDTA", [] { return StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1, "LX7STGDTA"); },
         QStringLiteral("Invalid Strong's Data File Header")},
        {"id with a wrong length byte",
         [] {
             QByteArray f = StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1);
             // The id is stored with its length in front: nine characters, so 8 is wrong although
             // the characters themselves are intact.
             f[LXStrongsDataFile::Id] = 8;
             return f;
         },
         QStringLiteral("Invalid Strong's Data File Header")},
        {"a Greek list one line long",
         [] {
             TStrongsLists lists = NumberedStrongsLists(3, 2);
             // The header still says 3 Greek entries while this list now has 4 lines. A single
             // list that disagrees is enough to reject the file.
             lists[2].append(QStringLiteral("extra"));
             return StrongsDataImage(lists, 3, 2);
         },
         QStringLiteral("Strong's count mismatch")},
        {"a Greek list one line short",
         [] {
             TStrongsLists lists = NumberedStrongsLists(3, 2);
             lists[0].removeLast();
             return StrongsDataImage(lists, 3, 2);
         },
         QStringLiteral("Strong's count mismatch")},
        {"a Hebrew list one line short",
         [] {
             TStrongsLists lists = NumberedStrongsLists(3, 2);
             // The last Hebrew list is shortened, so the check has to reach the end of the lists
             // and cannot stop at the Greek ones.
             lists[8].removeLast();
             return StrongsDataImage(lists, 3, 2);
         },
         QStringLiteral("Strong's count mismatch")},
        {"a block beyond the end",
         [] {
             QByteArray f = StrongsDataImage(NumberedStrongsLists(3, 2), 3, 2);
             // Table entries are 12 bytes long and start with the block's position. The new
             // position is still inside the file, 4 bytes before its end, so the start alone looks
             // valid and only the block's extent gives it away.
             WriteLE32(reinterpret_cast<uint8_t *>(f.data()) + 4 * 12, uint32_t(f.size()) - 4);
             return f;
         },
         QStringLiteral("Entry data pointer beyond file size. This file is corrupt: %FILE%")},
        {"a block length beyond the end",
         [] {
             QByteArray f = StrongsDataImage(NumberedStrongsLists(3, 2), 3, 2);
             // The length is the second field of an entry. Added to the position in 32 bits,
             // 0xFFFFFFFF would wrap around to position minus 1 and look valid, yet the file must
             // be rejected.
             WriteLE32(reinterpret_cast<uint8_t *>(f.data()) + 12 + 4, 0xFFFFFFFFu);
             return f;
         },
         QStringLiteral("Entry data pointer beyond file size. This file is corrupt: %FILE%")},
    };
    for (const TCase &testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        TTestFolder folder;
        const QString fileName = folder.write("stgdat.lx8", testCase.Image());
        QString expected = testCase.Message;
        expected.replace(QStringLiteral("%FILE%"), fileName);
        EXPECT_EQ(CreateErrorOf(fileName).toStdString(), expected.toStdString());
        // A constructor that throws must also let go of the mapped file.
        EXPECT_EQ(TLXMappedFile2::RegisteredCount(fileName), 0);
    }
}

TEST(StrongsData, DamagedBlockDataRaisesTheInflationError)
{
    TTestFolder folder;
    QByteArray f = StrongsDataImage(NumberedStrongsLists(3, 2), 3, 2);
    // Reads where the block of entry 5 starts. The table itself stays intact, so the file passes
    // the header and range checks and fails only when the block is unpacked, with a different
    // exception type.
    const uint32_t block = ReadLE32(reinterpret_cast<const uint8_t *>(f.constData()) + 12 * 5);
    f[block] = 0x12;
    EXPECT_THROW(TLXStrongsDataModule{folder.write("stgdat.lx8", f)}, EZDecompressionError);
}

TEST(StrongsData, LineBreaks)
{
    // CR LF together, a lone CR and a lone LF each end one line, while LF CR is two breaks:
    // "a\n\r" gives "a" and an empty line. A break at the very end adds no further line, and an
    // empty text has no lines at all.
    struct TCase
    {
        QString Text;
        QStringList Lines;
    } cases[] = {
        {QStringLiteral("a\r\nb\r\n"), {"a", "b"}},   {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\rb\nc"), {"a", "b", "c"}}, {QStringLiteral("\r\n\r\nc"), {"", "", "c"}},
        {QStringLiteral("a\n\r"), {"a", ""}},         {QString(), {}},
    };
    for (const TCase &testCase : cases)
        EXPECT_EQ(SplitStrongsDataLines(testCase.Text), testCase.Lines) << testCase.Text.toStdString();
}

TEST(StrongsData, ReadsTheFilesOfOurWriter)
{
    // Position i in the list is Strong's number i + 1, so greek[0] is number 1 and hebrew[1] is
    // number 2. The entries left unfilled still count towards the highest number.
    TStrongsList greek(3);
    greek[0] = {QStringLiteral("ἀγάπη"), QStringLiteral("agape"), QStringLiteral("agápē"),
                QStringLiteral("ag-ah'-pay")};
    TStrongsList hebrew(2);
    hebrew[1] = {QStringLiteral("אֱלֹהִים"), QStringLiteral("'lhym"), QStringLiteral("ʼĕlôhîym"),
                 QStringLiteral("el-o-heem'")};
    TTestFolder folder;
    const TLXStrongsDataModule data(folder.write("stgdat.lx8", WriteStrongsData(greek, hebrew)));
    EXPECT_EQ(data.MaxGreekNumber(), 3);
    EXPECT_EQ(data.MaxHebrewNumber(), 2);
    EXPECT_EQ(data.GreekWordU(1), QStringLiteral("ἀγάπη"));
    // Number 2 is within 1 to 3 but was left blank, so it reads back as an empty text and not as
    // "Not used".
    EXPECT_EQ(data.GreekWordU(2), QString());
    EXPECT_EQ(data.HebrewWordU(2), QStringLiteral("אֱלֹהִים"));
    EXPECT_EQ(data.HebrewPron(2), QStringLiteral("el-o-heem'"));
}
