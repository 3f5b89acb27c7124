// The module tab strips in the running program with many books: each choice of the preferences' "Alignment" shown
// live in the sample (all its rows) and then in every module strip, a click in a multi-row strip, the choice kept
// across a restart; touch-size tabs from the stored touch setting; and pictures of the tab shapes.
#include "tests/shell/frame/FrameTests.h"

#include "engine/core/LXModuleLocations.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "library/ModuleBuildProcs.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxModuleTabBar.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "tests/shell/frame/FrameFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

constexpr int UserBookCount = 24;

// Empty user books in the user's module folder; the program opens them at its next start.
bool WriteUserBooks()
{
    const QString folder = TLXModuleLocations::DefaultUserModulePath();
    if (!QDir().mkpath(folder) || !ReferenceBible)
        return false;
    for (int i = 1; i <= UserBookCount; ++i) {
        const QString shortTitle = QStringLiteral("Notes%1").arg(i, 2, 10, QLatin1Char('0'));
        QByteArray stream;
        CreateEmptyUserBookModule(stream, QStringLiteral("Study Notes %1").arg(i), shortTitle, *ReferenceBible);
        QFile file(QDir(folder).filePath(shortTitle + QStringLiteral(".lx5book")));
        if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size())
            return false;
    }
    return true;
}

// The module strips of the three panels.
std::vector<TlxModuleTabBar *> ModuleStrips(TMain *main)
{
    std::vector<TlxModuleTabBar *> strips;
    for (QDockWidget *dock : {main->DockBibles(), main->DockBooks(), main->DockCommentaries()}) {
        for (TlxModuleTabBar *strip : dock->findChildren<TlxModuleTabBar *>())
            strips.push_back(strip);
    }
    return strips;
}

TlxModuleTabBar *BookStrip(TMain *main)
{
    return BookPanel(main)->findChild<TlxModuleTabBar *>(QStringLiteral("RzTabControl1"));
}

// The strip shows every visible tab inside itself and is as tall as its rows.
bool ShowsAllRows(const TlxModuleTabBar *strip)
{
    if (strip->height() != strip->heightForWidth(strip->width()))
        return false;
    for (const std::vector<int> &row : strip->Rows()) {
        for (const int tab : row) {
            if (!strip->rect().contains(strip->TabRect(tab)))
                return false;
        }
    }
    return true;
}

// What the sample of the preferences showed after a choice of "Alignment", and the choice confirmed with OK.
struct TSampleSeen
{
    bool MultiLine = false;
    size_t Rows = 0;
    // Every row inside the sample (several rows), the selected tab among them.
    bool AllShown = false;
    bool SelectedShown = false;
};

TSampleSeen ChooseAlignment(TMain *main, int choice)
{
    TSampleSeen seen;
    const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
        auto &prefs = *qobject_cast<TDlgPrefs *>(&form);
        prefs.show();
        prefs.OpenPage(ppTabAppearance);
        prefs.TabAlignGroup->button(choice)->click();
        TlxModuleTabBar *sample = prefs.RzTabControlSample;
        seen.MultiLine = sample->MultiLine();
        seen.Rows = sample->Rows().size();
        seen.AllShown = ShowsAllRows(sample);
        seen.SelectedShown = sample->rect().contains(sample->TabRect(sample->TabIndex()));
        QTest::mouseClick(prefs.OKBtn, Qt::LeftButton);
        prefs.hide();
        return prefs.ModalResult();
    });
    main->Action(QStringLiteral("ActionPrefs"))->trigger();
    SetModalFormHook(previous);
    return seen;
}

// With LECTRIX_TABROWS_SHOTS naming a folder, the X server's screen is written there, for a person to look at.
void WriteScreen(TMain *main, const QString &name)
{
    const QString folder = qEnvironmentVariable("LECTRIX_TABROWS_SHOTS");
    if (folder.isEmpty())
        return;
    main->repaint();
    // Qt hands what it painted to the X server as it processes events.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("xwd -root -silent | /usr/bin/convert "
                                                            "xwd:- png:%1/%2.png")
                                                 .arg(folder, name)});
}

} // namespace

