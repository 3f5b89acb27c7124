// The running program over a KJV whose stored block of John 1:1 is damaged in each of the ways a reader meets it (zlib
// rejects it, its pointer lies past the end of the file, it inflates past its stated length, the file is cut to two
// thirds): the chapter's panel explains the damage in place of the chapter under the damaged Bible's own tab, the start
// goes on at once, the go-to box and the quick concordance say nothing while the user types, the user's own search and
// the concordance's Enter or verse list report, the report's box fits the screen and takes no key typed on after
// Enter; and a commentary cut short is named in its empty panel.
#include "tests/support/DamagedBible.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXModules.h"
#include "panels/lxForm_BibleSearchResultDetails.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "panels/lxFrame_VerseListView.h"
#include "panels/lxModuleTabBar.h"
#include "platform/LXErrorReport.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXApplication.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/shell/modal/XDesktop.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/WidgetEvents.h"
#include "tests/support/web/RunScript.h"
#include "tools/concordance/lxForm_QuickConcordance.h"
#include "tools/concordance/lxFrame_QuickConcordance.h"
#include "tools/search/lxDlg_SearchBible.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovUnaskedWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineScript>
#include <QWindow>

#include <memory>
#include <optional>
#include <utility>

Q_DECLARE_METATYPE(TBibleDamage)

class TDamagedBibleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedChapterIsExplainedAndReportedWhenTheUserSearches_data();
    void damagedChapterIsExplainedAndReportedWhenTheUserSearches();
    void quickConcordanceReportsWhenTheUserActs_data();
    void quickConcordanceReportsWhenTheUserActs();
    void startArgumentIsCarriedOutAtOnce();
    void startArgumentIsDroppedOnceTheUserActs();
    void reportOfATruncatedModuleFitsTheScreen();
    void unreadHitsOfAWordSearchAreCountedAndReported_data();
    void unreadHitsOfAWordSearchAreCountedAndReported();
    void aVerseListReportsTheVersesItShowsWithoutText();
    void aReportTakesNoKeyTypedOnAfterEnter_data();
    void aReportTakesNoKeyTypedOnAfterEnter();
    void aCommentaryThatCannotBeLoadedIsNamedInItsPanel();
};

namespace {

const QString KJVModule = QStringLiteral("Modules/KJV.lx8bible");
const QString ExplanationMark = QStringLiteral("This file is probably damaged.");
const QString UncheckedNote = QStringLiteral("1 not checked (the module is damaged).");
const QString WebJohn11 = QStringLiteral("In the beginning was the Word, and the Word was with God");

// A program folder of the user's own whose KJV is damaged at John 1:verse; the damaged file's name.
QString MakeDamagedProgram(TUserEnvironment &user, TBibleDamage damage, int verse = 1)
{
    const QString program = user.MakeProgramFolder({KJVModule});
    const QString built = BuiltProgramFolder() + u'/' + KJVModule;
    int32_t damagedVerse = 0;
    {
        const TLXBibleModule kjv(built);
        damagedVerse = kjv.GetVerseNum(43, 1, verse);
    }
    return WriteDamagedBible(built, program + KJVModule, damagedVerse, damage) ? program + KJVModule : QString();
}

// Starts the program with the arguments; its main window once the start has finished, else null.
TMain *StartFinished(TLXProgram &run, const QStringList &arguments = {})
{
    if (run.Start(QStringList{QStringLiteral("lectrix")} + arguments) != -1)
        return nullptr;
    TMain *main = run.Main();
    QSignalSpy finished(main, &TMain::StartupFinished);
    return main->FirstIdleDone() || finished.wait(30000) ? main : nullptr;
}

// Records the class of every one of our windows shown modally (the welcome, an error report) and cancels it.
class TModalRecorder
{
public:
    TModalRecorder()
    {
        FPrevious = SetModalFormHook([this](TovForm_Base &form) {
            Classes.append(QString::fromLatin1(form.metaObject()->className()));
            return int(mrCancel);
        });
    }
    ~TModalRecorder() { SetModalFormHook(FPrevious); }
    TModalRecorder(const TModalRecorder &) = delete;
    TModalRecorder &operator=(const TModalRecorder &) = delete;

