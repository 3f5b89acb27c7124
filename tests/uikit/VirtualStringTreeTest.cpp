// Tests of the tree: the lazy model, fonts and row heights at several DPIs, drops refused by default, and the
// keyboard hook that sees every key first.
#include "uikit/ovFormBase.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovVirtualStringTree.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A tree of books with chapters, its nodes' data pointing into a table of chapter counts.
struct TBookTree
{
    // The tree is created with this form as its parent, so the form owns it and the Tree pointer
    // is never deleted here.
    TovForm_Base Form;
    TovVirtualStringTree *Tree;
    // Books point straight at elements of this vector, so it must not be resized once nodes have
    // been initialised, or their Data would dangle.
    std::vector<int> Chapters = std::vector<int>(100000, 3);

    explicit TBookTree(int dpi = 96)
    {
        // The form is scaled before the tree is created, so the tree starts out under a form
        // already at the requested DPI.
        Form.ScaleForPPI(dpi);
        Tree = new TovVirtualStringTree(&Form);
        TovVirtualTreeModel *model = Tree->Model();
        model->OnInitNode = [this](TovVirtualNode &node) {
            // Only a top-level node has a parent that itself has no parent. Books therefore get
            // data and children, while chapters are left without either.
            if (!node.Parent->Parent) {
                node.Data = &Chapters[size_t(node.Index)];
                node.HasChildren = true;
            }
        };
        // Data is dereferenced without a null check, which holds because only books are marked as
        // having children and each of them was given a pointer.
        model->OnInitChildren = [](TovVirtualNode &node) { return *static_cast<int *>(node.Data); };
        model->OnGetText = [](const TovVirtualNode &node, int) {
            // Index counts from zero within the parent, so the book at index 1 reads "Book 2" and
            // its last chapter, at index 2, reads "Chapter 3".
            return node.Parent->Parent ? QStringLiteral("Chapter %1").arg(node.Index + 1)
                                       : QStringLiteral("Book %1").arg(node.Index + 1);
        };
        // The root count comes after the callbacks are set, so they are in place for the first
        // node the model asks about.
        model->SetRootNodeCount(int(Chapters.size()));
        Tree->setGeometry(0, 0, 300, 400);
    }
};

// A dark application palette for one test; the previous one comes back afterwards.
struct TDarkPaletteScope
{
    // Initialised before the constructor body runs, so it captures the palette that was in force
    // before the dark one is applied.
    const QPalette Saved = QApplication::palette();
    TDarkPaletteScope()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(32, 32, 32));
        dark.setColor(QPalette::Base, QColor(25, 25, 25));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Highlight, QColor(0, 120, 215));
        QApplication::setPalette(dark);
    }
    ~TDarkPaletteScope() { QApplication::setPalette(Saved); }
};

} // namespace

TEST(VirtualStringTree, NodesAndTextsAreAskedForOnDemand)
{
    TBookTree tree;
    tree.Form.resize(320, 420);
    tree.Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree.Form));
    // Paints at once instead of waiting for the event loop, so the request counters below include
    // a full painting of the visible rows.
    tree.Tree->viewport()->repaint();
    TovVirtualTreeModel *model = tree.Tree->Model();
    EXPECT_LT(model->TextRequests(), 200) << "only the rows on screen";
    // This has to be checked before the expand call below, since opening the second book is what
    // asks for its chapter count.
    EXPECT_EQ(model->ChildCountRequests(), 0) << "children are counted only when a node opens";
    const QModelIndex second = model->index(1, 0);
    EXPECT_EQ(second.data().toString(), QStringLiteral("Book 2"));
    EXPECT_TRUE(model->hasChildren(second));
    tree.Tree->expand(second);
    EXPECT_EQ(model->rowCount(second), 3);
    EXPECT_EQ(model->index(2, 0, second).data().toString(), QStringLiteral("Chapter 3"));
    // Compares addresses, not values: every book holds the same count of 3, so equal numbers would
    // not prove that the right entry was used.
    EXPECT_EQ(model->NodeOf(second)->Data, &tree.Chapters[1]);
    EXPECT_EQ(model->parent(model->index(2, 0, second)), second);
}

TEST(VirtualStringTree, FontsAndRowHeightsFollowTheDPIAndZoom)
{
    TBookTree tree(144);
    EXPECT_EQ(tree.Tree->CurrentPixelsPerInch(), 144);
    EXPECT_TRUE(tree.Tree->SetFontToScale(QStringLiteral("DejaVu Sans"), 12, 100));
    EXPECT_EQ(tree.Tree->font().pixelSize(), 24) << "12 points are 16 pixels at 96 DPI, times 1.5";
    const int rows = tree.Tree->DefaultNodeHeight();
    EXPECT_EQ(rows, QFontMetrics(tree.Tree->font()).height() + 6);
    // Asking for the font already in use reports no change, and the row height must stay as it
    // was.
    EXPECT_FALSE(tree.Tree->SetFontToScale(QStringLiteral("DejaVu Sans"), 12, 100));
    EXPECT_EQ(tree.Tree->DefaultNodeHeight(), rows);
    EXPECT_TRUE(tree.Tree->SetFontToScale(QStringLiteral("DejaVu Sans"), 12, 150));
    // The zoom multiplies the DPI scaling: 16 pixels times 1.5 for 144 DPI times 1.5 for 150
    // percent gives 36.
    EXPECT_EQ(tree.Tree->font().pixelSize(), 36);

    TBookTree plain;
    plain.Tree->ResetHeights(40);
    EXPECT_EQ(plain.Tree->DefaultNodeHeight(), 40);
    // The header is expected 4 pixels taller than the rows, so 40 gives 44.
    EXPECT_EQ(plain.Tree->header()->height(), 44);
    EXPECT_EQ(plain.Tree->sizeHintForRow(0), 40);

    // Read before rescaling, because the check below is relative: going from 96 to 192 DPI must
    // double whatever indentation the tree had.
    const int indent = plain.Tree->indentation();
    plain.Form.ScaleForPPI(192);
    EXPECT_EQ(plain.Tree->indentation(), indent * 2);
    EXPECT_EQ(plain.Tree->TextMargin(), 8);
    EXPECT_EQ(plain.Tree->CurrentPixelsPerInch(), 192);
}

