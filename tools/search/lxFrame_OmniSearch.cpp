// The omni search box: the list's default part, running rows, Enter, drops, the focus fade and the tooltip.
#include "tools/search/lxFrame_OmniSearch.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/search/LX5BibleSuggestions.h"
#include "engine/text/LXParseWords.h"
#include "platform/SysUtils.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "tools/search/lxDlg_SuggestWordSearch.h"
#include "tools/search/lxOmniSearchThreads.h"
#include "tools/search/lxSearchSupport.h"
#include "uikit/lxForm_ProgressStayOnTop.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovVirtualComboEdit.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolTip>

// Turns what is typed, dropped or chosen in the box into a call on MainFormIntf or one of the
// optional tools. Typing reaches vcEditChange, which remembers the text and has RefreshList
// rebuild the default rows, start the background work and ask for the drop-down. Enter comes in
// through vcEditItemSelect and goes to ExecuteListItem for a chosen row or to ProcessDefault for
// plain text. Text the code writes itself goes through SetBoxText, whose FIgnoreChange flag keeps
// it from counting as typing. Gaining focus enables Escape and hides the tooltip; losing it ends
// the suggestion searches and brings the tooltip back.
const QString TFrameOmniSearch::HintText = QStringLiteral(
    "<b>Enter a verse reference or search here.</b>\rSet keyboard focus with F6 or Alt+G.\r<br>Alt+Up/Down "
    "Decrements/Increments active verse.\r<br>For advanced Bible search options, click the Search Bible "
    "icon or press F2.");

namespace {

// The hint as a tooltip shows it: every carriage return a line break, once.
QString OmniToolTipHtml()
{
    QString html = TFrameOmniSearch::HintText;
    // The pair must go first: if the lone carriage returns were replaced before it, each "\r<br>"
    // would turn into two line breaks.
    html.replace(QStringLiteral("\r<br>"), QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    return html;
}

} // namespace

// The throttle's callback only asks for the drop-down; the rows must already be in the three list
// parts by then. The frame is the parent of the timers, the action and the progress window, so Qt
// deletes them with it.
TFrameOmniSearch::TFrameOmniSearch(QWidget *owner)
    : TovDPIAwareFrame_Base(owner), vcEdit(new TovVirtualComboEdit(this)), ActionESC(new QAction(this)),
      Timer1(new QTimer(this)), TimerShowProgress(new QTimer(this)), TimerAnimateFocus(new QTimer(this)),
      TimerInvalidate(new TLeadingEdgeThrottle(
          25, [this] { RequestDropDown(); }, this)),
      FRecognizers(ReferenceBible), FProgressForm(new TFormProgressBar(this))
{
    setObjectName(QStringLiteral("FrameOmniSearch"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vcEdit);
    vcEdit->setObjectName(QStringLiteral("vcEdit"));
    vcEdit->SetMode(mVirtualOnDemand);
    vcEdit->setMaxLength(MaxTextLength);
    vcEdit->setPlaceholderText(QStringLiteral("Go to Verse or Search"));
    vcEdit->AnimateDropDown = false;
    vcEdit->OnCustomDrawItem = [this](QPainter &canvas, const QRect &rect, TovOwnerDrawState state, int index) {
        vcEditCustomDrawItem(canvas, rect, int(state), index);
    };
    // Focus changes, mouse releases and Escape have no signal connected here; eventFilter picks
    // them up from the box.
    vcEdit->installEventFilter(this);
    connect(vcEdit, &TovVirtualComboEdit::Change, this, &TFrameOmniSearch::vcEditChange);
    connect(vcEdit, &TovVirtualComboEdit::ItemSelect, this, [this](int index) { vcEditItemSelect(index); });
    connect(vcEdit, &TovVirtualComboEdit::ItemCursorHilightChange, this,
            &TFrameOmniSearch::vcEditItemCursorHilightChange);
    connect(vcEdit, &TovVirtualComboEdit::CancelingDropDown, this, &TFrameOmniSearch::vcEditCancelingDropDown);
    connect(vcEdit, &TovVirtualComboEdit::DemandButtonClicked, this, &TFrameOmniSearch::RequestDropDown);
    connect(vcEdit, &TovVirtualComboEdit::DemandRequestDropDown, this, &TFrameOmniSearch::RequestDropDown);

    ActionESC->setObjectName(QStringLiteral("ActionESC"));
    ActionESC->setShortcut(QKeySequence(Qt::Key_Escape));
    ActionESC->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Enabled only between vcEditEnter and vcEditExit, so Escape is left to others while the box
    // is not in use.
    ActionESC->setEnabled(false);
    addAction(ActionESC);
    connect(ActionESC, &QAction::triggered, this, &TFrameOmniSearch::ActionESCExecute);

    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TFrameOmniSearch::RestoreToolTip);
    TimerShowProgress->setSingleShot(true);
    TimerShowProgress->setInterval(500);
    connect(TimerShowProgress, &QTimer::timeout, this, &TFrameOmniSearch::TimerShowProgressTimer);
    TimerAnimateFocus->setInterval(15);
    connect(TimerAnimateFocus, &QTimer::timeout, this, &TFrameOmniSearch::TimerAnimateFocusTimer);

    FProgressForm->setObjectName(QStringLiteral("OmniSearchProgress"));
    // A window of the tooltip kind is never activated on any platform, so typing goes on in the box.
    FProgressForm->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                  Qt::WindowDoesNotAcceptFocus);
    FProgressForm->setAttribute(Qt::WA_ShowWithoutActivating);
    FProgressForm->hide();
    StartThread = [](TThread *thread) { thread->Start(); };
    setToolTip(OmniToolTipHtml());
    vcEdit->setToolTip(OmniToolTipHtml());
    UpdateColors();
}

