// The page setup of the program's prints: paper size, orientation and margins, chosen without a printer (the print
// dialog picks the printer later).
#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

class TLXPageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // Starts from layout: its paper, orientation and margins are shown.
    TLXPageSetupDialog(const QPageLayout &layout, QWidget *parent);

    // The paper, orientation and margins (in millimetres) the dialog shows now.
    QPageLayout PageLayout() const;

    QComboBox *ComboPaperSize = nullptr;
    QRadioButton *RadioPortrait = nullptr;
    QRadioButton *RadioLandscape = nullptr;
    QDoubleSpinBox *EditMarginLeft = nullptr;
    QDoubleSpinBox *EditMarginTop = nullptr;
    QDoubleSpinBox *EditMarginRight = nullptr;
    QDoubleSpinBox *EditMarginBottom = nullptr;
};
