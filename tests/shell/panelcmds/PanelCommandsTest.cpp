// The panels' commands in the running program on a user of its own: highlighting and underlining in the Bible panel
// saved as they are made and shown again after a restart; "Find..." following the focused panel; the table of
// contents from the menu; the book panel's commands in the window, and a user book's entries added, renamed and deleted
// there and found again after a restart.
#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxDlg_NewBookEntry.h"
#include "panels/lxDlg_RenameEntry.h"
#include "panels/lxDlg_TOC.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "render/text/BibleHighlighter.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/shell/panelcmds/PanelCommandsTests.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/SurfaceWarnings.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovEdit.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovVirtualStringTree.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

QVariant PageScript(TFrameResourceView *view, const QString &code)
{
    QVariant result;
    bool done = false;
    view->BrowserFrame()->Page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    WaitUntil([&done] { return done; });
    return result;
}

// Until the view shows a settled page that holds the verse's row.
bool WaitForVerseRow(TFrameResourceView *view, int verse)
{
    return WaitUntil([view, verse] {
        if (view->IsLoading() || !view->IsLoaded() || view->DocumentLoadPendingCount() != 0)
            return false;
        return PageScript(view, QStringLiteral("!!document.getElementById('Zlxbidvctnr%1')").arg(verse)).toBool();
    });
}

// Selects the text of a verse's row through the page's selection script and waits for the view to have it.
bool SelectInVerse(TFrameResourceView *view, int verse, const QString &text)
{
    const QString script =
        QStringLiteral("(function(sel, text){var root=document.querySelector(sel);if(!root)return false;"
                       "var w=document.createTreeWalker(root,NodeFilter.SHOW_TEXT),nodes=[],all='';"
                       "for(var n=w.nextNode();n;n=w.nextNode()){nodes.push([n,all.length]);all+=n.data;}"
                       "var i=all.indexOf(text);if(i<0)return false;var j=i+text.length,s=null,e=null;"
                       "for(var k=0;k<nodes.length;++k){if(nodes[k][1]<=i)s=nodes[k];if(nodes[k][1]<j)e=nodes[k];}"
                       "var r=document.createRange();r.setStart(s[0],i-s[1]);r.setEnd(e[0],j-e[1]);"
                       "window.lxView.setSelection(r);return true;})('#Zlxbidvctnr%1 td:nth-child(2)','%2')")
            .arg(verse)
            .arg(text);
    QSignalSpy changed(view, &TFrameResourceView::SelectionChanged);
    if (!PageScript(view, script).toBool())
        return false;
    return (changed.count() > 0 || changed.wait(30000)) && view->SelectionExists();
}

QString MarkStyles(TFrameResourceView *view, int verse)
{
    return PageScript(view, QStringLiteral("(function(){var r=document.getElementById('Zlxbidvctnr%1');if(!r)return '';"
                                           "var s=[];r.querySelectorAll('span[style]').forEach(function(e){"
                                           "s.push(e.textContent.trim()+'='+e.getAttribute('style'));});"
                                           "return s.join('|');})()")
                                .arg(verse))
        .toString();
}

} // namespace

class TPanelCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksSurviveRestart();
    void findAndTableOfContentsFromTheMenus();
    void bookPanelCommandsInTheWindow();
    void userBookEntriesKeptAcrossARestart();
};

void TPanelCommandsTest::marksSurviveRestart()
{
    TUserEnvironment user;
    int verse = 0;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TFrameBibleView *bible = BiblePanel(run.Main());
        QVERIFY(bible);
        verse = ReferenceBible->GetVerseNum(43, 3, 16);
        bible->SetVerse(verse, false, false);
        QVERIFY(WaitForVerseRow(bible->View(), verse));
        QVERIFY(SelectInVerse(bible->View(), verse, QStringLiteral("God so loved")));
        bible->HighlightClick(DefaultHighlightColors[0]);
        QVERIFY(WaitForVerseRow(bible->View(), verse));
        QVERIFY(SelectInVerse(bible->View(), verse, QStringLiteral("everlasting life")));
        bible->UnderlineClick(0);
        QVERIFY(WaitForVerseRow(bible->View(), verse));
        QVERIFY(WaitUntil([&] { return MarkStyles(bible->View(), verse).contains(QStringLiteral("everlasting")); }));
        run.Close();
    }
    TFrameRun run;
    QVERIFY(run.Start());
    TFrameBibleView *bible = BiblePanel(run.Main());
    QVERIFY(bible);
    bible->SetVerse(verse, false, false);
    QVERIFY(WaitForVerseRow(bible->View(), verse));
    const QString styles = MarkStyles(bible->View(), verse);
    QVERIFY2(styles.contains(QStringLiteral("God so loved=color:black;background-color:")), qPrintable(styles));
    QVERIFY2(styles.contains(QStringLiteral("everlasting life=border-bottom:1.5pt solid")), qPrintable(styles));
}

