// The arrays of open modules and their lookups.
#include "library/LXModules.h"

#include "engine/bible/LX5Bible.h"
#include "platform/Collation.h"
#include "platform/SysUtils.h"

#include <QFileInfo>

#include <algorithm>

// Holds the open modules in process-wide arrays and finds them by walking those arrays, so array
// order decides which of several equal titles wins. Lookups across the kinds return a
// TLXModuleRef, which puts Bibles and library modules behind one type compared by address.
// LoadedModuleNames is a separate index by name: Add keeps the collation order on which the binary
// search in IndexOf relies. No function here keeps that index in step with the arrays, so code
// that opens or closes a module has to update both.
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
TLXDictionaryModule *Dictionary1828FirstHalf = nullptr;
TLXDictionaryModule *Dictionary1828SecondHalf = nullptr;
TLXDictionaryModule *Dictionary1913 = nullptr;
TLXCommentaryModule *TSKCommentaryModule = nullptr;
TLoadedModuleNames LoadedModuleNames;

// Only the cross-reference commentary is mapped whole: it is read in many small pieces.
TResourceModuleFullMapCallback ResourceModuleFullMapCallback = IsTSKModuleFileName;

namespace {

// Compares plain addresses. A commentary referred to through its TLXDictionaryModule base is found
// only as long as that base lies at the very start of the object.
template <typename TArray> int IndexIn(const TArray &array, const void *object)
{
    for (size_t i = 0; i < array.size(); ++i)
        if (static_cast<const void *>(array[i]) == object)
            return static_cast<int>(i);
    return -1;
}

// The last module of the array whose short title matches text after lower-casing by the user's locale.
template <typename TModule> TModule *LastByShortTitle(const std::vector<TModule *> &array, const QString &text)
{
    const QString wanted = AnsiLowerCase(text);
    for (auto it = array.rbegin(); it != array.rend(); ++it)
        if (AnsiLowerCase((*it)->ShortTitle()) == wanted)
            return *it;
    return nullptr;
}

// The first of Bibles, books, commentaries for which matches holds.
template <typename TMatches> TLXModuleRef FirstModule(TMatches matches)
{
    for (TLXBibleModule *bible : BibleModules)
        if (matches(bible->Title(), bible->ShortTitle()))
            return bible;
    for (TLXDictionaryModule *book : BookModules)
        if (matches(book->Title(), book->ShortTitle()))
            return book;
    // A commentary is stored in the result as a library module; TLXModuleRef::Commentary() gets
    // the derived type back with a dynamic_cast.
    for (TLXCommentaryModule *commentary : CommentaryModules)
        if (matches(commentary->Title(), commentary->ShortTitle()))
            return commentary;
    return {};
}

template <typename TModule> bool AnyEditable(const std::vector<TModule *> &array)
{
    return std::any_of(array.begin(), array.end(), [](const TModule *m) { return !m->IsReadOnly(); });
}

// Keeps the trailing slash: "/books/a.x" gives "/books/". A name without a slash gives an empty
// folder, because lastIndexOf returns -1.
QString FolderOf(const QString &fileName)
{
    return fileName.left(fileName.lastIndexOf(u'/') + 1);
}

} // namespace

void TLoadedModuleNames::Add(const QString &name, TLXModuleRef module)
{
    // upper_bound places a new name behind its equals, so when two modules share a name IndexOf
    // keeps answering with the one added first. The comparison must stay the same as in IndexOf,
    // or the binary search misses names.
    const auto at = std::upper_bound(FNames.begin(), FNames.end(), name, [](const QString &key, const TItem &item) {
        return CollationCompareIgnoreCase(key, item.Name) < 0;
    });
    FNames.insert(at, {name, module});
}

void TLoadedModuleNames::Remove(TLXModuleRef module)
{
    // Erasing keeps the order of the remaining names, so no new sort is needed, but indexes
    // obtained earlier no longer fit.
    std::erase_if(FNames, [&](const TItem &item) { return item.Module == module; });
}

void TLoadedModuleNames::Clear()
{
    FNames.clear();
}

int TLoadedModuleNames::IndexOf(const QString &name) const
{
    const auto at = std::lower_bound(FNames.begin(), FNames.end(), name, [](const TItem &item, const QString &key) {
        return CollationCompareIgnoreCase(item.Name, key) < 0;
    });
    // lower_bound stops at the first name that is not less than the wanted one, which may be a
    // greater one, hence the second comparison.
    if (at == FNames.end() || CollationCompareIgnoreCase(at->Name, name) != 0)
        return -1;
    return static_cast<int>(at - FNames.begin());
}

