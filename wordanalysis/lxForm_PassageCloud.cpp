// The word cloud window: its controls, the queued builds (count, trim, fill), scale, colour schemes, the option
// controls, the Bible and passage, and its life as a tool window.
#include "wordanalysis/lxForm_PassageCloud.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxPassageControls.h"
#include "engine/bible/LX5Bible.h"
#include "engine/text/LXParseWords.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovFormState.h"
#include "uikit/ovHelpAction.h"
#include "uikit/ovShortCutKeys.h"
#include "wordanalysis/TagCloud.h"
#include "wordanalysis/lxDlg_WordCloudSettings.h"
#include "wordanalysis/lxOneWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace {

// Shows how often words occur in a passage as a cloud and lets the user change the Bible, passage,
// scale and word options. Requests go through RequestBuild, which empties the cloud, stores the
// passage and queues the work; BuildWordCloud then counts the words, trims the rarest and calls
// FillTagCloud. FPassageWordListCount keeps the counts, so the cloud can be refilled without
// counting again, while FTempExclusionList holds words hidden from the current cloud. Closing
// hides the window, and its place is saved for the next time.
const QString PassageCloudFormSection = QStringLiteral("PassageCloudForm");
// Icons of the global icon set (resources/icons/manifest.txt).
constexpr int CloudIconReset = 80;
constexpr int CloudIconCommonWords = 57;
constexpr int CloudIconCustomWords = 77;
// The guide's section on the word cloud.
constexpr int CloudHelpContext = 1723;
// The scale track bar's start and page size.
constexpr int CloudScaleStart = 60;
constexpr int CloudScalePage = 2;
// Fewer verses than this give the hint to use longer passages.
constexpr int CloudFewVerses = 10;
// Above this many distinct counts the cloud maps counts by their logarithm.
constexpr int CloudLinearDistinctCounts = 5;

// Becomes null by itself when the window is deleted, so the functions at the end of the file do
// not meet a dangling pointer.
QPointer<TDlgPassageCloud> ThePassageCloudForm;

// Takes 0xRRGGBB; fromRgb ignores the alpha bits and gives an opaque colour.
QColor Rgb(unsigned rgb)
{
    return QColor::fromRgb(QRgb(rgb));
}

} // namespace

// --- free helpers

int TrimWordCounts(TWordCounts &counts, int maxWords)
{
    // Words are removed by whole groups of equal count, so the result can be well below maxWords.
    // The return value is the number of words removed.
    if (counts.size() <= maxWords)
        return 0;
    TCountedWordList list;
    list.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        list.push_back({it.key(), it.value()});
    // The cut below removes from the front, so the lowest counts have to come first. The order
    // among equal counts does not matter, as they stay or go together.
    std::stable_sort(list.begin(), list.end(),
                     [](const TCountedWord &a, const TCountedWord &b) { return CompareWordCountOnly(a, b) < 0; });
    // The last index that has to go to get down to maxWords. With counts 1, 1, 2, 2, 5 and a limit
    // of 3 it is 1, and the two words with count 1 are removed.
    const qsizetype cut = qsizetype(list.size()) - maxWords - 1;
    const int32_t cutCount = list[size_t(cut)].Count;
    qsizetype position = cut;
    // Takes in the rest of the words with the same count, so that none is dropped while an equally
    // frequent one stays. With counts 1, 2, 2, 2, 5 and a limit of 3, the cut at index 1 grows to
    // position 4 and one word is left.
    while (position < qsizetype(list.size()) && list[size_t(position)].Count == cutCount)
        ++position;
    // When the tie reaches the end of the list, cutting would remove every word. Nothing is
    // removed then, and the map stays larger than maxWords: this happens with counts 1, 5, 5, 5, 5
    // and a limit of 3.
    if (position <= 0 || position >= qsizetype(list.size()))
        return 0;
    for (qsizetype i = 0; i < position; ++i)
        counts.remove(list[size_t(i)].Word);
    return int(position);
}

