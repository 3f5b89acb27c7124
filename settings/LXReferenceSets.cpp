// Module sets and their collection.
#include "settings/LXReferenceSets.h"

#include "engine/bible/LX5Bible.h"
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

void TLXReferenceSet::Rename(const QString &OldTitle, const QString &NewTitle)
{
    if (FReferenceList.Remove(OldTitle))
        FReferenceList.Add(NewTitle);
}

void TLXReferenceSet::SetMarker(const QString &Marker, bool Value)
{
    if (Value)
        FReferenceList.Add(Marker);
    else
        FReferenceList.Remove(Marker);
}

bool TLXReferenceSet::ModuleInSet(TLXModuleRef ResourceModule) const
{
    if (TLXBibleModule *bible = ResourceModule.Bible())
        return AllBibles() || TitleExists(bible->Title());
    if (TLXCommentaryModule *commentary = ResourceModule.Commentary())
        return AllCommentaries() || TitleExists(commentary->Title());
    if (TLXDictionaryModule *book = ResourceModule.Library())
        return AllBooks() || TitleExists(book->Title());
    throw EReferenceSetError(QStringLiteral("Unknown ResourceModule class."));
}

void TLXReferenceSet::AddModule(TLXModuleRef ResourceModule)
{
    if (!ModuleInSet(ResourceModule))
        Add(ModuleTitle(ResourceModule));
}

void TLXReferenceSet::ExcludeModule(TLXModuleRef ResourceModule, const TLXBibleModuleArray &Bibles,
                                    const TLXDictionaryModuleArray &Books, const TLXCommentaryModuleArray &Commentaries)
{
    if (!ModuleInSet(ResourceModule))
        return;
    auto replaceMarker = [&](const QString &Marker, const auto &Modules) {
        if (!TitleExists(Marker))
            return;
        RemoveIfSpecified(Marker);
        for (auto *module : Modules) {
            if (TLXModuleRef(module) != ResourceModule)
                AddModule(module);
        }
    };
    if (ResourceModule.Bible())
        replaceMarker(AllBiblesMarker, Bibles);
    else if (ResourceModule.Commentary())
        replaceMarker(AllCommentariesMarker, Commentaries);
    else
        replaceMarker(AllBooksMarker, Books);
    RemoveIfSpecified(ModuleTitle(ResourceModule));
}

int TLXReferenceSet::BibleCount(const TLXBibleModuleArray &Bibles) const
{
    return int(std::count_if(Bibles.begin(), Bibles.end(), [this](TLXBibleModule *m) { return ModuleInSet(m); }));
}

int TLXReferenceSet::BookCount(const TLXDictionaryModuleArray &Books) const
{
    return int(std::count_if(Books.begin(), Books.end(), [this](TLXDictionaryModule *m) { return ModuleInSet(m); }));
}

int TLXReferenceSet::CommentaryCount(const TLXCommentaryModuleArray &Commentaries) const
{
    return int(std::count_if(Commentaries.begin(), Commentaries.end(),
                             [this](TLXCommentaryModule *m) { return ModuleInSet(TLXModuleRef(m)); }));
}

void TLXReferenceSet::Assign(const TLXReferenceSet &Source, bool AssignGUID)
{
    FReferenceList = Source.FReferenceList;
    FCopiedFromGuid = Source.FGuid;
    if (AssignGUID)
        FGuid = Source.FGuid;
}

void TLXReferenceSet::ReadFromRegIni(const TRzRegIniFile &RzRegIni, const QString &Section, const QString &Name)
{
    if (!RzRegIni.ValueExists(Section, Name)) {
        FReferenceList.Clear();
        return;
    }
    FReferenceList.SetCommaText(RzRegIni.ReadString(Section, Name, QString()));
    const QString guidName = Name + QStringLiteral("_guid");
    if (RzRegIni.ValueExists(Section, guidName))
        TryStringToGUID(RzRegIni.ReadString(Section, guidName, QString()), FGuid);
}

void TLXReferenceSet::WriteToRegIni(TRzRegIniFile &RzRegIni, const QString &Section, const QString &Name) const
{
    RzRegIni.WriteString(Section, Name, FReferenceList.CommaText());
    RzRegIni.WriteString(Section, Name + QStringLiteral("_guid"), GUIDToString(FGuid));
}

void TLXReferenceSetCollection::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TLXReferenceSetCollection::SortByName()
{
    std::stable_sort(FReferenceSets.begin(), FReferenceSets.end(),
                     [](const auto &A, const auto &B) { return AnsiCompareText(A.first, B.first) < 0; });
}

TLXReferenceSet *TLXReferenceSetCollection::GetReferenceSet(int Index) const
{
    CheckIndex(Index);
    return FReferenceSets[size_t(Index)].second.get();
}

QString TLXReferenceSetCollection::GetReferenceSetName(int Index) const
{
    CheckIndex(Index);
    return FReferenceSets[size_t(Index)].first;
}

