// An open commentary file: a library module with one entry slot per verse (entry index = global verse number - 1).
#pragma once

#include "library/LXDictionaryModule.h"

#include <memory>
#include <vector>

class TLXCommentaryModule : public TLXDictionaryModule
{
public:
    // Opens the file as TLXDictionaryModule does; a file without the commentary flag raises EModuleLoadError
    // "Module <short title> initialized as commentary does not have commentary flag set.".
    TLXCommentaryModule(const QString &moduleFileName, bool attemptWritable);
    static std::unique_ptr<TLXCommentaryModule> CreateNew(const QByteArray &moduleMemoryStream,
                                                          const QString &newModuleFileName);

    // The comment on the verse; "No <short title> text for this verse." for a verse without one or an index outside
    // the module. Raises "Attempt to access module while being updated." while the module is closed.
    QString GetEntryText(int32_t entryIndex) const override;
    // False while the module is closed and for an index outside the module.
    bool DoesEntryExist(int32_t verseIndex) const;
    // Whether a verse index from Start to End (both included, only those inside the module) has a comment.
    bool DoesEntryExistInRange(int32_t startVerseIndex, int32_t endVerseIndex) const;
    bool AnyEntryExists() const;
    // The verses that have a comment; 0 while the module is closed.
    int32_t RealEntryCount() const;
    // Removes the comment on the verse (saves empty text for it); Bible is required, as for every save.
    void DeleteEntry(int32_t entry, const TLXBibleModule *bible);

private:
    TLXCommentaryModule(const QByteArray &moduleMemoryStream, const QString &newModuleFileName, TCreateNewTag);
    void CheckCommentaryFlag() const;
};

using TLXCommentaryModuleArray = std::vector<TLXCommentaryModule *>;
