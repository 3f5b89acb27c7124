// The module-compiler text and HTML exports, against golden files, and their worker.
#include "authoring/LXModuleExport.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "platform/LXAtomicFile.h"
#include "render/text/LXLink.h"
#include "tests/authoring/AuthoringTestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

#include <cerrno>

namespace {

// A user commentary whose entry on one verse cannot be read, as a damaged file would behave.
class TDamagedCommentary : public TLXCommentaryModule
{
public:
    // The base class gets true here; opened with false, a module is read-only and refused for
    // export, as a later test shows.
    TDamagedCommentary(const QString &fileName, int32_t damagedEntry)
        : TLXCommentaryModule(fileName, true), FDamaged(damagedEntry)
    {
    }
    // Only the chosen index throws, so the export has to carry on past one unreadable entry while
    // the others are read normally from the file.
    QString GetEntryText(int32_t entryIndex) const override
    {
        if (entryIndex == FDamaged)
            throw EModuleLoadError(QStringLiteral("Entry data pointer beyond file size."));
        return TLXCommentaryModule::GetEntryText(entryIndex);
    }

private:
    int32_t FDamaged;
};

// Returning true tells the exporter to continue, so an export given this callback is not stopped
// by it.
const TExportProgress AlwaysGoOn = [](bool) { return true; };

class ModuleExport : public TAuthoringTest
{
protected:
    int32_t Jude3() const { return KJV().GetVerseNum(65, 1, 3); }
    // Gen 1:1 and Jude 3, ASCII only, with a verse tag and markup.
    TLXCommentaryModule *AsciiCommentary()
    {
        // Jude is listed before Genesis on purpose: the order checks in the tests then show that
        // the export follows the verses and not this list.
        return UserCommentary(
            {Entry(QStringLiteral("Jude 1:3"), QStringLiteral("Contend for the faith.")),
             Entry(QStringLiteral("Gen 1:1"), QStringLiteral("See <vrl:2>Gen 1:2</vrl> and <b>more</b>."))});
    }
    TLXDictionaryModule *UnicodeBook()
    {
        return UserBook({Entry(QStringLiteral("Grace <&"), QStringLiteral("Caf\u00e9 and <i>gr\u00e2ce</i>")),
                         Entry(QStringLiteral("Alpha"), QStringLiteral("Plain."))},
                        QStringLiteral("UBOOK"), QStringLiteral("Book <&> Title"));
    }
    QByteArray Exported(const std::function<bool(const QString &)> &exporter)
    {
        const QString file = Folder.file(QStringLiteral("export.out"));
        // Every export in a test uses the same file name, so the old file goes first; otherwise a
        // failed export could be judged by earlier output.
        QFile::remove(file);
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // bytes, so a failure is recorded and the file is read anyway.
        EXPECT_TRUE(exporter(file));
        return ReadFile(file);
    }
};

} // namespace

TEST_F(ModuleExport, BrelmTextOfAnAsciiCommentaryIsCodePage1252InVerseOrder)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = AsciiCommentary();
    const QByteArray bytes = Exported([&](const QString &file) {
        return ExportModuleBrelmText(*module, KJV(), file, QStringLiteral("5.0.1"), true, AlwaysGoOn);
    });
    // Without the UTF-8 byte order mark the file counts as code page 1252, whose bytes for ASCII
    // text are the same.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_LT(bytes.indexOf("$$ Gen 1:1"), bytes.indexOf("$$ Jude 1:3"));
    EXPECT_TRUE(MatchesGoldenFile(QStringLiteral("brelm-ascii-commentary.txt"), bytes));
}

TEST_F(ModuleExport, BrelmTextBeyondAsciiIsUtf8WithTheEncodingLineThird)
{
    REQUIRE_KJV();
    TLXDictionaryModule *module = UnicodeBook();
    const QByteArray bytes = Exported([&](const QString &file) {
        return ExportModuleBrelmText(*module, KJV(), file, QStringLiteral("5.0.1"), false, AlwaysGoOn);
    });
    // This must hold before going on, since the next line drops three bytes as the byte order
    // mark.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n")).at(2), QStringLiteral("; ENCODING: UTF-8"));
    EXPECT_TRUE(MatchesGoldenFile(QStringLiteral("brelm-utf8-book.txt"), bytes));
}

