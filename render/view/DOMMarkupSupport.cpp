// Live markup of a loaded document: the passes over its text runs, the edits the page reports, the caret, the
// editor's menu items and the spelling dialog.
#include "render/view/DOMMarkupSupport.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/refs/VerseLinkRegex.h"
#include "render/text/LXLinkPreviews.h"
#include "render/text/LXLiveMarkup.h"
#include "render/text/LXSpellChecker.h"
#include "render/text/LXVerseTags.h"
#include "render/view/LXSpellingDialog.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovTimer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

namespace {

// The stop lies ten above the limit: a pass that ran up to the stop and had its marks accepted
// normally comes back with a count at or over the limit, and so is known to be incomplete.
constexpr int VerseSegmentStop = 2010;
constexpr int VerseSegmentLimit = 2000;
// The same pair for misspellings; a count of 500 or more marks live spelling as cancelled until
// edits bring it lower.
constexpr int MisspellingStop = 510;
constexpr int MisspellingLimit = 500;

// Whether a position of a run lies in one of its verse spans (start <= position < end).
bool InVerseSpan(const QVariantList &spans, qsizetype position)
{
    // The list is flat, start and end alternating: 3, 9, 20, 25 covers positions 3 to 8 and 20 to
    // 24. A last start without an end is ignored.
    for (qsizetype i = 0; i + 1 < spans.size(); i += 2) {
        if (spans[i].toLongLong() <= position && position < spans[i + 1].toLongLong())
            return true;
    }
    return false;
}

} // namespace

// The two life tokens differ in reach. FAlive is replaced whenever the page is left, which
// silences replies and reports of that page; FLife lasts as long as the object and is what the
// spelling dialog's loop tests.
TLXDOMMarkup::TLXDOMMarkup(QWidget *editControl, TLXSpellChecker *spell, bool wantVerseMarkup, bool wantColorFix)
    : FEditorControl(editControl), FAddictSpell(spell), FNoVerseParser(!wantVerseMarkup), FWantColorFix(wantColorFix),
      FAlive(std::make_shared<bool>(true)), FLife(std::make_shared<bool>(true))
{
    // The parser may come back null; InitMarkupForDocument then leaves verse marking off.
    if (wantVerseMarkup)
        FVerseLinkRegex = CreateHTMLVerseParser();
}

TLXDOMMarkup::~TLXDOMMarkup()
{
    FDestroying = true;
    // The running dialog ends first; its loop finds this object gone and touches nothing of it.
    StopSpellingDialog();
    // The listener holds a pointer to this object, so it is taken back before the object goes.
    // While FDOM is set, the transport behind it must still exist.
    if (FDOM)
        FDOM->SetMarkupListener({});
}

// --- the page

void TLXDOMMarkup::Send(const QString &name, const QVariantMap &args, ILXMarkupTransport::TReply reply)
{
    // Without a page the command is dropped and its reply does not run, so a completion passed
    // along with it is not called either.
    if (!FDOM)
        return;
    // Each command counts as outstanding until its reply comes. The reply handler runs after the
    // count has dropped but before Settle, so a handler that sends the next command of a chain
    // keeps the count above zero and OnSettled waits for the chain's end.
    ++FOutstanding;
    const std::weak_ptr<bool> alive = FAlive;
    FDOM->SendMarkupCommand(name, args, [this, alive, reply = std::move(reply)](const QVariant &result) {
        // A reply of an earlier page returns before the count is touched, because Clear has
        // already set the count to zero for the new page.
        if (!alive.lock())
            return;
        --FOutstanding;
        if (reply)
            reply(result);
        Settle();
    });
}

void TLXDOMMarkup::Settle()
{
    // Fires each time the count falls to zero, so after the passes that follow an edit as well as
    // after the first load.
    if (FOutstanding == 0 && OnSettled)
        OnSettled();
}

void TLXDOMMarkup::InitMarkupForDocument(ILXMarkupTransport *dom, bool verseLinks, std::function<void()> done)
{
    // Must come before the new page is stored, since it stops the old page through FDOM and then
    // sets FDOM to null.
    Clear();
    FDOM = dom;
    if (!FDOM)
        return;
    // Verse marking needs all three: the caller's wish for this document, the wish given at
    // construction, and a parser that could be created.
    FMarkVerses = verseLinks && !FNoVerseParser && FVerseLinkRegex != nullptr;
    const std::weak_ptr<bool> alive = FAlive;
    FDOM->SetMarkupListener([this, alive](const QString &name, const QVariant &argument) {
        if (alive.lock())
            Listen(name, argument);
    });
    const QVariantMap options{{QStringLiteral("verse"), FMarkVerses},
                              {QStringLiteral("spell"), FAddictSpell != nullptr},
                              {QStringLiteral("color"), FWantColorFix},
                              {QStringLiteral("lightOnLight"), FColorFixLightOnLightColor},
                              {QStringLiteral("darkOnDark"), FColorFixDarkOnDarkColor},
                              {QStringLiteral("verseLink"), FVerseLinkColor},
                              {QStringLiteral("editable"), FEditorControl != nullptr}};
    // The page answers whether it supports markup. If it does not, the passes are left out and
    // done is not called.
    Send(QStringLiteral("markupStart"), options, [this, done = std::move(done)](const QVariant &started) {
        FServicesSupported = started.toBool();
        FStarted = true;
        if (!FServicesSupported)
            return;
        // The passes run one after another, each started by the completion of the one before.
        // Verses come first because the spelling pass receives the spans of the marked references
        // and skips the words in them. A pass that does not apply calls its completion at once, so
        // the chain still reaches done.
        FullVersePass([this, done] {
            FullSpellingPass([this, done] {
                FullColorPass([done] {
                    if (done)
                        done();
                });
            });
        });
    });
}

