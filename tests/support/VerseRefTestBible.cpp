// A Bible module with the fixed versification and the usual English book names, written once per test run.
#include "tests/support/VerseRefTestBible.h"

#include "engine/bible/LX5Bible.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/LXBibleModuleWriter.h"

#include <QTemporaryDir>

#include <memory>

// Writes a module file on the first call, opens it, and hands the same object to each later
// caller, so changes made to it are seen by the tests that follow.
TLXBibleModule &EnglishTestBible()
{
    static QTemporaryDir folder;
    // Declared after folder, so at exit the module is destroyed before its file is removed. The
    // lambda runs once, on the first call.
    static const std::unique_ptr<TLXBibleModule> bible = [] {
        TLXBibleModuleDescription description;
        description.Title = QStringLiteral("Reference Test Bible");
        description.ShortTitle = QStringLiteral("RTB");
        description.LongBooks = BibleLongBookNames();
        description.ShortBooks = BibleShortBookNames();
        description.Verses = WholeBibleVerses();
        const QString fileName = folder.filePath(QStringLiteral("RTB.lx8bible"));
        WriteBibleModuleFile(description, fileName);
        return std::make_unique<TLXBibleModule>(fileName);
    }();
    return *bible;
}

int32_t V(int32_t book, int32_t chapter, int32_t verse)
{
    return EnglishTestBible().GetVerseNum(book, chapter, verse);
}
