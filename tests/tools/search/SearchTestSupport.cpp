// What the search tool tests share.
#include "tests/tools/search/SearchTestSupport.h"

#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseRefStringParser.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovFormBase.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {

std::unique_ptr<TPanelsLibrary> SearchTestLibrary;

} // namespace

void TSearchTestMain::LoadBibleSearchVerseList(const TVerseList &verses, const QString &searchTerms,
                                               const QString &searchModule, const QString &searchVerb,
                                               TLXBibleSearchDataStruct &searchData)
{
    TPanelsTestMain::LoadBibleSearchVerseList(verses, searchTerms, searchModule, searchVerb, searchData);
    Searches.push_back({verses, searchTerms, searchModule, searchVerb, searchData.Options, searchData.Evaluate,
                        searchData.SearchResultKeysData.Count()});
}

void TSearchTestMain::LoadVerseList(const TVerseList &verses, const QString &panelCaption, const QString &desc,
                                    TLXBibleModule *bible)
{
    TPanelsTestMain::LoadVerseList(verses, panelCaption, desc, bible);
    VerseLists.push_back({verses, panelCaption, desc, bible});
}

void TSearchTest::SetUpTestSuite()
{
    static bool once = [] {
        InitSettingsDefaults();
        TLXColorProfile::ApplyStartupDefaultColors();
        if (!FormGlobalImageLists)
            new TFormGlobalImageLists(nullptr);
        InstallModuleSelectPopupHooks();
        return true;
    }();
    Q_UNUSED(once);
    ASSERT_TRUE(QFile::exists(DefaultKJVFile())) << "the default library was not built";
    if (!SearchTestLibrary)
        SearchTestLibrary = std::make_unique<TPanelsLibrary>();
    Library = SearchTestLibrary.get();
    ASSERT_TRUE(Library->Complete());
}

void TSearchTest::TearDownTestSuite()
{
    Library = nullptr;
    SearchTestLibrary.reset();
}

void TSearchTest::SetUp()
{
    ASSERT_NE(Library, nullptr);
    Main = std::make_unique<TSearchTestMain>();
    Answers = std::make_unique<TDialogAnswers>();
    BiblePanel = std::make_unique<TFakeBibleViewer>(Library->KJV);
    BiblePanel->SetVerse(KJVVerse(QStringLiteral("John 3:16")), false, false);
    Main->BiblePanel = BiblePanel.get();
}

void TSearchTest::TearDown()
{
    Main->BiblePanel = nullptr;
    BiblePanel.reset();
    Answers.reset();
    Main.reset();
}

void WhileModal(const std::function<void()> &during, const std::function<void()> &start)
{
    QTimer::singleShot(0, qApp, [during] {
        std::vector<QPointer<TovForm_Base>> open;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TovForm_Base *>(window);
            if (form && form->IsModalRunning() && form->isVisible())
                open.emplace_back(form);
        }
        during();
        for (const QPointer<TovForm_Base> &form : open) {
            if (form && form->IsModalRunning() && form->isVisible()) {
                ADD_FAILURE() << "a modal window was left open: " << qPrintable(form->objectName());
                form->hide();
            }
        }
    });
    start();
}

int KJVVerse(const QString &reference)
{
    const TVerseRangeList ranges = NewVerseRefStringParser(*ReferenceBible, true)->ParseString(reference, true, true);
    return ranges.empty() ? 0 : ranges.front().First;
}
