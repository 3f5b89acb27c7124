// The rules of the module name dialog.
#include "authoring/LXModuleNameRules.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString Paragraph = QStringLiteral("\n\n");
const QString BadCharacters =
    QStringLiteral("Abbreviations may not contain spaces or the following characters: #?*%<>:'\"/\\|.,&");

TModuleNameInput Input(const QString &title, const QString &abbreviation)
{
    TModuleNameInput input;
    input.Title = title;
    input.Abbreviation = abbreviation;
    input.LoadedModules = {{QStringLiteral("King James Version"), QStringLiteral("KJV")},
                           {QStringLiteral("Matthew Henry"), QStringLiteral("MHCC")}};
    return input;
}

} // namespace

TEST(ModuleNameRules, EachRuleReportsInItsOrder)
{
    const struct
    {
        TModuleNameInput Input;
        QString Expected;
    } cases[] = {
        {Input(QStringLiteral("My Notes"), QStringLiteral("MYN")), QString()},
        {Input(QStringLiteral(" kjv "), QStringLiteral("MYN")),
         QStringLiteral(
             "A module with the title or abbreviation kjv already exists. Please specify a different title.")},
        {Input(QStringLiteral("Notes"), QStringLiteral("matthew henry")),
         QStringLiteral("A module with the title or abbreviation matthew henry already exists. Please specify a "
                        "different abbreviation.") +
             Paragraph + BadCharacters},
        {Input(QString(), QString()),
         QStringLiteral("Please specify a title.") + Paragraph + QStringLiteral("Please specify an abbreviation.")},
        {Input(QStringLiteral("Notes"), QStringLiteral("a.b")), BadCharacters},
        {Input(QStringLiteral("MHCC"), QStringLiteral("a&b")),
         QStringLiteral("A module with the title or abbreviation MHCC already exists. Please specify a different "
                        "title.") +
             Paragraph + BadCharacters},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ModuleNameErrors(c.Input), c.Expected) << c.Input.Title.toStdString();
}

TEST(ModuleNameRules, ModuleFilesCollideIgnoringCase)
{
    const TTestFolder first;
    const TTestFolder second;
    second.write(QStringLiteral("abc.lx5cmty"), QByteArray("x"));
    second.write(QStringLiteral("Other.LX9BOOK"), QByteArray("x"));
    TModuleNameInput input = Input(QStringLiteral("Notes"), QStringLiteral("Abc"));
    input.FileTestFolders = {first.path(), second.path() + QStringLiteral("/missing"), second.path()};
    const QString collision = QStringLiteral("Another Lectrix module with the file name Abc already exists.");
    EXPECT_EQ(ModuleNameErrors(input), collision);
    input.Abbreviation = QStringLiteral("other");
    EXPECT_EQ(ModuleNameErrors(input),
              QStringLiteral("Another Lectrix module with the file name other already exists."));
    // The module being renamed keeps its own abbreviation, also changed only in case.
    input.Abbreviation = QStringLiteral("ABC");
    input.OwnFileName = second.file(QStringLiteral("abc.lx5cmty"));
    EXPECT_EQ(ModuleNameErrors(input), QString());
    // A bad character skips the file test.
    input.OwnFileName.clear();
    input.Abbreviation = QStringLiteral("abc.");
    EXPECT_EQ(ModuleNameErrors(input), BadCharacters);
    input.Abbreviation = QStringLiteral("abcd");
    EXPECT_EQ(ModuleNameErrors(input), QString());
}

TEST(ModuleNameRules, EditsKeepWithinTheHeaderBytes)
{
    const struct
    {
        QString Text;
        int Limit;
        QString Expected;
    } cases[] = {
        {QStringLiteral("ABCDEFGHIJK"), 9, QStringLiteral("ABCDEFGHI")},
        {QStringLiteral("\u00e9\u00e9\u00e9\u00e9\u00e9"), 9, QStringLiteral("\u00e9\u00e9\u00e9\u00e9")},
        {QStringLiteral("abcdefgh\u00e9"), 9, QStringLiteral("abcdefgh")},
        {QStringLiteral("ab\U0001F600cd"), 5, QStringLiteral("ab")},
        {QStringLiteral("ab\U0001F600cd"), 6, QStringLiteral("ab\U0001F600")},
        {QString(59, u'x') + u'y', 59, QString(59, u'x')},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClampToUtf8Bytes(c.Text, c.Limit), c.Expected) << c.Text.toStdString();
        EXPECT_LE(ClampToUtf8Bytes(c.Text, c.Limit).toUtf8().size(), c.Limit);
    }
}
