// The search box with a history of recent entries that the study tools use, kept in the preferences store (section
// "MRUs", one comma text per history name).
#pragma once

#include <QString>

class QComboBox;
class QWidget;

// An editable combo box holding the history named historyId, newest first.
QComboBox *NewHistoryComboBox(QWidget *parent, const QString &historyId);
// Puts the trimmed text at the top of the box's history (once, at most 25 entries) and stores the history; the text in
// the edit stays. Nothing for an empty text.
void AddToHistory(QComboBox *combo, const QString &historyId, const QString &text);
