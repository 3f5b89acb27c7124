// Keys the main window claims, module shortcuts, the colour modes and the style repairs that follow them, the
// browser-feature warning and folders of open modules that disappear, in the running program.
#include "tests/shell/frame/FrameTests.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXSettings.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/doubles/FakeEditor.h"
#include "uikit/LXStyleFixes.h"
#include "uikit/ovScrollbarStyleHookFixed.h"
#include "uikit/ovStyleSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWebEngineScript>

#include <map>
#include <memory>
#include <set>

namespace {

// Every visible page has loaded.
bool PagesLoaded()
{
    int loaded = 0;
    for (TFrameResourceView *view : LiveResourceViews) {
        if (!view->isVisible())
            continue;
        if (!view->IsLoaded() || view->IsLoading() || !view->BrowserFrame() || !view->BrowserFrame()->PageReady())
            return false;
        ++loaded;
    }
    return loaded >= 3;
}

// The computed background colour of each visible page, by view.
std::map<TFrameResourceView *, QString> PageBackgrounds()
{
    auto colours = std::make_shared<std::map<TFrameResourceView *, QString>>();
    int asked = 0;
    for (TFrameResourceView *view : LiveResourceViews) {
        if (!view->isVisible() || !view->IsLoaded() || !view->BrowserFrame())
            continue;
        ++asked;
        view->BrowserFrame()->Page()->runJavaScript(
            QStringLiteral("getComputedStyle(document.body).backgroundColor"), QWebEngineScript::ApplicationWorld,
            [colours, view](const QVariant &result) { (*colours)[view] = result.toString(); });
    }
    WaitUntil([&]() { return static_cast<int>(colours->size()) == asked; }, 10000);
    return *colours;
}

// Every visible page shows its background in a colour other than the one it had.
bool AllPagesChanged(const std::map<TFrameResourceView *, QString> &before)
{
    const auto now = PageBackgrounds();
    if (now.size() != before.size())
        return false;
    for (const auto &[view, colour] : before)
        if (!now.count(view) || now.at(view) == colour || now.at(view).isEmpty())
            return false;
    return true;
}

} // namespace

void TKeysColorsTest::typingGoesToTheOmniSearchBox()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G);
    QCOMPARE(main->OmniSearchBox()->text(), QStringLiteral("g"));
    QVERIFY(main->OmniSearchBox()->hasFocus());
    // Typed into an edit box, "g" stays there.
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_O);
    QCOMPARE(main->OmniSearchBox()->text(), QStringLiteral("go"));
    const std::pair<QKeyCombination, QString> keys[] = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_G), QString()},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_ParenLeft), QStringLiteral("(")},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_NumberSign), QString()},
    };
    for (const auto &[key, typed] : keys) {
        main->OmniSearchBox()->clear();
        QVERIFY(FocusBiblePanel(main));
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QCOMPARE(main->OmniSearchBox()->text(), typed);
    }
}

void TKeysColorsTest::moduleShortcuts()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // A first start gives the reference Bible Ctrl+K.
    QVERIFY(!LoadDefaultModuleShortcuts);
    TlxCustomShortcut ctrlK;
    QVERIFY(GlobalCustomShortcuts.ShortcutInfo(scCtrl | 'K', true, ctrlK));
    QCOMPARE(ctrlK.Module().Bible(), ReferenceBible);
    ILXBibleViewer *bible = main->FrameBible();
    bible->SetCurrentBible(FindBibleByShortTitle(QStringLiteral("WEB")));
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(bible->CurrentBible(), ReferenceBible);

    // A module key on StrGrk shows the lexicon with its entry reset.
    TLXDictionaryModule *greek = FindBookByShortTitle(QStringLiteral("StrGrk"));
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'G', csaModule, greek);
    ILXDictViewer *books = main->FrameDict();
    books->SetDictAndEntry(greek, 100, 0, 0);
    books->SetDictAndEntry(nave, 5, 0, 0);
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(books->CurrentDictionary(), greek);
    QVERIFY(books->Entry() != 100);
    QVERIFY(main->HandleCustomShortcut(scCtrl | scAlt | 'G', true));

    // A module key that is also a command of the main window (Alt+A, Restore Layout) never fires there.
    GlobalCustomShortcuts.Add(scAlt | 'A', csaModule, FindBibleByShortTitle(QStringLiteral("WEB")));
    main->DockBooks()->setFloating(true);
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(run.WaitForLayout());
    QCOMPARE(bible->CurrentBible(), ReferenceBible);
    QVERIFY(!main->DockBooks()->isFloating());
}