void TLXDOMMarkup::Clear()
{
    // Sent on the transport directly rather than through Send: no reply is awaited and nothing is
    // counted as outstanding.
    if (FDOM) {
        FDOM->SendMarkupCommand(QStringLiteral("markupStop"), {});
        FDOM->SetMarkupListener({});
    }
    FDOM = nullptr;
    // A check of the page left behind ends (one whose dialog is up, once its dialog has closed).
    StopSpellingDialog();
    // Replies still on their way belong to the page left behind.
    FAlive = std::make_shared<bool>(true);
    // The discarded replies will not count themselves down, so a remainder left here would keep
    // OnSettled from firing for the next page.
    FOutstanding = 0;
    // A repaint caught under way would leave its Running flag set, and every later repaint of that
    // kind would wait for an end that cannot come.
    FRepaints.clear();
    // Long operations whose replies will never come end now, so the owner's hourglass does too.
    while (FLongOperation > 0)
        EndLong();
    FServicesSupported = false;
    FStarted = false;
    FVerseSegments = 0;
    FMisspellingSegments = 0;
    FColorsFixed = false;
    FCaret.clear();
    FSpellMenuChangeSuggestions.clear();
    FSpellMenuMisspelledWord.clear();
    FSpellMenuSegment = 0;
}

// Builds the parser anew from the current settings and ReferenceBible, and marks the whole
// document again. If no parser can be made, marking is switched off and stays off until the next
// InitMarkupForDocument, because this method only narrows FMarkVerses.
void TLXDOMMarkup::RecreateVerseParser()
{
    if (FNoVerseParser)
        return;
    Send(QStringLiteral("markupClear"), {{QStringLiteral("kind"), QStringLiteral("verse")}});
    FVerseSegments = 0;
    FVerseLinkRegex = CreateHTMLVerseParser();
    FMarkVerses = FMarkVerses && FVerseLinkRegex != nullptr;
    FullVersePass({});
}

void TLXDOMMarkup::UpdateColorFixFull()
{
    FullColorPass({});
}

void TLXDOMMarkup::Tidy()
{
    if (FServicesSupported)
        Send(QStringLiteral("markupTidy"));
}

// --- long operations

void TLXDOMMarkup::BeginLong()
{
    // Only the outermost operation starts the ping clock, but the callback runs at every level, so
    // the owner receives a begin for each nested operation and has to count them against the ends.
    if (FLongOperation++ == 0)
        FLastPing = TovTimer::GetTickCount();
    if (OnBeginLongOperation)
        OnBeginLongOperation();
}

void TLXDOMMarkup::EndLong()
{
    if (FLongOperation > 0)
        --FLongOperation;
    if (OnEndLongOperation)
        OnEndLongOperation();
}

void TLXDOMMarkup::Ping()
{
    if (FLongOperation <= 0)
        return;
    const int64_t now = TovTimer::GetTickCount();
    // Lets a ping through at most once in 100 ticks: after one at 5000, a call at 5060 does
    // nothing and a call at 5100 reports. Outside a long operation, as when an edit is painted,
    // pings are dropped above.
    if (now - FLastPing < 100)
        return;
    FLastPing = now;
    if (OnLongOperationPing)
        OnLongOperationPing();
}

// --- full passes

void TLXDOMMarkup::FullVersePass(std::function<void()> done)
{
    // A pass that is not wanted still calls its completion, because the passes after it depend on
    // it.
    if (!FMarkVerses || !FServicesSupported) {
        if (done)
            done();
        return;
    }
    // The operation stays open across the page's replies and is ended only when the painting,
    // including any repeats after a refusal, is finished. If the page is left meanwhile, Clear
    // ends it instead.
    BeginLong();
    Send(QStringLiteral("markupRuns"), {{QStringLiteral("kind"), QStringLiteral("verse")}},
         [this, done = std::move(done)](const QVariant &described) {
             PaintVerseRuns(described.toMap(), true, [this, done] {
                 EndLong();
                 if (done)
                     done();
             });
         });
}

