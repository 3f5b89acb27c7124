// The readers of 3.x note sets and 4.x user modules, the conversion of their links and references, and the imports.
#include "authoring/LXOldModuleImport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXDictionaryModule.h"
#include "library/ModuleBuildProcs.h"
#include "platform/CodePage1252.h"
#include "render/text/LXVerseTags.h"
#include "tests/authoring/AuthoringTestEnvironment.h"
#include "tests/support/OldModuleWriters.h"

#include <QFile>

#include <functional>

namespace {

class OldModuleImport : public TAuthoringTest
{
protected:
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }
    QString Tag(const TVerseRangeList &ranges) const { return MakeVRLTag(ranges, KJV()); }
    QString Write4x(const TOld4xModule &module, const QString &name) const
    {
        return Folder.write(name, Old4xModuleBytes(module));
    }
    TOldModuleImportTarget Target(const QString &abbreviation) const
    {
        return {QStringLiteral("Imported"), abbreviation, Folder.path() + u'/',
                QDateTime(QDate(2024, 5, 6), QTime(7, 8))};
    }
};

QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST_F(OldModuleImport, NoteSetIndexMustHaveItsExactSize)
{
    REQUIRE_KJV();
    for (const int size : {124407, 124409}) {
        const QString nmi = Folder.write(QStringLiteral("Notes%1.NMI").arg(size), QByteArray(size, '\0'));
        Folder.write(QStringLiteral("Notes%1.NMD").arg(size), QByteArray("x\0", 2));
        EXPECT_EQ(ErrorOf([&] { TLX3xNoteSetModule noteSet(nmi); }), nmi + QStringLiteral(" is an invalid size."));
    }
    const QString lonely = Folder.write(QStringLiteral("Lonely.NMI"), NoteSetIndexBytes({}));
    EXPECT_EQ(ErrorOf([&] { TLX3xNoteSetModule noteSet(lonely); }),
              Folder.file(QStringLiteral("Lonely.NMD")) + QStringLiteral(" not found"));
}

TEST_F(OldModuleImport, NoteTextStaysInsideTheTextFile)
{
    REQUIRE_KJV();
    // Verse 1: a trimmed 1252 note; verse 2: no note; verse 3: outside the file; verse 4: a note without its zero byte.
    const QByteArray text = QByteArray("  \x93Quoted\x94 note \r\n\0", 20) + QByteArray("tail");
    Folder.write(QStringLiteral("Set.NMD"), text);
    const QString nmi = Folder.write(QStringLiteral("Set.NMI"), NoteSetIndexBytes({0, -1, 5000, 20}));
    const TLX3xNoteSetModule noteSet(nmi);
    EXPECT_EQ(noteSet.GetNoteText(1), QStringLiteral("\u201CQuoted\u201D note"));
    EXPECT_EQ(noteSet.GetNoteText(2), QString());
    EXPECT_EQ(noteSet.GetNoteText(3), QString());
    EXPECT_EQ(noteSet.GetNoteText(4), QStringLiteral("tail"));
    EXPECT_EQ(noteSet.GetNoteText(0), QString());
    EXPECT_EQ(noteSet.GetNoteText(31103), QString());
}

