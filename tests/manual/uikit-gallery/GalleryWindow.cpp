// The gallery window: every base window and control of the shared library, in the current light or dark palette.
#include "GalleryWindow.h"

#include "uikit/lxBuildProgressAdapter.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/lxDlg_ImportProgress.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/lxForm_ProgressStayOnTop.h"
#include "uikit/ovAutoSizeWrapFlowPanel.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The popup lists the whole array, while the flow panel takes the first 12 names by index. The
// array must therefore keep at least 12 entries.
const char *const Books[] = {"Genesis", "Exodus",   "Leviticus", "Numbers",  "Deuteronomy", "Joshua",
                             "Judges",  "Ruth",     "1 Samuel",  "2 Samuel", "1 Kings",     "2 Kings",
                             "Ezra",    "Nehemiah", "Esther",    "Job",      "Psalms",      "Proverbs"};

struct TListColour
{
    TovStyleColorListItem Item;
    const char *Name;
};

// NewColoursGroup makes a swatch for each entry and names it after the number of its Item.
// ApplyTheme goes through the same table to find the swatches again, so an Item should appear here
// once: with a duplicate, findChild would return the same swatch for both.
const TListColour ListColours[] = {
    {liWindow, "Window"},
    {liDivider, "Divider"},
    {liText, "Text"},
    {liTextSuggest1, "Suggestion 1"},
    {liTextSuggest2, "Suggestion 2"},
    {liTextDisabled, "Text disabled"},
    {liTextSelected, "Text selected"},
    {liTextHot, "Text hot"},
    {liBackgroundHot, "Background hot"},
    {liBackgroundSelected, "Background selected"},
    {liBackgroundDefault, "Background"},
    {liBorderHot, "Border hot"},
    {liBorderSelected, "Border selected"},
};

// Changes a copy of the label's palette and sets it back. The text colour is chosen to contrast
// with the fill, so a caption such as the fade swatch's stays readable while the colour changes.
void PaintSwatch(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, ContrastGrayFor(color));
    label->setPalette(palette);
}

// Returns a label without a parent. The caller has to add it to a layout, which gives it an owner.
QLabel *Swatch(const QColor &color, const QSize &size)
{
    auto *label = new QLabel;
    label->setFixedSize(size);
    // Without this the label would not fill its background, and the Window colour set by
    // PaintSwatch would not show.
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    PaintSwatch(label, color);
    return label;
}

QToolButton *BarButton(const QString &text, int icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(GlobalIcon(GlobalIconSet, icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

// Adding the content to the group's layout makes the group its parent, even if it was created with
// the window as parent.
QGroupBox *Group(const QString &title, QWidget *content, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(content);
    return group;
}

} // namespace

void ApplyGalleryPalette(bool dark)
{
    // Starts from the style's standard palette and not from the one in use. Going back to light
    // therefore needs no undoing of the dark colours.
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        // Fusion draws frames in the window colour darkened; with lists and edits a little lighter than the
        // window those frames stay visible on the dialogs' list-coloured background.
        const QColor window(0x26, 0x26, 0x26), text(0xe6, 0xe6, 0xe6), base(0x31, 0x31, 0x31);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2c));
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::BrightText, Qt::white);
        palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
        palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
        palette.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
        palette.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
        palette.setColor(QPalette::Shadow, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb5));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::ToolTipBase, window);
        palette.setColor(QPalette::ToolTipText, text);
        palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
        palette.setColor(QPalette::Link, QColor(0x6f, 0xa8, 0xff));
        // setColor without a colour group sets the role for the disabled state as well. The grey
        // for disabled text must therefore come after the general text colours, or they would
        // overwrite it.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    // The style is switched before the palette is installed, because setPalette notifies the
    // widgets, and code that runs in response should already find the new style.
    CurrentColorStyle = dark ? cpsDark : cpsLight;
    QApplication::setPalette(palette);
}

