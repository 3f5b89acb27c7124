// The "Word List" dialog: a virtual list over a Bible's sorted words, type-ahead and similar words.
#include "tools/search/lxDlg_WordList.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSuggestions.h"
#include "platform/Collation.h"
#include "platform/SysUtils.h"
#include "uikit/ovEdit.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The rows of the word list: texts asked for only when painted.
class TWordListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: a valid parent is a row, and rows have no children. Before the first SetWords
    // there are no words and the count is 0.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !FWords ? 0 : int(FWords->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!FWords || role != Qt::DisplayRole || index.row() < 0 || index.row() >= int(FWords->size()))
            return {};
        return FWords->at(index.row());
    }
    // The reset makes attached views forget their old rows and selection, so a row must be
    // selected again afterwards.
    void SetWords(std::shared_ptr<const QStringList> words)
    {
        beginResetModel();
        FWords = std::move(words);
        endResetModel();
    }

private:
    // Shared with the dialog's own FWords, so a row number here is also an index into Words().
    std::shared_ptr<const QStringList> FWords;
};

// Typing, clicks in either list and the arrow keys all end in SetSelectedWord, which keeps the
// box, the list and the similar words in step. The model is a child of the dialog and is freed
// with it.
TDlgWordList::TDlgWordList(QWidget *owner) : TovDlg_Base(owner), FModel(new TWordListModel(this))
{
    setObjectName(QStringLiteral("DlgWordList"));
    setWindowTitle(QStringLiteral("Word List"));
    SetHelpContext(1280);
    Label1 =
        new QLabel(QStringLiteral("Start typing a word to look it up in the word list. The box below shows additional "
                                  "words that may match what you are looking for. Clicking OK or pressing enter "
                                  "will add the selected word to your search."),
                   this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    EditWord = new TovEdit(this);
    EditWord->setObjectName(QStringLiteral("EditWord"));
    ListBoxWordList = new QListView(this);
    ListBoxWordList->setObjectName(QStringLiteral("ListBoxWordList"));
    ListBoxWordList->setModel(FModel);
    // Lets the view measure one row for all, which keeps a long word list quick.
    ListBoxWordList->setUniformItemSizes(true);
    // The keyboard focus stays in the edit box, whose arrow keys eventFilter turns into moves in
    // this list.
    ListBoxWordList->setFocusPolicy(Qt::NoFocus);
    ListBoxWordList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBoxSuggestions = new QListWidget(this);
    ListBoxSuggestions->setObjectName(QStringLiteral("ListBoxSuggestions"));
    TimerSuggestions = new QTimer(this);
    // Each start() begins the 500 ms again, so similar words are looked up only after a pause in
    // typing.
    TimerSuggestions->setSingleShot(true);
    TimerSuggestions->setInterval(500);

    ContentLayout()->setContentsMargins(12, 12, 12, 8);
    ContentLayout()->setSpacing(6);
    ContentLayout()->addWidget(Label1);
    ContentLayout()->addWidget(EditWord);
    ContentLayout()->addWidget(ListBoxWordList, 3);
    ContentLayout()->addWidget(ListBoxSuggestions, 1);
    resize(330, 470);

    EditWord->installEventFilter(this);
    // textEdited is sent for the user's typing but not for setText, so text written by the dialog
    // does not come back here.
    connect(EditWord, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!FIgnoreChanges)
            SetSelectedWord(text);
    });
    connect(ListBoxWordList, &QListView::clicked, this,
            [this](const QModelIndex &index) { SetSelectedWord(FModel->data(index, Qt::DisplayRole).toString()); });
    connect(ListBoxWordList, &QListView::doubleClicked, this, [this] { SetModalResult(mrOk); });
    connect(ListBoxSuggestions, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { SetSelectedWord(item->text()); });
    connect(ListBoxSuggestions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        SetSelectedWord(item->text());
        SetModalResult(mrOk);
    });
    connect(TimerSuggestions, &QTimer::timeout, this, [this] { UpdateSuggestions(true); });
    // An empty word tells the caller that nothing was chosen.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { FSelectedWord.clear(); });
}

TDlgWordList::~TDlgWordList() = default;

// The static empty list gives callers a valid reference when there are no words.
const QStringList &TDlgWordList::Words() const
{
    static const QStringList none;
    return FWords ? *FWords : none;
}

