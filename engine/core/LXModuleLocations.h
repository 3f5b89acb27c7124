// The user's module folders in their order, and the one among them that holds the highlighter file.
#pragma once

#include "platform/RzRegIniFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TLXModuleLocations;

// Walks the folders of a TLXModuleLocations (not owned), for loops written in the enumerator style.
class TLXModuleLocationEnumerator
{
public:
    explicit TLXModuleLocationEnumerator(const TLXModuleLocations *ml) : ML(ml) {}
    // Steps to the next folder; false (and no step) after the last one.
    bool MoveNext();
    QString Current() const;

    int32_t Index = -1;
    const TLXModuleLocations *ML;
};

// Folders always end with '/'; folders are compared with their letter case, as the file system does. The list also
// works as a C++ range of its folders.
class TLXModuleLocations
{
public:
    // The list with the default folders (DefaultUserModulePath, and LegacyV4UserModulePath when it exists);
    // the highlighter folder is the first.
    TLXModuleLocations();

    // The program's folder + "/Modules/".
    static QString AppModulePath();
    // The user's Documents folder + "/Lectrix User Modules/".
    static QString DefaultUserModulePath();
    // The program's folder + "/User/", where older versions kept user modules.
    static QString LegacyV4UserModulePath();

    // Appends path (with '/' added when missing) unless it is empty or already listed; letter case counts, since
    // names that differ only in case are two folders.
    void Add(const QString &path);
    // Empties the list; the highlighter index becomes 0.
    void Clear();
    int32_t Count() const { return int32_t(FUserPaths.size()); }
    // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
    QString GetUserPath(int32_t index) const;
    QString UserPath(int32_t index) const { return GetUserPath(index); }
    QString operator[](int32_t index) const { return GetUserPath(index); }

    int32_t HighlighterFileLocationIndex() const { return FHighlightIndex; }
    // Raises Exception "Primary index %d out of available path range." for a value outside 0..Count-1 and then
    // leaves the index as it was.
    void SetHighlighterFileLocationIndex(int32_t value);
    // The folder at the highlighter index, or "" when the index is not below Count.
    QString HighlighterFilePath() const;

    // Whether section holds both "UserPaths" and "HighlightPath".
    bool CanReadFromRegIni(const TRzRegIniFile &regIni, const QString &section) const;
    // Reads "UserPaths" (comma text; only commas separate folders) and "HighlightPath" of section. Values that
    // do not exist leave the current folders; blank folders are dropped, each folder is listed once, and an empty
    // result gets the default folders.
    void ReadFromRegIni(const TRzRegIniFile &regIni, const QString &section);
    // Writes both values, deleting a value that has nothing to hold.
    void WriteToRegIni(TRzRegIniFile &regIni, const QString &section) const;

    // Fills stringList (cleared first) with the listed folders that exist and can be written to, in list order,
    // then DefaultUserModulePath when it is not among them (whether or not it exists).
    void ListWritableLocations(QStringList &stringList) const;

    TLXModuleLocationEnumerator GetEnumerator() const { return TLXModuleLocationEnumerator(this); }
    QStringList::const_iterator begin() const { return FUserPaths.cbegin(); }
    QStringList::const_iterator end() const { return FUserPaths.cend(); }

private:
    void AddDefaults();
    qsizetype IndexOf(const QString &path) const;

    QStringList FUserPaths;
    int32_t FHighlightIndex = 0;
};
