// The ten boxes of the HTML clean options panel and how they map to the option set, without the widgets.
#pragma once

#include "library/HTMLStyleRemover.h"

#include <array>

struct TCleanOptionBox
{
    const char *Name;
    const char *Caption;
    // "Keep Images" stands for two options.
    THTMLCleanOptions Options;
    // Place in the panel: column 0 left, 1 right; rows from 1.
    int Column;
    int Row;
};

// In tab order: row by row, left before right.
extern const std::array<TCleanOptionBox, 10> CleanOptionBoxes;

using TCleanOptionChecks = std::array<bool, 10>;

// Each box checked exactly when all of its options are in the set; options without a box are ignored.
TCleanOptionChecks CleanOptionsToChecks(THTMLCleanOptions options);
// The options of every checked box.
THTMLCleanOptions ChecksToCleanOptions(const TCleanOptionChecks &checks);
