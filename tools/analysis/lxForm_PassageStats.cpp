// The passage analysis window: its controls and page view, the report and word-list pages, the "lxstats://" links and
// word hints, the Bible and passage, and its life as a tool window.
#include "tools/analysis/lxForm_PassageStats.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovFormState.h"
#include "uikit/ovHelpAction.h"
#include "uikit/ovShortCutKeys.h"
#include "wordanalysis/LXWordHints.h"
#include "wordanalysis/lxOneWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// SaveFormState writes under this section and showEvent reads from it, so both must keep using the
// same name or the saved placement is no longer found.
const QString PassageStatsFormSection = QStringLiteral("PassageStatsForm");
// The guide's section on passage analysis.
constexpr int PassageAnalysisHelpContext = 1729;

// A QPointer turns null by itself when the window is destroyed, so PassageStatsFormIfMade returns
// null afterwards instead of a dangling pointer.
QPointer<TDlgPassageStats> ThePassageStatsForm;

} // namespace

QString PassageStatsLinkWord(const QString &link)
{
    if (!link.startsWith(PassageStatsWordLink, Qt::CaseInsensitive))
        return {};
    return link.mid(PassageStatsWordLink.size());
}

// The order of the steps matters. CreateControls puts ActionHelp on a button, so the actions must
// exist first, and ApplyViewProperties needs the view that CreateControls makes. Registration
// comes last, when the controls that the notifications use are in place.
TDlgPassageStats::TDlgPassageStats(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("DlgPassageStats"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    // Closing only hides the window. The record, the page and the controls survive, and the next
    // call shows the same object again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Passage Analysis") + QStringLiteral(" - ") + QStringLiteral("Lectrix"));
    SetDefaultFont();
    setMinimumSize(615, 450);
    resize(700, 560);
    CreateActions();
    CreateControls();
    ApplyViewProperties();
    // changeEvent compares against this value to tell a real change of color style from other
    // palette events.
    FLoadedColorProfile = CurrentColorStyle;
    RegisterToolWindow(this);
}

TDlgPassageStats::~TDlgPassageStats()
{
    // Pairs with the registration at the end of the constructor, so that no pointer to a destroyed
    // window stays registered.
    UnregisterToolWindow(this);
}

void TDlgPassageStats::CreateActions()
{
    // The shortcut context covers the widget an action was added to and its children. Without
    // addAction on the window, the keys would not work while the focus is in the view or a header
    // control.
    const auto action = [this](const QString &name, const QString &caption, const QKeySequence &key) {
        auto *result = new QAction(caption, this);
        result->setObjectName(name);
        result->setShortcut(key);
        result->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(result);
        return result;
    };
    ActionCopy = action(QStringLiteral("ActionCopy"), QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    ActionSelectAll =
        action(QStringLiteral("ActionSelectAll"), QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    ActionPrint = action(QStringLiteral("ActionPrint"), QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The view does not exist yet when these connections are made. The lambdas capture the window
    // and read the FrameResourceView1 member only when triggered, so it must not be captured by
    // value here.
    connect(ActionCopy, &QAction::triggered, this, [this] { FrameResourceView1->CopyToClipboard(); });
    connect(ActionSelectAll, &QAction::triggered, this, [this] { FrameResourceView1->SelectAll(); });
    connect(ActionPrint, &QAction::triggered, this, [this] { FrameResourceView1->Print(); });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ActionCopy);
    PopupMenu1->addAction(ActionSelectAll);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ActionPrint);
    PopupMenu1->addSeparator();
    ActionHelp = AddHelpAction(this, PassageAnalysisHelpContext);
    PopupMenu1->addAction(ActionHelp);
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { ActionCopy->setEnabled(FrameResourceView1->SelectionExists()); });
}

void TDlgPassageStats::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    Label1 = new QLabel(QStringLiteral("Passage:"), header);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Label1);
    lxPassageSelector1 = new TlxPassageSelector(header);
    lxPassageSelector1->setObjectName(QStringLiteral("lxPassageSelector1"));
    lxPassageSelector1->LiveUpdate = false;
    // Handlers called from Qt run inside RunGuarded, because an exception must not travel through
    // Qt's event loop.
    connect(lxPassageSelector1, &TlxPassageSelector::PassageChanged, this,
            [this] { RunGuarded("passage analysis passage", [this] { PassageChanged(); }); });
    row->addWidget(lxPassageSelector1, 1);
    row->addSpacing(12);
    Label2 = new QLabel(QStringLiteral("Bible:"), header);
    Label2->setObjectName(QStringLiteral("Label2"));
    row->addWidget(Label2);
    LXModuleSelectButton1 = new TLXModuleSelectButton(header);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    LXModuleSelectButton1->SetModuleSelectionTypes({mstBibles});
    LXModuleSelectButton1->SetPopupWidth(450);
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this, [this](TLXModuleRef selection) {
        RunGuarded("passage analysis Bible", [&] { ModuleSelected(selection); });
    });
    row->addWidget(LXModuleSelectButton1, 1);
    row->addWidget(NewHelpToolButton(ActionHelp, header));
    layout->addWidget(header);

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *panelLayout = new QVBoxLayout(RzPanel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    FrameResourceView1 = new TFrameResourceView(RzPanel1);
    FrameResourceView1->setObjectName(QStringLiteral("FrameResourceView1"));
    FrameResourceView1->SetHideBorder(true);
    FrameResourceView1->UpdateZoomOnChangeScale = false;
    FrameResourceView1->DoDblClickAction = false;
    FrameResourceView1->NoColorFix = true;
    FrameResourceView1->OnCustomLinkClick = [this](QObject *, bool, const QString &linkSrc, const TLXLinkElement &,
                                                   bool &done) {
        // The callback carries no keyboard state, so the modifiers of the click are asked from the
        // view. If LinkClick throws, done keeps the value the caller gave it.
        RunGuarded("passage analysis link",
                   [&] { done = LinkClick(linkSrc, FrameResourceView1->LinkClickModifiers()); });
    };
    FrameResourceView1->OnCustomLinkHintSrc = [this](QObject *, const QString &linkSrc, QString &hint, bool &use) {
        RunGuarded("passage analysis hint", [&] {
            const QString custom = LinkHint(linkSrc);
            // An empty custom hint means the link is not a word link or no Bible is set. The hint
            // text is then left untouched and use tells the view so.
            use = !custom.isEmpty();
            if (use)
                hint = custom;
        });
    };
    FrameResourceView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // This position is relative to the view, so it is mapped to the screen before the menu opens.
    connect(FrameResourceView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(FrameResourceView1->mapToGlobal(at)); });
    // The view reports the click where it is on the screen.
    FrameResourceView1->OnResourceRightClick = [this](const QString &, const QString &, const QString &,
                                                      const QString &, int x,
                                                      int y) { PopupMenu1->popup(QPoint(x, y)); };
    panelLayout->addWidget(FrameResourceView1);
    layout->addWidget(RzPanel1, 1);
    setTabOrder(lxPassageSelector1, LXModuleSelectButton1);
}

