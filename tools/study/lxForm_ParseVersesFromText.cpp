// The scan-text tool window: the memo and its marks, the scan triggers, hover previews, clicks on references and the
// standardized copy.
#include "tools/study/lxForm_ParseVersesFromText.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXModules.h"
#include "render/text/LXLink.h"
#include "render/text/LXLinkPreviews.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tools/study/StudySupport.h"
#include "tools/study/lxDlg_ParseVersesSettings.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovFormState.h"
#include "uikit/ovHelpAction.h"
#include "uikit/ovSafeClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Finds verse references in typed, pasted or dropped text and lets the user preview, open, load or
// rewrite them. A change of the memo leads to ScanNow, at once for short text and after a pause
// for long text. ScanNow fills the recogniser with parse nodes and the highlighter with spans,
// each span carrying its node's number counted from 1 as its context. Hovering, the caret, clicks
// and copying turn a text position into a context and fetch node context - 1, so spans and nodes
// must come from the same scan. Context 0 means no reference.
const QString ScanFormSection = QStringLiteral("ParseVersesForm");
const QString VerseListDesc = QStringLiteral("Verses from text");
const QString VerseListCaption = QStringLiteral("Verses");

QPointer<TFormParseVersesFromText> &ScanWindowInstance()
{
    static QPointer<TFormParseVersesFromText> window;
    return window;
}

// While the timer waits, typing one of these goes on without a scan; any other character scans at once.
bool ContinuesReference(const QString &typed)
{
    // Keys without text, such as arrows, give an empty string and fail this test, as does input of
    // several characters at once; KeyPressed filters out the empty case itself.
    if (typed.size() != 1)
        return false;
    // In "John 3:16 " the letters, digits and the colon go on waiting, while the spaces cause a
    // scan. Letters outside A to Z count as other characters too.
    const QChar c = typed[0];
    return c == u',' || c == u'-' || c == u'.' || c == u':' || c == u';' || (c >= u'0' && c <= u'9') ||
           (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QToolButton *ActionToolButton(QWidget *parent, QAction *action, const QString &icon)
{
    auto *button = new QToolButton(parent);
    // With a default action the button takes over the action's text and enabled state and triggers
    // it when clicked, so UpdateActions needs to handle the action alone.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (!icon.isEmpty())
        button->setIcon(QIcon(icon));
    return button;
}

} // namespace

// --- the marks

void TVerseRefHighlighter::SetSpans(std::vector<TVerseRefSpan> spans, const QTextCharFormat &format)
{
    // Spans must be in ascending order and must not overlap, because both searches below are
    // binary. ScanNow supplies them in the order of the parse nodes. The rehighlight then runs
    // highlightBlock for the blocks of the document.
    FSpans = std::move(spans);
    FFormat = format;
    rehighlight();
}

int TVerseRefHighlighter::ContextAt(int position) const
{
    // Finds the first span starting after the position; the one before it is the sole candidate.
    // With spans 0 to 9 and 11 to 20, position 8 gives the first context, and position 9 gives 0
    // because End lies just past the last marked character.
    const auto after = std::upper_bound(FSpans.begin(), FSpans.end(), position,
                                        [](int p, const TVerseRefSpan &span) { return p < span.Start; });
    if (after == FSpans.begin())
        return 0;
    const TVerseRefSpan &span = *std::prev(after);
    return position < span.End ? span.Context : 0;
}

void TVerseRefHighlighter::highlightBlock(const QString &text)
{
    // Spans count from the start of the document and setFormat from the start of the block. For a
    // block at 20 with 30 characters, a span 45 to 60 is cut to 45 to 50 and set as 5 characters
    // from 25. The next block, starting at 51, marks the remaining 9 from 0.
    const int blockStart = currentBlock().position();
    const int blockEnd = blockStart + static_cast<int>(text.size());
    auto span = std::upper_bound(FSpans.begin(), FSpans.end(), blockStart,
                                 [](int p, const TVerseRefSpan &s) { return p < s.End; });
    for (; span != FSpans.end() && span->Start < blockEnd; ++span) {
        const int from = std::max(span->Start, blockStart);
        const int to = std::min(span->End, blockEnd);
        // An empty span inside the block passes the loop's test but has nothing to mark.
        if (to > from)
            setFormat(from - blockStart, to - from, FFormat);
    }
}

// --- the memo

TScanTextMemo::TScanTextMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    // Without tracking, move events arrive only while a button is held, and hovering over a
    // reference would go unnoticed.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void TScanTextMemo::keyPressEvent(QKeyEvent *event)
{
    // The signal goes out before the character is inserted, so a scan it causes sees the text as
    // it was before this key.
    Q_EMIT KeyPressed(event->text());
    QPlainTextEdit::keyPressEvent(event);
}

void TScanTextMemo::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    Q_EMIT MouseMovedTo(event->position().toPoint());
}

