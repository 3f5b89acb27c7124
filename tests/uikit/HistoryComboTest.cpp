// Tests of the history combo box (its list in a settings section, newest first, reused texts moved up, 25 kept,
// removal from the context menu) and of the plain-text drop target.
#include "platform/RzRegIniFile.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovTextDropTarget.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Types texts into a history combo box and compares its list with the numbered entries it leaves
// in the settings store. SetMruStore ties a box to a section and an id and loads the list;
// UpdateMRUList then takes in the current text and stores the result. The last test sends drag and
// drop events straight to an edit that carries the text drop target.
const QString HistorySection = QStringLiteral("MRUs");

// Reads id0, id1 and so on up to the first missing number, so an entry left behind a shortened
// list shows up as an extra item.
QStringList StoredHistory(const TRzRegIniFile &store, const QString &id)
{
    QStringList items;
    for (int i = 0; store.ValueExists(HistorySection, id + QString::number(i)); ++i)
        items << store.ReadString(HistorySection, id + QString::number(i), QString());
    return items;
}

void UseHistoryText(TRzMRUComboBox &combo, const QString &text)
{
    combo.SetText(text);
    combo.UpdateMRUList();
}

} // namespace

TEST(HistoryCombo, NewestFirstReusedTextsMoveUpAndBlanksAreNotKept)
{
    TRzRegIniFile store(QString(), ptIniFile);
    TRzMRUComboBox combo;
    combo.SetMruStore(&store, HistorySection, QStringLiteral("SearchBible"));
    UseHistoryText(combo, QStringLiteral("love"));
    UseHistoryText(combo, QStringLiteral("grace"));
    UseHistoryText(combo, QStringLiteral("   "));
    // Matches "love" without regard to case: the old entry goes, and the new spelling takes first
    // place ahead of "grace".
    UseHistoryText(combo, QStringLiteral("Love"));
    EXPECT_EQ(combo.HistoryItems(), QStringList({"Love", "grace"}));
    EXPECT_EQ(StoredHistory(store, QStringLiteral("SearchBible")), QStringList({"Love", "grace"}));
    EXPECT_EQ(combo.Text(), QStringLiteral("Love"));

    // Another box of the same history reads the list; a box of another history in the same section does not.
    TRzMRUComboBox same;
    // Typed before the store is attached, to show that loading a list leaves the box's text alone.
    same.SetText(QStringLiteral("typed"));
    same.SetMruStore(&store, HistorySection, QStringLiteral("SearchBible"));
    EXPECT_EQ(same.HistoryItems(), QStringList({"Love", "grace"}));
    EXPECT_EQ(same.Text(), QStringLiteral("typed"));
    TRzMRUComboBox other;
    // This id begins with the other one, but keys are the id plus a number, so "SearchBible0" is
    // not mistaken for one of its entries.
    other.SetMruStore(&store, HistorySection, QStringLiteral("SearchBibleRegex"));
    EXPECT_TRUE(other.HistoryItems().isEmpty());
}

TEST(HistoryCombo, KeepsTwentyFiveAndLeavesNoStaleEntries)
{
    TRzRegIniFile store(QString(), ptIniFile);
    TRzMRUComboBox combo;
    combo.SetMruStore(&store, HistorySection, QStringLiteral("BigSearch"));
    // Texts 0 to 29 go in and the newest 25 stay: 29 down to 5.
    for (int i = 0; i < 30; ++i)
        UseHistoryText(combo, QStringLiteral("text %1").arg(i));
    const QStringList items = combo.HistoryItems();
    ASSERT_EQ(items.size(), TRzMRUComboBox::MaxHistoryItems);
    EXPECT_EQ(items.front(), QStringLiteral("text 29"));
    EXPECT_EQ(items.back(), QStringLiteral("text 5"));
    EXPECT_EQ(StoredHistory(store, QStringLiteral("BigSearch")), items);

    // Removing the text in the box shortens the stored list too.
    combo.SetText(QStringLiteral("TEXT 10"));
    // The caller owns the menu, so it is held in a smart pointer and replaced further down.
    std::unique_ptr<QMenu> menu(combo.CreateContextMenu());
    QAction *remove = menu->findChild<QAction *>(QStringLiteral("RemoveItemAction"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("&Remove item from history list"));
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(combo.HistoryItems().size(), TRzMRUComboBox::MaxHistoryItems - 1);
    EXPECT_FALSE(combo.HistoryItems().contains(QStringLiteral("text 10")));
    // With 24 items left, the entry numbered 24 must be gone from the store as well.
    EXPECT_EQ(StoredHistory(store, QStringLiteral("BigSearch")), combo.HistoryItems());
    combo.SetText(QStringLiteral("never used"));
    // A new menu is made because the action's enabled state depends on the text in the box.
    menu.reset(combo.CreateContextMenu());
    EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("RemoveItemAction"))->isEnabled());
    EXPECT_FALSE(combo.RemoveCurrentItem());
}

TEST(HistoryCombo, WithoutAStoreTheListStaysInTheBox)
{
    TRzMRUComboBox combo;
    UseHistoryText(combo, QStringLiteral("love"));
    EXPECT_EQ(combo.HistoryItems(), QStringList({"love"}));
    // With no store, saving and loading must do nothing; a load that cleared the list first would
    // lose "love".
    combo.SaveMRUData();
    combo.LoadMRUData();
    EXPECT_EQ(combo.HistoryItems(), QStringList({"love"}));
}

TEST(TextDropTarget, PlainTextIsTakenAsACopy)
{
    QLineEdit edit;
    QString dropped;
    new TovTextDropTarget(&edit, [&dropped](const QString &text, const QPoint &) { dropped = text; });
    EXPECT_TRUE(edit.acceptDrops());
    QMimeData data;
    data.setText(QStringLiteral("in the beginning"));
    // Shift with both actions on offer normally means a move, after which the source may delete
    // its text. The target has to turn that into a copy.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&edit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&edit, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(dropped, QStringLiteral("in the beginning"));
    // The edit's own drop never ran.
    EXPECT_TRUE(edit.text().isEmpty());

    // A drag without text is refused.
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    QDragEnterEvent refused(QPoint(2, 2), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &refused);
    EXPECT_FALSE(refused.isAccepted());
    // Text meant for a box is cut to 100 characters: 150 go in, the first 100 come out.
    EXPECT_EQ(DroppedTextForBox(QString(150, u'x')), QString(100, u'x'));
}
