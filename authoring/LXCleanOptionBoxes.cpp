// The clean options panel's boxes.
#include "authoring/LXCleanOptionBoxes.h"

namespace {

// Translates between the clean option set and the panel's ten check boxes through one table. Both
// directions walk that table by index, so a check and its box share the same position.
constexpr THTMLCleanOptions Only(THTMLCleanOption option)
{
    return THTMLCleanOptions{option};
}

} // namespace

// The position is the index into TCleanOptionChecks; a new row needs both array sizes raised.
const std::array<TCleanOptionBox, 10> CleanOptionBoxes = {{
    {"CheckBoxFontStyles", "Keep Basic Styles (Bold, Italic, Underline, Strike-through)", Only(coKeepFontStyles), 0, 1},
    {"CheckBoxTables", "Keep Tables", Only(coKeepTable), 1, 1},
    {"CheckBoxAnchors", "Keep Links and Anchors", Only(coKeepA), 0, 2},
    {"CheckBoxImgAndMap", "Keep Images", THTMLCleanOptions{coKeepImg, coKeepMap}, 1, 2},
    {"CheckBoxBlockquotes", "Keep Block Quotes (Indentations)", Only(coKeepBlockQuote), 0, 3},
    {"CheckBoxLists", "Keep List Formatting", Only(coKeepLists), 1, 3},
    {"CheckBoxHeadingstyles", "Keep Headings Formatting", Only(coKeepHeadings), 0, 4},
    {"CheckBoxHR", "Keep Horizonal Lines (HR)", Only(coKeepHR), 1, 4},
    {"CheckBoxBR", "Keep Line Breaks (BR)", Only(coKeepBR), 0, 5},
    {"CheckBoxNBSP", "Keep Non-Breaking Spaces", Only(coKeepNBSP), 1, 5},
}};

TCleanOptionChecks CleanOptionsToChecks(THTMLCleanOptions options)
{
    TCleanOptionChecks checks{};
    // Intersecting with the box's options tests that all are present: coKeepImg without coKeepMap
    // leaves "Keep Images" unchecked.
    for (size_t i = 0; i < CleanOptionBoxes.size(); ++i)
        checks[i] = (options * CleanOptionBoxes[i].Options) == CleanOptionBoxes[i].Options;
    return checks;
}

THTMLCleanOptions ChecksToCleanOptions(const TCleanOptionChecks &checks)
{
    // Starts empty, so options without a box are lost on a round trip through the checks.
    THTMLCleanOptions options;
    for (size_t i = 0; i < CleanOptionBoxes.size(); ++i)
        if (checks[i])
            options = options + CleanOptionBoxes[i].Options;
    return options;
}