// The background work is ended here, while the lists and fields its end handlers would use still
// exist.
TFrameOmniSearch::~TFrameOmniSearch()
{
    FCurrentBibleSearchSuggestions.clear();
    FCurrentModuleSuggestions.clear();
    TerminateModuleFilter();
    TerminateSuggestionSearches();
    TerminateWordSuggestions();
    TerminateDefaultSearch();
}

// --- the list

int TFrameOmniSearch::RowCount() const
{
    return int(FDefaultActions.size() + FCurrentBibleSearchSuggestions.size() + FCurrentModuleSuggestions.size());
}

const TOmniSearchListItem *TFrameOmniSearch::Row(int index) const
{
    return const_cast<TFrameOmniSearch *>(this)->MutableRow(index);
}

// Finds a row by walking the three parts in display order and taking the size of each passed part
// off the index. With 3 default rows, 2 suggestions and 4 modules, index 4 becomes 1 in the
// suggestions, the second of them, and index 9 gives null. The pointer goes stale as soon as a
// part is rebuilt or cleared, so don't keep it.
TOmniSearchListItem *TFrameOmniSearch::MutableRow(int index)
{
    if (index < 0)
        return nullptr;
    for (TOmniSearchListItemArray *part :
         {&FDefaultActions, &FCurrentBibleSearchSuggestions, &FCurrentModuleSuggestions}) {
        if (index < int(part->size()))
            return &(*part)[size_t(index)];
        index -= int(part->size());
    }
    return nullptr;
}

TOmniRowDisplay TFrameOmniSearch::RowDisplay(int index) const
{
    const TOmniSearchListItem *item = Row(index);
    if (!item)
        return {};
    // The last typed text is used, not the box text, because highlighting a suggestion writes that
    // suggestion into the box.
    return OmniRowDisplay(*item, FLastEnteredText, ReferenceBible, CurrentBible());
}

// The Bible of the active panel, or ReferenceBible when there is no main form, no panel or no
// Bible in it. The result can still be null, so callers that need a Bible must check.
TLXBibleModule *TFrameOmniSearch::CurrentBible() const
{
    ILXBibleViewer *panel = MainFormIntf ? MainFormIntf->FrameBible() : nullptr;
    TLXBibleModule *bible = panel ? panel->CurrentBible() : nullptr;
    return bible ? bible : ReferenceBible;
}