// Builds a link that searches the passage for a word. The part after the scheme has the form
// search+title[r=references]/word, with "=" after the word when word forms are combined.
QString PassageCloudSearchLink(const TLXBibleModule &bible, const TVerseRangeList &passage, const QString &word,
                               bool stemmed)
{
    // The references are written by the reference Bible when there is one, while the search itself
    // names the given Bible.
    const TLXBibleModule &referenceBible = ReferenceBible != nullptr ? *ReferenceBible : bible;
    QString references = referenceBible.ReadableVerseRefs(passage, false, true, false, false);
    references.remove(u' ');
    // The scheme stays outside LinkEncode so that it remains readable as a scheme. The strings go
    // into one arg call, which fills the places in a single pass, so a "%1" inside a title or word
    // is not replaced again.
    return QStringLiteral("lectrix://") +
           LinkEncode(QStringLiteral("search+%1[r=%2]/%3%4")
                          .arg(bible.ShortTitle(), references, word, stemmed ? QStringLiteral("=") : QString()));
}

// The ranges run from the lowest values to the highest and move away from the background: lighter
// on the dark schemes, darker on the white scheme 2. An unknown value returns false and leaves
// colors as it was.
bool PassageCloudSchemeColors(uint8_t value, TTagCloudColors &colors)
{
    switch (value) {
    case 0:
        colors = {Rgb(0x191919),
                  Rgb(0xC0C0C0),
                  {Rgb(0xC2C2C2), Rgb(0xCCCCCC), Rgb(0xD7D7D7), Rgb(0xE1E1E1), Rgb(0xEBEBEB), Rgb(0xFFFFFF)}};
        return true;
    case 1:
        colors = {Rgb(0x2E2A1E),
                  Rgb(0x8C8361),
                  {Rgb(0x8C8361), Rgb(0x9D9578), Rgb(0xA49E83), Rgb(0xBFBEAC), Rgb(0xE2E0D7), Rgb(0xF9F9F7)}};
        return true;
    case 2:
        colors = {Rgb(0xFFFFFF),
                  Rgb(0x555555),
                  {Rgb(0x555555), Rgb(0x464646), Rgb(0x363636), Rgb(0x252525), Rgb(0x111111), Rgb(0x000000)}};
        return true;
    case 3:
        colors = {Rgb(0x0C2A44),
                  Rgb(0xC8E6FF),
                  {Rgb(0x48AAFF), Rgb(0x68B9FF), Rgb(0x88C8FF), Rgb(0xA8D7FF), Rgb(0xC8E6FF), Rgb(0xE8F4FF)}};
        return true;
    default:
        return false;
    }
}

// --- the window

TDlgPassageCloud::TDlgPassageCloud(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("DlgPassageCloud"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    // Closing the window just hides it, so the cloud, the passage and the options are still there
    // when it is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Bible Word Cloud Generator") + QStringLiteral(" - ") + QStringLiteral("Lectrix"));
    SetDefaultFont();
    setMinimumSize(580, 450);
    resize(584, 488);
    CreateActions();
    CreateMenus();
    CreateControls();
    ApplyCloudColorScheme();
    // The slider got its start value before its signal was connected, so the first font sizes have
    // to be set here.
    ApplyScale();
    UpdateOptionControls();
    UpdateResetButton();
    RegisterToolWindow(this);
}

TDlgPassageCloud::~TDlgPassageCloud()
{
    FClosing = true;
    // Undoes the registration made at the end of the constructor, so that no pointer to the
    // deleted window stays registered.
    UnregisterToolWindow(this);
}

void TDlgPassageCloud::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateHeader());
    layout->addWidget(CreateOptions());
    CreateCloudArea();
    // The cloud area takes the spare height; the other rows keep their own.
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(CreateButtons());
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(fontMetrics().height() + 9);
    layout->addWidget(StatusBar1);
}

