// The search results tree and the Topic and Verse Guide window over the default library in a real browser
// (offscreen, and under a window manager by the test script): a whole-library "love" result in the tree with its
// excerpt pages, page links and fast page turns, a deleted module, and the window's topic and reference lookups.
#include "tools/results/lxForm_TopicGuide.h"
#include "tools/results/lxFrame_SearchResultsTree.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/LibrarySearchResultStore.h"
#include "panels/lxFrame_DictView.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/support/DamagedBible.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tests/support/web/ViewWaits.h"
#include "tests/tools/results/ResultsTestSupport.h"
#include "uikit/ovEdit.h"
#include "uikit/ovVirtualStringTree.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

// The slots share one library, one window and one tree, and Qt Test runs them in the order of
// their declaration. What a slot leaves in the tree is the starting point of the next, so the
// order matters.
class TResultsViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    // Loads the "love" store on which the next three slots work without loading it again. They
    // need it loaded, and the last of them empties the tree.
    void LoveStoreFillsTheTreeAndTheFirstPage();
    void PageLinksAndNumbersThePageNeverMade();
    void FastPageTurnsNeverShowAnOldExcerpt();
    void ADeletedModuleReadsDeleted();
    // Qt Test pairs this with the slot of the same name by the _data suffix and runs that slot
    // once for each row.
    void ADamagedEntryIsPreviewedAsNotChecked_data();
    void ADamagedEntryIsPreviewedAsNotChecked();
    void WindowLooksUpATopicAndAReference();
    void PreviewToggleCaptionHasItsGlyphs();

private:
    // Waits until every excerpt task ran and the page shows its excerpts.
    bool WaitForExcerpts();
    QVariant Dom(const QString &script) { return RunScript(FTree->Preview(), script); }
    int Verse(int book, int chapter, int verse) const { return FLibrary->KJV->GetVerseNum(book, chapter, verse); }

    std::unique_ptr<TPanelsLibrary> FLibrary;
    std::unique_ptr<TPanelsTestMain> FMain;
    std::unique_ptr<QWidget> FWindow;
    // Owned by FWindow as its parent widget, so the pointer dangles once cleanupTestCase has reset
    // the window.
    TFrameSearchResultsTree *FTree = nullptr;
};

