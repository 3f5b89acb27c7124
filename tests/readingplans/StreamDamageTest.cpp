// Damaged plan and schedule streams: each gives its message (or loads cleanly where the format allows it), and the
// plan or schedule in memory stays as it was.
#include "readingplans/ReadingPlanStream.h"
#include "readingplans/ReadingSchedule.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"

namespace {

// Builds plan and schedule streams from parts, damages one value, loads them and compares the
// exception's message. TParts and TScheduleParts start out as valid streams, which With and the
// with lambda change before the bytes are taken. The bytes go through LoadPlanMessage or
// LoadScheduleMessage, which first fill a plan or schedule with known content, turn the outcome
// into a string and, after a failure, check that this content is still there. The tests that cut a
// stream at each length use the same two loaders.
class StreamDamageTest : public TReadingPlanTest
{
};

using TParts = TPlanStreamParts;

// The message of loading bytes into a plan that holds one day of Genesis 1; "" for a clean load. The plan must be
// unchanged after a failure.
QString LoadPlanMessage(const QByteArray &bytes)
{
    // The single day and the title differ from those of the default stream, which has two days, so
    // a load that wrote into the plan before failing would show in the checks below.
    auto plan = MakePlan(TestTodayDate(), {{{1, 31}}}, QStringLiteral("Before"));
    const QUuid guid = plan->GUID();
    TPlanStreamReader reader(bytes);
    try {
        plan->LoadFromStream(reader);
        // A null string stands for a clean load. QString compares null and empty as equal, so it
        // matches the {} in the tables.
        return {};
    } catch (const Exception &e) {
        // These are EXPECT checks because the ASSERT macros return without a value, which does not
        // compile in a function that returns a QString. The title and GUID come early in the
        // stream, so a bad end mark is found long after they were read and still must not have
        // changed them.
        EXPECT_EQ(plan->Title(), u"Before"_qs);
        EXPECT_EQ(plan->GUID(), guid);
        EXPECT_EQ(plan->DayCount(), 1);
        EXPECT_EQ(plan->StartDate(), TestTodayDate());
        return e.Message();
    }
}

// Starts from the default parts, which load cleanly (the "good" case), so a message in the results
// belongs to what the change did.
TParts With(const std::function<void(TParts &)> &change)
{
    TParts parts;
    change(parts);
    return parts;
}

// A valid plan stream whose title string is replaced by raw bytes.
QByteArray WithTitleBytes(const QByteArray &titleBytes)
{
    // The stream stops right after the title bytes. A bad length that was wrongly accepted would
    // therefore end in a read error and not in the invalid-plan message that the odd and over-long
    // lengths must give.
    TStreamBytes bytes;
    // Raw adds no length of its own, so titleBytes has to bring its length prefix with it, as
    // "\x03" does before "abc".
    bytes.String(u"Lectrix Reading Plan 7.1-a"_qs).String(TestPlanGUID).Raw(titleBytes);
    return bytes.Bytes();
}

// The schedule stream around template and plan bytes, with each header field given.
struct TScheduleParts
{
    QString Magic = QStringLiteral("Lectrix Reading Schedule Data 7.1-a");
    int32_t Version = 7;
    int64_t SecondVersion = 101;
    uint8_t Marker = 13;
    std::vector<QByteArray> Templates;
    std::vector<QByteArray> Plans;
    // -2 means that the real size of Templates is written; another value goes into the stream as
    // it is. A test can so claim -1 or 50 plans without touching the lists, but cannot write -2
    // itself. PlanCount and DisabledCount work the same way.
    int32_t TemplateCount = -2;
    int32_t PlanCount = -2;
    int64_t EndMark = 1611;
    // When false the stream ends with EndMark, a form that must still load, with no plan disabled.
    bool DisabledList = true;
    QString DisabledMagic = QStringLiteral("Lectrix Reading Plan 7.2-a Disabled Plans List");
    std::vector<QString> Disabled;
    int32_t DisabledCount = -2;
    int64_t Footer = 1611;

