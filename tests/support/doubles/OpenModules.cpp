// The arrays of open modules filled for a test.
#include "tests/support/doubles/OpenModules.h"

#include "tests/support/LibraryFixture.h"

// Writes small library files into a temporary folder, opens them as modules and lists them in the
// process-wide arrays. The arrays hold plain pointers, while FModules owns the made modules. The
// destructor empties the arrays before the members go, so no array points to a freed module;
// FModules is then freed ahead of FFolder, which was declared first. Whole arrays are emptied,
// including entries put there by others.
TOpenModules::~TOpenModules()
{
    BibleModules.clear();
    BookModules.clear();
    CommentaryModules.clear();
    UserCommentaryModules.clear();
}

TLXDictionaryModule *TOpenModules::AddBook(const QString &title, const QString &shortTitle)
{
    TLibraryFixture fixture;
    fixture.Title = title;
    fixture.ShortTitle = shortTitle;
    fixture.InternalID = shortTitle.left(7);
    fixture.Entries = {FixtureEntry(QStringLiteral("AARON"), {QStringLiteral("The brother of Moses.")}),
                       FixtureEntry(QStringLiteral("ABEL"), {QStringLiteral("Son of Adam.")})};
    // The short title also names the file, so books made by one object need different short
    // titles.
    const QString file = WriteLibraryFixture(FFolder, fixture, shortTitle + QStringLiteral(".lx5book"));
    FModules.push_back(std::make_unique<TLXDictionaryModule>(file, false));
    BookModules.push_back(FModules.back().get());
    return FModules.back().get();
}

TLXCommentaryModule *TOpenModules::AddCommentary(const QString &title, const QString &shortTitle)
{
    TLibraryFixture fixture;
    fixture.IsCommentary = true;
    fixture.Title = title;
    fixture.ShortTitle = shortTitle;
    fixture.InternalID = shortTitle.left(7);
    fixture.Entries = {FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("In the beginning.")})};
    const QString file = WriteLibraryFixture(FFolder, fixture, shortTitle + QStringLiteral(".lx5cmty"));
    auto commentary = std::make_unique<TLXCommentaryModule>(file, false);
    // Taken before the move, because FModules stores base-class pointers and could not give back
    // the commentary type.
    TLXCommentaryModule *result = commentary.get();
    FModules.push_back(std::move(commentary));
    CommentaryModules.push_back(result);
    return result;
}
