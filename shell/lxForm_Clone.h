// A clone panel's own window, and the panel that carries a cloned panel inside its docking control or window.
#pragma once

#include "uikit/ovFormBase.h"

#include <QFrame>
#include <QString>

#include <functional>

// The window of one clone panel: a top-level window with a task-bar button of its own, captioned
// "<clone caption> - Lectrix". Closing frees it.
class TLXForm_Clone : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TLXForm_Clone(QWidget *owner = nullptr);

    QString CloneCaption() const { return FCloneCaption; }
    void SetCloneCaption(const QString &value);
    // Called when the window closes, before it goes.
    std::function<void(TLXForm_Clone *sender)> OnCloneClose;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString FCloneCaption;
};

// The panel between a docking control (or clone window) and the cloned panel: framed on all sides inside a docking
// control, without a frame inside a clone window.
class TLXClonePanelContainer : public QFrame
{
    Q_OBJECT

public:
    explicit TLXClonePanelContainer(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void UpdateBorder();
};