    // Both counts come before both lists, and the templates before the plans. The part up to
    // EndMark is the same with and without the disabled list, which lets a test measure where the
    // plans end.
    QByteArray Bytes() const
    {
        TStreamBytes bytes;
        bytes.String(Magic).Int32(Version).Int64(SecondVersion).Byte(Marker);
        bytes.Int32(TemplateCount == -2 ? static_cast<int32_t>(Templates.size()) : TemplateCount);
        bytes.Int32(PlanCount == -2 ? static_cast<int32_t>(Plans.size()) : PlanCount);
        for (const QByteArray &plan : Templates)
            bytes.Raw(plan);
        for (const QByteArray &plan : Plans)
            bytes.Raw(plan);
        bytes.Int64(EndMark);
        if (!DisabledList)
            return bytes.Bytes();
        bytes.String(DisabledMagic).Int32(DisabledCount == -2 ? static_cast<int32_t>(Disabled.size()) : DisabledCount);
        for (const QString &guid : Disabled)
            bytes.String(guid);
        bytes.Int64(Footer);
        return bytes.Bytes();
    }
};

// Used both as the GUID of the scheduled plan and as the entry in the disabled list. The two must
// stay equal, or the good schedule would load with its plan enabled.
const QString PlanGUID = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

// One template made of the default parts and one plan that differs from it in GUID, title and
// start date, so a test can tell which list a loaded plan came from.
TScheduleParts GoodSchedule()
{
    TScheduleParts parts;
    parts.Templates = {TParts().Bytes()};
    TParts plan;
    plan.GUID = PlanGUID;
    plan.Title = QStringLiteral("Scheduled");
    // A day number inside the accepted range, which runs from 2 (1 January 1900) to 2958465 (31
    // December 9999).
    plan.StartDate = 45000;
    // Marks the first reading of the first day as read; the last test expects that day to be
    // completed after loading.
    plan.Days[0][0].Mark = 1;
    parts.Plans = {plan.Bytes()};
    parts.Disabled = {PlanGUID};
    return parts;
}

// The message of loading bytes into a schedule that holds one plan; "" for a clean load. The schedule must be
// unchanged after a failure.
QString LoadScheduleMessage(const QByteArray &bytes, TReadingSchedule &schedule)
{
    // Callers may pass a schedule that was loaded before. Clearing it makes the checks for one
    // plan and no templates hold whatever it contained.
    schedule.Clear();
    // The pointer is compared after a failure, when the same plan object must still be in place.
    // After a clean load the schedule holds the stream's plans instead, so kept must not be used
    // on that path.
    TReadingPlan *kept = schedule.NewPlan();
    kept->SetTitle(u"Kept"_qs);
    TPlanStreamReader reader(bytes);
    try {
        schedule.LoadFromStream(reader);
        return {};
    } catch (const Exception &e) {
        EXPECT_EQ(schedule.PlanCount(), 1);
        EXPECT_EQ(schedule.Plan(0), kept);
        EXPECT_TRUE(schedule.Templates().empty());
        return e.Message();
    }
}

QString LoadScheduleMessage(const QByteArray &bytes)
{
    TReadingSchedule schedule;
    return LoadScheduleMessage(bytes, schedule);
}

// This message is for a value that was read and refused, ReadError for data that ran out. A count
// of -1 gives the first, a count of 1000 days in a two-day stream the second.
const QString InvalidPlan = QStringLiteral("Invalid plan stream");
const QString ReadError = QStringLiteral("Stream read error");

} // namespace