TEST_F(ModuleExport, ADamagedModuleIsExportedWithItsWarning)
{
    REQUIRE_KJV();
    // The accented letter in the second, readable entry takes the text beyond ASCII, so this
    // export is UTF-8 and has an encoding line.
    TLXCommentaryModule *built = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("First.")),
                                                 Entry(QStringLiteral("Gen 1:2"), QStringLiteral("\u00c9"))});
    // The name is fetched while the module is still open; after Close the same file is opened
    // again through the damaged class.
    const QString file = built->FileName();
    Close(built);
    // Index 0 is Gen 1:1, so "First." is the entry that cannot be read.
    const TDamagedCommentary damaged(file, 0);
    const QByteArray bytes = Exported([&](const QString &target) {
        return ExportModuleBrelmText(damaged, KJV(), target, QStringLiteral("5.0.1"), true, AlwaysGoOn);
    });
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    // The encoding line is at index 2 here as in the book export, although the warning now stands
    // first; it therefore falls between the export line and the compile line.
    EXPECT_EQ(
        lines.mid(0, 4),
        QStringList({QStringLiteral("; WARNING: The module from which this text was exported was damaged. Some "
                                    "entries could not be read."),
                     QStringLiteral("; User module export from Lectrix 5.0.1"), QStringLiteral("; ENCODING: UTF-8"),
                     QStringLiteral("; Compile with Brelm 3.1 or later. ")}));
    EXPECT_TRUE(MatchesGoldenFile(QStringLiteral("brelm-damaged.txt"), bytes));
}

TEST_F(ModuleExport, HtmlDocumentsNameEntriesReadablyAndEscapeTitles)
{
    REQUIRE_KJV();
    TLXCommentaryModule *commentary = AsciiCommentary();
    const QByteArray commentaryBytes =
        Exported([&](const QString &file) { return ExportModuleHTML(*commentary, KJV(), file, AlwaysGoOn); });
    ASSERT_TRUE(commentaryBytes.startsWith("\xEF\xBB\xBF"));
    // The entry was entered as "Jude 1:3", but the book has one chapter, so the readable name
    // leaves the chapter out. Genesis keeps chapter and verse.
    EXPECT_TRUE(commentaryBytes.contains("<h1 class=\"ModuleEntryTitle\">Jude 3</h1>"));
    EXPECT_LT(commentaryBytes.indexOf("Genesis 1:1"), commentaryBytes.indexOf("Jude 3"));
    EXPECT_TRUE(MatchesGoldenFile(QStringLiteral("html-commentary.html"), commentaryBytes));

    TLXDictionaryModule *book = UnicodeBook();
    const QByteArray bookBytes =
        Exported([&](const QString &file) { return ExportModuleHTML(*book, KJV(), file, AlwaysGoOn); });
    // The title "Book <&> Title" must reach the page as text, with each of its three special
    // characters written as an entity.
    EXPECT_TRUE(bookBytes.contains("<title>Book &lt;&amp;&gt; Title</title>"));
    EXPECT_TRUE(bookBytes.contains("<h1 class=\"ModuleEntryTitle\">Grace &lt;&amp;</h1>"));
    EXPECT_TRUE(MatchesGoldenFile(QStringLiteral("html-book.html"), bookBytes));
}