int TDlgWordList::SelectedRow() const
{
    const QModelIndexList selected = ListBoxWordList->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

// A negative row clears the selection. Scrolling is left to the caller.
void TDlgWordList::SelectRow(int row)
{
    if (row < 0)
        ListBoxWordList->selectionModel()->clearSelection();
    else
        ListBoxWordList->selectionModel()->select(FModel->index(row), QItemSelectionModel::ClearAndSelect);
}

// The word is stored before the guard, so it is kept even without a Bible or during a nested call;
// only the update of the widgets is skipped then.
void TDlgWordList::SetSelectedWord(const QString &value)
{
    FSelectedWord = AnsiLowerCase(Trim(value));
    if (!Bible || FIgnoreChanges)
        return;
    FIgnoreChanges = true;
    // The box is rewritten only for a difference other than case, which leaves the cursor alone
    // while typing: "Love" stays, but "love " becomes "love".
    if (AnsiLowerCase(EditWord->text()) != FSelectedWord)
        EditWord->setText(FSelectedWord);
    // Must be read before SelectRow changes the selection, as it is compared with the new index
    // below.
    const int previous = SelectedRow();
    int index = 0;
    const bool found = !FSelectedWord.isEmpty() && CollationFind(Words(), FSelectedWord, index);
    SelectRow(found ? index : -1);
    const int count = int(Words().size());
    // The list scrolls to the index even if the word was not found; an index equal to count has no
    // row, hence the bottom. If the row was selected already, as after an arrow key, the list does
    // not jump.
    if (count > 0) {
        if (index >= count)
            ListBoxWordList->scrollToBottom();
        else if (index != previous)
            ListBoxWordList->scrollTo(FModel->index(index), QAbstractItemView::PositionAtTop);
    }
    UpdateSuggestions(false);
    FIgnoreChanges = false;
}

// Only the timer asks for an immediate lookup. Other calls start the timer again, except that an
// empty word goes straight on to clear the list.
void TDlgWordList::UpdateSuggestions(bool immediate)
{
    if (!Bible || !isVisible())
        return;
    if (!immediate && !FSelectedWord.isEmpty()) {
        TimerSuggestions->start();
        return;
    }
    TimerSuggestions->stop();
    if (FSelectedWord.isEmpty()) {
        ListBoxSuggestions->clear();
        return;
    }
    // The word was picked from this very list, so the list is kept instead of being replaced under
    // the user.
    if (ListBoxSuggestions->currentItem() && ListBoxSuggestions->currentItem()->isSelected() &&
        ListBoxSuggestions->currentItem()->text() == FSelectedWord)
        return;
    ListBoxSuggestions->clearSelection();
    TLXSuggestionListPtr words;
    GetCloseWords(*Bible, FSelectedWord, words, 19);
    // With no similar words the earlier ones stay, without a selection.
    if (!words || words->empty())
        return;
    ListBoxSuggestions->clear();
    for (const TLXSuggestionItem &word : *words)
        ListBoxSuggestions->addItem(word.Text);
}

void TDlgWordList::MoveSelection(int delta)
{
    const int count = int(Words().size());
    if (count == 0)
        return;
    const int current = SelectedRow();
    const int top = ListBoxWordList->indexAt(QPoint(1, 1)).row();
    // Without a selection the first key press takes the topmost visible row and ignores delta.
    // With 100 words and row 99 selected, Down gives 100, which is clamped back to 99.
    int row = current < 0 ? std::max(top, 0) : current + delta;
    row = std::clamp(row, 0, count - 1);
    // Selecting the row before SetSelectedWord lets that method see it as the previous row and
    // leave the scroll position alone.
    SelectRow(row);
    ListBoxWordList->scrollTo(FModel->index(row));
    SetSelectedWord(Words().at(row));
    // With the whole word selected, the next typed letter replaces it.
    EditWord->selectAll();
}

// Returning true consumes the arrow key before the edit box sees it; all other keys go on as
// usual.
bool TDlgWordList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditWord && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            MoveSelection(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return TovDlg_Base::eventFilter(watched, event);
}

void TDlgWordList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A selected row supplies the word in the list's own spelling instead of lower case.
        // Without one the typed word is accepted as it is, even if the list lacks it.
        const int row = SelectedRow();
        if (row >= 0)
            FSelectedWord = Words().at(row);
        SetModalResult(mrOk);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        FSelectedWord.clear();
        SetModalResult(mrCancel);
        return;
    }
    TovDlg_Base::keyPressEvent(event);
}

void TDlgWordList::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    // Fetched at each showing, since Bible may have changed. The model must get the words before
    // any row is selected, because rows refer to the new list.
    FWords = Bible ? Bible->WordList() : nullptr;
    FModel->SetWords(FWords);
    SelectRow(-1);
    SetSelectedWord(QString());
    // Without a Bible SetSelectedWord returns before it touches the box, so the box is emptied
    // here.
    EditWord->setText(QString());
    EditWord->setFocus(Qt::OtherFocusReason);
}