void TScanTextMemo::mousePressEvent(QMouseEvent *event)
{
    // Button and place of the press are kept for the release, which needs both to tell a click
    // from a drag.
    FPressed = event->button() == Qt::LeftButton;
    FPressPos = event->position().toPoint();
    QPlainTextEdit::mousePressEvent(event);
}

void TScanTextMemo::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that the selection is final when it is tested. A movement of up
    // to 3 pixels, horizontal and vertical added together, still counts as a click.
    QPlainTextEdit::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // A click, not the end of a selection drag.
    if (FPressed && event->button() == Qt::LeftButton && (at - FPressPos).manhattanLength() <= 3 &&
        !textCursor().hasSelection())
        Q_EMIT Clicked(at, event->modifiers().testFlag(Qt::ControlModifier));
    FPressed = false;
}

void TScanTextMemo::dragEnterEvent(QDragEnterEvent *event)
{
    // Data without text is left unaccepted, so the drop is refused. The base class is not called,
    // as the window itself decides what a drop does.
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TScanTextMemo::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TScanTextMemo::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    // A move would delete the text at its source: every drop is a copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The memo does not insert the text itself; the window's handler replaces the whole contents
    // with it.
    Q_EMIT TextDropped(event->mimeData()->text());
}

// --- the window

TFormParseVersesFromText::TFormParseVersesFromText(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormParseVersesFromText"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    setWindowTitle(QStringLiteral("Scan Text for Verse References - Lectrix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/own/scan-text-verse-refs.svg")));
    setMinimumSize(490, 385);
    resize(640, 480);
    // Actions come before controls because the buttons are built from them. Their handlers use the
    // memo, which does not exist yet, but they read the pointer when triggered and not when
    // connected.
    BuildActions();
    BuildControls();
    // Each start runs the timer out once; starting it again while it waits begins the delay anew,
    // so steady typing in a long text postpones the scan.
    TimerScan.setSingleShot(true);
    TimerScan.setInterval(ScanDelayMs);
    connect(&TimerScan, &QTimer::timeout, this, [this] { ScanNow(); });
    RegisterToolWindow(this);
}

TFormParseVersesFromText::~TFormParseVersesFromText()
{
    UnregisterToolWindow(this);
}