    QStringList Classes;

private:
    TovModalFormHook FPrevious;
};

// The text of the view's page as the browser shows it; empty while no page is loaded.
QString PageText(TFrameResourceView *view)
{
    if (!view->IsLoaded() || !view->BrowserFrame())
        return {};
    // A late answer lands in a text that outlives the wait.
    const auto text = std::make_shared<std::optional<QString>>();
    view->BrowserFrame()->Page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                                QWebEngineScript::ApplicationWorld,
                                                [text](const QVariant &value) { *text = value.toString(); });
    WaitUntil([text] { return text->has_value(); }, 10000);
    return text->value_or(QString());
}

// Until the view's page holds the text (and not the other one, when given).
bool PageShows(TFrameResourceView *view, const QString &text, const QString &notText = QString())
{
    return WaitUntil([&] {
        const QString shown = PageText(view);
        return shown.contains(text) && (notText.isEmpty() || !shown.contains(notText));
    });
}

void ClickTab(TFrameBibleView *bible, const QString &shortTitle)
{
    QTabBar *tabs = bible->TabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(BibleIndex(shortTitle)).center());
}

// F2, the text, OK: the user's own search in the Search Bible Text dialog.
void SearchWithF2(TMain *main, const QString &text)
{
    AnswerModal<TFormSearchBible2Dlg>(
        [text](TFormSearchBible2Dlg *dialog, int showing) {
            if (showing > 0) {
                dialog->CancelBtn->click();
                return;
            }
            dialog->RzPageControl1->setCurrentIndex(0);
            dialog->RzMRUComboBoxSearchString->SetText(text);
            dialog->OKBtn->click();
        },
        [main] {
            if (ActivateWindowForInput(main))
                QTest::keyClick(main, Qt::Key_F2);
        });
}

// The status line of the first verse-list panel of the window; empty while there is none.
QString VerseListStatus(TMain *main)
{
    const auto lists = main->findChildren<TFrameVerseListView *>();
    const auto *status =
        lists.isEmpty() ? nullptr : lists.front()->findChild<QLabel *>(QStringLiteral("RzStatusPane2"));
    return status ? status->text() : QString();
}

// The window a key of the user goes to: the one with the focus, or the concordance's while the window manager hands
// the focus over.
QWindow *KeyWindow(TFrameQuickConcordance *frame)
{
    QWindow *focus = QGuiApplication::focusWindow();
    return focus ? focus : frame->window()->windowHandle();
}

// Types text as a user does, one key at a time to the window that has the focus, each key once the concordance has
// shown the result of the one before; the texts of the message boxes that opened meanwhile (a box still open when the
// typing is done is closed). A box that opens takes the keys typed while it is open, as it would from the user.
QStringList TypeIntoConcordance(TFrameQuickConcordance *frame, const QString &text)
{
    QStringList boxes;
    QList<QPointer<QMessageBox>> seen;
    qsizetype typed = 0;
    QTimer typist;
    typist.setInterval(5);
    QObject::connect(&typist, &QTimer::timeout, &typist, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && !seen.contains(box)) {
            seen.append(box);
            boxes.append(box->text());
        }
        if (typed == text.size()) {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
            return;
        }
        if (frame->SearchRunning() || frame->StatusCaption() == QStringLiteral("Searching..."))
            return;
        QTest::keyClick(KeyWindow(frame), text.at(typed++).toLatin1());
    });
    typist.start();
    if (!WaitUntil([&] {
            return typed == text.size() && !frame->SearchRunning() &&
                   frame->StatusCaption() != QStringLiteral("Searching...") && !QApplication::activeModalWidget();
        }))
        boxes.append(QStringLiteral("(the typing did not end)"));
    return boxes;
}

// The hits of an all-words search for text in the module file, and how many of them cannot be read.
std::pair<int, int> HitsAndUnread(const QString &fileName, const QString &text)
{
    const TLXBibleModule bible(fileName);
    TLXBibleSearchDataStruct search;
    search.Bible = &bible;
    search.Evaluate = true;
    search.Text = text;
    search.ReportReadFailures = false;
    const TVerseList hits = RunBibleSearch(search);
    int unread = 0;
    for (const auto verse : hits) {
        try {
            bible.GetVerseText(verse);
        } catch (const EDamagedData &) {
            ++unread;
        }
    }
    return {int(hits.size()), unread};
}