int TFrameOmniSearch::CurrentVerse() const
{
    ILXBibleViewer *panel = MainFormIntf ? MainFormIntf->FrameBible() : nullptr;
    // A panel without a positive verse number counts as standing on verse 1, so the parsers always
    // have a verse to start from.
    return panel && panel->Verse() > 0 ? panel->Verse() : 1;
}

// Decides which tool rows are offered. A new row that depends on an entry in Tools needs a case
// here, as the default answer is yes.
bool TFrameOmniSearch::RowAvailable(TOmniSearchListAction kind) const
{
    switch (kind) {
    case osliTVG:
        return bool(Tools.InitTopicGuide);
    case osliWordTree:
        return bool(Tools.ShowWordTree);
    case osliRelatedVerseSearch:
        return bool(Tools.ShowRelatedVerseSearch);
    case osliPassageAnalysis:
        return bool(Tools.ShowPassageStats);
    case osliBibleWordCloud:
        return bool(Tools.ShowPassageCloud);
    default:
        return true;
    }
}

// Rebuilds everything for the present box text. The progress timer is restarted on each call, so
// its window can come up only after 500 ms without another refresh.
void TFrameOmniSearch::RefreshList()
{
    const QString text = vcEdit->text();
    BuildDefaultActions(text);
    StartSuggestionThreads(text);
    TimerShowProgress->start();
    if (!Trim(text).isEmpty()) {
        TimerInvalidate->Request();
        return;
    }
    // BuildDefaultActions has already asked for the drop-down, so with a blank text that request
    // has to be withdrawn before the list is closed, or it could open again with nothing typed.
    TimerInvalidate->Cancel();
    vcEdit->CloseDropDown();
    FCurrentBibleSearchSuggestions.clear();
    FCurrentModuleSuggestions.clear();
}

// Makes the first part of the list. The last finished default search is handed in with its
// request, so that its hits can be used for a row instead of searching again.
void TFrameOmniSearch::BuildDefaultActions(const QString &text)
{
    FRecognizers.Reset(ReferenceBible);
    TOmniDefaultInputs inputs;
    inputs.CurrentBible = CurrentBible();
    inputs.CurrentVerse = CurrentVerse();
    inputs.LastDefSearch = FLastDefBibleSearchData;
    inputs.LastDefResults = FLastDefBibleSearchResults;
    inputs.RowAvailable = [this](TOmniSearchListAction kind) { return RowAvailable(kind); };
    inputs.IsLink = [](const QString &candidate) { return IsLink(candidate); };
    FDefaultActions = ::BuildDefaultActions(text, FRecognizers, inputs);
    for (TOmniSearchListItem &row : FDefaultActions) {
        // Only a row that has a request but no hits yet needs a background search; one that
        // already carries hits is ready to open.
        if (row.ListAction == osliDefBibleSearch && row.BibleSearchResults.empty() && row.BibleSearchData)
            StartDefaultSearch(row);
    }
    TimerInvalidate->Request();
}

// While the flag is set vcEditChange returns at once, so FLastEnteredText and the list stay as
// they were. Callers that want the text to count as typed use TreatAsTyped. With selectAll false
// the caret is put after the last character.
void TFrameOmniSearch::SetBoxText(const QString &text, bool selectAll)
{
    // Written as the box's own text: the highlighted row stays and no change is reported.
    FIgnoreChange = true;
    vcEdit->SetEditText(text);
    FIgnoreChange = false;
    if (!selectAll)
        vcEdit->setCursorPosition(int(vcEdit->text().size()));
}

void TFrameOmniSearch::TreatAsTyped(const QString &text)
{
    SetBoxText(text, false);
    // SetBoxText hides the change from vcEditChange, so the steps of typing are done by hand here.
    // The text is read back from the box so that the remembered text is what the box really holds.
    FLastEnteredText = vcEdit->text();
    SuppressToolTip();
    RefreshList();
}

