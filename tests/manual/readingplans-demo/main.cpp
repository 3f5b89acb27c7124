// The reading plans on the default library's KJV: the "Bible in a Year" plan started three days ago with two days
// read, in the plan day list with check boxes and as a read-only template beside it; and the three windows over a
// schedule of that plan, a ten-minutes-a-day New Testament plan, a deactivated plan and a template: the daily reading
// window, the plan designer on its Scripture page and the schedule manager with the one-year plan selected.
// "--screenshot FILE" writes all of them into one picture once they are on screen; with "--verify" the program then
// reads the picture back and fails when a list or window is blank.
#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxPassageControls.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "panels/lxPassageControlFactories.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingSchedule.h"
#include "readingplans/lxForm_ReadingPlanDesigner.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "readingplans/lxForm_ScheduleManager.h"
#include "readingplans/lxFrame_ReadingPlanDetails.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

bool HasContent(const QImage &image, const QRect &area)
{
    QSet<QRgb> colors;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 16)
                return true;
        }
    return false;
}

// The schedule the windows show: a one-year plan behind by a day, a New Testament plan of ten minutes a day starting
// today, a deactivated copy of the one-year plan and the New Testament design as a template.
void FillSchedule(const TReadingPlan &stock)
{
    TReadingPlan *year = ReadingSchedule.NewPlan(&stock);
    year->SetTitle(QStringLiteral("Bible in a Year"));
    year->SetOriginalDescription(QStringLiteral("Standard Bible in a Year Plan"));
    year->SetStartDate(ReadingPlanToday() - 3);
    year->SetDayIsCompleted(0, true);
    year->SetDayIsCompleted(1, true);
    year->SetDayReadingComplete(2, 0, true);

    TReadingPlan design;
    design.InitByDailyAllotment({{{{23146, 31102}}, 1}}, 10);
    design.SetTitle(QStringLiteral("New Testament"));
    design.SetOriginalDescription(QStringLiteral("Matthew - Revelation"));
    TReadingPlan *newTestament = ReadingSchedule.NewPlan(&design);
    newTestament->SetTitle(design.Title());
    newTestament->SetStartDate(ReadingPlanToday());
    ReadingSchedule.Templates().push_back(ReadingSchedule.NewTemplate(design));

    TReadingPlan *resting = ReadingSchedule.NewPlan(&stock);
    resting->SetTitle(QStringLiteral("Last Year's Plan"));
    resting->SetStartDate(ReadingPlanToday() - 400);
    resting->SetDisabled(true);
    ReadingSchedule.DefaultSort();
    ReadingSchedule.SaveToFile();
}

