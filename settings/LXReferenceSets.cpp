// Module sets and their collection.
#include "settings/LXReferenceSets.h"

#include "engine/bible/LX5Bible.h"
#include "library/LibrarySearchResultStore.h"
#include "platform/RzRegIniFile.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <algorithm>

const QString TLXReferenceSet::AllBiblesMarker = QStringLiteral("?BIBLES");
const QString TLXReferenceSet::AllBooksMarker = QStringLiteral("?BOOKS");
const QString TLXReferenceSet::AllCommentariesMarker = QStringLiteral("?COMMENTARIES");

namespace {

const QString Quorran1828 = QStringLiteral("Quorran's 1828 Dictionary");
const QString Quorran1828FirstHalf = QStringLiteral("Quorran's 1828 Dictionary [A-J]");
const QString Quorran1828SecondHalf = QStringLiteral("Quorran's 1828 Dictionary [K-Z]");

} // namespace

TLXReferenceSet::TLXReferenceSet() : FGuid(QUuid::createUuid())
{
}

void TLXReferenceSet::Rename(const QString &oldTitle, const QString &newTitle)
{
    if (FReferenceList.Remove(oldTitle))
        FReferenceList.Add(newTitle);
}

void TLXReferenceSet::SetMarker(const QString &marker, bool value)
{
    if (value)
        FReferenceList.Add(marker);
    else
        FReferenceList.Remove(marker);
}

bool TLXReferenceSet::ModuleInSet(TLXModuleRef resourceModule) const
{
    if (TLXBibleModule *bible = resourceModule.Bible())
        return AllBibles() || TitleExists(bible->Title());
    if (TLXCommentaryModule *commentary = resourceModule.Commentary())
        return AllCommentaries() || TitleExists(commentary->Title());
    if (TLXDictionaryModule *book = resourceModule.Library())
        return AllBooks() || TitleExists(book->Title());
    throw EReferenceSetError(QStringLiteral("Unknown ResourceModule class."));
}

void TLXReferenceSet::AddModule(TLXModuleRef resourceModule)
{
    if (!ModuleInSet(resourceModule))
        Add(ModuleTitle(resourceModule));
}

void TLXReferenceSet::ExcludeModule(TLXModuleRef resourceModule, const TLXBibleModuleArray &bibles,
                                    const TLXDictionaryModuleArray &books, const TLXCommentaryModuleArray &commentaries)
{
    if (!ModuleInSet(resourceModule))
        return;
    auto replaceMarker = [&](const QString &marker, const auto &modules) {
        if (!TitleExists(marker))
            return;
        RemoveIfSpecified(marker);
        for (auto *module : modules) {
            if (TLXModuleRef(module) != resourceModule)
                AddModule(module);
        }
    };
    if (resourceModule.Bible())
        replaceMarker(AllBiblesMarker, bibles);
    else if (resourceModule.Commentary())
        replaceMarker(AllCommentariesMarker, commentaries);
    else
        replaceMarker(AllBooksMarker, books);
    RemoveIfSpecified(ModuleTitle(resourceModule));
}

int TLXReferenceSet::BibleCount(const TLXBibleModuleArray &bibles) const
{
    return int(std::count_if(bibles.begin(), bibles.end(), [this](TLXBibleModule *m) { return ModuleInSet(m); }));
}

int TLXReferenceSet::BookCount(const TLXDictionaryModuleArray &books) const
{
    return int(std::count_if(books.begin(), books.end(), [this](TLXDictionaryModule *m) { return ModuleInSet(m); }));
}

int TLXReferenceSet::CommentaryCount(const TLXCommentaryModuleArray &commentaries) const
{
    return int(std::count_if(commentaries.begin(), commentaries.end(),
                             [this](TLXCommentaryModule *m) { return ModuleInSet(TLXModuleRef(m)); }));
}

void TLXReferenceSet::AddToSearchResultNodes(TSearchResultStore &searchResultStore, const TLXBibleModuleArray &bibles,
                                             const TLXDictionaryModuleArray &books,
                                             const TLXCommentaryModuleArray &commentaries) const
{
    for (TLXBibleModule *bible : bibles) {
        if (ModuleInSet(bible))
            searchResultStore.AddNode(bible, bible->NumberOfVerses());
    }
    for (TLXDictionaryModule *book : books) {
        if (ModuleInSet(book))
            searchResultStore.AddNode(book, book->EntryCount());
    }
    for (TLXCommentaryModule *commentary : commentaries) {
        if (ModuleInSet(TLXModuleRef(commentary)))
            searchResultStore.AddNode(TLXModuleRef(commentary), commentary->EntryCount());
    }
}

void TLXReferenceSet::Assign(const TLXReferenceSet &source, bool assignGuid)
{
    FReferenceList = source.FReferenceList;
    FCopiedFromGuid = source.FGuid;
    if (assignGuid)
        FGuid = source.FGuid;
}

void TLXReferenceSet::ReadFromRegIni(const TRzRegIniFile &rzRegIni, const QString &section, const QString &name)
{
    if (!rzRegIni.ValueExists(section, name)) {
        FReferenceList.Clear();
        return;
    }
    FReferenceList.SetCommaText(rzRegIni.ReadString(section, name, QString()));
    const QString guidName = name + QStringLiteral("_guid");
    if (rzRegIni.ValueExists(section, guidName))
        TryStringToGUID(rzRegIni.ReadString(section, guidName, QString()), FGuid);
}

void TLXReferenceSet::WriteToRegIni(TRzRegIniFile &rzRegIni, const QString &section, const QString &name) const
{
    rzRegIni.WriteString(section, name, FReferenceList.CommaText());
    rzRegIni.WriteString(section, name + QStringLiteral("_guid"), GUIDToString(FGuid));
}

