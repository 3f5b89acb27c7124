// The frame tests: each class in turn, every test on a user of its own, one browser for all of them.
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "tests/shell/frame/FrameTests.h"

#include <QApplication>
#include <QTest>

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
        TLayoutsTest layouts;
        failed += QTest::qExec(&layouts, argc, argv);
        TAutoHideTest autoHide;
        failed += QTest::qExec(&autoHide, argc, argv);
        TTabsTest tabs;
        failed += QTest::qExec(&tabs, argc, argv);
        TTabRowsTest tabRows;
        failed += QTest::qExec(&tabRows, argc, argv);
        TViewTest view;
        failed += QTest::qExec(&view, argc, argv);
        TKeysColorsTest keys;
        failed += QTest::qExec(&keys, argc, argv);
        TModuleChoiceTest choice;
        failed += QTest::qExec(&choice, argc, argv);
        TStudyToolsTest study;
        failed += QTest::qExec(&study, argc, argv);
        TWordStudyTest wordStudy;
        failed += QTest::qExec(&wordStudy, argc, argv);
    }
    TFrameResourceView::KillBrowsersForever();
    return failed;
}
