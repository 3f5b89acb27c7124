// The history combo box: recent texts of one history kept in a section of the settings store.
#include "uikit/RzMRUComboBox.h"

#include "platform/RzRegIniFile.h"
#include "platform/SysUtils.h"

#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>

#include <algorithm>

// Keeps a most-recent-first list in the combo's own items and mirrors it to numbered values in a
// store. SetMruStore loads the list, while UpdateMRUList and RemoveCurrentItem change it and save
// it at once. Methods that change the items take the typed text first and put it back last,
// because the combo box rewrites its edit when its items or index change. A flag held during focus
// loss keeps ItemChosen for real choices.
TRzMRUComboBox::TRzMRUComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // The history is ours: Enter never adds the text to the list by itself.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(FMaxHistory);
    lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lineEdit(), &QWidget::customContextMenuRequested, this, &TRzMRUComboBox::ShowContextMenu);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!FLosingFocus)
            Q_EMIT ItemChosen(index);
    });
}

void TRzMRUComboBox::focusOutEvent(QFocusEvent *event)
{
    // The combo box hands the event to its edit, whose finished editing "activates" an entry equal to its text.
    const QScopedValueRollback<bool> leaving(FLosingFocus, true);
    QComboBox::focusOutEvent(event);
}

void TRzMRUComboBox::SetMruStore(TRzRegIniFile *store, const QString &section, const QString &id)
{
    FStore = store;
    FSection = section;
    FId = id;
    LoadMRUData();
}

void TRzMRUComboBox::LoadMRUData()
{
    if (!FStore)
        return;
    const QString text = currentText();
    QStringList items;
    for (int i = 0; i < FMaxHistory; ++i) {
        // Position follows the id directly, as in id0, id1, id2. Reading stops at the first gap,
        // so a missing id2 hides id3 as well.
        const QString item = FStore->ReadString(FSection, FId + QString::number(i), QString());
        if (item.isEmpty())
            break;
        items << item;
    }
    clear();
    addItems(items);
    // Filling an empty combo box selects its first entry and shows it in the edit; the selection
    // is undone before the text is restored.
    setCurrentIndex(-1);
    setEditText(text);
}

void TRzMRUComboBox::SaveMRUData()
{
    if (!FStore)
        return;
    // With three items where five were stored, positions 0 to 2 are overwritten, 3 and 4 are
    // deleted, and the loop ends at the absent 5.
    const QStringList items = HistoryItems();
    for (int i = 0; i < items.size(); ++i)
        FStore->WriteString(FSection, FId + QString::number(i), items[i]);
    // A list that shrank leaves no old entries behind to be read back.
    for (int i = int(items.size()); FStore->ValueExists(FSection, FId + QString::number(i)); ++i)
        FStore->DeleteKey(FSection, FId + QString::number(i));
}

void TRzMRUComboBox::UpdateMRUList()
{
    const QString text = currentText();
    // Trimming serves the blank test alone; the text is stored with its spaces.
    if (Trim(text).isEmpty())
        return;
    // With "Grace, Faith" in the list, the text "FAITH" removes "Faith" and goes in at the top,
    // giving "FAITH, Grace".
    const int existing = IndexOfText(text);
    if (existing >= 0)
        removeItem(existing);
    insertItem(0, text);
    while (count() > FMaxHistory)
        removeItem(count() - 1);
    setCurrentIndex(-1);
    setEditText(text);
    SaveMRUData();
}

void TRzMRUComboBox::SetMaxHistory(int value)
{
    // Zero or less counts as 1, so there is room for the newest text.
    FMaxHistory = std::max(value, 1);
    while (count() > FMaxHistory)
        removeItem(count() - 1);
    setMaxCount(FMaxHistory);
}

bool TRzMRUComboBox::RemoveCurrentItem()
{
    // The search goes by text because the current index is usually -1 after a load, an update or
    // SetText.
    const int index = IndexOfText(currentText());
    if (index < 0)
        return false;
    const QString text = currentText();
    removeItem(index);
    setCurrentIndex(-1);
    setEditText(text);
    SaveMRUData();
    return true;
}

QStringList TRzMRUComboBox::HistoryItems() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TRzMRUComboBox::SetText(const QString &value)
{
    // Clearing the index also clears the edit, so it has to come before the new text is set.
    setCurrentIndex(-1);
    setEditText(value);
}

void TRzMRUComboBox::SetTextHint(const QString &value)
{
    lineEdit()->setPlaceholderText(value);
}

void TRzMRUComboBox::SetAutoComplete(bool value)
{
    FAutoComplete = value;
    if (value) {
        // The completer reads the box's own model, so later changes of the history reach it
        // without a new completer.
        auto *completer = new QCompleter(model(), this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        setCompleter(completer);
    } else {
        setCompleter(nullptr);
    }
}

QMenu *TRzMRUComboBox::CreateContextMenu()
{
    QMenu *menu = lineEdit()->createStandardContextMenu();
    menu->addSeparator();
    QAction *remove = menu->addAction(RemoveItemCaption);
    remove->setObjectName(QStringLiteral("RemoveItemAction"));
    // The item can be chosen only if the text matches an entry at the time the menu is built.
    remove->setEnabled(IndexOfText(currentText()) >= 0);
    connect(remove, &QAction::triggered, this, [this] { RemoveCurrentItem(); });
    return menu;
}

void TRzMRUComboBox::ShowContextMenu(const QPoint &pos)
{
    QMenu *menu = CreateContextMenu();
    // popup returns while the menu is still open, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(lineEdit()->mapToGlobal(pos));
}

int TRzMRUComboBox::IndexOfText(const QString &text) const
{
    for (int i = 0; i < count(); ++i) {
        // The whole text has to match apart from case; an extra space makes it another entry.
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