void TPanelCommandsTest::findAndTableOfContentsFromTheMenus()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QAction *find = main->findChild<QAction *>(QStringLiteral("ActionFindInText"));
    QVERIFY(find);
    TFrameBibleView *bible = BiblePanel(main);
    bible->FocusViewer();
    QVERIFY(WaitUntil([&] {
        main->UpdateActions();
        return find->text() == QStringLiteral("Find in focused panel text (Bible)...");
    }));
    QVERIFY(find->isEnabled());
    auto *commentary = main->findChild<TFrameCommentView *>();
    QVERIFY(commentary);
    // Over the edit button of a library commentary the status bar shows its hint without the note (the tool tip's
    // second line, in bold) and without a tag.
    QVERIFY(commentary->ActionEditEntry->toolTip().startsWith(QStringLiteral("<qt>")));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), commentary->EditEntryButton->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(commentary->EditEntryButton, &enter);
    QCOMPARE(main->StatusText(), QStringLiteral("Edit this commentary on this verse"));
    commentary->FocusViewer();
    QVERIFY(WaitUntil([&] {
        main->UpdateActions();
        return find->text() == QStringLiteral("Find in focused panel text (Commentary)...");
    }));
    // The table of contents from the Search menu, at Nave's AARON from the book panel's side.
    QAction *toc = main->findChild<QAction *>(QStringLiteral("ActionTOC"));
    QVERIFY(toc);
    QCOMPARE(toc->text(), QStringLiteral("Library Table of Contents Tool..."));
    toc->trigger();
    auto *window = qobject_cast<TFormTOC *>(dynamic_cast<QWidget *>(GetTOCDlg()));
    QVERIFY(window && window->isVisible());
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    QVERIFY(nave);
    const int naveIndex =
        static_cast<int>(std::find(BookModules.begin(), BookModules.end(), nave) - BookModules.begin());
    window->ShowEntry(mtBook, naveIndex, static_cast<int>(nave->EntryTitles().indexOf(QStringLiteral("AARON"))));
    const QModelIndex current = window->VirtualStringTree1->currentIndex();
    QCOMPARE(window->VirtualStringTree1->Model()->data(current, Qt::DisplayRole).toString(), QStringLiteral("AARON"));
    window->ActivateNode(current);
    QCOMPARE(main->FrameDict()->CurrentDictionary(), nave);
    // The main window's module changes empty the tree, which is built again while it shows.
    main->InvalidateTOC();
    QCOMPARE(window->VirtualStringTree1->Model()->RootNodeCount(), 3);
    window->hide();
}

void TPanelCommandsTest::bookPanelCommandsInTheWindow()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameDictView *book = BookPanel(main);
    QVERIFY(book);
    // The Book menu carries the panel's entry commands; on a library book they are off and say why.
    QMenu *bookMenu = nullptr;
    for (QMenu *menu : main->findChildren<QMenu *>())
        if (menu->actions().contains(book->ActionNewEntry))
            bookMenu = menu;
    QVERIFY(bookMenu);
    for (QAction *action : {book->ActionEditEntry, book->ActionRenameEntry, book->ActionDeleteEntry})
        QVERIFY(bookMenu->actions().contains(action));
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    QVERIFY(nave);
    book->SetDictAndEntry(nave, static_cast<int>(nave->EntryTitles().indexOf(QStringLiteral("AARON"))), 0, 0);
    TFrameResourceView *view = book->FrameResourceView1;
    QVERIFY(WaitUntil([view] { return view->IsLoaded() && !view->IsLoading() && view->HasVerseLinks(); }));
    main->UpdateActions();
    QVERIFY(!book->ActionNewEntry->isEnabled());
    QVERIFY(book->ActionNewEntry->toolTip().endsWith(QStringLiteral("<b>(User-created books only.)</b></p></qt>")));
    QCOMPARE(book->ActionTopicGuideDct->text(), QStringLiteral("Topic Guide for \"AARON\""));
    QVERIFY(book->ActionLoadVerseList->isEnabled());
    // A right click in the page opens the panel's menu.
    QWidget *target = view->BrowserFrame()->Browser()->focusProxy();
    QVERIFY(target);
    const QPoint point(target->width() / 2, target->height() / 2);
    LastMouseScreenPos = target->mapToGlobal(point);
    QTest::mouseClick(target, Qt::RightButton, {}, point);
    QVERIFY(WaitUntil([book] { return book->PopupRightClick->isVisible(); }));
    QVERIFY(book->PopupRightClick->actions().contains(book->ActionLoadVerseList));
    book->PopupRightClick->hide();
}

