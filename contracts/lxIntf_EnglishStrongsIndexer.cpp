// The factory of the English-Strong's indexer window.
#include "contracts/lxIntf_EnglishStrongsIndexer.h"

#include <utility>

namespace {

TLXEnglishStrongsIndexerFactory &IndexerFactory()
{
    // Made on first use, so a factory can be installed whatever the order in which static objects
    // are initialised.
    static TLXEnglishStrongsIndexerFactory factory;
    return factory;
}

} // namespace

void SetEnglishStrongsIndexerFactory(TLXEnglishStrongsIndexerFactory factory)
{
    IndexerFactory() = std::move(factory);
}

bool EnglishStrongsIndexerAvailable()
{
    return static_cast<bool>(IndexerFactory());
}

ILXEnglishStrongsIndexer *GetESIForm()
{
    // Calling an empty std::function would throw, hence the test.
    return IndexerFactory() ? IndexerFactory()() : nullptr;
}