QString TFrameOmniSearch::ReadableRef(const TVerseRangeList &vrl) const
{
    if (!ReferenceBible)
        return QString();
    return ReferenceBible->ReadableVerseRefs(vrl, false, true, true, DefaultOmitSingleBookChapterNumber);
}

// --- running rows

void TFrameOmniSearch::ExecuteListItem(int index)
{
    const TOmniSearchListItem *found = Row(index);
    if (!found)
        return;
    // The row is copied: running it may rebuild the list.
    const TOmniSearchListItem item = *found;
    // Stays empty for rows that have no text of their own to show; the box then keeps what it has.
    QString produced;
    switch (item.ListAction) {
    case osliURL:
        MainFormIntf->LoadResourceLink(item.TextData, false, true, nullptr);
        break;
    case osliGoToVerse:
        // A valid row must hold at least one range, since the first one is read without a check.
        if (item.Valid) {
            TVerseRangeList vrl = item.VRL;
            MainFormIntf->DoGoToVerseActions(vrl, vrl.front().First);
            MainFormIntf->FocusBibleOnIdle();
            produced = ReadableRef(item.VRL);
        } else {
            ShowSearchMessage(window(), NotAVerseReferenceMessage(item.TextData));
        }
        break;
    case osliTVG:
        if (Tools.InitTopicGuide)
            Tools.InitTopicGuide(item.TextData);
        break;
    case osliDefBibleSearch:
        // Hits that the background search has already found open at once. If Enter comes before it
        // is done, or it found nothing, the search runs now and may offer suggestions.
        if (!item.BibleSearchResults.empty() && item.BibleSearchData)
            LoadSearchResults(*item.BibleSearchData, item.BibleSearchResults);
        else
            RunDefaultSearchNow(item.TextData, false);
        break;
    case osliVerseList:
        MainFormIntf->LoadVerseList(VerseRangeListToVerseList(item.VRL), QStringLiteral("User Verses"),
                                    QStringLiteral("Verses entered by user"), CurrentBible());
        break;
    case osliRelatedVerseSearch:
        if (Tools.ShowRelatedVerseSearch)
            Tools.ShowRelatedVerseSearch(CurrentBible(), item.VRL);
        break;
    case osliPassageAnalysis:
        if (Tools.ShowPassageStats)
            Tools.ShowPassageStats(CurrentBible(), item.VRL);
        break;
    case osliBibleWordCloud:
        if (Tools.ShowPassageCloud)
            Tools.ShowPassageCloud(CurrentBible(), item.VRL);
        break;
    case osliModule:
        // A module closed or renamed since the list was made is left alone.
        if (IsOpenModule(item.Module))
            MainFormIntf->ShowModule(item.Module);
        break;
    case osliBibleSearchSuggestion:
    case osliBibleSearchWordForms:
        if (!item.BibleSearchResults.empty() && item.BibleSearchData) {
            // The box shows the text without its trailing modifier, while the request that is
            // opened keeps the full text.
            SetBoxText(StripTrailingModifier(item.BibleSearchData->Text), true);
            LoadSearchResults(*item.BibleSearchData, item.BibleSearchResults);
        } else {
            RunSuggestionSearchNow(item);
        }
        break;
    case osliWordTree:
        if (!Tools.ShowWordTree)
            break;
        if (item.VRL.empty())
            Tools.ShowWordTree(item.TextData, CurrentBible(), {});
        else
            Tools.ShowWordTree(QString(), CurrentBible(), item.VRL);
        break;
    case osliCloneBible: {
        ILXBibleViewer *panel = MainFormIntf->FrameBible();
        ILXViewer *clone = panel ? MainFormIntf->SpawnClonePanel(panel, false, false) : nullptr;
        // The cast gives null both when no clone was made and when the clone is not a Bible panel,
        // so one test covers both.
        if (auto *bibleClone = dynamic_cast<ILXBibleViewer *>(clone))
            bibleClone->SetVerse(item.VRL.front().First, true, true);
        break;
    }
    default:
        produced = QStringLiteral("[error]");
        break;
    }
    if (!produced.isEmpty())
        SetBoxText(produced, true);
    vcEdit->selectAll();
}

