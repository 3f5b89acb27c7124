// "Save or Load Preference Settings".
#include "shell/prefs/lxForm_PrefsSaveLoad.h"

#include "contracts/lxIntf_MainForm.h"
#include "settings/LXSettingsFiles.h"
#include "settings/lxForm_SaveLoadSettings.h"
#include "uikit/ovDialogSeams.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

// Offers three settings services and runs the chosen one once the modal loop has ended. The three
// buttons share one path: a click goes to Choose, which records the action, and for a restore also
// the backup, then closes the dialog with mrOk. ExecutePrefsSaveLoad fills the backup list before
// showing the dialog, then reads the recorded choice and calls the matching settings function.
// List rows refer to BackupFileList by index, so the two must be refilled together.
TFormPrefsSaveLoad::TFormPrefsSaveLoad(QWidget *owner) : TovDlg_Base(owner)
{
    setObjectName(QStringLiteral("FormPrefsSaveLoad"));
    setWindowTitle(QStringLiteral("Save or Load Preference Settings"));
    SetHelpContext(1530);
    auto *files = new QGroupBox(QStringLiteral("Save or Load Settings"));
    auto *filesLayout = new QHBoxLayout(files);
    ButtonSave = new QPushButton(QStringLiteral("Save Settings to a File..."));
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonLoad = new QPushButton(QStringLiteral("Load Settings from a File..."));
    ButtonLoad->setObjectName(QStringLiteral("ButtonLoad"));
    filesLayout->addWidget(ButtonSave);
    filesLayout->addWidget(ButtonLoad);
    ContentLayout()->addWidget(files);
    auto *backups = new QGroupBox(QStringLiteral("Restore from Automatic Backup"));
    auto *backupsLayout = new QVBoxLayout(backups);
    auto *text = new QLabel(QStringLiteral(
        "Lectrix creates automatic backups of your settings when it starts and when you make certain modifications. If "
        "you made a mistake, such as accidentally deleting a module set, you can restore settings by choosing one of "
        "the restore points below."));
    text->setWordWrap(true);
    backupsLayout->addWidget(text);
    ListBoxBackups = new QListWidget;
    ListBoxBackups->setObjectName(QStringLiteral("ListBoxBackups"));
    backupsLayout->addWidget(ListBoxBackups);
    ButtonRestore = new QPushButton(QStringLiteral("Restore from Automatic Backup"));
    ButtonRestore->setObjectName(QStringLiteral("ButtonRestore"));
    ButtonRestore->setEnabled(false);
    backupsLayout->addWidget(ButtonRestore, 0, Qt::AlignLeft);
    ContentLayout()->addWidget(backups, 1);
    // OK would record no action; the three buttons close the dialog in its place.
    OKBtn->hide();
    OKBtn->setEnabled(false);
    resize(520, 420);
    connect(ButtonSave, &QPushButton::clicked, this, [this] { Choose(lsaSave); });
    connect(ButtonLoad, &QPushButton::clicked, this, [this] { Choose(lsaLoad); });
    connect(ButtonRestore, &QPushButton::clicked, this, [this] { Choose(lsaRestore); });
    // Follows the selection, not the current row, since a list can have a current item that is not
    // selected.
    connect(ListBoxBackups, &QListWidget::itemSelectionChanged, this,
            [this] { ButtonRestore->setEnabled(!ListBoxBackups->selectedItems().isEmpty()); });
}

void TFormPrefsSaveLoad::LoadBackups(const QString &folder)
{
    BackupFileList.clear();
    GetAutoSettingsBackupFiles(folder, BackupFileList, false);
    ListBoxBackups->clear();
    const QLocale locale;
    for (size_t index = 0; index < BackupFileList.size(); ++index) {
        const TAutoSettingsFileInfo &info = BackupFileList[index];
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 (%2)").arg(locale.toString(info.SaveTime, QLocale::ShortFormat), info.Description));
        // The index leads Choose back to the full record: the third row carries 2 and yields
        // BackupFileList[2].
        item->setData(Qt::UserRole, int(index));
        ListBoxBackups->addItem(item);
    }
    if (ListBoxBackups->count() > 0) {
        ListBoxBackups->setCurrentRow(0);
        ButtonRestore->setEnabled(true);
    }
}

// A restore without a selected backup returns early, leaving the dialog open and the recorded
// action unchanged.
void TFormPrefsSaveLoad::Choose(TLoadSaveAction action)
{
    if (action == lsaRestore) {
        QListWidgetItem *item = ListBoxBackups->currentItem();
        if (!item || !item->isSelected())
            return;
        // A copy, so RestoreInfo() does not depend on the list staying as it is.
        FRestoreInfo = BackupFileList[size_t(item->data(Qt::UserRole).toInt())];
    }
    FLoadSaveAction = action;
    SetModalResult(mrOk);
}

bool ExecutePrefsSaveLoad(QWidget *owner)
{
    TFormPrefsSaveLoad dialog(owner);
    dialog.LoadBackups(MainFormIntf->AutoSaveSettingsFolder());
    if (ovShowModal(dialog) != mrOk)
        return false;
    switch (dialog.LoadSaveAction()) {
    case lsaSave:
        ShowSaveSettingsDialog();
        // False even after a save, because the result reports only loaded settings.
        return false;
    case lsaLoad:
        return LoadSettingsFromFile(nullptr);
    case lsaRestore:
        // The pointer refers to a member of the local dialog and is valid only until this function
        // returns.
        return LoadSettingsFromFile(&dialog.RestoreInfo());
    // Reached when the dialog ends with mrOk without passing through Choose.
    case lsaNone:
        break;
    }
    return false;
}
