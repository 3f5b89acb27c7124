// The HTML of plan and schedule printouts.
#include "readingplans/ReadingPlanPrinting.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingSchedule.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/text/LXHtmlText.h"
#include "settings/LXSettings.h"

#include <QStringList>

namespace {

// Settings colours hold red in the lowest byte.
constexpr TColor PrintBackground = 0xFFFFFF;
constexpr TColor PrintText = 0x000000;
// Blue: with red in the lowest byte, 0xFF0000 fills the highest byte, which is the blue one.
constexpr TColor PrintLink = 0xFF0000;

// Both marks are character references that go into the HTML as they are; escaping them would print
// the codes instead of the check mark and the box.
const QString ReadMark = QStringLiteral("&#10003;");
const QString UnreadMark = QStringLiteral("&#9633;");

QString StyleSheet()
{
    // The page colours are fixed to black on white so that a dark Bible view does not carry over
    // to paper, while the font and the Strong's link colour follow the user's settings.
    return BuildBaseStyleSheet(PrintBackground, PrintText, PrintLink, BibleViewProperties.BibleColors.StrongsLinkColor,
                               BibleViewProperties.Font.Size, BibleViewProperties.Font.FontName, false, false, false);
}

QString Reference(const TVerseRange &range)
{
    // Checked for each reading, so a plan without readings can still be turned into HTML when no
    // Bible is loaded.
    if (ReferenceBible == nullptr)
        throw Exception(QStringLiteral("No Bible is available to name the readings."));
    return EscapeHTMLText(
        ReferenceBible->ReadableVerseRefs(range.First, range.Last, true, true, DefaultOmitSingleBookChapterNumber));
}

// One reading; the plan printout puts the space before it, the schedule printout after it.
QString ReadingLine(const QString &format, bool read, const TVerseRange &range)
{
    // Both values go in with one arg call, which replaces the markers in a single pass; a percent
    // sign and digit inside the reference would not be taken for a marker.
    return format.arg(read ? ReadMark : UnreadMark, Reference(range));
}

// The nowrap style keeps the mark and its reference on the same printed line; a break can come
// only between readings.
const QString PlanReadingFormat =
    QStringLiteral(" <span style=\"display:inline;white-space:nowrap;margin-left:1em;\">%1 %2</span>");
const QString ScheduleReadingFormat =
    QStringLiteral(" <span style=\"display:inline;white-space:nowrap;margin-right:1em;\">%1 %2</span>");

} // namespace

QString PlanPrintHtml(const TReadingPlan &plan, bool asTemplate)
{
    // A plan without a valid start date has no calendar dates to show, so it prints like a
    // template even when asTemplate is false.
    const bool byDayNumbers = asTemplate || !plan.ValidStartDate();
    QStringList lines{StyleSheet(), QStringLiteral("<h1>") + EscapeHTMLText(plan.Title()) + QStringLiteral("</h1>")};
    for (int32_t day = 0; day < plan.DayCount(); ++day) {
        // Days count from 0 inside the plan. Index 0 prints as "Day 1" or as the start date
        // itself, and index 9 as "Day 10" or the start date plus 9.
        const QString label =
            byDayNumbers ? QStringLiteral("Day %1").arg(day + 1) : ShortDateText(plan.StartDate() + day);
        lines.append(QStringLiteral("<p><b>") + label + QStringLiteral("</b>"));
        const TVerseRangeList readings = plan.DayReadings(day);
        // The test of byDayNumbers comes first, so a printout by day numbers does not ask for
        // progress and shows empty boxes throughout.
        for (int32_t r = 0; r < static_cast<int32_t>(readings.size()); ++r)
            lines.append(ReadingLine(PlanReadingFormat, !byDayNumbers && plan.DayReadingComplete(day, r),
                                     readings[static_cast<size_t>(r)]));
        lines.append(QStringLiteral("</p>"));
    }
    return lines.join(u'\n');
}

QString SchedulePrintHtml(const TReadingSchedule &schedule, TReadingPlanDate firstDay, TReadingPlanDate lastDay)
{
    QStringList lines;
    // The counter is wider than the dates: if lastDay were the largest 32-bit value, a 32-bit
    // counter would overflow on the last step instead of ending the loop. The cast back loses
    // nothing, since the value lies between the two dates.
    for (int64_t date = firstDay; date <= lastDay; ++date) {
        const auto day = static_cast<TReadingPlanDate>(date);
        // Days without a plan get no heading, so a long range prints just the dates that have
        // something to read.
        if (!schedule.DateHasPlan(day))
            continue;
        lines.append(QStringLiteral("<p><b>") + ShortDateText(day) + QStringLiteral("</b></p>"));
        for (int p = 0; p < schedule.PlanCount(); ++p) {
            const TReadingPlan &plan = *schedule.Plan(p);
            const int32_t dayIndex = plan.DateDay(day);
            // DateDay gives -1 when the date is not one of the plan's days; that must be ruled out
            // before the index is used to fetch readings.
            if (plan.Disabled() || dayIndex == -1)
                continue;
            lines.append(QStringLiteral("<p>%1<br>").arg(EscapeHTMLText(plan.Title())));
            const TVerseRangeList readings = plan.DayReadings(dayIndex);
            for (int32_t r = 0; r < static_cast<int32_t>(readings.size()); ++r)
                lines.append(ReadingLine(ScheduleReadingFormat, plan.DayReadingComplete(dayIndex, r),
                                         readings[static_cast<size_t>(r)]));
            lines.append(QStringLiteral("</p>"));
        }
    }
    // This has to be tested before the style sheet goes in front, since afterwards the list would
    // never be empty and a blank page would count as a printout.
    if (lines.isEmpty())
        return {};
    lines.prepend(StyleSheet());
    return lines.join(u'\n');
}

void TReadingPlan::PrintPlan(bool asTemplate) const
{
    // The main window's printing tells the user when no printer is installed.
    MainFormIntf->PrintHtml(PlanPrintHtml(*this, asTemplate), QStringLiteral("Reading Plan"));
}

void TReadingSchedule::PrintSchedule(TReadingPlanDate firstDay, TReadingPlanDate lastDay) const
{
    const QString html = SchedulePrintHtml(*this, firstDay, lastDay);
    // Nothing is sent to the printer when the range has no readings; the user gets no message from
    // here.
    if (!html.isEmpty())
        MainFormIntf->PrintHtml(html, QStringLiteral("Reading Schedule"));
}
