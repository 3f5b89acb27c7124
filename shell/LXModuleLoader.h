// Opening the module files of the program and user folders into the open-module arrays, the lookup lists by file
// name and title, the well-known modules, and the load-error log with its two information pages.
#pragma once

#include "library/LXModules.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>

class ILXDictViewer;

// Texts mapped to modules, sorted and compared without regard to letter case; a second entry with a text already
// present is ignored.
class TLXModuleTextMap
{
public:
    // False (nothing changed) when the text is present.
    bool Add(const QString &text, TLXModuleRef module);
    bool Contains(const QString &text) const { return FItems.count(text) != 0; }
    // Drops the text when it belongs to module; False (nothing changed) otherwise.
    bool Remove(const QString &text, TLXModuleRef module);
    // None when absent.
    TLXModuleRef Find(const QString &text) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    QStringList Texts() const;

private:
    struct TLess
    {
        bool operator()(const QString &a, const QString &b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };
    std::map<QString, TLXModuleRef, TLess> FItems;
};

// The kinds of module file a folder is scanned for.
enum class TLXModuleFileKind { Bible, Commentary, Book };

// Owns every module it opens: the destructor (or FreeModules) frees them, empties the arrays and clears the
// well-known globals. One loader exists at a time; main thread only.
class TLXModuleLoader
{
public:
    TLXModuleLoader();
    ~TLXModuleLoader();
    TLXModuleLoader(const TLXModuleLoader &) = delete;
    TLXModuleLoader &operator=(const TLXModuleLoader &) = delete;

    // Called before each file is looked at with its full path, so a start-up window can stay responsive.
    std::function<void(const QString &fileName)> OnFileStep;

    // path is a folder (a trailing "/" is optional). Files load in name order, newest format first; extensions are
    // matched without regard to case; sub-folders named like modules are skipped. A folder that cannot be listed
    // yields no files. attemptWriteable opens user modules for writing.
    void LoadBibles(const QString &path);
    void LoadCommentaries(const QString &path, bool attemptWriteable);
    void LoadDictionaries(const QString &path, bool attemptWriteable);

    // Registers the module just appended to CommentaryModules (BookModules). Raise EModuleLoadError (refused, with
    // the message for the log) or EModuleLoadRejectNoError (skipped silently); a refused module is freed and its
    // element removed.
    void ValidateLastAddedCommentary();
    void ValidateLastAddedDictionary();

    // Start-up order over the program folder and the user folders that exist: commentaries (sorted by short title,
    // then the writable ones listed in UserCommentaryModules), Bibles (then ReferenceBible: the first "KJV" in load
    // order), then books (sorted by short title); Bibles sorted by abbreviation with "KJV", "KJVSL" and "KJV-TSK"
    // moved to the front. User folders are opened for writing when folderWritable says so. False when no "KJV"
    // Bible was loaded (books are then not loaded).
    bool LoadAllModules(const QString &appModulePath, const QStringList &userFolders,
                        const std::function<bool(const QString &folder)> &folderWritable);
    static void SortCommentaryModules();
    static void SortBookModules();
    static void OrderBibleModules();

    // Frees every module, empties the arrays, lists and globals (the log stays).
    void FreeModules();

    // The lookup lists; AllModuleTitles is the global LoadedModuleNames.
    TLXModuleTextMap LoadedModuleFileNames;
    TLXModuleTextMap BibleShortTitles;
    TLXModuleTextMap CommentaryShortTitles;
    TLXModuleTextMap CommentaryTitles;
    TLXModuleTextMap BookShortTitles;
    TLXModuleTextMap BookTitles;

    // One line per problem, in the order found.
    QStringList &ModuleLoadErrors() { return FModuleLoadErrors; }
    const QStringList &ModuleLoadErrors() const { return FModuleLoadErrors; }
    bool HasModuleLoadErrors() const { return !FModuleLoadErrors.isEmpty(); }
    // The files of the kind that could not be loaded (their line is in the log), in the order met.
    const QStringList &NotLoadedFiles(TLXModuleFileKind kind) const { return FNotLoaded[size_t(kind)]; }

private:
    void LoadKind(const QString &path, TLXModuleFileKind kind, bool attemptWriteable);
    void LoadFile(const QString &fullPath, TLXModuleFileKind kind, bool attemptWriteable);
    bool IsDuplicate(const QString &fullPath, TLXModuleFileKind kind);
    void RegisterBible(TLXBibleModule *bible);
    void AddBibleVariant(TLXBibleModule *root, bool strongsVariant);
    void AddAllModuleTitles(TLXModuleRef module, const QString &shortTitle, const QString &title);
    void LogReadOnlyUserModule(const TLXDictionaryModule &module);
    void LogCouldNotLoad(const QString &fullPath, const QString &message);

    QStringList FModuleLoadErrors;
    std::array<QStringList, 3> FNotLoaded;
};

// The error log as the information window shows it: every text escaped ("&", "<", ">", quotes), lines separated by
// "<br><br>" and a leading "<br>"; empty for an empty log.
QString ModuleLoadErrorLogHtml(const QStringList &errors);
// The caption and heading of the log's information window.
QString ModuleLoadErrorLogCaption();
QString ModuleLoadErrorLogHeading();
// The "Installed Modules" page: Bibles (with their variants) in array order, books, commentaries and the editable
// user modules, every title escaped.
QString InstalledModulesHtml();

// The 1828 dictionary entry that best matches the word, shown in the book panel without highlight: the one-volume
// edition, else the half the word's first letter belongs to. Nothing for an empty word, no dictionary or no match.
void LoadBestMatchInQuorran(const QString &text, ILXDictViewer *bookPanel);
