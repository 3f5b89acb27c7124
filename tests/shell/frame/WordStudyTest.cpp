// The word cloud and the passage analysis in the running program: the main window's LoadPassageStats, the omni
// box's tools and the end of both windows with the main window.
#include "tests/shell/frame/FrameTests.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_PassageCloud.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "render/view/lxFrame_ResourceView.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tools/analysis/lxForm_PassageStats.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "wordanalysis/TagCloud.h"
#include "wordanalysis/lxForm_PassageCloud.h"

#include <QTest>

void TWordStudyTest::analysisAndCloudFromTheMainWindow()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TLXBibleModule *bible = main->FrameBible()->CurrentBible();
    QVERIFY(bible);

    // Other subsystems reach the analysis through the main window.
    const TVerseRangeList genesis = {TVerseRange{bible->GetVerseNum(1, 1, 1), bible->GetVerseNum(1, 2, 255)}};
    main->LoadPassageStats(bible, genesis, false);
    TDlgPassageStats *analysis = PassageStatsFormIfMade();
    QVERIFY(analysis);
    QVERIFY(analysis->isVisible());
    QVERIFY(analysis->LastLoadedSource().contains(QStringLiteral("2 chapters; 56 verses.")));
    QVERIFY(WaitUntil([analysis] { return analysis->FrameResourceView1->IsLoaded(); }));

    // The omni box offers both tools; the word cloud is registered for the panels and the quick concordance.
    QVERIFY(PassageCloudFormAvailable());
    QVERIFY(main->OmniSearch()->Tools.ShowPassageStats);
    QVERIFY(main->OmniSearch()->Tools.ShowPassageCloud);
    main->OmniSearch()->Tools.ShowPassageCloud(bible, bible->GetVRLForBookNum(45));
    TDlgPassageCloud *cloud = PassageCloudFormIfMade();
    QVERIFY(cloud);
    QVERIFY(cloud->isVisible());
    QVERIFY(WaitUntil([cloud] { return cloud->BuildCount() == 1; }));
    QCOMPARE(cloud->TagCloud1->Count(), 333);
    QCOMPARE(cloud->StatusText(), QStringLiteral("891 uncommon words have been excluded from this word cloud."));

    run.Close();
    // The windows go with the main window, before the modules they read.
    QVERIFY(!PassageCloudFormIfMade());
    QVERIFY(!PassageStatsFormIfMade());
    QVERIFY(!PassageCloudFormAvailable());
}
