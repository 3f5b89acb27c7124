// The related-verses dialog: the word list of a passage, the live search of the ticked words and its status.
#include "tools/study/lxDlg_RelatedVerseSearch.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseRefStringParser.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "platform/SysUtils.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovEdit.h"
#include "uikit/ovHelpAction.h"
#include "uikit/ovShortCutKeys.h"
#include "wordanalysis/BibleStats.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The most ranges taken from one dropped text; DropText keeps the first ones and ignores the rest.
constexpr int DroppedRangesKept = 20;
// The guide's section on this dialog.
constexpr int RelatedVersesHelpContext = 1713;

// The one shared dialog. A QPointer turns null when its object is deleted, so after
// FreeRelatedVerseSearchForm the next request builds a new dialog instead of returning a dangling
// pointer.
QPointer<TDlgRelatedVerseSearch> &RelatedDialogInstance()
{
    static QPointer<TDlgRelatedVerseSearch> dialog;
    return dialog;
}

QString NotRecognizedMessage(const QString &text)
{
    // The typed text goes into the message unchanged. TakePassageText therefore shows it as plain
    // text, so that markup characters in it are not interpreted.
    return QStringLiteral("Sorry, \"%1\" is not a recognized verse or passage reference.\n\nSpecify a book with the "
                          "first two or three letters of the book name.\nFor books with numbers, use a digit like "
                          "this: 2Ti 3:16 (for Second Timothy 3:16).\n\nFor your convenience, you may use a period "
                          "instead of a colon.\n\nHere are some examples of valid verse references:\nGe 1.1 (for "
                          "Genesis, chapter 1, verse 1)\n2Ti 3.16-17 (for Second Timothy, chapter 3, verses 16 and "
                          "17)\nRo 1 (for Romans, chapter 1)")
        .arg(text);
}

} // namespace

// --- the word list model

void TRelatedWordsModel::SetRows(std::vector<TRow> rows)
{
    // New rows start unticked, whatever the caller passed in. ChecksChanged follows the reset even
    // if nothing was ticked before, because the set of words itself is different.
    beginResetModel();
    FRows = std::move(rows);
    for (TRow &row : FRows)
        row.Checked = false;
    endResetModel();
    Q_EMIT ChecksChanged();
}

// Takes a row of the view, where row 0 is the heading and the words start at 1: view row 3 toggles
// FRows[2]. The heading and -1, the row of an invalid index, fall outside the range and do
// nothing, so callers can pass the view's row unchecked.
void TRelatedWordsModel::Toggle(int row)
{
    if (row >= 1 && row <= static_cast<int>(FRows.size()))
        SetChecked(row - 1, !FRows[static_cast<size_t>(row - 1)].Checked);
}

// Takes an index into FRows, one less than the view row. Both columns of the row are reported as
// changed, then ChecksChanged lets the dialog search again. The signals go out even when the tick
// already had that value.
void TRelatedWordsModel::SetChecked(int wordIndex, bool checked)
{
    if (wordIndex < 0 || wordIndex >= static_cast<int>(FRows.size()))
        return;
    FRows[static_cast<size_t>(wordIndex)].Checked = checked;
    Q_EMIT dataChanged(index(wordIndex + 1, 0), index(wordIndex + 1, 1), {Qt::CheckStateRole});
    Q_EMIT ChecksChanged();
}

void TRelatedWordsModel::ClearChecks()
{
    // The ticks are cleared directly and not through SetChecked, so that ChecksChanged fires once
    // for the whole list and the dialog does not search once per word.
    for (TRow &row : FRows)
        row.Checked = false;
    // With no words there is no row 1 to report, so the range signal is skipped.
    if (!FRows.empty())
        Q_EMIT dataChanged(index(1, 0), index(static_cast<int>(FRows.size()), 1), {Qt::CheckStateRole});
    Q_EMIT ChecksChanged();
}

QStringList TRelatedWordsModel::CheckedWords() const
{
    // The words come out in the order shown, so the sort setting also decides their order in the
    // search text.
    QStringList words;
    for (const TRow &row : FRows)
        if (row.Checked)
            words << row.Word;
    return words;
}