TEST(VirtualStringTree, DropsAreRefusedUntilAllowed)
{
    TBookTree tree;
    EXPECT_FALSE(tree.Tree->AllowDragDrop());
    // An item view receives drops through its viewport, so the refusal has to show there as well
    // as in the tree's own property.
    EXPECT_FALSE(tree.Tree->viewport()->acceptDrops());
    tree.Tree->SetAllowDragDrop(true);
    EXPECT_TRUE(tree.Tree->AllowDragDrop());
}

TEST(VirtualStringTree, TheShortcutHookSeesKeysFirst)
{
    TBookTree tree;
    tree.Form.resize(320, 420);
    tree.Form.show();
    tree.Tree->setFocus();
    // Row 4 is the starting point for the rest of the test: Down must lead to 5, Up back to 4, and
    // the final copy must yield "Book 5".
    tree.Tree->setCurrentIndex(tree.Tree->Model()->index(4, 0));
    // A known text on the clipboard makes an unwanted copy visible, as it would be replaced by the
    // row's text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    int seen = 0;
    tree.Tree->OnShortcut = [&](QKeyEvent *key, bool &handled) {
        if (key->matches(QKeySequence::Copy)) {
            ++seen;
            handled = true;
        }
    };
    QTest::keyClick(tree.Tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "the tree did not copy";

    // Every key reaches the hook once, handled or not, with or without a shortcut check before its press.
    QStringList keys;
    // This hook leaves handled untouched, so the keys must go on to the tree and move the current
    // row as well as being recorded.
    tree.Tree->OnShortcut = [&](QKeyEvent *key, bool &) { keys << QKeySequence(key->keyCombination()).toString(); };
    QTest::keyClick(tree.Tree, Qt::Key_Down);
    EXPECT_EQ(tree.Tree->currentIndex().row(), 5);
    // Sent directly, this press arrives without the shortcut check that a simulated key click may
    // make first. It must still be recorded exactly once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.Tree, &press);
    EXPECT_EQ(tree.Tree->currentIndex().row(), 4);
    EXPECT_EQ(keys, QStringList({QStringLiteral("Down"), QStringLiteral("Up")}));
    // Without a hook the same Ctrl+C reaches the tree's own copying, which shows that the earlier
    // hook was what held it back.
    tree.Tree->OnShortcut = nullptr;
    QTest::keyClick(tree.Tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Book 5"));
}

TEST(VirtualStringTree, AnUnfocusedDarkSelectionIsALighterShadeAcrossTheWholeRow)
{
    const TDarkPaletteScope dark;
    // The mouse stays off the tree, so that no row is hot.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    TBookTree tree;
    auto *other = new QLineEdit(&tree.Form);
    // Placed below the tree, which ends at y 400, so the editor can take the focus without
    // covering any row.
    other->setGeometry(0, 405, 100, 20);
    tree.Form.resize(320, 430);
    tree.Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree.Form));
    TovVirtualTreeModel *model = tree.Tree->Model();
    tree.Tree->expand(model->index(0, 0));
    const QModelIndex chapter = model->index(1, 0, model->index(0, 0));
    tree.Tree->setCurrentIndex(chapter);
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));

    const QRect row = tree.Tree->visualRect(chapter);
    // The pixel sampled at x 2 belongs to the branch area only if the cell starts further right,
    // hence a chapter and not a book.
    ASSERT_GT(row.left(), 4) << "a child row has a branch area before its cell";
    // The unfocused shade is expected to derive from the palette's Base colour, not from its
    // Highlight.
    const QColor lighter = LightenLuminance(QColor(25, 25, 25), 15);
    const QImage unfocused = tree.Tree->viewport()->grab().toImage();
    EXPECT_EQ(unfocused.pixelColor(2, row.center().y()), lighter) << "branch area";
    EXPECT_EQ(unfocused.pixelColor(row.right() - 3, row.center().y()), lighter) << "cell";

    tree.Tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.Tree->hasFocus(); }));
    const QImage focused = tree.Tree->viewport()->grab().toImage();
    EXPECT_EQ(focused.pixelColor(2, row.center().y()), QColor(0, 120, 215)) << "the selection colour while focused";
}
