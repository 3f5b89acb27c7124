// The "Topic and Verse Guide" tool window.
#include "tools/results/lxForm_TopicGuide.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseRefStringParser.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovEdit.h"
#include "uikit/ovFormState.h"
#include "uikit/ovHelpAction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The same section is read when the window is placed and written when its state is saved, so both
// must use this one name.
const QString FormStateSection = QStringLiteral("TopicGuideForm");
// The guide's section on this window.
constexpr int TopicGuideHelpContext = 1320;
// A QPointer turns null when the window is destroyed, so the next GetTopicGuideFormInstance makes
// a new one instead of returning a dead pointer.
QPointer<TTopicGuideForm> TheTopicGuideForm;

TRzRegIniFile *PrefsStore()
{
    // Null while there is no main form; the placing and saving calls are handed that null as it
    // is.
    return MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
}
} // namespace

ILXTopicGuide *GetTopicGuideFormInstance()
{
    if (!TheTopicGuideForm)
        TheTopicGuideForm = new TTopicGuideForm(nullptr);
    return TheTopicGuideForm.data();
}

TTopicGuideForm *TopicGuideFormIfMade()
{
    // Null when no window was made yet; asking here does not create one.
    return TheTopicGuideForm.data();
}

TTopicGuideForm::TTopicGuideForm(QWidget *owner) : TovForm_Base(owner)
{
    setWindowTitle(QStringLiteral("Topic and Verse Guide - Lectrix"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    setMinimumSize(400, 300);
    resize(900, 600);
    CreateControls();
    // Comes after CreateControls, so the controls that the notifications work on exist by the time
    // the window is registered. The destructor takes the registration back.
    RegisterToolWindow(this);
}

TTopicGuideForm::~TTopicGuideForm()
{
    UnregisterToolWindow(this);
}

void TTopicGuideForm::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto *row = new QHBoxLayout;
    EditTopic = new TovEdit(this);
    EditTopic->setToolTip(QStringLiteral("Enter a topic or a fully formed verse reference to look up."));
    EditTopic->setPlaceholderText(QStringLiteral("Enter a topic OR a verse reference"));
    EditTopic->setAcceptDrops(false);
    setAcceptDrops(false);
    EditTopic->installEventFilter(this);
    RzToolButtonSearch = new QToolButton(this);
    RzToolButtonSearch->setText(QStringLiteral("Look Up"));
    RzToolButtonSearch->setToolTip(QStringLiteral("Look up"));
    ComboBoxMatchStyle = new QComboBox(this);
    ComboBoxMatchStyle->addItems(
        {QStringLiteral("Strict Matching"), QStringLiteral("Normal Matching"), QStringLiteral("Loose Matching")});
    ComboBoxMatchStyle->setToolTip(QStringLiteral("Select matching type for book entries."));
    ComboBoxSortMethod = new QComboBox(this);
    ComboBoxSortMethod->addItems({QStringLiteral("Sort by Entry Title"), QStringLiteral("Sort by Book Title")});
    ComboBoxSortMethod->setToolTip(QStringLiteral("Select sorting type for book entries."));
    RzToolButtonTogglePreview = new QToolButton(this);
    RzToolButtonTogglePreview->setToolTip(QStringLiteral("Toggle Preview Pane"));
    row->addWidget(EditTopic, 1);
    row->addWidget(RzToolButtonSearch);
    row->addWidget(NewHelpToolButton(AddHelpAction(this, TopicGuideHelpContext), this));
    row->addWidget(ComboBoxMatchStyle);
    row->addWidget(ComboBoxSortMethod);
    row->addWidget(RzToolButtonTogglePreview);
    layout->addLayout(row);
    RzSplitter1 = new QSplitter(Qt::Horizontal, this);
    RzSplitter1->setHandleWidth(6);
    RzSplitter1->setChildrenCollapsible(false);
    FFrameSearchResultsTree = new TFrameSearchResultsTree(RzSplitter1);
    // This window brings its own sort box, status bar and preview panels, so the tree's
    // counterparts are switched off here and below.
    FFrameSearchResultsTree->SetAllowSortChange(false);
    FFrameSearchResultsTree->StatusBar()->setVisible(false);
    FFrameSearchResultsTree->PreviewPane()->setVisible(false);
    RzPanelPreviewContent = new QWidget(RzSplitter1);
    auto *previewLayout = new QVBoxLayout(RzPanelPreviewContent);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    LabelPreviewCaptionLink = new QLabel(RzPanelPreviewContent);
    QFont captionFont = font();
    // pointSize is -1 for a font sized in pixels. The floor of 8 then gives 10 points, where the
    // plain sum would give 1.
    captionFont.setPointSize(std::max(captionFont.pointSize(), 8) + 2);
    captionFont.setUnderline(true);
    LabelPreviewCaptionLink->setFont(captionFont);
    LabelPreviewCaptionLink->setForegroundRole(QPalette::Highlight);
    // A QLabel has no clicked signal, so eventFilter catches the mouse release and treats the
    // label as a link.
    LabelPreviewCaptionLink->installEventFilter(this);
    previewLayout->addWidget(LabelPreviewCaptionLink);
    CardPanel1 = new QStackedWidget(RzPanelPreviewContent);
    FFrameCommentary = new TFrameCommentView(CardPanel1);
    FFrameCommentary->SetIsClonedFrame(true);
    FFrameCommentary->SetHideTitleArea(true);
    FFrameCommentary->Initialize(CommentaryModules);
    FFrameDict = new TFrameDictView(CardPanel1);
    FFrameDict->SetIsClonedFrame(true);
    FFrameDict->SetHideTitleArea(true);
    FFrameDict->Initialize(BookModules);
    CardPanel1->addWidget(FFrameCommentary);
    CardPanel1->addWidget(FFrameDict);
    previewLayout->addWidget(CardPanel1, 1);
    layout->addWidget(RzSplitter1, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);
    // The two panels become the tree's targets while preview mode is on; otherwise entries go to
    // the main window's panels.
    FFrameSearchResultsTree->SetPreviewDictFrame(FFrameDict);
    FFrameSearchResultsTree->SetPreviewCommentFrame(FFrameCommentary);
    // The tree reports an entry opened in preview mode here, and PreviewLoaded then sets the link
    // and brings the matching card to the front.
    FFrameSearchResultsTree->OnPreviewLoaded = [this](QObject *, const QString &caption, TPreviewType type) {
        PreviewLoaded(caption, type);
    };
    // The stored share is held between 25 and 75, so neither side starts too narrow: a setting of
    // 40 gives sizes 60 and 40, a setting of 90 gives 25 and 75.
    const int pct = std::clamp(TVGPreviewPct, 25, 75);
    RzSplitter1->setSizes({100 - pct, pct});
    // No entry has been chosen at this point, so there is nothing to reselect.
    PreviewLayout(false);
    connect(EditTopic, &QLineEdit::returnPressed, this, &TTopicGuideForm::RequestLookup);
    connect(RzToolButtonSearch, &QToolButton::clicked, this, &TTopicGuideForm::RequestLookup);
    connect(ComboBoxMatchStyle, &QComboBox::currentIndexChanged, this, &TTopicGuideForm::MatchStyleChanged);
    connect(ComboBoxSortMethod, &QComboBox::currentIndexChanged, this, &TTopicGuideForm::SortMethodChanged);
    connect(RzToolButtonTogglePreview, &QToolButton::clicked, this, &TTopicGuideForm::TogglePreview);
    connect(RzSplitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = RzSplitter1->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // Pixel sizes 540 and 360 are stored as 360 * 100 / 900 = 40. A hidden preview has size 0,
        // which the clamp would turn into 25, so that case must not overwrite the setting.
        if (isVisible() && total > 0 && sizes.value(1) > 0)
            TVGPreviewPct = std::clamp(sizes.value(1) * 100 / total, 25, 75);
    });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

QWidget *TTopicGuideForm::ActiveCard() const
{
    return CardPanel1->currentWidget();
}

void TTopicGuideForm::showEvent(QShowEvent *event)
{
    // The stored placement is applied on the first show alone; later shows keep the place the
    // window has. The flag also tells closeEvent that there is a state worth saving.
    if (!FShownOnce) {
        FShownOnce = true;
        PlaceToolWindow(*this, PrefsStore(), FormStateSection);
    }
    TovForm_Base::showEvent(event);
    // Setting the combo boxes below emits their change signals, and without this flag the handlers
    // would start a lookup.
    FIgnoreChange = true;
    UpdateFont();
    EditTopic->setFocus();
    // A stored style outside the list leaves the box at its present entry.
    if (TopicMatchStyle >= 0 && TopicMatchStyle < ComboBoxMatchStyle->count())
        ComboBoxMatchStyle->setCurrentIndex(TopicMatchStyle);
    ComboBoxSortMethod->setCurrentIndex(TVGSortByBook ? 1 : 0);
    FIgnoreChange = false;
}

void TTopicGuideForm::closeEvent(QCloseEvent *event)
{
    // Where the user leaves it, it opens again (also after a restart).
    if (FShownOnce)
        SaveState();
    TovForm_Base::closeEvent(event);
}

void TTopicGuideForm::FixAlignment()
{
    StatusBar->raise();
}

bool TTopicGuideForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditTopic && event->type() == QEvent::DragEnter) {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData()->hasText()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
    } else if (watched == EditTopic && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        DropText(drop->mimeData()->text());
        return true;
    } else if (watched == LabelPreviewCaptionLink && event->type() == QEvent::MouseButtonRelease) {
        // The link loads the entry into the main window even though the preview shows it. Ctrl is
        // passed on because OpensInClone may then choose a clone panel.
        if (!LabelPreviewCaptionLink->text().isEmpty())
            FFrameSearchResultsTree->ForceLoadFromSelectedNode(
                static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ControlModifier));
        return true;
    }
    return TovForm_Base::eventFilter(watched, event);
}

