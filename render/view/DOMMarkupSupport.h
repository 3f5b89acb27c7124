// Live markup of a loaded HTML document, in place and without changing its HTML: verse references underlined while
// the author types, misspelled words marked, and text too close to its background in colour repainted. The resource
// view uses the colour fix alone, once per page; the entry editor keeps one object per document and lets it follow
// every edit. The page side is the markup script; this side decides what to mark.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;
class TLXSpellChecker;
class TVerseLinkRegex;

// How live markup reaches its page: the resource view's browser frame and the editor's page implement it.
class ILXMarkupTransport
{
public:
    using TReply = std::function<void(const QVariant &result)>;
    using TListener = std::function<void(const QString &name, const QVariant &argument)>;

    virtual ~ILXMarkupTransport() = default;
    // Sends a command of the markup script; reply (when given) gets its answer, unless the page was replaced first.
    virtual void SendMarkupCommand(const QString &name, const QVariantMap &args, TReply reply = {}) = 0;
    // The script's reports (markupDirty, markupCaret, markupHover) go to listener; an empty one stops them.
    virtual void SetMarkupListener(TListener listener) = 0;
    // The control the page shows in and the page's zoom (page pixels times zoom are control pixels).
    virtual QWidget *MarkupControl() const = 0;
    virtual double MarkupZoom() const = 0;
};

class TLXDOMMarkup
{
public:
    // editControl: the editing control (nil for the resource view: no caret, menu or hint); spell: the checker (not
    // owned; nil: no spelling markup).
    TLXDOMMarkup(QWidget *editControl, TLXSpellChecker *spell, bool wantVerseMarkup, bool wantColorFix);
    ~TLXDOMMarkup();
    TLXDOMMarkup(const TLXDOMMarkup &) = delete;
    TLXDOMMarkup &operator=(const TLXDOMMarkup &) = delete;

    // Colours the owner sets before InitMarkupForDocument ("#rrggbb" or a colour name).
    QString FColorFixLightOnLightColor = QStringLiteral("#000000");
    QString FColorFixDarkOnDarkColor = QStringLiteral("#ffffff");
    QString FVerseLinkColor;

    // Attaches to the loaded page behind dom (which must outlive this object or the next Clear) and runs the full
    // passes; done (when given) runs once they have all come back.
    void InitMarkupForDocument(ILXMarkupTransport *dom, bool verseLinks, std::function<void()> done = {});
    // Detaches: every segment and colour fix goes from the page.
    void Clear();
    // A new verse parser (the user's exclusions changed) and a full verse pass.
    void RecreateVerseParser();
    void UpdateColorFixFull();
    // Drops segments whose text was deleted.
    void Tidy();

    // The references of the verse segment holding the caret; of the last one starting at or before it.
    bool GetVersesAtCaret(TVerseRangeList &verseRangeList);
    bool GetContextualVersesAtCaret(TVerseRangeList &verseRangeList);
    bool GetIsTextToLeftOfCaret() const;
    // The caret in the control's client coordinates; (0, 0) without services or control.
    QPoint GetCaretPos() const;
    // Adds the spelling items and the reference items for the caret at the top of the editor's menu.
    void InsertMarkupMenuItems(QMenu *popupMenu);

    // Spelling (with a checker).
    void CheckSpellingDialog();
    void UpdateLiveSpellingFull();
    void UpdateDelayedSpellingMarkup();
    // A spelling dialog is running (from CheckSpellingDialog until the dialog ends).
    bool CheckingSpelling() const { return FCheckingSpelling; }
    // Brings the running spelling dialog to the front and focuses it.
    void RaiseSpellingDialog();
    // Ends the running spelling dialog: the word shown is left as it is and no further word is asked about.
    void StopSpellingDialog();
    // Asks the page what lies at the caret now; done (when given) runs once the answer is in, unless the page was
    // replaced or this object went first.
    void RefreshCaret(std::function<void()> done = {});

    bool LiveSpellingCancelled() const { return FLiveSpellingCancelled; }
    bool VerseMarkupCancelled() const { return FVerseMarkupCancelled; }
    bool ColorsFixed() const { return FColorsFixed; }
    bool ServicesSupported() const { return FServicesSupported; }
    // The page has answered whether it can be marked (ServicesSupported is its answer from then on).
    bool Started() const { return FStarted; }
    int VerseSegmentCount() const { return FVerseSegments; }
    int MisspellingSegmentCount() const { return FMisspellingSegments; }
    // Edits the page reported so far, and whether every command sent has been answered (with the page's own count
    // of reported edits, this tells that the marks follow the last edit).
    int EditsReceived() const { return FEditsReceived; }
    bool Idle() const { return FOutstanding == 0; }
    // The words the editor's menu offers for the misspelled word at the caret (filled by InsertMarkupMenuItems).
    const QStringList &SpellMenuChangeSuggestions() const { return FSpellMenuChangeSuggestions; }

