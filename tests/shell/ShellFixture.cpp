// The shell tests' library fixture.
#include "tests/shell/ShellFixture.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

// Loads the default library once for a suite and gives each test a fake main window wired to three
// fake panels. The modules and the globals filled by the loader are shared by the suite's tests,
// while window, panels and dialog answers are built anew each time. The lookup helpers read those
// globals, so they work only between suite set-up and tear-down.
void TShellLibraryTest::SetUpTestSuite()
{
    Loader = new TLXModuleLoader();
    Loader->LoadAllModules(BuiltProgramFolder() + QStringLiteral("/Modules/"), {}, {});
}

void TShellLibraryTest::TearDownTestSuite()
{
    delete Loader;
    Loader = nullptr;
}

void TShellLibraryTest::SetUp()
{
    // Catches an absent library before a null Bible reaches the Bible panel.
    ASSERT_NE(ReferenceBible, nullptr) << "the default library was not built";
    Main = std::make_unique<TFakeMain>();
    BiblePanel = std::make_unique<TFakeBibleViewer>(ReferenceBible);
    BiblePanel->setObjectName(QStringLiteral("FrameBible"));
    CommentPanel = std::make_unique<TFakeCommentViewer>(CommentaryModules.empty() ? nullptr : CommentaryModules[0]);
    CommentPanel->setObjectName(QStringLiteral("FrameComment"));
    DictPanel = std::make_unique<TFakeDictViewer>(BookModules.empty() ? nullptr : BookModules[0]);
    DictPanel->setObjectName(QStringLiteral("FrameDict"));
    Main->BiblePanel = BiblePanel.get();
    Main->CommentPanel = CommentPanel.get();
    Main->DictPanel = DictPanel.get();
    Answers = std::make_unique<TDialogAnswers>();
}

void TShellLibraryTest::TearDown()
{
    // Main holds plain pointers to the panels, so it is released before them.
    Answers.reset();
    Main.reset();
    BiblePanel.reset();
    CommentPanel.reset();
    DictPanel.reset();
}

int TShellLibraryTest::Verse(int book, int chapter, int verseNumber)
{
    return ReferenceBible->GetVerseNum(book, chapter, verseNumber);
}

TLXBibleModule *TShellLibraryTest::BibleByShortTitle(const QString &shortTitle)
{
    // Compares with letter case and gives null when nothing matches.
    for (TLXBibleModule *bible : BibleModules)
        if (bible->ShortTitle() == shortTitle)
            return bible;
    return nullptr;
}

TLXDictionaryModule *TShellLibraryTest::BookByInternalID(const QString &id)
{
    for (TLXDictionaryModule *book : BookModules)
        if (book->InternalID() == id)
            return book;
    return nullptr;
}
