// The HTML clean options panel.
#include "authoring/windows/lxFrame_HTMLCleanOptions.h"

#include <QCheckBox>
#include <QGridLayout>

// Builds a grid of check boxes from the CleanOptionBoxes table and converts between their ticks
// and a set of clean options. FBoxes keeps the boxes in table order, so index i means the same
// option on screen and in the check array that ChecksToCleanOptions and CleanOptionsToChecks work
// with. The constructor fills FBoxes, and GetOptions and SetOptions then rely on every slot
// holding a box.
TFrameHTMLCleanOptions::TFrameHTMLCleanOptions(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    setObjectName(QStringLiteral("FrameHTMLCleanOptions"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    QWidget *previous = nullptr;
    for (size_t i = 0; i < CleanOptionBoxes.size(); ++i) {
        const TCleanOptionBox &box = CleanOptionBoxes[i];
        auto *check = new QCheckBox(QString::fromUtf8(box.Caption), this);
        check->setObjectName(QLatin1String(box.Name));
        // Rows in the table count from 1 and those of the grid from 0: row 1 of the table goes to
        // grid row 0.
        grid->addWidget(check, box.Row - 1, box.Column);
        // The table lists the boxes row by row, left before right: that is the tab order.
        if (previous != nullptr)
            setTabOrder(previous, check);
        previous = check;
        FBoxes[i] = check;
    }
    grid->setRowStretch(5, 1);
    // The named pointers depend on the order of the table: moving an entry there means changing
    // the indexes here.
    CheckBoxFontStyles = FBoxes[0];
    CheckBoxTables = FBoxes[1];
    CheckBoxAnchors = FBoxes[2];
    CheckBoxImgAndMap = FBoxes[3];
    CheckBoxBlockquotes = FBoxes[4];
    CheckBoxLists = FBoxes[5];
    CheckBoxHeadingstyles = FBoxes[6];
    CheckBoxHR = FBoxes[7];
    CheckBoxBR = FBoxes[8];
    CheckBoxNBSP = FBoxes[9];
    resize(506, 117);
}

THTMLCleanOptions TFrameHTMLCleanOptions::GetOptions() const
{
    TCleanOptionChecks checks{};
    for (size_t i = 0; i < FBoxes.size(); ++i)
        checks[i] = FBoxes[i]->isChecked();
    return ChecksToCleanOptions(checks);
}

void TFrameHTMLCleanOptions::SetOptions(THTMLCleanOptions options)
{
    const TCleanOptionChecks checks = CleanOptionsToChecks(options);
    for (size_t i = 0; i < FBoxes.size(); ++i)
        FBoxes[i]->setChecked(checks[i]);
}
