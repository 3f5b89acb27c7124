// The word cloud and the passage analysis in the running program: the main window's LoadPassageStats, the omni
// box's tools and the end of both windows with the main window; the Word Trees window's header in every font.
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
#include "wordanalysis/lxForm_WordTree.h"

#include <QAction>
#include <QFontDatabase>
#include <QLayout>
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

namespace {

// Where the header of the Word Trees window squeezes a part below its least width or lays two over each other: the
// part's name, or empty when every part lies whole beside the one before it.
QString SqueezedHeaderPart(TDlgWordTrees *trees)
{
    auto *header = trees->findChild<QWidget *>(QStringLiteral("HeaderPanel"));
    if (!header || !header->layout())
        return QStringLiteral("no header");
    trees->layout()->activate();
    QLayout *row = header->layout();
    row->activate();
    int right = -1;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *item = row->itemAt(i);
        QWidget *part = item->widget();
        if (!part || part->isHidden())
            continue;
        const QRect place = part->geometry();
        if (place.width() < item->minimumSize().width() || place.left() <= right || place.right() >= header->width())
            return part->objectName();
        right = place.right();
    }
    return {};
}

} // namespace

void TWordStudyTest::wordTreesOpenWithTheirHeaderWhole()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    QAction *open = run.Main()->Action(QStringLiteral("ActionWordTree"));
    open->trigger();
    TDlgWordTrees *trees = WordTreeFormIfMade();
    QVERIFY(trees && trees->isVisible());
    QVERIFY2(SqueezedHeaderPart(trees).isEmpty(), qPrintable(SqueezedHeaderPart(trees)));
    // Each font the preferences' font boxes offer, at the window's size: the window opens again with its header whole.
    QFont font = trees->font();
    for (const QString &family : QFontDatabase::families()) {
        trees->close();
        font.setFamily(family);
        trees->setFont(font);
        open->trigger();
        QVERIFY(trees->isVisible());
        const QString squeezed = SqueezedHeaderPart(trees);
        QVERIFY2(squeezed.isEmpty(), qPrintable(family + QStringLiteral(": ") + squeezed));
    }
    run.Close();
}