void TResultsViewTest::initTestCase()
{
    InitSettingsDefaults();
    ApplyKeyDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    ApplicationIsActive = true;
    FLibrary = std::make_unique<TPanelsLibrary>();
    // On failure this returns at once, and Qt Test then runs none of the test slots, so no slot
    // meets a library with modules missing.
    QVERIFY2(FLibrary->Complete(), qPrintable(TPanelsLibrary::ModulesFolder()));
    FMain = std::make_unique<TPanelsTestMain>();
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(1000, 700);
    auto *layout = new QVBoxLayout(FWindow.get());
    FTree = new TFrameSearchResultsTree(FWindow.get());
    layout->addWidget(FTree);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void TResultsViewTest::cleanupTestCase()
{
    // The order matters. The windows go first, then the tree's background work is waited for, and
    // the library goes last, because the stores and the excerpt tasks refer to its modules.
    FWindow.reset();
    // A form that was never made is no special case as long as a null pointer comes back here:
    // deleting null does nothing.
    delete TopicGuideFormIfMade();
    WaitForSearchResultsTreeWork();
    TFrameResourceView::KillBrowsersForever();
    FMain.reset();
    FLibrary.reset();
}

bool TResultsViewTest::WaitForExcerpts()
{
    // The first of three stages: the page has to be loaded and uncovered before it can take
    // excerpts. A timeout here or in the last stage comes back as false, for the caller's QVERIFY.
    if (!WaitUntil([this] { return FTree->Preview()->IsLoaded() && !FTree->Preview()->IsCovered(); }))
        return false;
    // This blocks the GUI thread, so results that the tasks have queued for it are not delivered
    // until events are processed in the wait below. The word searched for there, "Loading", is
    // part of the excerpt placeholder and of the footer placeholder alike.
    ExcerptThreadPool()->waitForDone();
    // The queued excerpts reach the page; the page then holds no placeholder any more.
    return WaitUntil([this] {
        QCoreApplication::processEvents();
        return Dom(QStringLiteral("document.body.innerHTML.indexOf('Loading') < 0")).toBool();
    });
}

void TResultsViewTest::LoveStoreFillsTheTreeAndTheFirstPage()
{
    FTree->LoadSearchResultStore(WholeLibraryStore(*FLibrary, QStringLiteral("love")));
    // The sum over the six modules listed below: 281 + 319 + 729 + 45 + 14 + 20 = 1408.
    QCOMPARE(FTree->CountPane()->text(), QStringLiteral("1408 matching entries."));
    TovVirtualTreeModel *model = FTree->Tree()->Model();
    QStringList texts;
    // Walks the two levels of the tree into one flat list. Module rows are indented by two spaces,
    // so a row under the wrong parent shows up in the comparison.
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex groupIndex = model->index(group, 0);
        texts << groupIndex.data().toString();
        for (int row = 0; row < model->rowCount(groupIndex); ++row)
            texts << QStringLiteral("  ") + model->index(row, 0, groupIndex).data().toString();
    }
    QCOMPARE(
        texts,
        QStringList({QStringLiteral("Bibles [2]"), QStringLiteral("  KJV (281)"), QStringLiteral("  WEB (319)"),
                     QStringLiteral("Commentaries [1]"), QStringLiteral("  MHCC (729)"), QStringLiteral("Books [3]"),
                     QStringLiteral("  Nave (45)"), QStringLiteral("  StrGrk (14)"), QStringLiteral("  StrHeb (20)")}));
    // The pages are those of the KJV, the first module: 281 entries at 50 a page start at 0, 50,
    // 100, 150, 200 and 250.
    QCOMPARE(FTree->PageSelector()->count(), 6);
    QVERIFY(FTree->PageSelector()->itemText(0).startsWith(QStringLiteral("1 - 50 (")));
    QVERIFY(WaitForExcerpts());
    QCOMPARE(Dom(QStringLiteral("document.querySelectorAll('.entryheading').length")).toInt(), 50);
    // Every verse shows each of its hits marked: the spans read "love".
    const int spans = Dom(QStringLiteral("Array.from(document.querySelectorAll('.entrycontent span'))"
                                         ".filter(s => s.textContent.toLowerCase() === 'love').length"))
                          .toInt();
    // The total of the spans alone would not do, as a few verses with several hits could make up
    // for verses with none. This counts the excerpts without any span.
    const int excerptsWithoutHit = Dom(QStringLiteral("Array.from(document.querySelectorAll('.entrycontent'))"
                                                      ".filter(d => d.querySelectorAll('span').length === 0).length"))
                                       .toInt();
    QVERIFY2(spans >= 50, qPrintable(QString::number(spans)));
    QCOMPARE(excerptsWithoutHit, 0);
}

void TResultsViewTest::PageLinksAndNumbersThePageNeverMade()
{
    bool done = false;
    // The number is the zero-based start of a page: 150 is the page with index 3, and its text
    // reads 151 to 200.
    FTree->PreviewLinkClick(false, QStringLiteral("loadview:150"), done);
    QVERIFY(done);
    QCOMPARE(FTree->PageSelector()->currentIndex(), 3);
    QVERIFY(FTree->PageDocument().contains(QStringLiteral("Showing matching entries 151 to 200 of 281")));
    const QString before = FTree->PageDocument();
    // Not a number, one past the last index of 280, negative, and empty. Each link counts as
    // handled, so it is not passed on, yet the page stays the same.
    for (const QString &link : {QStringLiteral("loadview:abc"), QStringLiteral("loadview:281"),
                                QStringLiteral("loadview:-50"), QStringLiteral("loadview:")}) {
        FTree->PreviewLinkClick(false, link, done);
        QVERIFY(done);
        QCOMPARE(FTree->PageDocument(), before);
    }
    // A resource link does not turn the page; it ends up as a LoadResourceLink call, which the
    // test's main object logs.
    FTree->PreviewLinkClick(true, QStringLiteral("lectrix://bible+KJV/John3.16"), done);
    QVERIFY(FMain->Log.Count(QStringLiteral("LoadResourceLink")) > 0);
}