QWidget *TDlgPassageCloud::CreateHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 4);
    row->setSpacing(6);
    Label1 = new QLabel(QStringLiteral("Passage:"), header);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Label1);

    TlxPassageSelectorOptions selectorOptions;
    selectorOptions.MenuKinds = {pmkActiveChapter, pmkActiveBook, pmkEntireBible, pmkOldTestament,
                                 pmkNewTestament,  pmkBook,       pmkPresets};
    selectorOptions.LiveUpdate = false;
    PassageSelector = NewPassageSelector(header, selectorOptions);
    PassageSelector->Widget()->setObjectName(QStringLiteral("lxPassageSelector1"));
    PassageSelector->Widget()->setMinimumWidth(145);
    // A new passage chosen here starts a build through PassageSelectorPassageChanged, which also
    // forgets the words hidden from the previous cloud.
    PassageSelector->SetOnPassageChanged(
        [this] { RunGuarded("word cloud passage", [this] { PassageSelectorPassageChanged(); }); });
    row->addWidget(PassageSelector->Widget(), 1);

    RzToolButtonReset = new QToolButton(header);
    RzToolButtonReset->setObjectName(QStringLiteral("RzToolButtonReset"));
    RzToolButtonReset->setAutoRaise(true);
    if (GlobalIconSet)
        RzToolButtonReset->setIcon(GlobalIcon(GlobalIconSet, CloudIconReset));
    connect(RzToolButtonReset, &QToolButton::clicked, this,
            [this] { RunGuarded("word cloud reset", [this] { ResetCloud(); }); });
    row->addWidget(RzToolButtonReset);
    row->addSpacing(12);

    Label2 = new QLabel(QStringLiteral("Bible:"), header);
    Label2->setObjectName(QStringLiteral("Label2"));
    row->addWidget(Label2);
    // Without a factory there is no Bible button, so code that uses LXModuleSelectButton1 checks
    // it for null first.
    if (PassageControlFactories().NewBibleSelectButton) {
        TlxBibleSelectButtonOptions buttonOptions;
        buttonOptions.PopupWidth = 450;
        LXModuleSelectButton1 = NewBibleSelectButton(header, buttonOptions);
        LXModuleSelectButton1->Widget()->setObjectName(QStringLiteral("LXModuleSelectButton1"));
        LXModuleSelectButton1->Widget()->setMinimumWidth(280);
        LXModuleSelectButton1->SetOnModuleSelected([this](TLXBibleModule *bible) {
            RunGuarded("word cloud Bible", [this, bible] { ModuleSelected(bible); });
        });
        row->addWidget(LXModuleSelectButton1->Widget(), 2);
    }
    return header;
}

QWidget *TDlgPassageCloud::CreateOptions()
{
    auto *options = new QWidget(this);
    auto *row = new QHBoxLayout(options);
    row->setContentsMargins(8, 0, 8, 6);
    GroupBox3 = new QGroupBox(QStringLiteral("Scale"), options);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *scaleLayout = new QVBoxLayout(GroupBox3);
    RzTrackBarScale = new QSlider(Qt::Horizontal, GroupBox3);
    RzTrackBarScale->setObjectName(QStringLiteral("RzTrackBarScale"));
    RzTrackBarScale->setRange(20, 100);
    RzTrackBarScale->setPageStep(CloudScalePage);
    RzTrackBarScale->setSingleStep(CloudScalePage);
    RzTrackBarScale->setTickInterval(3);
    RzTrackBarScale->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected: ApplyScale uses TagCloud1, which CreateCloudArea
    // creates only after these options.
    RzTrackBarScale->setValue(CloudScaleStart);
    RzTrackBarScale->setContextMenuPolicy(Qt::CustomContextMenu);
    // Wheel events go to eventFilter first, which sets its own step per notch.
    RzTrackBarScale->installEventFilter(this);
    connect(RzTrackBarScale, &QSlider::valueChanged, this, [this] { ApplyScale(); });
    connect(RzTrackBarScale, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        // Resetting makes sense only when the slider is away from its start value, so the menu
        // item is updated each time just before the menu opens.
        ResetScale1->setEnabled(RzTrackBarScale->value() != CloudScaleStart);
        PopupMenuScale->popup(RzTrackBarScale->mapToGlobal(point));
    });
    scaleLayout->addWidget(RzTrackBarScale);
    row->addWidget(GroupBox3, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("Settings"), options);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *settingsLayout = new QGridLayout(GroupBox1);
    CheckBoxExcludeCommonWords = new QCheckBox(QStringLiteral("Don't include very common words"), GroupBox1);
    CheckBoxExcludeCommonWords->setObjectName(QStringLiteral("CheckBoxExcludeCommonWords"));
    CheckBoxExcludeCommonWords->setChecked(true);
    CheckBoxExcludeCommonWords->setToolTip(
        QStringLiteral("Prevents common words such as \"the\" or \"and\" from being included in the word cloud. Click "
                       "the settings button to customize the common word list."));
    CheckBoxStemming = new QCheckBox(QStringLiteral("Combine word forms"), GroupBox1);
    CheckBoxStemming->setObjectName(QStringLiteral("CheckBoxStemming"));
    CheckBoxStemming->setToolTip(
        QStringLiteral("Combines words like \"love\" and \"loving\" into a single form in the word cloud."));
    RzToolButton1 = new QToolButton(GroupBox1);
    RzToolButton1->setObjectName(QStringLiteral("RzToolButton1"));
    RzToolButton1->setAutoRaise(true);
    RzToolButton1->setDefaultAction(ActionEditExclusions);
    // clicked is sent for the user's clicks and not for setChecked, so setting a box from code
    // does not start a build.
    for (QCheckBox *box : {CheckBoxExcludeCommonWords, CheckBoxStemming})
        connect(box, &QCheckBox::clicked, this,
                [this] { RunGuarded("word cloud option", [this] { OptionClicked(); }); });
    settingsLayout->addWidget(CheckBoxExcludeCommonWords, 0, 0);
    settingsLayout->addWidget(RzToolButton1, 0, 1);
    settingsLayout->addWidget(CheckBoxStemming, 1, 0);
    row->addWidget(GroupBox1, 2);
    return options;
}

