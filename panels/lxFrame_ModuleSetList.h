// The check list of all module sets, marking the sets that control the visible tabs and the Bible margin links.
#pragma once

#include "uikit/ovDPIAwareFrameBase.h"

#include <functional>

class QListWidget;
class TLXReferenceSet;

// Item i is set i of GlobalReferenceSets (the drawing looks the set up by index). Main thread only.
class TFrameModuleSetList : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameModuleSetList(QWidget *owner = nullptr);

    // Refills the list with every set in the collection's order, each ticked when tick says so.
    void Fill(const std::function<bool(const TLXReferenceSet &set)> &tick);
    int Count() const;
    TLXReferenceSet *Set(int index) const;
    bool Ticked(int index) const;
    void SetTicked(int index, bool value);
    void SetAllTicked(bool value);
    // Icon size: 16 pixels at 96 DPI.
    int ImageHeight() const { return FImageHeight; }

    QListWidget *CheckListBoxSets;

protected:
    void ScaleChanged(int m, int d) override;
    void FixAlignment() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int FImageHeight = 16;
};