TEST_F(OldModuleImport, DamagedFourXFilesAreRefused)
{
    REQUIRE_KJV();
    TOld4xModule book;
    book.Book = true;
    book.Entries = {QByteArray("one"), QByteArray("two")};
    book.Titles = {QStringLiteral("Alpha")};
    TOld4xModule wrongTag;
    wrongTag.Tag = QStringLiteral("LXNOTES");
    TOld4xModule tooMany;
    tooMany.DeclaredEntryCount = 31103;
    TOld4xModule tableOutside;
    tableOutside.Entries = {QByteArray("x")};
    tableOutside.DeclaredEntryCount = 5000;
    QByteArray bomb = Old4xModuleBytes(TOld4xModule{});
    {
        TOld4xModule holder;
        holder.Entries = {QByteArray(17 * 1024 * 1024, 'a')};
        const QByteArray bytes = Old4xModuleBytes(holder);
        EXPECT_LT(bytes.size(), 70000) << "the bomb must stay small on disk";
        bomb = bytes;
    }
    const QString bombFile = Folder.write(QStringLiteral("bomb.lxc"), bomb);
    const struct
    {
        QString File;
        bool Book;
        QString Message;
    } cases[] = {
        {Write4x(book, QStringLiteral("mismatch.lxk")), true, QStringLiteral("EntryTitle count mismatch.")},
        {Write4x(wrongTag, QStringLiteral("tag.lxc")), false, QStringLiteral("File header invalid: LXNOTES")},
        {Write4x(tooMany, QStringLiteral("many.lxc")), false,
         QStringLiteral("File header invalid: too many entries (31103).")},
        {Write4x(tableOutside, QStringLiteral("table.lxc")), false,
         QStringLiteral("File header invalid: the entry table lies outside the file.")},
        {Folder.write(QStringLiteral("short.lxc"), QByteArray(104, '\0')), false,
         QStringLiteral("File header invalid: ")},
    };
    for (const auto &c : cases) {
        const QString message = ErrorOf([&] {
            if (c.Book)
                TLX4xDictionaryModule module(c.File);
            else
                TLX4xCommentaryModule module(c.File);
        });
        EXPECT_EQ(message, c.Message) << c.File.toStdString();
    }
    const TLX4xCommentaryModule bombed(bombFile);
    EXPECT_EQ(ErrorOf([&] { bombed.GetEntryText(0); }),
              QStringLiteral("A block of the file inflates to more than 16 MiB."));
}

TEST_F(OldModuleImport, EntryRecordsOutsideTheFileAreRefused)
{
    REQUIRE_KJV();
    TOld4xModule commentary;
    commentary.Entries = {QByteArray("first"), QByteArray("second")};
    QByteArray bytes = Old4xModuleBytes(commentary);
    // Entry 1's offset points past the end; entry 0 loses the tail of its data.
    const qsizetype table = 105;
    bytes[table + 4] = char(0xF0);
    bytes[table + 5] = char(0xFF);
    bytes[table + 6] = char(0x00);
    bytes[table + 7] = char(0x00);
    const TLX4xCommentaryModule module(Folder.write(QStringLiteral("outside.lxc"), bytes));
    EXPECT_EQ(module.GetEntryText(0), QByteArray("first"));
    EXPECT_EQ(ErrorOf([&] { module.GetEntryText(1); }), QStringLiteral("Entry 2 lies outside the file."));
    const QByteArray whole = Old4xModuleBytes(commentary);
    const TLX4xCommentaryModule cut(Folder.write(QStringLiteral("cut.lxc"), whole.left(whole.size() - 3)));
    EXPECT_EQ(cut.GetEntryText(0), QByteArray("first"));
    EXPECT_EQ(ErrorOf([&] { cut.GetEntryText(1); }), QStringLiteral("Entry 2 lies outside the file."));
}

TEST_F(OldModuleImport, FourXReadersReadHeadersAndEntries)
{
    REQUIRE_KJV();
    TOld4xModule commentary;
    commentary.Title = QStringLiteral("My Comments");
    commentary.ShortTitle = QStringLiteral("MYC");
    commentary.ReadOnly = true;
    commentary.Entries = {QByteArray("Genesis one one"), std::nullopt, QByteArray("Gen 1:3")};
    const TLX4xCommentaryModule module(Write4x(commentary, QStringLiteral("my.lxc")));
    EXPECT_EQ(module.Title(), QStringLiteral("My Comments"));
    EXPECT_EQ(module.ShortTitle(), QStringLiteral("MYC"));
    EXPECT_EQ(module.InternalID(), QStringLiteral("OLD"));
    EXPECT_TRUE(module.IsReadOnly());
    EXPECT_EQ(module.EntryCount(), 3);
    EXPECT_TRUE(module.DoesEntryExist(0));
    EXPECT_FALSE(module.DoesEntryExist(1));
    EXPECT_EQ(module.GetEntryText(1), QByteArray("No MYC text on this verse."));
    EXPECT_EQ(module.GetEntryText(2), QByteArray("Gen 1:3"));
}