void TResultsViewTest::FastPageTurnsNeverShowAnOldExcerpt()
{
    // The pages are turned without waiting, so excerpt tasks of pages already left may still be
    // running when the page with index 2 is chosen. A late result of theirs must not land in a
    // placeholder of that page, because the placeholder ids are the same on each page.
    for (int page = 0; page < 6; ++page)
        FTree->PageSelector()->setCurrentIndex(page);
    FTree->PageSelector()->setCurrentIndex(2);
    QVERIFY(WaitForExcerpts());
    const auto list = FTree->ExcerptList();
    QVERIFY(list);
    QVERIFY(FTree->PageDocument().contains(QStringLiteral("Showing matching entries 101 to 150")));
    // Steps of 7 from 0 to 49 take eight samples, the first and the last entry of the page among
    // them.
    for (int i = 0; i < 50; i += 7) {
        const QString shown = Dom(QStringLiteral("document.getElementById('excerpt%1').textContent").arg(i)).toString();
        // JSON quotes and escapes the HTML so that it can stand in the script as a literal. A JSON
        // document holds an array or an object, not a bare string, hence the array of one and the
        // [0] in the script.
        const QString html =
            QString::fromUtf8(QJsonDocument(QJsonArray{list->FExcerptList[static_cast<size_t>(i)].ExcerptText})
                                  .toJson(QJsonDocument::Compact));
        // The browser itself parses the expected HTML, so entities and tags are resolved on both
        // sides in the same way and plain text is compared with plain text.
        const QString expected =
            Dom(QStringLiteral("(() => { const d = document.createElement('div'); d.innerHTML = %1[0]; "
                               "return d.textContent; })()")
                    .arg(html))
                .toString();
        QCOMPARE(shown, expected);
    }
}

void TResultsViewTest::ADeletedModuleReadsDeleted()
{
    // The tree is only told of the deletion; the module itself lives on in FLibrary for the later
    // slots. The KJV is the module on show since the slot before.
    FTree->DeletingModule(FLibrary->KJV);
    QCOMPARE(FTree->PageDocument(), QStringLiteral("This module was deleted."));
    // A null store is the way to empty the tree.
    FTree->LoadSearchResultStore(nullptr);
    QCOMPARE(FTree->Tree()->Model()->rowCount(), 0);
}

void TResultsViewTest::ADamagedEntryIsPreviewedAsNotChecked_data()
{
    QTest::addColumn<QString>("search");
    // The count line, with the count of matching entries for %1.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("footer");
    // The word index already names this entry as a match, so the entry is counted and merely
    // cannot be shown.
    QTest::newRow("a word the index found")
        << QStringLiteral("Aaron") << QStringLiteral("%1 matching entries. 1 cannot be shown (the module is damaged).")
        << QStringLiteral("Its matches cannot be shown.");
    // A phrase has to be checked against the text itself, which cannot be read here, so the entry
    // is reported as not checked.
    QTest::newRow("a phrase") << QStringLiteral("spokesman for Moses")
                              << QStringLiteral("%1 matching entry. 1 not checked (the module is damaged).")
                              << QStringLiteral("Its matches could not be checked.");
}

// A copy of Nave's whose entry AARON zlib rejects: searched for "Aaron", the word index found it, and the count says
// that one match cannot be shown; searched for a phrase of its text, the count says that it could not be checked. The
// entry's preview says why its text is missing instead of previewing no match.
void TResultsViewTest::ADamagedEntryIsPreviewedAsNotChecked()
{
    QFETCH(QString, search);
    QFETCH(QString, status);
    QFETCH(QString, footer);
    // Declared before the module that opens a file in it: locals are destroyed in reverse order,
    // so the module is gone before the folder is.
    TTestFolder folder;
    QFile source(FLibrary->Nave->FileName());
    QVERIFY(source.open(QIODevice::ReadOnly));
    bool goodMatch = false;
    // The index found here decides which entry gets damaged, so a mere near match must end the
    // test.
    const int aaron = FLibrary->Nave->GetBestMatchingEntry(QStringLiteral("Aaron"), goodMatch);
    QVERIFY(goodMatch);
    TLXDictionaryModule nave(folder.write(QStringLiteral("Nave.lx5book"), DamagedLibraryImage(source.readAll(), aaron)),
                             false);
    auto store = std::make_shared<TSearchResultStore>(search);
    store->ExecuteSearch(store->AddNode(&nave, nave.EntryCount()), TShouldContinueSearch(), false);
    // Both searches leave the damaged entry marked in the matches. That is what brings it into the
    // preview, where its footer and error text can appear.
    QVERIFY(store->GetResultNode(0).Matches->GetItemValue(aaron));
    FTree->LoadSearchResultStore(store);
    // The store refers to the local module, so the tree must let go of it before the module is
    // destroyed. As a guard declared later than the module this runs first, also when a check
    // below returns early.
    const auto unload = qScopeGuard([this] { FTree->LoadSearchResultStore(nullptr); });
    QCOMPARE(FTree->CountPane()->text(), status.arg(store->ResultCount()));
    QVERIFY(WaitForExcerpts());
    const QString page = Dom(QStringLiteral("document.body.innerText")).toString();
    // The words in brackets are zlib's own message for the damaged data, passed through to the
    // reader.
    QVERIFY2(page.contains(QStringLiteral("The text of this entry could not be read: the module file is damaged "
                                          "(invalid block type).")),
             qPrintable(page));
    // Exactly one footer, since a single entry was damaged.
    QCOMPARE(page.count(footer), 1);
    QVERIFY2(!page.contains(QStringLiteral("Previewing 0 of 0")), qPrintable(page));
}

