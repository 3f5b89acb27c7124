// Module loading: folder scans, duplicate and abbreviation checks, Bible variants, well-known modules and the log.
#include "shell/LXModuleLoader.h"

#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "render/text/LXHtmlText.h"
#include "settings/LXSettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

TLXDictionaryModule *Dictionary1828FirstHalf = nullptr;
TLXDictionaryModule *Dictionary1828SecondHalf = nullptr;

namespace {

// The conflict of two Bibles' abbreviations: its own log line is already written.
LX_DECLARE_EXCEPTION(EBibleAbbreviationConflict, EModuleLoadError);

QString KindExtension(TLXModuleFileKind Kind, int Version)
{
    switch (Kind) {
    case TLXModuleFileKind::Bible:
        return QStringLiteral("lx%1bible").arg(Version);
    case TLXModuleFileKind::Commentary:
        return QStringLiteral("lx%1cmty").arg(Version);
    case TLXModuleFileKind::Book:
        break;
    }
    return QStringLiteral("lx%1book").arg(Version);
}

QString WithSlash(const QString &Path)
{
    return Path.endsWith(u'/') ? Path : Path + u'/';
}

// The files of the folder with the extension (any letter case), in name order; folders are never listed.
QStringList FilesWithExtension(const QString &Folder, const QString &Extension)
{
    const QDir dir(Folder);
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &info : entries)
        if (info.suffix().compare(Extension, Qt::CaseInsensitive) == 0)
            names.append(info.fileName());
    std::sort(names.begin(), names.end());
    for (QString &name : names)
        name = WithSlash(Folder) + name;
    return names;
}

QString CanonicalFolderOf(const QString &FileName)
{
    const QFileInfo info(FileName);
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return canonical.isEmpty() ? info.absolutePath() : canonical;
}

QString ExceptionText(const std::exception &E)
{
    if (const auto *lx = dynamic_cast<const Exception *>(&E))
        return lx->Message();
    return QString::fromLocal8Bit(E.what());
}

bool IsOfKind(TLXModuleRef Module, TLXModuleFileKind Kind)
{
    switch (Kind) {
    case TLXModuleFileKind::Bible:
        return Module.Bible() != nullptr;
    case TLXModuleFileKind::Commentary:
        return Module.Commentary() != nullptr;
    case TLXModuleFileKind::Book:
        break;
    }
    return Module.Library() != nullptr && Module.Commentary() == nullptr;
}

QString ModuleFileNameOf(TLXModuleRef Module)
{
    if (Module.Bible())
        return Module.Bible()->FileName();
    if (Module.Library())
        return Module.Library()->FileName();
    return {};
}

template <typename TModule> void SortByShortTitle(std::vector<TModule *> &Array)
{
    std::stable_sort(Array.begin(), Array.end(), [](const TModule *a, const TModule *b) {
        return QString::compare(a->ShortTitle(), b->ShortTitle(), Qt::CaseInsensitive) < 0;
    });
}

// Moves the Bible with the abbreviation to Place, shifting those before it one place back.
void MoveBibleTo(const QString &Abbreviation, size_t Place)
{
    const auto it = std::find_if(BibleModules.begin(), BibleModules.end(),
                                 [&](const TLXBibleModule *b) { return b->ShortTitle() == Abbreviation; });
    if (it == BibleModules.end() || Place >= BibleModules.size())
        return;
    const auto from = static_cast<size_t>(it - BibleModules.begin());
    if (from > Place)
        std::rotate(BibleModules.begin() + static_cast<std::ptrdiff_t>(Place),
                    BibleModules.begin() + static_cast<std::ptrdiff_t>(from),
                    BibleModules.begin() + static_cast<std::ptrdiff_t>(from) + 1);
}

QString ModuleLine(const QString &ShortTitle, const QString &Title)
{
    return QStringLiteral("[%1] %2<br>").arg(EscapeHTMLText(ShortTitle), EscapeHTMLText(Title));
}

} // namespace

// --- TLXModuleTextMap

bool TLXModuleTextMap::Add(const QString &Text, TLXModuleRef Module)
{
    return FItems.emplace(Text, Module).second;
}

TLXModuleRef TLXModuleTextMap::Find(const QString &Text) const
{
    const auto it = FItems.find(Text);
    return it == FItems.end() ? TLXModuleRef() : it->second;
}