namespace {

void ToggleColours(TFrameRun &run)
{
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    QCOMPARE(CurrentColorStyle, cpsLight);
    QVERIFY(WaitUntil(PagesLoaded));
    const auto light = PageBackgrounds();
    QVERIFY(light.size() >= 3);
    QSignalSpy applied(main, &TMain::ColorModeApplied);
    main->Action(QStringLiteral("ActionToggleColorMode"))->trigger();
    QCOMPARE(CurrentColorStyle, cpsLight);
    QCoreApplication::sendPostedEvents(main, QEvent::MetaCall);
    QCOMPARE(CurrentColorStyle, cpsLight);
    QVERIFY(applied.wait());
    QCOMPARE(CurrentColorStyle, cpsDark);
    main->UpdateActions();
    QVERIFY(main->Action(QStringLiteral("ActionSetColorModeDark"))->isChecked());
    QVERIFY(!main->Action(QStringLiteral("ActionSetColorModeLight"))->isChecked());
    QCOMPARE(main->Action(QStringLiteral("ActionToggleColorMode"))->property("lxImageIndex").toInt(), 129);
    QVERIFY(WaitUntil([&]() { return AllPagesChanged(light); }));
    // The mode in force again changes nothing and leaves no page covered.
    main->QueueColorMode(cpsDark);
    QVERIFY(applied.wait());
    for (TFrameResourceView *view : LiveResourceViews)
        QVERIFY(!view->IsCovered());
    main->Action(QStringLiteral("ActionSetColorModeLight"))->trigger();
    QVERIFY(applied.wait());
    QCOMPARE(CurrentColorStyle, cpsLight);
    QVERIFY(WaitUntil([&]() { return PageBackgrounds() == light; }));
}

bool SetColourMode(TMain *main, TLXColorProfileStyle style)
{
    QSignalSpy applied(main, &TMain::ColorModeApplied);
    main->Action(style == cpsDark ? QStringLiteral("ActionSetColorModeDark")
                                  : QStringLiteral("ActionSetColorModeLight"))
        ->trigger();
    return applied.wait() && CurrentColorStyle == style;
}

} // namespace

void TKeysColorsTest::colourToggle()
{
    TUserEnvironment user;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        ToggleColours(run);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(SetColourMode(run.Main(), cpsDark));
    }
    // Each start opens in the mode the user left, not the light default.
    for (const TLXColorProfileStyle left : {cpsDark, cpsLight}) {
        // As a new process would have it, and the other way round, so that only the start-up can set the mode.
        const bool dark = left != cpsDark;
        CurrentColorStyle = dark ? cpsDark : cpsLight;
        QApplication::setPalette(dark ? QPalette(Qt::black) : QApplication::style()->standardPalette());
        TFrameRun run;
        QVERIFY(run.Start());
        QVERIFY(run.WaitForLayout());
        QCOMPARE(CurrentColorStyle, left);
        QCOMPARE(QApplication::palette().color(QPalette::Window).lightness() < 128, left == cpsDark);
        run.Main()->UpdateActions();
        QCOMPARE(run.Main()->Action(QStringLiteral("ActionSetColorModeDark"))->isChecked(), left == cpsDark);
        if (left == cpsDark)
            QVERIFY(SetColourMode(run.Main(), cpsLight));
    }
}

namespace {

// The colours of a scroll bar of the program's own, the preferences' list of book abbreviations, as it paints itself.
std::set<QRgb> ScrollBarColours(TMain *main)
{
    std::set<QRgb> colours;
    const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
        auto &prefs = *qobject_cast<TDlgPrefs *>(&form);
        prefs.show();
        prefs.OpenPage(ppBookAbbreviations);
        QScrollBar *bar = prefs.RzEditListBoxBookAbbreviations->verticalScrollBar();
        if (bar->isVisible()) {
            const QImage image = bar->grab().toImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    colours.insert(image.pixel(x, y) & 0xFFFFFF);
        }
        prefs.hide();
        return mrCancel;
    });
    main->Action(QStringLiteral("ActionPrefs"))->trigger();
    SetModalFormHook(previous);
    return colours;
}

// The bar shows the track and thumb colours of the colour mode in force.
bool ShowsScrollbarColours(TMain *main)
{
    const TovScrollbarColors expected = GetScrollbarColors();
    const std::set<QRgb> colours = ScrollBarColours(main);
    return colours.count(expected.Track.rgb() & 0xFFFFFF) && colours.count(expected.Face.rgb() & 0xFFFFFF);
}

} // namespace

