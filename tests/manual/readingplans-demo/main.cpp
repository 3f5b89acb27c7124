// The reading plans on the default library's KJV: the "Bible in a Year" plan started three days ago with two days
// read, in the plan day list with check boxes, and the same plan as a read-only template beside it.
// "--screenshot FILE" writes the window once it is on screen; with "--verify" the program then reads the picture back
// and fails when a list is blank.
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/lxFrame_ReadingPlanDetails.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

namespace {

bool ListHasContent(const QImage &image, const QRect &area)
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

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write the window to FILE once it is shown, then end."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("After the screenshot, fail when a list is blank."));
    parser.addOption(screenshot);
    parser.addOption(verify);
    parser.process(application);
    QTextStream err(stderr);
    if (!QFileInfo::exists(DefaultKJVFile())) {
        err << "The default library's KJV is missing: " << DefaultKJVFile() << "\n";
        return 1;
    }
    InitSettingsDefaults();
    TLXBibleModule kjv(DefaultKJVFile());
    ReferenceBible = &kjv;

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
    window.show();

    int result = 0;
    if (parser.isSet(screenshot)) {
        QTimer::singleShot(0, &window, [&] {
            const QString file = parser.value(screenshot);
            const QImage image = window.grab().toImage();
            if (!image.save(file)) {
                err << "The screenshot " << file << " cannot be written.\n";
                result = 1;
            } else if (parser.isSet(verify)) {
                for (TFrameReadingPlanDetails *frame : {scheduled, preview})
                    if (!ListHasContent(image, QRect(frame->mapTo(&window, QPoint(0, 0)), frame->size()))) {
                        err << "A plan day list is blank in " << file << ".\n";
                        result = 1;
                    }
            }
            QApplication::quit();
        });
    }
    const int code = application.exec();
    FinalizeSettings();
    return result != 0 ? result : code;
}
