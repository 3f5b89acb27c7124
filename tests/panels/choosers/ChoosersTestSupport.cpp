// What the module chooser tests share.
#include "tests/panels/choosers/ChoosersTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxDlg_UserSets.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/support/LibraryFixture.h"

namespace {

// Gives each chooser test the same starting state and builds small book and commentary files that
// count as loaded modules while their holder lives. The suite opens the library once. SetUp then
// makes a new fake main window and dialog answers and clears the sets, shortcuts and chooser
// settings kept in globals, and TearDown clears what a test may have left in them. A fixture
// module is written to a folder, loaded from there and entered in the global lists and the name
// table, and the holder's destructor takes it out of all of these by its address.
void RemoveFrom(auto &list, const void *module)
{
    // Both sides are compared as plain addresses, so one helper serves lists of different pointer
    // types. A list without the module stays as it is.
    std::erase_if(list, [module](const auto *item) { return static_cast<const void *>(item) == module; });
}

} // namespace

void TChoosersTest::SetUpTestSuite()
{
    Library = OpenSuiteLibrary();
    ASSERT_NE(Library, nullptr) << "the default library was not built";
}

void TChoosersTest::TearDownTestSuite()
{
    Library = nullptr;
    ReleaseSuiteLibrary();
}

void TChoosersTest::SetUp()
{
    // A fatal failure here keeps the test body from running, which uses the library's modules
    // without checking the pointer.
    ASSERT_NE(Library, nullptr);
    Main = std::make_unique<TPanelsTestMain>();
    Answers = std::make_unique<TDialogAnswers>();
    GlobalReferenceSets->Clear();
    RefSetControlTabs = QUuid();
    RefSetControlLinks = QUuid();
    while (GlobalCustomShortcuts.Count() > 0)
        GlobalCustomShortcuts.Delete(0);
    TSelectModulePopupForm::SetRememberedHeight(0);
    TFormResourceChooser::UserModuleCommandsShown = false;
}

void TChoosersTest::TearDown()
{
    // The windows go first, while the sets, the answers and the fake main window still exist.
    FreeFormUserSets();
    FreeResourceChooser();
    GlobalReferenceSets->Clear();
    RefSetControlTabs = QUuid();
    RefSetControlLinks = QUuid();
    while (GlobalCustomShortcuts.Count() > 0)
        GlobalCustomShortcuts.Delete(0);
    // The library's modules outlive the test, so a tab hidden by one test would stay hidden in the
    // next.
    for (TLXBibleModule *bible : BibleModules)
        bible->ShowTab = true;
    for (TLXDictionaryModule *book : BookModules)
        book->ShowTab = true;
    for (TLXCommentaryModule *commentary : CommentaryModules)
        commentary->ShowTab = true;
    Answers.reset();
    Main.reset();
}

TFixtureModules::~TFixtureModules()
{
    // The destructor body runs before the members are destroyed, so the addresses are still valid
    // here. The modules then go before FFolder, which is declared ahead of them.
    for (const auto &module : FModules) {
        RemoveFrom(BookModules, module.get());
        RemoveFrom(CommentaryModules, module.get());
        RemoveFrom(UserCommentaryModules, module.get());
        LoadedModuleNames.Remove(module.get());
    }
}

namespace {

TLibraryFixture FixtureOf(const QString &title, const QString &shortTitle, bool commentary, bool user)
{
    TLibraryFixture fixture;
    fixture.IsCommentary = commentary;
    fixture.Title = title;
    fixture.ShortTitle = shortTitle;
    // Short titles that agree in their first seven characters get the same ID: "LONGABBREVIATION"
    // becomes "LONGABB".
    fixture.InternalID = shortTitle.left(7);
    if (user)
        fixture.Seed = LXModuleHashStartUserModule;
    if (commentary)
        fixture.Entries = {FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("In the beginning.")})};
    else
        fixture.Entries = {FixtureEntry(QStringLiteral("AARON"), {QStringLiteral("The brother of Moses.")})};
    return fixture;
}

} // namespace

TLXDictionaryModule *TFixtureModules::AddBook(const QString &title, const QString &shortTitle, bool user)
{
    // The file is named after the short title, so each book of one holder needs its own.
    const QString file = WriteLibraryFixture(FFolder, FixtureOf(title, shortTitle, false, user),
                                             shortTitle + QStringLiteral(".lx5book"));
    FModules.push_back(std::make_unique<TLXDictionaryModule>(file, user));
    BookModules.push_back(FModules.back().get());
    LoadedModuleNames.Add(title, FModules.back().get());
    LoadedModuleNames.Add(shortTitle, FModules.back().get());
    return FModules.back().get();
}

TLXCommentaryModule *TFixtureModules::AddCommentary(const QString &title, const QString &shortTitle, bool user)
{
    const QString file =
        WriteLibraryFixture(FFolder, FixtureOf(title, shortTitle, true, user), shortTitle + QStringLiteral(".lx5cmty"));
    auto commentary = std::make_unique<TLXCommentaryModule>(file, user);
    // FModules holds pointers to the base type, so the commentary pointer is taken before the
    // move.
    TLXCommentaryModule *result = commentary.get();
    FModules.push_back(std::move(commentary));
    CommentaryModules.push_back(result);
    if (user)
        UserCommentaryModules.push_back(result);
    LoadedModuleNames.Add(title, result);
    LoadedModuleNames.Add(shortTitle, result);
    return result;
}

void PrintTo(const TLXModuleRef &module, std::ostream *out)
{
    *out << (module ? ModuleShortTitle(module).toStdString() : std::string("(none)"));
}