void TLXDOMMarkup::FullSpellingPass(std::function<void()> done)
{
    // Reset first so that every early way out leaves live spelling off; EditMade and the menu go
    // by this flag.
    FLiveSpell = false;
    if (!FAddictSpell || !FServicesSupported) {
        if (done)
            done();
        return;
    }
    BeginLong();
    FLiveSpellingCancelled = false;
    FMisspellingSegments = 0;
    // Cleared before the configuration is read, so that switching live spelling off also removes
    // the marks already on the page.
    Send(QStringLiteral("markupClear"), {{QStringLiteral("kind"), QStringLiteral("spell")}});
    FAddictSpell->LoadConfiguration();
    FLiveSpell = FAddictSpell->LiveSpelling();
    if (!FLiveSpell) {
        EndLong();
        if (done)
            done();
        return;
    }
    Send(QStringLiteral("markupRuns"), {{QStringLiteral("kind"), QStringLiteral("spell")}},
         [this, done = std::move(done)](const QVariant &described) {
             PaintSpellingRuns(described.toMap(), true, [this, done] {
                 EndLong();
                 if (done)
                     done();
             });
         });
}

void TLXDOMMarkup::FullColorPass(std::function<void()> done, bool longOperation)
{
    if (!FWantColorFix || !FServicesSupported) {
        if (done)
            done();
        return;
    }
    // Edits ask for this pass with longOperation false, so typing does not report a long operation
    // to the owner each time.
    if (longOperation)
        BeginLong();
    FColorsFixed = false;
    // The old fixes go before the colour pairs are asked for, so that the pairs are not judged by
    // colours an earlier pass has corrected.
    Send(QStringLiteral("markupClear"), {{QStringLiteral("kind"), QStringLiteral("color")}});
    Send(QStringLiteral("markupColorPairs"), {}, [this, done = std::move(done), longOperation](const QVariant &value) {
        QVariantList fixes;
        for (const QVariant &pair : value.toList()) {
            const QVariantList colors = pair.toList();
            const TLXColorFix fix =
                ColorFixFor(ParseCssColor(colors.value(0).toString()), ParseCssColor(colors.value(1).toString()));
            // The answer is matched to the pairs by position, so a pair that needs nothing still
            // adds its 0. Three pairs of which only the second is light on light give 0, 1, 0.
            fixes << (fix == TLXColorFix::LightOnLight ? 1 : (fix == TLXColorFix::DarkOnDark ? 2 : 0));
        }
        Send(QStringLiteral("markupColorApply"), {{QStringLiteral("fixes"), fixes}},
             [this, done, longOperation](const QVariant &count) {
                 FColorsFixed = count.toInt() > 0;
                 if (longOperation)
                     EndLong();
                 if (done)
                     done();
             });
    });
}

// --- marking runs

void TLXDOMMarkup::PaintVerseRuns(const QVariantMap &described, bool clear, std::function<void()> done)
{
    // Paints one description and, if the page refuses it, goes over to a repaint of the whole
    // document. The completion runs once, after whichever of the two was needed.
    PaintVerseRunsOnce(described, clear, [this, done = std::move(done)](bool refused) {
        if (refused)
            RepaintAll(QStringLiteral("verse"), true, done);
        else if (done)
            done();
    });
}

void TLXDOMMarkup::PaintVerseRunsOnce(const QVariantMap &described, bool clear, TPainted painted)
{
    QVariantList marks;
    // With clear the marks replace all earlier ones and counting starts at zero; otherwise it goes
    // on from the marks already on the page, so the limit holds for the document and not for one
    // edit.
    int count = clear ? 0 : FVerseSegments;
    const QVariantList runs = described.value(QStringLiteral("runs")).toList();
    for (int i = 0; i < runs.size() && FVerseLinkRegex; ++i) {
        // All references of the run that reaches the limit are still marked.
        if (count >= VerseSegmentStop)
            break;
        for (const TLXTextMatch &mark : ReferenceMarks(*FVerseLinkRegex, runs[i].toString())) {
            // Marks are sent as flat triples of run index, start and length: a reference of 8
            // characters at position 5 of the third run adds 2, 5, 8.
            marks << i << QVariant::fromValue(mark.Start) << QVariant::fromValue(mark.Length);
            ++count;
        }
        Ping();
    }
    // The token goes back exactly as it came with the runs; it ties the marks to the text they
    // were computed from, since positions are worthless once that text has changed.
    Send(QStringLiteral("markupPaint"),
         {{QStringLiteral("kind"), QStringLiteral("verse")},
          {QStringLiteral("token"), described.value(QStringLiteral("token"))},
          {QStringLiteral("marks"), marks},
          {QStringLiteral("clear"), clear}},
         [this, painted = std::move(painted)](const QVariant &segments) {
             // A negative answer is a refusal and leaves the counters alone. Otherwise the page's
             // own number replaces the local count: 2013 sets the cancelled flag, 1990 clears it.
             if (segments.toInt() >= 0) {
                 FVerseSegments = segments.toInt();
                 FVerseMarkupCancelled = FVerseSegments >= VerseSegmentLimit;
             }
             painted(segments.toInt() < 0);
         });
}

