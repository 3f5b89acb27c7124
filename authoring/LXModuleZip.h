// Zip copies of a user module: the module file (editable, or with a read-only user build's header) and the asset
// files its entries use, with an archive comment naming the module.
#pragma once

#include <QString>
#include <QStringList>

class TLXDictionaryModule;

struct TModuleZipRequest
{
    // The archive to write; an old archive of that name is replaced only by a complete new one.
    QString ZipFileName;
    bool ReadOnly = false;
    // The program's file version, for the comment.
    QString Version;
    // From the last scan: every file of the asset folder, and those no entry uses (full paths).
    QStringList AssetFiles;
    QStringList UnusedAssetFiles;
};

struct TModuleZipResult
{
    // The archive was written.
    bool Written = false;
    // What the user is told: "Zip file successfully created.", "Errors occurred." with the error lines, or why the
    // archive could not be written.
    QString Message;
};

// "[%s] (%s) %s Module Zip created with Lectrix %s": short title, title, "{Read Only}" or nothing, version.
QString ModuleZipComment(const TLXDictionaryModule &module, bool readOnly, const QString &version);

// Writes the archive: each used asset file under "<short title>-Assets/<name>" and the module's image under its file
// name, all deflated with UTF-8 names; a used file that no longer exists is reported and left out. The module is read
// under the read side of UserModulesLock (CloneToStream). Never raises for a write failure: Written is false then and
// an old archive stays as it was.
TModuleZipResult ZipModule(const TLXDictionaryModule &module, const TModuleZipRequest &request);
