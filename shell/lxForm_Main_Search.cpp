// The main window's searches: the Bible search dialog loop and direct Bible searches with their verse lists and
// history, the words-of-Christ search, the library searches, the study tools' commands, the omni search box with its
// icon, and text dropped on the box or on the search tool bar.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "contracts/lxIntf_QuickConcordance.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "library/LibrarySearchResultStore.h"
#include "panels/lxDlg_UserSets.h"
#include "platform/SysUtils.h"
#include "settings/LXSettings.h"
#include "shell/LXResultsPanels.h"
#include "shell/LXSearchCommands.h"
#include "shell/LXVerseLists.h"
#include "tools/search/lxBigSearchRules.h"
#include "tools/search/lxDlg_BigProgress.h"
#include "tools/search/lxDlg_BigSearch.h"
#include "tools/search/lxDlg_ReferencePatternSearch.h"
#include "tools/search/lxDlg_SearchBible.h"
#include "tools/search/lxDlg_SearchResource.h"
#include "tools/search/lxDlg_SearchWordsOfChrist.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "tools/search/lxSearchBibleRules.h"
#include "tools/search/lxSearchSupport.h"
#include "tools/study/lxForm_ParseVersesFromText.h"
#include "uikit/PngImageList.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovTextDropTarget.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

namespace {

// The omni search icon's picture in the global icon set.
constexpr int OmniSearchIconIndex = 9;
constexpr int OmniSearchBoxWidth = 320;
const QString NoSearchWordsMessage = QStringLiteral(
    "You did not enter any search words.\nIf you are having difficulty performing a search,\nplease click help for "
    "search instructions.");
const QString NoSecondaryTextMessage = QStringLiteral(
    "A proximity search must have primary and secondary text specified.\nIf you are having difficulty performing a "
    "search,\nplease click help for search instructions.");
const QString NoLibraryEntriesMessage = QStringLiteral("No entries found matching search criteria.");

// The icon beside the omni search box: drawn at the size that fits its height, left-aligned and centred vertically; a
// click puts the keyboard focus into the box.
class TOmniSearchIcon : public QWidget
{
public:
    TOmniSearchIcon(QWidget *parent, std::function<void()> onClick) : QWidget(parent), FOnClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("PaintBoxOmniSearchIcon"));
        setFixedWidth(22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!GlobalIconSet)
            return;
        TPngImageList *images = GetGlobalImageListAtSize(GlobalIconSet, std::min(height(), width()));
        if (!images)
            return;
        QPainter painter(this);
        images->Draw(painter, 0, (height() - images->Height()) / 2, OmniSearchIconIndex, true);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && FOnClick)
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

// The open Bible that the request names (its Bible may have been closed since).
TLXBibleModule *OpenBibleOf(const TLXBibleSearchDataStruct &request)
{
    for (TLXBibleModule *bible : BibleModules)
        if (bible == request.Bible)
            return bible;
    return nullptr;
}

// The last open Bible whose short title is the abbreviation (ASCII case ignored); fallback when none.
TLXBibleModule *BibleByAbbreviation(const QString &abbreviation, TLXBibleModule *fallback)
{
    TLXBibleModule *found = fallback;
    for (TLXBibleModule *bible : BibleModules)
        if (SameText(bible->ShortTitle(), abbreviation))
            found = bible;
    return found;
}

} // namespace

// --- building

