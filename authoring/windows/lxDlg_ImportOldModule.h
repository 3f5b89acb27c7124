// The module name dialog: title, abbreviation and folder of a user module about to be created, imported or renamed,
// refused while they collide with a loaded module or a module file on disk.
#pragma once

#include "uikit/ovDlgBase.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class TLXDictionaryModule;
class TLXModuleLocations;

// The folder path shortened to fit: the leading folders, one by one, become "..." between separators, and at last
// the root is dropped too. fits tells whether a text fits the room.
QString ShortenFolderPath(const QString &path, const std::function<bool(const QString &text)> &fits);

class TImportNameDlg : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TImportNameDlg(QWidget *owner = nullptr);

    // The chosen folder, with its trailing separator.
    QString FileLocation() const;
    // True hides the folder choice (the file then goes to the only folder offered); returns to False when the dialog
    // is hidden.
    void SetNoLocationPick(bool value);
    bool NoLocationPick() const { return FNoLocationPick; }

    // The module whose name is being changed: left out of every collision test. Null for a new module.
    TLXDictionaryModule *NameChangingModule = nullptr;
    // The folders whose module files are tested for collisions (after the program's Modules folder); null skips the
    // file test.
    const TLXModuleLocations *TestFileExistPaths = nullptr;

    QLabel *LabelOldName;
    QLabel *LabelNewName;
    QLineEdit *EditNewName;
    QLabel *LabelNewAbbreviation;
    QLineEdit *EditNewAbbreviation;
    QLabel *LabelLocation;
    QComboBox *ComboBoxLocation;

public Q_SLOTS:
    // Checks the names; accepts (remembering the folder) or shows every failed rule and stays open.
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void ScaleChanged(int m, int d) override;

private:
    void FillLocations();
    QString NameErrors() const;

    // The folder chosen at the last accepted OK, kept for the dialog's life.
    QString FPreviousUsedPath;
    bool FNoLocationPick = false;
};