void TFrameOmniSearch::LoadSearchResults(const TLXBibleSearchDataStruct &request, const TVerseList &hits)
{
    // The setting is only ever switched on here; a later search without footnotes leaves it on.
    if (request.Options.Contains(bsoIncludeFootnotes))
        VerseListViewProperties.ShowFootnotes = true;
    TLXBibleSearchDataStruct searchData = request;
    // A result counted while the user typed reported nothing it could not read: the user hears of it now that it opens
    // (a report already shown is not repeated), and a search run again from the list reports.
    ReportSearchTakenOver(searchData);
    const QString module = request.Bible ? request.Bible->ShortTitle() : QString();
    MainFormIntf->LoadBibleSearchVerseList(hits, request.Text, module, QStringLiteral("Search"), searchData);
    MainFormIntf->AddBibleSearchToMRU(request.Text);
}

// Searches in the foreground and, when nothing is found, offers similar texts once. The Bible is
// fixed at the start, so a retry searches the same one even if the panel changes while a dialog is
// open.
void TFrameOmniSearch::RunDefaultSearchNow(const QString &text, bool totalSilent)
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    TLXBibleSearchDataStruct request;
    request.Evaluate = true;
    request.Text = text;
    request.Bible = bible;
    bool suggested = false;
    while (true) {
        TVerseList hits;
        if (!RunBibleSearchReporting(window(), request, hits))
            return;
        if (!hits.empty()) {
            LoadSearchResults(request, hits);
            return;
        }
        if (totalSilent)
            return;
        TLXSuggestionListPtr suggestions;
        SearchSuggestions(*bible, request.Text, suggestions, 0, 15, true, {});
        // The flag limits the loop to two searches: if the chosen suggestion finds nothing either,
        // the no-hits message follows instead of a second list of suggestions.
        if (!suggested && suggestions && !suggestions->empty()) {
            suggested = true;
            QStringList texts;
            for (const TLXSuggestionItem &suggestion : *suggestions)
                texts << suggestion.Text;
            const QString chosen = ShowSearchSuggestions(window(), texts, request, false);
            if (chosen.isEmpty())
                return;
            request.Text = chosen;
            SetBoxText(chosen, true);
            continue;
        }
        // The user may type on after Enter: the answer of the search takes no key in its first moment.
        ShowUnaskedSearchMessage(window(), QStringLiteral("Sorry, no matching verses found (") + bible->ShortTitle() +
                                               QStringLiteral(").\nYou can perform a more advanced search with F2 (or "
                                                              "the Search Bible function on the Search menu)."));
        return;
    }
}

// Builds a new request from the row's text and Bible only, leaving the other fields at their
// defaults. No hits gives just a beep, without the suggestions of RunDefaultSearchNow.
void TFrameOmniSearch::RunSuggestionSearchNow(const TOmniSearchListItem &item)
{
    if (!item.BibleSearchData || !item.BibleSearchData->Bible)
        return;
    SetBoxText(StripTrailingModifier(item.BibleSearchData->Text), true);
    TLXBibleSearchDataStruct request;
    request.Text = item.BibleSearchData->Text;
    request.Bible = item.BibleSearchData->Bible;
    TVerseList hits;
    if (!RunBibleSearchReporting(window(), request, hits))
        return;
    if (hits.empty())
        QApplication::beep();
    else
        LoadSearchResults(request, hits);
}

