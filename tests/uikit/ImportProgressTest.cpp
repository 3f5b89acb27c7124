// Tests of the build progress window: meter bounds, repainting, and disabling the other windows while it shows.
#include "uikit/lxBuildProgressAdapter.h"
#include "uikit/lxDlg_ImportProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// The window as the program's build progress window, shown for the life of the object as a build shows it.
class TShownForABuild
{
public:
    explicit TShownForABuild(TFormImportProgress *form) : FAdapter(form)
    {
        BuildProgressWindow = &FAdapter;
        FShown.emplace();
    }
    ~TShownForABuild()
    {
        FShown.reset();
        BuildProgressWindow = nullptr;
    }

private:
    TImportProgressBuildAdapter FAdapter;
    std::optional<TBuildProgressShown> FShown;
};

} // namespace

TEST(ImportProgress, MeterBoundsAlwaysFormAValidRange)
{
    TFormImportProgress form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Build Progress"));
    EXPECT_EQ(form.LabelWait->text(), QStringLiteral("Please Wait..."));
    EXPECT_TRUE(form.LabelWait->font().bold());
    const std::vector<std::tuple<int, int, int, int>> cases = {
        {0, 0, 0, 1}, {5, 3, 5, 6}, {1, 10, 1, 10}, {-4, -4, -4, -3}, {0, 31102, 0, 31102}};
    for (const auto &[min, max, expectedMin, expectedMax] : cases) {
        form.UpdateMeterPos(7);
        form.SetMeterBounds(min, max);
        EXPECT_EQ(form.PBar->minimum(), expectedMin) << min << ".." << max;
        EXPECT_EQ(form.PBar->maximum(), expectedMax) << min << ".." << max;
        EXPECT_EQ(form.PBar->value(), expectedMin) << min << ".." << max;
    }
}

TEST(ImportProgress, UpdatesRepaintAtOnceButNotForAnUnchangedPosition)
{
    TFormImportProgress form;
    form.show();
    form.SetMeterBounds(0, 10);
    TPaintCounter counter;
    form.PBar->installEventFilter(&counter);

    form.UpdateMeterPos(3);
    const int afterChange = counter.Paints;
    EXPECT_GT(afterChange, 0);
    form.UpdateMeterPos(3);
    EXPECT_EQ(counter.Paints, afterChange);
    form.MeterPosInc();
    EXPECT_EQ(form.PBar->value(), 4);
    EXPECT_GT(counter.Paints, afterChange);

    const int beforeTexts = counter.Paints;
    form.UpdatePass(QStringLiteral("Compiling module..."));
    EXPECT_GT(counter.Paints, beforeTexts);
    form.UpdateProg(QStringLiteral("Entry 4"));
    EXPECT_EQ(form.LabelPass->text(), QStringLiteral("Compiling module..."));
    EXPECT_EQ(form.LabelProg->text(), QStringLiteral("Entry 4"));
    form.UpdateMeterPosAndProgCaption(9, QStringLiteral("Entry 9"));
    EXPECT_EQ(form.PBar->value(), 9);
    EXPECT_EQ(form.LabelProg->text(), QStringLiteral("Entry 9"));
}

TEST(ImportProgress, UpdatesRunNoOtherEvents)
{
    TovForm_Base main;
    main.show();
    TFormImportProgress form(&main);
    TShownForABuild showing(&form);
    form.SetMeterBounds(0, 10);
    TPaintCounter counter;
    form.PBar->installEventFilter(&counter);
    int queuedRuns = 0;
    int timerRuns = 0;
    QMetaObject::invokeMethod(
        &main, [&] { ++queuedRuns; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &main, [&] { ++timerRuns; });
    for (int pos = 1; pos <= 10; ++pos)
        form.UpdateMeterPosAndProgCaption(pos, QStringLiteral("Entry %1").arg(pos));
    form.UpdatePass(QStringLiteral("Saving..."));
    EXPECT_GT(counter.Paints, 0) << "each update paints the window";
    EXPECT_EQ(queuedRuns, 0);
    EXPECT_EQ(timerRuns, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedRuns == 1 && timerRuns == 1; }, 5000));
}

TEST(ImportProgress, OtherWindowsAreDisabledWhileItShows)
{
    TovForm_Base main;
    TovForm_Base tool;
    TovForm_Base hidden;
    TovForm_Base disabledBefore;
    main.show();
    tool.show();
    disabledBefore.show();
    disabledBefore.setEnabled(false);
    TFormImportProgress form(&main);

    form.hide();
    EXPECT_FALSE(disabledBefore.isEnabled());

    form.show();
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(tool.isEnabled());
    EXPECT_TRUE(hidden.isEnabled());
    EXPECT_TRUE(form.isEnabled());

    form.hide();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(tool.isEnabled());
    EXPECT_FALSE(disabledBefore.isEnabled());
}

TEST(ImportProgress, WindowsAreEnabledAgainWhenTheBuildFails)
{
    TovForm_Base main;
    main.show();
    TFormImportProgress form(&main);
    try {
        TShownForABuild showing(&form);
        form.UpdatePass(QStringLiteral("Reindexing..."));
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(main.isEnabled());
        throw std::runtime_error("build failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(main.isEnabled());
}