// --- ILXPassageStats

void TDlgPassageStats::SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    SetBible(bible);
    LoadReport(vrl, fromVerseList);
}

// The focus moves to the page only on activation, so showing the window in the background does not
// pull the keyboard away from where the user is typing.
void TDlgPassageStats::ForceShow(bool wantActivate)
{
    TovForm_Base::ForceShow(wantActivate);
    if (wantActivate)
        FrameResourceView1->FocusViewer();
}

bool TDlgPassageStats::IsShowing() const
{
    return isVisible();
}

// --- pages

void TDlgPassageStats::ApplyViewProperties()
{
    FrameResourceView1->SetViewProperties(DefaultBibleViewProperties());
}

// Both the report and the word list go through here. The kept HTML lets RefreshDisplay show the
// current page again without counting anything.
void TDlgPassageStats::ShowPage(const QString &html)
{
    FLastLoadedSource = html;
    FrameResourceView1->LoadGenericText(html);
}

// Stores the passage and its origin, builds the report and brings the selector in line with it.
// With no verses or no Bible it empties the selector and returns before any page is loaded.
void TDlgPassageStats::LoadReport(const TVerseRangeList &vrl, bool fromVerseList)
{
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor on the early return and on an exception too. Override
        // cursors are stacked, so each set needs exactly one restore.
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The reload link and ModuleSelected pass FData.LastVRL itself, so vrl and the target can
        // be one object. Clearing the field before this assignment would empty the argument as
        // well.
        FData.LastVRL = vrl;
        FFromVerseList = fromVerseList;
        ApplyViewProperties();
        if (vrl.empty() || FData.Bible == nullptr) {
            lxPassageSelector1->Clear();
            lxPassageSelector1->setPlaceholderText(QString());
            return;
        }
        // This call fills TotalVerseCount and the word counts in FData, so it must come before the
        // placeholder text below and before any word list page.
        ShowPage(BuildPassageStatsReport(FData));
        // A verse list is shown by its size instead of as a passage: 12 distinct verses give
        // "Verse List (12)". The count leaves out repeats, so it can be smaller than the sum of
        // the ranges.
        if (FFromVerseList) {
            lxPassageSelector1->Clear();
            lxPassageSelector1->setPlaceholderText(QStringLiteral("Verse List (%1)").arg(FData.TotalVerseCount));
        } else {
            lxPassageSelector1->setPlaceholderText(QString());
            lxPassageSelector1->SetPassage(vrl);
        }
    }
    FrameResourceView1->UpdateZoom();
}

