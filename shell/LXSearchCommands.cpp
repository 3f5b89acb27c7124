// The search button under a drop and the Topic Guide's selection rule.
#include "shell/LXSearchCommands.h"

namespace {

constexpr int TopicGuideMaxSelection = 24;

} // namespace

TSearchButton SearchButtonAt(const std::vector<TSearchButtonEdge> &shownButtons, int x)
{
    TSearchButton found = shownButtons.empty() ? sbBibleSearch : shownButtons.front().Button;
    for (const TSearchButtonEdge &edge : shownButtons)
        if (edge.Left <= x)
            found = edge.Button;
    return found;
}

bool TopicGuideTakesSelection(const QString &trimmedSelection)
{
    return !trimmedSelection.isEmpty() && trimmedSelection.size() <= TopicGuideMaxSelection;
}
