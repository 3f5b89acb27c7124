// The Strong's data file: header and count checks, line splitting, accessors and damaged blocks.
#include "tests/engine/bible/StrongsDataTestSupport.h"

#include "engine/core/LXFileMapper2.h"
#include "modulemaker/StrongsDataWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString CreateErrorOf(const QString &FileName)
{
    try {
        TLXStrongsDataModule Data(FileName);
    } catch (const ESCreateError &E) {
        return E.Message();
    } catch (const std::exception &E) {
        ADD_FAILURE() << "unexpected exception: " << E.what();
        return {};
    }
    ADD_FAILURE() << "the file was read";
    return {};
}

} // namespace

TEST(StrongsData, ReadsEveryListAndAnswersNotUsedOutsideIt)
{
    TTestFolder Folder;
    const QString FileName = Folder.write("stgdat.lx8", StrongsDataImage(NumberedStrongsLists(5, 7), 5, 7));
    const TLXStrongsDataModule Data(FileName);
    EXPECT_EQ(Data.MaxGreekNumber(), 5);
    EXPECT_EQ(Data.MaxHebrewNumber(), 7);
    EXPECT_EQ(Data.GreekWordU(1), QStringLiteral("GW1"));
    EXPECT_EQ(Data.GreekWord7bit(2), QStringLiteral("G72"));
    EXPECT_EQ(Data.GreekTranslit(3), QStringLiteral("GT3"));
    EXPECT_EQ(Data.GreekPron(5), QStringLiteral("GP5"));
    EXPECT_EQ(Data.HebrewWordU(7), QStringLiteral("HW7"));
    EXPECT_EQ(Data.HebrewWordU_NoPoints(1), QStringLiteral("HN1"));
    EXPECT_EQ(Data.HebrewWord7bit(2), QStringLiteral("H72"));
    EXPECT_EQ(Data.HebrewTranslit(3), QStringLiteral("HT3"));
    EXPECT_EQ(Data.HebrewPron(4), QStringLiteral("HP4"));
    for (int Number : {0, -1, 6, INT32_MIN})
        EXPECT_EQ(Data.GreekWordU(Number), QStringLiteral("Not used")) << Number;
    for (int Number : {0, 8})
        EXPECT_EQ(Data.HebrewPron(Number), QStringLiteral("Not used")) << Number;
    // The file is not kept open.
    EXPECT_EQ(TLXMappedFile2::RegisteredCount(FileName), 0);
}

TEST(StrongsData, OlderIdIsAccepted)
{
    TTestFolder Folder;
    const TLXStrongsDataModule Data(
        Folder.write("stgdat.lx8", StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1, "LX6STGDTA")));
    EXPECT_EQ(Data.HebrewWordU(1), QStringLiteral("HW1"));
}