TEST_F(StreamDamageTest, DamagedPlanStreams)
{
    // The limits are tried from both sides: verse 31102 loads and 31103 does not, start date 2
    // loads and 1 does not. An odd string length of 3 is refused although three bytes follow it,
    // so it is judged as a length and not as missing data.
    const struct
    {
        const char *Name;
        // The counts are patched by position: in the default stream the day count takes bytes 152
        // to 155 and the first day's reading count bytes 156 to 159. left(152), a new Int32 and
        // mid(156) thus replace only the day count. If the default title or GUID changes length,
        // these positions move.
        QByteArray Bytes;
        QString Message;
    } cases[] = {
        {"good", TParts().Bytes(), {}},
        {"magic", With([](TParts &p) { p.Magic = u"Lectrix Reading Plan 7.1-b"_qs; }).Bytes(), InvalidPlan},
        {"end mark 1610", With([](TParts &p) { p.EndMark = 1610; }).Bytes(), InvalidPlan},
        {"zero days", With([](TParts &p) { p.Days.clear(); }).Bytes(), u"Invalid plan stream (0 days)"_qs},
        {"zero days, bad end mark", With([](TParts &p) {
                                        // With both faults the plain message is expected, so the
                                        // end mark has to be judged before the empty day list.
                                        // With a good end mark the message names the 0 days.
                                        p.Days.clear();
                                        p.EndMark = 0;
                                    }).Bytes(),
         InvalidPlan},
        {"malformed GUID", With([](TParts &p) { p.GUID = u"{6F9619FF-8B86-D011-B42D-00C04FC964F}"_qs; }).Bytes(),
         u"'{6F9619FF-8B86-D011-B42D-00C04FC964F}' is not a valid GUID value"_qs},
        {"verse 0", With([](TParts &p) { p.Days[0][0].First = 0; }).Bytes(), InvalidPlan},
        {"verse -5", With([](TParts &p) { p.Days[1][1].Last = -5; }).Bytes(), InvalidPlan},
        {"verse 31103", With([](TParts &p) { p.Days[1][0].Last = 31103; }).Bytes(), InvalidPlan},
        {"verse 31102", With([](TParts &p) { p.Days[1][0].Last = 31102; }).Bytes(), {}},
        {"reversed range",
         With([](TParts &p) {
             // Verses 56 down to 32 are each within the limits, and their order is not a reason to
             // refuse the stream. Neither is the mark 2.
             p.Days[1][0] = {56, 32, 2};
         }).Bytes(),
         {}},
        {"start date 1", With([](TParts &p) { p.StartDate = 1; }).Bytes(), InvalidPlan},
        {"start date after 9999", With([](TParts &p) { p.StartDate = 2958466; }).Bytes(), InvalidPlan},
        {"start date negative", With([](TParts &p) { p.StartDate = -700000; }).Bytes(), InvalidPlan},
        {"start 1 January 1900", With([](TParts &p) { p.StartDate = 2; }).Bytes(), {}},
        {"start 31 December 9999", With([](TParts &p) { p.StartDate = 2958465; }).Bytes(), {}},
        {"day count negative", TStreamBytes().Raw(TParts().Bytes().left(152)).Int32(-1).Bytes(), InvalidPlan},
        {"day count past the end",
         TStreamBytes().Raw(TParts().Bytes().left(152)).Int32(1000).Raw(TParts().Bytes().mid(156)).Bytes(), ReadError},
        {"day count huge",
         TStreamBytes().Raw(TParts().Bytes().left(152)).Int32(INT32_MAX).Raw(TParts().Bytes().mid(156)).Bytes(),
         ReadError},
        {"reading count negative",
         TStreamBytes().Raw(TParts().Bytes().left(156)).Int32(-3).Raw(TParts().Bytes().mid(160)).Bytes(), InvalidPlan},
        {"reading count past the end",
         TStreamBytes().Raw(TParts().Bytes().left(156)).Int32(100).Raw(TParts().Bytes().mid(160)).Bytes(), ReadError},
        {"odd string length",
         WithTitleBytes(QByteArray("\x03"
                                   "abc")),
         InvalidPlan},
        {"huge string length",
         WithTitleBytes(QByteArray("\xFE\xFF\xFF\xFF\x07"
                                   "ab")),
         ReadError},
        {"string length over 31 bits",
         WithTitleBytes(QByteArray("\xFE\xFF\xFF\xFF\x0F"
                                   "ab")),
         InvalidPlan},
        {"six-byte string length",
         WithTitleBytes(QByteArray("\x82\x80\x80\x80\x80\x00"
                                   "ab")),
         InvalidPlan},
        {"empty", QByteArray(), ReadError},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(LoadPlanMessage(testCase.Bytes), testCase.Message) << testCase.Name;
}

TEST_F(StreamDamageTest, EveryPlanStreamCutShortIsAReadError)
{
    const QByteArray bytes = TParts().Bytes();
    // The full length is left out because it loads cleanly. With only the last byte missing the
    // result must still be a read error, so a value has to be read whole before it is judged.
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(LoadPlanMessage(bytes.left(size)), ReadError) << size;
}

TEST_F(StreamDamageTest, OnlyMarkOneIsRead)
{
    TParts parts;
    // Five one-verse readings on one day that differ in their mark. A loader that took each
    // non-zero byte as "read" would also complete the readings marked 2, 3 and 255.
    parts.Days = {{{1, 1, 0}, {2, 2, 1}, {3, 3, 2}, {4, 4, 3}, {5, 5, 255}}};
    TReadingPlan plan;
    const QByteArray bytes = parts.Bytes();
    TPlanStreamReader reader(bytes);
    plan.LoadFromStream(reader);
    EXPECT_EQ(
        (std::vector<bool>{plan.DayReadingComplete(0, 0), plan.DayReadingComplete(0, 1), plan.DayReadingComplete(0, 2),
                           plan.DayReadingComplete(0, 3), plan.DayReadingComplete(0, 4)}),
        (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(StreamDamageTest, DamagedScheduleStreams)
{
    // Unlike With, this starts from the good schedule and returns the finished bytes, since no
    // case needs the parts afterwards.
    const auto with = [](const std::function<void(TScheduleParts &)> &change) {
        TScheduleParts parts = GoodSchedule();
        change(parts);
        return parts.Bytes();
    };
    const QString invalid = QStringLiteral("Invalid schedule data stream");
    const struct
    {
        const char *Name;
        // A fault inside a contained plan must come out with the plan's own message. Faults in the
        // disabled list are met after the templates and plans were read, and even then the
        // schedule must keep its old content. A GUID that belongs to no plan is accepted, a
        // malformed one is not.
        QByteArray Bytes;
        QString Message;
    } cases[] = {
        {"good", GoodSchedule().Bytes(), {}},
        {"magic", with([](TScheduleParts &s) { s.Magic = u"Lectrix Reading Schedule Data 7.1-b"_qs; }), invalid},
        {"version word", with([](TScheduleParts &s) { s.Version = 8; }), u"Invalid schedule data stream (Int32)"_qs},
        {"second version word", with([](TScheduleParts &s) { s.SecondVersion = 100; }),
         u"Invalid schedule data stream (Int64)"_qs},
        {"marker byte", with([](TScheduleParts &s) { s.Marker = 10; }), u"Invalid schedule data stream (Byte)"_qs},
        {"end mark 1610", with([](TScheduleParts &s) { s.EndMark = 1610; }), invalid},
        {"template count negative", with([](TScheduleParts &s) { s.TemplateCount = -1; }), invalid},
        {"plan count negative", with([](TScheduleParts &s) { s.PlanCount = INT32_MIN; }), invalid},
        {"plan count past the end", with([](TScheduleParts &s) { s.PlanCount = 50; }), ReadError},
        {"plan count huge", with([](TScheduleParts &s) { s.PlanCount = INT32_MAX; }), ReadError},
        {"zero-day plan", with([](TScheduleParts &s) { s.Plans = {With([](TParts &p) { p.Days.clear(); }).Bytes()}; }),
         u"Invalid plan stream (0 days)"_qs},
        {"bad verse in a template",
         with([](TScheduleParts &s) { s.Templates = {With([](TParts &p) { p.Days[0][0].Last = 40000; }).Bytes()}; }),
         InvalidPlan},
        {"no disabled list", with([](TScheduleParts &s) { s.DisabledList = false; }), {}},
        {"disabled-list magic", with([](TScheduleParts &s) { s.DisabledMagic = u"Lectrix Reading Plan 7.2-b"_qs; }),
         u"Invalid schedule data stream. STREAMHEADER_DISABLEDPLANS mismatch"_qs},
        {"disabled-list footer", with([](TScheduleParts &s) { s.Footer = 1610; }),
         u"Invalid schedule data stream. Footer mismatch after STREAMHEADER_DISABLEDPLANS"_qs},
        {"disabled count negative", with([](TScheduleParts &s) { s.DisabledCount = -1; }), invalid},
        {"disabled count past the end", with([](TScheduleParts &s) { s.DisabledCount = 5000; }), ReadError},
        {"unknown disabled GUID",
         with([](TScheduleParts &s) { s.Disabled = {u"{99999999-2222-3333-4444-555555555555}"_qs}; }),
         {}},
        {"malformed disabled GUID", with([](TScheduleParts &s) { s.Disabled = {u"not a GUID"_qs}; }),
         u"'not a GUID' is not a valid GUID value"_qs},
        {"odd disabled-list string", with([](TScheduleParts &s) { s.DisabledMagic = u"x"_qs; }),
         u"Invalid schedule data stream. STREAMHEADER_DISABLEDPLANS mismatch"_qs},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(LoadScheduleMessage(testCase.Bytes), testCase.Message) << testCase.Name;
}

TEST_F(StreamDamageTest, EveryScheduleStreamCutShortIsAReadErrorButAfterThePlans)
{
    const QByteArray bytes = GoodSchedule().Bytes();
    TScheduleParts withoutList = GoodSchedule();
    withoutList.DisabledList = false;
    // The length up to and including the end mark. A stream cut exactly here looks like one
    // without a disabled list, so this is the one shorter length that loads.
    const qsizetype afterPlans = withoutList.Bytes().size();
    for (qsizetype size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(LoadScheduleMessage(bytes.left(size)), size == afterPlans ? QString() : ReadError) << size;
}

TEST_F(StreamDamageTest, TheDisabledListDisablesOnlyItsPlans)
{
    TReadingSchedule schedule;
    // Uses the overload that takes the schedule, because its content is examined after the load.
    // The ASSERTs stop the test before Plan(0) is asked of a schedule without plans.
    ASSERT_EQ(LoadScheduleMessage(GoodSchedule().Bytes(), schedule), QString());
    ASSERT_EQ(schedule.PlanCount(), 1);
    EXPECT_TRUE(schedule.Plan(0)->Disabled());
    EXPECT_EQ(schedule.Plan(0)->Title(), u"Scheduled"_qs);
    EXPECT_TRUE(schedule.Plan(0)->DayIsCompleted(0));
    ASSERT_EQ(schedule.Templates().size(), 1u);
    EXPECT_EQ(schedule.Templates()[0]->Title(), u"Two Days"_qs);

    TScheduleParts old = GoodSchedule();
    // The same plan with the same GUID now comes without a list and must load as enabled.
    old.DisabledList = false;
    ASSERT_EQ(LoadScheduleMessage(old.Bytes(), schedule), QString());
    EXPECT_FALSE(schedule.Plan(0)->Disabled());
}
