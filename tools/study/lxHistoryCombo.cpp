// The search box with a history of recent entries.
#include "tools/study/lxHistoryCombo.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/RzRegIniFile.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString HistorySection = QStringLiteral("MRUs");
constexpr int MaxHistory = 25;

TRzRegIniFile *Store()
{
    // Null while there is no main form; both callers then skip the store, so a history lives only
    // in its box.
    return MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
}

} // namespace

QComboBox *NewHistoryComboBox(QWidget *parent, const QString &historyId)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Enter adds nothing by itself; entries get in only from the store or through AddToHistory.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxCount(MaxHistory);
    if (const TRzRegIniFile *store = Store())
        combo->addItems(SplitCommaText(store->ReadString(HistorySection, historyId, QString())));
    // Filling an empty combo box selects its first item, so the selection is undone and the box
    // opens blank.
    combo->setCurrentIndex(-1);
    combo->lineEdit()->clear();
    return combo;
}

void AddToHistory(QComboBox *combo, const QString &historyId, const QString &text)
{
    const QString entry = Trim(text);
    if (entry.isEmpty())
        return;
    // Kept because changing the items and the index below overwrites the edit text.
    const QString edit = combo->currentText();
    // Listeners of the combo box get no index or text signals while the list is rearranged.
    const QSignalBlocker quiet(combo);
    // Whole-string, case-sensitive match: "John" moves an existing "John" to the top but leaves
    // "john" as its own entry.
    const int existing = combo->findText(entry, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0)
        combo->removeItem(existing);
    combo->insertItem(0, entry);
    // Drops from the end, where the oldest entries are.
    while (combo->count() > MaxHistory)
        combo->removeItem(combo->count() - 1);
    combo->setCurrentIndex(-1);
    combo->setEditText(edit);
    if (TRzRegIniFile *store = Store()) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        store->WriteString(HistorySection, historyId, JoinCommaText(items));
    }
}
