// The arrays of open modules and their lookups.
#include "library/LXModules.h"

#include "engine/bible/LX5Bible.h"
#include "platform/Collation.h"
#include "platform/SysUtils.h"

#include <QFileInfo>

#include <algorithm>

TLXBibleModuleArray BibleModules;
TLXDictionaryModuleArray BookModules;
TLXCommentaryModuleArray CommentaryModules;
TLXCommentaryModuleArray UserCommentaryModules;
TLXBibleModule *ReferenceBible = nullptr;
TLXBibleModule *ReferenceTSKBible = nullptr;
TLXDictionaryModule *GreekLexicon = nullptr;
TLXDictionaryModule *HebrewLexicon = nullptr;
TLXBibleModule *StrongsLinkedBible = nullptr;
TLXDictionaryModule *Dictionary1828 = nullptr;
TLXDictionaryModule *Dictionary1913 = nullptr;
TLXCommentaryModule *TSKCommentaryModule = nullptr;
TLoadedModuleNames LoadedModuleNames;

// Only the cross-reference commentary is mapped whole: it is read in many small pieces.
TResourceModuleFullMapCallback ResourceModuleFullMapCallback = IsTSKModuleFileName;

namespace {

template <typename TArray> int IndexIn(const TArray &Array, const void *Object)
{
    for (size_t i = 0; i < Array.size(); ++i)
        if (static_cast<const void *>(Array[i]) == Object)
            return static_cast<int>(i);
    return -1;
}

// The last module of the array whose short title matches Text after lower-casing by the user's locale.
template <typename TModule> TModule *LastByShortTitle(const std::vector<TModule *> &Array, const QString &Text)
{
    const QString wanted = AnsiLowerCase(Text);
    for (auto it = Array.rbegin(); it != Array.rend(); ++it)
        if (AnsiLowerCase((*it)->ShortTitle()) == wanted)
            return *it;
    return nullptr;
}

// The first of Bibles, books, commentaries for which Matches holds.
template <typename TMatches> TLXModuleRef FirstModule(TMatches Matches)
{
    for (TLXBibleModule *bible : BibleModules)
        if (Matches(bible->Title(), bible->ShortTitle()))
            return bible;
    for (TLXDictionaryModule *book : BookModules)
        if (Matches(book->Title(), book->ShortTitle()))
            return book;
    for (TLXCommentaryModule *commentary : CommentaryModules)
        if (Matches(commentary->Title(), commentary->ShortTitle()))
            return commentary;
    return {};
}

template <typename TModule> bool AnyEditable(const std::vector<TModule *> &Array)
{
    return std::any_of(Array.begin(), Array.end(), [](const TModule *m) { return !m->IsReadOnly(); });
}

QString FolderOf(const QString &FileName)
{
    return FileName.left(FileName.lastIndexOf(u'/') + 1);
}

} // namespace

void TLoadedModuleNames::Add(const QString &Name, TLXModuleRef Module)
{
    const auto at = std::upper_bound(FNames.begin(), FNames.end(), Name, [](const QString &name, const TItem &item) {
        return CollationCompareIgnoreCase(name, item.Name) < 0;
    });
    FNames.insert(at, {Name, Module});
}

void TLoadedModuleNames::Remove(TLXModuleRef Module)
{
    std::erase_if(FNames, [&](const TItem &item) { return item.Module == Module; });
}

void TLoadedModuleNames::Clear()
{
    FNames.clear();
}

int TLoadedModuleNames::IndexOf(const QString &Name) const
{
    const auto at = std::lower_bound(FNames.begin(), FNames.end(), Name, [](const TItem &item, const QString &name) {
        return CollationCompareIgnoreCase(item.Name, name) < 0;
    });
    if (at == FNames.end() || CollationCompareIgnoreCase(at->Name, Name) != 0)
        return -1;
    return static_cast<int>(at - FNames.begin());
}