void TMain::CreateSearchActions()
{
    QAction *searchBible = NewAction("ActionSearchBible", QStringLiteral("Search &Bible..."), {Qt::Key_F2}, 28);
    searchBible->setStatusTip(QStringLiteral("Search Bible with additional options"));
    connect(searchBible, &QAction::triggered, this, &TMain::SearchBibleExecute);
    QAction *wordsOfChrist = NewAction("ActionSearchWOC", QStringLiteral("Search KJV Words of Christ..."),
                                       {QKeySequence(Qt::ALT | Qt::Key_F2)});
    connect(wordsOfChrist, &QAction::triggered, this, [this] { ExecuteRedLetterSearch(QString()); });
    QAction *refPattern = NewAction("ActionRefPatternSearch", QStringLiteral("Reference Pattern Search..."));
    connect(refPattern, &QAction::triggered, this, &TMain::RefPatternSearchExecute);
    QAction *bigSearch = NewAction("ActionBigSearch", QStringLiteral("Full Library Search..."),
                                   {QKeySequence(Qt::ALT | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_R)}, 37);
    connect(bigSearch, &QAction::triggered, this, [this] { ExecuteFullLibrarySearch(QString(), TLXModuleRef()); });
    QAction *searchBook =
        NewAction("ActionSearchDictionary", QStringLiteral("Quick Search in Active Boo&k..."), {Qt::Key_F3}, 30);
    connect(searchBook, &QAction::triggered, this, [this] {
        ExecuteSimpleResourceSearch(QString(), FFrameDict ? FFrameDict->CurrentDictionary() : nullptr, true);
    });
    QAction *searchCommentary =
        NewAction("ActionSearchCommentary", QStringLiteral("Quick Search in Active &Commentary..."), {Qt::Key_F4}, 32);
    connect(searchCommentary, &QAction::triggered, this, [this] {
        ExecuteSimpleResourceSearch(QString(), FFrameComment ? FFrameComment->CurrentCommentary() : nullptr, true);
    });
    // The guide's window comes with the results tools; until its factory is installed the command stays hidden.
    QAction *topicGuide = NewAction("ActionTopicGuide", QStringLiteral("Topic and Verse Guide..."),
                                    {QKeySequence(Qt::ALT | Qt::Key_T)}, 34);
    topicGuide->setVisible(TopicGuideAvailable());
    connect(topicGuide, &QAction::triggered, this, &TMain::TopicGuideExecute);
}

void TMain::CreateOmniSearch(QWidget *panel)
{
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    PaintBoxOmniSearchIcon = new TOmniSearchIcon(panel, [this] { FrameOmniSearch1->DoFocus(true, QString()); });
    FrameOmniSearch1 = new TFrameOmniSearch(panel);
    FrameOmniSearch1->setObjectName(QStringLiteral("FrameOmniSearch1"));
    FrameOmniSearch1->setFixedWidth(OmniSearchBoxWidth);
    FrameOmniSearch1->SetPaintBoxForHint(PaintBoxOmniSearchIcon);
    // Drops anywhere on the panel, the box included, go to the box's drop handling rather than into the line.
    FrameOmniSearch1->vcEdit->setAcceptDrops(false);
    layout->addWidget(PaintBoxOmniSearchIcon);
    layout->addWidget(FrameOmniSearch1);
    new TovTextDropTarget(panel, [this](const QString &text, const QPoint &) { OmniSearchDrop(text); });
    new TovTextDropTarget(RzPanelSearchButtons,
                          [this](const QString &text, const QPoint &pos) { SearchButtonsDrop(text, pos.x()); });
}

void TMain::CreateControlBarMenu()
{
    PopupMenuControlBar = new QMenu(this);
    PopupMenuControlBar->setObjectName(QStringLiteral("PopupMenuControlBar"));
    for (const char *name : {"ActionControlBarReset", "", "ActionViewOmniSearch", "ActionViewCopyButtons",
                             "ActionViewSearchButtons", "ActionViewDevotionalButtons", "ActionViewLayoutButtons"}) {
        if (!*name)
            PopupMenuControlBar->addSeparator();
        else if (QAction *action = Action(QString::fromLatin1(name)))
            PopupMenuControlBar->addAction(action);
    }
    // The panels of the row leave the right click to the row (the omni search box keeps its own edit menu).
    lxFlowBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lxFlowBar1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuControlBar->popup(lxFlowBar1->mapToGlobal(pos)); });
}

void TMain::ConnectSearchHooks()
{
    FLinkHooks.ExecuteTopicGuide = [this](const QString &text) { ExecuteTopicGuide(text); };
    FStudyClickHooks.ExecuteFullLibrarySearch = [this](const QString &text, TLXModuleRef module) {
        ExecuteFullLibrarySearch(text, module);
    };
    FStudyClickHooks.ExecuteFullLibrarySearchNoPrompt = [this](const QString &text, bool totalSilent) {
        ExecuteFullLibrarySearchNoPrompt(text, totalSilent);
    };
}