TEST_F(OldModuleImport, PackedVerseLinksBecomeVerseTags)
{
    REQUIRE_KJV();
    const int32_t rom828 = Verse(45, 8, 28);
    const int32_t rev2221 = 31102;
    const struct
    {
        const char *Name;
        QByteArray Text;
        QString Expected;
    } cases[] = {
        {"one verse", "see " + PackedVerseLink({{1, 0}}) + " now", "see " + Tag({{1, 1}}) + " now"},
        {"a range", PackedVerseLink({{rom828, 3}}), Tag({{rom828, rom828 + 3}})},
        {"two items", PackedVerseLink({{1, 0}, {rom828, 0}}), Tag({{1, 1}, {rom828, rom828}})},
        {"verse 0 dropped", PackedVerseLink({{0, 0}, {3, 0}}), Tag({{3, 3}})},
        {"end past the Bible", PackedVerseLink({{rev2221 - 1, 5}}), Tag({{rev2221 - 1, rev2221 - 1}})},
        {"beyond 31,102 dropped", PackedVerseLink({{40000, 0}, {2, 0}}), Tag({{2, 2}})},
        {"huge number, no overflow", QByteArray("\x05") + QByteArray(12, char(252)) + ",2\x08", Tag({{2, 2}})},
        {"only dropped items", "a" + PackedVerseLink({{0, 0}}) + "b", "ab"},
        {"lone 0x05", QByteArray("x\x05y"), "xy"},
        {"two links", PackedVerseLink({{1, 0}}) + " and " + PackedVerseLink({{2, 0}}),
         Tag({{1, 1}}) + " and " + Tag({{2, 2}})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CP1252Decode(ConvertPackedVerseLinks(c.Text, KJV())), c.Expected) << c.Name;
}

TEST_F(OldModuleImport, NoteLinesLinkTheirReferences)
{
    REQUIRE_KJV();
    const auto parser = CreateNoteSetVerseParser(KJV());
    const QString marker = QString::fromLatin1(EditorNoParseMarker);
    const int32_t rom828 = Verse(45, 8, 28);
    const QString romList = VerseRangesToVrlList({{rom828, rom828}});
    const struct
    {
        QString Line;
        QString Expected;
    } cases[] = {
        {"see Gen 1:1 now", "see <vrl:1>Gen 1:1</vrl> now"},
        {"see /Rom 8:28/ only", "see " + marker + "Rom 8:28" + marker + " only"},
        {"tagged #Rom 8:28# here", "tagged <vrl:" + romList + ">#Rom 8:28#</vrl> here"},
        {"|Gen 1:1|", "<vrl:1>|Gen 1:1|</vrl>"},
        {"no reference", "no reference"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkNoteSetReferences(c.Line, *parser), c.Expected) << c.Line.toStdString();
    EXPECT_EQ(NoteSetEntryLines(QStringLiteral("<b>bold</b> & Gen 1:1\r\nsecond"), *parser),
              QStringList({QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; <vrl:1>Gen 1:1</vrl><br>"),
                           QStringLiteral("second<br>")}));
}

TEST_F(OldModuleImport, NoteSetNamesAreProposedUnlessTaken)
{
    const auto taken = [](const QString &name) { return name.compare(u"KJV", Qt::CaseInsensitive) == 0; };
    const TImportNameProposal plain = ProposeNoteSetNames(QStringLiteral("my study notes of the year"), taken);
    EXPECT_EQ(plain.Title, QStringLiteral("my study notes of the year"));
    EXPECT_EQ(plain.Abbreviation, QStringLiteral("msnoty"));
    const TImportNameProposal clash = ProposeNoteSetNames(QStringLiteral("King James version"), taken);
    EXPECT_EQ(clash.Title, QStringLiteral("King James version"));
    EXPECT_EQ(clash.Abbreviation, QString());
    EXPECT_EQ(ProposeNoteSetNames(QStringLiteral("a b c d e f g h i"), taken).Abbreviation, QStringLiteral("abcdefg"));
}

TEST_F(OldModuleImport, NoteSetBecomesAUserCommentary)
{
    REQUIRE_KJV();
    const int32_t jude3 = Verse(65, 1, 3);
    const QString nmi = WriteNoteSet(
        Folder, QStringLiteral("Old Notes"),
        {{1, QByteArray("In the beginning, see John 1:1.")}, {jude3, QByteArray("contend /Gen 1:1/\r\n<i>x</i>")}});
    const TLX3xNoteSetModule noteSet(nmi);
    const auto module = Import3xNoteSet(noteSet, Target(QStringLiteral("ON")), KJV(), nullptr);
    EXPECT_EQ(module->FileName(), Folder.file(QStringLiteral("ON.lx5cmty")));
    EXPECT_FALSE(module->IsReadOnly());
    EXPECT_EQ(module->Title(), QStringLiteral("Imported"));
    EXPECT_EQ(module->InternalID(), QStringLiteral("USER"));
    EXPECT_TRUE(module->AuthorDetail().startsWith(QStringLiteral("User module converted from Lectrix 3 on ")));
    EXPECT_EQ(module->RealEntryCount(), 2);
    const int32_t john11 = Verse(43, 1, 1);
    EXPECT_EQ(module->GetEntryText(0), QStringLiteral("In the beginning, see <vrl:") +
                                           VerseRangesToVrlList({{john11, john11}}) +
                                           QStringLiteral(">John 1:1</vrl>.<br>\r\n"));
    const QString jude = module->GetEntryText(jude3 - 1);
    EXPECT_TRUE(jude.contains(QString::fromLatin1(EditorNoParseMarker) + QStringLiteral("Gen 1:1")));
    EXPECT_TRUE(jude.contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;<br>")));
}

TEST_F(OldModuleImport, FourXModulesBecomeUserModules)
{
    REQUIRE_KJV();
    TOld4xModule commentary;
    commentary.Entries = std::vector<std::optional<QByteArray>>(3);
    commentary.Entries[2] = QByteArray("line one ") + PackedVerseLink({{1, 1}}) + "\r\nline \xe9";
    const TLX4xCommentaryModule oldCommentary(Write4x(commentary, QStringLiteral("c.lxc")));
    const auto newCommentary = Import4xCommentary(oldCommentary, Target(QStringLiteral("NC")), KJV(), nullptr);
    EXPECT_EQ(newCommentary->FileName(), Folder.file(QStringLiteral("NC.lx5cmty")));
    EXPECT_EQ(newCommentary->RealEntryCount(), 1);
    EXPECT_EQ(newCommentary->GetEntryText(2),
              QStringLiteral("line one ") + Tag({{1, 2}}) + QStringLiteral("\r\nline \u00e9\r\n"));

    TOld4xModule book;
    book.Book = true;
    book.Entries = {QByteArray("zeta text"), QByteArray("alpha text")};
    book.Titles = {QStringLiteral("Zeta"), QStringLiteral("Alpha")};
    const TLX4xDictionaryModule oldBook(Write4x(book, QStringLiteral("b.lxk")));
    EXPECT_EQ(oldBook.EntryTitles(), QStringList({QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    const auto newBook = Import4xBook(oldBook, Target(QStringLiteral("NB")), KJV(), nullptr);
    EXPECT_EQ(newBook->FileName(), Folder.file(QStringLiteral("NB.lx5book")));
    EXPECT_EQ(newBook->EntryTitles(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    EXPECT_EQ(newBook->GetEntryText(0), QStringLiteral("alpha text\r\n"));

    book.ReadOnly = true;
    book.ShortTitle = QStringLiteral("RO");
    const TLX4xDictionaryModule readOnly(Write4x(book, QStringLiteral("ro.lxk")));
    EXPECT_EQ(ErrorOf([&] { Import4xBook(readOnly, Target(QStringLiteral("RO2")), KJV(), nullptr); }),
              QStringLiteral("RO is not a user module. Only user modules can be converted."));
    EXPECT_FALSE(QFile::exists(Folder.file(QStringLiteral("RO2.lx5book"))));
}

TEST(OldModuleFiles, FourXFilesAreKnownByTheirExtensionInAnyCase)
{
    EXPECT_EQ(Old4xKindOfFile(QStringLiteral("/m/Notes.LXC")), TOld4xKind::Commentary);
    EXPECT_EQ(Old4xKindOfFile(QStringLiteral("/m/notes.lxk")), TOld4xKind::Book);
    EXPECT_EQ(Old4xKindOfFile(QStringLiteral("/m/notes.lxd")), TOld4xKind::None);
    EXPECT_EQ(Old4xKindOfFile(QStringLiteral("/m/lxc")), TOld4xKind::None);
    EXPECT_EQ(Old4xOpenErrorMessage(TOld4xKind::Book, QStringLiteral("EntryTitle count mismatch.")),
              QStringLiteral("Unable to open book module: EntryTitle count mismatch."));
    EXPECT_EQ(NoteSetOpenErrorMessage(QStringLiteral("x not found")),
              QStringLiteral("Unable to open note set: x not found"));
}
