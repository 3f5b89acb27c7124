// The word table of a library module reads the stored word list as the comma-text reader does, with the lower-case
// forms the user's locale gives.
#include "library/LXResourceFormat.h"
#include "library/LXResourceWordTable.h"
#include "platform/SysUtils.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList Words(const TLXResourceWordTable &table)
{
    QStringList words;
    for (qsizetype i = 0; i < table.Count(); ++i)
        words.append(table.Word(i).toString());
    return words;
}

QStringList LowerWords(const TLXResourceWordTable &table)
{
    QStringList words;
    TLXResourceWordTable::TLowerCaseReader reader(table);
    for (qsizetype i = 0; i < table.Count(); ++i)
        words.append(reader.Word(i).toString());
    return words;
}

TEST(ResourceWordTable, ReadsEveryListAsTheCommaTextReaderAndLowerCasesEachWord)
{
    const QStringList lists = {
        u"abide,Abraham,covenant,Zion"_qs,
        u"\"quoted, word\",plain,\"say \"\"yes\"\"\",Last"_qs,
        u"Ärger,école,ÉCOLE,straße,İstanbul,ΣΟΦΙΑ"_qs,
        u"first,,third,"_qs,
        u"only"_qs,
        u"\"unclosed,rest"_qs,
        u"before\u0000after,hidden"_qs,
        u",lead"_qs,
    };
    for (const QString &list : lists) {
        const QStringList expected = SplitResourceCommaText(list);
        const TLXResourceWordTable table(list, expected.size());
        EXPECT_EQ(Words(table), expected) << list.toStdString();
        QStringList lower;
        for (const QString &word : expected)
            lower.append(AnsiLowerCase(word));
        EXPECT_EQ(LowerWords(table), lower) << list.toStdString();
    }
}

TEST(ResourceWordTable, AnEmptyListHasNoWords)
{
    const TLXResourceWordTable table(QString(), 0);
    EXPECT_EQ(table.Count(), 0);
}

// A caller asking for some lower-case words only (ascending) gets each one right.
TEST(ResourceWordTable, LowerCaseReaderSkipsItemsInAscendingOrder)
{
    const TLXResourceWordTable table(u"Alpha,beta,Gamma,Delta,epsilon,Zeta"_qs, 6);
    TLXResourceWordTable::TLowerCaseReader reader(table);
    EXPECT_EQ(reader.Word(1), u"beta");
    EXPECT_EQ(reader.Word(3), u"delta");
    EXPECT_EQ(reader.Word(5), u"zeta");
}

// The text handed in may be shared with its caller: the caller's copy stays as it was.
TEST(ResourceWordTable, LeavesASharedTextUntouched)
{
    const QString list = u"\"a,b\",Cc,dd"_qs;
    const QString kept = list;
    const TLXResourceWordTable table(list, 3);
    EXPECT_EQ(list, kept);
    EXPECT_EQ(Words(table), (QStringList{u"a,b"_qs, u"Cc"_qs, u"dd"_qs}));
}

} // namespace