void TLXDOMMarkup::PaintSpellingRuns(const QVariantMap &described, bool clear, std::function<void()> done)
{
    // Without the caret (the spelling dialog's marking), a word being typed is marked as well.
    const bool withCaret = described.contains(QStringLiteral("caret"));
    // Whether the description had a caret is remembered, so that a repaint after a refusal treats
    // the word being typed in the same way.
    PaintSpellingRunsOnce(described, clear, [this, withCaret, done = std::move(done)](bool refused) {
        if (refused)
            RepaintAll(QStringLiteral("spell"), withCaret, done);
        else if (done)
            done();
    });
}

void TLXDOMMarkup::PaintSpellingRunsOnce(const QVariantMap &described, bool clear, TPainted painted)
{
    QVariantList marks;
    QVariantList delayed;
    int count = clear ? 0 : FMisspellingSegments;
    const QVariantList runs = described.value(QStringLiteral("runs")).toList();
    const QVariantList verses = described.value(QStringLiteral("verses")).toList();
    const QVariantList caret = described.value(QStringLiteral("caret")).toList();
    // Unlike the verse marks, misspellings are also counted against the stop word by word, so a
    // long run is cut off in the middle.
    for (int i = 0; i < runs.size() && count < MisspellingStop && FAddictSpell; ++i) {
        // The verse spans are parallel to the runs: entry i holds the spans of run i, and a
        // missing entry gives an empty list.
        const QVariantList spans = verses.value(i).toList();
        for (const TLXSpellWord &word : SpellCheckWords(runs[i].toString())) {
            if (count >= MisspellingStop)
                break;
            // This is one past the last character, so the span test below also spares a word that
            // ends exactly where a marked reference begins.
            const qsizetype end = word.Start + word.Length;
            // A book abbreviation inside a marked reference is not a misspelling.
            if (InVerseSpan(spans, word.Start) || InVerseSpan(spans, end) || FAddictSpell->Check(word.Word))
                continue;
            // The caret is a pair of run index and position, and both edges of the word count: for
            // a word from 10 to 14, positions 10 to 14 all belong to it. Right after the last
            // letter is where the caret stands while typing.
            const bool atCaret = caret.size() == 2 && caret[0].toInt() == i && word.Start <= caret[1].toLongLong() &&
                                 caret[1].toLongLong() <= end;
            // The held-back word travels apart from the marks and does not add to the count;
            // markupFlushDelayed, sent at the next edit, settles it.
            if (atCaret) {
                // The word being typed is marked only once the caret has left it.
                delayed = {i, QVariant::fromValue(word.Start), QVariant::fromValue(word.Length)};
                continue;
            }
            marks << i << QVariant::fromValue(word.Start) << QVariant::fromValue(word.Length);
            ++count;
        }
        Ping();
    }
    QVariantMap args{{QStringLiteral("kind"), QStringLiteral("spell")},
                     {QStringLiteral("token"), described.value(QStringLiteral("token"))},
                     {QStringLiteral("marks"), marks},
                     {QStringLiteral("clear"), clear}};
    if (!delayed.isEmpty())
        args.insert(QStringLiteral("delayed"), delayed);
    Send(QStringLiteral("markupPaint"), args, [this, painted = std::move(painted)](const QVariant &segments) {
        if (segments.toInt() >= 0) {
            FMisspellingSegments = segments.toInt();
            FLiveSpellingCancelled = FMisspellingSegments >= MisspellingLimit;
        }
        painted(segments.toInt() < 0);
    });
}