// The order decides the meaning of a text: a link first, then a verse reference, then the hits of
// the last background search, and a new search only when none of these fits.
void TFrameOmniSearch::ProcessDefault(const QString &searchText, bool totalSilent)
{
    const QString trimmed = Trim(searchText);
    TVerseRangeList vrl;
    bool highConfidence = false;
    FRecognizers.Reset(ReferenceBible);
    if (IsLink(searchText)) {
        // Text with search operators is not tried as a reference, and a reading without high
        // confidence falls through to the search.
        MainFormIntf->LoadResourceLink(searchText, false, true, nullptr);
    } else if (!ContainsSearchOperators(searchText) &&
               FRecognizers.ParseVerseEntry(searchText, CurrentVerse(), vrl, highConfidence) && highConfidence) {
        // Only the first range is opened: an entry read as three ranges goes to the first, and the
        // box then shows that one alone.
        TVerseRangeList first = {vrl.front()};
        MainFormIntf->DoGoToVerseActions(first, first.front().First);
        MainFormIntf->FocusBibleOnIdle();
        SetBoxText(ReadableRef(first), true);
    } else if (!FLastDefBibleSearchResults.empty() && FLastDefBibleSearchData &&
               FLastDefBibleSearchData->Text == trimmed && FLastDefBibleSearchData->Bible == CurrentBible()) {
        LoadSearchResults(*FLastDefBibleSearchData, FLastDefBibleSearchResults);
    } else {
        RunDefaultSearchNow(searchText, totalSilent);
    }
    vcEdit->selectAll();
}

// Tries a short drop as search words first and reads it as verse references only when the search
// has no hits.
void TFrameOmniSearch::HandleDropText(const QString &dropText)
{
    const QString text = dropText.left(MaxDropTextLength);
    // A text of 200 characters still fits the box and is searched; one of 201 is only scanned for
    // references.
    if (text.size() > MaxTextLength) {
        HandleLongDrop(text);
        return;
    }
    const QString trimmed = Trim(text);
    if (trimmed.size() <= 1) {
        QApplication::beep();
        return;
    }
    TLXBibleModule *bible = CurrentBible();
    if (bible) {
        TLXBibleSearchDataStruct request;
        request.Text = trimmed;
        request.Bible = bible;
        TVerseList hits;
        // A search that could not be carried out ends the drop here; the text is not tried as
        // references after it.
        if (!RunBibleSearchReporting(window(), request, hits))
            return;
        if (!hits.empty()) {
            LoadSearchResults(request, hits);
            TreatAsTyped(text);
            return;
        }
    }
    if (!ReferenceBible) {
        QApplication::beep();
        return;
    }
    // A recognizer of its own: the box's keeps serving the list meanwhile.
    TOmniVerseRecognizers recognizers(ReferenceBible);
    const TVerseRangeList ranges = recognizers.ParseLoose(trimmed);
    // The parser belongs to the local recognizers and must not be used after they are gone.
    TVerseLinkRegex &parser = recognizers.LooseParser();
    if (ranges.empty()) {
        QApplication::beep();
        return;
    }
    // One reference close to the start is taken as a place to go to: a single node with StartPos 9
    // moves the Bible there. With StartPos 10, or with several ranges or nodes, the verses open as
    // a list.
    if (ranges.size() == 1 && parser.ParseNodeCount() == 1 && parser.GetParseNode(0).StartPos < 10) {
        TVerseRangeList vrl = ranges;
        MainFormIntf->DoGoToVerseActions(vrl, vrl.front().First);
        TreatAsTyped(ReadableRef(ranges));
        return;
    }
    MainFormIntf->LoadVerseList(parser.GetParsedVerseList(), QStringLiteral("User Verses"),
                                QStringLiteral("Verse references from dropped text"), bible);
    TreatAsTyped(ReadableRef(ranges));
}

// Scans a text too long for the box. The box's own recognizers are used, and each path clears the
// parser after the scan so that it does not hold on to a text of up to 100000 characters.
void TFrameOmniSearch::HandleLongDrop(const QString &dropText)
{
    if (!ReferenceBible)
        return;
    FRecognizers.Reset(ReferenceBible);
    const TVerseRangeList ranges = FRecognizers.ParseLoose(dropText);
    TVerseLinkRegex &parser = FRecognizers.LooseParser();
    if (ranges.empty()) {
        parser.Clear();
        QApplication::beep();
        return;
    }
    // The verses must be taken out before Clear empties the parser they come from.
    const TVerseList verses = parser.GetParsedVerseList();
    parser.Clear();
    MainFormIntf->LoadVerseList(verses, QStringLiteral("User Verses"),
                                QStringLiteral("Verse references from dropped text"), CurrentBible());
    TreatAsTyped(ReadableRef(ranges));
}

