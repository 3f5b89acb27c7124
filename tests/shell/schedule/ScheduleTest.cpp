// The reading schedule, devotionals and passage tools in the running program over the default library, on a user of
// its own with a fixed clock: the schedule button's status, the scheduled reading in the Bible panel and its
// mark-done link, the schedule file at start-up and when it cannot be saved, and the devotional readings.
#include "contracts/lxIntf_PassageCloud.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "platform/Exception.h"
#include "platform/LXAtomicFile.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanDates.h"
#include "readingplans/ReadingSchedule.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "render/text/BibleHighlighter.h"
#include "render/view/LXPrintPage.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXCopyActions.h"
#include "shell/LXDesktopRescue.h"
#include "shell/LXReadingScheduleActions.h"
#include "shell/lxDlg_DevotionPick.h"
#include "shell/lxForm_Splash.h"
#include "shell/windows/LXHtmlPrinter.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/SurfaceWarnings.h"
#include "tools/analysis/lxForm_PassageStats.h"
#include "uikit/LXFileManager.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPrinter>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

class TScheduleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void statusIconHintAndTimer();
    void devotionalMenuAndToolbar();
    void scheduleWindowShowsItsColumnHeadersWhole();
    void scheduledReadingInTheBiblePanel();
    void markDoneLinkSavesAndReopensTheWindow();
    void damagedOrLockedFileAtStartup_data();
    void damagedOrLockedFileAtStartup();
    void saveFailureMessages();
    void removedScheduleFolderClosesTheProgram();
    void devotionals();
    void passageTools();
    void planPrintedToPdf();

private:
    TMain *Main() const { return FRun->Main(); }
    TLXReadingScheduleActions *Actions() const { return Main()->ScheduleActions(); }
    // Starts the program; false when the start did not complete.
    bool Start();
    // The stock one-year plan, starting on the clock's day, saved.
    TReadingPlan *AddStockPlan();
    int StatusImage() const;

    std::unique_ptr<TUserEnvironment> FUser;
    std::unique_ptr<TFrameRun> FRun;
    std::unique_ptr<TLocaleOverride> FLocale;
    QDate FToday;
};

namespace {

const QDate TestDay(2024, 3, 10);

// With LECTRIX_SCREENSHOTS set to a folder, the screen as the user sees it is saved there under the name.
void SaveScreenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("LECTRIX_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png"));
}

// The screen under the widget's top right quarter (where no window of the test lies) shows one colour only.
bool ScreenAreaIsBlank(QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(widget->width() / 2, 0));
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, origin.x(), origin.y(), widget->width() / 2, widget->height() / 2)
                             .toImage();
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// The data-file folder of the user (where the schedule file lies), with a trailing separator.
QString DataFolder()
{
    return QFileInfo(ReadingSchedule.FileName()).absolutePath() + u'/';
}

TActiveReadingSegment Segment(const TReadingPlan &plan, int day, int reading)
{
    TActiveReadingSegment segment;
    segment.ValidAndUnread = true;
    segment.PlanGUID = plan.GUID();
    segment.PlanTitle = plan.Title();
    const TVerseRangeList readings = plan.DayReadings(day);
    if (reading < static_cast<int>(readings.size()))
        segment.VerseRange = readings[reading];
    segment.DayIndex = day;
    segment.ReadingIndex = reading;
    return segment;
}

QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariant PageScript(TFrameResourceView *view, const QString &code)
{
    QVariant result;
    bool done = false;
    view->BrowserFrame()->Page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    WaitUntil([&done] { return done; });
    return result;
}

// Until the view shows a settled page.
bool WaitForSettledPage(TFrameResourceView *view)
{
    return WaitUntil([view] {
        return view->IsLoaded() && !view->IsLoading() && !view->IsCovered() && view->DocumentLoadPendingCount() == 0;
    });
}

// Clicks the first element the selector finds through the page (its click handler reports the link to the view as a
// mouse click does); False when the page has none.
bool ClickElement(TFrameResourceView *view, const QString &selector)
{
    return PageScript(view, QStringLiteral("(function(){var e=document.querySelector('%1');if(!e)return false;"
                                           "e.click();return true;})()")
                                .arg(selector))
        .toBool();
}