void TDlgPassageCloud::CreateCloudArea()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The panel follows the width of the scroll area, so the cloud wraps its rows to it and grows
    // downwards. That is why no horizontal scroll bar is needed.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->verticalScrollBar()->setSingleStep(15);
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The panel paints its own background, which ApplyCloudColorScheme matches to the cloud.
    // Otherwise the space below a short cloud would show another colour.
    Panel1->setAutoFillBackground(true);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    TagCloud1 = new TTagCloud(Panel1);
    TagCloud1->setObjectName(QStringLiteral("TagCloud1"));
    TagCloud1->SetLogScale(true);
    // The cloud asks for a hint when the pointer rests on a word, so the text is made on demand.
    // An empty string shows no hint.
    TagCloud1->OnTagHint = [this](int index) {
        QString hint;
        RunGuarded("word cloud hint", [&] { hint = TagHint(index); });
        return hint;
    };
    connect(TagCloud1, &TTagCloud::TagClicked, this, [this](int index, Qt::KeyboardModifiers modifiers) {
        RunGuarded("word cloud click", [&] { TagClick(index, modifiers); });
    });
    panelLayout->addWidget(TagCloud1);
    // Keeps a short cloud at the top of the panel.
    panelLayout->addStretch(1);
    ScrollBox1->setWidget(Panel1);
    // The menu has to open wherever the user right-clicks: on the scroll area, on the panel below
    // the words or on the cloud. The widget is captured because each one reports the point in its
    // own coordinates.
    for (QWidget *widget : {static_cast<QWidget *>(ScrollBox1), Panel1, static_cast<QWidget *>(TagCloud1)}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint &point) {
            RunGuarded("word cloud menu", [this] { PreparePopupMenu(); });
            // A scroll area reports the point in its viewport.
            const QWidget *area = widget == ScrollBox1 ? ScrollBox1->viewport() : widget;
            PopupMenuRightClick->popup(area->mapToGlobal(point));
        });
    }
}

QWidget *TDlgPassageCloud::CreateButtons()
{
    auto *buttons = new TovBottomFormButtonsPanel(this);
    buttons->setObjectName(QStringLiteral("ovBottomFormButtonsPanel1"));
    const auto button = [buttons](const QString &name, const QString &caption, const QString &hint) {
        auto *result = new QPushButton(caption, buttons);
        result->setObjectName(name);
        result->setToolTip(hint);
        // Keeps Enter from pressing one of these buttons by way of the auto-default rule of
        // dialogs.
        result->setAutoDefault(false);
        buttons->ButtonLayout()->addWidget(result);
        return result;
    };
    ButtonSave = button(QStringLiteral("ButtonSave"), QStringLiteral("Save"),
                        QStringLiteral("Save this word cloud as an image file on your computer"));
    ButtonCopy = button(QStringLiteral("ButtonCopy"), QStringLiteral("Copy"),
                        QStringLiteral("Copy this word cloud as an image to the clipboard."));
    QPushButton *buttonHelp = button(QStringLiteral("ButtonHelp"), QStringLiteral("Help"), QString());
    ButtonClose = button(QStringLiteral("ButtonClose"), QStringLiteral("Close"), QString());
    // The button triggers the same action that AddHelpAction gives the window, so both ways lead
    // to the same help section.
    connect(buttonHelp, &QPushButton::clicked, AddHelpAction(this, CloudHelpContext), &QAction::trigger);
    connect(ButtonSave, &QPushButton::clicked, this,
            [this] { RunGuarded("word cloud save", [this] { SavePicture(); }); });
    connect(ButtonCopy, &QPushButton::clicked, this,
            [this] { RunGuarded("word cloud copy", [this] { CopyPicture(); }); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] {
        FFromVerseList = false;
        close();
    });
    return buttons;
}

