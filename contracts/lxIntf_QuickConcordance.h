// The quick concordance as the panels, the verse lists and the main window reach it: one tool window, made on the
// first request by the factory that the tools install at start-up, and the search request it builds from typed text.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>

#include <functional>

class TLXBibleModule;
struct TLXBibleSearchDataStruct;

// Implemented by the quick concordance window. Main thread only.
class ILXQuickConcordance
{
public:
    // Restores and shows the window, activating it when asked.
    virtual void ForceShow(bool wantActivate) = 0;
    // Searches text (trimmed) in the active tab when that tab is empty, else in a new tab; a given bible becomes the
    // tab's Bible. Then shows and activates the window.
    virtual void ShowNewSearch(const QString &text, TLXBibleModule *bible) = 0;

protected:
    virtual ~ILXQuickConcordance() = default;
};

// Returns the one quick concordance window, making it on the first call; the window lives until the program ends.
using TLXQuickConcordanceFactory = std::function<ILXQuickConcordance *()>;

// Installed by the tools at start-up; an empty factory uninstalls it.
void SetQuickConcordanceFactory(TLXQuickConcordanceFactory factory);
// Whether a factory is installed: callers hide the quick concordance's commands without one.
bool QuickConcordanceAvailable();
// The window through the factory; null without one.
ILXQuickConcordance *GetQuickConcordanceForm();

// Fills data as the quick concordance searches text: every field cleared, then the Bible, ranges and text set;
// stemming by the setting "QuickConcordanceSearchStemming" unless the Bible is marked non-English; a text holding
// "!", "&", "^", "|" or a double quote is a boolean expression, otherwise the setting
// "QuickConcordanceSearchDefault" decides (0 all words, 1 any word, 3 expression, anything else one phrase).
void InitQuickConcordanceSearchData(TLXBibleSearchDataStruct &data, const TLXBibleModule *bible,
                                    const TVerseRangeList &ranges, const QString &text);