void TPanelCommandsTest::userBookEntriesKeptAcrossARestart()
{
    TUserEnvironment user;
    // A user book of the user's own with one entry.
    TLibraryFixture fixture;
    fixture.Title = QStringLiteral("My Book");
    fixture.ShortTitle = QStringLiteral("MyBook");
    fixture.InternalID = QStringLiteral("MYBOOK");
    fixture.Seed = LXModuleHashStartUserModule;
    fixture.Entries = {FixtureEntry(QStringLiteral("Alpha"), {QStringLiteral("First.")})};
    const QString folder = user.Folder.file(QStringLiteral("Documents/Lectrix User Modules"));
    QVERIFY(QDir().mkpath(folder));
    {
        QFile out(folder + QStringLiteral("/MyBook.lx5book"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(BuildLibraryFixture(fixture));
    }
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TFrameDictView *book = BookPanel(run.Main());
        QVERIFY(book);
        TLXDictionaryModule *mine = FindBookByShortTitle(QStringLiteral("MyBook"));
        QVERIFY(mine && !mine->IsReadOnly());
        book->SetDictAndEntry(mine, 0, 0, 0);
        QVERIFY(book->ActionNewEntry->isEnabled());
        // The Book menu's command adds an entry through its dialog, then renames it; Delete asks first.
        const TovModalFormHook previous = SetModalFormHook([](TovForm_Base &form) {
            if (auto *add = qobject_cast<TFormNewBookEntry *>(&form)) {
                add->LabeledEditEntryTitle->setText(QStringLiteral("Beta"));
                // The entry is only added: an open editor would refuse the rename that follows.
                add->CheckBoxImmediateEdit->setChecked(false);
                return int(mrOk);
            }
            if (auto *rename = qobject_cast<TFormRenameEntry *>(&form)) {
                rename->Edit_NewTitle->setText(QStringLiteral("Gamma"));
                rename->OKBtn->click();
                return rename->ModalResult();
            }
            return int(mrCancel);
        });
        book->ActionNewEntry->trigger();
        QCOMPARE(book->CurrentEntryByTitle, QStringLiteral("Beta"));
        book->ActionRenameEntry->trigger();
        QCOMPARE(mine->EntryTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
        book->SetDictAndEntry(mine, 0, 0, 0);
        {
            TMessageRecorder messages;
            messages.Answer = QMessageBox::Yes;
            book->ActionDeleteEntry->trigger();
            QCOMPARE(messages.Texts.size(), 1);
        }
        SetModalFormHook(previous);
        QCOMPARE(mine->EntryTitles(), QStringList{QStringLiteral("Gamma")});
        QCOMPARE(book->CurrentEntryByTitle, QStringLiteral("Gamma"));
        run.Close();
    }
    TFrameRun run;
    QVERIFY(run.Start());
    TLXDictionaryModule *mine = FindBookByShortTitle(QStringLiteral("MyBook"));
    QVERIFY(mine);
    QCOMPARE(mine->EntryTitles(), QStringList{QStringLiteral("Gamma")});
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    int failed = 0;
    {
        // The first start's welcome (a modal window) is answered with Cancel.
        const TovModalFormHook previous = SetModalFormHook([](TovForm_Base &) { return int(mrCancel); });
        TPanelCommandsTest commands;
        failed += RunQtTest(&commands, argc, argv);
        TPanelToolsTest tools;
        failed += RunQtTest(&tools, argc, argv);
        SetModalFormHook(previous);
    }
    TFrameResourceView::KillBrowsersForever();
    return failed;
}

#include "PanelCommandsTest.moc"
