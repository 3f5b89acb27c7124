// The plan designer: its pages, controls and actions.
#include "readingplans/lxForm_ReadingPlanDesigner.h"

#include "contracts/lxPassageControls.h"
#include "readingplans/ReadingPlanWindowSupport.h"
#include "readingplans/lxFrame_ReadingPlanDetails.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovUIUtils.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Design size of the client area at 96 DPI, without the bottom row.
constexpr int DesignerWidth = 658;
constexpr int DesignerHeight = 367;
// Index into MinutesPerDay, not a number of minutes: position 1 stands for 10 minutes a day.
constexpr int DefaultMinutesPosition = 1;
// Measured at 96 DPI; the pages pass it through ScaleForControl before use.
constexpr int IndentOfChoice = 20;

// One entry of the Preset Length menu.
struct TPresetLength
{
    // Converted with QString::fromLatin1, so the text has to stay within Latin-1.
    const char *Caption;
    // Counts both the first and the last day, so 7 ends six days after the first day.
    int Days;
};
// The menu lists the entries in this order.
constexpr TPresetLength PresetLengths[] = {
    {"One Week", 7},
    {"One Month (30 days)", 30},
    {"Three Months (90 days)", 90},
    {"Six Months (180 days)", 180},
    {"One Year (365 days)", 365},
    {"Two Years (730 days)", 730},
};

// The parent owns the label. Wrapping lets long explanations follow the width of the page instead
// of forcing the dialog wider.
QLabel *WrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A row of an icon and a wrapped text.
QWidget *NotePanel(int smallInfoIndex, QLabel *text, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PlanWindowIconLabel(smallInfoIndex, panel));
    // The label may arrive without a parent, as the note on the save page does; from here on the
    // panel owns it.
    text->setParent(panel);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return panel;
}