// --- ILXPassageCloud

void TDlgPassageCloud::SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    SetBible(bible);
    FTempExclusionList.Clear();
    RequestBuild(vrl, fromVerseList);
}

void TDlgPassageCloud::ForceShow(bool wantActivate)
{
    TovForm_Base::ForceShow(wantActivate);
    if (wantActivate) {
        // Lets the pending show and activation events run first, so that the visibility test and
        // the focus apply to a window that is really on screen.
        QCoreApplication::processEvents();
        if (ScrollBox1->isEnabled() && ScrollBox1->isVisible())
            ScrollBox1->setFocus();
    }
}

bool TDlgPassageCloud::IsShowing() const
{
    return isVisible();
}

// --- building

void TDlgPassageCloud::RequestBuild(const TVerseRangeList &vrl, bool fromVerseList)
{
    TagCloud1->Clear();
    // Paints at once, so the old words are gone before the count keeps the main thread busy.
    TagCloud1->repaint();
    // The passage is stored even if no Bible is set yet. OptionClicked and ModuleSelected use it
    // later to build again without asking the user.
    FLastVRL = vrl;
    FFromVerseList = fromVerseList;
    // After the window has repainted; every request queues its own call, each builds the passage stored last.
    QMetaObject::invokeMethod(
        this, [this] { RunGuarded("word cloud build", [this] { RunRequestedBuild(); }); }, Qt::QueuedConnection);
}

void TDlgPassageCloud::RunRequestedBuild()
{
    // A queued call can still arrive after NotifyAppClosing has set the flag, when starting a long
    // count would be pointless.
    if (FClosing || QCoreApplication::closingDown())
        return;
    repaint();
    // An empty passage builds nothing and leaves the cloud empty, as RequestBuild cleared it.
    if (!FLastVRL.empty())
        BuildWordCloud(FLastVRL, FFromVerseList);
}

// The box can stay checked while it is disabled for a Bible that is not English, so code has to
// ask this method and not the box.
bool TDlgPassageCloud::Stemming() const
{
    return CheckBoxStemming->isChecked() && FBible != nullptr && !FBible->NonEnglish();
}

