// The reading schedule, devotionals and passage tools of the main window.
#include "shell/LXReadingScheduleActions.h"

#include "contracts/lxIntf_PassageCloud.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXModuleLocations.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "platform/Exception.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanDates.h"
#include "readingplans/lxForm_ReadingPlanDesigner.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "readingplans/lxForm_ScheduleManager.h"
#include "settings/LXSettings.h"
#include "shell/LXDesktopRescue.h"
#include "shell/LXDevotions.h"
#include "shell/lxDlg_DevotionPick.h"
#include "shell/lxForm_Main.h"
#include "tools/analysis/lxIntf_PassageStats.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace {

// The timer is single-shot, so this is the longest wait between a day change and the next status
// check: with a last check at 23:59:30, the icon can lag until about 00:00:30.
constexpr int StatusTimerMs = 60000;
// These four numbers serve both as the action's "lxImageIndex" property and as the index passed to
// GlobalIcon, so they must stay in step with the images of GlobalIconSet.
constexpr int IconScheduleBehind = 107;
constexpr int IconScheduleNone = 102;
constexpr int IconScheduleUnreadToday = 105;
constexpr int IconScheduleCurrent = 103;

} // namespace

// rssNone leaves the switch and shares the final return, so a value outside the listed states also
// gets the neutral icon 102. With no default branch, a compiler can warn when a new state is
// added.
int ScheduleStatusImageIndex(TReadingScheduleStatus status)
{
    switch (status) {
    case rssBehind:
        return IconScheduleBehind;
    case rssUnreadToday:
        return IconScheduleUnreadToday;
    case rssCurrent:
        return IconScheduleCurrent;
    case rssNone:
        break;
    }
    return IconScheduleNone;
}

// The first line of the hint is the same in every state; the other three states add a second line
// after a line break. With rssNone the bare first line comes back, which is also the text the
// action is created with.
QString ScheduleStatusHint(TReadingScheduleStatus status)
{
    QString hint = QStringLiteral("Open Reading Schedule");
    switch (status) {
    case rssBehind:
        return hint + QStringLiteral("\r\nYou are behind on your reading schedule.");
    case rssUnreadToday:
        return hint + QStringLiteral("\r\nYou have unread items in today's schedule.");
    case rssCurrent:
        return hint + QStringLiteral("\r\nYou are up to date on your reading schedule.");
    case rssNone:
        break;
    }
    return hint;
}

// The main window is both the QObject parent and the target of FMain, so it must outlive this
// object. No schedule is read here: the action starts with the neutral icon, and the first
// UpdateScheduleStatus brings the real state.
TLXReadingScheduleActions::TLXReadingScheduleActions(TMain &main) : QObject(&main), FMain(main)
{
    setObjectName(QStringLiteral("ReadingScheduleActions"));
    // One shot per start: the timeout runs UpdateScheduleStatus, which starts the timer again only
    // when the state it finds can still change with the day.
    FStatusTimer.setSingleShot(true);
    FStatusTimer.setInterval(StatusTimerMs);
    connect(&FStatusTimer, &QTimer::timeout, this, &TLXReadingScheduleActions::UpdateScheduleStatus);
    CreateActions();
}

TLXReadingScheduleActions::~TLXReadingScheduleActions()
{
    // Holds only a window that ScheduleWindow had to make itself. A window that already existed at
    // that time was never stored here and stays with its owner.
    delete FOwnScheduleWindow.data();
    // The schedule outlives the window: it keeps neither the handler nor the lock of this run's file.
    ReadingSchedule.OnSaveFailure = nullptr;
    // The save handler captured this object, so it is cleared before the file is closed; nothing
    // that happens during the close can call back into an object being destroyed.
    ReadingSchedule.CloseFile();
}

// An empty hint makes the caption the tool tip but leaves the status tip empty. The reading plan
// designer's action is made that way: hovering shows its caption, the status bar gets no text.
QAction *TLXReadingScheduleActions::NewAction(const char *name, const QString &caption, const QString &hint)
{
    QAction *action = FMain.NewAction(name, caption);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    return action;
}

