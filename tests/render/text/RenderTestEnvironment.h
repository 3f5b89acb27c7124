// Shared by the text-rendering tests: the default library's KJV as the reference Bible, library modules made for
// one test and put into the open-module arrays for its duration, and golden files with a switch to rewrite them.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXModules.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/TestSupport.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TLXBibleModule;
class TLXStrongsDataModule;

// The default library's KJV, opened once per test program; null when the library was not built.
TLXBibleModule *DefaultKJV();
// The default library's WEB (short title "WEB"), opened once per program; null when absent.
TLXBibleModule *DefaultWEB();
// A module of the default library by file name ("MHCC.lx8cmty"); opened once per program, null when absent.
TLXCommentaryModule *DefaultCommentary(const QString &fileName);
TLXDictionaryModule *DefaultBook(const QString &fileName);
// The default library's Strong's data (stgdat.lx8), opened once per program; null when absent.
TLXStrongsDataModule *DefaultStrongsData();

// Search keys of one node per word; "a|b" is one node with two spellings, "H430" a Strong's number.
TLXSearchKeysData KeysOf(const QStringList &words);
// The "lxskeyh" ids of a page in document order.
QStringList HitIds(const QString &page);

// Each test starts with the KJV as ReferenceBible and the only open Bible, no other module open, and the settings
// at their built-in defaults; everything is put back afterwards. A missing default library fails the test.
class TRenderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TLXBibleModule &KJV() const { return *DefaultKJV(); }
    // Builds the module in the test's folder, opens it (writable for a user-module seed) and adds it to the
    // commentary or book array (and to UserCommentaryModules when writable). Owned by the test.
    TLXCommentaryModule *AddCommentary(const TLibraryFixture &fixture, bool writable = false);
    TLXDictionaryModule *AddBook(const TLibraryFixture &fixture, bool writable = false);

    TTestFolder Folder;

private:
    std::vector<std::unique_ptr<TLXDictionaryModule>> FOwned;
};

// Ends the test when a module of the default library is missing: a failure in CI, else a skip.
#define REQUIRE_DEFAULT_MODULE(module, name)                                                                           \
    if ((module) == nullptr) {                                                                                         \
        if (qEnvironmentVariable("CI") == u"true")                                                                     \
            FAIL() << "the default library lacks " << (name);                                                          \
        else                                                                                                           \
            GTEST_SKIP() << "the default library lacks " << (name);                                                    \
    }

// Compares Actual with tests/data/render/NAME; with LECTRIX_UPDATE_GOLDEN=1 in the environment the file is
// (re)written instead and the comparison passes.
::testing::AssertionResult MatchesGolden(const QString &name, const QString &actual);
