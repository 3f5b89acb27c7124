// Telling once that the settings cannot be saved.
#include "settings/LXSettingsSaveFailure.h"

#include "platform/Exception.h"
#include "platform/LXRegistryStore.h"
#include "platform/RzRegIniFile.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Main thread only, as every window.
bool Told = false;

QString SettingsNotSavedMessage(const QString &error)
{
    const QString folder = QFileInfo(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser)).absolutePath();
    return QStringLiteral("Your settings cannot be saved.\n\n%1\n\nLectrix goes on with the settings it has, but the "
                          "changes you make to them are lost when it closes. To keep them, make the folder \"%2\" "
                          "writable, or free some space on its disk, and start Lectrix again.")
        .arg(error, QDir::toNativeSeparators(folder));
}

} // namespace

bool SaveSettingsTellingOnce(TRzRegIniFile &store)
{
    try {
        store.UpdateFile();
        return true;
    } catch (const Exception &e) {
        TellSettingsNotSaved(e.Message());
        return false;
    }
}

void TellSettingsNotSaved(const QString &error)
{
    if (Told)
        return;
    Told = true;
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Warning;
    request.Caption = ApplicationTitle();
    request.Text = SettingsNotSavedMessage(error);
    request.TextFormat = Qt::PlainText;
    request.Buttons = QMessageBox::Ok;
    // A save may come from an idle pass, a timer or the shut-down, while the user types.
    request.Unasked = true;
    ovMessageBox(nullptr, request);
}

void ResetSettingsNotSavedTold()
{
    Told = false;
}
