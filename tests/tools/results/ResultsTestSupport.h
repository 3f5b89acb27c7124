// Shared by the results tests: the default library opened once, and a whole-library search store made the way the
// library search makes it.
#pragma once

#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/LibrarySearchResultStore.h"
#include "tests/panels/support/PanelsTestMain.h"

#include <memory>

// Every module of the default library searched for the text (the KJV with Strong's links left out, as the library
// search's module list leaves it out), Bibles, then commentaries, then books.
inline std::shared_ptr<TSearchResultStore> WholeLibraryStore(const TPanelsLibrary &library, const QString &text)
{
    auto store = std::make_shared<TSearchResultStore>(text);
    for (const TLXModuleRef module :
         {TLXModuleRef(library.KJV), TLXModuleRef(library.WEB),
          TLXModuleRef(static_cast<TLXDictionaryModule *>(library.MHCC)), TLXModuleRef(library.Nave),
          TLXModuleRef(library.StrGrk), TLXModuleRef(library.StrHeb)}) {
        const int32_t count = module.Bible() ? module.Bible()->NumberOfVerses() : module.Library()->EntryCount();
        const int index = store->AddNode(module, count);
        store->ExecuteSearch(index, TShouldContinueSearch(), false);
    }
    return store;
}