// Example: three paints are refused while a repaint runs. Their completions are queued and Again
// is set; when the running pass ends, one further pass is made, and then all three completions are
// called.
void TLXDOMMarkup::RepaintAll(const QString &kind, bool withCaret, std::function<void()> done)
{
    // One repaint of a kind at a time: a paint refused while one runs (the user is still typing) asks for one more
    // pass after it, so a burst of edits costs a few whole passes, not one for every edit.
    TRepaint &repaint = FRepaints[kind];
    // Queued before the Running test, so a request that arrives during a pass is answered as well,
    // after the pass that covers it.
    if (done)
        repaint.Waiting.push_back(std::move(done));
    // One request that knows the caret is enough for the next pass to spare the word being typed.
    repaint.WithCaret = repaint.WithCaret || withCaret;
    if (repaint.Running) {
        repaint.Again = true;
        return;
    }
    repaint.Running = true;
    repaint.Again = false;
    const bool caret = repaint.WithCaret;
    repaint.WithCaret = false;
    // Runs after the page's replies, long after this call has returned, so it looks the entry up
    // by kind again instead of keeping the reference from above.
    const auto finished = [this, kind] {
        TRepaint &current = FRepaints[kind];
        // Must be reset before the call below, which would otherwise only set Again and return
        // without starting a pass. The waiting completions stay in the entry for that pass.
        current.Running = false;
        if (current.Again) {
            RepaintAll(kind, current.WithCaret, {});
            return;
        }
        std::vector<std::function<void()>> waiting;
        // Taken out of the entry before they are called, so that a completion asking for another
        // repaint adds to a fresh list and not to the one being walked.
        waiting.swap(current.Waiting);
        for (const std::function<void()> &each : waiting)
            each();
    };
    Send(QStringLiteral("markupRuns"), {{QStringLiteral("kind"), kind}},
         [this, kind, caret, finished](const QVariant &value) {
             QVariantMap described = value.toMap();
             // Removing the caret makes the spelling pass mark every misspelling, with none held
             // back.
             if (!caret)
                 described.remove(QStringLiteral("caret"));
             PaintRuns(kind, described, finished);
         });
}

void TLXDOMMarkup::PaintRuns(const QString &kind, const QVariantMap &described, const std::function<void()> &finished)
{
    // The whole description is painted with clear; a refusal means later edits came, and the pass is made again.
    const auto next = [this, kind, finished](bool refused) {
        // Set before finished is called, as that is where the decision for another pass is made.
        if (refused)
            FRepaints[kind].Again = true;
        finished();
    };
    // The single-attempt variants are needed here. PaintVerseRuns and PaintSpellingRuns would
    // answer a refusal with RepaintAll, which finds Running set and would queue finished in the
    // very list that only finished empties.
    if (kind == QLatin1String("verse"))
        PaintVerseRunsOnce(described, true, next);
    else
        PaintSpellingRunsOnce(described, true, next);
}

// --- reports of the page

void TLXDOMMarkup::Listen(const QString &name, const QVariant &argument)
{
    // The caret report is only stored in FCaret. The caret queries and the menu read that copy
    // without asking the page, so they are as current as the last report; RefreshCaret fetches a
    // new one.
    if (name == QLatin1String("markupDirty")) {
        ++FEditsReceived;
        EditMade(argument.toMap());
    } else if (name == QLatin1String("markupCaret"))
        FCaret = argument.toMap();
    else if (name == QLatin1String("markupHover"))
        VerseHintFor(argument);
}

void TLXDOMMarkup::EditMade(const QVariantMap &report)
{
    if (!FServicesSupported)
        return;
    // Edits never stop the editor: their errors stay here.
    RunGuarded("TLXDOMMarkup::EditMade", [&] {
        // The word held back at the last edit is dealt with first; this edit may hold back
        // another.
        UpdateDelayedSpellingMarkup();
        const int verseCount = report.value(QStringLiteral("verseCount")).toInt();
        const int spellCount = report.value(QStringLiteral("spellCount")).toInt();
        if (FMarkVerses) {
            // Once marking was cut off at the limit, runs beyond it have no marks and an edit's
            // report would not bring them. When deletions take the count from 2013 to, say, 1995,
            // the whole document is therefore marked again.
            if (FVerseMarkupCancelled && verseCount < VerseSegmentLimit) {
                FullVersePass({});
            } else {
                // An edit can remove marks along with the text, so the page's count is taken over
                // before the new marks are added to it.
                FVerseSegments = verseCount;
                PaintVerseRuns(report.value(QStringLiteral("verse")).toMap(), false, {});
            }
        }
        // Left alone while the dialog works, since it walks a list of mark ids taken at its start.
        // Its closing full pass catches up with the edits made meanwhile.
        if (FLiveSpell && !FCheckingSpelling && FAddictSpell) {
            if (FLiveSpellingCancelled && spellCount < MisspellingLimit) {
                FullSpellingPass({});
            } else {
                FMisspellingSegments = spellCount;
                // The spelling description is requested after the verse marks have been sent, so
                // that a reference just typed can already appear among its verse spans.
                Send(QStringLiteral("markupSpellDirty"), {},
                     [this](const QVariant &described) { PaintSpellingRuns(described.toMap(), false, {}); });
            }
        }
        if (FWantColorFix)
            FullColorPass({}, false);
    });
}

void TLXDOMMarkup::UpdateDelayedSpellingMarkup()
{
    if (FServicesSupported && FAddictSpell)
        Send(QStringLiteral("markupFlushDelayed"), {},
             [this](const QVariant &count) { FMisspellingSegments = count.toInt(); });
}

void TLXDOMMarkup::UpdateLiveSpellingFull()
{
    FullSpellingPass({});
}

