// The history combo box: an editable combo whose list is the user's recent texts, kept in a settings store.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class TRzRegIniFile;

// The list is kept in section MruSection of the store, one value per entry named MruID followed by the entry's
// position ("SearchBible0" is the newest), so that many boxes share one section. The newest text is first; a text
// used again moves to the top (compared ignoring case, the new spelling kept); at most MaxHistory are kept.
// The edit's context menu has an item that removes the text in the box from the history. Main thread only.
class TRzMRUComboBox : public QComboBox
{
    Q_OBJECT

public:
    // The default of MaxHistory.
    static constexpr int MaxHistoryItems = 25;

    explicit TRzMRUComboBox(QWidget *parent = nullptr);

    // Where the history lives (the store is not owned and must outlive the box, or be set back to null); reads the
    // list at once. A null store keeps the list in the box only.
    void SetMruStore(TRzRegIniFile *store, const QString &section, const QString &id);
    TRzRegIniFile *MruRegIniFile() const { return FStore; }
    const QString &MruSection() const { return FSection; }
    const QString &MruID() const { return FId; }

    // The list from the store (entries up to the first missing or empty one), the text in the box kept.
    void LoadMRUData();
    // The list into the store; stale entries of a longer list stored before are deleted.
    void SaveMRUData();
    // The text in the box becomes the newest entry and the list is saved; a blank text changes nothing.
    void UpdateMRUList();
    // Removes the entry equal to the text in the box (ignoring case) and saves; False when there is none.
    bool RemoveCurrentItem();
    QStringList HistoryItems() const;
    // How many entries the history keeps; a smaller value drops the oldest at once (not in the store until saved).
    int MaxHistory() const { return FMaxHistory; }
    void SetMaxHistory(int value);

    QString Text() const { return currentText(); }
    void SetText(const QString &value);
    // The grey hint shown while the box is empty.
    void SetTextHint(const QString &value);
    // Completion of typed text from the history (on by default).
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool value);
    // Caption of the context-menu item that removes the text from the history.
    QString RemoveItemCaption = QStringLiteral("&Remove item from history list");

    // The edit's context menu with the removal item added (for tests and callers that show it themselves).
    QMenu *CreateContextMenu();

Q_SIGNALS:
    // The user chose a history entry: from the drop-down list, or by the arrow keys. Unlike activated, never sent
    // when the box loses the focus with the text of an entry in it.
    void ItemChosen(int index);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ShowContextMenu(const QPoint &pos);
    int IndexOfText(const QString &text) const;

    TRzRegIniFile *FStore = nullptr;
    QString FSection;
    QString FId;
    bool FAutoComplete = true;
    int FMaxHistory = MaxHistoryItems;
    bool FLosingFocus = false;
};
