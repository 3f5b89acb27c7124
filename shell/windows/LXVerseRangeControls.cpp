// The references box, the Bible button and the formatting button that the copy and paste windows share.
#include "shell/windows/LXVerseRangeControls.h"

#include "panels/lxCtrl_ModuleSelectButton.h"
#include "uikit/ovMRUComboBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The widgets are children of window, which deletes them; the returned struct holds plain pointers
// that are valid as long as window keeps them. The caller fills in behaviour, since no signal is
// connected here.
TVerseRangeControls AddVerseRangeControls(QWidget &window, QVBoxLayout &content, TRzRegIniFile *historyStore)
{
    TVerseRangeControls controls;
    controls.LabelRange = new QLabel(QStringLiteral("Specify Verse(s):"), &window);
    controls.Range = new TovMRUComboBox(&window);
    controls.Range->setObjectName(QStringLiteral("RzMRUComboBoxRange"));
    // Without a store the box still works, but it is given no history list.
    if (historyStore)
        controls.Range->SetHistoryStore(historyStore, QStringLiteral("MRUs"), QStringLiteral("Export"));
    controls.LabelRange->setBuddy(controls.Range);
    controls.LabelBible = new QLabel(QStringLiteral("Bible text:"), &window);
    controls.Bible = new TLXModuleSelectButton(&window);
    controls.Bible->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    // Limits the button's choice to Bibles.
    controls.Bible->SetModuleSelectionTypes(TLXModuleSelectionTypes{mstBibles});
    controls.Bible->SetPopupWidth(450);
    controls.LabelBible->setBuddy(controls.Bible);
    auto *examples = new QLabel(QStringLiteral("For example:\n1) Joh 3:16\n2) Eph 6:17 Heb 4:12\n3) 2Ti 2:15 3:16-17 "
                                               "Isa 28:9-10"),
                                &window);
    controls.ButtonFormat = new QPushButton(QStringLiteral("Configure &Formatting..."), &window);
    controls.ButtonFormat->setObjectName(QStringLiteral("ButtonFormat"));

    auto *grid = new QGridLayout;
    // Two columns: the wide rows span both, while the Bible label and its button share row 2.
    grid->addWidget(controls.LabelRange, 0, 0, 1, 2);
    grid->addWidget(controls.Range, 1, 0, 1, 2);
    grid->addWidget(controls.LabelBible, 2, 0);
    grid->addWidget(controls.Bible, 2, 1);
    grid->addWidget(examples, 3, 0, 1, 2);
    grid->addWidget(controls.ButtonFormat, 4, 1, Qt::AlignRight);
    // Extra width goes to the second column, so the "Bible text:" label stays narrow and its
    // button grows.
    grid->setColumnStretch(1, 1);
    content.addLayout(grid);
    // The stretch takes spare height, so what a caller adds to content afterwards sits at the
    // bottom.
    content.addStretch(1);
    content.setContentsMargins(12, 10, 12, 6);
    return controls;
}