void TTopicGuideForm::DropText(const QString &text)
{
    EditTopic->setText(text.left(100));
    RequestLookup();
}

void TTopicGuideForm::UpdateFont()
{
    FFrameSearchResultsTree->SetTreeviewFont();
}

void TTopicGuideForm::InitTopicGuide(const QString &text)
{
    // The text is set before the window shows, so it appears already filled in.
    EditTopic->setText(text.trimmed());
    ForceShow(true);
    // An empty text just opens the window; RequestLookup would answer it with a message box.
    if (!EditTopic->text().isEmpty())
        RequestLookup();
}

void TTopicGuideForm::ReloadGuide()
{
    // Repeats the tree's last load with the arguments kept there, not with what the edit holds
    // now.
    FFrameSearchResultsTree->RebuildGuide();
}

void TTopicGuideForm::RequestLookup()
{
    repaint();
    // The lookup gets a trimmed, lower-case text, while the edit keeps what was typed and selects
    // it so that the next typing replaces it.
    const QString text = QLocale().toLower(EditTopic->text().trimmed());
    EditTopic->selectAll();
    if (text.isEmpty()) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QStringLiteral("Lectrix");
        request.Text = QStringLiteral("Please enter text.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        return;
    }
    // Empties the link and the card in front, so no entry of the previous lookup stays visible
    // during the new one.
    PreviewLoaded(QString(), ptBlank);
    // The text waits in a member rather than in the queued call, so that a newer request can
    // replace it.
    FDelayDoLookup = text;
    // The window is the context of the queued call, so Qt drops the call if the window is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Two requests made before the event loop runs lead to one lookup: the first call
            // takes the newer text and clears it, and the second finds it empty.
            const QString pending = FDelayDoLookup;
            FDelayDoLookup.clear();
            if (!pending.isEmpty())
                DoLookup(pending);
        },
        Qt::QueuedConnection);
}