QStringList TLXModuleTextMap::Texts() const
{
    QStringList texts;
    for (const auto &item : FItems)
        texts.append(item.first);
    return texts;
}

// --- TLXModuleLoader

TLXModuleLoader::TLXModuleLoader() = default;

TLXModuleLoader::~TLXModuleLoader()
{
    FreeModules();
}

void TLXModuleLoader::LoadBibles(const QString &Path)
{
    LoadKind(Path, TLXModuleFileKind::Bible, false);
}

void TLXModuleLoader::LoadCommentaries(const QString &Path, bool AttemptWriteable)
{
    LoadKind(Path, TLXModuleFileKind::Commentary, AttemptWriteable);
}

void TLXModuleLoader::LoadDictionaries(const QString &Path, bool AttemptWriteable)
{
    LoadKind(Path, TLXModuleFileKind::Book, AttemptWriteable);
}

void TLXModuleLoader::LoadKind(const QString &Path, TLXModuleFileKind Kind, bool AttemptWriteable)
{
    for (int version = 9; version >= 5; --version)
        for (const QString &file : FilesWithExtension(Path, KindExtension(Kind, version)))
            LoadFile(file, Kind, AttemptWriteable);
}

bool TLXModuleLoader::IsDuplicate(const QString &FullPath, TLXModuleFileKind Kind)
{
    const QFileInfo info(FullPath);
    QString found;
    if (LoadedModuleFileNames.Contains(info.fileName()))
        found = info.fileName();
    for (int version = 6; found.isEmpty() && version <= 9; ++version) {
        const QString name = info.completeBaseName() + u'.' + KindExtension(Kind, version);
        if (LoadedModuleFileNames.Contains(name))
            found = name;
    }
    if (found.isEmpty())
        return false;
    const TLXModuleRef registered = LoadedModuleFileNames.Find(found);
    const QString registeredFile = ModuleFileNameOf(registered);
    if (IsOfKind(registered, Kind) && CanonicalFolderOf(registeredFile) != CanonicalFolderOf(FullPath))
        FModuleLoadErrors.append(
            QStringLiteral("\"%1\" not loaded: \"%2\" has already been loaded.").arg(FullPath, registeredFile));
    return true;
}

void TLXModuleLoader::LoadFile(const QString &FullPath, TLXModuleFileKind Kind, bool AttemptWriteable)
{
    if (OnFileStep)
        OnFileStep(FullPath);
    if (IsDuplicate(FullPath, Kind))
        return;
    const size_t bibles = BibleModules.size();
    const size_t commentaries = CommentaryModules.size();
    const size_t books = BookModules.size();
    try {
        switch (Kind) {
        case TLXModuleFileKind::Bible: {
            auto bible = std::make_unique<TLXBibleModule>(FullPath);
            BibleModules.push_back(bible.release());
            RegisterBible(BibleModules.back());
            break;
        }
        case TLXModuleFileKind::Commentary: {
            auto commentary = std::make_unique<TLXCommentaryModule>(FullPath, AttemptWriteable);
            CommentaryModules.push_back(commentary.release());
            ValidateLastAddedCommentary();
            break;
        }
        case TLXModuleFileKind::Book: {
            auto book = std::make_unique<TLXDictionaryModule>(FullPath, AttemptWriteable);
            BookModules.push_back(book.release());
            ValidateLastAddedDictionary();
            break;
        }
        }
    } catch (const std::exception &e) {
        // The array never keeps an element that failed; a refusing validation already dropped its own.
        if (BibleModules.size() > bibles) {
            delete BibleModules[bibles];
            BibleModules.resize(bibles);
        }
        if (CommentaryModules.size() > commentaries) {
            delete CommentaryModules.back();
            CommentaryModules.resize(commentaries);
        }
        if (BookModules.size() > books) {
            delete BookModules.back();
            BookModules.resize(books);
        }
        if (dynamic_cast<const EModuleLoadRejectNoError *>(&e) || dynamic_cast<const EBibleAbbreviationConflict *>(&e))
            return;
        LogCouldNotLoad(FullPath, ExceptionText(e));
    }
}

