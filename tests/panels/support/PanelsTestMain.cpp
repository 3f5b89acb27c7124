// The main window of the panel tests: link service and verse following on top of the fake main window.
#include "tests/panels/support/PanelsTestMain.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxFrame_BibleView.h"
#include "render/text/LXLink.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/TestSupport.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <type_traits>

#include <gtest/gtest.h>

// The verse number counts from 1, while the commentary is asked by a number counting from 0: verse
// 28 is loaded as 27. Nothing follows when the switch is off, no comment panel is set or no
// commentary is open.
void TPanelsTestMain::SetLastGoToVerse(int vnum)
{
    TFakeMain::SetLastGoToVerse(vnum);
    // As going to a verse does with the commentary shown in the panel.
    if (FollowVerseInCommentary && CommentPanel && !CommentaryModules.empty())
        CommentPanel->LoadEntryTextByVerse0(vnum - 1, true);
}

void TPanelsTestMain::UpdateBibleTextDisplays(bool saveScrollPos, bool onlyTrueBiblePanels)
{
    TFakeMain::UpdateBibleTextDisplays(saveScrollPos, onlyTrueBiblePanels);
    // Reloads whatever is in AllBibleViews; onlyTrueBiblePanels is passed to the fake alone and
    // does not narrow this loop.
    for (TFrameBibleView *bible : AllBibleViews)
        bible->Reload(saveScrollPos);
}

// Both overloads let the fake main window handle the call first and then really follow the link.
// The search keys and ctrlAction go no further than the fake.
void TPanelsTestMain::LoadResourceLink(const QString &src, const TLXSearchKeysData &highLightData, bool ctrlAction,
                                       bool focus, QWidget *senderFrame)
{
    TFakeMain::LoadResourceLink(src, highLightData, ctrlAction, focus, senderFrame);
    ServeLink(src, focus, senderFrame);
}

void TPanelsTestMain::LoadResourceLink(const QString &src, bool ctrlAction, bool focus, QWidget *senderFrame)
{
    TFakeMain::LoadResourceLink(src, ctrlAction, focus, senderFrame);
    ServeLink(src, focus, senderFrame);
}

// Parses the link and hands it to the panel for its kind. Actions other than those tested below
// are ignored without an error, as is a commentary link when no comment panel is set.
void TPanelsTestMain::ServeLink(const QString &src, bool focus, QWidget *senderFrame)
{
    // The sender's current module is the context in which the link is read. It stays empty when
    // the sender is null or is not a viewer, since the cast then gives null.
    TLXModuleRef context;
    if (const auto *viewer = dynamic_cast<const ILXViewer *>(senderFrame))
        context = viewer->GetCurrentViewerModule();
    TLXLink link;
    if (!ParseLink(link, src, context)) {
        // Collected so that a test can look at the errors; the panels stay where they are.
        LinkErrors.append(link.Error);
        return;
    }
    if (link.Action == QLatin1String("bible") || link.Action == QLatin1String("activeverselist"))
        ServeBibleLink(link, focus);
    else if (link.Action == QLatin1String("cmty") && CommentPanel) {
        CommentPanel->LoadModuleAndEntryByVerse0(link.ModuleNum, link.EntryNum, false, 0, 0, -1, true);
        if (focus)
            CommentPanel->FocusViewer();
    } else if (link.Action == QLatin1String("book") || link.Action == QLatin1String("strongs"))
        ServeBookLink(link, focus);
}

void TPanelsTestMain::ServeBibleLink(const TLXLink &link, bool focus)
{
    if (!BiblePanel)
        return;
    TLXBibleModule *bible = link.TargetModule.Bible();
    // A link whose target is no Bible keeps the current one. The switch comes before SetVerse, so
    // the verse is set in the Bible the link names.
    if (bible && BiblePanel->CurrentBible() != bible)
        BiblePanel->SetCurrentBible(bible);
    BiblePanel->SetVerse(link.EntryNum, true, false);
    if (focus)
        BiblePanel->FocusViewer();
}

void TPanelsTestMain::ServeBookLink(const TLXLink &link, bool focus)
{
    TLXDictionaryModule *book = link.TargetModule.Library();
    // Checked before the panel, so a link without a book is recorded as an error even when no
    // dictionary panel is set.
    if (!book) {
        LinkErrors.append(link.Error);
        return;
    }
    if (!DictPanel)
        return;
    DictPanel->SetDictAndEntry(book, link.EntryNum, 0, 0);
    if (focus)
        DictPanel->FocusViewer();
}

// --- the default library

QString TPanelsLibrary::ModulesFolder()
{
    // Ends in a slash because the callers append the file name directly.
    return BuiltProgramFolder() + QStringLiteral("/Modules/");
}

