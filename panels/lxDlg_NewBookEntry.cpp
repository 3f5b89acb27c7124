// The new-entry dialog of user books.
#include "panels/lxDlg_NewBookEntry.h"

#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the form for a new entry's title: an edit limited to MaxTitleLength characters, a check
// box about opening the editor afterwards, and a third way out beside the dialog's bottom buttons.
// All the work is done in the constructor; whoever runs the dialog reads the title and the check
// box from its public widgets and tells the outcome by the modal result.
TFormNewBookEntry::TFormNewBookEntry(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormNewBookEntry"));
    SetHelpContext(1470);
    resize(420, 150 + PanelBottomButtons->height());
    LabelEntryTitle = new QLabel(QStringLiteral("Enter the title of the new entry:"), this);
    LabeledEditEntryTitle = new TovEdit(this);
    LabeledEditEntryTitle->setObjectName(QStringLiteral("LabeledEditEntryTitle"));
    LabeledEditEntryTitle->setMaxLength(MaxTitleLength);
    LabelEntryTitle->setBuddy(LabeledEditEntryTitle);
    CheckBoxImmediateEdit = new QCheckBox(QStringLiteral("Open the editor after creating the new entry."), this);
    CheckBoxImmediateEdit->setObjectName(QStringLiteral("CheckBoxImmediateEdit"));
    ButtonAddMultiple = new QPushButton(QStringLiteral("Add multiple entries..."), this);
    ButtonAddMultiple->setObjectName(QStringLiteral("ButtonAddMultiple"));
    // Qt makes push buttons in a dialog auto-default, so without this Enter could press the button
    // in place of OK.
    ButtonAddMultiple->setAutoDefault(false);
    auto *layout = ContentLayout();
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(LabelEntryTitle);
    layout->addWidget(LabeledEditEntryTitle);
    layout->addWidget(CheckBoxImmediateEdit);
    auto *row = new QHBoxLayout();
    row->addWidget(ButtonAddMultiple);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(ButtonAddMultiple, &QPushButton::clicked, this, [this] { SetModalResult(AddMultipleResult); });
    setFocusProxy(LabeledEditEntryTitle);
}
