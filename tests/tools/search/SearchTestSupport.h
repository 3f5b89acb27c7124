// What the search tool tests share: the default library opened once, a main window that keeps the verse lists and
// searches it was given, answered dialogs, a Bible panel at a verse, and acting inside a modal window.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeViewers.h"

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A search the main window was asked to show, as the verse-list panel would keep it.
struct TShownSearch
{
    TVerseList Verses;
    QString Terms;
    QString Module;
    QString Verb;
    TLXBibleSearchOptions Options;
    bool Evaluate = false;
    // The search keys the panel marks hits with.
    int KeyNodes = 0;
};

// A verse list the main window was asked to show.
struct TShownVerseList
{
    TVerseList Verses;
    QString Caption;
    QString Description;
    TLXBibleModule *Bible = nullptr;
};

class TSearchTestMain : public TPanelsTestMain
{
public:
    std::vector<TShownSearch> Searches;
    std::vector<TShownVerseList> VerseLists;

    void LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms, const QString &searchModule,
                                  const QString &searchVerb, TLXBibleSearchDataStruct &searchData) override;
    void LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                       TLXBibleModule *bible) override;
};

// Every test has its main window, dialog answers and a Bible panel showing the KJV at John 3:16.
class TSearchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static inline TPanelsLibrary *Library = nullptr;
    std::unique_ptr<TSearchTestMain> Main;
    std::unique_ptr<TDialogAnswers> Answers;
    std::unique_ptr<TFakeBibleViewer> BiblePanel;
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
// Global verse number of a reference in the KJV ("John 3:16").
int KJVVerse(const QString &reference);