int ModuleIndex(TLXModuleRef Module)
{
    if (Module.IsNull())
        return -1;
    for (const int index : {IndexIn(BibleModules, Module.Object()), IndexIn(CommentaryModules, Module.Object()),
                            IndexIn(BookModules, Module.Object())})
        if (index >= 0)
            return index;
    return -1;
}

TLXDictionaryModule *FindBookByShortTitle(const QString &Text)
{
    return LastByShortTitle(BookModules, Text);
}

TLXCommentaryModule *FindCommentaryByShortTitle(const QString &Text)
{
    return LastByShortTitle(CommentaryModules, Text);
}

TLXBibleModule *FindBibleByShortTitle(const QString &Text)
{
    const QString wanted = AnsiLowerCase(Text);
    for (TLXBibleModule *bible : BibleModules)
        if (AnsiLowerCase(bible->ShortTitle()) == wanted)
            return bible;
    return nullptr;
}

bool GetModuleTitles(TLXModuleRef Module, QString &Title, QString &ShortTitle)
{
    if (const TLXBibleModule *bible = Module.Bible()) {
        Title = bible->Title();
        ShortTitle = bible->ShortTitle();
        return true;
    }
    if (const TLXDictionaryModule *library = Module.Library()) {
        Title = library->Title();
        ShortTitle = library->ShortTitle();
        return true;
    }
    Title.clear();
    ShortTitle.clear();
    return false;
}

QString ModuleTitle(TLXModuleRef Module)
{
    QString title, shortTitle;
    GetModuleTitles(Module, title, shortTitle);
    return title;
}

QString ModuleShortTitle(TLXModuleRef Module)
{
    QString title, shortTitle;
    GetModuleTitles(Module, title, shortTitle);
    return shortTitle;
}

QString ModuleDisplayName(TLXModuleRef Module)
{
    QString title, shortTitle;
    if (!GetModuleTitles(Module, title, shortTitle))
        return {};
    return QStringLiteral("[%1] %2").arg(shortTitle, title);
}

bool IsOpenModule(TLXModuleRef Module)
{
    if (Module.IsNull())
        return false;
    return IndexIn(BibleModules, Module.Object()) >= 0 || IndexIn(BookModules, Module.Object()) >= 0 ||
           IndexIn(CommentaryModules, Module.Object()) >= 0;
}

TLXModuleRef FindModuleByTitle(const QString &Title)
{
    if (Title.isEmpty())
        return {};
    return FirstModule([&](const QString &title, const QString &) { return title == Title; });
}

TLXModuleRef FindModuleByShortTitle(const QString &ShortTitle)
{
    if (ShortTitle.isEmpty())
        return {};
    return FirstModule([&](const QString &, const QString &shortTitle) { return shortTitle == ShortTitle; });
}

bool AnyEditableCommentaryOpen()
{
    return AnyEditable(CommentaryModules);
}

bool AnyEditableBookOpen()
{
    return AnyEditable(BookModules);
}

bool AnyEditableModuleOpen()
{
    return AnyEditableBookOpen() || AnyEditableCommentaryOpen();
}

QString ModulesInFolder(const QString &Folder)
{
    QString names;
    auto add = [&](const QString &FileName, const QString &ShortTitle) {
        if (AnsiSameText(FolderOf(FileName), Folder))
            names += ShortTitle + u' ';
    };
    for (const TLXBibleModule *bible : BibleModules)
        add(bible->FileName(), bible->ShortTitle());
    for (const TLXDictionaryModule *book : BookModules)
        add(book->FileName(), book->ShortTitle());
    for (const TLXCommentaryModule *commentary : CommentaryModules)
        add(commentary->FileName(), commentary->ShortTitle());
    return TrimRight(names);
}

bool BibleIsKJV(const TLXBibleModule *Bible)
{
    return Bible && ReferenceBible && Bible->RootModule() == ReferenceBible;
}

bool IsTSKModuleFileName(const QString &FileName)
{
    return QFileInfo(FileName).completeBaseName().toLower() == u"tsk";
}