void TResultsViewTest::WindowLooksUpATopicAndAReference()
{
    // These are global settings that outlive a slot, so the ones this test depends on are set
    // explicitly before the form is asked for.
    TopicMatchStyle = 1;
    TVGSortByBook = false;
    TVGPreviewPane = true;
    auto *form = static_cast<TTopicGuideForm *>(GetTopicGuideFormInstance());
    form->InitTopicGuide(QStringLiteral("love"));
    QVERIFY(form->isVisible());
    // The lookup ends after InitTopicGuide has returned, so its result is waited for in the status
    // bar and the preview is read after that.
    QVERIFY(WaitUntil([form] { return form->StatusBar->currentMessage().contains(QStringLiteral("matches")); }));
    QVERIFY2(form->LabelPreviewCaptionLink->text().contains(QStringLiteral("LOVE")),
             qPrintable(form->LabelPreviewCaptionLink->text()));
    QCOMPARE(form->ActiveCard(), static_cast<QWidget *>(form->BookPanel()));
    // A text that parses as a reference is looked up as one, and the edit field shows it in its
    // normal form, with the capital letter.
    form->InitTopicGuide(QStringLiteral("john 3:16"));
    QVERIFY(WaitUntil([form] {
        return form->StatusBar->currentMessage() == QStringLiteral("10 matches. Click on an item to load in viewer.");
    }));
    QCOMPARE(form->EditTopic->text(), QStringLiteral("John 3:16"));
    // One top-level row per match; the rows have their own wait because the message alone does not
    // prove that the tree is filled.
    QVERIFY(WaitUntil([form] { return form->Tree()->Tree()->Model()->rowCount() == 10; }));
    form->InitTopicGuide(QStringLiteral("zzqx 99"));
    QVERIFY(WaitUntil([form] { return form->StatusBar->currentMessage() == QStringLiteral("No matches found."); }));
    form->close();
}

// The toggle's caption in both states: every character of it is drawn by a font of the machine, never as the box of a
// missing glyph.
void TResultsViewTest::PreviewToggleCaptionHasItsGlyphs()
{
    TVGPreviewPane = true;
    auto *form = static_cast<TTopicGuideForm *>(GetTopicGuideFormInstance());
    form->ForceShow(false);
    const auto closeForm = qScopeGuard([form] { form->close(); });
    QStringList captions;
    // Two toggles cover both states and lead back to the first, which is why the setting must be
    // true again at the end.
    for (int step = 0; step < 2; ++step) {
        const QString caption = form->RzToolButtonTogglePreview->text();
        QVERIFY2(caption.endsWith(QStringLiteral(" Preview")), qPrintable(caption));
        const QFontMetrics metrics(form->RzToolButtonTogglePreview->font());
        // The caption is split into whole code points. In UTF-16 a character beyond the basic
        // plane would be two surrogates, and neither half could be looked up in the font.
        for (const char32_t character : caption.toUcs4())
            QVERIFY2(metrics.inFontUcs4(character), qPrintable(QString::number(character, 16)));
        captions.append(caption);
        form->TogglePreview();
    }
    QVERIFY(captions[0] != captions[1]);
    QCOMPARE(TVGPreviewPane, true);
}

int main(int argc, char **argv)
{
    // A platform already set in the environment wins, which lets a script run the test under a
    // real window manager. Both variables have to be set before the application object and the
    // browser start, as they are read then.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine requires custom URL schemes to be registered before the application object
    // exists.
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    // Declared after the application, so that it is destroyed before it; widgets must not outlive
    // QApplication.
    TResultsViewTest test;
    return RunQtTest(&test, argc, argv);
}
#include "ResultsViewTest.moc"
