// Names of user-module files and asset folders made from the module's abbreviation, and the removal of asset folders.
#pragma once

#include <QString>

// The file-name base a module abbreviation gives (its module file and asset folder are named after it): path
// separators, control characters and the characters that are not portable in file names (: * ? " < > |) become
// "_", and blanks and dots at either end are dropped. Empty when nothing usable is left (an empty abbreviation, "."
// or ".."). Everything that names or looks for those files goes through it.
QString ModuleFileBaseName(const QString &abbreviation);

// Why an abbreviation typed for a module cannot name its files, or empty when it can: refused are abbreviations
// with a path separator ("a/b", "../x") and those from which ModuleFileBaseName keeps nothing (".", "..", blanks).
QString ModuleAbbreviationFileNameProblem(const QString &abbreviation);

// The asset folder's name for a short title: ModuleFileBaseName + "-Assets/"; empty when the base is empty.
QString AssetFolderName(const QString &shortTitle);

// Moves an asset folder to the desktop trash. True with nothing done when Path is empty or no existing folder;
// false with ErrorText "(SHFileOperation returned %d) %s" (the error number and the system's message) when the
// move fails.
bool DeleteAssetFolder(const QString &path, QString &errorText);