void TDlgPassageCloud::BuildWordCloud(const TVerseRangeList &vrl, bool fromVerseList)
{
    if (FBible == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes the wait cursor back on every way out, including an exception while counting; override
    // cursors are stacked, so each one set must be restored.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    SetStatusText(QString());
    FLastVRL = vrl;
    FFromVerseList = fromVerseList;
    FPassageWordListCount.clear();

    // The built-in words are English, so they are not applied to a Bible in another language. A
    // custom list is applied to any Bible, since the user may have written it for that language.
    const bool useCommonWords =
        CheckBoxExcludeCommonWords->isChecked() && (!FBible->NonEnglish() || FUsingCustomExclusionList);
    int32_t totalWords = 0;
    int32_t verseCount = 0;
    // A null list means that no common words are left out. The counts go into the map that was
    // cleared above, so nothing from the last passage is mixed in.
    CountPassageWords(*FBible, vrl, useCommonWords ? &ExcludeFromWordClouds : nullptr, Stemming(), false,
                      FPassageWordListCount, totalWords, verseCount);
    FTotalWordCount = totalWords;
    FTotalVerseCount = verseCount;
    // Trimming comes after the totals have been stored, so FTotalWordCount still covers the words
    // that are trimmed from the map.
    const int trimmed = TrimWordCounts(FPassageWordListCount);
    FillTagCloud();
    // Comes after FillTagCloud, which clears the status line and may write its own message there.
    // The message about trimmed words takes precedence over the hint about short passages; with
    // neither, the text from FillTagCloud stays.
    if (trimmed > 0)
        SetStatusText(QStringLiteral("%1 uncommon words have been excluded from this word cloud.").arg(trimmed));
    else if (FTotalVerseCount < CloudFewVerses)
        SetStatusText(QStringLiteral("Hint: use longer portions of Scripture for more effective word clouds."));

    // For a verse list the selector shows the number of verses as a text hint instead of the
    // passage. With an ordinary passage that hint has to be removed again, or it would outlast the
    // verse list.
    if (FFromVerseList) {
        PassageSelector->Clear();
        PassageSelector->SetTextHint(QStringLiteral("Verse List (%1)").arg(FTotalVerseCount));
    } else {
        PassageSelector->SetPassage(vrl);
        PassageSelector->SetTextHint(QString());
    }
    Panel1->adjustSize();
    UpdateResetButton();
    ++FBuildCount;
}

void TDlgPassageCloud::FillTagCloud()
{
    SetStatusText(QString());
    const QLocale locale;
    // Clear, Add, Sort and SetLogScale would each lay out the cloud again; inside this pair the
    // layout is done once.
    TagCloud1->BeginUpdate();
    TagCloud1->Clear();
    std::set<int32_t> distinctCounts;
    for (auto it = FPassageWordListCount.cbegin(); it != FPassageWordListCount.cend(); ++it) {
        // Counted before hidden words are skipped, so hiding a word does not switch the cloud
        // between the linear and the logarithmic scale.
        distinctCounts.insert(it.value());
        // The exclusion list is checked against the key of the map, not the caption, which may be
        // in capitals.
        if (FTempExclusionList.Contains(it.key()))
            continue;
        TagCloud1->Add(WordCloudCapsStyle ? locale.toUpper(it.key()) : it.key(), it.value());
    }
    // The map is not in the order the user expects, so the captions are sorted once they have all
    // been added.
    TagCloud1->Sort();
    // With counts 1, 2, 3, 4 and 5 there are five distinct values and the scale is linear; a sixth
    // makes it logarithmic.
    TagCloud1->SetLogScale(int(distinctCounts.size()) > CloudLinearDistinctCounts);
    TagCloud1->EndUpdate();
    TagCloud1->update();
    // Every word in the map that was not added is a hidden one, so the difference is their number.
    // Words trimmed earlier are no longer in the map and are not included.
    const int left = int(FPassageWordListCount.size()) - TagCloud1->Count();
    if (left > 0)
        SetStatusText(QStringLiteral("%1 words have been excluded.").arg(left));
    UpdateResetButton();
}

// Has to be called whenever FTempExclusionList changes, because both the visibility of the button
// and its hint are derived from it.
void TDlgPassageCloud::UpdateResetButton()
{
    RzToolButtonReset->setVisible(!FTempExclusionList.IsEmpty());
    QString hint = QStringLiteral("Reset Word Cloud");
    // The hint is rich text because of the line breaks, so the words themselves are escaped.
    if (!FTempExclusionList.IsEmpty())
        hint += QStringLiteral("<br><br>You have excluded words from this word cloud. (") +
                FTempExclusionList.Items().join(u' ').toHtmlEscaped() + QStringLiteral(")");
    RzToolButtonReset->setToolTip(hint);
}

void TDlgPassageCloud::SetStatusText(const QString &text)
{
    StatusBar1->showMessage(text);
}

QString TDlgPassageCloud::StatusText() const
{
    return StatusBar1->currentMessage();
}

// --- scale and colours

void TDlgPassageCloud::ApplyScale()
{
    const int position = RzTrackBarScale->value();
    // The slider value is the largest font size, and the smallest grows slowly with it: 20 gives 7
    // and 20 points, 60 gives 9 and 60, and 100 gives 11 and 100.
    TagCloud1->SetFontSizes(position / 25 + 7, position);
}

void TDlgPassageCloud::ApplyCloudColorScheme()
{
    TTagCloudColors colors;
    // An unknown scheme number changes nothing, so the colours set before stay in use.
    if (!PassageCloudSchemeColors(MiscColors.WordCloudColor, colors))
        return;
    TagCloud1->SetColors(colors);
    QPalette panelPalette = Panel1->palette();
    // The panel gets the background of the cloud, so the two look like one surface.
    panelPalette.setColor(QPalette::Window, colors.Background);
    Panel1->setPalette(panelPalette);
    // The white scheme gets a frame to set it off from the window; the dark ones stand out without
    // it.
    ScrollBox1->setFrameShape(MiscColors.WordCloudColor == 2 ? QFrame::StyledPanel : QFrame::NoFrame);
    TagCloud1->SetPlainDrawing(HighContrast());
}

// --- options, Bible and passage

void TDlgPassageCloud::OptionClicked()
{
    // Clicks are ignored while the flag is set.
    if (FIgnoreUserChanges)
        return;
    if (!FLastVRL.empty())
        RequestBuild(FLastVRL, FFromVerseList);
}

void TDlgPassageCloud::UpdateOptionControls()
{
    const QSignalBlocker blockStemming(CheckBoxStemming);
    const QSignalBlocker blockCommon(CheckBoxExcludeCommonWords);
    // With no Bible chosen yet, the options behave as for an English one and stay available.
    const bool english = FBible == nullptr || !FBible->NonEnglish();
    CheckBoxStemming->setEnabled(english);
    // The same condition decides in BuildWordCloud whether the list is applied. The two must stay
    // in step, or the box would offer a choice without effect.
    CheckBoxExcludeCommonWords->setEnabled(english || FUsingCustomExclusionList);
}

void TDlgPassageCloud::UpdateExclusionHint()
{
    const QStringList &defaults = StopWordList().Words();
    // The list counts as custom as soon as one word or the number of words differs, ignoring case.
    // Words are compared by position, so both lists need the same order.
    bool same = ExcludeFromWordClouds.Count() == defaults.size();
    for (int i = 0; same && i < ExcludeFromWordClouds.Count(); ++i)
        same = ExcludeFromWordClouds[i].compare(defaults[i], Qt::CaseInsensitive) == 0;
    // BuildWordCloud and UpdateOptionControls read this flag, so this method has to run before
    // them after the list has changed.
    FUsingCustomExclusionList = !same;
    QString hint = QStringLiteral("Edit the common words list.");
    if (!same)
        hint += QStringLiteral("<br><b>You are using a custom common words list.</b>");
    ActionEditExclusions->setToolTip(hint);
    if (GlobalIconSet)
        ActionEditExclusions->setIcon(GlobalIcon(GlobalIconSet, same ? CloudIconCommonWords : CloudIconCustomWords));
}

// Updates the controls but does not build; the caller decides whether a build follows. SetData
// always requests one, while ModuleSelected does so when there is a passage.
void TDlgPassageCloud::SetBible(TLXBibleModule *value)
{
    if (value == FBible)
        return;
    FBible = value;
    // The quiet call is meant for changes from code: the selection callback of the button leads
    // back to ModuleSelected, which calls this method.
    if (LXModuleSelectButton1 != nullptr)
        LXModuleSelectButton1->SetModuleQuietly(value);
    PassageSelector->SetBibleModule(value);
    UpdateOptionControls();
}

// Called when the user picks a Bible. Choosing the current one again does nothing, which saves a
// needless count; words hidden from the cloud stay hidden in the new Bible.
void TDlgPassageCloud::ModuleSelected(TLXBibleModule *bible)
{
    if (bible == nullptr || bible == FBible)
        return;
    SetBible(bible);
    if (!FLastVRL.empty())
        RequestBuild(FLastVRL, FFromVerseList);
}

void TDlgPassageCloud::PassageSelectorPassageChanged()
{
    const TVerseRangeList passage = PassageSelector->Passage();
    if (passage.empty())
        return;
    FTempExclusionList.Clear();
    // One range that starts and ends at the same verse. Two ranges of one verse each do not count
    // as a single verse here.
    if (passage.size() == 1 && passage.front().First == passage.front().Last) {
        // Built directly and not queued, so the cloud is already there when the message box opens
        // over it.
        BuildWordCloud(passage, false);
        ovMessageBox(this, {QMessageBox::Information, ApplicationTitle(),
                            QStringLiteral("You have specified a single verse. Word clouds are most effective with at "
                                           "least an entire chapter of text."),
                            QMessageBox::Ok, QMessageBox::Ok, Qt::PlainText});
        return;
    }
    RequestBuild(passage, false);
}

// --- the tool window

void TDlgPassageCloud::SaveFormState()
{
    // Without a main window there is no settings store to write to, so nothing is saved.
    if (MainFormIntf != nullptr)
        TovFormState::Save(this, MainFormIntf->GetRzRegIniFilePrefs(), PassageCloudFormSection);
}

void TDlgPassageCloud::NotifyAppClosing()
{
    FClosing = true;
    // A hidden window saved its place when it was closed, so only a visible one still has
    // something to save.
    if (isVisible())
        SaveFormState();
}

void TDlgPassageCloud::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveFormState();
}