int TRelatedWordsModel::rowCount(const QModelIndex &parent) const
{
    // The heading is an ordinary row, which adds one: 12 words give 13 rows and an empty list
    // still gives 1. Valid parents have no children because the list is flat.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size()) + 1;
}

int TRelatedWordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TRelatedWordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The heading row is drawn from the application's font and palette at the time of the call, so
    // it follows a change of either.
    if (index.row() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QStringLiteral("Word") : QStringLiteral("Verse Count");
        case Qt::FontRole: {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        case Qt::BackgroundRole:
            return QApplication::palette().brush(QPalette::Highlight);
        case Qt::ForegroundRole:
            return QApplication::palette().brush(QPalette::HighlightedText);
        default:
            return {};
        }
    }
    // Row 0 was dealt with above, so subtracting the heading cannot go below zero here.
    const TRow &row = FRows[static_cast<size_t>(index.row() - 1)];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QVariant(row.Word) : QVariant(row.Count);
    // The tick box belongs to the word column; the count column returns no check state and so
    // shows no box.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return row.Checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TRelatedWordsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The heading cannot be ticked, and roles other than the check state are refused. Accepted
    // changes go through SetChecked, so they raise the same signals as a click.
    if (!index.isValid() || index.row() == 0 || role != Qt::CheckStateRole)
        return false;
    SetChecked(index.row() - 1, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TRelatedWordsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() == 0)
        return Qt::ItemIsEnabled;
    // A click anywhere on a row toggles it (the dialog does that), so the box itself takes no click of its own.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// --- the dialog