void TFormParseVersesFromText::BuildActions()
{
    ActionClear = NewStudyAction(this, QStringLiteral("ActionClear"), QStringLiteral("Clear"),
                                 QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(ActionClear, &QAction::triggered, this, [this] { PlusMemo1->clear(); });
    ActionPaste = NewStudyAction(this, QStringLiteral("ActionPaste"), QStringLiteral("Paste"), QKeySequence::Paste);
    connect(ActionPaste, &QAction::triggered, this, [this] {
        // The text goes in at the caret as plain text and replaces a selection. The scan is called
        // directly because a long text would otherwise wait for the timer.
        PlusMemo1->insertPlainText(SafeClipboardGetText());
        ScanNow();
    });
    // QTextCursor::selectedText separates paragraphs with U+2029, which is turned into line feeds
    // so that other programs see ordinary line ends.
    ActionCopySelected =
        NewStudyAction(this, QStringLiteral("ActionCopySelected"), QStringLiteral("Copy Selected"), QKeySequence::Copy);
    // A clipboard that cannot be written leaves the text where it was; nothing else to do.
    connect(ActionCopySelected, &QAction::triggered, this,
            [this] { SafeClipboardSetText(PlusMemo1->textCursor().selectedText().replace(QChar(0x2029), u'\n')); });
    ActionCopyAllStandardized =
        NewStudyAction(this, QStringLiteral("ActionCopyAllStandardized"), QStringLiteral("Copy All Standardized"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(ActionCopyAllStandardized, &QAction::triggered, this, [this] { CopyAllStandardized(); });
    ActionNavigateFirstChar =
        NewStudyAction(this, QStringLiteral("ActionNavigateFirstChar"), QStringLiteral("Navigate First Character"),
                       QKeySequence(Qt::CTRL | Qt::Key_Home));
    connect(ActionNavigateFirstChar, &QAction::triggered, this, [this] { Navigate(QTextCursor::Start); });
    ActionNavigateLastChar =
        NewStudyAction(this, QStringLiteral("ActionNavigateLastChar"), QStringLiteral("Navigate Last Character"),
                       QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(ActionNavigateLastChar, &QAction::triggered, this, [this] { Navigate(QTextCursor::End); });
    ActionNavigateFirstVisibleLine =
        NewStudyAction(this, QStringLiteral("ActionNavigateFirstVisibleLine"),
                       QStringLiteral("Navigate First Visible Line"), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    connect(ActionNavigateFirstVisibleLine, &QAction::triggered, this, [this] { NavigateVisibleLine(false); });
    ActionNavigateLastVisibleLine =
        NewStudyAction(this, QStringLiteral("ActionNavigateLastVisibleLine"),
                       QStringLiteral("Navigate Last Visible Line"), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    connect(ActionNavigateLastVisibleLine, &QAction::triggered, this, [this] { NavigateVisibleLine(true); });
    ActionSelectAll =
        NewStudyAction(this, QStringLiteral("ActionSelectAll"), QStringLiteral("Select All"), QKeySequence::SelectAll);
    connect(ActionSelectAll, &QAction::triggered, this, [this] { PlusMemo1->selectAll(); });
    ActionLoad = NewStudyAction(this, QStringLiteral("ActionLoad"),
                                QStringLiteral("Load verses into Verse List Panel and Close"));
    connect(ActionLoad, &QAction::triggered, this, [this] { LoadAllAndClose(); });
    ActionSettings = NewStudyAction(this, QStringLiteral("ActionSettings"), QStringLiteral("Settings"));
    connect(ActionSettings, &QAction::triggered, this, [this] { ShowSettings(); });
    // A shortcut works only for an action that has been added to a widget. Loading and settings
    // have no key of their own here and are reached through their buttons.
    for (QAction *action :
         {ActionClear, ActionPaste, ActionCopySelected, ActionCopyAllStandardized, ActionNavigateFirstChar,
          ActionNavigateLastChar, ActionNavigateFirstVisibleLine, ActionNavigateLastVisibleLine, ActionSelectAll})
        addAction(action);
    auto *close =
        NewStudyAction(this, QStringLiteral("ActionClose"), QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

void TFormParseVersesFromText::BuildControls()
{
    LabelExplanation = new QLabel(
        QStringLiteral("Enter text in the box below, and it will be scanned for verse references which will be "
                       "highlighted when found. Move the mouse pointer over verse references to view verse text. Tip: "
                       "you can copy text from any source, such as a web page, and paste it here."),
        this);
    LabelExplanation->setObjectName(QStringLiteral("LabelExplanation"));
    LabelExplanation->setWordWrap(true);
    LabelExplanation->setFrameShape(QFrame::StyledPanel);
    LabelExplanation->setMargin(6);
    PlusMemo1 = new TScanTextMemo(this);
    PlusMemo1->setObjectName(QStringLiteral("PlusMemo1"));
    PlusMemo1->setAcceptDrops(true);
    // The document becomes the highlighter's parent and deletes it.
    Highlighter = new TVerseRefHighlighter(PlusMemo1->document());
    connect(PlusMemo1, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    connect(PlusMemo1, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateCaretStatus(); });
    connect(PlusMemo1, &TScanTextMemo::KeyPressed, this, [this](const QString &text) { KeyPressed(text); });
    connect(PlusMemo1, &TScanTextMemo::MouseMovedTo, this, [this](const QPoint &at) { MouseMovedTo(at); });
    connect(PlusMemo1, &TScanTextMemo::Clicked, this, [this](const QPoint &at, bool ctrl) { MemoClicked(at, ctrl); });
    connect(PlusMemo1, &TScanTextMemo::TextDropped, this, [this](const QString &text) {
        // A drop replaces all the text, unlike a paste, which inserts at the caret.
        PlusMemo1->setPlainText(text);
        ScanNow();
    });

    ButtonClear = ActionToolButton(this, ActionClear, QString());
    ButtonPaste = ActionToolButton(this, ActionPaste, QStringLiteral(":/icons/tango/actions/edit-paste.svg"));
    ButtonCopy = new QToolButton(this);
    ButtonCopy->setObjectName(QStringLiteral("ButtonCopy"));
    ButtonCopy->setText(QStringLiteral("Copy"));
    ButtonCopy->setIcon(QIcon(QStringLiteral(":/icons/tango/actions/edit-copy.svg")));
    ButtonCopy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ButtonCopy->setAutoRaise(true);
    // A click on the button copies, while the arrow beside it opens the menu with both kinds of
    // copy.
    ButtonCopy->setPopupMode(QToolButton::MenuButtonPopup);
    PopupMenuCopy = new QMenu(this);
    PopupMenuCopy->setObjectName(QStringLiteral("PopupMenuCopy"));
    PopupMenuCopy->addAction(ActionCopySelected);
    PopupMenuCopy->addAction(ActionCopyAllStandardized);
    ButtonCopy->setMenu(PopupMenuCopy);
    // The button itself copies whatever is selected, enabled or not.
    connect(ButtonCopy, &QToolButton::clicked, this,
            [this] { SafeClipboardSetText(PlusMemo1->textCursor().selectedText().replace(QChar(0x2029), u'\n')); });
    ButtonSettings = ActionToolButton(this, ActionSettings, QStringLiteral(":/icons/own/gear.svg"));
    ButtonClose = new QPushButton(QStringLiteral("Close"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    QAction *help = AddHelpAction(this, ScanTextHelpContext);
    auto *buttonHelp = new QPushButton(QStringLiteral("&Help"), this);
    buttonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    connect(buttonHelp, &QPushButton::clicked, help, &QAction::trigger);
    ButtonLoad = new QPushButton(ActionLoad->text(), this);
    ButtonLoad->setObjectName(QStringLiteral("ButtonLoad"));
    connect(ButtonLoad, &QPushButton::clicked, ActionLoad, &QAction::trigger);
    // A push button has no default action, so its enabled state is carried over from the action by
    // hand.
    connect(ActionLoad, &QAction::changed, ButtonLoad, [this] { ButtonLoad->setEnabled(ActionLoad->isEnabled()); });
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto *tools = new QHBoxLayout;
    for (QToolButton *button : {ButtonClear, ButtonPaste, ButtonCopy, ButtonSettings})
        tools->addWidget(button);
    tools->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ButtonClose);
    bottom->addWidget(buttonHelp);
    bottom->addStretch(1);
    bottom->addWidget(ButtonLoad);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(LabelExplanation);
    body->addLayout(tools);
    body->addWidget(PlusMemo1, 1);
    body->addLayout(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);
    // Comes last because it reads the memo and sets ButtonLoad. There is no recogniser yet, so the
    // node count is 0 and loading starts disabled.
    UpdateActions();
}

void TFormParseVersesFromText::SetBibleForRegex(TLXBibleModule *value)
{
    // Setting the same Bible again keeps the recogniser and its nodes. A different one gives a new
    // recogniser without nodes, so a scan has to follow before marks and nodes match again;
    // showEvent does this.
    if (value == FBibleForRegex)
        return;
    FBibleForRegex = value;
    RebuildRecogniser();
}

void TFormParseVersesFromText::RebuildRecogniser()
{
    // Roman numeral recognition is fixed when the recogniser is constructed, so the value used is
    // kept in FRegexRoman for ShowSettings to compare. With no Bible there is no recogniser, and
    // ScanNow then produces no marks.
    FVerseLinkRegex.reset();
    FRegexRoman = ParseToolRoman;
    if (FBibleForRegex)
        FVerseLinkRegex = std::make_unique<TVerseLinkRegex>(*FBibleForRegex, false, QStringList(), false, false, true,
                                                            ParseToolRoman);
}

QString TFormParseVersesFromText::Text() const
{
    return PlusMemo1->toPlainText();
}

// Replacing the text fires the memo's change signal, so short text is scanned before this returns
// and long text once the timer has run out. A caller that needs the nodes of a long text at once
// must call ScanNow.
void TFormParseVersesFromText::SetText(const QString &value)
{
    if (FVerseLinkRegex)
        FVerseLinkRegex->Clear();
    PlusMemo1->clear();
    PlusMemo1->setPlainText(value);
}

int TFormParseVersesFromText::NodeCount() const
{
    return FVerseLinkRegex ? FVerseLinkRegex->ParseNodeCount() : 0;
}

const std::vector<TVerseRefSpan> &TFormParseVersesFromText::Marks() const
{
    return Highlighter->Spans();
}

int TFormParseVersesFromText::ContextAt(int position) const
{
    return Highlighter->ContextAt(position);
}

QString TFormParseVersesFromText::StatusText() const
{
    return StatusBar->currentMessage();
}

// --- scanning

void TFormParseVersesFromText::TextChanged()
{
    // Applying the marks can make the memo report a change although its text is the same. Without
    // this test a scan would start the next scan.
    if (FMarking)
        return;
    TimerScan.stop();
    // characterCount includes the document's closing paragraph separator, so an empty memo counts
    // 1 and the subtraction gives 0.
    if (PlusMemo1->document()->characterCount() - 1 <= ImmediateScanChars)
        ScanNow();
    else
        TimerScan.start();
    UpdateActions();
}

void TFormParseVersesFromText::KeyPressed(const QString &text)
{
    // This matters only while a scan of a long text is waiting; short text is scanned on each
    // change anyway.
    if (!TimerScan.isActive() || text.isEmpty() || ContinuesReference(text))
        return;
    ScanNow();
    // ScanNow stopped the timer, but the character just typed is not in the text yet. Starting it
    // again makes sure that this one is covered too.
    TimerScan.start();
}

void TFormParseVersesFromText::ScanNow()
{
    // Whatever asked for this scan, a waiting one would repeat the same work.
    TimerScan.stop();
    std::vector<TVerseRefSpan> spans;
    const QString text = Text();
    if (FVerseLinkRegex) {
        if (text.isEmpty()) {
            FVerseLinkRegex->Clear();
        } else {
            // The range and matching settings are read at each scan, so changing them needs a new
            // scan but not a new recogniser.
            FVerseLinkRegex->OutOfRangeChapters = ParseToolAllowChapterOutRange ? pehAllow : pehFail;
            FVerseLinkRegex->OutOfRangeVerses = ParseToolAllowVerseOutRange ? pehAllow : pehFail;
            // One byte per UTF-16 code unit, line ends kept: positions stay those of the memo.
            FVerseLinkRegex->ParseFullAndPartialLow(ToParseTextEx(text, text.size(), false, '~'),
                                                    !ParseToolAggressiveMatching);
            // The limit is on the marks, not on the nodes: NodeCount still reports all that were
            // parsed, while references past the limit cannot be hovered, clicked or standardized.
            const int count = std::min(FVerseLinkRegex->ParseNodeCount(), MaxMarkedNodes);
            spans.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                const TVerseLinkParseNode node = FVerseLinkRegex->GetParseNode(i);
                // Node positions count from 1 and include their last character.
                const int start = std::clamp(node.StartPos - 1, 0, static_cast<int>(text.size()));
                // A 1-based position that includes the last character equals a 0-based end that
                // excludes it, so nothing is subtracted. StartPos 5 and EndPos 13 give 4 to 13,
                // which is 9 characters. The lower bound keeps the end from falling before the
                // start.
                const int end = std::clamp(node.EndPos, start, static_cast<int>(text.size()));
                spans.push_back({start, end, i + 1});
            }
        }
    }
    // The format is built anew at each scan from the current colours, which is why a colour change
    // is followed by ScanNow. The text colour comes from the memo's palette, so ApplyFont has to
    // run before it.
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setFontUnderline(true);
    format.setBackground(ColorFromTColor(MiscColors.KeyHilightColor));
    format.setForeground(PlusMemo1->palette().color(QPalette::Text));
    FMarking = true;
    Highlighter->SetSpans(std::move(spans), format);
    FMarking = false;
    // The node count and the span under the caret may have changed, so both the actions and the
    // status bar are brought up to date after the marks are in place.
    UpdateActions();
    UpdateCaretStatus();
}

void TFormParseVersesFromText::UpdateActions()
{
    // Copying in standard form needs text and at least one node, loading needs a node. The
    // recogniser's count is used, so a node without a mark counts as well.
    const bool hasText = !PlusMemo1->document()->isEmpty();
    FHadSelection = PlusMemo1->textCursor().hasSelection();
    ActionClear->setEnabled(hasText);
    ActionCopySelected->setEnabled(FHadSelection);
    ActionCopyAllStandardized->setEnabled(hasText && NodeCount() > 0);
    ActionLoad->setEnabled(NodeCount() > 0);
    ButtonLoad->setEnabled(ActionLoad->isEnabled());
}

// --- references under the caret and the mouse

QString TFormParseVersesFromText::RefsText(int context, bool longTitles) const
{
    // The upper bound matters because the nodes can be cleared while a context number is still
    // around; such a number gives an empty text.
    if (!FVerseLinkRegex || !FBibleForRegex || context < 1 || context > NodeCount())
        return QString();
    return FBibleForRegex->ReadableVerseRefs(FVerseLinkRegex->GetParseNode(context - 1).VerseRangeList, longTitles,
                                             !longTitles, false, DefaultOmitSingleBookChapterNumber);
}

void TFormParseVersesFromText::UpdateCaretStatus()
{
    const int position = PlusMemo1->textCursor().position();
    // The caret stands between two characters, so the one after it is tried first and then the one
    // before. With a span 0 to 9 and the caret at 9, position 9 gives nothing and position 8 finds
    // the reference just typed.
    int context = ContextAt(position);
    if (context == 0 && position > 0)
        context = ContextAt(position - 1);
    StatusBar->showMessage(context > 0 ? QStringLiteral("Recognized: ") + RefsText(context, false) : QString());
}

void TFormParseVersesFromText::MouseMovedTo(const QPoint &viewportPos)
{
    const QTextCursor cursor = PlusMemo1->cursorForPosition(viewportPos);
    const QRect place = PlusMemo1->cursorRect(cursor);
    // The character after the cursor is under the mouse only when the mouse is left of the cursor's next place.
    int context = ContextAt(cursor.position());
    // cursorForPosition returns the nearest gap between characters. If that is gap 6 and the mouse
    // is left of it, the mouse is over character 5, not 6.
    if (viewportPos.x() < place.left() && cursor.position() > 0)
        context = ContextAt(cursor.position() - 1);
    PlusMemo1->viewport()->setCursor(context > 0 ? Qt::PointingHandCursor : Qt::IBeamCursor);
    // Moving within one reference ends here, so the preview is built once on entering it and not
    // for each mouse event.
    if (context == LastHoverContext)
        return;
    LastHoverContext = context;
    if (context > 0 && FVerseLinkRegex) {
        // The Bible chosen for popups has priority; the one used for recognition stands in when
        // there is none.
        TLXBibleModule *previewBible = GetPopupVerseBible() ? GetPopupVerseBible() : FBibleForRegex;
        const QString preview = previewBible
                                    ? VerseRangesPreviewHTML(FVerseLinkRegex->GetParseNode(context - 1).VerseRangeList,
                                                             *previewBible, QString())
                                    : QString();
        // An empty preview hides the tip, as QToolTip::showText does for empty text. The status
        // bar still names the passage, here with long titles.
        QToolTip::showText(PlusMemo1->viewport()->mapToGlobal(viewportPos), preview, PlusMemo1->viewport());
        StatusBar->showMessage(QStringLiteral("Recognized: ") + RefsText(context, true));
    } else {
        QToolTip::hideText();
        StatusBar->clearMessage();
    }
}

// Gives the Bible shown in the main window's panel, so that references open where the user is
// reading. The recogniser's Bible is used when there is no panel or no Bible in it, and the result
// may be null.
TLXBibleModule *TFormParseVersesFromText::PanelBible() const
{
    ILXBibleViewer *panel = MainFormIntf ? MainFormIntf->FrameBible() : nullptr;
    TLXBibleModule *bible = panel ? panel->CurrentBible() : nullptr;
    return bible ? bible : FBibleForRegex;
}

void TFormParseVersesFromText::MemoClicked(const QPoint &viewportPos, bool ctrl)
{
    const QTextCursor cursor = PlusMemo1->cursorForPosition(viewportPos);
    int context = ContextAt(cursor.position());
    // The character before the gap is tried when the one after it is unmarked and the click was to
    // its left. This lets the last character of a reference react over its whole width.
    if (context == 0 && cursor.position() > 0 && viewportPos.x() < PlusMemo1->cursorRect(cursor).left())
        context = ContextAt(cursor.position() - 1);
    ClickReference(context, ctrl, PlusMemo1->viewport()->mapToGlobal(viewportPos));
}

void TFormParseVersesFromText::ClickReference(int context, bool ctrl, const QPoint &at)
{
    // A click beside the references arrives with context 0 and ends here.
    if (!FVerseLinkRegex || context < 1 || context > NodeCount())
        return;
    const TVerseLinkParseNode node = FVerseLinkRegex->GetParseNode(context - 1);
    // The value 1 loads all verses of the reference as a list. With other values a reference of
    // one range opens directly, and one such as "John 3:16; 4:2" offers a menu of its ranges.
    if (ParseToolClickAction == 1) {
        LoadVerses(node.VerseList());
        return;
    }
    if (node.VerseRangeList.size() == 1) {
        OpenFirstVerse(node.VerseRangeList.front(), ctrl);
        return;
    }
    // popup returns at once, while the menu is still open, so the menu is kept as a member and not
    // as a local object.
    if (QMenu *menu = BuildPassageMenu(context))
        menu->popup(at);
}

QMenu *TFormParseVersesFromText::BuildPassageMenu(int context)
{
    if (!FVerseLinkRegex || !FBibleForRegex || context < 1 || context > NodeCount())
        return nullptr;
    const TVerseLinkParseNode node = FVerseLinkRegex->GetParseNode(context - 1);
    // The menu from the last click is kept until the next one is built, and deleted here so that
    // menus do not pile up under the window.
    delete PopupMenuPassage;
    PopupMenuPassage = new QMenu(this);
    PopupMenuPassage->setObjectName(QStringLiteral("PopupMenuPassage"));
    std::vector<TlxMenuGrid::TItem> items;
    // Ranges past the limit get no item of their own; the Load Verse List command below still
    // covers them all.
    const int shown = std::min(static_cast<int>(node.VerseRangeList.size()), MaxMenuRanges);
    for (int i = 0; i < shown; ++i) {
        TlxMenuGrid::TItem item;
        item.Caption = FBibleForRegex->ReadableVerseRefs(node.VerseRangeList[static_cast<size_t>(i)], true, false,
                                                         DefaultOmitSingleBookChapterNumber);
        // A new column starts at each multiple of MenuColumnItems except at the first item. If the
        // constant were 20, items 20 and 40, counted from 0, would begin columns.
        item.ColumnBreak = i > 0 && i % MenuColumnItems == 0;
        items.push_back(item);
    }
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(PopupMenuPassage, std::move(items), -1);
    grid->setObjectName(QStringLiteral("PassageGrid"));
    // The handler holds its own copy, because a scan while the menu is open replaces the nodes.
    // Item numbers equal positions in this list, as the items were added in its order from 0.
    const TVerseRangeList ranges = node.VerseRangeList;
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this, ranges](int index) {
        if (index >= 0 && index < static_cast<int>(ranges.size()))
            OpenFirstVerse(ranges[static_cast<size_t>(index)],
                           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    });
    PopupMenuPassage->addSeparator();
    const TVerseList verses = node.VerseList();
    PopupMenuPassage->addAction(QStringLiteral("Load Verse List"), this, [this, verses] { LoadVerses(verses); });
    return PopupMenuPassage;
}

// A range opens at its first verse: John 3:16-18 goes to verse 16. The state of the Ctrl key is
// passed on to the main window with the link.
void TFormParseVersesFromText::OpenFirstVerse(const TVerseRange &range, bool ctrl)
{
    TLXBibleModule *bible = PanelBible();
    if (!bible || !MainFormIntf)
        return;
    MainFormIntf->LoadResourceLink(BuildBibleLink(range.First, *bible, false, false), ctrl, true, nullptr);
}

void TFormParseVersesFromText::LoadVerses(const TVerseList &verses)
{
    if (MainFormIntf)
        MainFormIntf->LoadReferenceVerseList(verses, VerseListDesc, VerseListCaption, PanelBible());
}

void TFormParseVersesFromText::LoadAllAndClose()
{
    if (!FVerseLinkRegex || NodeCount() == 0)
        return;
    // The verses come from the recogniser and not from the marks, so the limit on marks has no
    // effect here. Loading must precede close, because closeEvent clears the nodes.
    LoadVerses(FVerseLinkRegex->GetParsedVerseList());
    close();
}

void TFormParseVersesFromText::CopyAllStandardized()
{
    // A scan may still be waiting for the timer, and spans of an older text would replace the
    // wrong characters.
    ScanNow();
    QString text = Text();
    if (!text.isEmpty() && FVerseLinkRegex && FBibleForRegex && NodeCount() > 0) {
        const std::vector<TVerseRefSpan> spans = Marks();
        // From the last to the first, so that earlier positions stay valid. The node's whole span is replaced: its
        // parsed text collapses white space and would cut the text at the wrong length.
        for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
            // With spans 0 to 7 and 20 to 28, the second is rewritten first. Its new text may have
            // another length, but the first still starts at 0 and ends at 7.
            const TVerseLinkParseNode node = FVerseLinkRegex->GetParseNode(span->Context - 1);
            text.replace(span->Start, span->End - span->Start,
                         FBibleForRegex->ReadableVerseRefs(node.VerseRangeList, false, false, false,
                                                           DefaultOmitSingleBookChapterNumber));
        }
    }
    SafeClipboardSetText(text);
    // The memo shows the same text that was copied. Setting it resets the undo history, so the
    // earlier wording cannot be brought back with undo.
    PlusMemo1->setPlainText(text);
    // The references have moved, and a long text would otherwise keep waiting for the timer
    // without correct marks.
    ScanNow();
}

// --- navigation, font, settings

void TFormParseVersesFromText::Navigate(QTextCursor::MoveOperation operation)
{
    if (PlusMemo1->document()->isEmpty())
        return;
    // The caret moves without keeping its anchor, so an existing selection is dropped.
    PlusMemo1->moveCursor(operation);
    PlusMemo1->ensureCursorVisible();
}

void TFormParseVersesFromText::NavigateVisibleLine(bool last)
{
    if (PlusMemo1->document()->isEmpty())
        return;
    // The last pixel row of the viewport finds the lowest visible line, and row 0 the highest.
    // StartOfLine goes to the start of the line as displayed, which in a wrapped paragraph need
    // not be the start of the paragraph.
    const int y = last ? PlusMemo1->viewport()->height() - 1 : 0;
    QTextCursor cursor = PlusMemo1->cursorForPosition(QPoint(0, y));
    cursor.movePosition(QTextCursor::StartOfLine);
    PlusMemo1->setTextCursor(cursor);
}

void TFormParseVersesFromText::ApplyFont()
{
    const TPropertiesBibleView props = DefaultBibleViewProperties();
    QFont font(props.Font.FontName);
    // Converts points to pixels at 96 per inch and applies the global zoom: size 12 at 150 percent
    // is 16 pixels times 1.5, so 24. Adding 0.5 rounds to the nearest pixel, and the lower bound
    // of 1 is there because Qt rejects a pixel size of 0.
    const double pixels = props.Font.Size * 96.0 / 72.0 * GlobalZoomPct / 100.0;
    font.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
    PlusMemo1->setFont(font);
    QPalette palette = PlusMemo1->palette();
    palette.setColor(QPalette::Text, ColorFromTColor(props.Colors.TextColor));
    palette.setColor(QPalette::Base, ColorFromTColor(props.Colors.BackgroundColor));
    PlusMemo1->setPalette(palette);
}

void TFormParseVersesFromText::ShowSettings()
{
    if (!TFormParseVersesFromTextSettings::Execute(this))
        return;
    // Changing the roman numeral setting requires a new recogniser, which starts without nodes;
    // the scan below fills it. The other settings take effect through that scan alone.
    if (FRegexRoman != ParseToolRoman)
        RebuildRecogniser();
    ScanNow();
}

void TFormParseVersesFromText::SaveFormState()
{
    // A window that was never shown has not had its saved placement applied, and saving it would
    // overwrite the user's placement with the size from the constructor.
    if (FHasBeenShown)
        TovFormState::Save(this, StudyPrefs(), ScanFormSection);
}

void TFormParseVersesFromText::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    // A style change can replace fonts and colours, so both are set again and the marks rebuilt
    // from them. Before the first show this is skipped, as showEvent does the same work.
    if (event->type() == QEvent::StyleChange && FHasBeenShown) {
        ApplyFont();
        ScanNow();
    }
}

void TFormParseVersesFromText::showEvent(QShowEvent *event)
{
    if (!FHasBeenShown) {
        FHasBeenShown = true;
        PlaceToolWindow(*this, StudyPrefs(), ScanFormSection);
    }
    // The window listens to the clipboard only while it shows. The test prevents a second
    // connection when a show event comes without a hide event before it.
    if (!FClipboardConnection)
        FClipboardConnection = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                                       [this] { ActionPaste->setEnabled(SafeClipboardHasText()); });
    // The signal tells of later changes, so the present state of the clipboard has to be read once
    // here.
    ActionPaste->setEnabled(SafeClipboardHasText());
    TimerScan.stop();
    // A Bible set by a caller before showing is kept; the reference Bible is just the default. It
    // has to be in place before the scan below, which would otherwise find nothing.
    if (!FBibleForRegex)
        SetBibleForRegex(ReferenceBible);
    ApplyFont();
    ScanNow();
    TovForm_Base::showEvent(event);
    PlusMemo1->setFocus();
}

void TFormParseVersesFromText::hideEvent(QHideEvent *event)
{
    disconnect(FClipboardConnection);
    // The handle is emptied so that the next showEvent sees there is no connection and makes a new
    // one.
    FClipboardConnection = {};
    TovForm_Base::hideEvent(event);
}

void TFormParseVersesFromText::closeEvent(QCloseEvent *event)
{
    SaveFormState();
    // The nodes are released while the text stays in the memo; showEvent scans it again and
    // restores them.
    if (FVerseLinkRegex)
        FVerseLinkRegex->Clear();
    TovForm_Base::closeEvent(event);
}

void TFormParseVersesFromText::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    // A hidden window needs no update, since showEvent applies the font and colours and scans
    // again.
    if (!isVisible() || !propsTypes.Contains(pcDefault))
        return;
    ApplyFont();
    ScanNow();
}

void TFormParseVersesFromText::NotifyGlobalZoomChanged(int)
{
    // Zoom changes the size of the font but neither the text nor its colours, so the marks stay
    // valid without a scan.
    if (isVisible())
        ApplyFont();
}

void TFormParseVersesFromText::NotifyAppClosing()
{
    if (isVisible())
        SaveFormState();
}

void TFormParseVersesFromText::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveFormState();
}

TFormParseVersesFromText *GetParseVersesFromTextForm()
{
    // The pointer turns null when the window is destroyed, so the next call makes a new one.
    // Closing merely hides it unless it is set to be deleted on close, and its text is then still
    // there.
    if (!ScanWindowInstance())
        ScanWindowInstance() = new TFormParseVersesFromText(nullptr);
    return ScanWindowInstance();
}

void FreeParseVersesFromTextForm()
{
    // Deleting null is harmless, and the QPointer clears itself, so a second call does nothing.
    delete ScanWindowInstance().data();
}
