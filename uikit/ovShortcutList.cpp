// Collecting the shortcuts of the actions a window owns into one sorted list without duplicates.
#include "uikit/ovShortcutList.h"

#include <QAction>
#include <QObject>

#include <algorithm>

namespace {
// Gathers the shortcuts of the actions found below an object into a list that is ordered at
// insertion, never sorted afterwards. AddShortcutsToList walks the object tree, AddActionShortcuts
// builds the lines, and Add places them. CompareLines decides both order and equality, so a change
// to it alters which lines count as duplicates.
int CompareLines(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

// The caption as the menu shows it: mnemonic markers removed, "&&" (a shown ampersand) kept as "&".
QString PlainCaption(const QString &text)
{
    QString caption;
    caption.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A single marker is dropped, even at the end of the text: "&Save && E&xit" becomes "Save
        // & Exit".
        if (text.at(i) != QLatin1Char('&')) {
            caption.append(text.at(i));
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            caption.append(QLatin1Char('&'));
            ++i;
        }
    }
    return caption;
}

void AddActionShortcuts(const QAction *action, const QString &category, TovShortcutList &list)
{
    const QString caption = PlainCaption(action->text());
    for (const QKeySequence &shortcut : action->shortcuts()) {
        const QString keys = shortcut.toString(QKeySequence::NativeText);
        if (keys.isEmpty()) {
            continue;
        }
        // The three values are filled in by one call, so a "%1" inside a caption is not replaced
        // in turn.
        list.Add(QStringLiteral("%1: %2 (%3)").arg(category, caption, keys), shortcut);
    }
}
} // namespace

bool TovShortcutList::Add(const QString &line, const QKeySequence &shortcut)
{
    const auto at = std::lower_bound(FLines.begin(), FLines.end(), line, [](const TLine &entry, const QString &text) {
        return CompareLines(entry.Text, text) < 0;
    });
    // Lines differing only in case count as equal, and the earlier line keeps its shortcut. Two
    // actions sharing a shortcut under different captions both stay.
    if (at != FLines.end() && CompareLines(at->Text, line) == 0) {
        return false;
    }
    FLines.insert(at, TLine{line, shortcut});
    return true;
}

QStringList TovShortcutList::Lines() const
{
    QStringList lines;
    lines.reserve(Count());
    for (const TLine &line : FLines) {
        lines.append(line.Text);
    }
    return lines;
}

std::unique_ptr<TovShortcutList> NewShortcutList()
{
    return std::make_unique<TovShortcutList>();
}

void AddShortcutsToList(QObject *owner, const QString &category, TovShortcutList &list)
{
    if (owner == nullptr) {
        return;
    }
    for (QObject *child : owner->children()) {
        // An action is a leaf here: its own children are not searched.
        if (const auto *action = qobject_cast<QAction *>(child)) {
            AddActionShortcuts(action, category, list);
        } else {
            AddShortcutsToList(child, category, list);
        }
    }
}