QLineEdit *TMain::OmniSearchBox() const
{
    return FrameOmniSearch1->vcEdit;
}

void TMain::UpdateOmniSearchText(const QString &text)
{
    FrameOmniSearch1->UpdateText(text);
}

void TMain::UpdateSearchActions()
{
    if (QAction *wordsOfChrist = Action(QStringLiteral("ActionSearchWOC")))
        wordsOfChrist->setEnabled(ReferenceBible && ReferenceBible->HasRedletters());
    if (QAction *refPattern = Action(QStringLiteral("ActionRefPatternSearch")))
        refPattern->setEnabled(FFrameBible && FFrameBible->CurrentBible());
    if (QAction *topicGuide = Action(QStringLiteral("ActionTopicGuide")))
        topicGuide->setVisible(TopicGuideAvailable());
}

void TMain::UpdateTopicGuideEnabled()
{
    if (QAction *topicGuide = Action(QStringLiteral("ActionTopicGuide")))
        topicGuide->setEnabled(!BookModules.empty() || !CommentaryModules.empty());
    if (!TopicGuideAvailable()) {
        FrameOmniSearch1->Tools.InitTopicGuide = nullptr;
        return;
    }
    FrameOmniSearch1->Tools.InitTopicGuide = [](const QString &text) {
        if (ILXTopicGuide *guide = GetTopicGuideForm())
            guide->InitTopicGuide(text);
    };
}

void TMain::FreeSearchWindows()
{
    delete FFormSearchBible;
    FFormSearchBible = nullptr;
    FreeBigSearchForm();
    FreeBigProgressForm();
    TFormReferencePattern::FreeInstance();
}

// --- Bible searches

TFormSearchBible2Dlg *TMain::SearchBibleDialog()
{
    if (!FFormSearchBible)
        FFormSearchBible = new TFormSearchBible2Dlg(this);
    return FFormSearchBible;
}

void TMain::SearchBibleExecute()
{
    TFormSearchBible2Dlg *dialog = SearchBibleDialog();
    if (dialog->isVisible())
        return;
    // Every refusal and failure returns to the dialog, which keeps what the user entered.
    while (dialog->ShowModal() == mrOk) {
        TLXBibleSearchDataStruct request = dialog->GetSearchDataStruct();
        if (request.Text.isEmpty()) {
            ShowSearchHelpMessage(nullptr, NoSearchWordsMessage);
            continue;
        }
        if (request.Options.Contains(bsoProximity) && request.TextSecondary.isEmpty()) {
            ShowSearchHelpMessage(nullptr, NoSecondaryTextMessage);
            continue;
        }
        TLXBibleModule *bible = OpenBibleOf(request);
        if (!bible)
            continue;
        SetStatusText(QStringLiteral("Searching..."), true);
        TVerseList hits;
        if (!RunBibleSearchReporting(nullptr, request, hits))
            continue;
        if (hits.empty()) {
            ShowSearchHelpMessage(
                nullptr, QStringLiteral("No verses found matching search parameters in ") + bible->ShortTitle() +
                             QStringLiteral(". If you are having difficulty performing a search, please "
                                            "click help for search instructions."));
            continue;
        }
        LoadBibleSearchVerseList(hits, request.Text, bible->ShortTitle(), BibleSearchVerb(request.Options), request);
        return;
    }
}