// Shows a preview for the marked reference under the mouse. An empty text with an empty rectangle
// tells the owner to hide the hint, which also happens for text of 1000 characters or more and
// while a mouse button is down.
void TLXDOMMarkup::VerseHintFor(const QVariant &segment)
{
    if (!OnVerseHint)
        return;
    const QVariantMap found = segment.toMap();
    const QString text = found.value(QStringLiteral("text")).toString();
    TLXBibleModule *bible =
        MainFormIntf && MainFormIntf->FrameBible() ? MainFormIntf->FrameBible()->CurrentBible() : ReferenceBible;
    if (!FMarkVerses || text.isEmpty() || text.size() >= 1000 || !bible || !FVerseLinkRegex ||
        QApplication::mouseButtons() != Qt::NoButton) {
        OnVerseHint(QString(), QRect());
        return;
    }
    FVerseLinkRegex->ParseFullAndPartial(text, false, true);
    const TVerseRangeList ranges = FVerseLinkRegex->GetAllParsedVerseRanges();
    // The same parser serves marking, hints and the caret queries, so its results are copied out
    // and then cleared before the next use.
    FVerseLinkRegex->Clear();
    if (ranges.empty()) {
        OnVerseHint(QString(), QRect());
        return;
    }
    // The page reports its own units; the zoom turns them into those of the view, so x 100 at zoom
    // 1.5 becomes 150.
    const double zoom = FDOM ? FDOM->MarkupZoom() : 1.0;
    const QRect area(qRound(found.value(QStringLiteral("x")).toDouble() * zoom),
                     qRound(found.value(QStringLiteral("y")).toDouble() * zoom),
                     qRound(found.value(QStringLiteral("w")).toDouble() * zoom),
                     qRound(found.value(QStringLiteral("h")).toDouble() * zoom));
    const QString heading = ranges.size() == 1 ? QStringLiteral("Reference will be linked.<br>")
                                               : QStringLiteral("References will be linked.<br>");
    OnVerseHint(heading + VerseRangesPreviewHTML(ranges, *bible, QString()), area);
}

// --- the caret

bool TLXDOMMarkup::GetVersesAtCaret(TVerseRangeList &verseRangeList)
{
    // The list is emptied first, so the caller gets an empty list together with false. The text
    // comes from the marked reference at the caret, not from the words around it.
    verseRangeList.clear();
    const QString text = FCaret.value(QStringLiteral("verse")).toMap().value(QStringLiteral("text")).toString();
    if (!FServicesSupported || !FMarkVerses || !FEditorControl || text.isEmpty() || !FVerseLinkRegex)
        return false;
    FVerseLinkRegex->ParseFullAndPartial(text, false, true);
    verseRangeList = FVerseLinkRegex->GetAllParsedVerseRanges();
    FVerseLinkRegex->Clear();
    return !verseRangeList.empty();
}

bool TLXDOMMarkup::GetContextualVersesAtCaret(TVerseRangeList &verseRangeList)
{
    // Works like GetVersesAtCaret but parses the caret's context text, so it can find verses where
    // no mark lies under the caret.
    verseRangeList.clear();
    const QString text = FCaret.value(QStringLiteral("context")).toString();
    if (!FServicesSupported || !FMarkVerses || !FEditorControl || text.isEmpty() || !FVerseLinkRegex)
        return false;
    FVerseLinkRegex->ParseFullAndPartial(text, false, true);
    verseRangeList = FVerseLinkRegex->GetAllParsedVerseRanges();
    FVerseLinkRegex->Clear();
    return !verseRangeList.empty();
}

void TLXDOMMarkup::RefreshCaret(std::function<void()> done)
{
    // With no supported page the completion runs at once on the stored caret. If the page is left
    // before it answers, the completion is not called.
    if (!FDOM || !FServicesSupported) {
        if (done)
            done();
        return;
    }
    Send(QStringLiteral("markupCaretInfo"), {}, [this, done = std::move(done)](const QVariant &report) {
        FCaret = report.toMap();
        if (done)
            done();
    });
}

bool TLXDOMMarkup::GetIsTextToLeftOfCaret() const
{
    return FCaret.value(QStringLiteral("left")).toBool();
}

QPoint TLXDOMMarkup::GetCaretPos() const
{
    // The origin stands for "no caret", so a caller cannot tell it from a caret reported at 0, 0.
    if (!FServicesSupported || !FEditorControl || !FDOM || !FCaret.value(QStringLiteral("caret")).toBool())
        return QPoint(0, 0);
    const double zoom = FDOM->MarkupZoom();
    return QPoint(qRound(FCaret.value(QStringLiteral("x")).toDouble() * zoom),
                  qRound(FCaret.value(QStringLiteral("y")).toDouble() * zoom));
}

// --- the editor's menu

