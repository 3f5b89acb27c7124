// The module name dialog: what OK accepts and refuses over loaded modules and module files, the edits' byte limits,
// the folder choice, and the shortened folder paths.
#include "authoring/windows/lxDlg_ImportOldModule.h"
#include "engine/core/LXModuleLocations.h"
#include "settings/LXSettings.h"
#include "tests/authoring/AuthoringTestEnvironment.h"
#include "tests/support/doubles/DialogAnswers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ImportNameDialog : public TAuthoringTest
{
protected:
    // Types the names and presses OK; the dialog's errors (empty when it accepted).
    QString PressOK(TImportNameDlg &dialog, const QString &title, const QString &abbreviation)
    {
        TDialogAnswers answers;
        dialog.show();
        dialog.EditNewName->setText(title);
        dialog.EditNewAbbreviation->setText(abbreviation);
        dialog.OKBtn->click();
        const bool accepted = dialog.ModalResult() == mrOk;
        dialog.hide();
        EXPECT_EQ(accepted, answers.MessageBoxes.empty());
        return answers.MessageBoxes.empty() ? QString() : answers.MessageBoxes.front().Text;
    }
};

} // namespace

TEST_F(ImportNameDialog, OKChecksLoadedModulesAndFiles)
{
    REQUIRE_KJV();
    TLXCommentaryModule *notes = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("x"))});
    const TTestFolder other;
    other.write(QStringLiteral("abc.lx5cmty"), QByteArray("x"));
    TLXModuleLocations locations;
    locations.Clear();
    locations.Add(other.path());
    const QString taken = QStringLiteral("A module with the title or abbreviation %1 already exists. Please specify a "
                                         "different %2.");
    const struct
    {
        QString Title;
        QString Abbreviation;
        QString Errors;
    } cases[] = {
        {QStringLiteral("New Notes"), QStringLiteral("NEW"), QString()},
        // A title equal to another module's abbreviation.
        {QStringLiteral("kjv"), QStringLiteral("NEW"), taken.arg(QStringLiteral("kjv"), QStringLiteral("title"))},
        // "Abc" collides with "abc.lx5cmty" in a folder of the file test, whatever the case.
        {QStringLiteral("New Notes"), QStringLiteral("Abc"),
         QStringLiteral("Another Lectrix module with the file name Abc already exists.")},
        // A full stop is a bad character; such an abbreviation is not tested against files.
        {QStringLiteral("New Notes"), QStringLiteral("a.b"),
         QStringLiteral("Abbreviations may not contain spaces or the following characters: #?*%<>:'\"/\\|.,&")},
        {QStringLiteral("  "), QString(), QStringLiteral("Please specify a title.\n\nPlease specify an abbreviation.")},
        {QStringLiteral("User Notes"), QStringLiteral("UCMT"),
         taken.arg(QStringLiteral("User Notes"), QStringLiteral("title")) + QStringLiteral("\n\n") +
             taken.arg(QStringLiteral("UCMT"), QStringLiteral("abbreviation"))},
    };
    TImportNameDlg dialog;
    dialog.TestFileExistPaths = &locations;
    for (const auto &c : cases)
        EXPECT_EQ(PressOK(dialog, c.Title, c.Abbreviation), c.Errors) << c.Title.toStdString();
    // OK wrote the trimmed names back.
    EXPECT_EQ(PressOK(dialog, QStringLiteral("  Spaced  "), QStringLiteral(" SP ")), QString());
    EXPECT_EQ(dialog.EditNewName->text(), QStringLiteral("Spaced"));
    EXPECT_EQ(dialog.EditNewAbbreviation->text(), QStringLiteral("SP"));
    // The module being renamed keeps its own names, also with another case, and its own file.
    dialog.NameChangingModule = notes;
    locations.Add(Folder.path());
    EXPECT_EQ(PressOK(dialog, QStringLiteral("User Notes"), QStringLiteral("UCMT")), QString());
    EXPECT_EQ(PressOK(dialog, QStringLiteral("user notes"), QStringLiteral("ucmt")), QString());
}

TEST_F(ImportNameDialog, EditsHoldTheHeadersBytes)
{
    REQUIRE_KJV();
    TImportNameDlg dialog;
    dialog.EditNewName->setText(QString(70, u'x'));
    EXPECT_EQ(dialog.EditNewName->text(), QString(59, u'x'));
    // Two bytes each: four fit into nine bytes.
    dialog.EditNewAbbreviation->setText(QStringLiteral("ééééé"));
    EXPECT_EQ(dialog.EditNewAbbreviation->text(), QStringLiteral("éééé"));
    dialog.EditNewName->setText(QString(29, u'x') + QStringLiteral("ää"));
    EXPECT_EQ(dialog.EditNewName->text().toUtf8().size(), 29 + 4);
    dialog.EditNewName->setText(QString(57, u'x') + QStringLiteral("ää"));
    EXPECT_EQ(dialog.EditNewName->text(), QString(57, u'x') + QStringLiteral("ä"));
}

TEST_F(ImportNameDialog, TheFolderChoiceShowsOnlyWithTwoFolders)
{
    REQUIRE_KJV();
    ModuleLocations->Clear();
    ModuleLocations->Add(TLXModuleLocations::DefaultUserModulePath());
    TImportNameDlg dialog;
    dialog.show();
    EXPECT_TRUE(dialog.NoLocationPick());
    EXPECT_FALSE(dialog.ComboBoxLocation->isVisible());
    EXPECT_EQ(dialog.FileLocation(), TLXModuleLocations::DefaultUserModulePath());
    dialog.hide();
    EXPECT_FALSE(dialog.NoLocationPick());

    const TTestFolder second;
    ModuleLocations->Clear();
    ModuleLocations->Add(second.path());
    dialog.show();
    EXPECT_TRUE(dialog.ComboBoxLocation->isVisible());
    ASSERT_EQ(dialog.ComboBoxLocation->count(), 2);
    EXPECT_EQ(dialog.FileLocation(), second.path() + u'/');
    // The folder of the last accepted OK is offered again.
    dialog.ComboBoxLocation->setCurrentIndex(1);
    dialog.EditNewName->setText(QStringLiteral("Fresh"));
    dialog.EditNewAbbreviation->setText(QStringLiteral("FRESH"));
    TDialogAnswers answers;
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    dialog.hide();
    dialog.show();
    EXPECT_EQ(dialog.ComboBoxLocation->currentIndex(), 1);
    dialog.hide();
}

TEST(ImportNameDialogPaths, LeadingFoldersGiveWayFirst)
{
    const QString path = QStringLiteral("/home/anna/Documents/Lectrix User Modules/");
    const struct
    {
        int Room;
        QString Expected;
    } cases[] = {
        {100, path},
        {41, QStringLiteral("/.../anna/Documents/Lectrix User Modules/")},
        {40, QStringLiteral("/.../Documents/Lectrix User Modules/")},
        {30, QStringLiteral("/.../Lectrix User Modules/")},
        {10, QStringLiteral(".../Lectrix User Modules/")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortenFolderPath(path, [&](const QString &text) { return text.size() <= c.Room; }), c.Expected)
            << c.Room;
}