void TLXReadingScheduleActions::CreateActions()
{
    // Connects an action to a member without arguments and runs it inside RunGuarded. Giving this
    // object as the connection's context makes Qt drop the connection when the object is
    // destroyed.
    const auto guarded = [this](QAction *action, void (TLXReadingScheduleActions::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded("reading schedule command", [this, handler] { (this->*handler)(); }); });
    };
    FScheduleAction = FMain.NewAction("ActionReadingSchedule", QStringLiteral("Open Bible Reading Schedule..."), {},
                                      IconScheduleNone);
    // The image number is kept on the action beside the icon itself. UpdateScheduleStatus must
    // therefore change both, or the two would disagree.
    FScheduleAction->setProperty("lxImageIndex", IconScheduleNone);
    FScheduleAction->setToolTip(ScheduleStatusHint(rssNone));
    // The hint is made when it is asked for: the day may have changed since the last status update.
    connect(FScheduleAction, &QAction::hovered, this, [this] {
        // Only the texts are refreshed on hover; the icon and the manager command wait for the
        // next UpdateScheduleStatus.
        const QString hint = ScheduleStatusHint(ReadingSchedule.Status());
        FScheduleAction->setToolTip(hint);
        FScheduleAction->setStatusTip(hint);
    });
    connect(FScheduleAction, &QAction::triggered, this, [this] { ScheduleWindow()->ForceShow(true); });
    guarded(NewAction("ActionDesignReadingPlan", QStringLiteral("Add a New Reading Plan to the Schedule..."), {}),
            &TLXReadingScheduleActions::DesignReadingPlan);
    QAction *manager = NewAction("ActionReadingScheduleManager", QStringLiteral("Manage Reading Schedule and Plans..."),
                                 QStringLiteral("Reschedule, Print, Delete or Rename Plans, etc."));
    // Stays disabled until UpdateScheduleStatus finds at least one plan or template to manage.
    manager->setEnabled(false);
    guarded(manager, &TLXReadingScheduleActions::ManageSchedule);
    QAction *morning = NewAction("ActionMornDevotion", QStringLiteral("This Morning's Devotion"),
                                 QStringLiteral("View this morning's devotional"));
    // Marks the action as 0 for morning, with 1 for evening below. The connected lambdas pass the
    // half of the day themselves and do not read this number.
    morning->setData(0);
    connect(morning, &QAction::triggered, this, [this] { OpenTodaysDevotional(true); });
    QAction *evening = NewAction("ActionEveDevotion", QStringLiteral("This Evening's Devotion"),
                                 QStringLiteral("View this evening's devotional"));
    evening->setData(1);
    connect(evening, &QAction::triggered, this, [this] { OpenTodaysDevotional(false); });
    guarded(NewAction("ActionPickDevotion", QStringLiteral("Select a Devotional Day/Time..."),
                      QStringLiteral("Select a devotional to view")),
            &TLXReadingScheduleActions::PickDevotional);
    QAction *wordTrees =
        NewAction("ActionWordTree", QStringLiteral("Word Trees..."), QStringLiteral("Open the Word Trees Tool"));
    wordTrees->setIcon(QIcon(QStringLiteral(":/icons/own/wordtrees.svg")));
    guarded(wordTrees, &TLXReadingScheduleActions::OpenWordTrees);
    QAction *cloud = NewAction("ActionPassageCloud", QStringLiteral("Bible Word Cloud Generator..."),
                               QStringLiteral("Create Scripture \"Word Clouds\" from a Passage"));
    guarded(cloud, &TLXReadingScheduleActions::OpenPassageCloud);
    // The word analysis registers its window while the main window is made, maybe after this: the command shows once
    // the window can be made.
    cloud->setVisible(PassageCloudFormAvailable());
    // A zero timer fires once control is back in the event loop, after the present construction
    // code has run. The action is the context, so the call is dropped if the action is deleted
    // first.
    QTimer::singleShot(0, cloud, [cloud] { cloud->setVisible(PassageCloudFormAvailable()); });
    guarded(NewAction("ActionPassageStats", QStringLiteral("Passage Analysis..."),
                      QStringLiteral("Analyze Bible verses, chapters, or books")),
            &TLXReadingScheduleActions::OpenPassageStats);
}

// The constructor is relied on to set the global FormReadingSchedule, since nothing here assigns
// it and the global is what is returned. The window gets no parent, so the destructor must delete
// it explicitly.
TFormReadingSchedule *TLXReadingScheduleActions::ScheduleWindow()
{
    if (!FormReadingSchedule)
        FOwnScheduleWindow = new TFormReadingSchedule(nullptr);
    return FormReadingSchedule;
}

// --- the schedule file

