// The book panel as the rest of the program reaches it.
#pragma once

#include "contracts/lxIntf_Viewer.h"

#include <QString>

class TLXDictionaryModule;

// Entries are addressed by their index in the book's title order.
class ILXDictViewer : public ILXViewer
{
public:
    // The book of the selected tab; null when none.
    virtual TLXDictionaryModule *CurrentDictionary() const = 0;
    // The current entry index; -1 when none.
    virtual int Entry() const = 0;
    // Selects the open book whose title or short title equals dictName ignoring case (its tab made visible) and
    // clears the current entry; nothing when no book matches.
    virtual void SetDictByName(const QString &dictName) = 0;
    // Selects that book; nothing when it is already current.
    virtual void SetDictByClass(TLXDictionaryModule *newDict) = 0;
    // Selects the book when it is not current and loads entry entryNum, marking verse references
    // hiLightVerseLow..hiLightVerseHi (0 for none); recorded in the panel's history.
    virtual void SetDictAndEntry(TLXDictionaryModule *newDict, int entryNum, int hiLightVerseLow,
                                 int hiLightVerseHi) = 0;
};