// Works from the counts that the last report left in FData, so a new sort order only rebuilds the
// page and does not count the passage again. A report must have been built first.
void TDlgPassageStats::ShowWordList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!FData.LastVRL.empty() && FData.Bible != nullptr)
        ShowPage(BuildPassageStatsWordListPage(FData));
}

// --- links and hints

TVerseList TDlgPassageStats::SearchWord(const QString &word, bool wholeBible, TLXBibleSearchDataStruct &request) const
{
    request = TLXBibleSearchDataStruct();
    request.Text = word;
    request.Bible = FData.Bible;
    // Verse numbers start at 1, so the whole Bible is the single range from 1 to NumberOfVerses.
    // Otherwise the search stays within the analyzed ranges.
    if (wholeBible)
        request.Ranges = {TVerseRange{1, FData.Bible->NumberOfVerses()}};
    else
        request.Ranges = FData.LastVRL;
    return RunBibleSearch(request);
}

// Word links are tested first, since they are the only ones that carry a variable part. True means
// the link belongs to these pages, even when nothing could be opened for it.
bool TDlgPassageStats::LinkClick(const QString &link, Qt::KeyboardModifiers modifiers)
{
    const QString word = PassageStatsLinkWord(link);
    if (!word.isEmpty()) {
        if (FData.Bible == nullptr)
            return true;
        // Shift is tested before Alt, so Shift+Alt opens the word tree. When no tree is available
        // the click still ends here and does not turn into a search.
        if (modifiers & Qt::ShiftModifier) {
            if (WordTreeFormAvailable())
                ShowWordTree(word, FData.Bible, FData.LastVRL, false, FFromVerseList);
            return true;
        }
        TLXBibleSearchDataStruct request;
        // Alt widens the search to the whole Bible; a plain click stays within the analyzed
        // verses.
        const TVerseList verses = SearchWord(word, modifiers.testFlag(Qt::AltModifier), request);
        if (MainFormIntf != nullptr)
            MainFormIntf->LoadBibleSearchVerseList(verses, word, FData.Bible->ShortTitle(),
                                                   QStringLiteral("Search from Passage Analysis"), request);
        return true;
    }
    if (link == PassageStatsWordListLink) {
        ShowWordList();
        return true;
    }
    // Counts the same passage again and passes the origin flag along, so a verse list does not
    // turn into an ordinary passage in the selector.
    if (link == PassageStatsReloadLink) {
        LoadReport(FData.LastVRL, FFromVerseList);
        return true;
    }
    // These links are compared exactly, unlike the prefix of a word link, which ignores case.
    const std::pair<const QString *, TWordListSortMode> sorts[] = {
        {&PassageStatsSortWordsLink, wlsmWord},
        {&PassageStatsSortFreqLink, wlsmFreq},
        {&PassageStatsSortUniqueLink, wlsmUnique},
    };
    for (const auto &[sortLink, mode] : sorts)
        if (link == *sortLink) {
            // The mode stays in the record, so the word list opens in this order the next time
            // too, also after a new report.
            FData.WordListSortMode = mode;
            ShowWordList();
            return true;
        }
    return false;
}