// A word cloud window that records what it was asked.
class TRecordingPassageCloud final : public ILXPassageCloud
{
public:
    void SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList) override
    {
        Calls << QStringLiteral("SetData %1 %2-%3 %4")
                     .arg(bible->ShortTitle())
                     .arg(vrl.at(0).First)
                     .arg(vrl.at(0).Last)
                     .arg(int(fromVerseList));
    }
    void ForceShow(bool wantActivate) override { Calls << QStringLiteral("Show %1").arg(int(wantActivate)); }
    bool IsShowing() const override { return Showing; }
    QStringList Calls;
    bool Showing = false;
};

// A devotional index of two months: January's first two days and February's three, morning and evening, lines
// unsorted as a file may be; a short line is ignored.
const char DevotionIndexText[] = "02/01/AM/0001 feb 1 am\n"
                                 "01/01/PM/5E6D evening of 1 January\n"
                                 "01/01/AM/0001 morning of 1 January\n"
                                 "01/02/AM/0002 x\n"
                                 "01/02/PM/0003 x\n"
                                 "02/01/PM/0004 x\n"
                                 "02/02/AM/0005 x\n"
                                 "02/02/PM/0006 x\n"
                                 "02/03/AM/0007 x\n"
                                 "02/03/PM/0008 x\n"
                                 "02/04\n";

} // namespace

void TScheduleTest::init()
{
    FUser = std::make_unique<TUserEnvironment>();
    FRun = std::make_unique<TFrameRun>();
    FLocale = std::make_unique<TLocaleOverride>(QLocale(QLocale::English, QLocale::UnitedStates));
    FToday = TestDay;
    SetReadingPlanClock([this] { return FToday; });
}

void TScheduleTest::cleanup()
{
    FRun.reset();
    SetReadingPlanClock({});
    FLocale.reset();
    FUser.reset();
}

bool TScheduleTest::Start()
{
    return FRun->Start();
}

TReadingPlan *TScheduleTest::AddStockPlan()
{
    TReadingPlan *plan = ReadingSchedule.NewPlan();
    plan->SetTitle(QStringLiteral("Bible in a Year"));
    plan->InitFromStockPlan(srpBibleInAYearOTandNT);
    plan->SetStartDate(ReadingPlanDateFromQDate(FToday));
    ReadingSchedule.SaveToFile();
    Main()->UpdateScheduleStatus();
    return plan;
}

int TScheduleTest::StatusImage() const
{
    return Main()->Action(QStringLiteral("ActionReadingSchedule"))->property("lxImageIndex").toInt();
}

void TScheduleTest::statusIconHintAndTimer()
{
    QVERIFY(Start());
    QAction *schedule = Main()->Action(QStringLiteral("ActionReadingSchedule"));
    QAction *manager = Main()->Action(QStringLiteral("ActionReadingScheduleManager"));
    // No plan: the plain icon, the plain hint, nothing polled, nothing to manage.
    QCOMPARE(StatusImage(), 102);
    QCOMPARE(schedule->toolTip(), QStringLiteral("Open Reading Schedule"));
    QVERIFY(!Actions()->StatusTimer().isActive());
    QVERIFY(!manager->isEnabled());

    TReadingPlan *plan = AddStockPlan();
    QCOMPARE(StatusImage(), 105);
    QCOMPARE(schedule->toolTip(),
             QStringLiteral("Open Reading Schedule\r\nYou have unread items in today's schedule."));
    QVERIFY(Actions()->StatusTimer().isActive());
    QCOMPARE(Actions()->StatusTimer().interval(), 60000);
    QVERIFY(manager->isEnabled());

    for (int reading = 0; reading < plan->DayReadingCount(0); ++reading)
        plan->SetDayReadingComplete(0, reading, true);
    // A short tick, so that the turn of the day shows without a minute's wait.
    Actions()->StatusTimer().setInterval(20);
    Main()->UpdateScheduleStatus();
    QCOMPARE(StatusImage(), 103);
    QVERIFY(schedule->toolTip().endsWith(u"You are up to date on your reading schedule."));
    FToday = TestDay.addDays(1);
    QVERIFY(WaitUntil([this] { return StatusImage() == 105; }));
    // Two days on with day 2 unread: behind, and the timer rests.
    FToday = TestDay.addDays(2);
    QVERIFY(WaitUntil([this] { return StatusImage() == 107; }));
    QVERIFY(!Actions()->StatusTimer().isActive());
    QVERIFY(schedule->toolTip().endsWith(u"You are behind on your reading schedule."));
    // The hint is made again when it is asked for.
    FToday = TestDay;
    Q_EMIT schedule->hovered();
    QVERIFY(schedule->toolTip().endsWith(u"You are up to date on your reading schedule."));
}