void TLXModuleLoader::LogCouldNotLoad(const QString &FullPath, const QString &Message)
{
    // One line per problem: system error texts carry line breaks of their own.
    QString text = Message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    FModuleLoadErrors.append(QStringLiteral("\"%1\" could not be loaded: %2").arg(FullPath, text));
}

void TLXModuleLoader::AddAllModuleTitles(TLXModuleRef Module, const QString &ShortTitle, const QString &Title)
{
    // The shared list keeps equal names side by side; the main window's list keeps the first of each.
    if (LoadedModuleNames.IndexOf(ShortTitle) < 0)
        LoadedModuleNames.Add(ShortTitle, Module);
    if (LoadedModuleNames.IndexOf(Title) < 0)
        LoadedModuleNames.Add(Title, Module);
}

void TLXModuleLoader::RegisterBible(TLXBibleModule *Bible)
{
    Bible->SetBookAbbreviationOverride(BibleBooksOverride.get());
    const QString abbreviation = Bible->ShortTitle();
    if (const TLXModuleRef loaded = BibleShortTitles.Find(abbreviation)) {
        FModuleLoadErrors.append(
            QStringLiteral("\"%1\" not loaded: Module abbreviation \"%2\" conflicts with already loaded module \"%3\"")
                .arg(Bible->FileName(), abbreviation, ModuleFileNameOf(loaded)));
        delete Bible;
        BibleModules.pop_back();
        throw EBibleAbbreviationConflict(QStringLiteral("Bible module with same abbreviation already loaded"));
    }
    LoadedModuleFileNames.Add(QFileInfo(Bible->FileName()).fileName(), Bible);
    BibleShortTitles.Add(abbreviation, Bible);
    AddAllModuleTitles(Bible, abbreviation, Bible->Title());
    if (Bible->StrongsAvailable())
        AddBibleVariant(Bible, true);
    if (Bible->SupportsTSKLinking() && TSKCommentaryModule)
        AddBibleVariant(Bible, false);
}

void TLXModuleLoader::AddBibleVariant(TLXBibleModule *Root, bool StrongsVariant)
{
    const size_t before = BibleModules.size();
    try {
        auto variant = std::make_unique<TLXBibleModule>(Root->FileName());
        variant->SetRootModule(Root);
        variant->SetBookAbbreviationOverride(Root->BookAbbreviationOverride());
        if (StrongsVariant) {
            variant->SetShowStrongs(true);
            variant->SetTitle(Root->Title() + QStringLiteral(" with Strong's Links"));
            variant->SetShortTitle(Root->ShortTitle() + QStringLiteral("SL"));
        } else {
            variant->SetLinkTSK(true);
            variant->SetTitle(Root->Title() + QStringLiteral(" with TSK References"));
            variant->SetShortTitle(Root->ShortTitle() + QStringLiteral("-TSK"));
        }
        TLXBibleModule *added = variant.get();
        BibleModules.push_back(variant.release());
        if (StrongsVariant && !StrongsLinkedBible && added->ShortTitle() == QStringLiteral("KJVSL"))
            StrongsLinkedBible = added;
        if (!StrongsVariant && !ReferenceTSKBible && added->ShortTitle() == QStringLiteral("KJV-TSK"))
            ReferenceTSKBible = added;
        BibleShortTitles.Add(added->ShortTitle(), added);
        AddAllModuleTitles(added, added->ShortTitle(), added->Title());
    } catch (const std::exception &e) {
        if (BibleModules.size() > before) {
            delete BibleModules.back();
            BibleModules.resize(before);
        }
        LogCouldNotLoad(Root->FileName(), ExceptionText(e));
    }
}

void TLXModuleLoader::LogReadOnlyUserModule(const TLXDictionaryModule &Module)
{
    FModuleLoadErrors.append(QStringLiteral("\"%1\" was opened but in read-only mode. This is a user-editable module, "
                                            "but could not be opened in write mode. %2")
                                 .arg(Module.FileName(), Module.OpenWritableFailedOSError()));
}