QString TLXReadingScheduleActions::OpenScheduleFile()
{
    // A schedule of an earlier window in this process is not this run's.
    ReadingSchedule.CloseFile();
    ReadingSchedule.Clear();
    // Set before the file is opened, so a save that fails during the opening is reported too. It
    // captures this object, which is why the destructor takes it away again.
    ReadingSchedule.OnSaveFailure = [this](TReadingSchedule &schedule) { ScheduleSaveFailed(schedule); };
    return OpenReadingScheduleFile(ReadingSchedule, ModuleLocations->HighlighterFilePath());
}

// Picks one of three answers, in this order: the folder is gone, so only a message is possible; no
// complete new file exists, so the schedule is written from memory; otherwise the complete new
// file is brought to the desktop.
void TLXReadingScheduleActions::ScheduleSaveFailed(TReadingSchedule &schedule)
{
    // A schedule without a file name is judged by the folder OpenScheduleFile opens from;
    // otherwise the folder part of its own file counts.
    const QString folder = schedule.FileName().isEmpty() ? ModuleLocations->HighlighterFilePath()
                                                         : QFileInfo(schedule.FileName()).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        ShowMessage(QStringLiteral("The schedule data file folder \"%1\" is not available, so your changes have NOT "
                                   "been saved. You must reconnect the device containing this location or change the "
                                   "data file location (File > Preferences > Module File Locations).")
                        .arg(FolderMessageText(folder)));
        return;
    }
    if (schedule.BackupFileName().isEmpty()) {
        RescueUnsavedSchedule(schedule, folder);
        return;
    }
    // The whole new file that could not take the old one's name goes where the user will see it.
    const TRescuedFile rescued = RescueFileToDesktop(schedule.BackupFileName(), QStringLiteral("Schedule.lx7schedule"));
    ShowMessage(QStringLiteral("We are sorry about this, but an error has occurred that has prevented your schedule "
                               "file from being successfully updated. \r\n\r\n") +
                RescuedBackupSentence(QStringLiteral("schedule file"), rescued) +
                QStringLiteral(" To avert permanent loss of your schedule data, it is very important that you "
                               "immediately make a copy of this file. You can use this backup in case Lectrix is "
                               "unable to successfully load your schedule data the next time it starts.\r\n\r\nYour "
                               "backup schedule file: ") +
                QDir::toNativeSeparators(rescued.Path));
}

void TLXReadingScheduleActions::RescueUnsavedSchedule(TReadingSchedule &schedule, const QString &folder)
{
    // No whole new file was left in the folder: the schedule in memory is written to the desktop instead.
    const QString fileName = schedule.FileName().isEmpty() ? QDir::cleanPath(folder) + u'/' : schedule.FileName();
    // Without a file name, the folder stands in for it with one "/" at its end: cleanPath turns
    // "/data/plans/" into "/data/plans" before the "/" is added.
    ShowMessage(RescueUnsavedData(
        schedule.StreamImage(), fileName, schedule.SaveError(),
        {QStringLiteral("reading schedule"), QStringLiteral("schedule"), QStringLiteral("Schedule.lx7schedule")}));
}

void TLXReadingScheduleActions::ShowMessage(const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Warning;
    request.Caption = QStringLiteral("Lectrix");
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    // The text contains folder and file names, so it is shown literally; a folder called "<b>"
    // must not be read as markup.
    request.TextFormat = Qt::PlainText;
    // A save that failed is told when the save ends, while the user may be typing.
    request.Unasked = true;
    ovMessageBox(&FMain, request);
}

// --- status

void TLXReadingScheduleActions::UpdateScheduleStatus()
{
    // The status is read once, so that icon, hint and timer below follow the same answer even if
    // midnight passes in between.
    const TReadingScheduleStatus status = ReadingSchedule.Status();
    const int image = ScheduleStatusImageIndex(status);
    FScheduleAction->setProperty("lxImageIndex", image);
    // Without an icon set the property still gets the new number, and only the picture stays as it
    // was.
    if (GlobalIconSet)
        FScheduleAction->setIcon(GlobalIcon(GlobalIconSet, image));
    FScheduleAction->setToolTip(ScheduleStatusHint(status));
    // Templates alone are enough: no plans and one template still enable the manager.
    if (QAction *manager = FMain.Action(QStringLiteral("ActionReadingScheduleManager")))
        manager->setEnabled(ReadingSchedule.PlanCount() > 0 || !ReadingSchedule.Templates().empty());
    // Only these two states change by themselves, when the day turns.
    if (status == rssUnreadToday || status == rssCurrent)
        FStatusTimer.start();
    else
        FStatusTimer.stop();
}