void TTopicGuideForm::DoLookup(const QString &text)
{
    // Made on first use and then kept. Without a reference Bible it stays null and every text is
    // looked up as a topic.
    if (!FVerseRefStringParser && ReferenceBible)
        FVerseRefStringParser = NewVerseRefStringParser(*ReferenceBible, false);
    // Until finish runs, changes of the combo boxes neither alter the settings nor request another
    // lookup.
    FIgnoreChange = true;
    StatusBar->showMessage(QStringLiteral("Searching..."));
    int count = 0;
    // Shared by the normal and the failing path. It takes count by reference, because the value is
    // set after this point; a load that raises leaves it 0.
    const auto finish = [this, &count] {
        FIgnoreChange = false;
        StatusBar->showMessage(count <= 0
                                   ? QStringLiteral("No matches found.")
                                   : QStringLiteral("%1 matches. Click on an item to load in viewer.").arg(count));
    };
    try {
        // A text without a digit is not given to the parser, so "mark" is a topic while "mark 4"
        // is tried as a reference. A digit text that yields no range becomes a topic too.
        const bool hasDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        const TVerseRangeList ranges = hasDigit && FVerseRefStringParser
                                           ? FVerseRefStringParser->ParseString(text, false, false)
                                           : TVerseRangeList();
        if (!ranges.empty()) {
            // The guide covers one passage, so further ranges of the text are ignored.
            const TVerseRange range = ranges.front();
            EditTopic->setText(ReferenceBible->ReadableVerseRefs(range.First, range.Last, true, false,
                                                                 DefaultOmitSingleBookChapterNumber));
            FFrameSearchResultsTree->LoadVerseGuide(range.First, range.Last, QString(), TVGSortByBook);
            // LoadVerseGuide returns while a worker still builds. This call waits for the worker,
            // so the count is final although the tree gets its nodes later, from a queued
            // completion.
            count = FFrameSearchResultsTree->LoadedEntryCount();
        } else {
            // Index 0 sets neither flag, index 1 sets loose, and index 2 sets loose and very
            // loose.
            const int style = ComboBoxMatchStyle->currentIndex();
            count = FFrameSearchResultsTree->LoadTopicGuide(text, QString(), TVGSortByBook, style >= 1, style == 2,
                                                            StatusBar);
        }
    } catch (...) {
        // Without this the window would keep ignoring its combo boxes and go on showing
        // "Searching..." after an error.
        finish();
        throw;
    }
    finish();
}