void TScheduleTest::devotionalMenuAndToolbar()
{
    QVERIFY(Start());
    auto *menu = Main()->MainMenu()->findChild<QMenu *>(QStringLiteral("MenuDevotional"));
    QVERIFY(menu);
    QStringList items;
    for (QAction *action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items,
             (QStringList{"Open Bible Reading Schedule...", "Add a New Reading Plan to the Schedule...",
                          "Manage Reading Schedule and Plans...", "-", "This Morning's Devotion",
                          "This Evening's Devotion", "Select a Devotional Day/Time...", "-", "Today's Proverb"}));
    auto *toolbar = qobject_cast<QToolBar *>(Main()->ToolbarPanel(QStringLiteral("RzPanelDevotionalToolbar")));
    QVERIFY(toolbar);
    QCOMPARE(toolbar->actions(), QList<QAction *>{Main()->Action(QStringLiteral("ActionReadingSchedule"))});
    // The button opens the daily reading window on today's readings.
    AddStockPlan();
    Main()->Action(QStringLiteral("ActionReadingSchedule"))->trigger();
    QVERIFY(FormReadingSchedule && FormReadingSchedule->isVisible());
    QCOMPARE(FormReadingSchedule->PlanListDetails().size(), size_t(5));
    QVERIFY(QTest::qWaitForWindowExposed(FormReadingSchedule));
    if (!qEnvironmentVariableIsEmpty("LECTRIX_SCREENSHOTS")) {
        // The picture: the first reading chosen, its chapter in the Bible panel, the splash gone.
        QTreeWidget *list = FormReadingSchedule->VirtualStringTree1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(1)).center() + QPoint(20, 0));
        auto *bible = BiblePanel(Main());
        QVERIFY(WaitUntil([&] { return bible->View()->HasReadingSegmentLink(); }));
        QVERIFY(WaitUntil([&] { return !SplashIsShowing(); }));
        QVERIFY(WaitForSettledPage(bible->View()));
        // The page's pixels reach the screen after it loaded: the picture waits for text in the panel.
        QTimer tick;
        tick.start(50);
        QVERIFY(WaitUntil([&] { return !ScreenAreaIsBlank(bible->View()); }));
        SaveScreenshot(QStringLiteral("schedule-window"));
    }
}

// The daily reading window's list shows the text of each column header whole, inside the list.
void TScheduleTest::scheduleWindowShowsItsColumnHeadersWhole()
{
    QVERIFY(Start());
    AddStockPlan();
    Main()->Action(QStringLiteral("ActionReadingSchedule"))->trigger();
    QVERIFY(FormReadingSchedule && QTest::qWaitForWindowExposed(FormReadingSchedule));
    QHeaderView *header = FormReadingSchedule->VirtualStringTree1->header();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < header->count(); ++column) {
        const QString text = header->model()->headerData(column, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(text) + margins;
        QVERIFY2(
            header->sectionSize(column) >= needed,
            qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(text).arg(header->sectionSize(column)).arg(needed)));
        QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <= header->viewport()->width(),
                 qPrintable(text));
    }
}

