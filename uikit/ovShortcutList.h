// The list of all keyboard shortcuts of a window, one line per shortcut, to show them and to find conflicts.
#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QObject;

// Lines kept sorted (case-insensitively, in the user's locale), each with its shortcut; a line that is already
// there is ignored.
class TovShortcutList
{
public:
    // Adds the line in its sorted place; False when an equal line is already there.
    bool Add(const QString &line, const QKeySequence &shortcut);
    int Count() const { return static_cast<int>(FLines.size()); }
    const QString &Line(int index) const { return FLines.at(static_cast<size_t>(index)).Text; }
    const QKeySequence &Shortcut(int index) const { return FLines.at(static_cast<size_t>(index)).Shortcut; }
    QStringList Lines() const;

private:
    struct TLine
    {
        QString Text;
        QKeySequence Shortcut;
    };
    std::vector<TLine> FLines;
};

// A new empty list; the caller owns it.
std::unique_ptr<TovShortcutList> NewShortcutList();
// Adds "Category: Caption (Shortcut)" for every shortcut of every action owned by owner, searching the objects
// it owns recursively; an action's primary shortcut comes first, then its others in order. Captions lose their
// mnemonic "&" ("&&" shows as "&"); actions without a shortcut add nothing.
void AddShortcutsToList(QObject *owner, const QString &category, TovShortcutList &list);
