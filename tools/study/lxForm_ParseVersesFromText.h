// The "Scan Text for Verse References" tool window: pasted, dropped or typed text is scanned for Bible references
// while the user types; each reference is marked, previews its verses on hover, opens on a click, and all of them
// load into a verse list or are rewritten in one standard form.
#pragma once

#include "contracts/lxIntf_ToolWindow.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "uikit/ovFormBase.h"

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class TLXBibleModule;
class TVerseLinkRegex;

// One marked reference: characters [Start, End) of the text (0-based, UTF-16 code units) and its parse node.
struct TVerseRefSpan
{
    int Start = 0;
    int End = 0;
    // The parse node's index + 1.
    int Context = 0;
};

// Marks the spans with formats of the layout only: the document is never edited, so marking adds no undo step.
class TVerseRefHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TVerseRefHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

    // Spans in text order; the marks of the whole document are redone.
    void SetSpans(std::vector<TVerseRefSpan> spans, const QTextCharFormat &format);
    const std::vector<TVerseRefSpan> &Spans() const { return FSpans; }
    // The context of the character at position (0 when none).
    int ContextAt(int position) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    std::vector<TVerseRefSpan> FSpans;
    QTextCharFormat FFormat;
};

// The text box of the window: notifies key presses, hovers and clicks over its text.
class TScanTextMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TScanTextMemo(QWidget *parent = nullptr);

Q_SIGNALS:
    void KeyPressed(const QString &text);
    void MouseMovedTo(const QPoint &viewportPos);
    void Clicked(const QPoint &viewportPos, bool ctrl);
    void TextDropped(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPoint FPressPos;
    bool FPressed = false;
};

class TFormParseVersesFromText : public TovForm_Base, public IlxToolWindow
{
    Q_OBJECT

public:
    // Texts up to this many characters are scanned on every change; longer ones after ScanDelayMs without a trigger.
    static constexpr int ImmediateScanChars = 5000;
    static constexpr int ScanDelayMs = 1500;
    // At most this many references are marked.
    static constexpr int MaxMarkedNodes = 32768;
    // The passage menu: at most this many ranges, in columns of MenuColumnItems.
    static constexpr int MaxMenuRanges = 58;
    static constexpr int MenuColumnItems = 20;

    explicit TFormParseVersesFromText(QWidget *owner = nullptr);
    ~TFormParseVersesFromText() override;

    TLXBibleModule *BibleForRegex() const { return FBibleForRegex; }
    // Another Bible rebuilds the recogniser.
    void SetBibleForRegex(TLXBibleModule *value);
    QString Text() const;
    // Clears the marks and the memo, then sets the text (which is scanned as any change is).
    void SetText(const QString &value);

    // Scans the text now; the marks follow the parse nodes.
    void ScanNow();
    int NodeCount() const;
    const std::vector<TVerseRefSpan> &Marks() const;
    // The context (node index + 1) of the character at a 0-based text position; 0 when none.
    int ContextAt(int position) const;
    // The text with every reference rewritten in the standard form (short book names); also copied, shown and
    // scanned again.
    void CopyAllStandardized();
    // What a click on the reference with context does (Ctrl held as given); the passage menu opens at screen point
    // at. Nothing for a context outside the nodes.
    void ClickReference(int context, bool ctrl, const QPoint &at);
    // The passage menu of a node with several ranges: range items, a separator, "Load Verse List".
    QMenu *BuildPassageMenu(int context);
    void LoadAllAndClose();
    void ShowSettings();
    QString StatusText() const;

    // IlxToolWindow
    void NotifyPropsChanged(TPropsChangeTypes propsTypes) override;
    void NotifyGlobalZoomChanged(int zoom) override;
    void NotifyAppClosing() override;
    void NotifyAppBeforeChangeColorMode() override;

    QLabel *LabelExplanation;
    TScanTextMemo *PlusMemo1;
    TVerseRefHighlighter *Highlighter;
    QStatusBar *StatusBar;
    QToolButton *ButtonClear;
    QToolButton *ButtonPaste;
    QToolButton *ButtonCopy;
    QToolButton *ButtonSettings;
    QPushButton *ButtonClose;
    QPushButton *ButtonLoad;
    QTimer TimerScan;
    QMenu *PopupMenuCopy;
    QMenu *PopupMenuPassage = nullptr;

    QAction *ActionClear;
    QAction *ActionPaste;
    QAction *ActionCopySelected;
    QAction *ActionCopyAllStandardized;
    QAction *ActionNavigateFirstChar;
    QAction *ActionNavigateLastChar;
    QAction *ActionNavigateFirstVisibleLine;
    QAction *ActionNavigateLastVisibleLine;
    QAction *ActionSelectAll;
    QAction *ActionLoad;
    QAction *ActionSettings;

protected:
    // A change of style (the light or dark mode): the text box takes the profile's colours, the marks its highlight.
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildActions();
    void RebuildRecogniser();
    void TextChanged();
    void KeyPressed(const QString &text);
    void UpdateActions();
    void UpdateCaretStatus();
    void MouseMovedTo(const QPoint &viewportPos);
    void MemoClicked(const QPoint &viewportPos, bool ctrl);
    void OpenFirstVerse(const TVerseRange &range, bool ctrl);
    void LoadVerses(const TVerseList &verses);
    TLXBibleModule *PanelBible() const;
    void ApplyFont();
    void SaveFormState();
    void Navigate(QTextCursor::MoveOperation operation);
    void NavigateVisibleLine(bool last);
    QString RefsText(int context, bool longTitles) const;

    std::unique_ptr<TVerseLinkRegex> FVerseLinkRegex;
    TLXBibleModule *FBibleForRegex = nullptr;
    bool FRegexRoman = false;
    int LastHoverContext = 0;
    // Marks are being applied: the change signals that marking raises start no scan.
    bool FMarking = false;
    bool FHasBeenShown = false;
    bool FHadSelection = false;
    // The clipboard is listened to only while the window shows.
    QMetaObject::Connection FClipboardConnection;
};

// The one window, made on the first call (no owner: a window of its own on the task bar).
TFormParseVersesFromText *GetParseVersesFromTextForm();
void FreeParseVersesFromTextForm();