void TLXModuleLoader::ValidateLastAddedCommentary()
{
    TLXCommentaryModule *module = CommentaryModules.back();
    const QString shortTitle = module->ShortTitle();
    if (const TLXModuleRef loaded = CommentaryShortTitles.Find(shortTitle)) {
        const QString message = QStringLiteral("Module abbreviation \"%1\" conflicts with already loaded module \"%2\"")
                                    .arg(ModuleShortTitle(loaded), ModuleFileNameOf(loaded));
        delete module;
        CommentaryModules.pop_back();
        throw EModuleLoadError(message);
    }
    if (module->IsUserEditableReadOnlyFile())
        LogReadOnlyUserModule(*module);
    if (module->InternalID() == QStringLiteral("ETSKLX"))
        TSKCommentaryModule = module;
    LoadedModuleFileNames.Add(QFileInfo(module->FileName()).fileName(), module);
    CommentaryTitles.Add(module->Title(), module);
    CommentaryShortTitles.Add(shortTitle, module);
    AddAllModuleTitles(module, shortTitle, module->Title());
}

void TLXModuleLoader::ValidateLastAddedDictionary()
{
    TLXDictionaryModule *module = BookModules.back();
    const QString shortTitle = module->ShortTitle();
    const QString id = module->InternalID();
    if (const TLXModuleRef loaded = BookShortTitles.Find(shortTitle)) {
        const QString message = QStringLiteral("Module abbreviation \"%1\" conflicts with already loaded module \"%2\"")
                                    .arg(ModuleShortTitle(loaded), ModuleFileNameOf(loaded));
        delete module;
        BookModules.pop_back();
        throw EModuleLoadError(message);
    }
    if (Dictionary1828 && (id == QStringLiteral("Q-AJ") || id == QStringLiteral("Q-KZ"))) {
        delete module;
        BookModules.pop_back();
        throw EModuleLoadRejectNoError(QStringLiteral("The one-volume edition is loaded"));
    }
    if (id == QStringLiteral("StrHeb"))
        HebrewLexicon = module;
    else if (id == QStringLiteral("StrGrk"))
        GreekLexicon = module;
    else if (id == QStringLiteral("Q1828SV"))
        Dictionary1828 = module;
    else if (id == QStringLiteral("Quo1913"))
        Dictionary1913 = module;
    else if (id == QStringLiteral("Q-AJ"))
        Dictionary1828FirstHalf = module;
    else if (id == QStringLiteral("Q-KZ"))
        Dictionary1828SecondHalf = module;
    if (module->IsUserEditableReadOnlyFile())
        LogReadOnlyUserModule(*module);
    LoadedModuleFileNames.Add(QFileInfo(module->FileName()).fileName(), module);
    BookTitles.Add(module->Title(), module);
    BookShortTitles.Add(shortTitle, module);
    AddAllModuleTitles(module, shortTitle, module->Title());
}

void TLXModuleLoader::SortCommentaryModules()
{
    SortByShortTitle(CommentaryModules);
    UserCommentaryModules.clear();
    for (TLXCommentaryModule *commentary : CommentaryModules)
        if (!commentary->IsReadOnly())
            UserCommentaryModules.push_back(commentary);
}

void TLXModuleLoader::SortBookModules()
{
    SortByShortTitle(BookModules);
}

void TLXModuleLoader::OrderBibleModules()
{
    if (BibleModules.size() >= 2)
        std::stable_sort(
            BibleModules.begin(), BibleModules.end(),
            [](const TLXBibleModule *a, const TLXBibleModule *b) { return a->ShortTitle() < b->ShortTitle(); });
    MoveBibleTo(QStringLiteral("KJV"), 0);
    if (BibleModules.size() > 2)
        MoveBibleTo(QStringLiteral("KJVSL"), 1);
    if (BibleModules.size() > 3)
        MoveBibleTo(QStringLiteral("KJV-TSK"), 2);
}

bool TLXModuleLoader::LoadAllModules(const QString &AppModulePath, const QStringList &UserFolders,
                                     const std::function<bool(const QString &Folder)> &FolderWritable)
{
    QStringList existing;
    for (const QString &folder : UserFolders)
        if (QFileInfo(folder).isDir())
            existing.append(folder);
    const auto writable = [&](const QString &folder) { return FolderWritable && FolderWritable(folder); };

    LoadCommentaries(AppModulePath, false);
    for (const QString &folder : existing)
        LoadCommentaries(folder, writable(folder));
    SortCommentaryModules();

    LoadBibles(AppModulePath);
    for (const QString &folder : existing)
        LoadBibles(folder);
    ReferenceBible = nullptr;
    for (TLXBibleModule *bible : BibleModules)
        if (bible->ShortTitle() == QStringLiteral("KJV")) {
            ReferenceBible = bible;
            break;
        }
    if (!ReferenceBible)
        return false;
    OrderBibleModules();

    LoadDictionaries(AppModulePath, false);
    for (const QString &folder : existing)
        LoadDictionaries(folder, writable(folder));
    SortBookModules();
    return true;
}