void TKeysColorsTest::styleRepairsFollowTheColourMode()
{
    TUserEnvironment user;
    StoreInteger(QStringLiteral("ColorStyle"), QStringLiteral("ColorStyle"), cpsDark);
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QCOMPARE(CurrentColorStyle, cpsDark);
        QVERIFY(StyleFixesInstalled());
        QVERIFY(qobject_cast<TovScrollingStyleHook *>(QApplication::style()));
        // Dark: the dark profile's scroll-bar colours, and dialogs of the program's own kind, which follow the
        // palette.
        QCOMPARE(GetScrollbarColors().Track, QColor(0x26, 0x26, 0x26));
        QVERIFY(ShowsScrollbarColours(main));
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
        QVERIFY(SetColourMode(main, cpsLight));
        QVERIFY(ShowsScrollbarColours(main));
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
        QVERIFY(SetColourMode(main, cpsDark));
        QVERIFY(qobject_cast<TovScrollingStyleHook *>(QApplication::style()));
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    }
    // Gone with the main window.
    QVERIFY(!StyleFixesInstalled());
    QVERIFY(!qobject_cast<TovScrollingStyleHook *>(QApplication::style()));
}

void TKeysColorsTest::browserWarningOnce()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    messages.Answer = QMessageBox::Ignore;
    main->PostLXMessageTo(WM_USER_BrowserFeatureWarning);
    main->PostLXMessageTo(WM_USER_BrowserFeatureWarning);
    QVERIFY(WaitUntil([&]() { return !messages.Texts.isEmpty(); }));
    QCoreApplication::sendPostedEvents(main, QEvent::MetaCall);
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY(messages.Texts.front().contains(QStringLiteral("Qt WebEngine")));
    QVERIFY(main->isVisible());
}

void TKeysColorsTest::removedModuleFolderCloses()
{
    TUserEnvironment user;
    const QString program = user.MakeProgramFolder({});
    TMessageRecorder messages;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(!main->CheckForRemovedFolders());
    const QString modules = program + QStringLiteral("Modules");
    QVERIFY(QDir(modules).removeRecursively());
    QVERIFY(main->CheckForRemovedFolders());
    QVERIFY(WaitUntil([main]() { return !main->isVisible(); }));
    // A second message about the same removal does nothing.
    QVERIFY(!main->CheckForRemovedFolders());
    QCOMPARE(main->ModuleDirectoriesRemoved(), QDir::cleanPath(modules));
    run.Close();
    QCOMPARE(messages.Texts.size(), 1);
    QCOMPARE(messages.Texts.front(), RemovedFoldersText(QDir::cleanPath(modules)));
    // The state was saved on the way out.
    QCOMPARE(StoredString(QStringLiteral("Misc"), QStringLiteral("ActiveResources")).split(u',').value(0),
             QStringLiteral("KJV"));
}

void TKeysColorsTest::removedFolderAsksTheEditorFirst()
{
    TUserEnvironment user;
    const QString program = user.MakeProgramFolder({});
    // A user book in the user's own module folder, which stays when the program's module folder goes.
    const QString userModules = user.Folder.file(QStringLiteral("Documents/Lectrix User Modules"));
    QDir().mkpath(userModules);
    TLibraryFixture fixture;
    fixture.Entries = {FixtureEntry(QStringLiteral("Alpha"), {QStringLiteral("The first entry.")})};
    {
        QFile file(userModules + QStringLiteral("/Notes.lx8book"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(BuildLibraryFixture(fixture));
    }
    TMessageRecorder messages;
    TFrameRun run;
    QVERIFY(run.Start());
    // Registered after the start-up, which registers the program's own editor.
    TFakeEditorRegistration editor;
    TMain *main = run.Main();
    TLXDictionaryModule *notes = FindBookByShortTitle(QStringLiteral("FIXB"));
    QVERIFY(notes);
    EditorStartEditor(notes, 0);
    QVERIFY(editor.Editor());
    // The user cancels: the close goes on all the same.
    editor.Editor()->CloseAllowed = false;
    QVERIFY(QDir(program + QStringLiteral("Modules")).removeRecursively());
    QVERIFY(main->CheckForRemovedFolders());
    QVERIFY(WaitUntil([main]() { return !main->isVisible(); }));
    QCOMPARE(editor.Editor()->Log.Count(QStringLiteral("CloseQuery")), 1);
    run.Close();
    QCOMPARE(messages.Texts.size(), 1);
}