void TFrameOmniSearch::UpdateText(const QString &newText)
{
    if (vcEdit->hasFocus())
        return;
    SetBoxText(newText, true);
}

void TFrameOmniSearch::DoFocus(bool animate, const QString &setText)
{
    if (!isVisible() || !vcEdit->isEnabled() || vcEdit->focusPolicy() == Qt::NoFocus)
        return;
    // Taking the focus runs vcEditEnter, which remembers the old box text. That is why setText is
    // written and remembered only after this call.
    TrySetFocus(vcEdit);
    SuppressToolTip();
    if (!setText.isEmpty()) {
        SetBoxText(setText, false);
        FLastEnteredText = vcEdit->text();
    } else {
        vcEdit->selectAll();
    }
    RefreshList();
    if (animate)
        StartFocusFade();
}

void TFrameOmniSearch::SetPaintBoxForHint(QWidget *paintBox)
{
    FPaintBoxForHint = paintBox;
    // The icon may be set while the tooltip is suppressed; it then starts without one and gets it
    // from RestoreToolTip.
    if (paintBox)
        paintBox->setToolTip(FToolTipSuppressed ? QString() : OmniToolTipHtml());
}

// --- box events

bool TFrameOmniSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vcEdit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            vcEditEnter();
            break;
        case QEvent::FocusOut:
            // A popup takes the focus only for a while. Treating that as leaving the box would end
            // the searches and hide the progress window while the user is still working in it.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                vcEditExit();
            break;
        case QEvent::MouseButtonRelease:
            // A click into the box rebuilds the list, so the drop-down comes up for the text
            // already there without any typing.
            RefreshList();
            break;
        case QEvent::KeyPress:
            // The edit keeps Escape from every shortcut; the action runs here instead.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && ActionESC->isEnabled()) {
                ActionESC->trigger();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}

// A change without focus is remembered but neither starts searches nor opens the list.
void TFrameOmniSearch::vcEditChange()
{
    if (FIgnoreChange)
        return;
    FLastEnteredText = vcEdit->text();
    if (!vcEdit->hasFocus())
        return;
    SuppressToolTip();
    RefreshList();
}

// Suggestions and modules from an earlier visit are dropped, as they may not fit the present text.
// The default rows stay until the next RefreshList.
void TFrameOmniSearch::vcEditEnter()
{
    FCurrentBibleSearchSuggestions.clear();
    FCurrentModuleSuggestions.clear();
    FLastEnteredText = vcEdit->text();
    SuppressToolTip();
    ActionESC->setEnabled(true);
}

void TFrameOmniSearch::vcEditExit()
{
    ActionESC->setEnabled(false);
    RestoreToolTip();
    TerminateSuggestionSearches();
    TerminateModuleFilter();
    // Stopped as well as hiding the window, because a timer still running would show it up to 500
    // ms after the box was left.
    TimerShowProgress->stop();
    FProgressForm->hide();
}

void TFrameOmniSearch::ActionESCExecute()
{
    // Losing the focus leads through eventFilter to vcEditExit, which does the tidying up and
    // disables this action again.
    vcEdit->clearFocus();
}

// A drop-down request still waiting would reopen the list the user has just closed, so it is
// cancelled.
void TFrameOmniSearch::vcEditCancelingDropDown()
{
    TimerInvalidate->Cancel();
    TimerShowProgress->stop();
    FProgressForm->hide();
}

// A negative index means that no row was chosen, and the box text itself is used. The waiting
// request is cancelled first so that the list does not open again over the result.
void TFrameOmniSearch::vcEditItemSelect(int itemIndex)
{
    TimerInvalidate->Cancel();
    vcEdit->CloseDropDown();
    if (itemIndex >= 0) {
        ExecuteListItem(itemIndex);
        return;
    }
    const QString text = vcEdit->text();
    if (Trim(text).isEmpty())
        QApplication::beep();
    else
        ProcessDefault(text, false);
}