void TMain::ExecuteBibleSearch(const QString &searchText, const QString &bibleAbbreviation, bool prompt,
                               const TVerseRangeList *searchRanges)
{
    TLXBibleModule *current = FFrameBible ? FFrameBible->CurrentBible() : nullptr;
    if (prompt) {
        TFormSearchBible2Dlg *dialog = SearchBibleDialog();
        dialog->ForceModule = BibleByAbbreviation(bibleAbbreviation, dialog->ForceModule);
        dialog->RzMRUComboBoxSearchString->SetText(PromptSearchText(searchText));
        dialog->RzPageControl1->setCurrentIndex(0);
        if (QAction *searchBible = Action(QStringLiteral("ActionSearchBible")))
            searchBible->trigger();
        return;
    }
    TLXBibleSearchDataStruct request;
    request.Evaluate = true;
    if (searchRanges)
        request.Ranges = *searchRanges;
    request.Text = searchText;
    request.Bible = BibleByAbbreviation(bibleAbbreviation, current);
    ExecuteBibleSearch(request);
}

void TMain::ExecuteBibleSearch(TLXBibleSearchDataStruct &searchData)
{
    TLXBibleModule *bible = OpenBibleOf(searchData);
    if (!bible)
        return;
    SetStatusText(QStringLiteral("Searching..."), true);
    TVerseList hits;
    if (!RunBibleSearchReporting(nullptr, searchData, hits))
        return;
    if (hits.empty()) {
        ShowSearchHelpMessage(nullptr, QStringLiteral("No verses found matching search parameters (") +
                                           bible->ShortTitle() + QStringLiteral(")."));
        return;
    }
    LoadBibleSearchVerseList(hits, searchData.Text, bible->ShortTitle(), QStringLiteral("Search"), searchData);
}

void TMain::LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms, const QString &searchModule,
                                     const QString &searchVerb, TLXBibleSearchDataStruct &searchData)
{
    const QString description = BibleSearchDescription(searchModule, searchVerb, searchTerms);
    const QString caption = BibleSearchPanelCaption(searchTerms, searchModule);
    RestoreMaximizedPanel();
    ILXVerseListPanel *panel = ReuseVerseLists ? FResults->ActiveVerseList() : nullptr;
    if (panel) {
        if (QDockWidget *docking = FResults->DockingControlOf(panel->PanelWidget())) {
            docking->setWindowTitle(caption);
            ForceShowDockedControl(docking);
        }
    } else {
        panel = FResults->NewVerseListPanel(caption);
    }
    if (!panel)
        return;
    panel->SetBible(OpenBibleOf(searchData));
    panel->LoadVerseList(verses, description, searchData, VerseListBarGraph, false, 0);
    panel->SetPanelCaption(caption);
    FResults->FocusResultsOnIdle(FResults->DockingControlOf(panel->PanelWidget()));
}

void TMain::AddBibleSearchToMRU(const QString &text)
{
    TRzMRUComboBox *box = SearchBibleDialog()->RzMRUComboBoxSearchString;
    // The dialog attaches its histories when it first shows; the history must be kept before that too.
    if (box->MruRegIniFile() != GetRzRegIniFilePrefs())
        box->SetMruStore(GetRzRegIniFilePrefs(), QStringLiteral("MRUs"), QStringLiteral("SearchBible"));
    box->SetText(text);
    box->UpdateMRUList();
}

void TMain::ExecuteRedLetterSearch(const QString &searchText)
{
    Q_UNUSED(searchText);
    if (!ReferenceBible)
        return;
    TDlgSearchWordsOfChrist dialog(nullptr);
    while (true) {
        dialog.RzMruComboBox1->setFocus();
        if (dialog.ShowModal() != mrOk)
            return;
        TLXBibleSearchDataStruct request = WordsOfChristSearchRequest(dialog.RzMruComboBox1->Text(), ReferenceBible);
        TVerseList hits;
        if (!RunBibleSearchReporting(nullptr, request, hits))
            continue;
        if (hits.empty()) {
            ShowSearchMessage(nullptr, QStringLiteral("Sorry, no matching verses found (") +
                                           ReferenceBible->ShortTitle() +
                                           QStringLiteral(" Words of Christ).\nYou can perform a normal Bible search "
                                                          "with F2 (or the Search Bible function on the Search "
                                                          "menu)."));
            continue;
        }
        LoadBibleSearchVerseList(hits, request.Text, ReferenceBible->ShortTitle(),
                                 QStringLiteral("Words of Christ Search"), request);
        return;
    }
}

