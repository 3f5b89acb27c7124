// Module sets: named lists of module titles, where "?BIBLES", "?BOOKS" and "?COMMENTARIES" stand for every module of a
// kind, each identified by a GUID; and the collection of all sets, stored in the section "Reference Sets".
#pragma once

#include "library/LXModules.h"
#include "platform/Exception.h"
#include "platform/LXSortedStringList.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <utility>
#include <vector>

class TRzRegIniFile;
class TSearchResultStore;

// "A set with the name ... already exists.", "Name already exists in collection" and "Unknown ResourceModule class.".
LX_DECLARE_EXCEPTION(EReferenceSetError, Exception);

// Main thread only.
class TLXReferenceSet
{
public:
    static const QString AllBiblesMarker;
    static const QString AllBooksMarker;
    static const QString AllCommentariesMarker;

    // An empty set with a new GUID.
    TLXReferenceSet();

    void Clear() { FReferenceList.Clear(); }
    // Adds a title as it is; nothing when it is listed already in any letter case.
    void Add(const QString &title) { FReferenceList.Add(title); }
    bool TitleExists(const QString &title) const { return FReferenceList.Contains(title); }
    void RemoveIfSpecified(const QString &title) { FReferenceList.Remove(title); }
    // Replaces oldTitle when it is listed.
    void Rename(const QString &oldTitle, const QString &newTitle);

    // The marker of the kind is listed.
    bool AllBibles() const { return TitleExists(AllBiblesMarker); }
    bool AllBooks() const { return TitleExists(AllBooksMarker); }
    bool AllCommentaries() const { return TitleExists(AllCommentariesMarker); }
    void SetAllBibles(bool value) { SetMarker(AllBiblesMarker, value); }
    void SetAllBooks(bool value) { SetMarker(AllBooksMarker, value); }
    void SetAllCommentaries(bool value) { SetMarker(AllCommentariesMarker, value); }
    bool Empty() const { return FReferenceList.IsEmpty(); }
    const QUuid &Guid() const { return FGuid; }
    // The GUID of the set this one was last assigned from (not stored).
    const QUuid &CopiedFromGuid() const { return FCopiedFromGuid; }
    // The titles and markers, sorted.
    const TLXSortedStringList &ReferenceList() const { return FReferenceList; }

    // A Bible is in the set with the all-Bibles marker or its title listed; a commentary with the all-commentaries
    // marker or its title; any other book with the all-books marker or its title. Titles compare ignoring case.
    // Raises EReferenceSetError "Unknown ResourceModule class." for no module.
    bool ModuleInSet(TLXModuleRef resourceModule) const;
    // Adds the module's title when it is not in the set yet.
    void AddModule(TLXModuleRef resourceModule);
    // Takes the module out of the set: a marker of its kind is replaced by the titles of every other module of the
    // kind's array, then its own title is removed. Nothing when the module is not in the set.
    void ExcludeModule(TLXModuleRef resourceModule, const TLXBibleModuleArray &bibles,
                       const TLXDictionaryModuleArray &books, const TLXCommentaryModuleArray &commentaries);
    // How many modules of the array are in the set (the whole array with the kind's marker).
    int BibleCount(const TLXBibleModuleArray &bibles) const;
    int BookCount(const TLXDictionaryModuleArray &books) const;
    int CommentaryCount(const TLXCommentaryModuleArray &commentaries) const;
    // Adds a library-search node for every module of the arrays that is in the set: the Bibles first (sized by their
    // verse count), then the books and the commentaries (sized by their entry count), each kind in array order.
    void AddToSearchResultNodes(TSearchResultStore &searchResultStore, const TLXBibleModuleArray &bibles,
                                const TLXDictionaryModuleArray &books,
                                const TLXCommentaryModuleArray &commentaries) const;

    // Copies the list; CopiedFromGuid becomes the source's GUID, and with assignGuid the GUID is copied too.
    void Assign(const TLXReferenceSet &source, bool assignGuid);

    // The list from the comma text of value name (emptied when there is none), then the GUID of name + "_guid" when
    // it holds a valid one.
    void ReadFromRegIni(const TRzRegIniFile &rzRegIni, const QString &section, const QString &name);
    void WriteToRegIni(TRzRegIniFile &rzRegIni, const QString &section, const QString &name) const;

private:
    void SetMarker(const QString &marker, bool value);

    TLXSortedStringList FReferenceList;
    QUuid FGuid;
    QUuid FCopiedFromGuid;
};

// All sets by name: names sorted without regard to letter case, each owning its set. Index arguments outside
// 0..Count-1 raise EListError.
class TLXReferenceSetCollection
{
public:
    int Count() const { return int(FReferenceSets.size()); }
    TLXReferenceSet *GetReferenceSet(int index) const;
    QString GetReferenceSetName(int index) const;
    TLXReferenceSet *ReferenceSets(int index) const { return GetReferenceSet(index); }
    QString ReferenceSetNames(int index) const { return GetReferenceSetName(index); }

    // Frees every set.
    void Clear() { FReferenceSets.clear(); }
    // A new set for each source set under the same name, assigned from it.
    void Assign(const TLXReferenceSetCollection &source, bool assignGuiDs);
    // A new empty set with a new GUID; raises EReferenceSetError when a set of that name exists in any letter case.
    TLXReferenceSet *New(const QString &referenceSetName);
    bool Find(const QString &referenceSetName, int &index) const;
    // -1 when the set is not in the collection.
    int IndexOf(const TLXReferenceSet *referenceSet) const;
    // Searched from the last set to the first; null when none has the GUID.
    TLXReferenceSet *GetReferenceSetByGUID(const QUuid &guid) const;
    TLXReferenceSet *ReferenceSetsByGuid(const QUuid &guid) const { return GetReferenceSetByGUID(guid); }
    // False with an empty name, index -1 and no set when no set has the GUID.
    bool ReferenceSetInfoByGuid(const QUuid &guid, QString &name, int &index, TLXReferenceSet *&refSet) const;
    void Delete(int index);
    // Raises EReferenceSetError when another set has the name (ignoring letter case); the set keeps its GUID.
    void Rename(int index, const QString &newTitle);

    bool ModuleIncludedInAnySet(TLXModuleRef resourceModule) const;
    // Remove or rename a module title in every set.
    void DeleteModule(const QString &title);
    void RenameModule(const QString &oldTitle, const QString &newTitle);

    // Empties the collection, then reads the sets named by "RefSets" (none when it is missing). A set read from a
    // section that does not say "KnowsQuorran8" and that lists a half of the split 1828 dictionary gets the merged
    // dictionary too.
    void ReadFromRegIni(const TRzRegIniFile &rzRegIni, const QString &section);
    // "RefSets", "KnowsQuorran8" and each set under its position. Keys of sets beyond the count are left alone.
    void WriteToRegIni(TRzRegIniFile &rzRegIni, const QString &section) const;

private:
    void CheckIndex(int index) const;
    void SortByName();

    std::vector<std::pair<QString, std::unique_ptr<TLXReferenceSet>>> FReferenceSets;
};
