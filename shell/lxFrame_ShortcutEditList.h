// The list of module shortcuts the user sees, adds to, changes and deletes: one row per shortcut with its module, its
// key and a warning when the module is gone or the key collides with the program's own shortcuts.
#pragma once

#include "uikit/ovDPIAwareFrameBase.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TlxCustomShortcutManager;
class TovScrollBox;
class TovShortcutList;

// One row.
class TFrameShortcutItem : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameShortcutItem(QWidget *owner = nullptr);

    void SetCustomShortcutManager(TlxCustomShortcutManager *value);
    void SetCustomShortcutIndex(int value);
    int CustomShortcutIndex() const { return FCustomShortcutIndex; }
    const QString &WarnText() const { return FWarnText; }
    void SetWarnText(const QString &value);
    void UpdateDisplay();

    std::function<void(TFrameShortcutItem *row)> OnDelete;
    std::function<void(TFrameShortcutItem *row)> OnEdit;

    QLabel *PaintBoxShortcutIcon;
    QLabel *RzLabelCaption;
    QLabel *PaintBoxWarn;
    QLabel *RzLabelShortcutText;
    QToolButton *RzToolButtonDelete;
    QToolButton *RzToolButtonEdit;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TlxCustomShortcutManager *FCustomShortcutManager = nullptr;
    int FCustomShortcutIndex = -1;
    QString FWarnText;
    QString FCaption;
};

// The list. It never owns the store or the program's shortcut list: the caller keeps both alive until UnInit.
class TFrameShortcutEditList : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameShortcutEditList(QWidget *owner = nullptr);
    ~TFrameShortcutEditList() override;

    void Init(TlxCustomShortcutManager *customShortcutManager, const TovShortcutList *applicationShortcutList);
    void UnInit();
    // The rows, in store order.
    QList<TFrameShortcutItem *> Rows() const;
    // The text shown above (no rows) or below the rows.
    QString SpacerText() const;

    QPushButton *ButtonNew;
    TovScrollBox *ovScrollBoxItems;

private:
    void FillItems();
    void ClearItems();
    void DeleteClick(TFrameShortcutItem *row);
    void EditClick(TFrameShortcutItem *row);
    void NewClick();

    TlxCustomShortcutManager *FCustomShortcutManager = nullptr;
    const TovShortcutList *FApplicationShortcutList = nullptr;
    QWidget *FItems;
    QVBoxLayout *FItemsLayout;
    QLabel *FSpacerLabel;
};