TGalleryDialog::TGalleryDialog(QWidget *owner) : TovDlg_Base(owner)
{
    setWindowTitle(QStringLiteral("Search options"));
    // The topic number that goes with this dialog's help. The handler that ShowDialog installs
    // writes the number it receives into the result label.
    SetHelpContext(310);
    auto *title = new QLabel(QStringLiteral("Find verses containing:"), this);
    auto *edit = new QLineEdit(QStringLiteral("in the beginning"), this);
    auto *phrase = new QCheckBox(QStringLiteral("Match the exact phrase"), this);
    phrase->setChecked(true);
    auto *stems = new QCheckBox(QStringLiteral("Include word forms"), this);
    ContentLayout()->addWidget(title);
    ContentLayout()->addWidget(edit);
    ContentLayout()->addWidget(phrase);
    ContentLayout()->addWidget(stems);
    // The stretch keeps the controls together at the top when the dialog is made higher.
    ContentLayout()->addStretch(1);
}

TGalleryPopup::TGalleryPopup(QWidget *owner) : TovPopupForm_Base(owner)
{
    auto *list = new QListWidget(this);
    list->setFrameShape(QFrame::NoFrame);
    for (const char *book : Books)
        list->addItem(QString::fromLatin1(book));
    auto *layout = new QVBoxLayout(this);
    // The popup's own padding holds the sizing border and the grip: the layout adds none of its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    // The text is stored before the modal result is set, so the choice is already there when the
    // popup ends and ShowPopup asks for it.
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        FChosen = item->text();
        SetModalResult(mrOk);
    });
    resize(180, 240);
}

TGalleryFrame::TGalleryFrame(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    FLabel = new QLabel(this);
    FLabel->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FLabel);
    // Writes the first text, with the current DPI as both old and new value. The label must exist
    // by now. Called from the constructor, this runs the version of this class, even if a derived
    // class overrides it.
    ScaleChanged(CurrentPixelsPerInch(), CurrentPixelsPerInch());
}

void TGalleryFrame::ScaleChanged(int m, int)
{
    // The label shows how a design distance scales: 4 pixels become 4 * m / LayoutPixelsPerInch.
    // At twice the layout DPI that is 8.
    FLabel->setText(QStringLiteral("An embedded frame laid out at %1 DPI (device pixel ratio %2); a 4 px design gap "
                                   "is %3 px here.")
                        .arg(m)
                        .arg(devicePixelRatioF())
                        .arg(MulDiv(4, m, LayoutPixelsPerInch)));
}