void TLXDOMMarkup::InsertMarkupMenuItems(QMenu *popupMenu)
{
    // Emptied before any early return, so that no suggestion or mark id of an earlier menu
    // remains.
    FSpellMenuChangeSuggestions.clear();
    FSpellMenuMisspelledWord.clear();
    FSpellMenuSegment = 0;
    if (!FServicesSupported || !popupMenu)
        return;
    // Every item goes in before the menu's former first entry, which keeps the new items in the
    // order they are added here. In an empty menu this is null and the items are appended.
    QAction *top = popupMenu->actions().value(0);
    const auto insert = [&](QAction *action) { popupMenu->insertAction(top, action); };
    bool spellingItems = false;
    const QVariantMap spell = FCaret.value(QStringLiteral("spell")).toMap();
    if (FLiveSpell && FAddictSpell && !spell.isEmpty()) {
        FSpellMenuMisspelledWord = spell.value(QStringLiteral("text")).toString();
        FSpellMenuSegment = spell.value(QStringLiteral("id")).toInt();
        FSpellMenuChangeSuggestions = FAddictSpell->Suggest(FSpellMenuMisspelledWord);
        const int shown = std::min<int>(5, static_cast<int>(FSpellMenuChangeSuggestions.size()));
        for (int i = 0; i < shown; ++i) {
            auto *item = new QAction(FSpellMenuChangeSuggestions[i], popupMenu);
            const QString replacement = FSpellMenuChangeSuggestions[i];
            // The lambda takes copies of the id and the word, because the members may already
            // belong to another menu by the time it runs. The action is the connection's context,
            // so the connection ends with the menu.
            const int segment = FSpellMenuSegment;
            QObject::connect(item, &QAction::triggered, item, [this, replacement, segment] {
                Send(QStringLiteral("markupReplace"),
                     {{QStringLiteral("kind"), QStringLiteral("spell")},
                      {QStringLiteral("id"), segment},
                      {QStringLiteral("text"), replacement}},
                     [](const QVariant &replaced) {
                         if (!replaced.toBool())
                             QApplication::beep();
                     });
            });
            insert(item);
        }
        if (shown == 0) {
            auto *none = new QAction(QStringLiteral("No suggestions"), popupMenu);
            none->setEnabled(false);
            insert(none);
        }
        auto *separator = new QAction(popupMenu);
        separator->setSeparator(true);
        insert(separator);
        const QString word = FSpellMenuMisspelledWord;
        auto *ignore = new QAction(QStringLiteral("Ignore All"), popupMenu);
        QObject::connect(ignore, &QAction::triggered, ignore, [this, word] {
            // A full pass is needed because the word may be marked in many places, not only at the
            // caret.
            if (FAddictSpell && FAddictSpell->IgnoreAll(word))
                UpdateLiveSpellingFull();
            else
                QApplication::beep();
        });
        insert(ignore);
        auto *add = new QAction(QStringLiteral("Add to Dictonary"), popupMenu);
        add->setEnabled(FAddictSpell->HasCustomDictionary());
        QObject::connect(add, &QAction::triggered, add, [this, word] {
            if (FAddictSpell && FAddictSpell->AddToDictionary(word))
                UpdateLiveSpellingFull();
            else
                QApplication::beep();
        });
        insert(add);
        spellingItems = true;
    }
    TVerseRangeList ranges;
    if (FMarkVerses && GetVersesAtCaret(ranges)) {
        if (spellingItems) {
            auto *separator = new QAction(popupMenu);
            separator->setSeparator(true);
            insert(separator);
        }
        auto *references = new QMenu(QStringLiteral("References"), popupMenu);
        // Without a main form the submenu is shown but stays empty.
        if (MainFormIntf)
            MainFormIntf->CreatePopupVerseMenuItemsSubmenu(references, ranges, QStringLiteral("References"));
        insert(references->menuAction());
        const QVariantMap verse = FCaret.value(QStringLiteral("verse")).toMap();
        const int segment = verse.value(QStringLiteral("id")).toInt();
        const QString text = IgnoredReferenceText(verse.value(QStringLiteral("text")).toString());
        auto *ignoreReference = new QAction(QStringLiteral("Ignore Reference"), popupMenu);
        QObject::connect(ignoreReference, &QAction::triggered, ignoreReference, [this, segment, text] {
            Send(QStringLiteral("markupReplace"), {{QStringLiteral("kind"), QStringLiteral("verse")},
                                                   {QStringLiteral("id"), segment},
                                                   {QStringLiteral("text"), text}});
        });
        insert(ignoreReference);
    }
}

// --- the spelling dialog