void TDlgPassageCloud::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    // The saved place is applied at the first showing. After that the window keeps its own place,
    // and closeEvent knows that there is a real one to save.
    if (!FStateRestored) {
        FStateRestored = true;
        PlaceToolWindow(*this, MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr, PassageCloudFormSection);
    }
    // Takes the Bible of the main window only when none has been set, so a Bible passed to SetData
    // before the window is shown is kept.
    if (FBible == nullptr && MainFormIntf != nullptr && MainFormIntf->FrameBible() != nullptr)
        SetBible(MainFormIntf->FrameBible()->CurrentBible());
    // Comes before UpdateOptionControls, which reads FUsingCustomExclusionList. Both run at each
    // showing, because the list or the Bible may have changed while the window was hidden.
    UpdateExclusionHint();
    UpdateOptionControls();
    // An empty or unchanged name is ignored by the cloud and costs no new layout.
    TagCloud1->SetFontName(BibleViewProperties.Font.FontName);
}

void TDlgPassageCloud::hideEvent(QHideEvent *event)
{
    TovForm_Base::hideEvent(event);
    // The word belongs to the last right click and must not carry over to the next showing.
    PopupMenuClickWord.clear();
}

void TDlgPassageCloud::closeEvent(QCloseEvent *event)
{
    // Where the user leaves it, it opens again (also after a restart).
    if (FStateRestored)
        SaveFormState();
    TovForm_Base::closeEvent(event);
}