// Opens the quick concordance over the main window with the focus in its search box; its frame, else null.
TFrameQuickConcordance *OpenQuickConcordance(TMain *main)
{
    if (!ActivateWindowForInput(main))
        return nullptr;
    QTest::keyClick(main, Qt::Key_F2, Qt::ShiftModifier);
    TFormQuickConcordance *window = GetQuickConcordanceWindow();
    if (!WaitUntil([window] { return window->isVisible() && window->ActiveFrame(); }) ||
        !ActivateWindowForInput(window))
        return nullptr;
    TFrameQuickConcordance *frame = window->ActiveFrame();
    frame->EditSearch->setFocus();
    return WaitUntil([frame] { return frame->EditSearch->hasFocus(); }) ? frame : nullptr;
}

// The report says each thing once: the module's file, the verses it lists and what the user lost, then the advice.
void VerifyReport(const QString &report, const QString &damaged, const QString &lost)
{
    QVERIFY2(report.startsWith(QStringLiteral("An error was encountered trying to read data:")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("(%1) is damaged: the text of ").arg(damaged)), qPrintable(report));
    QCOMPARE(report.count(damaged), 1);
    QVERIFY2(report.contains(QStringLiteral(" could not be read, %1. The error reading ").arg(lost)),
             qPrintable(report));
    QCOMPARE(report.count(QStringLiteral("could not be read")), 1);
    QVERIFY2(report.contains(ExplanationMark), qPrintable(report));
}

} // namespace

void TDamagedBibleTest::damagedChapterIsExplainedAndReportedWhenTheUserSearches_data()
{
    QTest::addColumn<TBibleDamage>("damage");
    for (TBibleDamage damage : {TBibleDamage::ZlibRejects, TBibleDamage::PointerPastEnd,
                                TBibleDamage::InflatesPastLength, TBibleDamage::Truncated})
        QTest::newRow(BibleDamageName(damage)) << damage;
}

// A first start: the Bible panel opens at John 1.
void TDamagedBibleTest::damagedChapterIsExplainedAndReportedWhenTheUserSearches()
{
    QFETCH(TBibleDamage, damage);
    TUserEnvironment user;
    const QString damaged = MakeDamagedProgram(user, damage);
    QVERIFY(!damaged.isEmpty());
    TMessageRecorder messages;
    TModalRecorder modals;
    TLXProgram run;
    // The start does not wait on the chapter that failed: it shows why, and the welcome follows.
    TMain *main = StartFinished(run);
    QVERIFY(main);
    TFrameBibleView *bible = BiblePanel(main);
    QCOMPARE(bible->CurrentBible(), FindBibleByShortTitle(QStringLiteral("KJV")));
    QCOMPARE(bible->Verse(), ReferenceBible->GetVerseNum(43, 1, 1));
    QVERIFY(PageShows(bible->View(), ExplanationMark));
    const QString explanation = PageText(bible->View());
    QVERIFY2(explanation.contains(QStringLiteral("The Bible module \"%1\" (%2) is damaged: the text of John 1:1 could "
                                                 "not be read")
                                      .arg(FindBibleByShortTitle(QStringLiteral("KJV"))->Title(), damaged)),
             qPrintable(explanation));
    QVERIFY(WaitUntil([&] { return !modals.Classes.isEmpty(); }));
    QCOMPARE(modals.Classes, QStringList{QStringLiteral("TFormQuickStart")});
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));

    // Another Bible's tab shows its chapter; the damaged Bible's tab its own explanation, not the other's text.
    ClickTab(bible, QStringLiteral("WEB"));
    QVERIFY(PageShows(bible->View(), WebJohn11));
    ClickTab(bible, QStringLiteral("KJV"));
    QVERIFY(PageShows(bible->View(), ExplanationMark, WebJohn11));
    QVERIFY(PageText(bible->View()).contains(damaged));

    // Typed at the go-to box, each letter's counts and suggestions run to their end: nothing interrupts the typing.
    TFrameOmniSearch *omni = main->OmniSearch();
    QVERIFY(ActivateWindowForInput(main));
    main->OmniSearchBox()->setFocus();
    for (const QChar typed : QStringLiteral("\"in the beginning")) {
        QTest::keyClicks(main->OmniSearchBox(), QString(typed));
        QVERIFY(WaitUntil([&] { return !omni->BackgroundWorkRunning(); }));
    }
    QVERIFY(WaitUntil([&] {
        return omni->RowCount() > 1 && omni->Row(1)->ListAction == osliDefBibleSearch &&
               !omni->Row(1)->BibleSearchResults.empty() && !omni->BackgroundWorkRunning();
    }));
    QVERIFY(main->OmniSearchBox()->text().startsWith(QStringLiteral("\"in the beginning")));
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_Escape);

    // The user's own search reports the verse it could not check.
    SearchWithF2(main, QStringLiteral("\"in the beginning\""));
    QVERIFY(WaitUntil([&] { return !messages.Texts.isEmpty(); }));
    const QString report = messages.Texts.front();
    QVERIFY2(report.startsWith(QStringLiteral("An error was encountered trying to read data:")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("(%1) is damaged: the text of ").arg(damaged)), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("John 1:1")), qPrintable(report));
    QVERIFY2(report.contains(ExplanationMark), qPrintable(report));
    QCOMPARE(modals.Classes, QStringList{QStringLiteral("TFormQuickStart")});
    main->close();
    QCOMPARE(run.Finish(), 0);
}