// The windows side by side in rows, on a white ground.
QImage Compose(const std::vector<std::vector<QWidget *>> &rows, std::vector<QRect> &places)
{
    std::vector<std::vector<QImage>> pictures;
    int width = 0;
    int height = 0;
    for (const auto &row : rows) {
        pictures.emplace_back();
        int rowWidth = 0;
        int rowHeight = 0;
        for (QWidget *window : row) {
            pictures.back().push_back(window->grab().toImage());
            rowWidth += pictures.back().back().width() + 10;
            rowHeight = std::max(rowHeight, pictures.back().back().height());
        }
        width = std::max(width, rowWidth);
        height += rowHeight + 10;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int y = 0;
    for (const auto &row : pictures) {
        int x = 0;
        int rowHeight = 0;
        for (const QImage &picture : row) {
            painter.drawImage(x, y, picture);
            places.emplace_back(x, y, picture.width(), picture.height());
            x += picture.width() + 10;
            rowHeight = std::max(rowHeight, picture.height());
        }
        y += rowHeight + 10;
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write the windows to FILE once they are shown, then end."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("After the screenshot, fail when a list or window is blank."));
    parser.addOption(screenshot);
    parser.addOption(verify);
    parser.process(application);
    QTextStream err(stderr);
    if (!QFileInfo::exists(DefaultKJVFile())) {
        err << "The default library's KJV is missing: " << DefaultKJVFile() << "\n";
        return 1;
    }
    // The fake main window keeps its settings in a folder of its own; the schedule lies in another.
    TFakeMain main;
    QTemporaryDir scheduleFolder;
    InitSettingsDefaults();
    new TFormGlobalImageLists(nullptr);
    TLXBibleModule kjv(DefaultKJVFile());
    ReferenceBible = &kjv;
    BibleInfoHelperIntf = std::make_shared<TFakeBibleInfoHelper>(kjv);
    InstallPassageControlFactories();

    TReadingPlan plan;
    plan.InitFromStockPlan(srpBibleInAYearOTandNT);
    plan.SetTitle(QStringLiteral("Bible in a Year"));
    plan.SetStartDate(ReadingPlanToday() - 3);
    plan.SetDayIsCompleted(0, true);
    plan.SetDayIsCompleted(1, true);
    plan.SetDayReadingComplete(2, 0, true);
    TReadingPlan templatePlan;
    templatePlan.Assign(plan, true);
    templatePlan.MakeTemplate();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Reading plans"));
    auto *layout = new QHBoxLayout(&window);
    auto *scheduled = new TFrameReadingPlanDetails(&window);
    auto *preview = new TFrameReadingPlanDetails(&window);
    layout->addWidget(scheduled);
    layout->addWidget(preview);
    scheduled->Init(false, &plan);
    preview->Init(true, &templatePlan);
    scheduled->DetailsList()->expandItem(scheduled->DetailsList()->topLevelItem(2));
    scheduled->DetailsList()->setCurrentItem(scheduled->DetailsList()->topLevelItem(3));
    preview->DetailsList()->expandItem(preview->DetailsList()->topLevelItem(0));
    window.resize(1100, 520);
    window.move(0, 0);
    window.show();

    ReadingSchedule.SetFileName(scheduleFolder.filePath(QString::fromLatin1(ScheduleFileName)));
    FillSchedule(plan);

    TFormReadingSchedule daily;
    daily.move(0, 560);
    daily.show();
    daily.SetVisibleDate(ReadingPlanToday() - 1);

    TFormReadingPlanDesigner designer;
    designer.show();
    designer.RadioDesignPlan->setChecked(true);
    designer.ActionNext->trigger();
    designer.ActionNext->trigger();
    // Passages as the user picks them from the selector's menu.
    auto *selector = dynamic_cast<TlxPassageSelector *>(designer.PassageSelector->Widget());
    const auto choose = [selector](const TVerseRangeList &passage) {
        selector->SetPassage(passage);
        Q_EMIT selector->PassageChanged();
    };
    choose({{23146, 31102}});
    designer.ActionAddSegment->trigger();
    choose({{kjv.GetVerseNum(19, 1, 1), kjv.GetVerseNum(19, 150, 6)}});
    designer.ComboRepeat->setCurrentIndex(1);
    designer.ActionAddSegment->trigger();
    choose({{kjv.GetVerseNum(20, 1, 1), kjv.GetVerseNum(20, 31, 31)}});
    designer.move(340, 560);

    TFormScheduleManager manager;
    manager.move(1010, 0);
    manager.show();
    // The one-year plan: the first plan of the active group.
    manager.VirtualStringTreePlans->setCurrentItem(manager.VirtualStringTreePlans->topLevelItem(1));

    int result = 0;
    if (parser.isSet(screenshot)) {
        QTimer::singleShot(0, &window, [&] {
            const QString file = parser.value(screenshot);
            std::vector<QRect> places;
            const QImage image = Compose({{&window}, {&daily, &designer, &manager}}, places);
            if (!image.save(file)) {
                err << "The screenshot " << file << " cannot be written.\n";
                result = 1;
            } else if (parser.isSet(verify)) {
                for (TFrameReadingPlanDetails *frame : {scheduled, preview})
                    if (!HasContent(image, QRect(frame->mapTo(&window, QPoint(0, 0)), frame->size()))) {
                        err << "A plan day list is blank in " << file << ".\n";
                        result = 1;
                    }
                const QWidget *lists[] = {daily.VirtualStringTree1, designer.ListSegments,
                                          manager.VirtualStringTreePlans, manager.FrameReadingPlanDetails1};
                const QWidget *windows[] = {&daily, &designer, &manager, &manager};
                for (size_t i = 0; i < std::size(lists); ++i) {
                    const QRect place = places[1 + (i < 3 ? i : 2)];
                    const QPoint at = place.topLeft() + lists[i]->mapTo(windows[i], QPoint(0, 0));
                    if (!HasContent(image, QRect(at, lists[i]->size()))) {
                        err << "The list " << lists[i]->objectName() << " is blank in " << file << ".\n";
                        result = 1;
                    }
                }
            }
            QApplication::quit();
        });
    }
    const int code = application.exec();
    ReadingSchedule.Clear();
    ReadingSchedule.SetFileName(QString());
    BibleInfoHelperIntf.reset();
    FinalizeSettings();
    return result != 0 ? result : code;
}