TDlgRelatedVerseSearch::TDlgRelatedVerseSearch(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("DlgRelatedVerseSearch"));
    setWindowTitle(QStringLiteral("Find Related Verses"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    BuildControls();
    // Kept before SetData can replace the caption with the one for verse lists; SetData and
    // hideEvent put it back from here.
    FLabelVPOriginalCaption = LabelVP->text();
    // The handlers of these buttons were connected in BuildControls, so the controls they touch
    // must exist by now. No verses are set yet, so no search can run from here. A SearchMethod
    // other than 0 means that the verse must hold all ticked words.
    const TRelatedVerseSearchOptions &options = RelatedVerseSearchOptions;
    (options.SearchMethod != 0 ? RadioButtonAND : RadioButtonOR)->setChecked(true);
    CheckBoxSortVerseFreq->setChecked(options.SortFreq);
    CheckBoxStemming->setChecked(options.Stemming);
    CheckBoxFilter->setChecked(options.FilterPassage);
    resize(620, 470);
}

TDlgRelatedVerseSearch::~TDlgRelatedVerseSearch() = default;

void TDlgRelatedVerseSearch::BuildControls()
{
    LabelVP = new QLabel(QStringLiteral("Verse or Passage:"), this);
    LabelVP->setObjectName(QStringLiteral("LabelVP"));
    EditPassage = new TovEdit(this);
    EditPassage->setObjectName(QStringLiteral("EditPassage"));
    EditPassage->setToolTip(QStringLiteral("Enter verse or passage for which to find related verses."));
    EditPassage->setPlaceholderText(QStringLiteral("Type Verse Here"));
    // The filter sees Return and text drops before the edit does; eventFilter turns them into a
    // new passage.
    EditPassage->installEventFilter(this);

    WordListModel = new TRelatedWordsModel(this);
    CBLWordList = new QTreeView(this);
    CBLWordList->setObjectName(QStringLiteral("CBLWordList"));
    CBLWordList->setModel(WordListModel);
    CBLWordList->setRootIsDecorated(false);
    CBLWordList->setUniformRowHeights(true);
    CBLWordList->setHeaderHidden(true);
    CBLWordList->setSelectionMode(QAbstractItemView::SingleSelection);
    CBLWordList->header()->setStretchLastSection(false);
    // The word column takes the spare width and the count column stays as wide as its contents.
    CBLWordList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    CBLWordList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    CBLWordList->installEventFilter(this);
    CBLWordList->setContextMenuPolicy(Qt::CustomContextMenu);
    // A click on either column toggles the word. The model does not offer the box as
    // user-checkable, so one click cannot toggle it twice.
    connect(CBLWordList, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { WordListModel->Toggle(index.row()); });
    // A changed tick searches at once. ShowWordList sets FIgnoreUserChanges while it refills the
    // model, which keeps the reset from starting a search of its own.
    connect(WordListModel, &TRelatedWordsModel::ChecksChanged, this, [this] {
        if (!FIgnoreUserChanges)
            UpdateStatus();
    });
    PopupMenuWordList = new QMenu(this);
    PopupMenuWordList->setObjectName(QStringLiteral("PopupMenuWordList"));
    PopupMenuWordList->addAction(QStringLiteral("Clear Selections"), this, [this] { WordListModel->ClearChecks(); });
    // A scroll area reports the menu position in the coordinates of its viewport, so the viewport
    // has to map it; the tree's own mapping could be off by its frame.
    connect(CBLWordList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuWordList->popup(CBLWordList->viewport()->mapToGlobal(at)); });

    CheckBoxSortVerseFreq = new QCheckBox(QStringLiteral("Sort least-common words first."), this);
    CheckBoxSortVerseFreq->setObjectName(QStringLiteral("CheckBoxSortVerseFreq"));
    // A change of order refills the list from FWordList, which also clears the ticks.
    connect(CheckBoxSortVerseFreq, &QCheckBox::toggled, this, [this] {
        if (!FIgnoreUserChanges)
            ShowWordList();
    });
    LXModuleSelectButton1 = new TLXModuleSelectButton(this);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    LXModuleSelectButton1->SetModuleSelectionTypes(TLXModuleSelectionTypes{mstBibles});
    LXModuleSelectButton1->SetPopupWidth(450);
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this,
            [this](TLXModuleRef selection) { ModuleSelected(selection.Bible()); });

    RadioButtonOR = new QRadioButton(QStringLiteral("Find verses with ANY of the selected words."), this);
    RadioButtonOR->setObjectName(QStringLiteral("RadioButtonOR"));
    RadioButtonAND = new QRadioButton(QStringLiteral("Find verses with ALL of the selected words."), this);
    RadioButtonAND->setObjectName(QStringLiteral("RadioButtonAND"));
    CheckBoxStemming = new QCheckBox(QStringLiteral("Include all word forms."), this);
    CheckBoxStemming->setObjectName(QStringLiteral("CheckBoxStemming"));
    CheckBoxFilter = new QCheckBox(QStringLiteral("Find verses other than the current passage."), this);
    CheckBoxFilter->setObjectName(QStringLiteral("CheckBoxFilter"));
    // The casts give the braced list a single element type, which it needs with radio buttons and
    // check boxes mixed.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(RadioButtonOR), static_cast<QAbstractButton *>(RadioButtonAND),
          static_cast<QAbstractButton *>(CheckBoxStemming), static_cast<QAbstractButton *>(CheckBoxFilter)})
        connect(button, &QAbstractButton::toggled, this, [this] {
            if (!FIgnoreUserChanges)
                UpdateStatus();
        });
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);
    LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelStatus->setTextFormat(Qt::PlainText);

    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ButtonCancel, &QPushButton::clicked, this, [this] {
        SetModalResult(mrCancel);
        close();
    });
    ButtonOK = new QPushButton(QStringLiteral("Do Search"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    QFont bold = ButtonOK->font();
    bold.setBold(true);
    ButtonOK->setFont(bold);
    // Stays disabled until UpdateStatus has found at least one verse.
    ButtonOK->setEnabled(false);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { DoSearch(); });
    // The Help button triggers this same action, so the button and the action open one help
    // section.
    QAction *help = AddHelpAction(this, RelatedVersesHelpContext);
    auto *buttonHelp = new QPushButton(QStringLiteral("Help"), this);
    buttonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    buttonHelp->setAutoDefault(false);
    connect(buttonHelp, &QPushButton::clicked, help, &QAction::trigger);

    auto *left = new QVBoxLayout;
    left->addWidget(LabelVP);
    left->addWidget(EditPassage);
    left->addWidget(CBLWordList, 1);
    left->addWidget(CheckBoxSortVerseFreq);
    auto *optionsBox = new QGroupBox(QStringLiteral("Search Options"), this);
    auto *options = new QVBoxLayout(optionsBox);
    options->addWidget(RadioButtonOR);
    options->addWidget(RadioButtonAND);
    options->addWidget(CheckBoxStemming);
    options->addWidget(CheckBoxFilter);
    auto *statusBox = new QGroupBox(QStringLiteral("Status"), this);
    auto *status = new QVBoxLayout(statusBox);
    status->addWidget(LabelStatus, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Search in:"), this));
    right->addWidget(LXModuleSelectButton1);
    right->addWidget(optionsBox);
    right->addWidget(statusBox, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(buttonHelp);
    buttons->addWidget(ButtonOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
}

// No Bible counts as not English. Stemming depends on this answer both for its check box and in
// RunSearch.
bool TDlgRelatedVerseSearch::EnglishBible() const
{
    return FBible && !FBible->NonEnglish();
}

QString TDlgRelatedVerseSearch::PassageText(const TVerseRangeList &ranges) const
{
    // The reference is written in the manner of the current Bible, so FBible must be set before
    // the call; without one the text is empty.
    return FBible ? FBible->ReadableVerseRefs(ranges, true, false, false, DefaultOmitSingleBookChapterNumber)
                  : QString();
}

void TDlgRelatedVerseSearch::SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromSearchResults)
{
    // The Bible is stored first because PassageText and BuildWordList both read it. For words from
    // a verse list the passage edit is emptied and hidden, and the caption says where the words
    // come from. The else branch undoes this, since the same dialog serves both uses.
    FBible = bible;
    FFromSearchResults = fromSearchResults;
    if (fromSearchResults) {
        EditPassage->clear();
        EditPassage->setVisible(false);
        LabelVP->setText(QStringLiteral("[Words From Verse List]"));
    } else {
        EditPassage->setVisible(true);
        LabelVP->setText(FLabelVPOriginalCaption);
        EditPassage->setText(PassageText(vrl));
    }
    BuildWordList(vrl);
}

void TDlgRelatedVerseSearch::BuildWordList(const TVerseRangeList &ranges)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor restores the cursor on leaving the function, also when reading the words
    // throws.
    const struct TRestore
    {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // For a Bible that is not English the box is disabled but keeps its tick, so the choice is
    // still there when an English one is selected.
    CheckBoxStemming->setEnabled(EnglishBible());
    // The ranges are kept after the words are read: the filter removes their verses from the
    // results, the status names them, and ModuleSelected reads them again from another Bible.
    FWordListVerses = ranges;
    FWordList.clear();
    if (FBible && !ranges.empty()) {
        QStringList words;
        GetDistinctWords(&words, *FBible, ranges);
        const std::vector<int32_t> counts = FBible->AssignVerseCountsToWords(words);
        // The counts run parallel to the words. Should there be fewer of them, the words left over
        // get 0: with 5 words and 3 counts, the last two show 0.
        for (qsizetype i = 0; i < words.size(); ++i)
            FWordList.push_back({words[i], i < qsizetype(counts.size()) ? counts[size_t(i)] : 0, false});
    }
    ShowWordList();
}

void TDlgRelatedVerseSearch::ShowWordList()
{
    // SetRows emits ChecksChanged, which would start UpdateStatus in the middle of the refill. The
    // flag holds that back, and the status is then updated once below.
    FIgnoreUserChanges = true;
    // Sorting works on a copy, so FWordList keeps the order in which the words were read and
    // clearing the sort box brings that order back.
    std::vector<TRelatedWordsModel::TRow> rows = FWordList;
    if (CheckBoxSortVerseFreq->isChecked())
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            // A result below zero puts a before b. The stable sort leaves words that compare equal
            // in their former order.
            return CompareWordCountAsc(TCountedWord{a.Word, a.Count}, TCountedWord{b.Word, b.Count}) < 0;
        });
    WordListModel->SetRows(std::move(rows));
    FIgnoreUserChanges = false;
    // While the dialog is hidden the status can wait, because showEvent updates it.
    if (isVisible())
        UpdateStatus();
}

