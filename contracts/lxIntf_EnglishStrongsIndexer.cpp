// The factory of the English-Strong's indexer window.
#include "contracts/lxIntf_EnglishStrongsIndexer.h"

#include <utility>

namespace {

TLXEnglishStrongsIndexerFactory &Factory()
{
    static TLXEnglishStrongsIndexerFactory factory;
    return factory;
}

} // namespace

void SetEnglishStrongsIndexerFactory(TLXEnglishStrongsIndexerFactory factory)
{
    Factory() = std::move(factory);
}

bool EnglishStrongsIndexerAvailable()
{
    return static_cast<bool>(Factory());
}

ILXEnglishStrongsIndexer *GetESIForm()
{
    return Factory() ? Factory()() : nullptr;
}