// Runs a search of the analyzed verses for each word hint, whatever keys are held, and shows the
// first and the last match. With three matches the middle one is left out; a single match is shown
// once, without the labels.
QString TDlgPassageStats::LinkHint(const QString &link) const
{
    const QString word = PassageStatsLinkWord(link);
    if (word.isEmpty() || FData.Bible == nullptr)
        return {};
    // The word is put in upper case before it is escaped. The other way round, an entity such as
    // &amp;lt; would be changed as well.
    QString hint = QStringLiteral("<b>") + QLocale().toUpper(word).toHtmlEscaped() + QStringLiteral("</b><br>") +
                   QStringLiteral("<font size=1>") +
                   QStringLiteral("Click to view all occurrences in the analyzed verses in a Verse List Panel.<br>") +
                   QStringLiteral("Alt-Click to force a whole-Bible search.<br>") +
                   QStringLiteral("Shift+Click to view this word as a Word Tree.<hr><br></font>");
    TLXBibleSearchDataStruct request;
    const TVerseList verses = SearchWord(word, false, request);
    const TLXSearchKeysData &keys = request.SearchResultKeysData;
    if (verses.empty())
        hint += QStringLiteral("<b>No matches.</b>");
    else if (verses.size() == 1)
        hint += WordHintVerseHTML(*FData.Bible, verses.front(), keys);
    else
        hint += QStringLiteral("<b>First in analyzed verses:</b> ") +
                WordHintVerseHTML(*FData.Bible, verses.front(), keys) +
                QStringLiteral("<br><br><b>Last in analyzed verses:</b> ") +
                WordHintVerseHTML(*FData.Bible, verses.back(), keys);
    return hint;
}

// --- Bible and passage

void TDlgPassageStats::SetBible(TLXBibleModule *value)
{
    if (value == FData.Bible)
        return;
    FData.Bible = value;
    LXModuleSelectButton1->SetModule(value);
    lxPassageSelector1->SetBibleModule(value);
}

// A selection without a Bible, or of the current one, is ignored. Otherwise the passage stays and
// is counted again in the new Bible, still marked as a verse list if it was one.
void TDlgPassageStats::ModuleSelected(const TLXModuleRef &selection)
{
    TLXBibleModule *bible = selection.Bible();
    if (bible == nullptr || bible == FData.Bible)
        return;
    SetBible(bible);
    if (!FData.LastVRL.empty())
        LoadReport(FData.LastVRL, FFromVerseList);
}

// A passage chosen in the selector replaces a verse list, hence the false. An empty selection is
// ignored and keeps the current analysis.
void TDlgPassageStats::PassageChanged()
{
    const TVerseRangeList passage = lxPassageSelector1->Passage();
    if (!passage.empty())
        LoadReport(passage, false);
}