void TDamagedBibleTest::quickConcordanceReportsWhenTheUserActs_data()
{
    QTest::addColumn<bool>("pressEnter");
    QTest::newRow("Enter") << true;
    QTest::newRow("verse list") << false;
}

// The quick concordance searches again on every keystroke: those searches report nothing, the status counts the hits
// that could not be checked, and the user's Enter or the loading of the result into a verse list reports them.
void TDamagedBibleTest::quickConcordanceReportsWhenTheUserActs()
{
    QFETCH(bool, pressEnter);
    TUserEnvironment user;
    const QString damaged = MakeDamagedProgram(user, TBibleDamage::ZlibRejects);
    QVERIFY(!damaged.isEmpty());
    TModalRecorder modals;
    TLXProgram run;
    TMain *main = StartFinished(run);
    QVERIFY(main);
    QVERIFY(WaitUntil([&] { return !modals.Classes.isEmpty(); }));
    TFrameQuickConcordance *frame = OpenQuickConcordance(main);
    QVERIFY(frame);
    QCOMPARE(frame->SearchBibleModule(), FindBibleByShortTitle(QStringLiteral("KJV")));
    TFormQuickConcordance *window = GetQuickConcordanceWindow();

    const QString phrase = QStringLiteral("in the beginning");
    const QStringList boxes = TypeIntoConcordance(frame, phrase);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
    QCOMPARE(frame->EditSearch->text(), phrase);
    QVERIFY2(window->StatusText().contains(QStringLiteral(" matches in ")) &&
                 window->StatusText().endsWith(QStringLiteral(". ") + UncheckedNote),
             qPrintable(window->StatusText()));

    TMessageRecorder messages;
    if (pressEnter)
        QTest::keyClick(KeyWindow(frame), Qt::Key_Return);
    else
        QTest::mouseClick(frame->RzToolButtonVerseList, Qt::LeftButton);
    QVERIFY(WaitUntil([&] { return !messages.Texts.isEmpty(); }));
    QCOMPARE(messages.Texts.size(), 1);
    const QString report = messages.Texts.front();
    QVERIFY2(report.contains(QStringLiteral("(%1) is damaged: the text of John 1:1 could not be read").arg(damaged)),
             qPrintable(report));
    QVERIFY2(report.contains(ExplanationMark), qPrintable(report));
    if (!pressEnter)
        QVERIFY(WaitUntil([main] { return VerseListStatus(main).endsWith(UncheckedNote); }));
    main->close();
    QCOMPARE(run.Finish(), 0);
}

void TDamagedBibleTest::startArgumentIsCarriedOutAtOnce()
{
    TUserEnvironment user;
    QVERIFY(!MakeDamagedProgram(user, TBibleDamage::ZlibRejects).isEmpty());
    TMessageRecorder messages;
    TModalRecorder modals;
    TLXProgram run;
    TMain *main = StartFinished(run, {QStringLiteral("Rom 8")});
    QVERIFY(main);
    QCOMPARE(BiblePanel(main)->Verse(), ReferenceBible->GetVerseNum(45, 8, 1));
    QVERIFY(WaitUntil([&] { return !modals.Classes.isEmpty(); }));
    QCOMPARE(modals.Classes, QStringList{QStringLiteral("TFormQuickStart")});
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
    main->close();
    QCOMPARE(run.Finish(), 0);
}