int ModuleIndex(TLXModuleRef module)
{
    if (module.IsNull())
        return -1;
    // All three searches run before the loop starts; the order of the list decides which index is
    // returned.
    for (const int index : {IndexIn(BibleModules, module.Object()), IndexIn(CommentaryModules, module.Object()),
                            IndexIn(BookModules, module.Object())})
        if (index >= 0)
            return index;
    return -1;
}

TLXDictionaryModule *FindBookByShortTitle(const QString &text)
{
    return LastByShortTitle(BookModules, text);
}

TLXCommentaryModule *FindCommentaryByShortTitle(const QString &text)
{
    return LastByShortTitle(CommentaryModules, text);
}

TLXBibleModule *FindBibleByShortTitle(const QString &text)
{
    const QString wanted = AnsiLowerCase(text);
    for (TLXBibleModule *bible : BibleModules)
        if (AnsiLowerCase(bible->ShortTitle()) == wanted)
            return bible;
    return nullptr;
}

bool GetModuleTitles(TLXModuleRef module, QString &title, QString &shortTitle)
{
    if (const TLXBibleModule *bible = module.Bible()) {
        title = bible->Title();
        shortTitle = bible->ShortTitle();
        return true;
    }
    // Commentaries take this branch too, since they are library modules.
    if (const TLXDictionaryModule *library = module.Library()) {
        title = library->Title();
        shortTitle = library->ShortTitle();
        return true;
    }
    // ModuleTitle and ModuleShortTitle ignore the result and rely on both strings being empty
    // here.
    title.clear();
    shortTitle.clear();
    return false;
}

QString ModuleTitle(TLXModuleRef module)
{
    QString title, shortTitle;
    GetModuleTitles(module, title, shortTitle);
    return title;
}

QString ModuleShortTitle(TLXModuleRef module)
{
    QString title, shortTitle;
    GetModuleTitles(module, title, shortTitle);
    return shortTitle;
}

QString ModuleDisplayName(TLXModuleRef module)
{
    QString title, shortTitle;
    if (!GetModuleTitles(module, title, shortTitle))
        return {};
    // Both values go into one arg call, which fills the places in a single pass; with two chained
    // calls a "%2" inside a short title would be replaced as well.
    return QStringLiteral("[%1] %2").arg(shortTitle, title);
}

bool IsOpenModule(TLXModuleRef module)
{
    if (module.IsNull())
        return false;
    // The object is only compared by address, not read.
    return IndexIn(BibleModules, module.Object()) >= 0 || IndexIn(BookModules, module.Object()) >= 0 ||
           IndexIn(CommentaryModules, module.Object()) >= 0;
}

TLXModuleRef FindModuleByTitle(const QString &title)
{
    // Without this test an empty text would match a module that has an empty title.
    if (title.isEmpty())
        return {};
    return FirstModule([&](const QString &moduleTitle, const QString &) { return moduleTitle == title; });
}

TLXModuleRef FindModuleByShortTitle(const QString &shortTitle)
{
    if (shortTitle.isEmpty())
        return {};
    return FirstModule(
        [&](const QString &, const QString &moduleShortTitle) { return moduleShortTitle == shortTitle; });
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

QString ModulesInFolder(const QString &folder)
{
    QString names;
    auto add = [&](const QString &fileName, const QString &shortTitle) {
        // Letter case counts: folders whose names differ only in case are two folders.
        if (FolderOf(fileName) == folder)
            names += shortTitle + u' ';
    };
    for (const TLXBibleModule *bible : BibleModules)
        add(bible->FileName(), bible->ShortTitle());
    for (const TLXDictionaryModule *book : BookModules)
        add(book->FileName(), book->ShortTitle());
    for (const TLXCommentaryModule *commentary : CommentaryModules)
        add(commentary->FileName(), commentary->ShortTitle());
    return TrimRight(names);
}

bool BibleIsKJV(const TLXBibleModule *bible)
{
    // The test of ReferenceBible matters before it is set: a null root module would otherwise
    // equal the null reference and the Bible would count as the KJV.
    return bible && ReferenceBible && bible->RootModule() == ReferenceBible;
}

bool IsTSKModuleFileName(const QString &fileName)
{
    // completeBaseName cuts at the last dot only: "TSK.x" matches, "tsk.old.x" does not.
    return QFileInfo(fileName).completeBaseName().toLower() == u"tsk";
}