    // Long passes: begin and end (nested or not), and a ping every 100 ms while one is open.
    std::function<void()> OnBeginLongOperation;
    std::function<void()> OnEndLongOperation;
    std::function<void()> OnLongOperationPing;
    // The verse hint for the reference under the mouse (control coordinates); an empty text hides it.
    std::function<void(const QString &hint, const QRect &area)> OnVerseHint;
    // Every pass and edit answered: the page's marks are what the program decided (tests wait for it).
    std::function<void()> OnSettled;

private:
    class TLongOperation;
    void Send(const QString &name, const QVariantMap &args = {}, ILXMarkupTransport::TReply reply = {});
    void Listen(const QString &name, const QVariant &argument);
    void FullVersePass(std::function<void()> done);
    void FullSpellingPass(std::function<void()> done);
    // An edit's colour pass is no long operation: the owner's hourglass would flicker at every key.
    void FullColorPass(std::function<void()> done, bool longOperation = true);
    // Marks the references of described runs; clear replaces every verse segment.
    void PaintVerseRuns(const QVariantMap &described, bool clear, std::function<void()> done);
    void PaintSpellingRuns(const QVariantMap &described, bool clear, std::function<void()> done);
    // The page no longer holds the runs a paint was for (later edits were described since and pushed them out): the
    // runs of the kind are described anew and marked whole. withCaret: the word being typed waits (live spelling).
    void RepaintAll(const QString &kind, bool withCaret, std::function<void()> done);
    // Called with true when the page refused the paint: it no longer holds the described runs.
    using TPainted = std::function<void(bool refused)>;
    void PaintVerseRunsOnce(const QVariantMap &described, bool clear, TPainted painted);
    void PaintSpellingRunsOnce(const QVariantMap &described, bool clear, TPainted painted);
    void PaintRuns(const QString &kind, const QVariantMap &described, const std::function<void()> &finished);
    void EditMade(const QVariantMap &report);
    void VerseHintFor(const QVariant &segment);
    void RunSpellingDialog(const QVariantList &segments);
    void BeginLong();
    void EndLong();
    void Ping();
    void Settle();

    QWidget *FEditorControl = nullptr;
    TLXSpellChecker *FAddictSpell = nullptr;
    bool FNoVerseParser = false;
    bool FWantColorFix = false;
    bool FMarkVerses = false;
    bool FLiveSpell = false;
    bool FDestroying = false;
    bool FCheckingSpelling = false;
    bool FStopSpelling = false;
    // Counts the checks started, so that the replies of one stopped early are told apart.
    int FSpellingRun = 0;
    // The whole-page repaint of a kind under way, and who waits for it.
    struct TRepaint
    {
        bool Running = false;
        bool Again = false;
        bool WithCaret = false;
        std::vector<std::function<void()>> Waiting;
    };
    QHash<QString, TRepaint> FRepaints;
    // The dialog of the running check.
    QPointer<QWidget> FSpellingDialog;
    bool FServicesSupported = false;
    bool FStarted = false;
    bool FLiveSpellingCancelled = false;
    bool FVerseMarkupCancelled = false;
    bool FColorsFixed = false;
    int FVerseSegments = 0;
    int FMisspellingSegments = 0;
    int FLongOperation = 0;
    int FOutstanding = 0;
    int FEditsReceived = 0;
    qint64 FLastPing = 0;
    std::unique_ptr<TVerseLinkRegex> FVerseLinkRegex;
    ILXMarkupTransport *FDOM = nullptr;
    // What the page last reported of the caret (markupCaret).
    QVariantMap FCaret;
    QStringList FSpellMenuChangeSuggestions;
    QString FSpellMenuMisspelledWord;
    int FSpellMenuSegment = 0;
    // Replaced when the page is left and cleared when the object goes: replies that arrive later find it gone.
    std::shared_ptr<bool> FAlive;
    // Cleared only when the object goes (a running dialog outlives a Clear).
    std::shared_ptr<bool> FLife;
};