// Previews a highlighted suggestion in the box. On other rows, or with none highlighted, the last
// typed text comes back; it is still known because SetBoxText does not change it.
void TFrameOmniSearch::vcEditItemCursorHilightChange()
{
    const TOmniSearchListItem *item = Row(vcEdit->DroppedActiveItemIndex());
    QString text = FLastEnteredText;
    if (item && item->ListAction == osliBibleSearchSuggestion) {
        text = item->TextData;
        // Without the closing quote the caret stays inside the phrase: "in the beginning" is shown
        // as "in the beginning with only its opening quote, and typing adds to the phrase.
        if (text.endsWith(u'"'))
            text.chop(1);
    }
    SetBoxText(text, false);
}

void TFrameOmniSearch::SuppressToolTip()
{
    // Starting a running timer sets it back, so the tooltip returns 2 s after the last call, not
    // the first.
    Timer1->start();
    FToolTipSuppressed = true;
    setToolTip(QString());
    vcEdit->setToolTip(QString());
    if (FPaintBoxForHint)
        FPaintBoxForHint->setToolTip(QString());
    // Emptying the texts only prevents new tooltips; one already on screen has to be hidden as
    // well.
    QToolTip::hideText();
}

void TFrameOmniSearch::RestoreToolTip()
{
    // Leaving the box calls this directly, before the 2 s are over, so the waiting timer has to be
    // stopped.
    Timer1->stop();
    FToolTipSuppressed = false;
    setToolTip(OmniToolTipHtml());
    vcEdit->setToolTip(OmniToolTipHtml());
    if (FPaintBoxForHint)
        FPaintBoxForHint->setToolTip(OmniToolTipHtml());
}

// --- colours and the focus fade

void TFrameOmniSearch::UpdateColors()
{
    // The colours come from the application's palette because the box's own Base colour is
    // overwritten here and by the fade.
    FMainColor = CurrentColorStyle == cpsDark ? QColor(Qt::black) : QApplication::palette().color(QPalette::Base);
    FFocusAnimateColor = QApplication::palette().color(QPalette::Highlight);
    // During a fade the box is left to the timer, which reads both colours at every frame and so
    // picks up the new ones.
    if (!TimerAnimateFocus->isActive()) {
        QPalette palette = vcEdit->palette();
        palette.setColor(QPalette::Base, FMainColor);
        vcEdit->setPalette(palette);
    }
}

void TFrameOmniSearch::StartFocusFade()
{
    QPalette palette = vcEdit->palette();
    palette.setColor(QPalette::Base, FFocusAnimateColor);
    vcEdit->setPalette(palette);
    // The fresh object is not initialized, which makes the next timer tick set the easing up anew.
    // Calling this during a fade therefore starts it over.
    FAnimateFocusEasing = TLXEasedProgress();
    TimerAnimateFocus->start();
}

void TFrameOmniSearch::TimerAnimateFocusTimer()
{
    if (!FAnimateFocusEasing.Initialized)
        FAnimateFocusEasing.Init(1, 1000, 750, etQuadEaseIn);
    QPalette palette = vcEdit->palette();
    if (FAnimateFocusEasing.Finished()) {
        palette.setColor(QPalette::Base, FMainColor);
        TimerAnimateFocus->stop();
    } else {
        // The position divided by 1000 is the share given to BlendColors, so position 250 gives
        // 0.25. The last frame above sets FMainColor itself and does not rely on the blend ending
        // exactly there.
        palette.setColor(QPalette::Base,
                         BlendColors(FFocusAnimateColor, FMainColor, FAnimateFocusEasing.CurrentPosition() / 1000.0));
    }
    vcEdit->setPalette(palette);
}

void TFrameOmniSearch::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    // UpdateColors sets the palette of the box, a child, so it does not send a palette change back
    // to this frame and cause a loop.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        UpdateColors();
}

void TFrameOmniSearch::HighContrastChanged()
{
    vcEdit->setFrame(true);
    UpdateColors();
}

void TFrameOmniSearch::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    // Both sizes belong to the old scale, so they go back to their starting value of -1.
    FListFontSize = -1;
    FListItemHeight = -1;
}
