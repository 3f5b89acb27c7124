// What the module chooser tests share.
#include "tests/panels/choosers/ChoosersTestSupport.h"

#include "engine/bible/LX5BibleFormat.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxDlg_UserSets.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/LibraryFixture.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovFormBase.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {

std::unique_ptr<TPanelsLibrary> OpenedLibrary;

void RemoveFrom(auto &list, const void *module)
{
    std::erase_if(list, [module](const auto *item) { return static_cast<const void *>(item) == module; });
}

} // namespace

void TChoosersTest::SetUpTestSuite()
{
    static bool once = [] {
        InitSettingsDefaults();
        TLXColorProfile::ApplyStartupDefaultColors();
        if (!FormGlobalImageLists)
            new TFormGlobalImageLists(nullptr);
        InstallModuleSelectPopupHooks();
        return true;
    }();
    Q_UNUSED(once);
    ASSERT_TRUE(QFile::exists(DefaultKJVFile())) << "the default library was not built";
    if (!OpenedLibrary)
        OpenedLibrary = std::make_unique<TPanelsLibrary>();
    Library = OpenedLibrary.get();
    ASSERT_TRUE(Library->Complete());
}

void TChoosersTest::TearDownTestSuite()
{
    Library = nullptr;
    OpenedLibrary.reset();
}

void TChoosersTest::SetUp()
{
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
    FreeFormUserSets();
    FreeResourceChooser();
    GlobalReferenceSets->Clear();
    RefSetControlTabs = QUuid();
    RefSetControlLinks = QUuid();
    while (GlobalCustomShortcuts.Count() > 0)
        GlobalCustomShortcuts.Delete(0);
    for (TLXBibleModule *bible : BibleModules)
        bible->ShowTab = true;
    for (TLXDictionaryModule *book : BookModules)
        book->ShowTab = true;
    for (TLXCommentaryModule *commentary : CommentaryModules)
        commentary->ShowTab = true;
    Answers.reset();
    Main.reset();
}

void WhileModal(const std::function<void()> &during, const std::function<void()> &start)
{
    QTimer::singleShot(0, qApp, [during] {
        // The modal windows open now are the ones during must close.
        std::vector<QPointer<TovForm_Base>> open;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TovForm_Base *>(window);
            if (form && form->IsModalRunning() && form->isVisible())
                open.emplace_back(form);
        }
        during();
        // Whatever during left open is a failure; closing it keeps a failing test from hanging.
        for (const QPointer<TovForm_Base> &form : open) {
            if (form && form->IsModalRunning() && form->isVisible()) {
                ADD_FAILURE() << "a modal window was left open: " << qPrintable(form->objectName());
                form->hide();
            }
        }
    });
    start();
}

TFixtureModules::~TFixtureModules()
{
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