void TScheduleTest::scheduledReadingInTheBiblePanel()
{
    QVERIFY(Start());
    TReadingPlan *plan = AddStockPlan();
    auto *bible = BiblePanel(Main());
    // Genesis 2 of day 1: the Bible panel goes there and offers the reading.
    const TActiveReadingSegment genesis2 = Segment(*plan, 0, 1);
    Main()->SetActiveScheduleReadingSegment(genesis2);
    QVERIFY(WaitUntil([&] { return bible->Verse() == genesis2.VerseRange.First; }));
    QVERIFY(bible->View()->ActiveReadingSegment().SameAs(genesis2));
    QVERIFY(WaitUntil([&] { return bible->View()->HasReadingSegmentLink(); }));
    // Elsewhere in the chapter, the same reading again only goes back to its start.
    bible->SetVerse(genesis2.VerseRange.First + 10, false, false);
    QVERIFY(WaitUntil([&] { return bible->Verse() == genesis2.VerseRange.First + 10; }));
    Main()->SetActiveScheduleReadingSegment(genesis2);
    QVERIFY(WaitUntil([&] { return bible->Verse() == genesis2.VerseRange.First; }));
    QVERIFY(Main()->ActiveScheduleReadingSegment().SameAs(genesis2));
    // A reading without a first verse is kept and handed on, and no verse is opened.
    TActiveReadingSegment noStart = Segment(*plan, 0, 3);
    noStart.VerseRange.First = 0;
    Main()->SetActiveScheduleReadingSegment(noStart);
    QVERIFY(Main()->ActiveScheduleReadingSegment().SameAs(noStart));
    QVERIFY(bible->View()->ActiveReadingSegment().SameAs(noStart));
    QCOMPARE(bible->Verse(), genesis2.VerseRange.First);
    // Cleared: the reading is no longer unread.
    Main()->ClearReadFromSchedule();
    QVERIFY(!Main()->ActiveScheduleReadingSegment().ValidAndUnread);
    QVERIFY(!bible->View()->ActiveReadingSegment().ValidAndUnread);
}

void TScheduleTest::markDoneLinkSavesAndReopensTheWindow()
{
    QVERIFY(Start());
    TReadingPlan *plan = AddStockPlan();
    auto *bible = BiblePanel(Main());
    const TActiveReadingSegment genesis1 = Segment(*plan, 0, 0);
    Main()->SetActiveScheduleReadingSegment(genesis1);
    QVERIFY(WaitUntil([&] { return bible->View()->HasReadingSegmentLink(); }));
    QVERIFY(WaitForSettledPage(bible->View()));
    QVERIFY(FormReadingSchedule && !FormReadingSchedule->isVisible());
    QVERIFY(ClickElement(bible->View(), QStringLiteral("a[href^=\"lxmarkreadingdone\"]")));
    QVERIFY(WaitUntil([&] { return plan->DayReadingComplete(0, 0); }));
    QVERIFY(FormReadingSchedule->isVisible());
    // The file holds the mark: a copy loads with it.
    const QString copy = FUser->Folder.file(QStringLiteral("copy.lx7schedule"));
    QVERIFY(QFile::copy(ReadingSchedule.FileName(), copy));
    {
        TReadingSchedule loaded;
        loaded.SetFileName(copy);
        loaded.LoadFromFile();
        QCOMPARE(loaded.PlanCount(), 1);
        QVERIFY(loaded.Plan(0)->DayReadingComplete(0, 0));
        QVERIFY(!loaded.Plan(0)->DayReadingComplete(0, 1));
    }
    // A reading the plan no longer has, or a plan that is gone: nothing saved, the window still opens at it.
    const QByteArray before = FileBytes(ReadingSchedule.FileName());
    TActiveReadingSegment pastTheEnd = genesis1;
    pastTheEnd.DayIndex = plan->DayCount();
    Main()->MarkScheduleItemReadFromResourceView(pastTheEnd);
    TActiveReadingSegment noReading = genesis1;
    noReading.ReadingIndex = 99;
    Main()->MarkScheduleItemReadFromResourceView(noReading);
    TActiveReadingSegment otherPlan = genesis1;
    otherPlan.PlanGUID = QUuid::createUuid();
    Main()->MarkScheduleItemReadFromResourceView(otherPlan);
    QCOMPARE(FileBytes(ReadingSchedule.FileName()), before);
    QVERIFY(FormReadingSchedule->isVisible());
    // A segment already read does nothing.
    TActiveReadingSegment read = Segment(*plan, 0, 1);
    read.ValidAndUnread = false;
    Main()->MarkScheduleItemReadFromResourceView(read);
    QVERIFY(!plan->DayReadingComplete(0, 1));
}