// --- the active reading segment

bool TLXReadingScheduleActions::BibleShowsChapterOf(int verse) const
{
    // False when there is no Bible panel, no ReferenceBible, or either verse is 0 or less; these
    // tests come first so that VersesInSameChapter gets only positive verses and a usable module.
    ILXBibleViewer *bible = FMain.FrameBible();
    return bible && ReferenceBible && bible->Verse() > 0 && verse > 0 &&
           ReferenceBible->VersesInSameChapter(bible->Verse(), verse);
}

void TLXReadingScheduleActions::GoToSegmentStart(const TActiveReadingSegment &value)
{
    // A segment without a usable first verse leaves the Bible where it is.
    if (value.VerseRange.First <= 0)
        return;
    TVerseRangeList ranges{value.VerseRange};
    FMain.DoGoToVerseActions(ranges, value.VerseRange.First);
}

void TLXReadingScheduleActions::SetActiveSegment(const TActiveReadingSegment &value)
{
    // Asked before GoToSegmentStart moves the Bible, because afterwards the answer would describe
    // the new position. The last verse decides: for a reading over chapters 3 and 4 with the Bible
    // at chapter 3, the result is false.
    const bool sameChapter = BibleShowsChapterOf(value.VerseRange.Last);
    // The panel is left alone only when the segment is unchanged and its last chapter is already
    // shown. The jump to the start follows in either case, so choosing the same reading again
    // returns to its first verse.
    if (!(value.SameAs(FActiveSegment) && sameChapter)) {
        FActiveSegment = value;
        if (auto *bible = dynamic_cast<TFrameBibleView *>(FMain.FrameBible()))
            bible->SetActiveReadingSegment(value, sameChapter);
    }
    GoToSegmentStart(value);
}

// Stores and shows the segment without comparing it and without moving the Bible, unlike
// SetActiveSegment. The panel is always given true here, whatever chapter it shows.
void TLXReadingScheduleActions::UpdateActiveSegment(const TActiveReadingSegment &value)
{
    FActiveSegment = value;
    if (auto *bible = dynamic_cast<TFrameBibleView *>(FMain.FrameBible()))
        bible->SetActiveReadingSegment(value, true);
}

void TLXReadingScheduleActions::ClearReadFromSchedule()
{
    // Only the flag is lowered; plan, day, reading and verse range stay. MarkScheduleItemRead
    // ignores a segment in this state.
    FActiveSegment.ValidAndUnread = false;
    if (auto *bible = dynamic_cast<TFrameBibleView *>(FMain.FrameBible()))
        bible->SetActiveReadingSegment(FActiveSegment, true);
}

void TLXReadingScheduleActions::MarkScheduleItemRead(const TActiveReadingSegment &readingSegment)
{
    // A segment that is invalid or already read ends here, with no save and no refresh of the
    // schedule window.
    if (!readingSegment.ValidAndUnread)
        return;
    // The plan is looked up by its GUID at the time of the click, so a segment whose plan has
    // since been deleted yields null instead of a dangling pointer.
    if (TReadingPlan *plan = ReadingSchedule.GetPlanByGUID(readingSegment.PlanGUID)) {
        bool marked = true;
        try {
            plan->SetDayReadingComplete(readingSegment.DayIndex, readingSegment.ReadingIndex, true);
        } catch (const Exception &) {
            // The plan changed since the page was made (a day or reading removed): as if the plan was gone.
            marked = false;
        }
        if (marked)
            ReadingSchedule.SaveToFile();
    }
    // Reached after a successful mark, after a failed one and when the plan is gone, so the window
    // is brought up to date with the schedule even when nothing could be marked.
    ScheduleWindow()->ReInit(readingSegment);
}

// --- the schedule windows

void TLXReadingScheduleActions::DesignReadingPlan()
{
    // The pointer is used again after close(), so closing this window must not delete it.
    TFormReadingSchedule *window = ScheduleWindow();
    const bool wasShowing = window->isVisible();
    if (wasShowing)
        window->close();
    const int result = ShowReadingPlanDesigner();
    UpdateScheduleStatus();
    // The window comes back if it was open before, and also opens after mrOk when it was closed.
    // The status is updated first, whatever the designer returned.
    if (wasShowing || result == mrOk)
        window->ForceShow(true);
}

void TLXReadingScheduleActions::ManageSchedule()
{
    TFormReadingSchedule *window = ScheduleWindow();
    const bool wasShowing = window->isVisible();
    if (wasShowing)
        window->close();
    ShowScheduleManager();
    UpdateScheduleStatus();
    // No result is looked at here: the schedule window returns only if it was open before.
    if (wasShowing)
        window->ForceShow(true);
}

