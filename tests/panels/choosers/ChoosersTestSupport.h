// What the module chooser tests share: the default library opened once, a fake main window per test, the icon sets
// and the select button's hooks installed once, fixture modules, and acting inside a modal window.
#pragma once

#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/DialogAnswers.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Every test starts with no module sets, no controlling sets, no module shortcuts and no chooser windows, and gets
// them removed again afterwards.
class TChoosersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static inline TPanelsLibrary *Library = nullptr;
    std::unique_ptr<TPanelsTestMain> Main;
    std::unique_ptr<TDialogAnswers> Answers;
};

// The visible top-level window of that class, or null.
template <class TWindow> TWindow *OpenWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<TWindow *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Book and commentary files for a test, made writable (user modules) when asked; appended to the module lists and
// taken out again by the holder's destructor (before the default library's modules are).
class TFixtureModules
{
public:
    TFixtureModules() = default;
    ~TFixtureModules();
    TFixtureModules(const TFixtureModules &) = delete;
    TFixtureModules &operator=(const TFixtureModules &) = delete;

    TLXDictionaryModule *AddBook(const QString &title, const QString &shortTitle, bool user = false);
    TLXCommentaryModule *AddCommentary(const QString &title, const QString &shortTitle, bool user = false);

private:
    TTestFolder FFolder;
    std::vector<std::unique_ptr<TLXDictionaryModule>> FModules;
};

// Test messages name a module by its short title.
void PrintTo(const TLXModuleRef &module, std::ostream *out);