void TDlgPassageCloud::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        // After the style change has been handled everywhere.
        QMetaObject::invokeMethod(
            this, [this] { ApplyCloudColorScheme(); }, Qt::QueuedConnection);
}

void TDlgPassageCloud::keyPressEvent(QKeyEvent *event)
{
    // A Bible shortcut that the button recognises is used up here, so the base class does not act
    // on the same key. Without a Bible button all keys go on to the base class.
    if (LXModuleSelectButton1 != nullptr &&
        LXModuleSelectButton1->IsModuleShortcut(KeyCombinationToShortCut(event->keyCombination()))) {
        event->accept();
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

bool TDlgPassageCloud::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzTrackBarScale && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // One notch of a usual wheel is 120 units. A delta of 240 is 2 notches and moves the
        // slider by 4, while a fine wheel that reports 30 still moves it by one step of 2.
        const int notches = std::max(1, std::abs(delta) / 120);
        if (delta != 0)
            RzTrackBarScale->setValue(RzTrackBarScale->value() + (delta < 0 ? -1 : 1) * notches * CloudScalePage);
        // The slider must not see the event as well, or it would move a second time by its own
        // rule. A purely horizontal turn is also swallowed, without moving it.
        return true;
    }
    return TovForm_Base::eventFilter(watched, event);
}

// --- the one window

void RegisterPassageCloudForm()
{
    // Registering does not create the window; OneWindow is called when the getter is used.
    RegisterPassageCloudFormGetter([]() -> ILXPassageCloud * { return OneWindow(ThePassageCloudForm); });
}

TDlgPassageCloud *PassageCloudFormIfMade()
{
    // Null as long as the window has not been made or after it has been freed. Unlike the
    // registered getter, this does not ask OneWindow for one.
    return ThePassageCloudForm.data();
}

void FreePassageCloudForm()
{
    // Deleting null does nothing, so this may be called when the window was never made or more
    // than once.
    delete ThePassageCloudForm.data();
}