void TMain::RefPatternSearchExecute()
{
    if (TLXBibleModule *bible = FFrameBible ? FFrameBible->CurrentBible() : nullptr)
        TFormReferencePattern::Execute(bible);
}

// --- library searches

bool TMain::RunLibrarySearch(const std::shared_ptr<TSearchResultStore> &store, bool manageWordLists,
                             const QString &searchTarget, bool &completed)
{
    completed = ExecuteBigSearchWithProgress(*store, manageWordLists);
    if (!completed || store->ResultCount() <= 0) {
        // Modules that could not be searched were named already: "nothing found" would hide that.
        completed = completed && !store->HasFailedNodes();
        return false;
    }
    FVerseLists->LoadSearchResultsTree(store, store->SearchString(), searchTarget, QStringLiteral("Search"));
    return true;
}

void TMain::ExecuteFullLibrarySearch(const QString &searchText, TLXModuleRef searchModule)
{
    TFormBigSearch *dialog = GetBigSearchForm();
    if (dialog->isVisible())
        return;
    if (!searchText.isEmpty())
        dialog->RzMRUComboBox1->SetText(searchText);
    if (searchModule)
        dialog->SetSingleModule(searchModule);
    while (true) {
        const int result = dialog->ShowModal();
        if (result == mrConfigureSets) {
            ConfigureBigSearchSets();
            continue;
        }
        if (result != mrOk)
            return;
        if (Trim(dialog->RzMRUComboBox1->Text()).isEmpty()) {
            ShowSearchMessage(nullptr, QStringLiteral("Please enter text to search for."));
            continue;
        }
        std::shared_ptr<TSearchResultStore> store;
        try {
            store = dialog->BuildSearchStore();
        } catch (const EBigSearchError &error) {
            // A module-set item that lost its set: said, and back to the dialog rather than out of the command.
            ShowSearchMessage(nullptr, error.Message(), QMessageBox::Warning);
            continue;
        }
        if (store->Count() == 0) {
            ShowSearchMessage(nullptr, QStringLiteral("No modules to search.  Widen search module set."));
            continue;
        }
        bool completed = false;
        if (RunLibrarySearch(store, true, QStringLiteral("Library"), completed))
            return;
        if (completed)
            ShowSearchMessage(nullptr, NoLibraryEntriesMessage);
    }
}

void TMain::ConfigureBigSearchSets()
{
    TFormBigSearch *dialog = GetBigSearchForm();
    TFormUserSets *sets = FormUserSetsInstance();
    if (TLXReferenceSet *current = dialog->SelectedSet())
        sets->SetSelectedSet(current);
    sets->Execute(false);
    TLXReferenceSet *chosen = sets->SelectedSet();
    dialog->LoadRefSetList(chosen);
    dialog->UpdateSearchDisplay();
    if (chosen)
        dialog->RadioButtonSet->setChecked(true);
}

void TMain::ExecuteFullLibrarySearchNoPrompt(const QString &searchText, bool totalSilent)
{
    if (BigSearchIsRunning() || Trim(searchText).isEmpty())
        return;
    const std::shared_ptr<TSearchResultStore> store = NewLibraryWideSearchStore(searchText);
    bool completed = false;
    if (!RunLibrarySearch(store, true, QStringLiteral("Library"), completed) && completed && !totalSilent)
        ShowSearchMessage(nullptr, NoLibraryEntriesMessage);
}