TGalleryWindow::TGalleryWindow(const TGalleryBooks &books, QWidget *owner) : TovForm_Base(owner)
{
    setWindowTitle(QStringLiteral("Lectrix widget gallery"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new TlxFlowBar(this);
    QToolButton *dialog = BarButton(QStringLiteral("Dialog..."), 123, bar);
    FPopupAnchor = new QPushButton(GlobalIcon(GlobalIconSet, 64), QStringLiteral("Drop-down"), bar);
    FPopupAnchor->setFlat(true);
    QToolButton *build = BarButton(QStringLiteral("Build progress..."), 80, bar);
    QToolButton *busy = BarButton(QStringLiteral("Busy bar"), 81, bar);
    QToolButton *theme = BarButton(QStringLiteral("Light / dark"), 129, bar);
    // The type is spelled out because the list mixes QToolButton and QPushButton pointers, from
    // which the compiler could not deduce a common element type.
    for (QWidget *w : std::initializer_list<QWidget *>{dialog, FPopupAnchor, build, busy, theme})
        bar->FlowLayout()->addWidget(w);
    // Several of these slots write to FResult, which NewBasesGroup creates further down. That
    // works because a click can arrive only after the constructor has finished.
    connect(dialog, &QToolButton::clicked, this, &TGalleryWindow::ShowDialog);
    connect(FPopupAnchor, &QPushButton::clicked, this, &TGalleryWindow::ShowPopup);
    connect(build, &QToolButton::clicked, this, &TGalleryWindow::RunBuild);
    connect(busy, &QToolButton::clicked, this, &TGalleryWindow::ShowBusyBar);
    connect(theme, &QToolButton::clicked, this, &TGalleryWindow::ToggleTheme);
    layout->addWidget(bar);

    // These sections are kept in members because other methods or callers need them later:
    // ApplyTheme recolours FChooser and repaints FIcons. The tree and picture sections are created
    // in place and belong to their groups.
    FCombos = new TComboSection(books, this);
    FChooser = new TChooserSection(this);
    FSmall = new TSmallControlsSection(this);
    FIcons = new TIconSetsView(this);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    grid->addWidget(Group(QStringLiteral("Combo edits"), FCombos, this), 0, 0);
    grid->addWidget(Group(QStringLiteral("Lazy tree"), new TTreeSection(books, this), this), 0, 1);
    grid->addWidget(Group(QStringLiteral("Picture to zoom and pan"), new TPictureSection(this), this), 0, 2);
    grid->addWidget(Group(QStringLiteral("Module chooser"), FChooser, this), 0, 3);
    grid->addWidget(Group(QStringLiteral("Small controls"), FSmall, this), 1, 0);
    grid->addWidget(NewFlowGroup(), 1, 1);
    grid->addWidget(NewColoursGroup(), 1, 2);
    grid->addWidget(NewBasesGroup(), 1, 3);
    // The icon view spans the four columns. Its row gets no stretch, so spare height is shared 3
    // to 2 between the two rows above it.
    grid->addWidget(Group(QStringLiteral("Icon sets (the dark palette recolours some)"), FIcons, this), 2, 0, 1, 4);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);
    layout->addLayout(grid, 1);

    auto *strip = new TovBottomFormButtonsPanel(this);
    strip->SetShowSizeGrip(true);
    auto *close = new QPushButton(QStringLiteral("Close"), strip);
    close->setMinimumSize(75, 25);
    strip->ButtonLayout()->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(strip);

    // A single timer drives both the fade and the scroll. At 15 ms a fade of 900 ms takes about 60
    // ticks. The timer is started by StartFade or StartScroll, not here.
    FAnimationTimer.setInterval(15);
    connect(&FAnimationTimer, &QTimer::timeout, this, &TGalleryWindow::AnimationTick);
    resize(1560, 930);
}

QWidget *TGalleryWindow::NewFlowGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Wrapping flow panel, eased scroll"), this);
    auto *layout = new QVBoxLayout(group);
    auto *flow = new TovAutoSizeWrapFlowPanel(group);
    flow->FlowLayout()->setSpacing(4);
    for (int i = 0; i < 12; ++i) {
        auto *chip = new QPushButton(QString::fromLatin1(Books[i]), flow);
        chip->setCheckable(true);
        // Two chips start checked, the first and the sixth: Genesis and Joshua.
        chip->setChecked(i == 0 || i == 5);
        flow->FlowLayout()->addWidget(chip);
    }
    layout->addWidget(flow);
    FScrollList = new QListWidget(group);
    for (int verse = 1; verse <= 60; ++verse)
        FScrollList->addItem(QStringLiteral("Psalm 119:%1").arg(verse));
    auto *row = new QHBoxLayout;
    // Starts in the Base colour, which is also the colour of fade position 0, so the first fade
    // begins without a jump.
    FFadeSwatch = Swatch(palette().color(QPalette::Base), QSize(110, 40));
    FFadeSwatch->setAlignment(Qt::AlignCenter);
    FFadeSwatch->setText(QStringLiteral("cubic in-out"));
    auto *buttons = new QVBoxLayout;
    auto *fade = new QPushButton(QStringLiteral("Fade"), group);
    auto *scroll = new QPushButton(QStringLiteral("Scroll"), group);
    connect(fade, &QPushButton::clicked, this, &TGalleryWindow::StartFade);
    connect(scroll, &QPushButton::clicked, this, &TGalleryWindow::StartScroll);
    buttons->addWidget(FFadeSwatch);
    buttons->addWidget(fade);
    buttons->addWidget(scroll);
    buttons->addStretch(1);
    row->addLayout(buttons);
    row->addWidget(FScrollList, 1);
    layout->addLayout(row, 1);
    return group;
}