void TLXDOMMarkup::CheckSpellingDialog()
{
    // Only one check runs at a time; a second request is ignored until the first has cleared
    // FCheckingSpelling.
    if (!FAddictSpell || !FServicesSupported || FCheckingSpelling)
        return;
    FCheckingSpelling = true;
    FStopSpelling = false;
    // The number identifies this check. StopSpellingDialog raises it while the dialog is still
    // being prepared, and every later step compares its copy and gives up.
    const int run = ++FSpellingRun;
    // A check stopped before its dialog came up ends at once; the page's replies for it are then ignored.
    const auto stopped = [this, run] { return run != FSpellingRun; };
    Send(QStringLiteral("markupClear"), {{QStringLiteral("kind"), QStringLiteral("spell")}});
    Send(QStringLiteral("markupRuns"), {{QStringLiteral("kind"), QStringLiteral("spell")}},
         [this, stopped](const QVariant &described) {
             if (stopped())
                 return;
             // Every misspelling is marked (none delayed), then the dialog walks the marks in order.
             QVariantMap all = described.toMap();
             all.remove(QStringLiteral("caret"));
             PaintSpellingRuns(all, true, [this, stopped] {
                 if (stopped())
                     return;
                 Send(QStringLiteral("markupSegments"), {{QStringLiteral("kind"), QStringLiteral("spell")}},
                      [this, stopped](const QVariant &segments) {
                          // The dialog runs after the page's call has returned, never inside it.
                          const std::weak_ptr<bool> alive = FAlive;
                          QMetaObject::invokeMethod(
                              qApp,
                              [this, alive, stopped, segments] {
                                  if (!alive.lock() || stopped())
                                      return;
                                  RunSpellingDialog(segments.toList());
                              },
                              Qt::QueuedConnection);
                      });
             });
         });
}

void TLXDOMMarkup::RaiseSpellingDialog()
{
    if (!FSpellingDialog)
        return;
    FSpellingDialog->raise();
    FSpellingDialog->activateWindow();
    FSpellingDialog->setFocus();
}

void TLXDOMMarkup::StopSpellingDialog()
{
    if (!FCheckingSpelling)
        return;
    FStopSpelling = true;
    // With a dialog up, rejecting it only makes Ask return; RunSpellingDialog then leaves its loop
    // and resets the flags itself. FCheckingSpelling therefore stays set until that has happened.
    if (auto *dialog = qobject_cast<QDialog *>(FSpellingDialog.data())) {
        dialog->reject();
        return;
    }
    // The check was still preparing its dialog: it ends here, whatever the page still answers.
    ++FSpellingRun;
    FCheckingSpelling = false;
    FStopSpelling = false;
}

void TLXDOMMarkup::RunSpellingDialog(const QVariantList &segments)
{
    // FLife and not FAlive: when only the page changes, this method must still run to its end to
    // reset the flags, and give up only if the object itself is gone.
    const std::weak_ptr<bool> alive = FLife;
    // On the heap: the control that owns it may go while the dialog waits for the user.
    QPointer<TLXSpellingDialog> dialog = new TLXSpellingDialog(FEditorControl);
    FSpellingDialog = dialog.data();
    // Deletes through the QPointer, which is null if the parent control has already destroyed the
    // dialog, so the dialog is freed once on every way out.
    const auto freeDialog = qScopeGuard([dialog] { delete dialog.data(); });
    for (const QVariant &entry : segments) {
        if (FStopSpelling || !dialog)
            break;
        const QVariantMap segment = entry.toMap();
        const QString word = segment.value(QStringLiteral("text")).toString();
        // Checked again because an Ignore All or Add to Dictionary chosen earlier in this loop
        // also settles later marks of the same word.
        if (FAddictSpell->Check(word))
            continue;
        Send(QStringLiteral("markupSelect"), {{QStringLiteral("kind"), QStringLiteral("spell")},
                                              {QStringLiteral("id"), segment.value(QStringLiteral("id"))}});
        const TLXSpellingDialog::TChoice choice = dialog->Ask(word, FAddictSpell->Suggest(word));
        // Ask waits for the user while events go on, so the object may have been destroyed. The
        // token is tested first, and no member is read once it has expired.
        if (!alive.lock() || FDestroying)
            return;
        if (choice.Action == TLXSpellingDialog::Cancel || FStopSpelling || !dialog)
            break;
        if (choice.Action == TLXSpellingDialog::Change)
            Send(QStringLiteral("markupReplace"), {{QStringLiteral("kind"), QStringLiteral("spell")},
                                                   {QStringLiteral("id"), segment.value(QStringLiteral("id"))},
                                                   {QStringLiteral("text"), choice.Replacement}});
        else if (choice.Action == TLXSpellingDialog::IgnoreAll)
            FAddictSpell->IgnoreAll(word);
        else if (choice.Action == TLXSpellingDialog::AddToDictionary && !FAddictSpell->AddToDictionary(word))
            QApplication::beep();
    }
    // Reset before the closing pass, so that edits are spell-marked again. That pass also replaces
    // the dialog's marks: it removes them all if live spelling is off, and otherwise spares the
    // word at the caret again.
    FCheckingSpelling = false;
    FStopSpelling = false;
    FSpellingDialog = nullptr;
    if (!FDestroying)
        UpdateLiveSpellingFull();
}