void TLXReferenceSetCollection::Assign(const TLXReferenceSetCollection &Source, bool AssignGUIDs)
{
    Clear();
    for (const auto &[name, set] : Source.FReferenceSets) {
        auto copy = std::make_unique<TLXReferenceSet>();
        copy->Assign(*set, AssignGUIDs);
        FReferenceSets.emplace_back(name, std::move(copy));
    }
}

TLXReferenceSet *TLXReferenceSetCollection::New(const QString &ReferenceSetName)
{
    int index = -1;
    if (Find(ReferenceSetName, index))
        throw EReferenceSetError(QStringLiteral("A set with the name \"%1\" already exists.").arg(ReferenceSetName));
    auto set = std::make_unique<TLXReferenceSet>();
    TLXReferenceSet *result = set.get();
    FReferenceSets.emplace_back(ReferenceSetName, std::move(set));
    SortByName();
    return result;
}

bool TLXReferenceSetCollection::Find(const QString &ReferenceSetName, int &Index) const
{
    const auto it = std::find_if(FReferenceSets.begin(), FReferenceSets.end(),
                                 [&](const auto &entry) { return AnsiSameText(entry.first, ReferenceSetName); });
    Index = it == FReferenceSets.end() ? -1 : int(it - FReferenceSets.begin());
    return Index >= 0;
}

int TLXReferenceSetCollection::IndexOf(const TLXReferenceSet *ReferenceSet) const
{
    const auto it = std::find_if(FReferenceSets.begin(), FReferenceSets.end(),
                                 [&](const auto &entry) { return entry.second.get() == ReferenceSet; });
    return it == FReferenceSets.end() ? -1 : int(it - FReferenceSets.begin());
}

TLXReferenceSet *TLXReferenceSetCollection::GetReferenceSetByGUID(const QUuid &Guid) const
{
    QString name;
    int index = -1;
    TLXReferenceSet *set = nullptr;
    ReferenceSetInfoByGuid(Guid, name, index, set);
    return set;
}

bool TLXReferenceSetCollection::ReferenceSetInfoByGuid(const QUuid &Guid, QString &Name, int &Index,
                                                       TLXReferenceSet *&RefSet) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (FReferenceSets[size_t(i)].second->Guid() == Guid) {
            Name = FReferenceSets[size_t(i)].first;
            Index = i;
            RefSet = FReferenceSets[size_t(i)].second.get();
            return true;
        }
    }
    Name.clear();
    Index = -1;
    RefSet = nullptr;
    return false;
}

void TLXReferenceSetCollection::Delete(int Index)
{
    CheckIndex(Index);
    FReferenceSets.erase(FReferenceSets.begin() + Index);
}

void TLXReferenceSetCollection::Rename(int Index, const QString &NewTitle)
{
    CheckIndex(Index);
    int existing = -1;
    if (Find(NewTitle, existing) && existing != Index)
        throw EReferenceSetError(QStringLiteral("Name already exists in collection"));
    FReferenceSets[size_t(Index)].first = NewTitle;
    SortByName();
}

bool TLXReferenceSetCollection::ModuleIncludedInAnySet(TLXModuleRef ResourceModule) const
{
    return std::any_of(FReferenceSets.begin(), FReferenceSets.end(),
                       [&](const auto &entry) { return entry.second->ModuleInSet(ResourceModule); });
}

void TLXReferenceSetCollection::DeleteModule(const QString &Title)
{
    for (auto &entry : FReferenceSets)
        entry.second->RemoveIfSpecified(Title);
}

void TLXReferenceSetCollection::RenameModule(const QString &OldTitle, const QString &NewTitle)
{
    for (auto &entry : FReferenceSets)
        entry.second->Rename(OldTitle, NewTitle);
}

void TLXReferenceSetCollection::ReadFromRegIni(const TRzRegIniFile &RzRegIni, const QString &Section)
{
    Clear();
    const QString namesValue = QStringLiteral("RefSets");
    if (!RzRegIni.ValueExists(Section, namesValue))
        return;
    const bool knowsQuorran8 = RzRegIni.ReadBool(Section, QStringLiteral("KnowsQuorran8"), false);
    const QStringList names = FromStrictCommaText(RzRegIni.ReadString(Section, namesValue, QString()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto set = std::make_unique<TLXReferenceSet>();
        set->ReadFromRegIni(RzRegIni, Section, QString::number(i));
        if (!knowsQuorran8 && (set->TitleExists(Quorran1828FirstHalf) || set->TitleExists(Quorran1828SecondHalf)))
            set->Add(Quorran1828);
        FReferenceSets.emplace_back(names[i], std::move(set));
    }
    SortByName();
}

void TLXReferenceSetCollection::WriteToRegIni(TRzRegIniFile &RzRegIni, const QString &Section) const
{
    QStringList names;
    for (const auto &entry : FReferenceSets)
        names << entry.first;
    RzRegIni.WriteString(Section, QStringLiteral("RefSets"), StrictCommaText(names));
    RzRegIni.WriteBool(Section, QStringLiteral("KnowsQuorran8"), true);
    for (int i = 0; i < Count(); ++i)
        FReferenceSets[size_t(i)].second->WriteToRegIni(RzRegIni, Section, QString::number(i));
}