QWidget *TGalleryWindow::NewColoursGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Theme colours of lists"), this);
    auto *outer = new QVBoxLayout(group);
    FColours = new QWidget(group);
    auto *grid = new QGridLayout(FColours);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int index = 0;
    for (const TListColour &colour : ListColours) {
        // Puts two colours in a row, with a swatch and its name taking two columns. Index 5 goes
        // to row 2, with the swatch in column 2 and the name in column 3.
        const int row = index / 2, column = (index % 2) * 2;
        auto *swatch = Swatch(TovStyleSupport::GetListItemColor(colour.Item), QSize(28, 14));
        // The name ties the swatch to its list colour, so that ApplyTheme can find it with
        // findChild. That search starts at FColours, whose grid layout becomes the swatch's way to
        // its parent in the next line.
        swatch->setObjectName(QString::number(colour.Item));
        grid->addWidget(swatch, row, column);
        grid->addWidget(new QLabel(QString::fromLatin1(colour.Name), FColours), row, column + 1);
        ++index;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    outer->addWidget(FColours);
    // Created empty; ApplyTheme writes the text.
    FPaletteLabel = new QLabel(group);
    outer->addWidget(FPaletteLabel);
    outer->addStretch(1);
    return group;
}

QWidget *TGalleryWindow::NewBasesGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Frame and results"), this);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(new TGalleryFrame(group));
    FResult = new QLabel(QStringLiteral("Open the dialog, the drop-down, the build progress or the busy bar from the "
                                        "bar above."),
                         group);
    FResult->setWordWrap(true);
    layout->addWidget(FResult);
    layout->addStretch(1);
    return group;
}

void TGalleryWindow::ShowDialog()
{
    // The handler is installed before the dialog opens, so a help request made while it is open
    // shows its topic in the result label. The message about how the dialog closed then replaces
    // that text.
    SetApplicationHelpHandler(
        [this](int context) { FResult->setText(QStringLiteral("Help asked for topic %1.").arg(context)); });
    TGalleryDialog dialog(this);
    const int result = dialog.ShowModal();
    FResult->setText(result == mrOk ? QStringLiteral("The dialog closed with OK.")
                                    : QStringLiteral("The dialog was cancelled."));
}

void TGalleryWindow::ShowPopup()
{
    TGalleryPopup popup(this);
    // Popup returns the modal result. The popup object lives until the end of this method, so the
    // chosen text can still be read after it has closed. If it ends in some way other than a
    // choice or a click outside, the label keeps its old text.
    if (popup.Popup(FPopupAnchor) == mrOk)
        FResult->setText(QStringLiteral("Chosen from the drop-down: %1.").arg(popup.Chosen()));
    else if (popup.ClickedOutsideForm())
        FResult->setText(QStringLiteral("The drop-down closed on a click outside it."));
}

void TGalleryWindow::RunBuild()
{
    // The progress form is a shared object that may not exist, and without it there is nothing to
    // show.
    if (!FormImportProgress)
        return;
    // The adapter is declared before the TBuildProgressShown object below. Locals are destroyed in
    // reverse order, so the adapter is still there when that object goes.
    TImportProgressBuildAdapter adapter(FormImportProgress);
    // The global pointer refers to a local object, so it is set for the creation of the
    // TBuildProgressShown object and cleared right after it. No pointer to the adapter stays
    // behind in it when this method returns.
    BuildProgressWindow = &adapter;
    const TBuildProgressShown showing;
    BuildProgressWindow = nullptr;
    FormImportProgress->UpdatePass(QStringLiteral("Compiling module..."));
    FormImportProgress->SetMeterBounds(0, 150);
    // Stands in for a real build: 150 steps with a pause of 10 ms take at least 1.5 seconds. The
    // work runs in the thread that handled the click, so the method returns when the run is over.
    for (int entry = 1; entry <= 150; ++entry) {
        FormImportProgress->UpdateMeterPosAndProgCaption(entry, QStringLiteral("Entry %1 of 150").arg(entry));
        QThread::msleep(10);
    }
    FormImportProgress->UpdatePass(QStringLiteral("Saving and opening new module..."));
    FormImportProgress->SetMeterBounds(0, 1);
    FormImportProgress->UpdateProg(QString());
    QThread::msleep(300);
}

void TGalleryWindow::ShowBusyBar()
{
    // The bar is created on first use and kept, so later clicks show and hide the same one.
    if (!FBusyBar)
        FBusyBar = new TFormProgressBar(this);
    if (FBusyBar->isVisible()) {
        FBusyBar->hide();
        return;
    }
    // The position is worked out anew each time the bar is shown, so it appears 4 pixels below the
    // drop-down button even if the window has moved since.
    FBusyBar->move(FPopupAnchor->mapToGlobal(QPoint(0, FPopupAnchor->height() + 4)));
    FBusyBar->show();
}

