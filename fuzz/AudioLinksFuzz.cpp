// libFuzzer target: the "audiolinks" reader over arbitrary bytes; what it reads, written again, must read back the
// same.
#include "audio/LXChapterAudioCollection.h"
#include "platform/Exception.h"

#include <QBuffer>

#include <cstdint>

namespace {

bool SameEntries(const TLXChapterAudioDataCollection &a, const TLXChapterAudioDataCollection &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i)
        if (a.Items(i)->ChapterFiles() != b.Items(i)->ChapterFiles() ||
            a.Items(i)->KnownAudioBible() != b.Items(i)->KnownAudioBible())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    QBuffer input;
    input.setData(reinterpret_cast<const char *>(Data), qsizetype(Size));
    input.open(QIODevice::ReadOnly);
    TLXChapterAudioDataCollection list;
    try {
        list.InitCollectionFromStream(input, QStringLiteral("audiolinks"));
    } catch (const Exception &) {
        // The records before the damage stay; they must be whole.
    }
    for (int32_t i = 0; i < list.Count(); ++i)
        list.Items(i)->BaseFolder();
    QBuffer output;
    output.open(QIODevice::ReadWrite);
    list.SaveCollectionToStream(output);
    output.seek(0);
    TLXChapterAudioDataCollection again;
    try {
        again.InitCollectionFromStream(output, QStringLiteral("again"));
    } catch (const Exception &) {
        __builtin_trap();
    }
    if (!SameEntries(list, again))
        __builtin_trap();
    return 0;
}
