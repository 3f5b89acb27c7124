// The default library loaded by the shell's module loader for a suite, and a fake main window with fake panels.
#pragma once

#include "shell/LXModuleLoader.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakeViewers.h"

#include <gtest/gtest.h>

#include <memory>

class TLXBibleModule;

class TShellLibraryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The global verse number of a reference in the KJV.
    static int Verse(int book, int chapter, int verseNumber);
    static TLXBibleModule *BibleByShortTitle(const QString &shortTitle);
    static TLXDictionaryModule *BookByInternalID(const QString &id);

    static inline TLXModuleLoader *Loader = nullptr;

    std::unique_ptr<TFakeMain> Main;
    std::unique_ptr<TFakeBibleViewer> BiblePanel;
    std::unique_ptr<TFakeCommentViewer> CommentPanel;
    std::unique_ptr<TFakeDictViewer> DictPanel;
    std::unique_ptr<TDialogAnswers> Answers;
};