void TDlgRelatedVerseSearch::RunSearch()
{
    // Starts from a fresh structure, so no option of the previous search carries over. The results
    // and the flag are cleared before the check for a Bible, so that an early return leaves
    // nothing stale.
    FSearchData = TLXBibleSearchDataStruct();
    FSearchResults.clear();
    FUnfilteredMatch = false;
    if (!FBible)
        return;
    // Without this option the search asks for all the words, which is the choice of the other
    // radio button.
    if (RadioButtonOR->isChecked())
        FSearchData.Options.Include(bsoDefaultOR);
    // The tick alone is not enough, because a disabled box can still be ticked.
    if (CheckBoxStemming->isChecked() && EnglishBible())
        FSearchData.Options.Include(bsoStemming);
    // The ticked words become one query with spaces between them: "faith" and "hope" give "faith
    // hope".
    FSearchData.Text = Trim(WordListModel->CheckedWords().join(u' '));
    FSearchData.Evaluate = true;
    FSearchData.Bible = FBible;
    FSearchResults = RunBibleSearch(FSearchData);
    // Noted before the filter removes anything, so that UpdateStatus can tell "no verse at all"
    // from "just the passage itself". If 3 verses match and all lie in the passage, the flag is
    // true and the results end up empty.
    FUnfilteredMatch = !FSearchResults.empty();
    if (CheckBoxFilter->isChecked())
        std::erase_if(FSearchResults, [this](uint16_t verse) { return VerseInRangeList(verse, FWordListVerses); });
}