void TTopicGuideForm::MatchStyleChanged()
{
    if (FIgnoreChange)
        return;
    TopicMatchStyle = ComboBoxMatchStyle->currentIndex();
    // An empty edit is left alone, since a lookup would bring up the "Please enter text." message
    // for a mere change of the box.
    if (!EditTopic->text().trimmed().isEmpty())
        RequestLookup();
}

void TTopicGuideForm::SortMethodChanged()
{
    if (FIgnoreChange)
        return;
    TVGSortByBook = ComboBoxSortMethod->currentIndex() == 1;
    if (!EditTopic->text().trimmed().isEmpty())
        RequestLookup();
}

void TTopicGuideForm::PreviewLoaded(const QString &caption, TPreviewType previewType)
{
    LabelPreviewCaptionLink->setText(caption);
    LabelPreviewCaptionLink->setEnabled(!caption.isEmpty());
    LabelPreviewCaptionLink->setCursor(caption.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    LabelPreviewCaptionLink->setToolTip(
        caption.isEmpty() ? QString() : QStringLiteral("Click to load this entry in the main window."));
    switch (previewType) {
    case ptBlank:
        // Clearing the front card is enough: the other one was cleared when this one came forward.
        if (CardPanel1->currentWidget() == FFrameCommentary)
            FFrameCommentary->ClearViewer();
        else
            FFrameDict->ClearViewer();
        break;
    case ptCommentary:
        CardPanel1->setCurrentWidget(FFrameCommentary);
        FFrameDict->ClearViewer();
        break;
    case ptDict:
        CardPanel1->setCurrentWidget(FFrameDict);
        FFrameCommentary->ClearViewer();
        break;
    }
}

void TTopicGuideForm::TogglePreview()
{
    TVGPreviewPane = !TVGPreviewPane;
    PreviewLayout(true);
}

void TTopicGuideForm::PreviewLayout(bool reselect)
{
    // Must come before the reselection below, because the tree picks the target panel by its
    // preview mode.
    FFrameSearchResultsTree->SetPreviewMode(TVGPreviewPane);
    RzPanelPreviewContent->setVisible(TVGPreviewPane);
    // Triangles that the default fonts have (the centred ones of the arrows block are in none of them).
    RzToolButtonTogglePreview->setText((TVGPreviewPane ? QStringLiteral("\u25B6") : QStringLiteral("\u25C0")) +
                                       QStringLiteral(" Preview"));
    // Fills the reopened pane with the node last selected, which may have been chosen while the
    // pane was hidden.
    if (reselect && TVGPreviewPane)
        FFrameSearchResultsTree->ReselectNode();
}

void TTopicGuideForm::SaveState()
{
    TovFormState::Save(this, PrefsStore(), FormStateSection);
}

void TTopicGuideForm::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    // A hidden window can skip this, as showEvent sets the font again.
    if (isVisible() && (propsTypes.Contains(pcDefault) || propsTypes.Contains(pcTreeViews)))
        UpdateFont();
}

void TTopicGuideForm::NotifyGlobalZoomChanged(int)
{
    if (isVisible())
        UpdateFont();
}

void TTopicGuideForm::NotifyAppClosing()
{
    // A window that was closed has already saved its state in closeEvent.
    if (isVisible())
        SaveState();
}

void TTopicGuideForm::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveState();
}
