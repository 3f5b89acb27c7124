// The process-wide arrays of open modules, the shared module globals, and the lookups from an object, a title or an
// abbreviation to a module.
#pragma once

#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

class TLXBibleModule;

// Any open module object: none, a Bible, or a library module (book, dictionary or commentary). Compares by identity.
class TLXModuleRef
{
public:
    TLXModuleRef() = default;
    TLXModuleRef(std::nullptr_t) {}
    TLXModuleRef(TLXBibleModule *bible) : FBible(bible) {}
    TLXModuleRef(TLXDictionaryModule *library) : FLibrary(library) {}

    TLXBibleModule *Bible() const { return FBible; }
    // A book, dictionary or commentary.
    TLXDictionaryModule *Library() const { return FLibrary; }
    // The library module when it is a commentary, else null.
    TLXCommentaryModule *Commentary() const { return dynamic_cast<TLXCommentaryModule *>(FLibrary); }
    const void *Object() const
    {
        return FBible ? static_cast<const void *>(FBible) : static_cast<const void *>(FLibrary);
    }
    bool IsNull() const { return Object() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    friend bool operator==(const TLXModuleRef &a, const TLXModuleRef &b) { return a.Object() == b.Object(); }

private:
    TLXBibleModule *FBible = nullptr;
    TLXDictionaryModule *FLibrary = nullptr;
};

using TLXBibleModuleArray = std::vector<TLXBibleModule *>;
using TLXDictionaryModuleArray = std::vector<TLXDictionaryModule *>;

// The open modules, owned by the main window, which fills and empties the arrays; readers take no lock.
extern TLXBibleModuleArray BibleModules;
extern TLXDictionaryModuleArray BookModules;
// Kept sorted by short title by the main window.
extern TLXCommentaryModuleArray CommentaryModules;
// The open commentaries that are not read-only.
extern TLXCommentaryModuleArray UserCommentaryModules;
// The open Bible whose short title is "KJV": the Bible used wherever no other is given; set at start-up.
extern TLXBibleModule *ReferenceBible;

// Set by the main window while it loads modules; null when not loaded.
// The first open Bible with cross-reference linking whose short title is "KJV-TSK".
extern TLXBibleModule *ReferenceTSKBible;
// The Strong's lexicons: entry n - 1 is number n.
extern TLXDictionaryModule *GreekLexicon;
extern TLXDictionaryModule *HebrewLexicon;
// The KJV opened a second time with Strong's links shown.
extern TLXBibleModule *StrongsLinkedBible;
extern TLXDictionaryModule *Dictionary1828;
// The older two-volume 1828 dictionary ("Q-AJ", A to J, and "Q-KZ", K to Z); null when not loaded.
extern TLXDictionaryModule *Dictionary1828FirstHalf;
extern TLXDictionaryModule *Dictionary1828SecondHalf;
extern TLXDictionaryModule *Dictionary1913;
// The cross-reference commentary, short title "ETSKLX".
extern TLXCommentaryModule *TSKCommentaryModule;

// The title and the short title of every loaded module, each with its module, sorted ignoring case.
class TLoadedModuleNames
{
public:
    // Adds name at its sorted place (equal names ignoring case are kept, the new one after them).
    void Add(const QString &name, TLXModuleRef module);
    // Drops every name of module.
    void Remove(TLXModuleRef module);
    void Clear();
    // The first name equal to name ignoring case, or -1.
    int IndexOf(const QString &name) const;
    bool Contains(const QString &name) const { return IndexOf(name) >= 0; }
    int Count() const { return static_cast<int>(FNames.size()); }
    const QString &Name(int index) const { return FNames[static_cast<size_t>(index)].Name; }
    TLXModuleRef Module(int index) const { return FNames[static_cast<size_t>(index)].Module; }

private:
    struct TItem
    {
        QString Name;
        TLXModuleRef Module;
    };
    std::vector<TItem> FNames;
};
extern TLoadedModuleNames LoadedModuleNames;

// Index in BibleModules, else CommentaryModules, else BookModules (the index does not say which); -1 in none.
int ModuleIndex(TLXModuleRef module);
// The book (commentary) whose short title equals text after both are lower-cased by the user's locale; the last of
// several; null when none.
TLXDictionaryModule *FindBookByShortTitle(const QString &text);
TLXCommentaryModule *FindCommentaryByShortTitle(const QString &text);
// The same over the Bibles, but the first of several.
TLXBibleModule *FindBibleByShortTitle(const QString &text);
// The title and short title of a Bible or library module; false with both empty for none.
bool GetModuleTitles(TLXModuleRef module, QString &title, QString &shortTitle);
QString ModuleTitle(TLXModuleRef module);
QString ModuleShortTitle(TLXModuleRef module);
// "[short title] title"; empty for none.
QString ModuleDisplayName(TLXModuleRef module);
// Whether the object is in BibleModules, BookModules or CommentaryModules.
bool IsOpenModule(TLXModuleRef module);
// The first module whose title (short title) equals the text exactly, searching Bibles, books, then commentaries;
// none for an empty text or no match.
TLXModuleRef FindModuleByTitle(const QString &title);
TLXModuleRef FindModuleByShortTitle(const QString &shortTitle);
bool AnyEditableCommentaryOpen();
bool AnyEditableBookOpen();
bool AnyEditableModuleOpen();
// Short titles of the open Bibles, books, then commentaries whose file lies directly in folder (given with its
// trailing "/", compared with its letter case), each followed by a blank, the whole trimmed.
QString ModulesInFolder(const QString &folder);
// Whether the Bible's root module is ReferenceBible.
bool BibleIsKJV(const TLXBibleModule *bible);
// Whether the file name without folder and extension is "tsk" in any case; the full-map callback of library modules.
bool IsTSKModuleFileName(const QString &fileName);