void TTabRowsTest::eachAlignmentWithManyBooks()
{
    TUserEnvironment user;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        QVERIFY(WriteUserBooks());
        run.Close();
    }
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    QVERIFY(BookModules.size() > UserBookCount);
    TlxModuleTabBar *books = BookStrip(main);
    QVERIFY(books && books->isVisible());
    // The stored default: static rows.
    QVERIFY(books->MultiLine() && !books->RotateRows());

    struct TMode
    {
        int Choice;
        bool MultiLine;
        bool Rotate;
    };
    const TMode modes[] = {{0, true, true}, {2, false, false}, {1, true, false}};
    for (const TMode &mode : modes) {
        const TSampleSeen sample = ChooseAlignment(main, mode.Choice);
        QCOMPARE(sample.MultiLine, mode.MultiLine);
        // The sample is four tabs wide: its six tabs take two rows, or scroll in one, and it shows them all.
        QCOMPARE(sample.Rows, mode.MultiLine ? size_t(2) : size_t(1));
        if (mode.MultiLine)
            QVERIFY(sample.AllShown);
        QVERIFY(sample.SelectedShown);
        QCOMPARE(RzTabsSingleLine, !mode.MultiLine);
        QCOMPARE(RzTabsStatic, mode.Choice == 1);
        for (TlxModuleTabBar *strip : ModuleStrips(main)) {
            QCOMPARE(strip->MultiLine(), mode.MultiLine);
            if (mode.MultiLine)
                QCOMPARE(strip->RotateRows(), mode.Rotate);
            QCOMPARE(strip->usesScrollButtons(), !mode.MultiLine);
        }
        if (!mode.MultiLine) {
            QCOMPARE(books->Rows().size(), size_t(1));
            QVERIFY(WaitUntil([books] { return books->height() < 2 * books->TabRect(books->TabIndex()).height(); }));
            continue;
        }
        QVERIFY(WaitUntil([books] { return books->Rows().size() >= 3 && ShowsAllRows(books); }));
        // The page lies below the last row.
        QVERIFY(books->mapTo(BookPanel(main), QPoint(0, books->height())).y() <=
                BookPanel(main)->FrameResourceView1->mapTo(BookPanel(main), QPoint(0, 0)).y());
        WriteScreen(main, mode.Rotate ? QStringLiteral("rows-normal") : QStringLiteral("rows-static"));
        // A click on the top row's first unselected tab selects its book.
        const std::vector<std::vector<int>> before = books->Rows();
        const int target = before.front().front() == books->TabIndex() ? before.front().back() : before.front().front();
        QTest::mouseClick(books, Qt::LeftButton, {}, books->TabRect(target).center());
        QCOMPARE(books->TabIndex(), target);
        QCOMPARE(BookPanel(main)->CurrentDictionary()->ShortTitle(), books->tabText(target));
        const std::vector<std::vector<int>> after = books->Rows();
        if (mode.Rotate) {
            // Its row moved to the bottom, the others keep their order above it.
            QCOMPARE(after.back(), before.front());
            QCOMPARE(after.front(), before[1]);
        } else {
            QVERIFY(after == before);
        }
        QVERIFY(ShowsAllRows(books));
    }
    run.Close();
    QCOMPARE(StoredInteger(QStringLiteral("Tab Appearance"), QStringLiteral("RzTabsStatic"), 0), 1);
    QCOMPARE(StoredInteger(QStringLiteral("Tab Appearance"), QStringLiteral("RzTabsSingleLine"), 1), 0);
}

void TTabRowsTest::multiRowPicturesLightAndDark()
{
    if (qEnvironmentVariable("LECTRIX_TABROWS_SHOTS").isEmpty())
        QSKIP("pictures only when LECTRIX_TABROWS_SHOTS names a folder");
    TUserEnvironment user;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        QVERIFY(WriteUserBooks());
        run.Close();
    }
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    main->Action(QStringLiteral("ActionTabsShowAll"))->trigger();
    QVERIFY(WaitUntil([main] { return ShowsAllRows(BookStrip(main)) && BookStrip(main)->Rows().size() >= 3; }));
    WriteScreen(main, QStringLiteral("rows-light"));
    QSignalSpy applied(main, &TMain::ColorModeApplied);
    main->Action(QStringLiteral("ActionSetColorModeDark"))->trigger();
    QVERIFY(applied.wait());
    QVERIFY(WaitUntil([main] { return ShowsAllRows(BookStrip(main)); }));
    WriteScreen(main, QStringLiteral("rows-dark"));
    main->Action(QStringLiteral("ActionSetColorModeLight"))->trigger();
    QVERIFY(applied.wait());
}

