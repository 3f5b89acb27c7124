// The history box.
#include "uikit/ovMRUComboBox.h"

#include "platform/RzRegIniFile.h"

#include <QLineEdit>

TovMRUComboBox::TovMRUComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The history is offered in the list only, never completed into the text.
    setCompleter(nullptr);
    setMaxVisibleItems(20);
}

void TovMRUComboBox::SetHistoryStore(TRzRegIniFile *store, const QString &section, const QString &id)
{
    FStore = store;
    FSection = section;
    FId = id;
    LoadHistory();
}

QStringList TovMRUComboBox::History() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TovMRUComboBox::LoadHistory()
{
    const QString text = currentText();
    clear();
    if (FStore)
        for (int i = 0; i < FMaxHistory; ++i) {
            const QString item = FStore->ReadString(FSection, FId + QString::number(i), {});
            if (item.isEmpty())
                break;
            addItem(item);
        }
    setCurrentIndex(-1);
    setEditText(text);
}

void TovMRUComboBox::AddCurrentToHistory()
{
    const QString text = currentText();
    if (text.trimmed().isEmpty())
        return;
    QStringList items = History();
    items.removeAll(text);
    items.prepend(text);
    while (items.size() > FMaxHistory)
        items.removeLast();
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);
    SaveHistory();
}

void TovMRUComboBox::SaveHistory()
{
    if (!FStore)
        return;
    const QStringList items = History();
    for (int i = 0; i < FMaxHistory; ++i) {
        const QString name = FId + QString::number(i);
        if (i < items.size())
            FStore->WriteString(FSection, name, items[i]);
        else if (FStore->ValueExists(FSection, name))
            FStore->DeleteKey(FSection, name);
    }
}
