// Comma text, delimited text and name=value lists.
#include "platform/StringLists.h"

#include <gtest/gtest.h>

// Checks the list helpers that split and join quoted text and that treat items as name=value
// pairs. Tables pair a text with the list it stands for, in both directions, so splitting and
// joining must agree on quoting. The pair test runs on one list that SetValue changes in place, so
// its later checks depend on the earlier calls.
TEST(StringLists, SplitCommaText)
{
    // Outside quotes a blank separates like a comma. A comma at the very end adds an empty item,
    // but a comma and a blank do not. A doubled quote stands for one, and a quote left open runs
    // to the end.
    const struct
    {
        const char16_t *Text;
        QStringList Items;
    } cases[] = {
        {u"", {}},
        {u"a,b,c", {u"a"_qs, u"b"_qs, u"c"_qs}},
        {u"  a , b ", {u"a"_qs, u"b"_qs}},
        {u"a b", {u"a"_qs, u"b"_qs}},
        {u"\"a b\",c", {u"a b"_qs, u"c"_qs}},
        {u"\"say \"\"hi\"\"\",x", {u"say \"hi\""_qs, u"x"_qs}},
        {u"a,", {u"a"_qs, u""_qs}},
        {u",a", {u""_qs, u"a"_qs}},
        {u"a,,b", {u"a"_qs, u""_qs, u"b"_qs}},
        {u"a, ", {u"a"_qs}},
        {u"\"\"", {u""_qs}},
        {u"\"open end", {u"open end"_qs}},
        {u"\"ab\"cd,e", {u"ab"_qs, u"cd"_qs, u"e"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCommaText(QString::fromUtf16(c.Text)), c.Items) << QString::fromUtf16(c.Text).toStdString();
}

// A lone empty item is written as two quotes, since an empty text reads back as no items.
TEST(StringLists, JoinCommaTextQuotesWhatWouldNotReadBack)
{
    const struct
    {
        QStringList Items;
        const char16_t *Text;
    } cases[] = {
        {{}, u""},
        {{u"a"_qs, u"b"_qs}, u"a,b"},
        {{u""_qs}, u"\"\""},
        {{u"a"_qs, u""_qs}, u"a,"},
        {{u"a b"_qs, u"c,d"_qs}, u"\"a b\",\"c,d\""},
        {{u"say \"hi\""_qs}, u"\"say \"\"hi\"\"\""},
        {{u"tab\there"_qs}, u"\"tab\there\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(JoinCommaText(c.Items), QString::fromUtf16(c.Text));
        if (!c.Items.isEmpty() && !(c.Items.size() == 2 && c.Items[1].isEmpty())) {
            EXPECT_EQ(SplitCommaText(JoinCommaText(c.Items)), c.Items);
        }
    }
}

// With the last argument true blanks no longer separate items, so they are kept and need no quotes
// when joining.
TEST(StringLists, StrictDelimiterKeepsBlanks)
{
    EXPECT_EQ(SplitDelimitedText(u" a b ,c"_qs, u',', u'"', true), (QStringList{u" a b "_qs, u"c"_qs}));
    EXPECT_EQ(SplitDelimitedText(u"a;b;"_qs, u';', u'"', true), (QStringList{u"a"_qs, u"b"_qs, u""_qs}));
    EXPECT_EQ(JoinDelimitedText({u"a b"_qs, u"c;d"_qs}, u';', u'"', true), u"a b;\"c;d\""_qs);
    EXPECT_EQ(SplitDelimitedText(u"'x;y';z"_qs, u';', u'\'', true), (QStringList{u"x;y"_qs, u"z"_qs}));
}

TEST(StringLists, NameValueItems)
{
    QStringList list{u"Title=King James"_qs, u"NoValue"_qs, u"Empty="_qs, u"Eq=a=b"_qs};
    EXPECT_EQ(Names(list, 0), u"Title"_qs);
    EXPECT_EQ(Names(list, 1), QString());
    EXPECT_EQ(Names(list, 9), QString());
    EXPECT_EQ(ValueFromIndex(list, 0), u"King James"_qs);
    EXPECT_EQ(ValueFromIndex(list, 1), QString());
    EXPECT_EQ(ValueFromIndex(list, 3), u"a=b"_qs);
    EXPECT_EQ(ValueFromIndex(list, -1), QString());
    EXPECT_EQ(Values(list, u"title"_qs), u"King James"_qs);
    EXPECT_EQ(Values(list, u"Missing"_qs), QString());
    EXPECT_EQ(Values(list, u"NoValue"_qs), QString());
    EXPECT_EQ(IndexOfName(list, u"EMPTY"_qs), 2);

    // The whole item is replaced, so the name takes the case used in the call.
    SetValue(list, u"title"_qs, u"KJV"_qs);
    EXPECT_EQ(list[0], u"title=KJV"_qs);
    SetValue(list, u"New"_qs, u"1"_qs);
    EXPECT_EQ(list.back(), u"New=1"_qs);
    // An empty value removes the item, which brings the count of five back to four.
    SetValue(list, u"Eq"_qs, QString());
    EXPECT_EQ(IndexOfName(list, u"Eq"_qs), -1);
    EXPECT_EQ(list.size(), 4);
}