// Opens the modules, points the global references at them and registers their names. The order of
// opening is the order in BibleModules and BookModules; a missing file leaves its pointer null.
TPanelsLibrary::TPanelsLibrary()
{
    KJV = OpenBible(QStringLiteral("KJV.lx8bible"));
    WEB = OpenBible(QStringLiteral("WEB.lx8bible"));
    if (KJV) {
        // A second object on the same file, so that showing Strong's links and the changed titles
        // affect only this one and not the plain KJV.
        KJVSL = OpenBible(QStringLiteral("KJV.lx8bible"));
        KJVSL->SetTitle(KJV->Title() + QStringLiteral(" with Strong's Links"));
        KJVSL->SetShortTitle(QStringLiteral("KJVSL"));
        KJVSL->SetShowStrongs(true);
        KJVSL->SetRootModule(KJV);
    }
    MHCC = OpenLibraryModule<TLXCommentaryModule>(QStringLiteral("MHCC.lx8cmty"));
    Nave = OpenLibraryModule<TLXDictionaryModule>(QStringLiteral("Nave.lx8book"));
    StrGrk = OpenLibraryModule<TLXDictionaryModule>(QStringLiteral("StrGrk.lx8book"));
    StrHeb = OpenLibraryModule<TLXDictionaryModule>(QStringLiteral("StrHeb.lx8book"));
    ReferenceBible = KJV;
    StrongsLinkedBible = KJVSL;
    GreekLexicon = StrGrk;
    HebrewLexicon = StrHeb;
    // Runs after KJVSL got its own titles; before that, both objects would have been registered
    // under the same names. Modules that a test adds to the lists later are not registered here.
    for (TLXBibleModule *bible : BibleModules) {
        LoadedModuleNames.Add(bible->Title(), bible);
        LoadedModuleNames.Add(bible->ShortTitle(), bible);
    }
    for (TLXDictionaryModule *module : BookModules) {
        LoadedModuleNames.Add(module->Title(), module);
        LoadedModuleNames.Add(module->ShortTitle(), module);
    }
    for (TLXCommentaryModule *module : CommentaryModules) {
        LoadedModuleNames.Add(module->Title(), module);
        LoadedModuleNames.Add(module->ShortTitle(), module);
    }
}

// Empties the global lists and references before the members that own the modules are destroyed.
// The lists are cleared as a whole, including entries that others added.
TPanelsLibrary::~TPanelsLibrary()
{
    BibleModules.clear();
    BookModules.clear();
    CommentaryModules.clear();
    LoadedModuleNames.Clear();
    ReferenceBible = nullptr;
    StrongsLinkedBible = nullptr;
    GreekLexicon = nullptr;
    HebrewLexicon = nullptr;
}

TLXBibleModule *TPanelsLibrary::OpenBible(const QString &fileName)
{
    const QString path = ModulesFolder() + fileName;
    if (!QFileInfo::exists(path))
        return nullptr;
    // The vector owns the Bible through a pointer, so the address given to BibleModules and to the
    // caller stays valid when the vector grows.
    FBibles.push_back(std::make_unique<TLXBibleModule>(path));
    BibleModules.push_back(FBibles.back().get());
    return FBibles.back().get();
}

template <typename TModule> TModule *TPanelsLibrary::OpenLibraryModule(const QString &fileName)
{
    const QString path = ModulesFolder() + fileName;
    if (!QFileInfo::exists(path))
        return nullptr;
    auto module = std::make_unique<TModule>(path, false);
    // Taken before the move below, which leaves module empty. The global list gets the plain
    // pointer, FLibraryModules the ownership.
    TModule *result = module.get();
    if constexpr (std::is_same_v<TModule, TLXCommentaryModule>)
        CommentaryModules.push_back(result);
    else
        BookModules.push_back(result);
    FLibraryModules.push_back(std::move(module));
    return result;
}

namespace {

std::unique_ptr<TPanelsLibrary> &SuiteLibrary()
{
    // Created on first use and empty until OpenSuiteLibrary fills it. If it is not released, the
    // library lives until the process exits, after main has returned.
    static std::unique_ptr<TPanelsLibrary> library;
    return library;
}

} // namespace

TPanelsLibrary *OpenSuiteLibrary()
{
    // The settings, colors, image lists and popup hooks are set up once per process, even when the
    // library is released and opened again.
    static bool once = [] {
        InitSettingsDefaults();
        TLXColorProfile::ApplyStartupDefaultColors();
        if (!FormGlobalImageLists)
            new TFormGlobalImageLists(nullptr);
        InstallModuleSelectPopupHooks();
        return true;
    }();
    Q_UNUSED(once);
    // Null tells the caller that the default library is not there; the same answer comes below
    // when it opened but is not complete.
    if (!QFile::exists(DefaultKJVFile()))
        return nullptr;
    if (!SuiteLibrary())
        SuiteLibrary() = std::make_unique<TPanelsLibrary>();
    return SuiteLibrary()->Complete() ? SuiteLibrary().get() : nullptr;
}

void ReleaseSuiteLibrary()
{
    // Pointers obtained from OpenSuiteLibrary are invalid from here on; the next call there builds
    // a new library.
    SuiteLibrary().reset();
}

void WhileModal(const std::function<void()> &during, const std::function<void()> &start)
{
    // Posted before start runs, because start blocks in the modal window's event loop, and that
    // loop is what fires the timer and runs during. The callback is captured by copy, so it
    // outlives this call if no loop runs within start.
    QTimer::singleShot(0, qApp, [during] {
        // The modal windows open now are the ones during must close.
        std::vector<QPointer<TovForm_Base>> open;
        // Collected before during runs, so windows it opens itself are not held against it. The
        // guarded pointers turn null when a form is deleted meanwhile.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TovForm_Base *>(window);
            if (form && form->IsModalRunning() && form->isVisible())
                open.emplace_back(form);
        }
        during();
        // Whatever during left open is a failure; closing it keeps a failing test from hanging.
        for (const QPointer<TovForm_Base> &form : open) {
            if (form && form->IsModalRunning() && form->isVisible()) {
                // Records the failure without leaving the function, so the window is still hidden
                // and the remaining ones are looked at too.
                ADD_FAILURE() << "a modal window was left open: " << qPrintable(form->objectName());
                form->hide();
            }
        }
    });
    start();
}
