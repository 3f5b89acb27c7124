// The spelling dialog of live markup: one misspelled word at a time, with the checker's suggestions; the user changes
// it, ignores it once or for good, adds it to the dictionary or stops.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TLXSpellingDialog : public QDialog
{
    Q_OBJECT

public:
    enum TAction { Cancel, Ignore, IgnoreAll, AddToDictionary, Change };
    struct TChoice
    {
        TAction Action = Cancel;
        QString Replacement;
    };

    explicit TLXSpellingDialog(QWidget *parent);

    // Shows the word and waits for the user's choice.
    TChoice Ask(const QString &word, const QStringList &suggestions);

    QLabel *LabelWord = nullptr;
    QLineEdit *EditChangeTo = nullptr;
    QListWidget *ListSuggestions = nullptr;
    QPushButton *ButtonChange = nullptr;

    // Test seam: while set, it answers in place of the user.
    using TAnswerHook = std::function<TChoice(const QString &word, const QStringList &suggestions)>;
    static TAnswerHook SetAnswerHook(TAnswerHook hook);

private:
    TAction FAction = Cancel;
};
