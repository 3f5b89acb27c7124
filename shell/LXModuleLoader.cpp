// Module loading: folder scans, duplicate and abbreviation checks, Bible variants, well-known modules and the log.
#include "shell/LXModuleLoader.h"

#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "platform/LXErrorReport.h"
#include "render/text/LXHtmlText.h"
#include "settings/LXSettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

// The conflict of two Bibles' abbreviations: its own log line is already written.
LX_DECLARE_EXCEPTION(EBibleAbbreviationConflict, EModuleLoadError);

QString KindExtension(TLXModuleFileKind kind, int version)
{
    switch (kind) {
    case TLXModuleFileKind::Bible:
        return QStringLiteral("lx%1bible").arg(version);
    case TLXModuleFileKind::Commentary:
        return QStringLiteral("lx%1cmty").arg(version);
    case TLXModuleFileKind::Book:
        break;
    }
    return QStringLiteral("lx%1book").arg(version);
}

QString WithSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// The files of the folder with the extension (any letter case), in name order; folders are never listed.
QStringList FilesWithExtension(const QString &folder, const QString &extension)
{
    const QDir dir(folder);
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &info : entries)
        if (info.suffix().compare(extension, Qt::CaseInsensitive) == 0)
            names.append(info.fileName());
    std::sort(names.begin(), names.end());
    for (QString &name : names)
        name = WithSlash(folder) + name;
    return names;
}

QString CanonicalFolderOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return canonical.isEmpty() ? info.absolutePath() : canonical;
}

QString ExceptionText(const std::exception &e)
{
    if (const auto *lx = dynamic_cast<const Exception *>(&e))
        return lx->Message();
    return QString::fromLocal8Bit(e.what());
}

bool IsOfKind(TLXModuleRef module, TLXModuleFileKind kind)
{
    switch (kind) {
    case TLXModuleFileKind::Bible:
        return module.Bible() != nullptr;
    case TLXModuleFileKind::Commentary:
        return module.Commentary() != nullptr;
    case TLXModuleFileKind::Book:
        break;
    }
    return module.Library() != nullptr && module.Commentary() == nullptr;
}

QString ModuleFileNameOf(TLXModuleRef module)
{
    if (module.Bible())
        return module.Bible()->FileName();
    if (module.Library())
        return module.Library()->FileName();
    return {};
}

template <typename TModule> void SortByShortTitle(std::vector<TModule *> &array)
{
    std::stable_sort(array.begin(), array.end(), [](const TModule *a, const TModule *b) {
        return QString::compare(a->ShortTitle(), b->ShortTitle(), Qt::CaseInsensitive) < 0;
    });
}

// Moves the Bible with the abbreviation to place, shifting those before it one place back.
void MoveBibleTo(const QString &abbreviation, size_t place)
{
    const auto it = std::find_if(BibleModules.begin(), BibleModules.end(),
                                 [&](const TLXBibleModule *b) { return b->ShortTitle() == abbreviation; });
    if (it == BibleModules.end() || place >= BibleModules.size())
        return;
    const auto from = static_cast<size_t>(it - BibleModules.begin());
    if (from > place)
        std::rotate(BibleModules.begin() + static_cast<std::ptrdiff_t>(place),
                    BibleModules.begin() + static_cast<std::ptrdiff_t>(from),
                    BibleModules.begin() + static_cast<std::ptrdiff_t>(from) + 1);
}

QString ModuleLine(const QString &shortTitle, const QString &title)
{
    return QStringLiteral("[%1] %2<br>").arg(EscapeHTMLText(shortTitle), EscapeHTMLText(title));
}

} // namespace

// --- TLXModuleTextMap

bool TLXModuleTextMap::Add(const QString &text, TLXModuleRef module)
{
    return FItems.emplace(text, module).second;
}

bool TLXModuleTextMap::Remove(const QString &text, TLXModuleRef module)
{
    const auto it = FItems.find(text);
    if (it == FItems.end() || !(it->second == module))
        return false;
    FItems.erase(it);
    return true;
}