void TLXReferenceSetCollection::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TLXReferenceSetCollection::SortByName()
{
    std::stable_sort(FReferenceSets.begin(), FReferenceSets.end(),
                     [](const auto &a, const auto &b) { return AnsiCompareText(a.first, b.first) < 0; });
}

TLXReferenceSet *TLXReferenceSetCollection::GetReferenceSet(int index) const
{
    CheckIndex(index);
    return FReferenceSets[size_t(index)].second.get();
}

QString TLXReferenceSetCollection::GetReferenceSetName(int index) const
{
    CheckIndex(index);
    return FReferenceSets[size_t(index)].first;
}

void TLXReferenceSetCollection::Assign(const TLXReferenceSetCollection &source, bool assignGuiDs)
{
    Clear();
    for (const auto &[name, set] : source.FReferenceSets) {
        auto copy = std::make_unique<TLXReferenceSet>();
        copy->Assign(*set, assignGuiDs);
        FReferenceSets.emplace_back(name, std::move(copy));
    }
}

TLXReferenceSet *TLXReferenceSetCollection::New(const QString &referenceSetName)
{
    int index = -1;
    if (Find(referenceSetName, index))
        throw EReferenceSetError(QStringLiteral("A set with the name \"%1\" already exists.").arg(referenceSetName));
    auto set = std::make_unique<TLXReferenceSet>();
    TLXReferenceSet *result = set.get();
    FReferenceSets.emplace_back(referenceSetName, std::move(set));
    SortByName();
    return result;
}

bool TLXReferenceSetCollection::Find(const QString &referenceSetName, int &index) const
{
    const auto it = std::find_if(FReferenceSets.begin(), FReferenceSets.end(),
                                 [&](const auto &entry) { return AnsiSameText(entry.first, referenceSetName); });
    index = it == FReferenceSets.end() ? -1 : int(it - FReferenceSets.begin());
    return index >= 0;
}

int TLXReferenceSetCollection::IndexOf(const TLXReferenceSet *referenceSet) const
{
    const auto it = std::find_if(FReferenceSets.begin(), FReferenceSets.end(),
                                 [&](const auto &entry) { return entry.second.get() == referenceSet; });
    return it == FReferenceSets.end() ? -1 : int(it - FReferenceSets.begin());
}

TLXReferenceSet *TLXReferenceSetCollection::GetReferenceSetByGUID(const QUuid &guid) const
{
    QString name;
    int index = -1;
    TLXReferenceSet *set = nullptr;
    ReferenceSetInfoByGuid(guid, name, index, set);
    return set;
}

bool TLXReferenceSetCollection::ReferenceSetInfoByGuid(const QUuid &guid, QString &name, int &index,
                                                       TLXReferenceSet *&refSet) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (FReferenceSets[size_t(i)].second->Guid() == guid) {
            name = FReferenceSets[size_t(i)].first;
            index = i;
            refSet = FReferenceSets[size_t(i)].second.get();
            return true;
        }
    }
    name.clear();
    index = -1;
    refSet = nullptr;
    return false;
}

void TLXReferenceSetCollection::Delete(int index)
{
    CheckIndex(index);
    FReferenceSets.erase(FReferenceSets.begin() + index);
}

void TLXReferenceSetCollection::Rename(int index, const QString &newTitle)
{
    CheckIndex(index);
    int existing = -1;
    if (Find(newTitle, existing) && existing != index)
        throw EReferenceSetError(QStringLiteral("Name already exists in collection"));
    FReferenceSets[size_t(index)].first = newTitle;
    SortByName();
}

bool TLXReferenceSetCollection::ModuleIncludedInAnySet(TLXModuleRef resourceModule) const
{
    return std::any_of(FReferenceSets.begin(), FReferenceSets.end(),
                       [&](const auto &entry) { return entry.second->ModuleInSet(resourceModule); });
}

void TLXReferenceSetCollection::DeleteModule(const QString &title)
{
    for (auto &entry : FReferenceSets)
        entry.second->RemoveIfSpecified(title);
}

void TLXReferenceSetCollection::RenameModule(const QString &oldTitle, const QString &newTitle)
{
    for (auto &entry : FReferenceSets)
        entry.second->Rename(oldTitle, newTitle);
}

void TLXReferenceSetCollection::ReadFromRegIni(const TRzRegIniFile &rzRegIni, const QString &section)
{
    Clear();
    const QString namesValue = QStringLiteral("RefSets");
    if (!rzRegIni.ValueExists(section, namesValue))
        return;
    const bool knowsQuorran8 = rzRegIni.ReadBool(section, QStringLiteral("KnowsQuorran8"), false);
    const QStringList names = FromStrictCommaText(rzRegIni.ReadString(section, namesValue, QString()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto set = std::make_unique<TLXReferenceSet>();
        set->ReadFromRegIni(rzRegIni, section, QString::number(i));
        if (!knowsQuorran8 && (set->TitleExists(Quorran1828FirstHalf) || set->TitleExists(Quorran1828SecondHalf)))
            set->Add(Quorran1828);
        FReferenceSets.emplace_back(names[i], std::move(set));
    }
    SortByName();
}

void TLXReferenceSetCollection::WriteToRegIni(TRzRegIniFile &rzRegIni, const QString &section) const
{
    QStringList names;
    for (const auto &entry : FReferenceSets)
        names << entry.first;
    rzRegIni.WriteString(section, QStringLiteral("RefSets"), StrictCommaText(names));
    rzRegIni.WriteBool(section, QStringLiteral("KnowsQuorran8"), true);
    for (int i = 0; i < Count(); ++i)
        FReferenceSets[size_t(i)].second->WriteToRegIni(rzRegIni, section, QString::number(i));
}