void TGalleryWindow::StartFade()
{
    // Fades between 0 (Base) and 1000 (Highlight), turning round each time: the first run goes
    // from 0 to 1000, the next from 1000 to 0. The direction depends on the last end value, so a
    // click during a fade starts the opposite one from its own end point.
    FFade.Init(FFade.Initialized && FFade.EndValue == 1000 ? 1000 : 0,
               FFade.Initialized && FFade.EndValue == 1000 ? 0 : 1000, 900, etCubicEaseInOut);
    FFading = true;
    FAnimationTimer.start();
}

void TGalleryWindow::StartScroll()
{
    QScrollBar *bar = FScrollList->verticalScrollBar();
    // Scrolls to the end that is farther away. With a maximum of 40, value 19 goes to 40 and value
    // 20 goes to 0. If there is nothing to scroll, the target is 0.
    const int target = bar->value() < bar->maximum() / 2 ? bar->maximum() : 0;
    FScroll.Init(bar->value(), target, 700, etQuartEaseInOut);
    FScrolling = true;
    FAnimationTimer.start();
}

void TGalleryWindow::AnimationTick()
{
    if (FFading) {
        const bool done = FFade.Finished();
        // Once finished, the exact end value is used and not a computed position, so the last
        // frame lands on the target.
        const int value = done ? FFade.EndValue : FFade.CurrentPosition();
        // Positions run from 0 to 1000 and the blend takes 0 to 1, so 250 mixes at 0.25. The clamp
        // keeps the share within that range.
        PaintSwatch(FFadeSwatch, BlendColors(palette().color(QPalette::Base), palette().color(QPalette::Highlight),
                                             std::clamp(value, 0, 1000) / 1000.0));
        FFading = !done;
    }
    if (FScrolling) {
        const bool done = FScroll.Finished();
        FScrollList->verticalScrollBar()->setValue(done ? FScroll.EndValue : FScroll.CurrentPosition());
        FScrolling = !done;
    }
    // The timer is shared, so it may stop only when neither animation is running. Stopping it at
    // the end of the fade alone would freeze a scroll still under way.
    if (!FFading && !FScrolling)
        FAnimationTimer.stop();
}

void TGalleryWindow::FinishAnimations()
{
    // Brings both animations to their ends without waiting. The two starts choose direction and
    // target as a click would. The animations are then set up again between the same values with a
    // duration of 0, and a single tick draws the result.
    StartFade();
    StartScroll();
    FFade.Init(FFade.StartValue, FFade.EndValue, 0, etCubicEaseInOut);
    FScroll.Init(FScroll.StartValue, FScroll.EndValue, 0, etQuartEaseInOut);
    AnimationTick();
}

void TGalleryWindow::ApplyTheme()
{
    for (const TListColour &colour : ListColours) {
        // Finds the swatch by the number NewColoursGroup gave it as a name. A colour without a
        // swatch is passed over.
        if (auto *swatch = FColours->findChild<QLabel *>(QString::number(colour.Item)))
            PaintSwatch(swatch, TovStyleSupport::GetListItemColor(colour.Item));
    }
    FPaletteLabel->setText(IsDarkTheme() ? QStringLiteral("Palette: dark") : QStringLiteral("Palette: light"));
    // The fade swatch mixes two palette colours, so it has to be mixed again from the new palette
    // at the position it has now. Before the first fade that position is 0, the Base colour.
    const int fade =
        FFade.Initialized ? std::clamp(FFade.Finished() ? FFade.EndValue : FFade.CurrentPosition(), 0, 1000) : 0;
    PaintSwatch(FFadeSwatch,
                BlendColors(palette().color(QPalette::Base), palette().color(QPalette::Highlight), fade / 1000.0));
    // The chooser stores its colours and must be given new ones. The icon view reads the palette
    // while painting, so a repaint is enough.
    FChooser->ApplyColours();
    FIcons->update();
}

void TGalleryWindow::ToggleTheme()
{
    // The palette has to change first, because ApplyTheme reads its colours from the one now in
    // force.
    ApplyGalleryPalette(!IsDarkTheme());
    ApplyTheme();
}