void TDlgRelatedVerseSearch::UpdateStatus()
{
    // The button and the results are reset first, so each way out below leaves them empty and
    // disabled unless a search has found something.
    ButtonOK->setEnabled(false);
    FSearchResults.clear();
    QStringList lines;
    // No passage is set, which is also the state after hideEvent has cleared the ranges.
    if (FWordListVerses.empty()) {
        lines << QStringLiteral("Enter a verse or passage.");
        LabelStatus->setText(lines.join(u'\n'));
        return;
    }
    const int wordCount = static_cast<int>(FWordList.size());
    // The limit counts ranges, not verses: up to three ranges are named together with the Bible,
    // while from four on the line would grow too long and speaks of "Verses". One long range is
    // still named.
    if (FWordListVerses.size() < 4)
        lines << QStringLiteral("%1 (%2) has %3 unique words.")
                     .arg(PassageText(FWordListVerses), FBible ? FBible->ShortTitle() : QString())
                     .arg(wordCount);
    else
        lines << QStringLiteral("Verses have %1 unique words.").arg(wordCount);
    lines << QString();
    const int ticked = static_cast<int>(WordListModel->CheckedWords().size());
    if (ticked == 0) {
        lines << QStringLiteral("Select words in the list on the left.");
    } else {
        lines << (ticked == 1 ? QStringLiteral("You have selected one word.")
                              : QStringLiteral("You have selected %1 words.").arg(ticked));
        lines << QString();
        // Fills FSearchResults and FUnfilteredMatch, which the three messages below choose
        // between.
        RunSearch();
        const int found = static_cast<int>(FSearchResults.size());
        if (found > 0) {
            ButtonOK->setEnabled(true);
            lines << (found == 1 ? QStringLiteral("Your current search options match one verse")
                                 : QStringLiteral("Your current search options match %1 verses").arg(found)) +
                         (CheckBoxFilter->isChecked() ? QStringLiteral(" other than the current verse or passage.")
                                                      : QStringLiteral("."));
        } else if (FUnfilteredMatch) {
            // Reached when the search matched but the filter took every match away, so clearing
            // the filter box would give results.
            lines << QStringLiteral("Your current search only matches the verse or passage you have specified.");
        } else {
            lines << QStringLiteral("Your current search would find no verses. Try selecting fewer words or the "
                                    "\"any words\" search option above.");
        }
    }
    LabelStatus->setText(lines.join(u'\n'));
}