void TScheduleTest::damagedOrLockedFileAtStartup_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("damaged") << false;
    QTest::newRow("held by another program") << true;
}

void TScheduleTest::damagedOrLockedFileAtStartup()
{
    QFETCH(bool, locked);
    // A first run finds the data folder; the schedule file is put there for the second.
    QVERIFY(Start());
    AddStockPlan();
    const QString fileName = ReadingSchedule.FileName();
    const QString folder = DataFolder();
    FRun->Close();
    int holder = -1;
    if (locked) {
        holder = ::open(QFile::encodeName(fileName).constData(), O_RDWR);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    } else {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a schedule at all");
    }
    TMessageRecorder messages;
    FRun = std::make_unique<TFrameRun>();
    QVERIFY(Start());
    if (holder >= 0)
        ::close(holder);
    QCOMPARE(ReadingSchedule.PlanCount(), 0);
    QCOMPARE(StatusImage(), 102);
    if (locked) {
        QVERIFY(messages.Texts.value(0).startsWith(u"The schedule data file cannot be opened."));
        QVERIFY(
            messages.Texts.value(0).contains(QStringLiteral("File: ") + fileName + QStringLiteral("\r\n\r\nError: ")));
        QVERIFY(ReadingSchedule.FileName().isEmpty());
        return;
    }
    QCOMPARE(
        messages.Texts.value(0),
        QStringLiteral("The schedule data file appears to be corrupt. To avoid further problems, this file has been "
                       "renamed to \"") +
            folder + QStringLiteral("Schedule.lx7schedule.corrupt\", and the schedule has been cleared."));
    QCOMPARE(FileBytes(folder + QStringLiteral("Schedule.lx7schedule.corrupt")), QByteArray("not a schedule at all"));
    QVERIFY(!QFileInfo::exists(fileName));
    // The next save writes a new file.
    AddStockPlan();
    QVERIFY(QFileInfo::exists(fileName));
}

