// A panel that wraps its children onto as many rows as its width needs and takes its content's height on request.
#pragma once

#include <QLayout>
#include <QWidget>

#include <vector>

// Lays items out left to right and starts a new row where the next item would pass the right edge; an item wider
// than a row is narrowed to it as far as its minimum allows. Hidden widgets take no room. With wrapping off every
// item stays on the first row.
class TovWrapFlowLayout : public QLayout
{
public:
    explicit TovWrapFlowLayout(QWidget *parent = nullptr);
    ~TovWrapFlowLayout() override;

    bool AutoWrap() const { return FAutoWrap; }
    void SetAutoWrap(bool value);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (when apply) and returns the height the rows take, margins included.
    int DoLayout(const QRect &rect, bool apply) const;
    // The size an item takes in a row of that width.
    static QSize ItemSize(QLayoutItem *item, int rowWidth);

    std::vector<QLayoutItem *> FItems;
    bool FAutoWrap = true;
};

class TovAutoSizeWrapFlowPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TovAutoSizeWrapFlowPanel(QWidget *parent = nullptr);

    TovWrapFlowLayout *FlowLayout() const { return FLayout; }
    // Takes the height the wrapped content needs at this moment and keeps it. Resizing and showing the panel call it
    // themselves, and so does the layout request a child posts when it is added, shown, hidden or changes its size
    // (once the events are delivered); call it to have the height at once.
    void AutoSizeLow();

Q_SIGNALS:
    // Raised on a resize before the resize handling and the re-measuring.
    void OnBeforeResize();
    // Raised on a resize, before the re-measuring.
    void OnResize();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Takes the height the rows need at the present width when it is another one.
    void FitHeight();

    TovWrapFlowLayout *FLayout = nullptr;
};
