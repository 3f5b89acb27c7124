// Shared by the tests of the reading-plan windows: the reading-plan fixture with a fake main window, answers for the
// program's dialogs, the passage-control doubles, the global icon sets, and the program's schedule on a file in the
// test's folder.
#pragma once

#include "readingplans/ReadingSchedule.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakePassageControls.h"

#include <QIcon>
#include <QImage>

#include <functional>
#include <memory>

class QWidget;

// TestToday as a day number, for tests to count from (SetUp checks it).
constexpr TReadingPlanDate ThisDay = 45361;

class TPlanWindowTest : public TReadingPlanTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A plan appended to ReadingSchedule: day d reads Exodus d+1:1-5 and Matthew d+1:1-3 (two readings a day).
    TReadingPlan *AddPlan(const QString &title, TReadingPlanDate start, int32_t days);
    // A template (no start date) of the same days, appended to the templates.
    TReadingPlan *AddTemplate(const QString &title, int32_t days);
    // The schedule as its file holds it.
    std::unique_ptr<TReadingSchedule> SavedSchedule() const;

    std::unique_ptr<TFakeMain> Main;
    std::unique_ptr<TDialogAnswers> Answers;
    std::unique_ptr<TFakePassageControls> Controls;
};

// The days AddPlan gives.
std::vector<TVerseRangeList> ExodusAndMatthewDays(int32_t days);

// The picture of an icon at 16 pixels, to compare icons by their look.
QImage IconImage(const QIcon &icon);
// The icon of the global icon set at 16 pixels, and of the small information icons at a size.
QImage GlobalIconImage(int index);
QImage SmallInfoIconImage(int index, const QSize &size, qreal devicePixelRatio);

// Runs steps on the modal window of type T once it is up (a queued call that runs inside the modal run), for code
// that opens one and waits. Steps end the run (OK, Cancel); a missing window fails the test.
template <class T> void WhenModal(std::function<void(T &window)> steps);
void WhenModalWidget(std::function<bool(QWidget *window)> steps);

template <class T> void WhenModal(std::function<void(T &window)> steps)
{
    WhenModalWidget([steps = std::move(steps)](QWidget *window) {
        auto *typed = dynamic_cast<T *>(window);
        if (typed == nullptr)
            return false;
        steps(*typed);
        return true;
    });
}