// The picker keeps Qt's default date range; PrepareSavePage narrows the range of the two pickers
// on the save page.
QDateEdit *DatePicker(const char *name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

// The order of the calls matters. The actions come first because the Scripture page and the bottom
// row bind buttons to them. The pages follow in the order of TPage, because Page() casts the
// stack's current index to that enum. The widget pointers have no initial values, so nothing may
// use a page's controls before its Create method has run.
TFormReadingPlanDesigner::TFormReadingPlanDesigner(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormReadingPlanDesigner"));
    setWindowTitle(QStringLiteral("Create a Reading Plan"));
    // The wizard has its own Back and Next buttons, so the two buttons of the base dialog stay out
    // of sight.
    OKBtn->hide();
    CancelBtn->hide();
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    ContentLayout()->addWidget(PageControl, 1);
    CreateActions();
    CreateChoosePage();
    CreateTimePage();
    CreateScripturePage();
    CreatePreviewPage();
    CreateSavePage();
    CreateBottomRow();
    // Done last, because the height adds the size hint of the bottom row, which depends on the
    // buttons now in it.
    resize(ScaleForControl(DesignerWidth, this),
           ScaleForControl(DesignerHeight, this) + PanelBottomButtons->sizeHint().height());
}

// The working plan is destroyed with the members, before the base class deletes the child widgets.
// The preview must therefore have let go of the plan by then, which hideEvent sees to.
TFormReadingPlanDesigner::~TFormReadingPlanDesigner() = default;

// Captions, visibility and enabled state set here are only starting values; UpdateActions and
// UpdateTemplateButton change them with the page.
void TFormReadingPlanDesigner::CreateActions()
{
    // A negative icon index means no icon. The dialog owns the action.
    const auto action = [this](const char *name, const QString &caption, int icon, std::function<void()> handler) {
        auto *result = new QAction(icon >= 0 ? PlanWindowIcon(icon) : QIcon(), caption, this);
        result->setObjectName(QLatin1String(name));
        // Handlers can throw, for example Next on an invalid selection, so each runs through
        // RunGuarded instead of straight from the Qt signal.
        connect(result, &QAction::triggered, this,
                [handler = std::move(handler)] { RunGuarded("plan designer", handler); });
        return result;
    };
    ActionNext = action("ActionNext", QStringLiteral("Next >"), -1, [this] { Next(); });
    // Starts as Cancel because the wizard opens on its first page; UpdateActions turns it into "<
    // Back" on the later ones.
    ActionPrev = action("ActionPrev", QStringLiteral("Cancel"), -1, [this] { Prev(); });
    ActionAddSegment =
        action("ActionAddSegment", QStringLiteral("Add to Plan"), PlanIcons::IconAdd, [this] { AddSegment(); });
    ActionSegmentDelete =
        action("ActionSegmentDelete", QStringLiteral("Delete Segment"), PlanIcons::IconDelete, [this] {
            // Checked again although the action is disabled without a selection, because erasing
            // at row -1 would be undefined behaviour.
            const int row = SelectedSegment();
            if (row < 0)
                return;
            FPlanSegments.erase(FPlanSegments.begin() + row);
            // Passing -1 leaves no row selected, so a second press does not delete the
            // neighbouring segment as well.
            RefreshSegmentList(-1);
        });
    ActionSegmentUp =
        action("ActionSegmentUp", QStringLiteral("Move Up"), PlanIcons::IconMoveUp, [this] { MoveSegment(-1); });
    ActionSegmentDown =
        action("ActionSegmentDown", QStringLiteral("Move Down"), PlanIcons::IconMoveDown, [this] { MoveSegment(1); });
    // One action serves two purposes: it imports on the first page and exports elsewhere.
    // UpdateTemplateButton hides and disables it on all pages but the first and, for a custom
    // design, the save page.
    ActionSaveLoadTemplate = action("ActionSaveLoadTemplate", QStringLiteral("Import Template from File..."), -1,
                                    [this] { Page() == pgChoose ? ImportTemplate() : ExportTemplate(); });
}

// Appends a page with a bold heading to the stack. Its index follows from the order of the calls,
// and its layout is a QVBoxLayout, which the callers rely on when they cast page->layout().
QWidget *TFormReadingPlanDesigner::CreatePage(const QString &heading)
{
    auto *page = new QWidget(PageControl);
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(heading, page);
    title->setObjectName(QStringLiteral("LabelHeading"));
    QFont font = title->font();
    font.setBold(true);
    // A quarter larger than the normal font: 9 points become 11.25.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    title->setFont(font);
    layout->addWidget(title);
    PageControl->addWidget(page);
    return page;
}

void TFormReadingPlanDesigner::CreateChoosePage()
{
    QWidget *page = CreatePage(QStringLiteral("Choose or Create a Reading Plan"));
    // The static cast holds because CreatePage installs a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    // The returned row has no parent yet; addLayout on the page's layout takes ownership of it.
    const auto indented = [page](QWidget *widget) {
        auto *row = new QHBoxLayout;
        row->addSpacing(ScaleForControl(IndentOfChoice, page));
        row->addWidget(widget, 1);
        return row;
    };
    // The three radio buttons share the page as parent, so Qt makes them exclusive without a
    // button group. Next reads them to set FPlanState.
    RadioStandardPlan = new QRadioButton(QStringLiteral("Standard Bible in a Year Plan"), page);
    RadioStandardPlan->setObjectName(QStringLiteral("RadioStandardPlan"));
    RadioStandardPlan->setChecked(true);
    layout->addWidget(RadioStandardPlan);
    layout->addLayout(indented(WrappedLabel(QStringLiteral("Read through the whole Bible in one year: each day a "
                                                           "passage of the Old Testament and one of the New "
                                                           "Testament."),
                                            page)));
    RadioTemplatePlan = new QRadioButton(QStringLiteral("Previously Designed Custom Plan"), page);
    RadioTemplatePlan->setObjectName(QStringLiteral("RadioTemplatePlan"));
    layout->addWidget(RadioTemplatePlan);
    // Stays empty here; RefreshTemplateList fills it and keeps FTemplateEntries in step with its
    // items.
    ComboTemplates = new QComboBox(page);
    ComboTemplates->setObjectName(QStringLiteral("ComboTemplates"));
    layout->addLayout(indented(ComboTemplates));
    LabelTemplateDescription = WrappedLabel(QStringLiteral("Start a new schedule from a plan you designed before, or "
                                                           "from a plan template file."),
                                            page);
    layout->addLayout(indented(LabelTemplateDescription));
    RadioDesignPlan = new QRadioButton(QStringLiteral("Design a Custom Plan"), page);
    RadioDesignPlan->setObjectName(QStringLiteral("RadioDesignPlan"));
    layout->addWidget(RadioDesignPlan);
    layout->addLayout(indented(WrappedLabel(QStringLiteral("Choose the passages of Scripture to read, and how many "
                                                           "days or how much time a day the plan takes."),
                                            page)));
    layout->addStretch(1);
}

// Builds both ways of setting the pace side by side. UpdateTimeControls enables the controls of
// the chosen one, and BuildPlan reads the same radio buttons later.
void TFormReadingPlanDesigner::CreateTimePage()
{
    QWidget *page = CreatePage(QStringLiteral("Custom Reading Plan: Time"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    // Neither radio button of this page is checked here; ResetForShow checks this one at each
    // show.
    RadioDailyTime = new QRadioButton(
        QStringLiteral("Base this plan on how much time I want to spend reading each day. (Approximate.)"), page);
    RadioDailyTime->setObjectName(QStringLiteral("RadioDailyTime"));
    layout->addWidget(RadioDailyTime);
    auto *minutes = new QHBoxLayout;
    minutes->addSpacing(ScaleForControl(IndentOfChoice, page));
    TrackBarMinutes = new QSlider(Qt::Horizontal, page);
    TrackBarMinutes->setObjectName(QStringLiteral("TrackBarMinutes"));
    // The range 0 to 8 matches the nine entries of MinutesPerDay, so the slider value can index
    // the array directly.
    TrackBarMinutes->setRange(0, static_cast<int>(std::size(MinutesPerDay)) - 1);
    TrackBarMinutes->setTickPosition(QSlider::TicksBelow);
    // Qt's default page step of 10 would jump across the whole range of 0 to 8.
    TrackBarMinutes->setPageStep(1);
    TrackBarMinutes->setValue(DefaultMinutesPosition);
    minutes->addWidget(TrackBarMinutes, 1);
    LabelMinutes = new QLabel(page);
    LabelMinutes->setObjectName(QStringLiteral("LabelMinutes"));
    SetBoldFont(LabelMinutes, true);
    minutes->addWidget(LabelMinutes, 1);
    layout->addLayout(minutes);

    RadioCalendarDays =
        new QRadioButton(QStringLiteral("Base this plan on how many calendar days I want it to take."), page);
    RadioCalendarDays->setObjectName(QStringLiteral("RadioCalendarDays"));
    layout->addWidget(RadioCalendarDays);
    auto *dates = new QGridLayout;
    dates->setColumnMinimumWidth(0, ScaleForControl(IndentOfChoice, page));
    LabelFirstDay = new QLabel(QStringLiteral("First Day:"), page);
    LabelLastDay = new QLabel(QStringLiteral("Last Day:"), page);
    DateFirstDay = DatePicker("DateFirstDay", page);
    DateLastDay = DatePicker("DateLastDay", page);
    LabelDayCount = new QLabel(page);
    LabelDayCount->setObjectName(QStringLiteral("LabelDayCount"));
    SetBoldFont(LabelDayCount, true);
    ButtonPresetLength = new QPushButton(QStringLiteral("Preset Length..."), page);
    ButtonPresetLength->setObjectName(QStringLiteral("ButtonPresetLength"));
    // A child of the button, so it is deleted with it.
    auto *presets = new QMenu(ButtonPresetLength);
    for (const TPresetLength &preset : PresetLengths)
        connect(presets->addAction(QString::fromLatin1(preset.Caption)), &QAction::triggered, this,
                [this, days = preset.Days] {
                    // Both ends count as reading days, hence the minus one: seven days from the
                    // 1st end on the 7th.
                    SetPickerDateQuietly(DateLastDay, PickerDate(DateFirstDay) + days - 1);
                    // The label is refreshed here directly instead of through TimeLastDayChanged.
                    UpdateDayCount();
                });
    ButtonPresetLength->setMenu(presets);
    dates->addWidget(LabelFirstDay, 0, 1);
    dates->addWidget(DateFirstDay, 0, 2);
    dates->addWidget(LabelDayCount, 0, 3);
    dates->addWidget(LabelLastDay, 1, 1);
    dates->addWidget(DateLastDay, 1, 2);
    dates->addWidget(ButtonPresetLength, 1, 3, Qt::AlignLeft);
    // The empty column 4 takes the spare width, so the pickers and labels stay together on the
    // left.
    dates->setColumnStretch(4, 1);
    layout->addLayout(dates);
    layout->addStretch(1);

    // Connected only now that all controls of the page exist, because UpdateTimeControls touches
    // both groups. A switch makes both radio buttons emit toggled, so it runs twice; it works
    // everything out afresh from the current state.
    connect(RadioDailyTime, &QRadioButton::toggled, this, [this] { UpdateTimeControls(); });
    connect(RadioCalendarDays, &QRadioButton::toggled, this, [this] { UpdateTimeControls(); });
    connect(TrackBarMinutes, &QSlider::valueChanged, this, [this] { UpdateTimeControls(); });
    // These two handlers keep the last day from falling before the first.
    connect(DateFirstDay, &QDateEdit::dateChanged, this, [this] { TimeFirstDayChanged(); });
    connect(DateLastDay, &QDateEdit::dateChanged, this, [this] { TimeLastDayChanged(); });
}

// The controls above the list feed AddSegment, and the list mirrors FPlanSegments. Changes to the
// passage or to the current row go to UpdateActions, which decides which buttons can be pressed.
void TFormReadingPlanDesigner::CreateScripturePage()
{
    QWidget *page = CreatePage(QStringLiteral("Custom Reading Plan: Scripture"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());

    auto *add = new QGroupBox(QStringLiteral("Add Scripture Segment"), page);
    auto *addRow = new QHBoxLayout(add);
    addRow->addWidget(new QLabel(QStringLiteral("Passage:"), add));
    TlxPassageSelectorOptions options;
    // Set before the selector is created, since the options are handed over at creation.
    options.MenuKinds = {pmkEntireBible, pmkOldTestament, pmkNewTestament, pmkBook, pmkPresets};
    PassageSelector = NewPassageSelector(add, options);
    PassageSelector->SetTextHint(QStringLiteral("Type, or click the down arrow."));
    PassageSelector->SetOnPassageChanged([this] { UpdateActions(); });
    addRow->addWidget(PassageSelector->Widget(), 1);
    ComboRepeat = new QComboBox(add);
    ComboRepeat->setObjectName(QStringLiteral("ComboRepeat"));
    // The order matters: AddSegment takes the index plus one as the number of times to read.
    ComboRepeat->addItems({QStringLiteral("Read Once (Normal)"), QStringLiteral("Read Twice"),
                           QStringLiteral("Read Three Times"), QStringLiteral("Read Four Times")});
    addRow->addWidget(ComboRepeat);
    ButtonAddSegment = new QPushButton(add);
    ButtonAddSegment->setObjectName(QStringLiteral("ButtonAddSegment"));
    BindButtonToAction(ButtonAddSegment, ActionAddSegment);
    // The bold font follows the enabled state, drawing the eye to the button once a passage can be
    // added.
    connect(ActionAddSegment, &QAction::changed, ButtonAddSegment,
            [this] { SetBoldFont(ButtonAddSegment, ActionAddSegment->isEnabled()); });
    addRow->addWidget(ButtonAddSegment);
    layout->addWidget(add);

    auto *planned = new QGroupBox(QStringLiteral("Planned Scripture Segments"), page);
    auto *plannedRow = new QHBoxLayout(planned);
    ListSegments = new QListWidget(planned);
    ListSegments->setObjectName(QStringLiteral("ListSegments"));
    plannedRow->addWidget(ListSegments, 1);
    auto *buttons = new QVBoxLayout;
    for (QAction *action : {ActionSegmentDelete, ActionSegmentUp, ActionSegmentDown}) {
        auto *button = new QPushButton(planned);
        // Drops the six letters of "Action" from the name: ActionSegmentDelete gives
        // ButtonSegmentDelete.
        button->setObjectName(QStringLiteral("Button") + action->objectName().mid(6));
        BindButtonToAction(button, action);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    plannedRow->addLayout(buttons);
    layout->addWidget(planned, 1);
    connect(ListSegments, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
}

// The controls stay without content until FillPreview runs, which happens after each successful
// build of the working plan.
void TFormReadingPlanDesigner::CreatePreviewPage()
{
    QWidget *page = CreatePage(QStringLiteral("Plan Preview"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    LabelSummary = WrappedLabel(QString(), page);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    layout->addWidget(LabelSummary);
    LabelWarning = new QLabel(page);
    LabelWarning->setObjectName(QStringLiteral("LabelWarning"));
    PanelWarning = NotePanel(PlanIcons::InfoWarning, LabelWarning, page);
    PanelWarning->setObjectName(QStringLiteral("PanelWarning"));
    // Shown by FillPreview only when there is a warning text.
    PanelWarning->hide();
    layout->addWidget(PanelWarning);
    FramePreview = new TFrameReadingPlanDetails(page);
    FramePreview->setObjectName(QStringLiteral("FramePreview"));
    layout->addWidget(FramePreview, 1);
}

void TFormReadingPlanDesigner::CreateSavePage()
{
    QWidget *page = CreatePage(QStringLiteral("Schedule and Save Plan"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    EditTitle = new QLineEdit(page);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    // A hint only, not a title: while the field is empty, UpdateActions keeps Save disabled.
    EditTitle->setPlaceholderText(QStringLiteral("Type a title for your plan here."));
    layout->addWidget(EditTitle);
    LabelScheduleInfo = WrappedLabel(QString(), page);
    LabelScheduleInfo->setObjectName(QStringLiteral("LabelScheduleInfo"));
    layout->addWidget(LabelScheduleInfo);
    auto *dates = new QGridLayout;
    DatePlanFirst = DatePicker("DatePlanFirst", page);
    DatePlanLast = DatePicker("DatePlanLast", page);
    dates->addWidget(new QLabel(QStringLiteral("First Day of Plan:"), page), 0, 0);
    dates->addWidget(DatePlanFirst, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Last Day of Plan:"), page), 1, 0);
    dates->addWidget(DatePlanLast, 1, 1);
    dates->setColumnStretch(2, 1);
    layout->addLayout(dates);
    // The label is created without a parent because NotePanel gives it one. UpdateBehindNote
    // decides whether the panel shows.
    PanelBehindNote = NotePanel(PlanIcons::InfoNote,
                                new QLabel(QStringLiteral("Note: You have chosen to start this plan on a date in the "
                                                          "past. This means you will be behind on the plan until you "
                                                          "catch up to the current reading.")),
                                page);
    PanelBehindNote->setObjectName(QStringLiteral("PanelBehindNote"));
    layout->addWidget(PanelBehindNote);
    LabelSavedNote = WrappedLabel(QStringLiteral("Once your plan is saved you will be able to start a new schedule "
                                                 "from the plan any time you wish."),
                                  page);
    LabelSavedNote->setObjectName(QStringLiteral("LabelSavedNote"));
    layout->addWidget(LabelSavedNote);
    layout->addStretch(1);
    // Save and the template export both need a title, so their state is worked out again at each
    // edit.
    connect(EditTitle, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    // The length of the plan is fixed by now, so each handler moves the other date along with the
    // one that changed.
    connect(DatePlanFirst, &QDateEdit::dateChanged, this, [this] { PlanFirstDayChanged(); });
    connect(DatePlanLast, &QDateEdit::dateChanged, this, [this] { PlanLastDayChanged(); });
}

void TFormReadingPlanDesigner::CreateBottomRow()
{
    QHBoxLayout *row = PanelBottomButtons->ButtonLayout();
    const auto button = [this](const char *name) {
        auto *result = new QPushButton(PanelBottomButtons);
        result->setObjectName(QLatin1String(name));
        result->setMinimumSize(75, 25);
        // In a dialog an auto-default button takes over Enter when it has the focus; switched off,
        // Enter stays with Next.
        result->setAutoDefault(false);
        return result;
    };
    // Help and the template button on the left, then the wizard's steps on the right.
    row->removeWidget(HelpBtn);
    // The base dialog has already placed the Help button in this row, so it is taken out and put
    // back at the far left.
    row->insertWidget(0, HelpBtn);
    ButtonTemplate = button("ButtonTemplate");
    BindButtonToAction(ButtonTemplate, ActionSaveLoadTemplate);
    row->insertWidget(1, ButtonTemplate);
    ButtonPrev = button("ButtonPrev");
    BindButtonToAction(ButtonPrev, ActionPrev);
    row->addWidget(ButtonPrev);
    ButtonNext = button("ButtonNext");
    BindButtonToAction(ButtonNext, ActionNext);
    SetBoldFont(ButtonNext, true);
    row->addWidget(ButtonNext);
    // Enter goes on to the next step; Escape (below) leaves the wizard from any step.
    SetDefaultButton(ButtonNext);
    // Back cannot serve as the cancel button, because after the first page it only returns one
    // step. keyPressEvent handles Escape instead.
    SetCancelButton(nullptr);
}

void TFormReadingPlanDesigner::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is ignored, but Escape together with Shift, Ctrl or Alt goes on to the base
    // class.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        SetModalResult(mrCancel);
        // In a modal run the modal result is enough; otherwise the window has to be closed here.
        if (!IsModalRunning())
            close();
        return;
    }
    TovDlg_Base::keyPressEvent(event);
}

void TFormReadingPlanDesigner::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window. Going on would reset the wizard and lose the user's entries.
    if (event->spontaneous())
        return;
    // Centred on the main window.
    if (QWidget *owner = parentWidget())
        CentreFormOn(*this, owner->window());
    // Runs before the focus is set, because RefreshTemplateList may move the check mark from the
    // template choice to the standard plan.
    RunGuarded("plan designer show", [this] { ResetForShow(); });
    // The first step's choice has the focus, so that Enter means Next rather than a button of the strip.
    for (QRadioButton *choice : {RadioStandardPlan, RadioTemplatePlan, RadioDesignPlan})
        if (choice->isChecked())
            choice->setFocus(Qt::ActiveWindowFocusReason);
}

void TFormReadingPlanDesigner::hideEvent(QHideEvent *event)
{
    TovDlg_Base::hideEvent(event);
    // Minimising must not throw away the working plan.
    if (event->spontaneous())
        return;
    // The preview was given a plain pointer to the working plan, so it is cleared before the plan
    // is destroyed.
    FramePreview->Clear();
    // These pointers are not owned, and one may point to the working plan that goes next.
    FTemplateEntries.clear();
    // From here on the plan is null until the next show; the date handlers of the save page test
    // for that.
    FTemplatePlan.reset();
}
