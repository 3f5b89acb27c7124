// The process-wide arrays of open modules filled for a test: hand-made books and commentaries (written by the module
// builder into a temporary folder) and given Bibles, all taken out again when the test ends.
#pragma once

#include "library/LXModules.h"
#include "tests/support/TestSupport.h"

#include <memory>
#include <vector>

class TOpenModules
{
public:
    TOpenModules() = default;
    // Empties the arrays and frees the modules it made.
    ~TOpenModules();
    TOpenModules(const TOpenModules &) = delete;
    TOpenModules &operator=(const TOpenModules &) = delete;

    // A book of a few entries, appended to BookModules.
    TLXDictionaryModule *AddBook(const QString &title, const QString &shortTitle);
    // A commentary with a comment on Genesis 1:1, appended to CommentaryModules.
    TLXCommentaryModule *AddCommentary(const QString &title, const QString &shortTitle);
    // A Bible the test owns, appended to BibleModules.
    void AddBible(TLXBibleModule *bible) { BibleModules.push_back(bible); }

private:
    TTestFolder FFolder;
    std::vector<std::unique_ptr<TLXDictionaryModule>> FModules;
};
