// The linked audio Bibles with the active one, and the "audiolinks" file that stores them.
#pragma once

#include "audio/LXChapterAudio.h"

#include <memory>
#include <vector>

// Owns its items: deleting or clearing frees them.
class TLXChapterAudioDataCollection
{
public:
    TLXChapterAudioDataCollection() = default;
    TLXChapterAudioDataCollection(const TLXChapterAudioDataCollection &) = delete;
    TLXChapterAudioDataCollection &operator=(const TLXChapterAudioDataCollection &) = delete;

    int32_t Count() const { return int32_t(FItems.size()); }
    // Null outside 0..Count-1.
    TLXChapterAudioData *Items(int32_t index) const;
    int32_t IndexOf(const TLXChapterAudioData *item) const;
    TLXChapterAudioData *Add(std::unique_ptr<TLXChapterAudioData> item);
    // Frees the item; the active index keeps its number. Nothing outside the list.
    void Delete(int32_t index);
    void Remove(const TLXChapterAudioData *item) { Delete(IndexOf(item)); }
    // Frees every item; the active index keeps its number.
    void Clear() { FItems.clear(); }

    // The item at the active index, or null when the index is outside the list.
    TLXChapterAudioData *ActiveAudio() const { return Items(FActiveAudioIndex); }
    // Unless the active index is negative, it becomes the item's position (-1 when the item is not in the list).
    void SetActiveAudio(const TLXChapterAudioData *item);
    // Resets an index outside the list to 0 first.
    int32_t ActiveAudioIndex();
    // Takes 0..Count-1; ignores any other value.
    void SetActiveAudioIndex(int32_t value);

    // Copies of source's items and its active index.
    void Assign(const TLXChapterAudioDataCollection &source);
    // Empties the list, then reads records until the end of the file. A failing record raises; the records before
    // it stay.
    void InitCollectionFromFile(const QString &fileName);
    void InitCollectionFromStream(QIODevice &stream, const QString &errInfo);
    // Replaces the file atomically; a failure raises EAtomicFileError and leaves the old file.
    void SaveCollectionToFile(const QString &fileName) const;
    void SaveCollectionToStream(QIODevice &stream) const;
    // Sorts by caption, then base folder (letters compared without case), keeping the same item active.
    void SortByCaptionAndPath();

private:
    std::vector<std::unique_ptr<TLXChapterAudioData>> FItems;
    int32_t FActiveAudioIndex = 0;
};

// The list the whole program uses (main thread only).
extern TLXChapterAudioDataCollection AudioBibleCollection;
// Full path of "audiolinks" in the settings folder; set by the main window once the folder is known.
extern QString AudioLinksFileName;
