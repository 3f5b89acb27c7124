// The factory of the Topic and Verse Guide window.
#include "contracts/lxIntf_TopicGuide.h"

namespace {
TTopicGuideFactory &Factory()
{
    static TTopicGuideFactory factory;
    return factory;
}
} // namespace

void SetTopicGuideFactory(TTopicGuideFactory factory)
{
    Factory() = std::move(factory);
}

ILXTopicGuide *GetTopicGuideForm()
{
    return Factory() ? Factory()() : nullptr;
}

bool TopicGuideAvailable()
{
    return static_cast<bool>(Factory());
}