void TScheduleTest::saveFailureMessages()
{
    QVERIFY(Start());
    TReadingPlan *plan = AddStockPlan();
    const QString folder = DataFolder();
    TMessageRecorder messages;
    const QString desktop = FUser->Folder.file(QStringLiteral("Desktop")) + u'/';
    QVERIFY(QDir().mkpath(desktop));
    SetDesktopFolderForTesting(desktop);
    QStringList shown;
    const TFileManagerHook previousHook =
        SetFileManagerHook([&shown](TFileManagerShow, const QString &path) { shown << path; });
    const QByteArray saved = FileBytes(ReadingSchedule.FileName());
    // The new file cannot be written (a full disk): the file in place keeps the old schedule, and the schedule with
    // the change is written to the desktop, shown in the file manager.
    {
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("Schedule"));
        plan->SetDayReadingComplete(0, 0, true);
        ReadingSchedule.SaveToFile();
    }
    QVERIFY2(messages.Texts.value(0).startsWith(QStringLiteral("Your reading schedule could not be saved in ") +
                                                QDir::toNativeSeparators(folder) + QStringLiteral(" (")),
             qPrintable(messages.Texts.value(0)));
    QVERIFY(messages.Texts.value(0).contains(SysErrorMessage(ENOSPC)));
    // The reason is the system's alone: the new file's generated name means nothing to the user.
    QVERIFY2(!messages.Texts.value(0).contains(QStringLiteral("_new-")), qPrintable(messages.Texts.value(0)));
    QVERIFY(!messages.Texts.value(0).contains(QStringLiteral("when Lectrix started")));
    QVERIFY(messages.Texts.value(0).endsWith(QStringLiteral("Your backup schedule file: ") + desktop +
                                             QStringLiteral("Schedule.lx7schedule")));
    QCOMPARE(FileBytes(ReadingSchedule.FileName()), saved);
    QVERIFY(plan->DayReadingComplete(0, 0));
    // The folder is gone with its device.
    const QString moved = FUser->Folder.file(QStringLiteral("unplugged"));
    QVERIFY(QDir().rename(QFileInfo(ReadingSchedule.FileName()).absolutePath(), moved));
    ReadingSchedule.SaveToFile();
    QVERIFY(QDir().rename(moved, QFileInfo(ReadingSchedule.FileName()).absolutePath()));
    QCOMPARE(messages.Texts.value(1),
             QStringLiteral("The schedule data file folder \"%1\" is not available, so your changes have NOT been "
                            "saved. You must reconnect the device containing this location or change the data file "
                            "location (File > Preferences > Module File Locations).")
                 .arg(QDir::toNativeSeparators(folder)));
    // The new file cannot take the old one's name: it goes to the desktop, shown in the file manager, under the
    // next free name when an earlier rescue is there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Rename, EIO, QStringLiteral("Schedule"));
        ReadingSchedule.SaveToFile();
    }
    SetFileManagerHook(previousHook);
    SetDesktopFolderForTesting(QString());
    const QStringList rescued{desktop + QStringLiteral("Schedule.lx7schedule"),
                              desktop + QStringLiteral("Schedule(2).lx7schedule"),
                              desktop + QStringLiteral("Schedule(3).lx7schedule")};
    QCOMPARE(shown, rescued);
    QCOMPARE(messages.Texts.size(), 4);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(messages.Texts.value(2 + attempt)
                    .startsWith(u"We are sorry about this, but an error has occurred that has prevented your schedule "
                                u"file from being successfully updated. \r\n\r\nA backup of your schedule file has "
                                u"been opened in a file manager window."));
        QVERIFY(messages.Texts.value(2 + attempt)
                    .endsWith(QStringLiteral("Your backup schedule file: ") + rescued[1 + attempt]));
    }
    // Each rescued copy holds the changes; the file in place the old schedule.
    for (const QString &copy : rescued) {
        TReadingSchedule loaded;
        loaded.SetFileName(copy);
        loaded.LoadFromFile();
        QVERIFY(loaded.Plan(0)->DayReadingComplete(0, 0));
    }
    QCOMPARE(FileBytes(ReadingSchedule.FileName()), saved);
}

// The schedule file on a drive of its own that goes away: the only folder of an open file that disappears.
void TScheduleTest::removedScheduleFolderClosesTheProgram()
{
    QVERIFY(Start());
    const QString drive = FUser->Folder.file(QStringLiteral("Drive/Lectrix Data"));
    QVERIFY(QDir().mkpath(drive));
    ReadingSchedule.SetFileName(drive + QStringLiteral("/Schedule.lx7schedule"));
    AddStockPlan();
    QVERIFY(ReadingSchedule.FileOpen());
    const QString highlighting = GlobalBibleHighlighter->FileName();
    const QByteArray highlights = FileBytes(highlighting);
    TMessageRecorder messages;
    QVERIFY(!Main()->CheckForRemovedFolders());
    QVERIFY(QDir(drive).removeRecursively());
    QVERIFY(Main()->CheckForRemovedFolders());
    QVERIFY(WaitUntil([this] { return !Main()->isVisible(); }));
    // The message is shown as the program block ends, after the window has gone: a modal box that nothing answers
    // would wait there for ever, so the run ends while the recorder still answers it.
    QVERIFY(messages.Texts.isEmpty());
    FRun->Close();
    QCOMPARE(messages.Texts, QStringList{RemovedFoldersText(QDir::cleanPath(drive))});
    // Nothing else is lost: the state was saved on the way out, the highlighting is as it was, and no schedule was
    // written to a folder made anew where the drive was.
    QCOMPARE(StoredString(QStringLiteral("Misc"), QStringLiteral("ActiveResources")).split(u',').value(0),
             QStringLiteral("KJV"));
    QCOMPARE(FileBytes(highlighting), highlights);
    QVERIFY(!QFileInfo::exists(drive));
}

