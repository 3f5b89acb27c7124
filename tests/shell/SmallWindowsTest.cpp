// The module information actions and the 1828 dictionary lookup.
#include "shell/LXModuleInfo.h"
#include "shell/LXModuleLoader.h"

#include "tests/shell/ShellFixture.h"
#include "tests/support/LibraryFixture.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

class SmallWindowsTest : public TShellLibraryTest
{
};

} // namespace

TEST_F(SmallWindowsTest, ErrorLogActionShowsOnlyWithLoggedErrors)
{
    QWidget owner;
    const TLXModuleInfoActions actions = CreateModuleInfoActions(&owner, *Main);
    EXPECT_EQ(actions.ActionInstalledModules->text(), QStringLiteral("Installed Modules"));
    EXPECT_EQ(actions.ActionModuleErrorLog->text(), QStringLiteral("Module Error Log"));
    EXPECT_FALSE(actions.ActionModuleErrorLog->isVisible());
    Main->HasModuleLoadErrors = true;
    // The flag is set directly on the main window, so this call is what brings the action's
    // visibility into line with it.
    UpdateModuleInfoActions(actions, *Main);
    EXPECT_TRUE(actions.ActionModuleErrorLog->isVisible());
    actions.ActionModuleErrorLog->trigger();
    EXPECT_EQ(Main->Log.Count(QStringLiteral("ShowModuleLoadErrorLog")), 1);
}

namespace {

// Dictionaries of the 1828 kind joined to the open books for one test.
class QuorranTest : public TShellLibraryTest
{
protected:
    // Writes a book file with one entry per title, in the order given, so a title's position in
    // the list is the entry number the tests expect. The fixture keeps the book; the returned
    // pointer is valid until TearDown.
    TLXDictionaryModule *AddBook(const QString &id, const QStringList &titles)
    {
        TLibraryFixture fixture;
        fixture.ShortTitle = id;
        fixture.InternalID = id;
        fixture.Entries.clear();
        for (const QString &title : titles)
            fixture.Entries.push_back(FixtureEntry(title, {title + QStringLiteral(" means")}));
        FBooks.push_back(std::make_unique<TLXDictionaryModule>(
            WriteLibraryFixture(FFolder, fixture, id + QStringLiteral(".lx8book")), false));
        return FBooks.back().get();
    }
    void TearDown() override
    {
        // These globals point into FBooks. They are cleared before the books are destroyed, so
        // that neither the base teardown nor a later test meets a dangling pointer.
        Dictionary1828 = nullptr;
        Dictionary1828FirstHalf = nullptr;
        Dictionary1828SecondHalf = nullptr;
        FBooks.clear();
        TShellLibraryTest::TearDown();
    }

private:
    TTestFolder FFolder;
    std::vector<std::unique_ptr<TLXDictionaryModule>> FBooks;
};

} // namespace

TEST_F(QuorranTest, OneVolumeEditionFirstThenTheHalfOfTheWordsLetter)
{
    TLXDictionaryModule *firstHalf = AddBook(QStringLiteral("QAJ"), {QStringLiteral("Abide"), QStringLiteral("Grace")});
    TLXDictionaryModule *secondHalf = AddBook(QStringLiteral("QKZ"), {QStringLiteral("Kind"), QStringLiteral("Love")});
    Dictionary1828FirstHalf = firstHalf;
    Dictionary1828SecondHalf = secondHalf;
    // Spaces and case are ignored: "  LOVE " begins with L, goes to the second half and finds Love
    // at entry 1. "grace" finds entry 1 of the first half. The blank text must add no third line
    // to the log.
    LoadBestMatchInQuorran(QStringLiteral("  LOVE "), DictPanel.get());
    LoadBestMatchInQuorran(QStringLiteral("grace"), DictPanel.get());
    LoadBestMatchInQuorran(QStringLiteral("   "), DictPanel.get());
    EXPECT_EQ(DictPanel->Log.Lines(), (QStringList{QStringLiteral("SetDictAndEntry(QKZ, 1, 0, 0)"),
                                                   QStringLiteral("SetDictAndEntry(QAJ, 1, 0, 0)")}));
    DictPanel->Log.Clear();
    // Both halves stay set, so the same word landing in this book shows that the one-volume
    // edition takes precedence.
    Dictionary1828 = AddBook(QStringLiteral("Q1828SV"), {QStringLiteral("Abide"), QStringLiteral("Love")});
    LoadBestMatchInQuorran(QStringLiteral("love"), DictPanel.get());
    EXPECT_EQ(DictPanel->Log.Lines(), (QStringList{QStringLiteral("SetDictAndEntry(Q1828SV, 1, 0, 0)")}));
}

TEST_F(QuorranTest, WithoutADictionaryNothingHappens)
{
    // None of the three dictionary globals is set here, and the lookup has to cope with that
    // without touching the panel.
    LoadBestMatchInQuorran(QStringLiteral("love"), DictPanel.get());
    EXPECT_TRUE(DictPanel->Log.Lines().isEmpty());
}