// The user types in the window before the start argument could be carried out: the window is theirs, the argument is
// not carried out later over what they did.
void TDamagedBibleTest::startArgumentIsDroppedOnceTheUserActs()
{
    TUserEnvironment user;
    TMessageRecorder messages;
    TModalRecorder modals;
    TLXProgram run;
    QCOMPARE(run.Start({QStringLiteral("lectrix"), QStringLiteral("Rom 8")}), -1);
    TMain *main = run.Main();
    QVERIFY(!main->FirstIdleDone());
    QSignalSpy finished(main, &TMain::StartupFinished);
    // The pass that finishes the start also deals with the argument and ends with IdlePassDone: spy on it first.
    QSignalSpy idle(main, &TMain::IdlePassDone);
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_G);
    QVERIFY(finished.wait(30000));
    QVERIFY(WaitUntil([&] { return !idle.isEmpty(); }));
    QCOMPARE(BiblePanel(main)->Verse(), ReferenceBible->GetVerseNum(43, 1, 1));
    main->close();
    QCOMPARE(run.Finish(), 0);
}

// The phrase "and the" in the truncated KJV leaves thousands of verses unchecked: the report names twenty and counts
// the rest, its box (a real one) lies on the screen with its OK button as the X server has them, and the result says
// how many hits could not be checked.
void TDamagedBibleTest::reportOfATruncatedModuleFitsTheScreen()
{
    TUserEnvironment user;
    const QString damaged = MakeDamagedProgram(user, TBibleDamage::Truncated);
    QVERIFY(!damaged.isEmpty());
    TModalRecorder modals;
    TLXProgram run;
    TMain *main = StartFinished(run);
    QVERIFY(main);
    TXDesktop desktop;
    QString text;
    QRect frame;
    QRect okButton;
    QRect screen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !text.isEmpty() || !box->isVisible())
            return;
        poll.stop();
        text = box->text();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        screen = box->screen()->geometry();
        if (desktop.Available()) {
            // Where the window manager put the box and its frame, as the X server has them.
            QVERIFY(desktop.SyncWithWindowManager());
            const uint32_t window = uint32_t(box->winId());
            const QList<uint32_t> extents = desktop.Values(window, "_NET_FRAME_EXTENTS");
            QCOMPARE(extents.size(), 4);
            const QPoint client = desktop.ToScreen(window, QPoint(0, 0));
            frame = QRect(client - QPoint(int(extents[0]), int(extents[2])),
                          box->size() + QSize(int(extents[0] + extents[1]), int(extents[2] + extents[3])));
            okButton = QRect(desktop.ToScreen(window, ok->mapTo(box, QPoint(0, 0))), ok->size());
        } else {
            frame = box->frameGeometry();
            okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        }
        if (qEnvironmentVariableIsSet("LECTRIX_SCREENSHOTS"))
            box->screen()->grabWindow(0).save(qEnvironmentVariable("LECTRIX_SCREENSHOTS") +
                                              QStringLiteral("/damaged-report.png"));
        ok->click();
    });
    poll.start();
    SearchWithF2(main, QStringLiteral("\"and the\""));
    QVERIFY(WaitUntil([&] { return !text.isEmpty(); }));
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    QVERIFY(screen.contains(okButton));
    QVERIFY2(text.contains(QStringLiteral("(%1) is damaged: the text of ").arg(damaged)), qPrintable(text));
    const QRegularExpression more(QStringLiteral(" … and [0-9,]+ more could not be read"));
    QVERIFY2(more.match(text).hasMatch(), qPrintable(text));
    // The result: every candidate is listed, and the panel's status counts those that could not be checked.
    QVERIFY(WaitUntil(
        [main] { return VerseListStatus(main).contains(QStringLiteral("not checked (the module is damaged).")); }));
    QCOMPARE(modals.Classes, QStringList{QStringLiteral("TFormQuickStart")});
    main->close();
    QCOMPARE(run.Finish(), 0);
}

void TDamagedBibleTest::unreadHitsOfAWordSearchAreCountedAndReported_data()
{
    QTest::addColumn<bool>("concordance");
    QTest::newRow("F2") << false;
    QTest::newRow("quick concordance") << true;
}

