// The rules of the module name dialog as a pure function: title and abbreviation of a new or renamed user module
// checked against the loaded modules and the module files on disk.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The header's fields hold at most these many UTF-8 bytes of title and abbreviation.
inline constexpr int ModuleTitleByteLimit = 59;
inline constexpr int ModuleAbbreviationByteLimit = 9;

// The longest start of text that fits in limit UTF-8 bytes without splitting a character (the edits' limits).
QString ClampToUtf8Bytes(const QString &text, int limit);

// A loaded module as the rules see it.
struct TNamedModule
{
    QString Title;
    QString ShortTitle;
};

struct TModuleNameInput
{
    // As typed; the rules trim them.
    QString Title;
    QString Abbreviation;
    // Every loaded Bible, commentary and book module except the one being renamed.
    std::vector<TNamedModule> LoadedModules;
    // The folders whose module files may collide, in order (the program's Modules folder first); empty skips the
    // file test.
    QStringList FileTestFolders;
    // The file of the module being renamed (left out of the file test); empty for a new module.
    QString OwnFileName;
};

// The text of every failed rule in the order the dialog reports them, each followed by two line breaks, with
// trailing blanks and line breaks removed; empty when the names are accepted.
QString ModuleNameErrors(const TModuleNameInput &input);

// Whether a file named abbreviation with one of the fifteen module extensions (".lx5bible" to ".lx9bible",
// ".lx5cmty" to ".lx9cmty", ".lx5book" to ".lx9book") lies in folder, names compared ignoring case and made by
// ModuleFileBaseName; ownFileName is not counted.
bool ModuleFileExistsInFolder(const QString &folder, const QString &abbreviation, const QString &ownFileName);
