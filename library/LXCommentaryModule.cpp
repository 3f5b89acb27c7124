// Commentary files: existence of a comment per verse and the text of verses without one.
#include "library/LXCommentaryModule.h"

#include <algorithm>

TLXCommentaryModule::TLXCommentaryModule(const QString &moduleFileName, bool attemptWritable)
    : TLXDictionaryModule(moduleFileName, attemptWritable)
{
    CheckCommentaryFlag();
}

TLXCommentaryModule::TLXCommentaryModule(const QByteArray &moduleMemoryStream, const QString &newModuleFileName,
                                         TCreateNewTag tag)
    : TLXDictionaryModule(moduleMemoryStream, newModuleFileName, tag)
{
    CheckCommentaryFlag();
}

std::unique_ptr<TLXCommentaryModule> TLXCommentaryModule::CreateNew(const QByteArray &moduleMemoryStream,
                                                                    const QString &newModuleFileName)
{
    return std::unique_ptr<TLXCommentaryModule>(
        new TLXCommentaryModule(moduleMemoryStream, newModuleFileName, TCreateNewTag{}));
}

void TLXCommentaryModule::CheckCommentaryFlag() const
{
    if (!IsCommentary())
        throw EModuleLoadError(
            QStringLiteral("Module %1 initialized as commentary does not have commentary flag set.").arg(ShortTitle()));
}

QString TLXCommentaryModule::GetEntryText(int32_t entryIndex) const
{
    if (FModifying)
        throw Exception(QStringLiteral("Attempt to access module while being updated."));
    if (DoesEntryExist(entryIndex))
        return TLXDictionaryModule::GetEntryText(entryIndex);
    return QStringLiteral("No %1 text for this verse.").arg(ShortTitle());
}

bool TLXCommentaryModule::DoesEntryExist(int32_t verseIndex) const
{
    if (FModifying || !ValidEntryIndex(verseIndex))
        return false;
    return EntryRecord(verseIndex).Offset != 0;
}

bool TLXCommentaryModule::DoesEntryExistInRange(int32_t startVerseIndex, int32_t endVerseIndex) const
{
    if (FModifying)
        return false;
    const int32_t first = std::max(startVerseIndex, 0);
    const int32_t last = std::min(endVerseIndex, EntryCount() - 1);
    for (int32_t verseIndex = first; verseIndex <= last; ++verseIndex)
        if (DoesEntryExist(verseIndex))
            return true;
    return false;
}

bool TLXCommentaryModule::AnyEntryExists() const
{
    return DoesEntryExistInRange(0, EntryCount() - 1);
}

int32_t TLXCommentaryModule::RealEntryCount() const
{
    if (FModifying)
        return 0;
    int32_t count = 0;
    for (int32_t verseIndex = 0; verseIndex < EntryCount(); ++verseIndex)
        count += DoesEntryExist(verseIndex) ? 1 : 0;
    return count;
}