void TLXModuleLoader::FreeModules()
{
    for (TLXBibleModule *bible : BibleModules)
        delete bible;
    for (TLXCommentaryModule *commentary : CommentaryModules)
        delete commentary;
    for (TLXDictionaryModule *book : BookModules)
        delete book;
    BibleModules.clear();
    CommentaryModules.clear();
    UserCommentaryModules.clear();
    BookModules.clear();
    ReferenceBible = nullptr;
    ReferenceTSKBible = nullptr;
    StrongsLinkedBible = nullptr;
    GreekLexicon = nullptr;
    HebrewLexicon = nullptr;
    Dictionary1828 = nullptr;
    Dictionary1913 = nullptr;
    Dictionary1828FirstHalf = nullptr;
    Dictionary1828SecondHalf = nullptr;
    TSKCommentaryModule = nullptr;
    LoadedModuleNames.Clear();
    LoadedModuleFileNames.Clear();
    BibleShortTitles.Clear();
    CommentaryShortTitles.Clear();
    CommentaryTitles.Clear();
    BookShortTitles.Clear();
    BookTitles.Clear();
}

// --- pages

QString ModuleLoadErrorLogHtml(const QStringList &Errors)
{
    if (Errors.isEmpty())
        return {};
    QString html = EscapeHTMLText(Errors.join(QStringLiteral("\r\n")).trimmed());
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br><br>\r\n"));
    return QStringLiteral("<br>") + html;
}

QString ModuleLoadErrorLogCaption()
{
    return QStringLiteral("Module Load Error Log");
}

QString ModuleLoadErrorLogHeading()
{
    return QStringLiteral("These errors were logged when module files were initialized.");
}

QString InstalledModulesHtml()
{
    QString html = QStringLiteral("<br><b>Bible Modules</b><br>");
    for (const TLXBibleModule *bible : BibleModules)
        html += ModuleLine(bible->ShortTitle(), bible->Title());
    html += QStringLiteral("<br><b>Book Modules</b><br>");
    for (const TLXDictionaryModule *book : BookModules)
        html += ModuleLine(book->ShortTitle(), book->Title());
    if (BookModules.empty())
        html += QStringLiteral("(None)<br>");
    html += QStringLiteral("<br><b>Commentary Modules</b><br>");
    for (const TLXCommentaryModule *commentary : CommentaryModules)
        html += ModuleLine(commentary->ShortTitle(), commentary->Title());
    if (CommentaryModules.empty())
        html += QStringLiteral("(None)<br>");
    html += QStringLiteral("<br><b>User-Editable Modules</b><br>");
    bool anyEditable = false;
    const auto addEditable = [&](const TLXDictionaryModule *module) {
        if (module->IsReadOnly())
            return;
        html += ModuleLine(module->ShortTitle(), module->Title());
        anyEditable = true;
    };
    std::for_each(BookModules.begin(), BookModules.end(), addEditable);
    std::for_each(CommentaryModules.begin(), CommentaryModules.end(), addEditable);
    if (!anyEditable)
        html += QStringLiteral("(None)<br>");
    return html;
}

void LoadBestMatchInQuorran(const QString &Text, ILXDictViewer *BookPanel)
{
    const QString word = Text.trimmed().toLower();
    if (word.isEmpty() || !BookPanel)
        return;
    TLXDictionaryModule *dictionary = Dictionary1828;
    if (!dictionary)
        dictionary = word.at(0) > u'j' ? Dictionary1828SecondHalf : Dictionary1828FirstHalf;
    if (!dictionary)
        return;
    bool goodMatch = false;
    const int entry = dictionary->GetBestMatchingEntry(word, goodMatch);
    if (entry >= 0)
        BookPanel->SetDictAndEntry(dictionary, entry, 0, 0);
}
