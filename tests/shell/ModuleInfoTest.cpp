// Module information pages: official modules without notice, user modules with their notices, the editing notice of
// a locked user module, the build time lines and the marked sections of a Bible's details.
#include "shell/LXModuleInfo.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Builds information pages for modules of several origins and checks caption, notices, file lines
// and details. Official modules come from the default library; user and third-party ones are
// written as small commentaries into a test folder and then opened. BuildModuleInfo fills a page
// whose SubCaption starts with a notice, if there is one, and goes on to the file's place and
// time. FilterMarkedSections, which prepares a Bible's details, is tested on plain text first and
// then used to work out the details expected on real pages.
class ModuleInfoTest : public TShellLibraryTest
{
protected:
    // Writes a commentary with one entry, on Genesis 1:1. The seed decides which notice the tests
    // below see: LXModuleHashStartUserModule gives a user-editable module,
    // LXModuleHashStartUserBuild one of a third party.
    QString WriteUserCommentary(const QString &name, uint32_t seed)
    {
        TLibraryFixture fixture;
        fixture.IsCommentary = true;
        fixture.ShortTitle = QStringLiteral("Notes");
        fixture.Title = QStringLiteral("My Notes");
        fixture.InternalID = QStringLiteral("Notes");
        fixture.Seed = seed;
        // With no author detail the page has to fall back to its "No additional details
        // available." line.
        fixture.AuthorDetail = QString();
        fixture.Entries = {FixtureEntry(QStringLiteral("Ge 1:1"), {QStringLiteral("In the beginning")})};
        return WriteLibraryFixture(Folder, fixture, name);
    }

    TTestFolder Folder;
};

const QString ThirdParty = QStringLiteral("This module was created by a third party. The authors and publishers of "
                                          "Lectrix are not responsible for the content of this module.");
const QString UserEditable = QStringLiteral("This is a user-editable module and was created by a third party. The "
                                            "authors and publishers of Lectrix are not responsible for the content of "
                                            "this module.");

} // namespace

TEST_F(ModuleInfoTest, OfficialBibleShowsNoNotice)
{
    TLXModuleInfoPage page;
    ASSERT_TRUE(BuildModuleInfo(ReferenceBible, page));
    EXPECT_EQ(page.Caption, QStringLiteral("[KJV] ") + ReferenceBible->Title());
    EXPECT_TRUE(page.SubCaption.startsWith(QStringLiteral("<br>Module file location: ") + ReferenceBible->FileName() +
                                           QStringLiteral("<br>Module file time: ")))
        << page.SubCaption.toStdString();
    // The time is the last thing in the text, so no minimum version line can follow it for an
    // official Bible.
    EXPECT_TRUE(page.SubCaption.endsWith(QStringLiteral(" UTC")));
    EXPECT_FALSE(page.SubCaption.contains(QStringLiteral("third party")));
    EXPECT_FALSE(page.Html.isEmpty());
}

TEST_F(ModuleInfoTest, NoModuleGivesNoPage)
{
    TLXModuleInfoPage page;
    // Filled beforehand to prove that a refused call leaves the caller's page as it was.
    page.Caption = QStringLiteral("untouched");
    EXPECT_FALSE(BuildModuleInfo(TLXModuleRef(), page));
    EXPECT_EQ(page.Caption, QStringLiteral("untouched"));
}

TEST_F(ModuleInfoTest, OfficialLibraryModuleIsReadOnlyWithoutVersionLine)
{
    ASSERT_FALSE(BookModules.empty());
    TLXModuleInfoPage page;
    ASSERT_TRUE(BuildModuleInfo(BookModules[0], page));
    EXPECT_TRUE(page.SubCaption.startsWith(QStringLiteral("<br>Module file location: ")));
    // Library modules have an empty line before the time, written as two breaks, where the Bible
    // page above has one.
    EXPECT_TRUE(page.SubCaption.contains(QStringLiteral("<br><br>Module file time: ")));
    EXPECT_FALSE(page.SubCaption.contains(QStringLiteral("Minimum Lectrix version")));
}

TEST_F(ModuleInfoTest, EditableUserModuleNamesItselfAndItsMinimumVersionAndEscapesItsFileName)
{
    // The name holds the four characters that HTML gives a meaning, < > & and ", all of which are
    // allowed in a Linux file name.
    const QString file = WriteUserCommentary(QStringLiteral("a<b>&\"c.lx8cmty"), LXModuleHashStartUserModule);
    TLXCommentaryModule module(file, true);
    ASSERT_FALSE(module.IsReadOnly());
    TLXModuleInfoPage page;
    ASSERT_TRUE(BuildModuleInfo(&module, page));
    EXPECT_EQ(page.Caption, QStringLiteral("[Notes] My Notes"));
    EXPECT_TRUE(page.SubCaption.startsWith(UserEditable + QStringLiteral("<br>Module file location: ")));
    EXPECT_TRUE(page.SubCaption.contains(QStringLiteral("a&lt;b&gt;&amp;&quot;c.lx8cmty")));
    // The raw form must not appear next to the escaped one, or the page would read it as a tag.
    EXPECT_FALSE(page.SubCaption.contains(QStringLiteral("a<b>")));
    EXPECT_TRUE(page.SubCaption.endsWith(QStringLiteral("<br>Minimum Lectrix version: %1").arg(module.MinLXVersion())));
    EXPECT_EQ(page.Html, QStringLiteral("<br>No additional details available."));
}