// The truncated KJV keeps the text of most verses holding "beginning" from the user's single-word search, which never
// reads verse text: the word index found them, so the result counts them as matches that cannot be shown, as the
// library search does, and the user hears of them once, when the result is theirs.
void TDamagedBibleTest::unreadHitsOfAWordSearchAreCountedAndReported()
{
    QFETCH(bool, concordance);
    TUserEnvironment user;
    const QString damaged = MakeDamagedProgram(user, TBibleDamage::Truncated);
    QVERIFY(!damaged.isEmpty());
    const auto [hits, unread] = HitsAndUnread(damaged, QStringLiteral("beginning"));
    QVERIFY(unread > 0 && unread < hits);
    const QString unchecked = QStringLiteral(" %1 cannot be shown (the module is damaged).").arg(unread);
    TMessageRecorder messages;
    TModalRecorder modals;
    TLXProgram run;
    TMain *main = StartFinished(run);
    QVERIFY(main);
    QVERIFY(WaitUntil([&] { return !modals.Classes.isEmpty(); }));
    if (concordance) {
        // While the user types nothing is reported; the status counts only the verses its list shows.
        TFrameQuickConcordance *frame = OpenQuickConcordance(main);
        QVERIFY(frame);
        const QStringList boxes = TypeIntoConcordance(frame, QStringLiteral("beginning"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
        const QString status = GetQuickConcordanceWindow()->StatusText();
        const int lines = frame->FFrameConcordanceView->LineCount();
        QVERIFY2(status.startsWith(QStringLiteral("%1 matches in %2 verses, ").arg(lines).arg(hits - unread)) &&
                     status.endsWith(unchecked),
                 qPrintable(status));
        QVERIFY(messages.Texts.isEmpty());
        QTest::keyClick(KeyWindow(frame), Qt::Key_Return);
    } else {
        SearchWithF2(main, QStringLiteral("beginning"));
        QVERIFY(WaitUntil([main, &unchecked] { return VerseListStatus(main).endsWith(unchecked); }));
        QCOMPARE(VerseListStatus(main), QStringLiteral("%1 verses.").arg(hits) + unchecked);
    }
    QVERIFY(WaitUntil([&] { return !messages.Texts.isEmpty(); }));
    QCOMPARE(messages.Texts.size(), 1);
    VerifyReport(messages.Texts.front(), damaged,
                 QStringLiteral("so the search lists them as matches but cannot show their text"));
    QVERIFY2(messages.Texts.front().contains(QStringLiteral(" more could not be read")),
             qPrintable(messages.Texts.front()));
    if (!concordance) {
        // The search's details open over the same module and report nothing more: a book they cannot count the words
        // of is named as not listed.
        TFrameVerseListView *list = main->findChildren<TFrameVerseListView *>().front();
        list->findChild<QAction *>(QStringLiteral("ActionSearchInfo"))->trigger();
        QVERIFY(WaitUntil([list] { return list->AttachedInfoDialog() && list->AttachedInfoDialog()->isVisible(); }));
        QVERIFY2(list->SearchInfoSource().contains(QStringLiteral("as the module is damaged and their word counts are "
                                                                  "not known: ")),
                 qPrintable(list->SearchInfoSource()));
        // The page says as many verses that cannot be shown as the list.
        QVERIFY2(
            list->SearchInfoSource().contains(
                QStringLiteral("Verses that cannot be shown:</td><td style=\"font-weight:bold;\">%1<br>").arg(unread)),
            qPrintable(list->SearchInfoSource()));
        // At the window's opening size what a book's rows say of such verses is whole on the page, not cut at its
        // right edge: the right edge of the widest of them, then the page's width.
        TFrameResourceView *page = list->AttachedInfoDialog()->PageView();
        QVERIFY(WaitUntil([page] { return page->IsLoaded() && !page->IsLoading(); }));
        const QString widths =
            RunScript(page,
                      QStringLiteral("(function(){var right=0;document.querySelectorAll('body *').forEach("
                                     "function(e){if(!e.children.length&&/^[0-9]+ verses? cannot be shown$/"
                                     ".test(e.textContent))right=Math.max(right,e.getBoundingClientRect().right"
                                     ");});return Math.ceil(right)+' '+document.documentElement.clientWidth;})()"))
                .toString();
        if (qEnvironmentVariableIsSet("LECTRIX_SCREENSHOTS"))
            page->screen()->grabWindow(0).save(qEnvironmentVariable("LECTRIX_SCREENSHOTS") +
                                               QStringLiteral("/damaged-search-info.png"));
        QVERIFY2(widths.section(u' ', 0, 0).toInt() > 0 &&
                     widths.section(u' ', 0, 0).toInt() <= widths.section(u' ', 1, 1).toInt(),
                 qPrintable(widths));
        QCOMPARE(messages.Texts.size(), 1);
        list->AttachedInfoDialog()->close();
    }
    main->close();
    QCOMPARE(run.Finish(), 0);
}

// A verse list of the user's own (no search) over the KJV damaged at John 1:1: its page shows a note in the verse's
// place, and the user hears once which verse, in which file, and why.
void TDamagedBibleTest::aVerseListReportsTheVersesItShowsWithoutText()
{
    TUserEnvironment user;
    const QString damaged = MakeDamagedProgram(user, TBibleDamage::ZlibRejects);
    QVERIFY(!damaged.isEmpty());
    TMessageRecorder messages;
    TModalRecorder modals;
    TLXProgram run;
    TMain *main = StartFinished(run);
    QVERIFY(main);
    QVERIFY(WaitUntil([&] { return !modals.Classes.isEmpty(); }));
    const int32_t john11 = ReferenceBible->GetVerseNum(43, 1, 1);
    TLXBibleModule *kjv = FindBibleByShortTitle(QStringLiteral("KJV"));
    main->LoadVerseList({uint16_t(john11), uint16_t(john11 + 1)}, QStringLiteral("User Verses"),
                        QStringLiteral("John 1:1-2"), kjv);
    QVERIFY(WaitUntil([&] { return !messages.Texts.isEmpty(); }));
    const QString report = messages.Texts.front();
    VerifyReport(report, damaged, QStringLiteral("so the list shows a note in place of the text"));
    QVERIFY2(report.contains(QStringLiteral("the text of John 1:1 could not be read")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("The error reading John 1:1: invalid block type.")), qPrintable(report));
    const auto lists = main->findChildren<TFrameVerseListView *>();
    QCOMPARE(lists.size(), 1);
    QVERIFY(PageShows(lists.front()->findChild<TFrameResourceView *>(),
                      QStringLiteral("The text of this verse could not be read.")));
    // Shown again (another page build, in a list of its own): said once in the run.
    main->LoadVerseList({uint16_t(john11)}, QStringLiteral("User Verses"), QStringLiteral("John 1:1"), kjv);
    TFrameVerseListView *again = nullptr;
    QVERIFY(WaitUntil([&] {
        for (TFrameVerseListView *list : main->findChildren<TFrameVerseListView *>())
            if (list != lists.front())
                again = list;
        return again != nullptr;
    }));
    QVERIFY(PageShows(again->findChild<TFrameResourceView *>(),
                      QStringLiteral("The text of this verse could not be read."), QStringLiteral("The same was")));
    QCOMPARE(messages.Texts.size(), 1);
    main->close();
    QCOMPARE(run.Finish(), 0);
}

void TDamagedBibleTest::aReportTakesNoKeyTypedOnAfterEnter_data()
{
    QTest::addColumn<char>("closedBy");
    QTest::addColumn<bool>("read");
    QTest::newRow("a key after its first moment") << 'k' << true;
    QTest::newRow("a click in its first moment") << 'c' << true;
    QTest::newRow("the program in its first moment") << 'p' << false;
}

// Enter in the go-to box with a phrase of the damaged John 1:3, and the user types on at once: the report's box (a real
// one) takes none of those keys, neither does the go-to box get them. The report counts as read when the box was
// closed after it could be read, or clicked away (a click is aimed): else the next search of the phrase reports again.
void TDamagedBibleTest::aReportTakesNoKeyTypedOnAfterEnter()
{
    QFETCH(char, closedBy);
    QFETCH(bool, read);
    TUserEnvironment user;
    const QString damaged = MakeDamagedProgram(user, TBibleDamage::ZlibRejects, 3);
    QVERIFY(!damaged.isEmpty());
    TModalRecorder modals;
    TLXProgram run;
    TMain *main = StartFinished(run);
    QVERIFY(main);
    QVERIFY(WaitUntil([&] { return !modals.Classes.isEmpty(); }));
    qint64 now = 1000;
    const TovGuardClock previousClock = SetUnaskedWindowClock([&now] { return now; });
    const auto restoreClock = qScopeGuard([&previousClock] { SetUnaskedWindowClock(previousClock); });
    const QString phrase = QStringLiteral("\"were made by him\"");
    TFrameOmniSearch *omni = main->OmniSearch();
    QVERIFY(ActivateWindowForInput(main));
    main->OmniSearchBox()->setFocus();
    for (const QChar typed : phrase) {
        QTest::keyClicks(main->OmniSearchBox(), QString(typed));
        QVERIFY(WaitUntil([&] { return !omni->BackgroundWorkRunning(); }));
    }

    // As soon as the box is on the screen, " my servant and all the" comes, typed for the go-to box a key every 45 ms
    // (well past half a second); then the user reads the box and presses space, or clicks it away at once, or the
    // program closes it at once.
    QString report;
    QString goToText;
    bool stayed = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle()->isExposed())
            return;
        poll.stop();
        report = box->text();
        goToText = main->OmniSearchBox()->text();
        for (const QChar key : QStringLiteral(" my servant and all the")) {
            QTest::keyClick(box->windowHandle(), key.toLatin1());
            now += 45;
        }
        stayed = box->isVisible() && main->OmniSearchBox()->text() == goToText;
        if (closedBy == 'k') {
            now += UnaskedWindowGuardMs;
            QTest::keyClick(box->windowHandle(), Qt::Key_Space);
        } else if (closedBy == 'c') {
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        } else {
            box->close();
        }
    });
    poll.start();
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_Return);
    QVERIFY(WaitUntil([&] { return !report.isEmpty() && !QApplication::activeModalWidget(); }));
    QVERIFY2(report.contains(QStringLiteral("(%1) is damaged: the text of John 1:3 could not be read").arg(damaged)),
             qPrintable(report));
    QVERIFY(stayed);
    QCOMPARE(main->OmniSearchBox()->text(), goToText);

    // The same search from F2: reported again only when the box was not read.
    TMessageRecorder messages;
    SearchWithF2(main, phrase);
    QVERIFY(WaitUntil([main] { return VerseListStatus(main).endsWith(UncheckedNote); }));
    if (read) {
        // A report would be on its way before the next idle pass.
        QSignalSpy idle(main, &TMain::IdlePassDone);
        QVERIFY(idle.wait(30000));
        QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
    } else {
        QVERIFY(WaitUntil([&] { return !messages.Texts.isEmpty(); }));
        QVERIFY2(messages.Texts.front().contains(QStringLiteral("the text of John 1:3 could not be read")),
                 qPrintable(messages.Texts.front()));
    }
    main->close();
    QCOMPARE(run.Finish(), 0);
}