// --- devotionals

void TLXReadingScheduleActions::OpenTodaysDevotional(bool morning)
{
    // Today comes from the reading plans' own clock, so the devotional and the schedule agree on
    // the day.
    const QDate today = ReadingPlanDateToQDate(ReadingPlanToday());
    OpenDevotional(today.month(), today.day(), morning);
}

TDlgDevotionPick *TLXReadingScheduleActions::DevotionPick()
{
    // Made on first use and then reused. The main window is its parent, so Qt deletes it along
    // with that window.
    if (!FDevotionPick)
        FDevotionPick = new TDlgDevotionPick(FMain.DevotionIndex(), &FMain);
    return FDevotionPick;
}

void TLXReadingScheduleActions::PickDevotional()
{
    int month = 0;
    int day = 0;
    bool morning = true;
    if (DevotionPick()->Execute(month, day, morning))
        OpenDevotional(month, day, morning);
}

void TLXReadingScheduleActions::OpenDevotional(int month, int day, bool morning)
{
    // The key does two jobs: it finds the verse in the devotion index, and it is the text searched
    // for in the commentary panel at the end.
    const QString key = DevotionKey(month, day, morning);
    const int verse = DevotionVerse(FMain.DevotionIndex(), key);
    if (verse == 0) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QStringLiteral("Lectrix");
        request.Text = QStringLiteral("No devotional reading was found for this day.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(&FMain, request);
        return;
    }
    // The Bible moves before the commentary is looked for, so the verse is shown even when that
    // commentary is not loaded.
    if (ILXBibleViewer *bible = FMain.FrameBible())
        bible->SetVerse(verse, true, false);
    // -1 means not found. The loop condition stops at the first match, and the short title must
    // match exactly, including letter case.
    int commentary = -1;
    for (size_t i = 0; i < CommentaryModules.size() && commentary < 0; ++i)
        if (CommentaryModules[i]->ShortTitle() == u"ZME")
            commentary = static_cast<int>(i);
    auto *panel = dynamic_cast<TFrameCommentView *>(FMain.FrameComment());
    if (commentary < 0 || !panel)
        return;
    // The entry is addressed by a verse number counted from 0, so verse 1 is passed as 0. A verse
    // of 0 has already been turned away above.
    panel->LoadModuleAndEntryByVerse0(commentary, verse - 1, false, 0, 0, -1, true);
    // Searches what the panel now shows, so it has to follow the loading of the entry.
    panel->Find(key, false);
}

// --- passage tools

void TLXReadingScheduleActions::OpenWordTrees()
{
    IlxWordTreeForm *form = GetWordTreeForm();
    // A window that is already showing only comes forward; the Bible's present chapter is not
    // passed to it.
    if (form->IsShowing()) {
        form->ForceShow(true);
        return;
    }
    ILXBibleViewer *bible = FMain.FrameBible();
    if (!bible || !bible->CurrentBible())
        return;
    ShowWordTree(QString(), bible->CurrentBible(), bible->Chapter(), false, false);
}

void TLXReadingScheduleActions::OpenPassageCloud()
{
    ILXPassageCloud *form = GetPassageCloudForm();
    // An open window keeps its passage.
    if (!form->IsShowing()) {
        auto *bible = dynamic_cast<TFrameBibleView *>(FMain.FrameBible());
        if (!bible || !bible->CurrentBible())
            return;
        // The passage is set before the window is shown, as a list holding the one current range.
        // Without an open Bible the method has already returned and no empty window appears.
        form->SetData(bible->CurrentBible(), TVerseRangeList{bible->CurrentVerseRange()}, false);
    }
    form->ForceShow(true);
}

void TLXReadingScheduleActions::OpenPassageStats()
{
    // An open window keeps its passage and comes forward.
    ILXPassageStats *form = GetPassageStatsForm();
    if (form->IsShowing()) {
        form->ForceShow(true);
        return;
    }
    ILXBibleViewer *bible = FMain.FrameBible();
    if (!bible || !bible->CurrentBible())
        return;
    // The main window does the loading and nothing is shown from here, unlike the word cloud,
    // where this class sets the passage and calls ForceShow itself.
    FMain.LoadPassageStats(bible->CurrentBible(), TVerseRangeList{bible->CurrentVerseRange()}, false);
}