QString TDlgRelatedVerseSearch::StatusText() const
{
    return LabelStatus->text();
}

void TDlgRelatedVerseSearch::DoSearch()
{
    // Searches again with the controls as they stand now, so the verses and the FSearchData handed
    // to the main form belong together. With nothing found the dialog stays open.
    RunSearch();
    if (FSearchResults.empty() || !FBible)
        return;
    // The title is made before close(), because hiding the dialog clears both FFromSearchResults
    // and FWordListVerses, which it is made from.
    const QString terms = FFromSearchResults ? QStringLiteral("Related (List)")
                                             : QStringLiteral("Related (%1)").arg(PassageText(FWordListVerses));
    // Without a main form there is nowhere to load the verses, but the dialog still closes with
    // mrOk.
    if (MainFormIntf)
        MainFormIntf->LoadBibleSearchVerseList(FSearchResults, terms, FBible->ShortTitle(), QString(), FSearchData);
    SetModalResult(mrOk);
    close();
}

bool TDlgRelatedVerseSearch::TakePassageText()
{
    const QString text = Trim(EditPassage->text());
    // An empty edit or a missing reference Bible ends quietly, without a message.
    if (text.isEmpty() || !ReferenceBible)
        return false;
    // The text is parsed against ReferenceBible, not against the Bible being searched; PassageText
    // below then writes the result in the manner of the latter.
    const TVerseRangeList ranges = NewVerseRefStringParser(*ReferenceBible, true)->ParseString(text, false, false);
    // On unrecognized text the user gets the message, and the typed text, the word list and its
    // ticks stay as they were for correction.
    if (ranges.empty()) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = windowTitle();
        request.Text = NotRecognizedMessage(text);
        request.Buttons = QMessageBox::Ok;
        request.TextFormat = Qt::PlainText;
        ovMessageBox(this, request);
        return false;
    }
    EditPassage->setText(PassageText(ranges));
    BuildWordList(ranges);
    // Selecting the rewritten reference lets the next typed passage replace it.
    EditPassage->selectAll();
    return true;
}

bool TDlgRelatedVerseSearch::DropText(const QString &text)
{
    if (!FBible)
        return false;
    // Looks for references anywhere in the dropped text, which may be a whole paragraph. A text
    // with none gives a beep instead of the message box and changes nothing.
    TVerseRangeList ranges = GetVerseRangesInText(*FBible, text, false);
    if (ranges.empty()) {
        QApplication::beep();
        return false;
    }
    // With 35 ranges found, the first 20 are kept; a shorter list must not be resized, as that
    // would add empty ranges.
    if (ranges.size() > DroppedRangesKept)
        ranges.resize(DroppedRangesKept);
    // Passing false brings back the passage edit if the dialog was showing words from a verse
    // list.
    SetData(FBible, ranges, false);
    if (isVisible())
        UpdateStatus();
    return true;
}

void TDlgRelatedVerseSearch::ModuleSelected(TLXBibleModule *bible)
{
    // showEvent sets the button's module under the flag, which must not count as a choice by the
    // user. Choosing the current Bible again also stops here and so keeps the ticks.
    if (FIgnoreUserChanges || !bible || bible == FBible)
        return;
    FBible = bible;
    // The passage stays the same but its reference is written anew for the chosen Bible; with
    // words from a verse list the edit is hidden and stays empty. BuildWordList then reads the
    // words again, which clears the ticks.
    if (!FFromSearchResults)
        EditPassage->setText(PassageText(FWordListVerses));
    BuildWordList(FWordListVerses);
}

