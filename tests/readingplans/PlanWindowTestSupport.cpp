// The fixture of the reading-plan window tests.
#include "tests/readingplans/PlanWindowTestSupport.h"

#include "readingplans/ReadingPlanStream.h"
#include "tests/support/VerseRefTestBible.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

void TPlanWindowTest::SetUp()
{
    TReadingPlanTest::SetUp();
    ASSERT_EQ(ThisDay, TestTodayDate());
    // The icon sets live as long as the program, as they do in the program.
    if (FormGlobalImageLists == nullptr)
        new TFormGlobalImageLists(nullptr);
    Main = std::make_unique<TFakeMain>();
    Answers = std::make_unique<TDialogAnswers>();
    Controls = std::make_unique<TFakePassageControls>();
    ReadingSchedule.Clear();
    ReadingSchedule.OnSaveFailure = nullptr;
    ReadingSchedule.SetFileName(Folder.file(QStringLiteral("Schedule.lx7schedule")));
}

void TPlanWindowTest::TearDown()
{
    ReadingSchedule.Clear();
    ReadingSchedule.SetFileName(QString());
    Controls.reset();
    Answers.reset();
    Main.reset();
    TReadingPlanTest::TearDown();
}

std::vector<TVerseRangeList> ExodusAndMatthewDays(int32_t days)
{
    std::vector<TVerseRangeList> result;
    for (int32_t d = 1; d <= days; ++d)
        result.push_back({{V(2, d, 1), V(2, d, 5)}, {V(40, d, 1), V(40, d, 3)}});
    return result;
}

TReadingPlan *TPlanWindowTest::AddPlan(const QString &title, TReadingPlanDate start, int32_t days)
{
    TReadingPlan *plan = ReadingSchedule.NewPlan(MakePlan(0, ExodusAndMatthewDays(days), title).get());
    plan->SetTitle(title);
    plan->SetStartDate(start);
    return plan;
}

TReadingPlan *TPlanWindowTest::AddTemplate(const QString &title, int32_t days)
{
    ReadingSchedule.Templates().push_back(MakePlan(0, ExodusAndMatthewDays(days), title));
    return ReadingSchedule.Templates().back().get();
}

std::unique_ptr<TReadingSchedule> TPlanWindowTest::SavedSchedule() const
{
    // The file is locked for the program's schedule, which only keeps others from opening it for themselves.
    const QByteArray bytes = ReadFile(ReadingSchedule.FileName());
    auto saved = std::make_unique<TReadingSchedule>();
    TPlanStreamReader reader(bytes);
    saved->LoadFromStream(reader);
    return saved;
}

QImage IconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

QImage GlobalIconImage(int index)
{
    return IconImage(GlobalIcon(GlobalIconSet, index));
}

QImage SmallInfoIconImage(int index, const QSize &size, qreal devicePixelRatio)
{
    return GlobalIcon(GlobalSmallInfoIconSet, index).pixmap(size, devicePixelRatio).toImage();
}

void WhenModalWidget(std::function<bool(QWidget *window)> steps)
{
    // Queued before the modal run starts, the call runs inside it once the window shows.
    QTimer::singleShot(0, qApp, [steps = std::move(steps)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != nullptr && steps(modal))
            return;
        ADD_FAILURE() << "The expected modal window is not showing.";
        // Closing it ends the run, so that the test fails instead of waiting for ever.
        if (modal != nullptr)
            modal->close();
    });
}
