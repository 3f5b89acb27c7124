// The build progress window reached by a module build through the platform's progress interface.
#include "tests/support/LibraryFixture.h"
#include "uikit/lxBuildProgressAdapter.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

// Runs a real library build with the window's adapter as its progress sink, then reads the
// window's labels and bar to see what arrived. A second test destroys the window first and sends
// reports through the adapter that is still alive.
TEST(BuildProgressAdapter, AModuleBuildDrivesTheWindow)
{
    TFormImportProgress form;
    form.show();
    TImportProgressBuildAdapter progress(&form);
    TLibraryFixture fixture;
    for (int i = 0; i < 40; ++i)
        fixture.Entries.push_back(FixtureEntry(QStringLiteral("Entry %1").arg(i), {QStringLiteral("Some text")}));
    const QByteArray image = BuildLibraryFixture(fixture, nullptr, &progress);
    EXPECT_FALSE(image.isEmpty());
    // The last pass of the build is compiling; the meter ran over every entry.
    EXPECT_EQ(form.LabelPass->text(), QStringLiteral("Compiling module..."));
    EXPECT_EQ(form.LabelProg->text(), QString());
    EXPECT_EQ(form.PBar->minimum(), 0);
    // Forty entries give positions 0 to 39, so the upper bound is the last index and not the
    // count; the bar ends exactly on it.
    EXPECT_EQ(form.PBar->maximum(), 39);
    EXPECT_EQ(form.PBar->value(), 39);
    progress.UpdateMeterPosAndProgCaption(5, QStringLiteral("Saving"));
    EXPECT_EQ(form.PBar->value(), 5);
    EXPECT_EQ(form.LabelProg->text(), QStringLiteral("Saving"));
}

TEST(BuildProgressAdapter, ReportsAfterTheWindowIsGoneAreDropped)
{
    auto form = std::make_unique<TFormImportProgress>();
    TImportProgressBuildAdapter progress(form.get());
    // The adapter was given a plain pointer and outlives the window here. Nothing is left to
    // inspect, so getting through the four calls is the whole check.
    form.reset();
    progress.UpdatePass(QStringLiteral("Reindexing..."));
    progress.SetMeterBounds(0, 10);
    progress.UpdateMeterPos(3);
    progress.UpdateProg(QString());
    SUCCEED();
}