TEST(StrongsData, DamagedFilesAreRejected)
{
    struct TCase
    {
        const char *Name;
        std::function<QByteArray()> Image;
        QString Message;
    } Cases[] = {
        {"125 bytes", [] { return StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1).left(125); },
         QStringLiteral("Invalid Strong's Data File Header")},
        {"id LX7STGDTA", [] { return StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1, "LX7STGDTA"); },
         QStringLiteral("Invalid Strong's Data File Header")},
        {"id with a wrong length byte",
         [] {
             QByteArray F = StrongsDataImage(NumberedStrongsLists(1, 1), 1, 1);
             F[LXStrongsDataFile::Id] = 8;
             return F;
         },
         QStringLiteral("Invalid Strong's Data File Header")},
        {"a Greek list one line long",
         [] {
             TStrongsLists Lists = NumberedStrongsLists(3, 2);
             Lists[2].append(QStringLiteral("extra"));
             return StrongsDataImage(Lists, 3, 2);
         },
         QStringLiteral("Strong's count mismatch")},
        {"a Greek list one line short",
         [] {
             TStrongsLists Lists = NumberedStrongsLists(3, 2);
             Lists[0].removeLast();
             return StrongsDataImage(Lists, 3, 2);
         },
         QStringLiteral("Strong's count mismatch")},
        {"a Hebrew list one line short",
         [] {
             TStrongsLists Lists = NumberedStrongsLists(3, 2);
             Lists[8].removeLast();
             return StrongsDataImage(Lists, 3, 2);
         },
         QStringLiteral("Strong's count mismatch")},
        {"a block beyond the end",
         [] {
             QByteArray F = StrongsDataImage(NumberedStrongsLists(3, 2), 3, 2);
             WriteLE32(reinterpret_cast<uint8_t *>(F.data()) + 4 * 12, uint32_t(F.size()) - 4);
             return F;
         },
         QStringLiteral("Entry data pointer beyond file size. This file is corrupt: %FILE%")},
        {"a block length beyond the end",
         [] {
             QByteArray F = StrongsDataImage(NumberedStrongsLists(3, 2), 3, 2);
             WriteLE32(reinterpret_cast<uint8_t *>(F.data()) + 12 + 4, 0xFFFFFFFFu);
             return F;
         },
         QStringLiteral("Entry data pointer beyond file size. This file is corrupt: %FILE%")},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTestFolder Folder;
        const QString FileName = Folder.write("stgdat.lx8", Case.Image());
        QString Expected = Case.Message;
        Expected.replace(QStringLiteral("%FILE%"), FileName);
        EXPECT_EQ(CreateErrorOf(FileName).toStdString(), Expected.toStdString());
        EXPECT_EQ(TLXMappedFile2::RegisteredCount(FileName), 0);
    }
}

TEST(StrongsData, DamagedBlockDataRaisesTheInflationError)
{
    TTestFolder Folder;
    QByteArray F = StrongsDataImage(NumberedStrongsLists(3, 2), 3, 2);
    const uint32_t Block = ReadLE32(reinterpret_cast<const uint8_t *>(F.constData()) + 12 * 5);
    F[Block] = 0x12;
    EXPECT_THROW(TLXStrongsDataModule{Folder.write("stgdat.lx8", F)}, EZDecompressionError);
}

TEST(StrongsData, LineBreaks)
{
    struct TCase
    {
        QString Text;
        QStringList Lines;
    } Cases[] = {
        {QStringLiteral("a\r\nb\r\n"), {"a", "b"}},   {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\rb\nc"), {"a", "b", "c"}}, {QStringLiteral("\r\n\r\nc"), {"", "", "c"}},
        {QStringLiteral("a\n\r"), {"a", ""}},         {QString(), {}},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(SplitStrongsDataLines(Case.Text), Case.Lines) << Case.Text.toStdString();
}

TEST(StrongsData, ReadsTheFilesOfOurWriter)
{
    TStrongsList Greek(3);
    Greek[0] = {QStringLiteral("ἀγάπη"), QStringLiteral("agape"), QStringLiteral("agápē"),
                QStringLiteral("ag-ah'-pay")};
    TStrongsList Hebrew(2);
    Hebrew[1] = {QStringLiteral("אֱלֹהִים"), QStringLiteral("'lhym"), QStringLiteral("ʼĕlôhîym"),
                 QStringLiteral("el-o-heem'")};
    TTestFolder Folder;
    const TLXStrongsDataModule Data(Folder.write("stgdat.lx8", WriteStrongsData(Greek, Hebrew)));
    EXPECT_EQ(Data.MaxGreekNumber(), 3);
    EXPECT_EQ(Data.MaxHebrewNumber(), 2);
    EXPECT_EQ(Data.GreekWordU(1), QStringLiteral("ἀγάπη"));
    EXPECT_EQ(Data.GreekWordU(2), QString());
    EXPECT_EQ(Data.HebrewWordU(2), QStringLiteral("אֱלֹהִים"));
    EXPECT_EQ(Data.HebrewPron(2), QStringLiteral("el-o-heem'"));
}
