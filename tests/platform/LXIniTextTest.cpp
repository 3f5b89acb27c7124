// INI text in memory: parsing, the order of sections and lines, and the encodings of INI files.
#include "platform/LXIniText.h"

#include <gtest/gtest.h>

// Checks TLXIniText, which holds INI text as sections of ordered lines, and the two functions that
// turn such lines into file bytes and back. Section and value names match without regard to ASCII
// case and keep the spelling first met. SetStrings merges a repeated section into its first
// appearance and drops comments, blank lines and lines before the first section. GetStrings puts
// an empty line after each section, and its output can be parsed again without change.
TEST(LXIniText, ParsesSectionsAndLinesInOrder)
{
    TLXIniText ini;
    ini.SetStrings({"stray=dropped", "[Misc]", "  Name = value with = sign", "; a comment", "", "Flag=1", "[Empty]",
                    "[misc]", "Late=x", "lonely", "=no name", "Blank=  kept  "});
    EXPECT_EQ(ini.SectionNames(), QStringList({"Misc", "Empty"}));
    // The line splits at its first equals sign; the name loses its blanks, the value keeps them.
    EXPECT_EQ(ini.Value(QStringLiteral("MISC"), QStringLiteral("name")), QStringLiteral(" value with = sign"));
    EXPECT_EQ(ini.ValueNames(QStringLiteral("Misc")), QStringList({"Name", "Flag", "Late", "lonely", "", "Blank"}));
    EXPECT_EQ(ini.SectionLines(QStringLiteral("Misc")),
              QStringList({"Name= value with = sign", "Flag=1", "Late=x", "lonely", "=no name", "Blank=  kept  "}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("empty")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Misc"), QStringLiteral("stray")));
    // Two answers pass for a line without an equals sign: no value, or an empty one.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Misc"), QStringLiteral("lonely")) &&
                 !ini.Value(QStringLiteral("Misc"), QStringLiteral("lonely"))->isEmpty());
}

TEST(LXIniText, WritesSectionsInTheOrderTheyWereFirstWritten)
{
    TLXIniText ini;
    ini.SetValue(QStringLiteral("B"), QStringLiteral("one"), QStringLiteral("1"));
    ini.SetValue(QStringLiteral("A"), QStringLiteral("two"), QStringLiteral("2"));
    // Names that differ only in case replace the value in place, so neither a second section nor a
    // second line appears.
    ini.SetValue(QStringLiteral("b"), QStringLiteral("ONE"), QStringLiteral("3"));
    ini.SetValue(QStringLiteral("B"), QStringLiteral("three"), QString());
    EXPECT_EQ(ini.GetStrings(), QStringList({"[B]", "one=3", "three=", "", "[A]", "two=2", ""}));
    EXPECT_TRUE(ini.DeleteValue(QStringLiteral("B"), QStringLiteral("One")));
    EXPECT_FALSE(ini.DeleteValue(QStringLiteral("B"), QStringLiteral("One")));
    EXPECT_TRUE(ini.EraseSection(QStringLiteral("a")));
    EXPECT_EQ(ini.GetStrings(), QStringList({"[B]", "three=", ""}));

    TLXIniText again;
    again.SetStrings(ini.GetStrings());
    EXPECT_EQ(again.GetStrings(), ini.GetStrings());
}

TEST(LXIniText, TheFirstLineOfANameIsFoundAfterEveryChange)
{
    TLXIniText ini;
    // The reopened [s] adds its line to [S], which now has three lines named key; a lookup takes
    // the first.
    ini.SetStrings({"[S]", "Key=first", "KEY=second", "other=o", "[T]", "Key=t", "[s]", "key=third"});
    EXPECT_EQ(ini.Value(QStringLiteral("s"), QStringLiteral("kEY")), QStringLiteral("first"));
    // Only ASCII letters fold: other letters must match exactly.
    ini.SetValue(QStringLiteral("\u00C4"), QStringLiteral("\u00E9"), QStringLiteral("x"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("\u00E4")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("\u00C4"), QStringLiteral("\u00C9")));
    EXPECT_EQ(ini.Value(QStringLiteral("\u00C4"), QStringLiteral("\u00E9")), QStringLiteral("x"));
    // Deleting a name removes all its lines; a new one is found again.
    EXPECT_TRUE(ini.DeleteValue(QStringLiteral("S"), QStringLiteral("key")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("Key")));
    EXPECT_EQ(ini.Value(QStringLiteral("S"), QStringLiteral("other")), QStringLiteral("o"));
    ini.SetValue(QStringLiteral("S"), QStringLiteral("key"), QStringLiteral("new"));
    EXPECT_EQ(ini.SectionLines(QStringLiteral("S")), QStringList({"other=o", "key=new"}));
    // Sections after an erased one are still found, and an erased one can come back.
    EXPECT_TRUE(ini.EraseSection(QStringLiteral("s")));
    EXPECT_EQ(ini.Value(QStringLiteral("t"), QStringLiteral("key")), QStringLiteral("t"));
    EXPECT_EQ(ini.Value(QStringLiteral("\u00C4"), QStringLiteral("\u00E9")), QStringLiteral("x"));
    ini.SetValue(QStringLiteral("S"), QStringLiteral("Key"), QStringLiteral("back"));
    // An erased section loses its place: S was first and comes back last.
    EXPECT_EQ(ini.SectionNames(), QStringList({"T", "\u00C4", "S"}));
    EXPECT_EQ(ini.Value(QStringLiteral("S"), QStringLiteral("KEY")), QStringLiteral("back"));
    ini.Clear();
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("T")));
}

TEST(LXIniText, BytesAreUtf8WithAMarkAndOlderTextIsWindows1252)
{
    const QStringList lines{"[Bookmarks0]", QString::fromUtf8("Title=Ἐν ἀρχῇ — “Genesis”"), ""};
    const QByteArray bytes = IniBytesFromLines(lines);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Bookmarks0]\r\n"));
    // Every line gets its own line end, so the empty last line shows as a second CRLF.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    EXPECT_EQ(IniLinesFromBytes(bytes), lines);

    // 0xE9 followed by a blank is not valid UTF-8, so without a mark the bytes are read as
    // Windows-1252, where 0x93 and 0x94 are curly quotes. The three line ends, CRLF, LF and CR,
    // each end one line.
    EXPECT_EQ(IniLinesFromBytes("[Misc]\r\nName=Caf\xE9 \x93quoted\x94\nLast=1\r"),
              QStringList({"[Misc]", QString::fromUtf8("Name=Café “quoted”"), "Last=1"}));
    // FF FE marks little-endian UTF-16. The length 8 is given because the text would otherwise
    // stop at the first zero byte.
    EXPECT_EQ(IniLinesFromBytes(QByteArray("\xFF\xFE[\0A\0]\0", 8)), QStringList({"[A]"}));
    EXPECT_TRUE(IniLinesFromBytes(QByteArray()).isEmpty());
}
