// The string builder of page markup: pieces in order across growth, characters, and a fresh start after Take.
#include "render/text/LXTextBuilder.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TextBuilder, PiecesComeOutInOrderWhateverTheStartingRoom)
{
    const QString piece100(100, u'x');
    const struct
    {
        qsizetype Capacity;
        std::vector<QString> Pieces;
        QString Text;
    } cases[] = {
        {0, {}, QString()},
        {0, {QString(), QString()}, QString()},
        {0, {QStringLiteral("a"), QStringLiteral("bc"), QString(), QStringLiteral("d")}, QStringLiteral("abcd")},
        // Pieces larger than the room, and growth several times over.
        {1, {piece100, QStringLiteral("<"), piece100}, piece100 + u'<' + piece100},
        {3, {QStringLiteral("abc")}, QStringLiteral("abc")},
        {1000, {QStringLiteral("\u05D0\U0001D11E")}, QStringLiteral("\u05D0\U0001D11E")},
    };
    for (const auto &c : cases) {
        TLXTextBuilder builder(c.Capacity);
        for (const QString &piece : c.Pieces)
            builder.Add(piece);
        EXPECT_EQ(builder.Size(), c.Text.size());
        EXPECT_EQ(builder.Take(), c.Text);
    }
}

TEST(TextBuilder, CharactersListsAndAFreshStartAfterTake)
{
    TLXTextBuilder builder;
    builder.Add({u"<a", QStringView(), u" href=\""});
    builder.Add(QChar(u'x'));
    builder.Add(u"\">");
    EXPECT_EQ(builder.Take(), QStringLiteral("<a href=\"x\">"));
    EXPECT_EQ(builder.Size(), 0);
    EXPECT_EQ(builder.Take(), QString());
    for (int i = 0; i < 1000; ++i)
        builder.Add(QChar(u'0' + i % 10));
    const QString digits = builder.Take();
    ASSERT_EQ(digits.size(), 1000);
    EXPECT_EQ(digits.left(12), QStringLiteral("012345678901"));
    EXPECT_EQ(digits.right(3), QStringLiteral("789"));
}