void TMain::ExecuteSimpleResourceSearch(const QString &searchText, TLXDictionaryModule *module, bool prompt)
{
    if (!module)
        return;
    const TLXModuleRef moduleRef(module);
    const QString shortTitle = module->ShortTitle();
    bool completed = false;
    if (!prompt) {
        const std::shared_ptr<TSearchResultStore> store = NewResourceSearchStore(searchText, moduleRef, true);
        if (!RunLibrarySearch(store, false, shortTitle, completed) && completed)
            ShowSearchMessage(nullptr, QStringLiteral("No entries found matching search parameters."));
        return;
    }
    TDlgSearchResource dialog(nullptr);
    dialog.setWindowTitle(QStringLiteral("Quick search in ") + shortTitle);
    dialog.RzMRUComboBox1->SetText(searchText);
    const int result = dialog.ShowModal();
    if (result == mrOpenFullLibrarySearch) {
        ExecuteFullLibrarySearch(QString(), TLXModuleRef());
        return;
    }
    if (result != mrOk)
        return;
    const std::shared_ptr<TSearchResultStore> store =
        NewResourceSearchStore(dialog.RzMRUComboBox1->Text(), moduleRef, false);
    if (!RunLibrarySearch(store, false, shortTitle, completed) && completed)
        ShowSearchMessage(nullptr, QStringLiteral("No matching entries found in %1 for your search phrase.%2Try the "
                                                  "Full Library Search function to widen your search.")
                                       .arg(shortTitle, QStringLiteral("\n")));
}

// --- study tools

void TMain::ExecuteTopicGuide(const QString &topicText)
{
    if (ILXTopicGuide *guide = TopicGuideAvailable() ? GetTopicGuideForm() : nullptr)
        guide->InitTopicGuide(topicText);
}

void TMain::TopicGuideExecute()
{
    ILXTopicGuide *guide = TopicGuideAvailable() ? GetTopicGuideForm() : nullptr;
    if (!guide)
        return;
    const QString selected = Trim(FocusedPanelSelectedText());
    if (TopicGuideTakesSelection(selected))
        guide->InitTopicGuide(selected);
    else
        guide->ForceShow(true);
}

// --- drops

void TMain::OmniSearchDrop(const QString &dropText)
{
    FrameOmniSearch1->HandleDropText(dropText);
}

void TMain::SearchButtonsDrop(const QString &dropText, int x)
{
    const QString text = Trim(DroppedTextForBox(dropText));
    if (text.isEmpty()) {
        QApplication::beep();
        return;
    }
    static const std::pair<const char *, TSearchButton> buttons[] = {
        {"ActionSearchBible", sbBibleSearch},      {"ActionQuickConcordance", sbQuickConcordance},
        {"ActionBigSearch", sbLibrarySearch},      {"ActionTopicGuide", sbTopicGuide},
        {"ActionESI", sbEnglishStrongsIndexer},    {"ActionWordTree", sbWordTree},
        {"ActionParseVersesFromText", sbScanText},
    };
    std::vector<TSearchButtonEdge> shown;
    for (const auto &[name, button] : buttons) {
        QAction *action = Action(QString::fromLatin1(name));
        QWidget *widget = action ? RzPanelSearchButtons->widgetForAction(action) : nullptr;
        if (widget && !widget->isHidden())
            shown.push_back({button, widget->geometry().left()});
    }
    const QString quoted = u'"' + text + u'"';
    switch (SearchButtonAt(shown, x)) {
    case sbBibleSearch: {
        TLXBibleModule *bible = FFrameBible ? FFrameBible->CurrentBible() : nullptr;
        ExecuteBibleSearch(quoted, bible ? bible->ShortTitle() : QString(), true, nullptr);
        break;
    }
    case sbLibrarySearch:
        ExecuteFullLibrarySearch(quoted, TLXModuleRef());
        break;
    case sbTopicGuide:
        ExecuteTopicGuide(text);
        break;
    case sbQuickConcordance:
        if (ILXQuickConcordance *window = GetQuickConcordanceForm())
            window->ShowNewSearch(text, nullptr);
        break;
    case sbEnglishStrongsIndexer:
        if (ILXEnglishStrongsIndexer *indexer = GetESIForm())
            indexer->InitESI(text);
        break;
    case sbWordTree:
        if (TLXBibleModule *bible = FFrameBible ? FFrameBible->CurrentBible() : nullptr)
            ShowWordTree(text, bible, bible->GetFullVerseRange(), false, false);
        break;
    case sbScanText: {
        // The scan window takes the whole drop, as it came.
        TFormParseVersesFromText *scan = GetParseVersesFromTextForm();
        scan->SetBibleForRegex(ReferenceBible);
        scan->SetText(dropText);
        scan->ForceShow(true);
        break;
    }
    }
}