void TDlgRelatedVerseSearch::showEvent(QShowEvent *event)
{
    // Setting the module can raise ModuleSelected; the flag keeps that from rebuilding the word
    // list.
    FIgnoreUserChanges = true;
    LXModuleSelectButton1->SetModule(FBible);
    FIgnoreUserChanges = false;
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // must not move the dialog from where the user put it.
    if (!event->spontaneous())
        CentreOnMainWindow(*this);
    TovForm_Base::showEvent(event);
    // ShowWordList left the status alone while the dialog was hidden, so it is brought up to date
    // here.
    UpdateStatus();
}

void TDlgRelatedVerseSearch::hideEvent(QHideEvent *event)
{
    // A spontaneous hide, such as minimizing, keeps the passage and the mode, since the user will
    // return to them. On a real hide the shared dialog goes back to passage mode with no verses,
    // so SetData must run before it is shown again.
    if (!event->spontaneous()) {
        FFromSearchResults = false;
        LabelVP->setText(FLabelVPOriginalCaption);
        EditPassage->setVisible(true);
        FWordListVerses.clear();
        // The options are saved however the dialog was closed, Cancel included. The constructor
        // reads the same four values.
        RelatedVerseSearchOptions.SearchMethod = RadioButtonAND->isChecked() ? 1 : 0;
        RelatedVerseSearchOptions.Stemming = CheckBoxStemming->isChecked();
        RelatedVerseSearchOptions.FilterPassage = CheckBoxFilter->isChecked();
        RelatedVerseSearchOptions.SortFreq = CheckBoxSortVerseFreq->isChecked();
    }
    TovForm_Base::hideEvent(event);
}

bool TDlgRelatedVerseSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditPassage) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // With text in the edit, Return reads the passage and goes no further, whether or not
            // the passage was recognized, so it cannot also press a button. With an empty edit the
            // key takes its usual way.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !Trim(EditPassage->text()).isEmpty()) {
                TakePassageText();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasText()) {
                // The drop is declared a copy so that the program it came from does not remove the
                // text as moved.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                DropText(drop->mimeData()->text());
                // The event ends here; otherwise the edit would also insert the raw text beside
                // the reference. A drop without text falls through to the usual handling.
                return true;
            }
        }
    } else if (watched == CBLWordList && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        // With no current row the index gives -1, which Toggle ignores. Returning true keeps the
        // tree from acting on Space as well.
        WordListModel->Toggle(CBLWordList->currentIndex().row());
        return true;
    }
    return TovForm_Base::eventFilter(watched, event);
}

void TDlgRelatedVerseSearch::keyPressEvent(QKeyEvent *event)
{
    // The module button is asked first, and a key it claims is accepted and goes no further, so
    // its shortcuts work wherever in the dialog the key was left unhandled.
    if (LXModuleSelectButton1->IsModuleShortcut(KeyCombinationToShortCut(event->keyCombination()))) {
        event->accept();
        return;
    }
    // Escape closes with the same result as the Cancel button.
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        close();
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

ILXRelatedVerseSearch *GetRelatedVerseSearchForm()
{
    // The same shared dialog, handed out as its interface.
    return GetRelatedVerseSearchDialog();
}

TDlgRelatedVerseSearch *GetRelatedVerseSearchDialog()
{
    // Created on first request and without a parent, so no owner deletes it; that is left to
    // FreeRelatedVerseSearchForm. Later calls return the same dialog with its options as last set.
    if (!RelatedDialogInstance())
        RelatedDialogInstance() = new TDlgRelatedVerseSearch(nullptr);
    return RelatedDialogInstance();
}

void FreeRelatedVerseSearchForm()
{
    // Deleting null does nothing, so this may be called when no dialog was made or twice in a row.
    // The QPointer clears itself.
    delete RelatedDialogInstance().data();
}

void ShowRelatedVerseSearch(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromSearchResults)
{
    ILXRelatedVerseSearch *dialog = GetRelatedVerseSearchForm();
    // The data must be set before showing, because showEvent passes the Bible to the module button
    // and builds the status from the verses, and the last hide cleared those verses.
    dialog->SetData(bible, vrl, fromSearchResults);
    dialog->ShowModal();
}
