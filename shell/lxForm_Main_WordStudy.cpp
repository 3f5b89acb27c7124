// The main window's word-study tools: the word trees, the word cloud and the passage analysis windows, opened from
// the omni search box, links and the panels, and freed before the modules they read.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_PassageCloud.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "tools/analysis/lxIntf_PassageStats.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "wordanalysis/lxForm_PassageCloud.h"
#include "wordanalysis/lxForm_WordTree.h"

void TMain::CreateWordStudyTools()
{
    RegisterPassageCloudForm();
    // The box asks for the trees of a phrase over the whole Bible (no scope), or for the previews of a passage.
    FrameOmniSearch1->Tools.ShowWordTree = [](const QString &phrase, TLXBibleModule *bible,
                                              const TVerseRangeList &scope) {
        if (bible)
            ShowWordTree(phrase, bible, scope.empty() ? bible->GetFullVerseRange() : scope, false, false);
    };
    FrameOmniSearch1->Tools.ShowPassageCloud = [](TLXBibleModule *bible, const TVerseRangeList &vrl) {
        ShowPassageCloud(bible, vrl, false);
    };
    FrameOmniSearch1->Tools.ShowPassageStats = [](TLXBibleModule *bible, const TVerseRangeList &vrl) {
        ShowPassageStats(bible, vrl, false);
    };
}

void TMain::FreeWordStudyTools()
{
    if (FrameOmniSearch1) {
        FrameOmniSearch1->Tools.ShowWordTree = nullptr;
        FrameOmniSearch1->Tools.ShowPassageCloud = nullptr;
        FrameOmniSearch1->Tools.ShowPassageStats = nullptr;
    }
    FreePassageStatsForm();
    FreePassageCloudForm();
    RegisterPassageCloudFormGetter({});
    // The word trees too: their window keeps the settings store and the modules of this main window.
    FreeWordTreeForm();
    RegisterWordTreeFormGetter({});
}

void TMain::LoadPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    ShowPassageStats(bible, vrl, fromVerseList);
}
