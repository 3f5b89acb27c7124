// The HTML clean options panel: ten check boxes that choose what the removal of styles keeps (the maintenance
// window's rebuild and the editor's style and format cleaner).
#pragma once

#include "authoring/LXCleanOptionBoxes.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <array>

class QCheckBox;

class TFrameHTMLCleanOptions : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameHTMLCleanOptions(QWidget *owner = nullptr);

    // The options of every checked box ("Keep Images" gives two).
    THTMLCleanOptions GetOptions() const;
    // Each box checked exactly when all of its options are in the set; options without a box are ignored.
    void SetOptions(THTMLCleanOptions options);

    QCheckBox *CheckBoxFontStyles;
    QCheckBox *CheckBoxTables;
    QCheckBox *CheckBoxAnchors;
    QCheckBox *CheckBoxImgAndMap;
    QCheckBox *CheckBoxBlockquotes;
    QCheckBox *CheckBoxLists;
    QCheckBox *CheckBoxHeadingstyles;
    QCheckBox *CheckBoxHR;
    QCheckBox *CheckBoxBR;
    QCheckBox *CheckBoxNBSP;

private:
    // In the order of CleanOptionBoxes.
    std::array<QCheckBox *, 10> FBoxes{};
};
