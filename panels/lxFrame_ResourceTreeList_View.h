// The controls of the module tree frame: the tree with its keys and clicks, the filter box, and the cell drawing
// with bold matches.
#pragma once

#include "uikit/ovVirtualStringTree.h"

#include <QLineEdit>

class TFrameResourceTreeList;

// The tree: keys, double clicks and the check-list toggles go to the frame first.
class TResourceTreeView : public TovVirtualStringTree
{
    Q_OBJECT

public:
    explicit TResourceTreeView(TFrameResourceTreeList *frame);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TFrameResourceTreeList *FFrame;
};

// The filter box: Escape, the arrows and Enter go to the frame first.
class TResourceFilterEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TResourceFilterEdit(TFrameResourceTreeList *frame);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFrameResourceTreeList *FFrame;
};

// Draws the cells: the filter's matches (and the bold module's abbreviation) bold and underlined, the shortcut
// column in italics and, unless its row is selected or hot, in the disabled text colour.
class TResourceTreeDelegate : public TovVirtualTreeDelegate
{
public:
    TResourceTreeDelegate(TResourceTreeView *tree, TFrameResourceTreeList *frame);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void PaintSpans(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                    bool allBold) const;

    TResourceTreeView *FTreeView;
    TFrameResourceTreeList *FFrame;
};