void TScheduleTest::devotionals()
{
    const QString program = FUser->MakeProgramFolder({});
    {
        QFile index(program + QStringLiteral("/devotion.dys"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write(DevotionIndexText);
    }
    TLibraryFixture zme;
    zme.IsCommentary = true;
    zme.Title = QStringLiteral("Morning and Evening");
    zme.ShortTitle = QStringLiteral("ZME");
    zme.InternalID = QStringLiteral("ZME");
    zme.Entries = {
        FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("01/01/AM The morning of the first day."),
                                                 QStringLiteral("02/01/AM The first of February.")}),
        FixtureEntry(QStringLiteral("John 3:16"), {QStringLiteral("01/01/PM The evening of the first day.")})};
    QVERIFY(QFile::rename(WriteLibraryFixture(FUser->Folder, zme, QStringLiteral("ZME.lx5cmty")),
                          program + QStringLiteral("/Modules/ZME.lx5cmty")));
    FToday = QDate(2025, 1, 1);
    QVERIFY(Start());
    QVERIFY(FindCommentaryByShortTitle(QStringLiteral("ZME")));
    auto *bible = BiblePanel(Main());
    auto *commentary = dynamic_cast<TFrameCommentView *>(Main()->FrameComment());
    QVERIFY(commentary);
    QAction *evening = Main()->Action(QStringLiteral("ActionEveDevotion"));
    QVERIFY(evening->isEnabled());
    // The evening of 1 January: its line's verse, John 3:16, in the Bible and in the devotional commentary.
    evening->trigger();
    QVERIFY(WaitUntil([&] { return bible->Verse() == 0x5E6D; }));
    QVERIFY(WaitUntil([&] {
        return commentary->CurrentCommentary() && commentary->CurrentCommentary()->ShortTitle() == u"ZME" &&
               commentary->Entry() == 0x5E6D - 1;
    }));
    SaveScreenshot(QStringLiteral("schedule-devotional"));

    // The picker: today's month, day and morning first; February lists the index's three days. What the picker
    // showed is noted as "month/day/time count" at each step.
    QStringList seen;
    const auto note = [&seen](const TDlgDevotionPick *pick) {
        seen << QStringLiteral("%1/%2/%3 %4")
                    .arg(pick->ListBoxMonth->currentRow() + 1)
                    .arg(pick->ListBoxDay->currentRow() + 1)
                    .arg(pick->ListBoxAMPM->currentRow())
                    .arg(pick->ListBoxDay->count());
    };
    const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
        auto *pick = qobject_cast<TDlgDevotionPick *>(&form);
        if (!pick)
            return int(mrCancel);
        note(pick);
        if (seen.size() > 1)
            return int(mrCancel);
        pick->ListBoxMonth->setCurrentRow(1);
        note(pick);
        pick->ListBoxDay->setCurrentRow(2);
        pick->ListBoxAMPM->setCurrentRow(1);
        return int(mrOk);
    });
    Main()->Action(QStringLiteral("ActionPickDevotion"))->trigger();
    QVERIFY(WaitUntil([&] { return bible->Verse() == 8; }));
    // The choice stays for the next use; Cancel opens nothing.
    Main()->Action(QStringLiteral("ActionPickDevotion"))->trigger();
    SetModalFormHook(previous);
    QCOMPARE(seen, (QStringList{"1/1/0 2", "2/1/0 3", "2/3/1 3"}));
    QCOMPARE(bible->Verse(), 8);

    // A day the index does not hold.
    TMessageRecorder messages;
    Actions()->OpenDevotional(12, 25, true);
    QCOMPARE(messages.Texts, QStringList{"No devotional reading was found for this day."});
    QCOMPARE(bible->Verse(), 8);
}

