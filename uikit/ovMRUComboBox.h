// An editable box with a history of the texts used in it (most recent first), kept in a section of a settings store.
#pragma once

#include <QComboBox>

class TRzRegIniFile;

class TovMRUComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TovMRUComboBox(QWidget *parent = nullptr);

    // Where the history lives: values id + "0", id + "1", ... of section (the most recent first). Loads it now.
    void SetHistoryStore(TRzRegIniFile *store, const QString &section, const QString &id);
    int MaxHistory() const { return FMaxHistory; }
    void SetMaxHistory(int value) { FMaxHistory = value; }
    // Puts the current text at the top of the history (moving it when it is there already) and saves the history.
    // Blank texts are not kept.
    void AddCurrentToHistory();
    QStringList History() const;

private:
    void LoadHistory();
    void SaveHistory();

    TRzRegIniFile *FStore = nullptr;
    QString FSection;
    QString FId;
    int FMaxHistory = 25;
};