namespace {

// The height of every visible tab of the strip; 0 when they differ.
int TabHeight(const TlxModuleTabBar *strip)
{
    int height = -1;
    for (int i = 0; i < strip->count(); ++i) {
        if (!strip->isTabVisible(i))
            continue;
        const int tab = strip->TabRect(i).height();
        if (height >= 0 && tab != height)
            return 0;
        height = tab;
    }
    return height;
}

// The sample's tab height on the "Tab Appearance" page, its tabs without the pen icon (which needs more room).
int SampleTabHeight(TMain *main)
{
    int height = -1;
    const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
        auto &prefs = *qobject_cast<TDlgPrefs *>(&form);
        prefs.show();
        prefs.OpenPage(ppTabAppearance);
        if (prefs.CheckBoxUserModuleIcon->isChecked())
            prefs.CheckBoxUserModuleIcon->click();
        height = TabHeight(prefs.RzTabControlSample);
        prefs.hide();
        return mrCancel;
    });
    main->Action(QStringLiteral("ActionPrefs"))->trigger();
    SetModalFormHook(previous);
    return height;
}

} // namespace

void TTabRowsTest::touchSizeTabsFromTheStoredSetting()
{
    TUserEnvironment user;
    for (const bool touch : {true, false}) {
        StoreInteger(QStringLiteral("Touch UI Enhance"), QStringLiteral("ScaleUpControls"), touch ? 1 : 0);
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QVERIFY(run.WaitForLayout());
        QCOMPARE(ScaleUpControls, touch);
        const std::vector<TlxModuleTabBar *> strips = ModuleStrips(main);
        QVERIFY(!strips.empty());
        for (TlxModuleTabBar *strip : strips) {
            if (touch)
                QCOMPARE(TabHeight(strip), 28);
            else
                QVERIFY2(TabHeight(strip) > 0 && TabHeight(strip) < 28, qPrintable(QString::number(TabHeight(strip))));
        }
        const int sample = SampleTabHeight(main);
        if (touch)
            QCOMPARE(sample, 28);
        else
            QVERIFY(sample > 0 && sample < 28);
    }
}

void TTabRowsTest::tabShapePicturesLightAndDark()
{
    if (qEnvironmentVariable("LECTRIX_TABROWS_SHOTS").isEmpty())
        QSKIP("pictures only when LECTRIX_TABROWS_SHOTS names a folder");
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    TlxModuleTabBar *bibles = BiblePanel(main)->TabBar();
    const int hot = bibles->TabIndex() == 1 ? 2 : 1;
    QSignalSpy applied(main, &TMain::ColorModeApplied);
    for (const TLXColorProfileStyle mode : {cpsLight, cpsDark}) {
        if (mode == cpsDark) {
            main->Action(QStringLiteral("ActionSetColorModeDark"))->trigger();
            QVERIFY(applied.wait());
        }
        for (int style = 0; style <= 4; ++style) {
            RzTabsStyle = style;
            main->SetResourceTabSettings(true);
            // The mouse over one tab: it shows the hot-track colour.
            QCursor::setPos(bibles->mapToGlobal(QPoint(-20, -20)));
            QVERIFY(WaitUntil([bibles] { return bibles->HotTab() == -1; }, 5000));
            QCursor::setPos(bibles->mapToGlobal(bibles->TabRect(hot).center()));
            QVERIFY(WaitUntil([bibles, hot] { return bibles->HotTab() == hot; }, 5000));
            bibles->repaint();
            WriteScreen(main, QStringLiteral("shape%1-%2").arg(style).arg(mode == cpsDark ? "dark" : "light"));
            const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
                auto &prefs = *qobject_cast<TDlgPrefs *>(&form);
                prefs.show();
                prefs.OpenPage(ppTabAppearance);
                prefs.TabAlignGroup->button(0)->click();
                // The page scrolled down to the sample.
                for (QWidget *outer = prefs.RzTabControlSample->parentWidget(); outer; outer = outer->parentWidget())
                    if (auto *area = qobject_cast<QScrollArea *>(outer)) {
                        area->ensureWidgetVisible(prefs.RzTabControlSample);
                        break;
                    }
                if (!QTest::qWaitForWindowExposed(&prefs))
                    return mrCancel;
                prefs.repaint();
                WriteScreen(main, QStringLiteral("sample%1-%2").arg(style).arg(mode == cpsDark ? "dark" : "light"));
                prefs.hide();
                return mrCancel;
            });
            main->Action(QStringLiteral("ActionPrefs"))->trigger();
            SetModalFormHook(previous);
        }
    }
    main->Action(QStringLiteral("ActionSetColorModeLight"))->trigger();
    QVERIFY(applied.wait());
}
