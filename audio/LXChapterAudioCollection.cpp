// The list of linked audio Bibles and its file.
#include "audio/LXChapterAudioCollection.h"

#include "platform/LXAtomicFile.h"
#include "platform/SysUtils.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cerrno>

// Keeps the linked audio Bibles in memory and stores them as audio link records placed back to
// back, with no count or header around them. The list owns its items through unique_ptr, so a raw
// pointer from Items, Add or ActiveAudio ends with its item. The active item is held as an index,
// not a pointer, so code that moves items has to translate it, as the sort does.
TLXChapterAudioDataCollection AudioBibleCollection;
QString AudioLinksFileName;

TLXChapterAudioData *TLXChapterAudioDataCollection::Items(int32_t index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

int32_t TLXChapterAudioDataCollection::IndexOf(const TLXChapterAudioData *item) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == item)
            return i;
    return -1;
}

TLXChapterAudioData *TLXChapterAudioDataCollection::Add(std::unique_ptr<TLXChapterAudioData> item)
{
    // Growing the vector moves the unique_ptrs, not the objects, so pointers handed out earlier
    // stay valid.
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TLXChapterAudioDataCollection::Delete(int32_t index)
{
    // The range check also lets Remove pass on the -1 that IndexOf gives for an unknown item.
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void TLXChapterAudioDataCollection::SetActiveAudio(const TLXChapterAudioData *item)
{
    if (FActiveAudioIndex >= 0)
        FActiveAudioIndex = IndexOf(item);
}

int32_t TLXChapterAudioDataCollection::ActiveAudioIndex()
{
    // An empty list gives 0 as well; ActiveAudio is then null.
    if (FActiveAudioIndex < 0 || FActiveAudioIndex >= Count())
        FActiveAudioIndex = 0;
    return FActiveAudioIndex;
}

void TLXChapterAudioDataCollection::SetActiveAudioIndex(int32_t value)
{
    if (value >= 0 && value < Count())
        FActiveAudioIndex = value;
}

void TLXChapterAudioDataCollection::Assign(const TLXChapterAudioDataCollection &source)
{
    // The list is emptied before source is read, so source has to be another object.
    FItems.clear();
    for (const auto &item : source.FItems) {
        auto copy = std::make_unique<TLXChapterAudioData>();
        copy->Assign(*item);
        FItems.push_back(std::move(copy));
    }
    FActiveAudioIndex = source.FActiveAudioIndex;
}

void TLXChapterAudioDataCollection::InitCollectionFromFile(const QString &fileName)
{
    QFile file(fileName);
    // Raised before the list is touched, so a file that cannot be opened leaves the old items in
    // place.
    if (!file.open(QIODevice::ReadOnly))
        throw EOSError(file.exists() ? EACCES : ENOENT, fileName);
    InitCollectionFromStream(file, fileName);
}

void TLXChapterAudioDataCollection::InitCollectionFromStream(QIODevice &stream, const QString &errInfo)
{
    FItems.clear();
    while (!stream.atEnd())
        FItems.push_back(std::make_unique<TLXChapterAudioData>(stream, errInfo));
}

void TLXChapterAudioDataCollection::SaveCollectionToFile(const QString &fileName) const
{
    // All records are built in memory first; an error while writing them comes before the file is
    // touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveCollectionToStream(buffer);
    TLXAtomicFile::WriteFile(fileName, buffer.data());
}

void TLXChapterAudioDataCollection::SaveCollectionToStream(QIODevice &stream) const
{
    for (const auto &item : FItems)
        item->SaveToStream(stream);
}

void TLXChapterAudioDataCollection::SortByCaptionAndPath()
{
    if (FItems.empty())
        return;
    // Sorting changes positions but not addresses, so the pointer finds the active item again
    // afterwards.
    const TLXChapterAudioData *active = ActiveAudio();
    std::sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
        const int byCaption = CompareText(a->Caption(), b->Caption());
        return byCaption != 0 ? byCaption < 0 : CompareText(a->BaseFolder(), b->BaseFolder()) < 0;
    });
    SetActiveAudio(active);
}
