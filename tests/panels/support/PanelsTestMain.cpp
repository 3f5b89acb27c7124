// The main window of the panel tests: link service and verse following on top of the fake main window.
#include "tests/panels/support/PanelsTestMain.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXLink.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QWidget>

#include <type_traits>

void TPanelsTestMain::SetLastGoToVerse(int vnum)
{
    TFakeMain::SetLastGoToVerse(vnum);
    // As going to a verse does with the commentary shown in the panel.
    if (FollowVerseInCommentary && CommentPanel && !CommentaryModules.empty())
        CommentPanel->LoadEntryTextByVerse0(vnum - 1, true);
}

void TPanelsTestMain::LoadResourceLink(const QString &SRC, const TLXSearchKeysData &HighLightData, bool CtrlAction,
                                       bool Focus, QWidget *SenderFrame)
{
    TFakeMain::LoadResourceLink(SRC, HighLightData, CtrlAction, Focus, SenderFrame);
    ServeLink(SRC, Focus, SenderFrame);
}

void TPanelsTestMain::LoadResourceLink(const QString &SRC, bool CtrlAction, bool Focus, QWidget *SenderFrame)
{
    TFakeMain::LoadResourceLink(SRC, CtrlAction, Focus, SenderFrame);
    ServeLink(SRC, Focus, SenderFrame);
}

void TPanelsTestMain::ServeLink(const QString &SRC, bool Focus, QWidget *SenderFrame)
{
    TLXModuleRef context;
    if (const auto *viewer = dynamic_cast<const ILXViewer *>(SenderFrame))
        context = viewer->GetCurrentViewerModule();
    TLXLink link;
    if (!ParseLink(link, SRC, context)) {
        LinkErrors.append(link.Error);
        return;
    }
    if (link.Action == QLatin1String("bible") || link.Action == QLatin1String("activeverselist"))
        ServeBibleLink(link, Focus);
    else if (link.Action == QLatin1String("cmty") && CommentPanel) {
        CommentPanel->LoadModuleAndEntryByVerse0(link.ModuleNum, link.EntryNum, false, 0, 0, -1, true);
        if (Focus)
            CommentPanel->FocusViewer();
    } else if (link.Action == QLatin1String("book") || link.Action == QLatin1String("strongs"))
        ServeBookLink(link, Focus);
}

void TPanelsTestMain::ServeBibleLink(const TLXLink &Link, bool Focus)
{
    if (!BiblePanel)
        return;
    TLXBibleModule *bible = Link.TargetModule.Bible();
    if (bible && BiblePanel->CurrentBible() != bible)
        BiblePanel->SetCurrentBible(bible);
    BiblePanel->SetVerse(Link.EntryNum, true, false);
    if (Focus)
        BiblePanel->FocusViewer();
}

void TPanelsTestMain::ServeBookLink(const TLXLink &Link, bool Focus)
{
    TLXDictionaryModule *book = Link.TargetModule.Library();
    if (!book) {
        LinkErrors.append(Link.Error);
        return;
    }
    if (!DictPanel)
        return;
    DictPanel->SetDictAndEntry(book, Link.EntryNum, 0, 0);
    if (Focus)
        DictPanel->FocusViewer();
}

// --- the default library

QString TPanelsLibrary::ModulesFolder()
{
    return BuiltProgramFolder() + QStringLiteral("/Modules/");
}

TPanelsLibrary::TPanelsLibrary()
{
    KJV = OpenBible(QStringLiteral("KJV.lx8bible"));
    WEB = OpenBible(QStringLiteral("WEB.lx8bible"));
    if (KJV) {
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

TLXBibleModule *TPanelsLibrary::OpenBible(const QString &FileName)
{
    const QString path = ModulesFolder() + FileName;
    if (!QFileInfo::exists(path))
        return nullptr;
    FBibles.push_back(std::make_unique<TLXBibleModule>(path));
    BibleModules.push_back(FBibles.back().get());
    return FBibles.back().get();
}

template <typename TModule> TModule *TPanelsLibrary::OpenLibraryModule(const QString &FileName)
{
    const QString path = ModulesFolder() + FileName;
    if (!QFileInfo::exists(path))
        return nullptr;
    auto module = std::make_unique<TModule>(path, false);
    TModule *result = module.get();
    if constexpr (std::is_same_v<TModule, TLXCommentaryModule>)
        CommentaryModules.push_back(result);
    else
        BookModules.push_back(result);
    FLibraryModules.push_back(std::move(module));
    return result;
}