// The MHCC cut short cannot be loaded: the Commentaries panel says in one line which module could not be loaded and
// where to read why, on a first start (the built-in layout) and when shown as the run before left it; no start shows
// a box.
void TDamagedBibleTest::aCommentaryThatCannotBeLoadedIsNamedInItsPanel()
{
    TUserEnvironment user;
    const QString program = user.MakeProgramFolder({});
    const QString mhcc = program + QStringLiteral("Modules/MHCC.lx8cmty");
    {
        QFile source(QFileInfo(mhcc).symLinkTarget());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray cut = source.read(source.size() * 2 / 3);
        QVERIFY(QFile::remove(mhcc));
        QFile target(mhcc);
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write(cut) == cut.size());
    }
    for (const char *start : {"first start", "start with the saved layout"}) {
        TMessageRecorder messages;
        TModalRecorder modals;
        TLXProgram run;
        TMain *main = StartFinished(run);
        QVERIFY2(main, start);
        QVERIFY(CommentaryModules.empty());
        QVERIFY2(main->DockCommentaries()->isVisible(), start);
        const auto *note = main->DockCommentaries()->findChild<QLabel *>(QStringLiteral("ModulesNotLoadedNote"));
        QVERIFY2(note && note->isVisible(), start);
        QCOMPARE(note->text(),
                 QStringLiteral("The commentary \"MHCC.lx8cmty\" could not be loaded. See Help > Module Error Log."));
        QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
        QVERIFY(modals.Classes.isEmpty());
        QVERIFY(
            main->ModuleLoadErrors().join(u'\n').contains(QStringLiteral("\"%1\" could not be loaded: ").arg(mhcc)));
        main->close();
        QCOMPARE(run.Finish(), 0);
    }
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    TLXApplication app(argc, argv);
    int failed = 0;
    {
        TDamagedBibleTest test;
        failed = RunQtTest(&test, argc, argv);
    }
    TFrameResourceView::KillBrowsersForever();
    return failed;
}

#include "DamagedBibleTest.moc"