void TScheduleTest::passageTools()
{
    QVERIFY(Start());
    auto *bible = BiblePanel(Main());
    QAction *wordTrees = Main()->Action(QStringLiteral("ActionWordTree"));
    QVERIFY(wordTrees);
    QCOMPARE(wordTrees->text(), QStringLiteral("Word Trees..."));
    QVERIFY(WaitUntil([&] { return bible->Verse() > 0; }));
    wordTrees->trigger();
    QVERIFY(WaitUntil([] { return GetWordTreeForm()->IsShowing(); }));
    // The search tool bar shows it too.
    auto *search = qobject_cast<QToolBar *>(Main()->ToolbarPanel(QStringLiteral("RzPanelSearchButtons")));
    QVERIFY(search->actions().contains(wordTrees));

    // The word cloud: shown only when its window can be made; an open window keeps its passage.
    QAction *cloud = Main()->Action(QStringLiteral("ActionPassageCloud"));
    QVERIFY(WaitUntil([&] { return cloud->isVisible() == PassageCloudFormAvailable(); }));
    TRecordingPassageCloud recording;
    RegisterPassageCloudFormGetter([&recording]() -> ILXPassageCloud * { return &recording; });
    cloud->trigger();
    recording.Showing = true;
    cloud->trigger();
    RegisterPassageCloudFormGetter({});
    const TVerseRange chapter = bible->CurrentVerseRange();
    QCOMPARE(recording.Calls, (QStringList{QStringLiteral("SetData %1 %2-%3 0")
                                               .arg(bible->CurrentBible()->ShortTitle())
                                               .arg(chapter.First)
                                               .arg(chapter.Last),
                                           "Show 1", "Show 1"}));

    // Passage analysis of the current chapter; an open window comes forward with the passage it has.
    QAction *stats = Main()->Action(QStringLiteral("ActionPassageStats"));
    QVERIFY(stats);
    stats->trigger();
    QVERIFY(WaitUntil([] { return GetPassageStatsForm()->IsShowing(); }));
    TDlgPassageStats *window = PassageStatsFormIfMade();
    QVERIFY(window);
    QCOMPARE(window->Data().LastVRL, TVerseRangeList{chapter});
    bible->SetVerse(ReferenceBible->GetVerseNum(43, 3, 16), false, false);
    QVERIFY(WaitUntil([&] { return !(bible->CurrentVerseRange() == chapter); }));
    Main()->activateWindow();
    stats->trigger();
    QCOMPARE(window->Data().LastVRL, TVerseRangeList{chapter});
    QVERIFY(window->isVisible());
    FreePassageStatsForm();
}

void TScheduleTest::planPrintedToPdf()
{
    QVERIFY(Start());
    TReadingPlan *plan = AddStockPlan();
    QStringList files;
    const TLXPrintDialogHook previous = SetPrintDialogHook([&](QPrinter &printer) {
        files << FUser->Folder.file(QStringLiteral("plan%1.pdf").arg(files.size()));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(files.back());
        return true;
    });
    TLXHtmlPrinter &printer = Main()->CopyActions()->HtmlPrinter();
    QSignalSpy finished(&printer, &TLXHtmlPrinter::JobFinished);
    // As a template its days are numbered; as the scheduled plan they are dated.
    plan->PrintPlan(true);
    plan->PrintPlan(false);
    while (finished.count() < 2 && finished.wait(60000)) {
    }
    SetPrintDialogHook(previous);
    QCOMPARE(finished.count(), 2);
    const QStringList expected{"Day 1", QStringLiteral("3/10/24")};
    for (int job = 0; job < 2; ++job) {
        QVERIFY(finished.at(job).at(1).toBool());
        QPdfDocument pdf;
        QCOMPARE(pdf.load(files.at(job)), QPdfDocument::Error::None);
        const QString text = pdf.getAllText(0).text();
        QVERIFY2(text.startsWith(u"Bible in a Year") && text.contains(expected[job]) && text.contains(u"Matthew 1"),
                 qPrintable(text.left(200)));
    }
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    int failed = 0;
    {
        TScheduleTest test;
        failed = RunQtTest(&test, argc, argv);
    }
    TFrameResourceView::KillBrowsersForever();
    return failed;
}

#include "ScheduleTest.moc"