TEST_F(ModuleInfoTest, LockedUserCommentaryExplainsWhyEditingIsOff)
{
    const QString file = WriteUserCommentary(QStringLiteral("Notes.lx8cmty"), LXModuleHashStartUserModule);
    const int handle = ::open(file.toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(handle, 0);
    // A shared lock held through a separate handle keeps another opener from getting an exclusive
    // one, even in the same process, because flock ties locks to the open file and not to the
    // process. LOCK_NB makes a lock that is already taken fail at once instead of hanging the
    // test.
    ASSERT_EQ(::flock(handle, LOCK_SH | LOCK_NB), 0);
    // Must be opened while the lock is held. The module keeps the outcome, so the handle can be
    // closed right afterwards and the page still explains the refusal.
    TLXCommentaryModule module(file, true);
    ::close(handle);
    ASSERT_TRUE(module.IsUserEditableReadOnlyFile());
    TLXModuleInfoPage page;
    ASSERT_TRUE(BuildModuleInfo(&module, page));
    const QString notice = QStringLiteral("\r\n<p><b>Editing functions are disabled for this user module because the "
                                          "operating system has denied write-access to the file.</b><p>System error "
                                          "message: <tt>");
    EXPECT_TRUE(page.SubCaption.contains(notice)) << page.SubCaption.toStdString();
    // The system's own error text goes into the page escaped, inside the tt element that the
    // notice opens.
    EXPECT_TRUE(
        page.SubCaption.contains(module.OpenWritableFailedOSError().toHtmlEscaped() + QStringLiteral("</tt></p>")));
    EXPECT_TRUE(page.SubCaption.contains(QStringLiteral("<li>Another process may have been reading or otherwise locked "
                                                        "the file when Lectrix started.</li>")));
    // Advice that makes sense only on Windows must not be shown here.
    EXPECT_FALSE(page.SubCaption.contains(QStringLiteral("Explorer")));
    EXPECT_FALSE(page.SubCaption.contains(QStringLiteral("Program Files")));
    // The version line belongs to modules that can be edited, and this one cannot be at the
    // moment.
    EXPECT_FALSE(page.SubCaption.contains(QStringLiteral("Minimum Lectrix version")));
}

TEST_F(ModuleInfoTest, ModuleOfAnotherMakerGetsTheThirdPartyNotice)
{
    const QString file = WriteUserCommentary(QStringLiteral("Other.lx8cmty"), LXModuleHashStartUserBuild);
    TLXCommentaryModule module(file, false);
    TLXModuleInfoPage page;
    ASSERT_TRUE(BuildModuleInfo(&module, page));
    EXPECT_TRUE(page.SubCaption.startsWith(ThirdParty + QStringLiteral("<br>Module file location: ")));
}

TEST(FilterMarkedSections, KeepsTheSectionsTheBibleShows)
{
    // The TSK section holds a line break, so the filter has to match across lines. X is a marker
    // that neither flag controls.
    const QString text = QStringLiteral("A<!--TSK-->t\nsk<!--end-->B<!--SL-->sl<!--end-->C<!--X-->x<!--end-->D");
    struct Case
    {
        bool TSK;
        bool SL;
        QString Expected;
    };
    // A section that is kept also keeps its markers; one that is dropped takes them along. X goes
    // in all four cases, so even with both flags set the end reads CD.
    for (const Case &c : {Case{false, false, QStringLiteral("ABCD")},
                          Case{true, false, QStringLiteral("A<!--TSK-->t\nsk<!--end-->BCD")},
                          Case{false, true, QStringLiteral("AB<!--SL-->sl<!--end-->CD")},
                          Case{true, true, QStringLiteral("A<!--TSK-->t\nsk<!--end-->B<!--SL-->sl<!--end-->CD")}})
        EXPECT_EQ(FilterMarkedSections(text, c.TSK, c.SL), c.Expected) << c.TSK << c.SL;
    // A comment that is opened but never closed is no section and stays as it is.
    EXPECT_EQ(FilterMarkedSections(QStringLiteral("no markers <!-- open"), true, true),
              QStringLiteral("no markers <!-- open"));
}

TEST_F(ModuleInfoTest, StrongsVariantKeepsItsStrongsSection)
{
    // The default KJV has Strong's numbers, so its details are filtered by the variant's flags.
    ASSERT_NE(StrongsLinkedBible, nullptr);
    TLXModuleInfoPage plain;
    TLXModuleInfoPage linked;
    ASSERT_TRUE(BuildModuleInfo(ReferenceBible, plain));
    ASSERT_TRUE(BuildModuleInfo(StrongsLinkedBible, linked));
    // Both pages are expected to come from the reference Bible's details; only the filter flags
    // differ.
    const QString detail = ReferenceBible->AuthorDetail();
    const QString none = QStringLiteral("<br>No additional details available.");
    // An empty detail gives the fallback line, so the test holds whether or not the library's
    // Bible has details.
    EXPECT_EQ(plain.Html, detail.isEmpty() ? none : FilterMarkedSections(detail, false, false));
    // The linked variant keeps its SL section, which the plain Bible above loses; TSK is dropped
    // from both.
    EXPECT_EQ(linked.Html, detail.isEmpty() ? none : FilterMarkedSections(detail, false, true));
    EXPECT_EQ(linked.Caption, QStringLiteral("[KJVSL] ") + StrongsLinkedBible->Title());
}