// Loads the kept HTML again with fresh view properties; the counts and the passage are not
// recomputed. FShown is not reset on hiding, so a window that was shown once is refreshed even
// while hidden.
void TDlgPassageStats::RefreshDisplay()
{
    if (!FShown)
        return;
    ApplyViewProperties();
    if (FLastLoadedSource.isEmpty())
        FrameResourceView1->ClearViewer();
    else
        FrameResourceView1->LoadGenericText(FLastLoadedSource);
}

void TDlgPassageStats::ApplyZoom(int value)
{
    if (value <= 0)
        FrameResourceView1->UpdateZoom();
    else
        FrameResourceView1->SetZoomPct(value);
}

// --- the tool window

void TDlgPassageStats::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    if (propsTypes.Contains(pcBible))
        RefreshDisplay();
}

// The preferences come from the main form, so without one nothing is saved.
void TDlgPassageStats::SaveFormState()
{
    if (MainFormIntf != nullptr)
        TovFormState::Save(this, MainFormIntf->GetRzRegIniFilePrefs(), PassageStatsFormSection);
}

void TDlgPassageStats::NotifyAppClosing()
{
    // A closed window has already saved its place in closeEvent, so only a visible one needs
    // saving here.
    if (isVisible())
        SaveFormState();
}

void TDlgPassageStats::NotifyAppBeforeChangeColorMode()
{
    if (!isVisible())
        return;
    SaveFormState();
    FrameResourceView1->CoverForReload();
}

void TDlgPassageStats::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    FShown = true;
    // The saved placement is applied on the first show only. Later shows of the same object keep
    // the place the user gave it.
    if (!FStateRestored) {
        FStateRestored = true;
        PlaceToolWindow(*this, MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr, PassageStatsFormSection);
    }
    // Gives a window opened without data the main view's current Bible, so that its selectors can
    // be used. ShowPassageStats sets its data before showing, so a Bible given there is not
    // replaced.
    if (FData.Bible == nullptr && MainFormIntf != nullptr && MainFormIntf->FrameBible() != nullptr)
        SetBible(MainFormIntf->FrameBible()->CurrentBible());
}

void TDlgPassageStats::hideEvent(QHideEvent *event)
{
    FrameResourceView1->CoverForWindowChange();
    TovForm_Base::hideEvent(event);
}

// FStateRestored is false until the first show. Saving before that would overwrite the stored
// placement with the default size from the constructor.
void TDlgPassageStats::closeEvent(QCloseEvent *event)
{
    // Where the user leaves it, it opens again (also after a restart).
    if (FStateRestored)
        SaveFormState();
    TovForm_Base::closeEvent(event);
}

void TDlgPassageStats::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    // Palette events also arrive when the color style is the same, and loading the page again for
    // those would be wasted work. The new style is stored before the refresh, so a further palette
    // event during it does not start another one.
    if (event->type() == QEvent::PaletteChange && FLoadedColorProfile != CurrentColorStyle) {
        FLoadedColorProfile = CurrentColorStyle;
        RefreshDisplay();
    }
}

// The module button's shortcuts are tried first. An accepted event goes no further, so the base
// class does not handle the same key a second time.
void TDlgPassageStats::keyPressEvent(QKeyEvent *event)
{
    if (LXModuleSelectButton1->IsModuleShortcut(KeyCombinationToShortCut(event->keyCombination()))) {
        event->accept();
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

void TDlgPassageStats::FixAlignment()
{
    FrameResourceView1->UpdateZoom();
}

// --- the one window

ILXPassageStats *GetPassageStatsForm()
{
    return OneWindow(ThePassageStatsForm);
}

// The data is set before the window is shown, so the report is already loading when it appears and
// showEvent finds a Bible in place.
void ShowPassageStats(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    ILXPassageStats *form = GetPassageStatsForm();
    form->SetData(bible, vrl, fromVerseList);
    form->ForceShow(true);
}

// Deleting null does nothing, so this may be called when the window was never made, or twice.
void FreePassageStatsForm()
{
    delete ThePassageStatsForm.data();
}

TDlgPassageStats *PassageStatsFormIfMade()
{
    return ThePassageStatsForm.data();
}
