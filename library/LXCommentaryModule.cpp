// Commentary files: existence of a comment per verse and the text of verses without one.
#include "library/LXCommentaryModule.h"

#include <algorithm>

TLXCommentaryModule::TLXCommentaryModule(const QString &moduleFileName, bool attemptWritable)
    : TLXDictionaryModule(moduleFileName, attemptWritable)
{
    // The base constructor has finished by now, so the header is read and FIsCommentary is set. A
    // throw from here destroys the completed base part, which releases the arrays and the mapping.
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
    const TStateReader read(*this);
    // EntryHasText is also false for a closed module, so without this check every verse would be
    // answered as having no text.
    if (FModifying)
        throw Exception(QStringLiteral("Attempt to access module while being updated."));
    // EntryHasText rejects an index outside the module as well, so the range exception of
    // ReadEntryText is not reached from here.
    if (EntryHasText(entryIndex))
        return TLXDictionaryModule::ReadEntryText(entryIndex);
    return QStringLiteral("No %1 text for this verse.").arg(ShortTitle());
}

bool TLXCommentaryModule::DoesEntryExist(int32_t verseIndex) const
{
    const TStateReader read(*this);
    return EntryHasText(verseIndex);
}

bool TLXCommentaryModule::DoesEntryExistInRange(int32_t startVerseIndex, int32_t endVerseIndex) const
{
    const TStateReader read(*this);
    if (FModifying)
        return false;
    // With 100 entries, a range of -5 to 200 becomes 0 to 99, while 120 to 130 becomes 120 to 99
    // and the loop does not run.
    const int32_t first = std::max(startVerseIndex, 0);
    const int32_t last = std::min(endVerseIndex, EntryCount() - 1);
    for (int32_t verseIndex = first; verseIndex <= last; ++verseIndex)
        if (EntryHasText(verseIndex))
            return true;
    return false;
}

bool TLXCommentaryModule::AnyEntryExists() const
{
    const TStateReader read(*this);
    // An empty module gives the range 0 to -1, hence false. The outer hold keeps the count and the
    // scan on the same state of the file.
    return DoesEntryExistInRange(0, EntryCount() - 1);
}

int32_t TLXCommentaryModule::RealEntryCount() const
{
    const TStateReader read(*this);
    if (FModifying)
        return 0;
    const int32_t entries = EntryCount();
    int32_t count = 0;
    for (int32_t verseIndex = 0; verseIndex < entries; ++verseIndex)
        count += EntryHasText(verseIndex) ? 1 : 0;
    return count;
}