TLXModuleRef TLXModuleTextMap::Find(const QString &text) const
{
    const auto it = FItems.find(text);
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

void TLXModuleLoader::LoadBibles(const QString &path)
{
    LoadKind(path, TLXModuleFileKind::Bible, false);
}

void TLXModuleLoader::LoadCommentaries(const QString &path, bool attemptWriteable)
{
    LoadKind(path, TLXModuleFileKind::Commentary, attemptWriteable);
}

void TLXModuleLoader::LoadDictionaries(const QString &path, bool attemptWriteable)
{
    LoadKind(path, TLXModuleFileKind::Book, attemptWriteable);
}

void TLXModuleLoader::LoadKind(const QString &path, TLXModuleFileKind kind, bool attemptWriteable)
{
    for (int version = 9; version >= 5; --version)
        for (const QString &file : FilesWithExtension(path, KindExtension(kind, version)))
            LoadFile(file, kind, attemptWriteable);
}

bool TLXModuleLoader::IsDuplicate(const QString &fullPath, TLXModuleFileKind kind)
{
    const QFileInfo info(fullPath);
    QString found;
    if (LoadedModuleFileNames.Contains(info.fileName()))
        found = info.fileName();
    for (int version = 6; found.isEmpty() && version <= 9; ++version) {
        const QString name = info.completeBaseName() + u'.' + KindExtension(kind, version);
        if (LoadedModuleFileNames.Contains(name))
            found = name;
    }
    if (found.isEmpty())
        return false;
    const TLXModuleRef registered = LoadedModuleFileNames.Find(found);
    const QString registeredFile = ModuleFileNameOf(registered);
    if (IsOfKind(registered, kind) && CanonicalFolderOf(registeredFile) != CanonicalFolderOf(fullPath))
        FModuleLoadErrors.append(
            QStringLiteral("\"%1\" not loaded: \"%2\" has already been loaded.").arg(fullPath, registeredFile));
    return true;
}

void TLXModuleLoader::LoadFile(const QString &fullPath, TLXModuleFileKind kind, bool attemptWriteable)
{
    if (OnFileStep)
        OnFileStep(fullPath);
    if (IsDuplicate(fullPath, kind))
        return;
    const size_t bibles = BibleModules.size();
    const size_t commentaries = CommentaryModules.size();
    const size_t books = BookModules.size();
    try {
        switch (kind) {
        case TLXModuleFileKind::Bible: {
            auto bible = std::make_unique<TLXBibleModule>(fullPath);
            BibleModules.push_back(bible.release());
            RegisterBible(BibleModules.back());
            break;
        }
        case TLXModuleFileKind::Commentary: {
            auto commentary = std::make_unique<TLXCommentaryModule>(fullPath, attemptWriteable);
            CommentaryModules.push_back(commentary.release());
            ValidateLastAddedCommentary();
            break;
        }
        case TLXModuleFileKind::Book: {
            auto book = std::make_unique<TLXDictionaryModule>(fullPath, attemptWriteable);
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
        FNotLoaded[size_t(kind)].append(fullPath);
        LogCouldNotLoad(fullPath, ExceptionText(e));
    }
}

void TLXModuleLoader::LogCouldNotLoad(const QString &fullPath, const QString &message)
{
    // The line names the file first: a reader's message that ends with it says it once more.
    QString text = WithoutFileName(message, fullPath);
    if (text != message && !text.endsWith(u'.'))
        text += u'.';
    // One line per problem: system error texts carry line breaks of their own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    FModuleLoadErrors.append(QStringLiteral("\"%1\" could not be loaded: %2").arg(fullPath, text));
}

void TLXModuleLoader::AddAllModuleTitles(TLXModuleRef module, const QString &shortTitle, const QString &title)
{
    // The shared list keeps equal names side by side; the main window's list keeps the first of each.
    if (LoadedModuleNames.IndexOf(shortTitle) < 0)
        LoadedModuleNames.Add(shortTitle, module);
    if (LoadedModuleNames.IndexOf(title) < 0)
        LoadedModuleNames.Add(title, module);
}

void TLXModuleLoader::RegisterBible(TLXBibleModule *bible)
{
    bible->SetBookAbbreviationOverride(BibleBooksOverride.get());
    const QString abbreviation = bible->ShortTitle();
    if (const TLXModuleRef loaded = BibleShortTitles.Find(abbreviation)) {
        FModuleLoadErrors.append(
            QStringLiteral("\"%1\" not loaded: Module abbreviation \"%2\" conflicts with already loaded module \"%3\"")
                .arg(bible->FileName(), abbreviation, ModuleFileNameOf(loaded)));
        delete bible;
        BibleModules.pop_back();
        throw EBibleAbbreviationConflict(QStringLiteral("Bible module with same abbreviation already loaded"));
    }
    LoadedModuleFileNames.Add(QFileInfo(bible->FileName()).fileName(), bible);
    BibleShortTitles.Add(abbreviation, bible);
    AddAllModuleTitles(bible, abbreviation, bible->Title());
    if (bible->StrongsAvailable())
        AddBibleVariant(bible, true);
    if (bible->SupportsTSKLinking() && TSKCommentaryModule)
        AddBibleVariant(bible, false);
}

void TLXModuleLoader::AddBibleVariant(TLXBibleModule *root, bool strongsVariant)
{
    const size_t before = BibleModules.size();
    try {
        auto variant = std::make_unique<TLXBibleModule>(root->FileName());
        variant->SetRootModule(root);
        variant->SetBookAbbreviationOverride(root->BookAbbreviationOverride());
        if (strongsVariant) {
            variant->SetShowStrongs(true);
            variant->SetTitle(root->Title() + QStringLiteral(" with Strong's Links"));
            variant->SetShortTitle(root->ShortTitle() + QStringLiteral("SL"));
        } else {
            variant->SetLinkTSK(true);
            variant->SetTitle(root->Title() + QStringLiteral(" with TSK References"));
            variant->SetShortTitle(root->ShortTitle() + QStringLiteral("-TSK"));
        }
        TLXBibleModule *added = variant.get();
        BibleModules.push_back(variant.release());
        if (strongsVariant && !StrongsLinkedBible && added->ShortTitle() == QStringLiteral("KJVSL"))
            StrongsLinkedBible = added;
        if (!strongsVariant && !ReferenceTSKBible && added->ShortTitle() == QStringLiteral("KJV-TSK"))
            ReferenceTSKBible = added;
        BibleShortTitles.Add(added->ShortTitle(), added);
        AddAllModuleTitles(added, added->ShortTitle(), added->Title());
    } catch (const std::exception &e) {
        if (BibleModules.size() > before) {
            delete BibleModules.back();
            BibleModules.resize(before);
        }
        LogCouldNotLoad(root->FileName(), ExceptionText(e));
    }
}

void TLXModuleLoader::LogReadOnlyUserModule(const TLXDictionaryModule &module)
{
    FModuleLoadErrors.append(QStringLiteral("\"%1\" was opened but in read-only mode. This is a user-editable module, "
                                            "but could not be opened in write mode. %2")
                                 .arg(module.FileName(), module.OpenWritableFailedOSError()));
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

bool TLXModuleLoader::LoadAllModules(const QString &appModulePath, const QStringList &userFolders,
                                     const std::function<bool(const QString &folder)> &folderWritable)
{
    QStringList existing;
    for (const QString &folder : userFolders)
        if (QFileInfo(folder).isDir())
            existing.append(folder);
    const auto writable = [&](const QString &folder) { return folderWritable && folderWritable(folder); };

    LoadCommentaries(appModulePath, false);
    for (const QString &folder : existing)
        LoadCommentaries(folder, writable(folder));
    SortCommentaryModules();

    LoadBibles(appModulePath);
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

    LoadDictionaries(appModulePath, false);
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

QString ModuleLoadErrorLogHtml(const QStringList &errors)
{
    if (errors.isEmpty())
        return {};
    QString html = EscapeHTMLText(errors.join(QStringLiteral("\r\n")).trimmed());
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

void LoadBestMatchInQuorran(const QString &text, ILXDictViewer *bookPanel)
{
    const QString word = text.trimmed().toLower();
    if (word.isEmpty() || !bookPanel)
        return;
    TLXDictionaryModule *dictionary = Dictionary1828;
    if (!dictionary)
        dictionary = word.at(0) > u'j' ? Dictionary1828SecondHalf : Dictionary1828FirstHalf;
    if (!dictionary)
        return;
    bool goodMatch = false;
    const int entry = dictionary->GetBestMatchingEntry(word, goodMatch);
    if (entry >= 0)
        bookPanel->SetDictAndEntry(dictionary, entry, 0, 0);
}
