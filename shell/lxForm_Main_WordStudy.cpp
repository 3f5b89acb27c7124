// The main window's word-study tools: the word cloud and the passage analysis windows, opened from the omni search box,
// links and the panels, and freed before the modules they read.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_PassageCloud.h"
#include "tools/analysis/lxIntf_PassageStats.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "wordanalysis/lxForm_PassageCloud.h"

void TMain::CreateWordStudyTools()
{
    RegisterPassageCloudForm();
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
        FrameOmniSearch1->Tools.ShowPassageCloud = nullptr;
        FrameOmniSearch1->Tools.ShowPassageStats = nullptr;
    }
    FreePassageStatsForm();
    FreePassageCloudForm();
    RegisterPassageCloudFormGetter({});
}

void TMain::LoadPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    ShowPassageStats(bible, vrl, fromVerseList);
}
