// The user's own short book names that replace the short names of every Bible module.
#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

// A book number outside 1..66 was given to the overrides.
LX_DECLARE_EXCEPTION(EBooksOverrideIndexError, Exception);

// Callers pass this when writing references, so verses of one-chapter books are written without the chapter.
constexpr bool DefaultOmitSingleBookChapterNumber = true;

// One process-wide instance is created by the settings store and handed to every Bible module; it is changed
// only on the main thread.
class TLXBibleBooksOverride
{
public:
    static constexpr int BookCount = 66;

    TLXBibleBooksOverride();

    // Back to 66 empty names.
    void Reset();

    // book is 1..66; other numbers raise EBooksOverrideIndexError.
    bool GetOverrideExists(int book) const;
    QString GetOverrideName(int book) const;
    // Stores value without leading and trailing blanks and control characters.
    void SetOverrideName(int book, const QString &value);

    // The 66 names as comma text; only commas separate items, names holding a comma or a double quote are quoted.
    QString GetCommaDelimList() const;
    // Reads comma text; anything but exactly 66 items resets every name.
    void SetCommaDelimList(const QString &value);

    // Some book has an override.
    bool GetContainsOverrides() const;

    bool OverrideExists(int book) const { return GetOverrideExists(book); }
    QString OverrideName(int book) const { return GetOverrideName(book); }
    QString CommaDelimList() const { return GetCommaDelimList(); }
    bool ContainsOverrides() const { return GetContainsOverrides(); }

private:
    int IndexOfBook(int book) const;

    QStringList OverrideNames;
};