TEST_F(ModuleExport, OnlyGenuineWritableUserModulesAreExported)
{
    REQUIRE_KJV();
    TLXCommentaryModule *built = AsciiCommentary();
    const QString file = built->FileName();
    Close(built);
    // The file itself is a proper user module; opening it with false is what makes it read-only.
    const TLXCommentaryModule readOnly(file, false);
    ASSERT_TRUE(readOnly.IsReadOnly());
    bool stopped = false;
    try {
        ExportModuleBrelmLines(readOnly, KJV(), QString(), true, AlwaysGoOn, stopped);
        // Reached only when no exception was thrown, which is the failure this test looks for.
        ADD_FAILURE() << "exported a read-only module";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid module for export."));
    }
}

TEST_F(ModuleExport, TheWorkerWritesNothingWhenStoppedAndReportsAWriteError)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = AsciiCommentary();
    const QString stoppedFile = Folder.file(QStringLiteral("stopped.txt"));
    TRecordingProgress progress;
    TExportModuleThread stopped(TExportModuleType::emBrelm, true, stoppedFile, *module, KJV(), QStringLiteral("5"),
                                &progress);
    // The stop is requested from inside the progress report, so it arrives while the export is
    // running. The handler is set before start() so that the first report is not missed.
    progress.OnPosition = [&](int) { stopped.RequestStop(); };
    stopped.start();
    stopped.wait();
    // A stop is not an error: nothing is written, Failed() stays false and no file appears.
    EXPECT_FALSE(stopped.Written());
    EXPECT_FALSE(stopped.Failed());
    EXPECT_FALSE(QFileInfo::exists(stoppedFile));

    const QString target = Folder.write(QStringLiteral("old.html"), QByteArray("old"));
    TRecordingProgress failing;
    TExportModuleThread worker(TExportModuleType::emHTML, true, target, *module, KJV(), QStringLiteral("5"), &failing);
    {
        // The fault makes the write step for old.html fail with ENOSPC, a full disk. It lasts for
        // this block, so wait() must come before the closing brace or the worker could write after
        // it is lifted.
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("old.html"));
        worker.start();
        worker.wait();
    }
    EXPECT_TRUE(worker.Failed());
    EXPECT_FALSE(worker.ErrorMessage().isEmpty());
    // The failed write must leave the previous file complete, neither emptied nor half replaced.
    EXPECT_EQ(ReadFile(target), QByteArray("old"));
    // The entries were exported first, with 2 matching the two in the module, and the error came
    // only after the writing step had been announced.
    EXPECT_EQ(failing.Calls(),
              QStringList({QStringLiteral("NotCancellable"), QStringLiteral("Step:Exporting entries...:2"),
                           QStringLiteral("Marquee:Writing file...")}));
}

TEST_F(ModuleExport, HtmlPlaceholdersBecomeFileAddressesInsideTheirFolder)
{
    REQUIRE_KJV();
    TLXDictionaryModule *book =
        UserBook({Entry(QStringLiteral("Pictures"),
                        QStringLiteral("<img src=\"{ModuleAssets}/a b.png\"><img src='file:///{ModuleAssets}/../x.png'>"
                                       "<a href=\"%7BModuleAssets%7D/doc.pdf\">doc</a>"))});
    MakeAssetFolder(*book);
    const QString assets = book->AssetPath();
    ASSERT_FALSE(assets.isEmpty());
    bool stopped = false;
    const QString document = ExportModuleHTMLDocument(*book, KJV(), AlwaysGoOn, stopped);
    // File names are appended directly, so AssetPath() has to end with a separator. The expected
    // address comes from FilePathToURL, which also settles how the space in "a b.png" is written.
    EXPECT_TRUE(document.contains(QStringLiteral("src=\"") + FilePathToURL(assets + QStringLiteral("a b.png")) + u'"'))
        << document.toStdString();
    EXPECT_TRUE(
        document.contains(QStringLiteral("href=\"") + FilePathToURL(assets + QStringLiteral("doc.pdf")) + u'"'));
    // A path that leaves the asset folder points nowhere.
    EXPECT_TRUE(document.contains(QStringLiteral("<img src=\"\">")));
    // Not even the name of the outside file may remain in the document.
    EXPECT_FALSE(document.contains(QStringLiteral("x.png")));
}
